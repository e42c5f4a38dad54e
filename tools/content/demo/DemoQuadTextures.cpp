// The demo's quad pictures: one generated picture per row of the quad image table, written
// as the texture scene files the quad layer loads.
#include "content/SceneWriter.h"
#include "content/demo/CityPictures.h"
#include "content/demo/DemoQuadKeys.h"
#include "content/demo/DemoQuads.h"
#include "content/demo/InterfaceColours.h"
#include "content/demo/Picture.h"
#include "support/QuadTables.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::demo {

using namespace quadkeys;

namespace {

constexpr Colour WHITE = rgb(0xFFFFFF);
constexpr Colour INK = rgb(0x1B2A4A);
constexpr Colour ORANGE = rgb(0xF28C28);

// Text centred on a point.
void centredText(Picture& p, int cx, int cy, std::string_view text, int scale, Colour colour) {
    p.text(cx - Picture::textWidth(text, scale) / 2, cy - Picture::TEXT_HEIGHT * scale / 2, text,
           scale, colour);
}

// A rooftop skyline between the two rows: buildings of varied width and height.
void skyline(Picture& p, int top, int bottom, Colour colour, int seed) {
    int step = seed;
    for (int x = 0; x < p.width();) {
        step = (step * 37 + 11) % 29;
        int const w = 8 + step % 14;
        int const roof = top + (step * 7) % std::max(1, bottom - top - 8);
        p.fillRect(x, roof, w - 1, bottom - roof, colour);
        x += w;
    }
}

void button(Picture& p, int x, int y, int w, int h, Colour top, Colour bottom) {
    p.fillRoundRect(x, y, w, h, h / 3, ui::BUTTON_EDGE);
    p.verticalGradient(x + 2, y + 2, w - 4, h - 4, top, bottom, (h - 4) / 3);
}

// Fills the picture outside its w x h region from the region's edges: its last row and
// column first, then its first ones, so a filtered texture wrapping at the region's edges
// meets the colour it already has.
void padRegion(Picture& p, int w, int h) {
    for (int y = 0; y < p.height(); ++y) {
        int const from = y < h ? y : y < h + (p.height() - h) / 2 ? h - 1 : 0;
        for (int x = 0; x < p.width(); ++x) {
            if (x < w && y < h)
                continue;
            int const column = x < w ? x : x < w + (p.width() - w) / 2 ? w - 1 : 0;
            p.set(x, y, p.at(column, from));
        }
    }
}

// A completion picture, shown behind the results: the city at dusk under a sky of the
// chapter's (or the mode's) hue; the split-screen ones with a line down the middle.
Picture completionPicture(int index) {
    Picture p(128, 128);
    static constexpr uint32_t SKIES[7][2] = {
        {0x1D3B6E, 0xF4B860}, {0x3E1F5C, 0xE86A5A}, {0x12384A, 0x7FD1C4}, {0x4A2511, 0xF2C14E},
        {0x0F2027, 0x6DD5ED}, {0x301934, 0xFF8FAB}, {0x1B1B2F, 0xB6C9F0}};
    int hue = 0;
    if (index < 28) {
        // Pictures 0_0, 0_1, 1_1, 1_2 ... 6_2, the same again for two players.
        int const local = index % 14;
        hue = (local < 2 ? 0 : local / 2) % 7;
    } else {
        hue = (index - 28) * 2 % 7;
    }
    city::Mood mood = city::dusk();
    mood.zenith = rgb(SKIES[hue][0]);
    mood.horizon = mix(rgb(SKIES[hue][0]), rgb(SKIES[hue][1]), 0.5f);
    mood.glow = rgb(SKIES[hue][1]);
    Picture view(128, 96);
    city::paintSky(view, mood, 80);
    city::paintSkyline(view, mood, 50, 96, 2, 0.4f, static_cast<uint32_t>(index) * 7 + 3);
    city::paintSkyline(view, mood, 68, 96, 2, 0.0f, static_cast<uint32_t>(index) * 7 + 5);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x)
            p.set(x, y, view.at(x, y));
    }
    if (index >= 14 && index < 28)
        p.fillRect(63, 0, 2, 96, rgb(0x000000, 160));
    padRegion(p, 128, 96);
    return p;
}

Picture unlockablePicture(int index) {
    bool const portrait = portraitUnlockable(index);
    int const w = portrait ? 96 : 128;
    int const h = portrait ? 128 : 96;
    Picture p(128, 128);
    Colour const top = rgb(0x1B2A4A);
    Colour const bottom = mix(rgb(0xF28C28), rgb(0x6DD5ED), (index % 5) / 4.0f);
    p.verticalGradient(0, 0, w, h, top, bottom);
    skyline(p, h * 2 / 3, h, rgb(0x0B0F1A), index * 5 + 1);
    p.fillStar(static_cast<float>(w) / 2, static_cast<float>(h) / 3, 18, 8, rgb(0xFFE066));
    std::string const number = (index + 1 < 10 ? "0" : "") + std::to_string(index + 1);
    centredText(p, w / 2, h - 14, number, 2, WHITE);
    padRegion(p, w, h);
    return p;
}

