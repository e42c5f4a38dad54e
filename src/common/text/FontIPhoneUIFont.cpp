/*
 * Measures text with the platform face the base class was built with, in whole pixels. Widths of
 * strings, substrings and single characters all go through widthOf, which hands the text over as
 * UTF-8; baseline, height and leading ask the face directly. Where there is no face, each of these
 * gives 0, so callers can measure without checking isKnown first.
 */
#include "text/FontIPhoneUIFont.h"

#include "microedition/Utf8.h"

#include <cmath>
#include <utility>

namespace midp {

Font* Font::getFont(String* name, float size) {
    ReferenceCountedHardReference hold(name);
    return new FontIPhoneUIFont(name ? name->toUTF8() : std::string(), size);
}

FontIPhoneUIFont::FontIPhoneUIFont(std::string name, float size)
    : FontIPhone(size, platform::TextFont::createNamed(name, size)), m_name(std::move(name)) {}

FontIPhoneUIFont::FontIPhoneUIFont(float size)
    : FontIPhone(size, platform::TextFont::create(size)), m_system(true) {}

Font* FontIPhoneUIFont::createDefaultFont() {
    return new FontIPhoneUIFont(DEFAULT_SIZE);
}

int FontIPhoneUIFont::widthOf(std::u16string_view text) const {
    platform::TextFont const* const font = textFont();
    if (!font || text.empty())
        return 0;
    // The run is measured in one call and truncated once, so charWidth results may not add up to
    // it: two advances of 5.5 give 5 + 5 = 10 one by one, but 11 together.
    return static_cast<int>(font->advance(utf8::encode(text)));
}

int FontIPhoneUIFont::charsWidth(unsigned short const*, int, int) const {
    return 0;
}

int FontIPhoneUIFont::charWidth(unsigned short ch) const {
    char16_t const unit = ch;
    return widthOf(std::u16string_view(&unit, 1));
}

int FontIPhoneUIFont::getBaselinePosition() const {
    platform::TextFont const* const font = textFont();
    return font ? static_cast<int>(font->ascent()) : 0;
}

int FontIPhoneUIFont::getHeight() const {
    platform::TextFont const* const font = textFont();
    // Truncated after adding: 9.5 + 2.5 + 1.0 gives 13, where the truncated parts would give 12.
    return font ? static_cast<int>(font->ascent() + font->descent() + font->leading()) : 0;
}

int FontIPhoneUIFont::stringWidth(String* text) const {
    ReferenceCountedHardReference hold(text);
    return text ? widthOf(text->view()) : 0;
}

int FontIPhoneUIFont::substringWidth(String* text, int offset, int length) {
    ReferenceCountedHardReference hold(text);
    // Compared by subtraction because offset + length could overflow. For a text of 5, offset 3
    // with length 3 is refused, since 3 > 5 - 3.
    if (!text || offset < 0 || length < 0 || offset > text->length() - length)
        return 0;
    return widthOf(text->view().substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
}

int FontIPhoneUIFont::getLeading() {
    platform::TextFont const* const font = textFont();
    return font ? static_cast<int>(font->leading()) : 0;
}

FontIPhone* FontIPhoneUIFont::deriveFont(float size) const {
    // The negated test also refuses NaN, for which size <= 0 would be false.
    if (!(size > 0) || !std::isfinite(size))
        return nullptr;
    return m_system ? new FontIPhoneUIFont(size) : new FontIPhoneUIFont(m_name, size);
}

}  // namespace midp
