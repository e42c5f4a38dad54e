/*
 * Measures how well the demo's text colours stand out from the surfaces behind them.
 * demoTextPanels fetches the pictures and reduces each text area to its lightest and darkest
 * colour, together with the fonts drawn there. legibilityFaults sets every text colour of a panel
 * against each of those colours and words a fault for each pair below MIN_CONTRAST.
 * checkLegibility joins the two with the entries of fonts.json and records the faults as errors of
 * the bundle.
 */
#include "content/demo/Legibility.h"

#include "content/demo/CityPictures.h"
#include "content/demo/DemoAssets.h"
#include "content/demo/DemoQuadKeys.h"
#include "content/demo/DemoQuads.h"
#include "content/demo/Fonts.h"
#include "content/demo/InterfaceColours.h"
#include "content/demo/LoadingPages.h"
#include "generic/FontIds.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace content::demo {

namespace {

using namespace quadkeys;

// Undoes the sRGB curve, giving linear light from 0 to 1. Values up to 10 fall on the straight
// part near black: 10 / 255 is 0.039, below the 0.04045 limit.
double channelLight(uint8_t value) {
    double const c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
double luminance(Colour c) {
    return 0.2126 * channelLight(c.r) + 0.7152 * channelLight(c.g) + 0.0722 * channelLight(c.b);
}

// The colour may carry an alpha byte from "AARRGGBB"; the mask drops it, so a translucent text is
// measured as if it were opaque.
Colour fontColour(FontEntry const& font) {
    return rgb(font.color & 0xFFFFFF);
}

std::string hex(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(hexOf(c)));
    return text;
}

// Rounded for the message only. The test uses the full value, so a ratio of 4.497 fails although
// it prints as 4.50:1.
std::string ratioText(double ratio) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f:1", ratio);
    return text;
}

Picture quadPicture(int key) {
    QuadPicture const q = demoQuadPicture(key);
    Picture p(static_cast<int>(q.width), static_cast<int>(q.height));
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            // Four bytes a pixel, rows without padding: in a picture 64 wide, pixel (3, 2) starts
            // at byte (2 * 64 + 3) * 4 = 524.
            size_t const i = (static_cast<size_t>(y) * q.width + x) * 4;
            p.set(x, y, {q.pixels[i], q.pixels[i + 1], q.pixels[i + 2], q.pixels[i + 3]});
        }
    }
    return p;
}

// Both ends are included, so 22 to 27 gives six fonts. last must not be below first, or the size
// would wrap to a huge number.
std::vector<int> fontRange(int first, int last) {
    std::vector<int> fonts(static_cast<size_t>(last - first + 1));
    std::iota(fonts.begin(), fonts.end(), first);
    return fonts;
}

}  // namespace

// The order of the colours does not matter. The 0.05 keeps the divisor above zero: white on black
// gives 1.05 / 0.05 = 21.
double contrastRatio(Colour a, Colour b) {
    double const la = luminance(a);
    double const lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Two colours stand for the whole area: for a text lighter than all of it, or darker than all of
// it, the lowest contrast is at one of them. An area of one colour returns that colour twice.
std::vector<Colour> extremesOf(Picture const& picture, int x, int y, int width, int height) {
    Colour lightest = picture.at(x, y);
    Colour darkest = lightest;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            Colour const c = picture.at(column, row);
            if (luminance(c) > luminance(lightest))
                lightest = c;
            if (luminance(c) < luminance(darkest))
                darkest = c;
        }
    }
    return {lightest, darkest};
}