// "SKYVAULT" in block capitals with a dark edge.
Picture logoPicture(int width, int height, int scale) {
    Picture p(width, height);
    int const cx = p.width() / 2;
    int const cy = p.height() / 2;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy)
            centredText(p, cx + dx * scale / 2, cy + dy * scale / 2, "SKYVAULT", scale, INK);
    }
    centredText(p, cx, cy, "SKYVAULT", scale, WHITE);
    return p;
}

Picture arrow(Colour colour) {
    Picture p(64, 64);
    p.fillDisc(32, 32, 30, rgb(0x0E1526, 200));
    p.fillPolygon({18, 24, 34, 24, 34, 12, 54, 32, 34, 52, 34, 40, 18, 40}, colour);
    return p;
}

Picture speaker(bool on) {
    Picture p(32, 32);
    p.fillPolygon({4, 12, 10, 12, 18, 5, 18, 27, 10, 20, 4, 20}, WHITE);
    if (on) {
        // Two sound waves to the right of the speaker.
        for (int y = 0; y < 32; ++y) {
            for (int x = 20; x < 32; ++x) {
                float const d = std::hypot(x + 0.5f - 14, y + 0.5f - 16);
                if ((d >= 8 && d <= 10) || (d >= 13 && d <= 15))
                    p.blend(x, y, WHITE);
            }
        }
    } else {
        p.fillPolygon({20, 11, 22, 9, 30, 21, 28, 23}, rgb(0xE04040));
        p.fillPolygon({28, 9, 30, 11, 22, 23, 20, 21}, rgb(0xE04040));
    }
    return p;
}

// The window frame's image: a dark rim with rounded corners and an orange ring around the dark
// panel, 16 pixels to each corner (the quads cut it in nine). Rim and ring take 4 pixels: the
// popups' texts stand 5 pixels in from the screen's edges.
Picture windowFrame() {
    Picture p(64, 64);
    p.fillRoundRect(0, 0, 64, 64, 12, ui::WINDOW_RIM);
    p.fillRoundRect(2, 2, 60, 60, 10, ui::WINDOW_RING);
    p.fillRoundRect(4, 4, 56, 56, 8, ui::WINDOW_PANEL);
    return p;
}

// A ribbon's half: red, or the dark bar that marks the chosen row ("white" in the table's
// names), striped.
Picture ribbon(bool red, bool right) {
    Picture p(64, 128, red ? ui::RIBBON_RED : ui::RIBBON_BAR);
    Colour const stripe = red ? ui::RIBBON_RED_STRIPE : ui::RIBBON_BAR_STRIPE;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (((x + y) / 8) % 2 == 0)
                p.blend(x, y, stripe);
        }
    }
    // The outer edge darkens, so the two halves read as one ribbon.
    int const edge = right ? 60 : 0;
    p.fillRect(edge, 0, 4, 128, rgb(0x000000, 90));
    return p;
}

