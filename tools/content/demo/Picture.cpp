/*
 * Rasterizes simple shapes into a byte buffer of four channels per pixel. The shapes all end in
 * blend, which clips to the canvas and composites, so a shape may hang over an edge and a later
 * one lies over an earlier one. Curved shapes and polygons test the centre of each pixel, hence
 * the added 0.5, and a pixel is either in or out with no smoothing. Several shapes are special
 * cases of others: a disc is a ring without a hole, a star is a polygon, and a filled rounded
 * rectangle is a gradient between equal colours.
 */
#include "content/demo/Picture.h"

#include <algorithm>
#include <cmath>

namespace content::demo {

namespace {

// 5 x 7 cells, one byte per row, the left column in bit 4.
struct Glyph {
    char c;
    uint8_t rows[7];
};
constexpr Glyph GLYPHS[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Only the listed characters are found. Lower case letters are not among them and give null, which
// text() draws as a gap.
Glyph const* glyphOf(char c) {
    for (Glyph const& glyph : GLYPHS) {
        if (glyph.c == c)
            return &glyph;
    }
    return nullptr;
}

// Rounds to the nearest value before clamping, so 127.5 becomes 128. The limits are long because
// lround returns long and clamp needs a single type.
uint8_t channel(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

Colour mix(Colour a, Colour b, float t) {
    // The alpha is interpolated like the colours. A t outside 0..1 runs past the end colours and
    // is held to the byte range by channel.
    auto lerp = [t](uint8_t x, uint8_t y) {
        return channel(static_cast<float>(x) + (static_cast<float>(y) - x) * t);
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// The width is widened to size_t before the multiplication, so the product is not computed in int.
Picture::Picture(int width, int height, Colour fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4) {
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = fill.r;
        m_pixels[i + 1] = fill.g;
        m_pixels[i + 2] = fill.b;
        m_pixels[i + 3] = fill.a;
    }
}

Colour Picture::at(int x, int y) const {
    // Outside the picture the result is a default Colour, which is opaque black and not
    // transparent.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    size_t const i = (static_cast<size_t>(y) * m_width + x) * 4;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

void Picture::set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Rows follow one another without padding, four bytes to a pixel. In a picture 256 wide, (3,
    // 2) starts at byte (2 * 256 + 3) * 4 = 2060.
    size_t const i = (static_cast<size_t>(y) * m_width + x) * 4;
    m_pixels[i] = c.r;
    m_pixels[i + 1] = c.g;
    m_pixels[i + 2] = c.b;
    m_pixels[i + 3] = c.a;
}

void Picture::blend(int x, int y, Colour c) {
    // Leaving early on zero alpha also protects the division below: past this point a is above 0,
    // and so is out.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || c.a == 0)
        return;
    size_t const i = (static_cast<size_t>(y) * m_width + x) * 4;
    float const a = c.a / 255.0f;
    float const under = m_pixels[i + 3] / 255.0f;
    // The source-over rule for straight alpha: the lower pixel counts only as far as the upper one
    // lets it through, and the sum is divided by the new alpha. On a transparent pixel the new
    // colour is stored unchanged; white with alpha 128 over opaque black gives grey 128, still
    // opaque.
    float const out = a + under * (1 - a);
    auto over = [&](uint8_t top, uint8_t bottom) {
        return channel((top * a + bottom * under * (1 - a)) / out);
    };
    m_pixels[i] = over(c.r, m_pixels[i]);
    m_pixels[i + 1] = over(c.g, m_pixels[i + 1]);
    m_pixels[i + 2] = over(c.b, m_pixels[i + 2]);
    m_pixels[i + 3] = channel(out * 255);
}

void Picture::fillRect(int x, int y, int w, int h, Colour colour) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column)
            blend(column, row, colour);
    }
}

void Picture::verticalGradient(int x, int y, int w, int h, Colour top, Colour bottom, int radius) {
    for (int row = 0; row < h; ++row) {
        // Dividing by h - 1 makes the last row exactly the bottom colour. A single row takes the
        // top colour, which avoids a division by zero.
        Colour const c = mix(top, bottom, h > 1 ? static_cast<float>(row) / (h - 1) : 0);
        for (int column = 0; column < w; ++column) {
            if (insideRoundRect(column, row, w, h, radius))
                blend(x + column, y + row, c);
        }
    }
}

void Picture::fillRoundRect(int x, int y, int w, int h, int radius, Colour colour) {
    verticalGradient(x, y, w, h, colour, colour, radius);
}

void Picture::strokeRoundRect(int x, int y, int w, int h, int radius, int thickness,
                              Colour colour) {
    // Shrinking the radius by the thickness keeps both arcs around the same centre, so the line is
    // equally thick in the corners. Once the thickness reaches the radius, the inner corners are
    // square.
    int const inner = std::max(0, radius - thickness);
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            // A pixel belongs to the outline when it is in the outer shape and not in the inner
            // one. The comparisons come first because insideRoundRect tests only the corners, not
            // the rectangle's bounds.
            bool const inside = column >= thickness && row >= thickness && column < w - thickness &&
                                row < h - thickness &&
                                insideRoundRect(column - thickness, row - thickness,
                                                w - 2 * thickness, h - 2 * thickness, inner);
            if (insideRoundRect(column, row, w, h, radius) && !inside)
                blend(x + column, y + row, colour);
        }
    }
}

bool Picture::insideRoundRect(int column, int row, int w, int h, int radius) {
    if (radius <= 0)
        return true;
    // Distance into the nearest corner's square, if any.
    float const r = static_cast<float>(radius);
    // At most one of the two distances is positive while the radius is no more than half the side,
    // and both are below 0 between the corners. With radius 8, pixel (0, 0) gives 7.5 both ways,
    // and 112.5 is over 64, so it is cut; pixel (2, 2) gives 60.5 and stays.
    float const dx = std::max({0.0f, r - column - 0.5f, column + 0.5f - (w - r)});
    float const dy = std::max({0.0f, r - row - 0.5f, row + 0.5f - (h - r)});
    return dx * dx + dy * dy <= r * r;
}

void Picture::fillDisc(float cx, float cy, float radius, Colour colour) {
    // A distance is never negative, so an inner radius of -1 lets the centre through and no hole
    // opens.
    ring(cx, cy, radius, -1, colour);
}

void Picture::ring(float cx, float cy, float outer, float inner, Colour colour) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            float const d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d <= outer && d >= inner)
                blend(x, y, colour);
        }
    }
}