std::vector<TextPanel> demoTextPanels() {
    // The rectangles further down are in the pixels of these pictures, so they have to follow when
    // a picture's size or layout changes.
    Picture const window = quadPicture(KEY_WINDOW);
    Picture const red = quadPicture(KEY_RIBBON);
    Picture const bar = quadPicture(KEY_RIBBON + 2);
    Picture const minor = quadPicture(KEY_MINOR_BUTTON);
    Picture const major = quadPicture(KEY_MAJOR_BUTTON);
    Picture const moreGames = quadPicture(KEY_MORE_GAMES);
    Picture const ticker = quadPicture(KEY_TICKER);
    Picture const page = loadingPageBackground(1024);
    Picture const backdrop = loadingBackdrop();
    Picture const title = quadPicture(KEY_LOGO);
    // The inner parts, clear of the rims and the rounded edges.
    auto inner = [](Picture const& p, int margin) {
        // The margin comes off both sides: a picture 128 wide with a margin of 4 is read from
        // column 4 to column 123.
        return extremesOf(p, margin, margin, p.width() - 2 * margin, p.height() - 2 * margin);
    };
    return {
        // Windows stretch the frame's middle under every text of every window, popup and
        // notice (titles stand above them, on the same terms): every font must read on it.
        {"the window panel", extremesOf(window, 16, 16, 32, 32), fontRange(0, 43), {}},
        {"the menu ribbons", inner(red, 4), {fonts::LABEL, fonts::BUTTON_LABEL}, {}},
        {"the chosen row's bar", inner(bar, 4), {fonts::LABEL, fonts::BUTTON_LABEL}, {}},
        {"the ribbons' buttons",
         extremesOf(minor, 4, 4, 120, 56),
         {fonts::LABEL, fonts::BUTTON_LABEL, fonts::RIBBON_TITLE_OPEN},
         {}},
        {"the buttons", extremesOf(major, 4, 4, 248, 56), {fonts::LABEL, fonts::BUTTON_LABEL}, {}},
        // The menu's caption stands on it.
        {"the more-games button", extremesOf(moreGames, 8, 4, 240, 56), {fonts::BUTTON_LABEL}, {}},
        {"the ticker bar", extremesOf(ticker, 0, 0, 64, 30), {fonts::TICKER}, {}},
        {"the loading pages", extremesOf(page, 8, 16, 240, 992), fontRange(22, 27), {}},
        {"the loading prompt",
         extremesOf(backdrop, 0, LOADING_FOOT_TOP + 2, backdrop.width(),
                    backdrop.height() - LOADING_FOOT_TOP - 2),
         {fonts::LABEL},
         {}},
        {"the story intro", {ui::INTRO_NIGHT}, {fonts::INTRO, fonts::INTRO_PROMPT}, {}},
        // The title's prompt, centred 175 pixels above the bottom, on the parapet.
        {"the title's prompt",
         extremesOf(title, 300, city::TITLE_PARAPET_TOP, 424, 40),
         {fonts::HEADING},
         {}},
    };
}

std::vector<std::string> legibilityFaults(std::vector<FontEntry> const& fonts,
                                          std::vector<TextPanel> const& panels) {
    std::vector<std::string> faults;
    for (TextPanel const& panel : panels) {
        std::vector<std::pair<std::string, Colour>> texts;
        for (int font : panel.fonts) {
            // A missing font is a fault of its own, and the panel's other fonts are still checked.
            if (font < 0 || font >= static_cast<int>(fonts.size())) {
                faults.push_back(panel.name + " names font " + std::to_string(font) +
                                 ", which the font table lacks");
                continue;
            }
            texts.push_back(
                {"font " + std::to_string(font), fontColour(fonts[static_cast<size_t>(font)])});
        }
        for (Colour const label : panel.labels)
            texts.push_back({"its label", label});
        for (auto const& [what, colour] : texts) {
            // Each colour behind is judged separately, so a text too weak on both the lightest and
            // the darkest gives two lines.
            for (Colour const behind : panel.colours) {
                double const ratio = contrastRatio(colour, behind);
                // A ratio of exactly MIN_CONTRAST passes. The message spells the limit out as
                // text, so it has to be changed along with the constant.
                if (ratio < MIN_CONTRAST) {
                    faults.push_back(what + " (" + hex(colour) + ") on " + panel.name + " (" +
                                     hex(behind) + ") reads at " + ratioText(ratio) +
                                     ", below 4.5:1");
                }
            }
        }
    }
    return faults;
}

void checkLegibility(BundleBuilder& bundle) {
    std::string json;
    if (!bundle.readSource("fonts.json", json)) {
        bundle.error("cannot read fonts.json");
        return;
    }
    std::vector<FontEntry> const fonts = readFontEntries(bundle, json);
    // Without this return, an empty list would add a missing-font line for each font of each
    // panel, on top of the error readFontEntries records for a broken file.
    if (fonts.empty())
        return;
    for (std::string const& fault : legibilityFaults(fonts, demoTextPanels()))
        bundle.error("legibility: " + fault);
}

}  // namespace content::demo