Picture picture(int key) {
    if (key >= KEY_CHAPTER_END && key < KEY_LOGO)
        return completionPicture(key - KEY_CHAPTER_END);
    if (key >= KEY_UNLOCKABLE && key < KEY_LOCKED)
        return unlockablePicture(key - KEY_UNLOCKABLE);
    if (key >= KEY_RIBBON && key < KEY_RIBBON + 4)
        return ribbon(key < KEY_RIBBON + 2, (key - KEY_RIBBON) % 2 == 1);
    switch (key) {
        case KEY_QK_LOGO: {
            Picture p(128, 128);
            p.fillRoundRect(8, 8, 112, 112, 24, ORANGE);
            p.fillRoundRect(14, 14, 100, 100, 20, rgb(0xFFA94D));
            centredText(p, 64, 60, "QK", 6, WHITE);
            centredText(p, 64, 100, "GAMES", 1, INK);
            return p;
        }
        case KEY_MASSIVE_BUTTON:
        case KEY_MAJOR_BUTTON: {
            Picture p(256, 64);
            button(p, 0, 0, 256, 64, ui::MAJOR_BUTTON_TOP, ui::MAJOR_BUTTON_BOTTOM);
            return p;
        }
        case KEY_MINOR_BUTTON: {
            // The ribbon title button on top, the pause icon below it.
            Picture p(128, 128);
            button(p, 0, 0, 128, 64, ui::MINOR_BUTTON_TOP, ui::MINOR_BUTTON_BOTTOM);
            p.fillRoundRect(4, 68, 56, 56, 12, rgb(0x0E1526, 170));
            p.fillRect(20, 80, 8, 32, WHITE);
            p.fillRect(36, 80, 8, 32, WHITE);
            return p;
        }
        case KEY_BAGS: {
            Picture p(64, 64);
            p.ring(32, 20, 12, 7, rgb(0x6B4226));
            p.fillRoundRect(10, 20, 44, 38, 8, rgb(0x8B5A2B));
            p.fillRect(10, 34, 44, 4, rgb(0x5A3A1C));
            return p;
        }
        case KEY_STAR: {
            Picture p(64, 64);
            p.fillStar(32, 34, 30, 13, rgb(0x7A5A00));
            p.fillStar(32, 34, 26, 11, rgb(0xFFD23F));
            return p;
        }
        case KEY_LOGO: {
            // The title's picture of the city, and the logo below it.
            Picture p(1024, 1024);
            Picture const view = city::titleView();
            for (int y = 0; y < view.height(); ++y) {
                for (int x = 0; x < view.width(); ++x)
                    p.set(x, y, view.at(x, y));
            }
            Picture const logo = logoPicture(256, 64, 4);
            for (int y = 0; y < logo.height(); ++y) {
                for (int x = 0; x < logo.width(); ++x)
                    p.set(x, TITLE_LOGO_TOP + y, logo.at(x, y));
            }
            return p;
        }
        case KEY_LOGO_SMALL:
            return logoPicture(128, 32, 2);
        case KEY_ARROW:
            return arrow(rgb(0x8FE36B));
        case KEY_ARROW_OFF:
            return arrow(rgb(0x6A6F78));
        case KEY_LOCKED: {
            Picture p(128, 128);
            p.verticalGradient(0, 0, 128, 96, rgb(0x4A4F58), rgb(0x2A2D33));
            p.ring(64, 38, 14, 9, rgb(0xC9CED6));
            p.fillRoundRect(44, 40, 40, 32, 5, rgb(0xC9CED6));
            p.fillDisc(64, 54, 4, rgb(0x2A2D33));
            centredText(p, 64, 84, "LOCKED", 1, WHITE);
            padRegion(p, 128, 96);
            return p;
        }
        case KEY_PAIN: {
            // A red vignette: clear in the middle, red towards the edges.
            Picture p(64, 64);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    float const d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32;
                    float const a = std::clamp((d - 0.45f) / 0.55f, 0.0f, 1.0f);
                    p.blend(x, y, rgb(0xD01010, static_cast<uint8_t>(a * 230)));
                }
            }
            return p;
        }
        case KEY_MORE_GAMES: {
            // No label of its own: the menu draws its caption on it, in the player's language.
            Picture p(256, 64);
            button(p, 0, 0, 256, 64, ui::MORE_GAMES_TOP, ui::MORE_GAMES_BOTTOM);
            return p;
        }
        case KEY_TICKER: {
            Picture p(64, 32);
            p.verticalGradient(0, 0, 64, 32, ui::TICKER_TOP, ui::TICKER_BOTTOM);
            p.fillRect(0, 30, 64, 2, ORANGE);
            return p;
        }
        case KEY_WINDOW:
            return windowFrame();
        case KEY_KNOB:
        case KEY_KNOB_OFF: {
            Picture p(32, 32);
            bool const on = key == KEY_KNOB;
            p.fillDisc(16, 16, 15, on ? rgb(0x1B2A4A) : rgb(0x555A63));
            p.fillDisc(16, 16, 12, on ? ORANGE : rgb(0x9AA0A8));
            return p;
        }
        case KEY_SOUND_OFF:
            return speaker(false);
        case KEY_SOUND_ON:
            return speaker(true);
        case KEY_BUTTON_GLOW: {
            Picture p(64, 64);
            p.glow(32, 32, 31, rgb(0xFFFFFF));
            p.ring(32, 32, 30, 27, rgb(0xFFFFFF, 140));
            return p;
        }
        case KEY_RED_BADGE:
        case KEY_BLUE_BADGE: {
            Picture p(64, 64);
            p.fillDisc(32, 32, 30, rgb(0xFFFFFF));
            p.fillDisc(32, 32, 27, key == KEY_RED_BADGE ? rgb(0xC8342C) : rgb(0x2F6FD0));
            p.fillStar(32, 34, 17, 7, rgb(0xFFFFFF));
            return p;
        }
        default:
            return Picture(8, 8, WHITE);
    }
}

}  // namespace

QuadPicture demoQuadPicture(int imageKey) {
    Picture const p = picture(imageKey);
    return {static_cast<uint32_t>(p.width()), static_cast<uint32_t>(p.height()), p.pixels()};
}

void writeDemoQuadTextures(BundleBuilder& bundle) {
    for (int key = 0; key < ::quads::IMAGE_RESOURCE_COUNT; ++key) {
        QuadPicture const p = demoQuadPicture(key);
        // Wrapped whole in gzip, which the scene loader reads: the pictures are mostly flat.
        std::vector<uint8_t> const bytes =
            SceneWriter::gzip(quads::writeQuadImage(p.width, p.height, p.pixels), {});
        if (bytes.empty() || !bundle.writeResource(::quads::IMAGE_RESOURCES[key], bytes))
            bundle.error("cannot write the quad image of key " + std::to_string(key));
    }
}

}  // namespace content::demo
