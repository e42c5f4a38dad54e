/*
 * Turns font names and sizes into loaded faces and measures text with them. textFontOf is the
 * base: it passes the system face on to the cache in Drawing and keeps named faces in its own,
 * keyed by name and size. The measuring functions build on it and round up to whole points.
 * drawnFaceOf adds a fallback for drawing.
 */
#include "platform/ui/Font.h"

#include "platform/ui/Drawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {

// The device's bold system face is its bold sans.
constexpr char BOLD_SANS[] = "Helvetica-Bold";

}  // namespace

std::shared_ptr<TextFont> textFontOf(Font const& font) {
    if (font.name == Font::SYSTEM)
        return fontOfSize(font.size);
    static std::mutex lock;
    static std::map<std::pair<std::string, float>, std::shared_ptr<TextFont>> fonts;
    std::lock_guard<std::mutex> guard(lock);
    // The size is part of the key, so each half-point step tried by measureOneLine gets an entry
    // of its own.
    auto const key = std::make_pair(font.name, font.size);
    auto found = fonts.find(key);
    if (found != fonts.end())
        return found->second;
    std::shared_ptr<TextFont> made = TextFont::createNamed(
        font.name == Font::BOLD_SYSTEM ? std::string_view(BOLD_SANS) : font.name, font.size);
    // Unknown names are remembered too: a screen asks again at every layout.
    fonts.emplace(key, made);
    return made;
}

std::shared_ptr<TextFont> drawnFaceOf(Font const& font) {
    std::shared_ptr<TextFont> face = textFontOf(font);
    return face ? face : fontOfSize(font.size);
}

float lineHeightOf(Font const& font) {
    std::shared_ptr<TextFont> const face = textFontOf(font);
    return face ? std::ceil(lineHeight(*face)) : 0;
}

Size measureText(std::string_view utf8, Font const& font, Size box, LineBreakMode /*mode*/) {
    std::shared_ptr<TextFont> const face = textFontOf(font);
    // Written as a negation so that a NaN width also counts as no room.
    if (!face || utf8.empty() || !(box.width > 0))
        return {};
    float const line = std::ceil(lineHeight(*face));
    // A box 50 high with lines of 20 shows 2 lines. A box lower than one line gives 0 here, which
    // is raised to 1 below.
    int const fitting = line > 0 ? static_cast<int>(std::floor(box.height / line)) : 1;
    std::vector<std::string> const lines = wrapText(*face, utf8, box.width, 0);
    size_t const shown = std::min(lines.size(), static_cast<size_t>(std::max(1, fitting)));
    float width = 0;
    for (size_t i = 0; i < shown; ++i)
        width = std::max(width, static_cast<float>(face->advance(lines[i])));
    return {std::ceil(std::min(width, box.width)), line * static_cast<float>(shown)};
}

OneLineMeasure measureOneLine(std::string_view utf8, Font const& font, float minimumSize,
                              float width, LineBreakMode /*mode*/) {
    float size = font.size;
    std::shared_ptr<TextFont> face = textFontOf(font);
    if (!face)
        return {};
    // No minimum (0, a label's default) keeps the font's own size, as the device's labels do.
    float const floorSize = minimumSize > 0 ? std::min(minimumSize, font.size) : font.size;
    // The size is checked before each step, so it never falls below the floor: from 13 with a
    // minimum of 11.8 it stops at 12, whether or not the text fits.
    while (face->advance(utf8) > width && size - 0.5f >= floorSize) {
        std::shared_ptr<TextFont> const smaller = textFontOf(font.withSize(size - 0.5f));
        if (!smaller)
            break;
        size -= 0.5f;
        face = smaller;
    }
    // Text still too wide at the smallest size reports the width offered, and a negative width
    // counts as 0.
    float const advance = std::min(static_cast<float>(face->advance(utf8)), std::max(width, 0.0f));
    return {{std::ceil(advance), std::ceil(lineHeight(*face))}, size};
}

}  // namespace platform::ui
