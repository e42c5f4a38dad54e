/*
 * Measures and draws UTF-16 text by handing it as UTF-8 to one shared typeface. The width methods
 * meet in advance(), which sums fractions, and round only the total. Without a typeface they give
 * 0.
 */
#include "microedition/iphone/FontIPhone.h"

#include "microedition/Utf8.h"

#include <cmath>
#include <string>

namespace midp {

namespace {

// Advances carry float noise: a width of 10.00001 is still 10 pixels.
int roundUp(double value) {
    // 10.00001 less the tolerance is 9.99991 and gives 10, while 10.2 still gives 11.
    return static_cast<int>(std::ceil(value - 1e-4));
}

}  // namespace

FontIPhone::FontIPhone(float size) : m_size(size), m_font(platform::TextFont::create(size)) {}

Font* FontIPhone::createDefaultFont() {
    auto* const font = new FontIPhone(DEFAULT_SIZE);
    if (!font->m_font) {
        delete font;
        return nullptr;
    }
    return font;
}

double FontIPhone::advance(std::u16string_view text) const {
    if (!m_font || text.empty())
        return 0;
    return m_font->advance(utf8::encode(text));
}

// The caller must supply offset + length units; only null, a negative offset and an empty length
// are caught.
int FontIPhone::charsWidth(unsigned short const* chars, int offset, int length) const {
    if (!chars || offset < 0 || length <= 0)
        return 0;
    std::u16string const text(chars + offset, chars + offset + length);
    return roundUp(advance(text));
}

int FontIPhone::charWidth(unsigned short ch) const {
    return charsWidth(&ch, 0, 1);
}

int FontIPhone::getBaselinePosition() const {
    return m_font ? roundUp(m_font->ascent()) : 0;
}

// Rounded once after adding: 10.3 and 3.3 give 14, not 11 + 4.
int FontIPhone::getHeight() const {
    return m_font ? roundUp(m_font->ascent() + m_font->descent()) : 0;
}

int FontIPhone::stringWidth(String* text) const {
    ReferenceCountedHardReference hold(text);
    return text ? roundUp(advance(text->view())) : 0;
}

int FontIPhone::substringWidth(String* text, int offset, int length) {
    ReferenceCountedHardReference hold(text);
    // Subtracting avoids overflow in offset + length. In a text of 5, offset 3 with length 2
    // passes and offset 4 does not.
    if (!text || offset < 0 || length < 0 || offset > text->length() - length)
        return 0;
    return roundUp(
        advance(text->view().substr(static_cast<size_t>(offset), static_cast<size_t>(length))));
}

int FontIPhone::getLeading() {
    return m_font ? static_cast<int>(std::lround(m_font->leading())) : 0;
}

void FontIPhone::drawStringAtPoint(platform::BitmapContext& context, float x, float y,
                                   std::u16string_view text) const {
    if (m_font)
        context.showText(*m_font, utf8::encode(text), x, y);
}

FontIPhone* FontIPhone::deriveFont(float size) const {
    // The negated test also catches NaN, which compares false with everything.
    if (!(size > 0) || !std::isfinite(size))
        return nullptr;
    return new FontIPhone(size);
}

}  // namespace midp
