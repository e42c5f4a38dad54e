/*
 * Paints the city pixel by pixel from hash01, which stands in for a random generator: each choice
 * hashes a seed with a position or index, so no state passes between calls. The surfaces take
 * their texture from grain, two layers of valueNoise that wrap at the tile's edge, and their
 * windows from a lit-or-dark draw against the mood's percentage. Pictures are built back to front,
 * later shapes covering earlier ones, so the order of the paint calls matters.
 */
#include "content/demo/CityPictures.h"

#include <algorithm>
#include <cmath>

namespace content::demo::city {

namespace {

Colour scaled(Colour c, float factor) {
    auto channel = [factor](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// Smooth noise of the given period in lattice cells, so a tile of `period` cells wraps.
float valueNoise(float x, float y, int period, uint32_t seed) {
    int const x0 = static_cast<int>(std::floor(x));
    int const y0 = static_cast<int>(std::floor(y));
    float const fx = x - x0;
    float const fy = y - y0;
    auto corner = [&](int cx, int cy) {
        auto wrap = [period](int v) {
            // The second modulo handles negative cells: with period 8, -1 becomes 7 and 8 becomes
            // 0, so the last cell blends into the first.
            return static_cast<uint32_t>(((v % period) + period) % period);
        };
        return hash01(wrap(cx), wrap(cy), seed);
    };
    // Smoothstep weights have no slope at the lattice points, which hides the cell borders.
    float const sx = fx * fx * (3 - 2 * fx);
    float const sy = fy * fy * (3 - 2 * fy);
    float const top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    float const bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Two octaves of noise over a tile of `size` pixels, 0..1.
float grain(int x, int y, int size, int cells, uint32_t seed) {
    // Pixels to cells: 8 cells over 256 pixels is 1/32 a pixel, so x = 256 would land on cell 8,
    // which wraps to 0.
    float const scale = static_cast<float>(cells) / size;
    // The weights add up to 1, keeping the sum in range. The finer layer has four times the cells
    // and four times the period, so it wraps at the same edge.
    return 0.65f * valueNoise(x * scale, y * scale, cells, seed) +
           0.35f * valueNoise(x * scale * 4, y * scale * 4, cells * 4, seed + 7);
}

// One window: a dark frame and glass either lit (with a warm falloff towards its sill) or
// dark with a faint reflection.
void window(Picture& p, int x, int y, int w, int h, Mood const& mood, bool lit, uint32_t seed) {
    // The frame reaches one pixel beyond the given rectangle on each side; x, y, w and h describe
    // the glass.
    p.fillRect(x - 1, y - 1, w + 2, h + 2, rgb(0x12141C));
    for (int j = 0; j < h; ++j) {
        // Runs from 0 at the top row to 1 at the sill; a one-row window would otherwise divide by
        // zero.
        float const t = h > 1 ? static_cast<float>(j) / (h - 1) : 0;
        Colour glass = lit ? mix(mood.lit, scaled(mood.lit, 0.8f), t)
                           : mix(scaled(mood.unlit, 1.25f), mood.unlit, t);
        // The hash does not depend on the row, so a window is cool over its whole height or not at
        // all.
        if (lit && hash01(seed, 3) < 0.3f)
            glass = mix(glass, rgb(0xBFD8FF), 0.35f);  // a cool lamp now and then
        p.fillRect(x, y + j, w, 1, glass);
    }
    if (w >= 4 && h >= 6)
        p.fillRect(x, y + h / 2, w, 1, rgb(0x12141C, 180));  // the transom
}

}  // namespace

Mood dusk() {
    // Values follow the order of Mood's fields, ending with the percentage of lit windows.
    return {rgb(0x101A3C),
            rgb(0x5A3F6E),
            rgb(0xF0945A),
            rgb(0x1C1F33),
            rgb(0xFFC873),
            rgb(0x27304A),
            28};
}

Mood night() {
    return {rgb(0x03060F),
            rgb(0x0E1A38),
            rgb(0x35406A),
            rgb(0x0D111D),
            rgb(0xFFD27E),
            rgb(0x1A2236),
            34};
}

float hash01(uint32_t a, uint32_t b, uint32_t c) {
    // Each argument has its own multiplier, so swapping two of them gives another result. Unsigned
    // overflow wraps by definition, which keeps the value equal across machines.
    uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // 24 bits fit a float exactly and the quotient stays below 1, so a cast of hash01 * n gives 0
    // to n - 1 for the small n used here.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void paintSky(Picture& p, Mood const& mood, int horizonY) {
    for (int y = 0; y < p.height(); ++y) {
        // Rows below the horizon stay at 1, the full glow; max avoids dividing by a horizon of 0.
        float const t = std::clamp(static_cast<float>(y) / std::max(1, horizonY), 0.0f, 1.0f);
        // Most of the height stays deep; the colours gather towards the horizon.
        Colour const upper = mix(mood.zenith, mood.horizon, std::pow(t, 1.6f));
        // The glow takes over in the last quarter above the horizon: with horizonY at 540 it
        // starts below row 405.
        Colour const colour =
            t > 0.75f ? mix(upper, mood.glow, std::pow((t - 0.75f) / 0.25f, 1.5f)) : upper;
        p.fillRect(0, y, p.width(), 1, colour);
    }
}

void paintStars(Picture& p, int bottom, uint32_t seed, bool moon) {
    // Density follows the area: 1024 pixels across and a bottom of 380 give 432 stars. A bottom of
    // 0 gives none, so the division by it below is not reached.
    int const count = p.width() * bottom / 900;
    for (int i = 0; i < count; ++i) {
        int const x = static_cast<int>(hash01(seed, i, 1) * p.width());
        int const y = static_cast<int>(hash01(seed, i, 2) * bottom);
        // Fainter towards the horizon.
        float const fade = 1.0f - static_cast<float>(y) / bottom;
        // Stays between 60 and 210, within the byte.
        auto const alpha = static_cast<uint8_t>(60 + 150 * hash01(seed, i, 3) * fade);
        p.blend(x, y, rgb(0xF4F0FF, alpha));
    }
    if (!moon)
        return;
    // Somewhere from 72 to 82 percent of the width. The moon comes after the stars so that its
    // disc lies over them.
    float const moonX = p.width() * (0.72f + 0.1f * hash01(seed, 9));
    float const moonY = bottom * 0.42f;
    float const radius = std::max(4.0f, p.height() * 0.035f);
    p.glow(moonX, moonY, radius * 4, rgb(0xDDE6FF, 70));
    p.fillDisc(moonX, moonY, radius, rgb(0xF6F1DE));
    // A darker patch: its centre is about 0.4 radii off and its own radius 0.25, so it stays
    // inside the disc.
    p.fillDisc(moonX - radius * 0.35f, moonY - radius * 0.2f, radius * 0.25f, rgb(0xE2DCC6));
}

void paintSkyline(Picture& p, Mood const& mood, int top, int baseY, int windowSize, float shade,
                  uint32_t seed) {
    Colour const body = scaled(mood.building, 1.0f - shade);
    int const gap = std::max(2, windowSize);
    // Starts up to 19 pixels left of the picture, so the row does not always begin with a whole
    // building.
    int x = -static_cast<int>(hash01(seed, 0) * 20);
    for (int i = 0; x < p.width(); ++i) {
        // Five to thirteen window sizes wide, 15 to 39 pixels for size 3. windowSize must be
        // positive, or x would not advance and the loop would not end.
        int const w = windowSize * (5 + static_cast<int>(hash01(seed, i, 1) * 9));
        // Roofs fall in the upper 70 percent of the span: top 330 and baseY 572 give 330 to 498 or
        // so, leaving each building some height.
        int const roof = top + static_cast<int>(hash01(seed, i, 2) * (baseY - top) * 0.7f);
        // Neighbours overlap by a pixel: no sky shows between two buildings standing together.
        p.fillRect(x, roof, w + 1, baseY - roof, body);
        // Three in ten get a mast; of the others four in ten get a block on the roof. Both rise
        // above the roof line and may pass `top`.
        if (hash01(seed, i, 3) < 0.3f) {
            // A spire or a mast.
            int const mx = x + w / 2;
            p.fillRect(mx - 1, roof - windowSize * 4, 2, windowSize * 4, body);
            p.set(mx, roof - windowSize * 4 - 1, rgb(0xFF4040));
        } else if (hash01(seed, i, 4) < 0.4f) {
            p.fillRect(x + w / 4, roof - windowSize * 2, w / 2, windowSize * 2, body);
        }
        // Only windows that fit whole are drawn, with wall left at the right edge and at the base.
        for (int wy = roof + gap; wy + windowSize < baseY; wy += windowSize + gap) {
            for (int wx = x + gap; wx + windowSize < x + w; wx += windowSize + gap) {
                // Each window draws its own number from its position. Shade also thins the lights:
                // 28 percent at shade 0.6 becomes 19.6.
                bool const lit =
                    hash01(seed + i, static_cast<uint32_t>(wx), static_cast<uint32_t>(wy)) * 100 <
                    mood.litPercent * (1.0f - shade * 0.5f);
                Colour const c =
                    lit ? scaled(mood.lit, 1.0f - shade * 0.6f) : scaled(mood.unlit, 1.0f - shade);
                p.fillRect(wx, wy, windowSize, windowSize, c);
            }
        }
        // The next building starts on the extra pixel column and paints over it.
        x += w;
    }
}

Picture titleView() {
    Mood const mood = dusk();
    Picture p(1024, 768);
    paintSky(p, mood, 540);
    paintStars(p, 380, 83);
    // Farthest row first: each nearer row has a lower top limit, larger windows and less shade,
    // and covers the one behind it.
    paintSkyline(p, mood, 330, TITLE_PARAPET_TOP, 3, 0.6f, 89);
    paintSkyline(p, mood, 400, TITLE_PARAPET_TOP, 4, 0.35f, 97);
    paintSkyline(p, mood, 470, TITLE_PARAPET_TOP, 6, 0.1f, 101);
    // The roof in front: its parapet's coping catching the last light, the tar below darkening
    // towards the viewer, a vent and a mast standing on it.
    for (int y = TITLE_PARAPET_TOP; y < p.height(); ++y) {
        float const t =
            static_cast<float>(y - TITLE_PARAPET_TOP) / (p.height() - TITLE_PARAPET_TOP);
        p.fillRect(0, y, p.width(), 1, mix(rgb(0x1A1B24), rgb(0x07080C), t));
    }
    p.fillRect(0, TITLE_PARAPET_TOP, p.width(), 4, rgb(0x4A4050));
    p.fillRect(0, TITLE_PARAPET_TOP + 4, p.width(), 2, rgb(0x2A2630));
    // The vent and mast are measured upwards from the parapet's top edge, so they stand against
    // the skyline and move with the constant.
    p.fillRect(70, TITLE_PARAPET_TOP - 44, 90, 44, rgb(0x14151D));
    p.fillRect(64, TITLE_PARAPET_TOP - 50, 102, 8, rgb(0x1C1D27));
    p.fillRect(930, TITLE_PARAPET_TOP - 150, 6, 150, rgb(0x14151D));
    p.fillRect(916, TITLE_PARAPET_TOP - 110, 34, 4, rgb(0x14151D));
    p.fillDisc(933, TITLE_PARAPET_TOP - 152, 3, rgb(0xFF4040));
    return p;
}

Picture facade(int size, Mood const& mood, int columns, int rows, uint32_t seed) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Eight cells to the tile, whatever its size, so the texture wraps at the edges.
            float const n = grain(x, y, size, 8, seed);
            // Concrete, dimmed towards the far buildings' colour as the light goes.
            p.set(x, y, scaled(mix(rgb(0x6E7078), mood.building, 0.35f), 0.8f + 0.35f * n));
        }
    }
    // Whole pixels only: 256 over 6 columns gives cells of 42 and leaves 4 pixels of plain wall at
    // the right. Neither count may be zero.
    int const cellW = size / columns;
    int const cellH = size / rows;
    for (int r = 0; r < rows; ++r) {
        // The floor's band of lighter concrete along the top of each storey.
        p.fillRect(0, r * cellH, size, std::max(2, cellH / 10), rgb(0x9A9CA4));
        p.fillRect(0, r * cellH + std::max(2, cellH / 10), size, 1, rgb(0x404249));
        for (int c = 0; c < columns; ++c) {
            bool const lit = hash01(seed, c, r) * 100 < mood.litPercent;
            // The glass takes the middle three fifths of the cell across and runs from a third to
            // five sixths of its height, clear of the floor band.
            window(p, c * cellW + cellW / 5, r * cellH + cellH / 3, cellW * 3 / 5, cellH / 2, mood,
                   lit, seed + c * 31 + r);
        }
    }
    return p;
}

Picture brickWall(int size, Mood const& mood, uint32_t seed) {
    Picture p(size, size);
    // Sixteen courses to the tile, an even number, so the half-brick shift carries on across the
    // top and bottom edges. A size below 16 would make the brick height 0 and the divisions below
    // fail.
    int const brickH = size / 16;
    int const brickW = brickH * 2;
    for (int y = 0; y < size; ++y) {
        int const course = y / brickH;
        int const offset = course % 2 == 0 ? 0 : brickW / 2;
        for (int x = 0; x < size; ++x) {
            int const column = (x + offset) / brickW;
            bool const mortar = y % brickH == 0 || (x + offset) % brickW == 0;
            if (mortar) {
                p.set(x, y, rgb(0x3E3A38));
                continue;
            }
            // The modulo gives both halves of a brick split by the tile's edge one tone: at size
            // 256 a shifted course ends in column 8, which becomes 0.
            float const tone = 0.75f + 0.3f * hash01(seed, column % (size / brickW), course);
            float const n = grain(x, y, size, 16, seed + 1);
            p.set(x, y, scaled(rgb(0x8A4A36), tone * (0.85f + 0.25f * n)));
        }
    }
    // Two windows with stone sills in the upper half of the tile.
    for (int c = 0; c < 2; ++c) {
        // At size 256 the glass spans columns 32 to 95 and 160 to 223, rows 32 to 111.
        int const x = c * size / 2 + size / 8;
        int const w = size / 4;
        int const y = size / 8;
        int const h = size * 5 / 16;
        window(p, x, y, w, h, mood, hash01(seed, c, 5) * 100 < mood.litPercent * 1.4f, seed + c);
        // Starts right under the window's frame and sticks out one pixel past it on each side.
        p.fillRect(x - 2, y + h + 1, w + 4, std::max(2, size / 64), rgb(0xA8A29A));
    }
    return p;
}

Picture concrete(int size, Colour base, uint32_t seed) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float const n = grain(x, y, size, 6, seed);
            // About one pixel in 25 is a darker speck.
            float const speck = hash01(seed, x, y) < 0.04f ? 0.85f : 1.0f;
            p.set(x, y, scaled(base, (0.78f + 0.32f * n) * speck));
        }
    }
    // Formwork seams.
    p.fillRect(0, size / 2, size, 1, scaled(base, 0.7f));
    // Drawn last so that the seams cross the finished texture; together they split the tile into
    // four slabs.
    p.fillRect(size / 2, 0, 1, size, scaled(base, 0.75f));
    return p;
}