void Picture::glow(float cx, float cy, float radius, Colour centre) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            float const d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            // The cut at 1 is needed because the squared falloff below would grow again beyond the
            // radius.
            if (d >= 1)
                continue;
            Colour c = centre;
            // The alpha falls with the square of the remaining distance: halfway out, a centre
            // alpha of 200 is down to 50.
            c.a = channel(centre.a * (1 - d) * (1 - d));
            blend(x, y, c);
        }
    }
}

void Picture::fillStar(float cx, float cy, float outer, float inner, Colour colour) {
    std::vector<float> points;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, alternating between the outer and inner radius. The first
        // angle is -90 degrees, which points up because y grows downwards.
        float const angle = 3.14159265f * (static_cast<float>(i) / 5.0f - 0.5f);
        float const r = i % 2 == 0 ? outer : inner;
        points.push_back(cx + r * std::cos(angle));
        points.push_back(cy + r * std::sin(angle));
    }
    fillPolygon(points, colour);
}

void Picture::fillPolygon(std::vector<float> const& xy, Colour colour) {
    size_t const n = xy.size() / 2;
    for (int y = 0; y < m_height; ++y) {
        float const py = y + 0.5f;
        for (int x = 0; x < m_width; ++x) {
            float const px = x + 0.5f;
            bool inside = false;
            // j trails i by one and starts at the last point, so the closing edge is included and
            // callers need not repeat the first point. An empty list never enters the loop and
            // paints nothing.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                float const xi = xy[2 * i], yi = xy[2 * i + 1];
                float const xj = xy[2 * j], yj = xy[2 * j + 1];
                // Counts the edges crossed to the right of the pixel centre. The first test skips
                // level edges, so yj - yi is never zero in the division. For the triangle (15, 1),
                // (25, 23), (5, 23), row 12 meets the edges at about 9.8 and 20.2, so columns 10
                // to 19 are filled.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (inside)
                blend(x, y, colour);
        }
    }
}

void Picture::text(int x, int y, std::string_view text, int scale, Colour colour) {
    for (char c : text) {
        if (Glyph const* glyph = glyphOf(c)) {
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    // The mask starts at the leftmost cell and moves one bit to the right with
                    // each column.
                    if (glyph->rows[row] & (0x10 >> column))
                        fillRect(x + column * scale, y + row * scale, scale, scale, colour);
                }
            }
        }
        // Moves on for unlisted characters as well, so the text keeps the width that textWidth
        // computes.
        x += 6 * scale;
    }
}

int Picture::textWidth(std::string_view text, int scale) {
    // The gap after the last character is taken off again: "BACK" at scale 2 is 4 * 12 - 2 = 46
    // wide.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

}  // namespace content::demo