Picture tar(int size, uint32_t seed) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float const n = grain(x, y, size, 4, seed);
            float const gravel = hash01(seed, x, y);
            Colour c = scaled(rgb(0x34343A), 0.8f + 0.4f * n);
            // One hash value both selects the gravel pixels and sets their brightness, from 0.8 to
            // 1.04.
            if (gravel < 0.12f)
                c = scaled(rgb(0x5A5A60), 0.8f + gravel * 2);
            p.set(x, y, c);
        }
    }
    // The seams of the roofing sheets.
    for (int y = size / 4; y < size; y += size / 4)
        p.fillRect(0, y, size, 1, rgb(0x222226));
    return p;
}

Picture street(int size, uint32_t seed) {
    // The concrete's grain and seams serve as the road surface, and the markings go over them.
    Picture p = concrete(size, rgb(0x3A3C42), seed);
    for (int y = 0; y < size; y += size / 4)
        p.fillRect(size / 2 - 1, y, 3, size / 8, rgb(0xC8B060));
    // Light strips along both sides; tiles laid side by side join them into one band twice as
    // wide.
    p.fillRect(0, 0, size / 16, size, rgb(0x8A8C90));
    p.fillRect(size - size / 16, 0, size / 16, size, rgb(0x8A8C90));
    return p;
}

Picture windowGrid(int size, Mood const& mood, Colour wall, int cell, uint32_t seed) {
    Picture p(size, size, wall);
    // This local hides the window function: the panes here are plain rectangles without frames.
    int const window = std::max(2, cell / 2);
    for (int y = 0; y < size; y += cell) {
        for (int x = 0; x < size; x += cell) {
            bool const lit =
                hash01(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) * 100 <
                mood.litPercent;
            Colour const c = lit ? mood.lit : mix(wall, mood.unlit, 0.6f);
            // Centred in the cell and one pixel taller than wide: cell 8 gives a pane 4 by 5,
            // starting 2 pixels in. The grid repeats evenly over tiles when size is a multiple of
            // cell.
            p.fillRect(x + (cell - window) / 2, y + (cell - window) / 2, window, window + 1, c);
        }
    }
    return p;
}

}  // namespace content::demo::city
