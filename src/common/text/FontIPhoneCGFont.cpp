/*
 * Builds a font from a TrueType stream and turns its design units into whole pixels for measuring
 * and drawing. getFont reads the stream twice, once for the character table and once for the glyph
 * source. The constructor derives the scale and line metrics, and px does the rounding for both
 * metrics and widths. Drawing maps the text to glyph numbers in a buffer reused between calls, so
 * one font must not draw from two threads at once.
 */
#include "text/FontIPhoneCGFont.h"

#include "microedition/iphone/InputStreamDataProvider.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace midp {

namespace {

constexpr int INITIAL_GLYPHS = 16;
// Font files larger than this are not read into memory.
constexpr size_t MAX_FONT_BYTES = 64u << 20;

}  // namespace

Font* Font::getFont(InputStream* in, float size) {
    ReferenceCountedHardReference hold(in);
    if (!in || !std::isfinite(size) || size <= 0)
        return nullptr;
    // The character map is read first; then the whole file goes to the glyph source.
    in->mark(INT_MAX);
    // Parsing the table consumes the stream, so it is marked before and reset after; otherwise the
    // full read below would miss the beginning of the file.
    ReferenceCountedPointer<FontIPhoneCGTTF> const table(FontIPhoneCGTTF::createFromStream(in));
    in->reset();
    if (!table)
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!InputStreamReadAll(in, MAX_FONT_BYTES, bytes))
        return nullptr;
    std::shared_ptr<platform::TrueTypeFace> face = platform::TrueTypeFace::create(std::move(bytes));
    if (!face)
        return nullptr;
    return new FontIPhoneCGFont(std::move(face), size, table);
}

FontIPhoneCGFont::FontIPhoneCGFont(std::shared_ptr<platform::TrueTypeFace> face, float size,
                                   FontIPhoneCGTTF* glyphTable)
    : FontIPhone(size, nullptr),
      m_face(std::move(face)),
      m_size(size),
      m_glyphTable(glyphTable),
      m_glyphBuffer(INITIAL_GLYPHS) {
    // The face must not be null; getFont checks it, and deriveFont passes on one already in use.
    m_scale = static_cast<float>(size / static_cast<float>(m_face->unitsPerEm()));
    m_height = px(m_face->ascent() - m_face->descent()) + 2;
    m_baseline = px(m_face->ascent());
    int const box = px(m_face->boundingBoxHeight()) + px(m_face->leading());
    // At size 16 with 2048 units per em the scale is 1/128. An ascent of 1600, a descent of -400,
    // no leading and a box height of 2400 give height 16 + 2 = 18, baseline 13, box 19 and descent
    // -2, hence a top padding of 17 and a bottom padding of 0.
    int const descent = px(m_face->descent() - m_face->leading());
    m_padTop = descent + box;
    m_padBottom = std::max(0, -m_height - descent);
}

// Truncates and then adds one for any fraction, which is not a ceiling below zero: 2.1 gives 3 and
// 2.0 stays 2, but -2.5 gives -1. Values outside the int range are clamped, and NaN gives 0.
int FontIPhoneCGFont::px(double units) const {
    // Single precision, as the device computes it.
    float const p = static_cast<float>(m_scale * units);
    if (!std::isfinite(p))
        return p > 0 ? INT_MAX : 0;
    float const whole = std::trunc(p);
    if (whole >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (whole <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(whole) + (p != whole ? 1 : 0);
}

// Rounds each advance before adding. The caller must make sure that offset + length stays inside
// the array.
int FontIPhoneCGFont::charsWidth(unsigned short const* chars, int offset, int length) const {
    if (!chars || offset < 0 || length <= 0)
        return 0;
    long long width = 0;
    for (int i = 0; i < length; ++i)
        width += px(glyphAdvance(chars[offset + i]));
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

int FontIPhoneCGFont::charWidth(unsigned short ch) const {
    return px(glyphAdvance(ch));
}

// Adds up design units and rounds once, so it can be narrower than charsWidth for the same text:
// at a scale of 1/128, three advances of 1100 give 26 here and 27 there.
int FontIPhoneCGFont::stringWidth(String* text) const {
    ReferenceCountedHardReference hold(text);
    if (!text)
        return 0;
    double units = 0;
    for (char16_t unit : text->view())
        units += glyphAdvance(unit);
    return px(units);
}

int FontIPhoneCGFont::substringWidth(String* text, int offset, int length) {
    ReferenceCountedHardReference hold(text);
    if (!text || offset < 0 || offset > text->length())
        return 0;
    // A length past the end is cut to what remains, and a negative one gives width 0.
    int const n = std::min(length, text->length() - offset);
    long long width = 0;
    for (int i = 0; i < n; ++i)
        width += px(glyphAdvance(text->charAt(offset + i)));
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

void FontIPhoneCGFont::getLayoutPadding(int& left, int& right, int& top, int& bottom) {
    left = 0;
    right = 0;
    top = m_padTop;
    bottom = m_padBottom;
}

bool FontIPhoneCGFont::canRenderString(String* text) {
    return m_glyphTable->canRenderString(text);
}

// Glyph 0 is TrueType's missing glyph.
bool FontIPhoneCGFont::canRenderChar(unsigned short ch) {
    return m_glyphTable->charToGlyph(ch) != 0;
}

// Makes one glyph per UTF-16 unit. The buffer grows but never shrinks, so entries past the text's
// length are left from earlier calls and the caller must pass on only text.size() of them.
void FontIPhoneCGFont::mapGlyphs(std::u16string_view text) const {
    if (m_glyphBuffer.size() < text.size())
        m_glyphBuffer.assign(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i)
        m_glyphBuffer[i] = static_cast<uint16_t>(m_glyphTable->charToGlyph(text[i]));
}

void FontIPhoneCGFont::drawStringAtPoint(platform::BitmapContext& context, float x, float y,
                                         std::u16string_view text) const {
    if (text.empty())
        return;
    // The caller's y is the top of the line, while the glyphs are placed by baseline: y 20 with a
    // baseline of 13 draws at 33.
    mapGlyphs(text);
    context.showGlyphs(*m_face, m_size,
                       std::span<uint16_t const>(m_glyphBuffer.data(), text.size()), x,
                       static_cast<double>(y) + m_baseline);
}

// Shares the face and the character table, so no stream is read again; only the metrics are worked
// out anew.
FontIPhone* FontIPhoneCGFont::deriveFont(float size) const {
    if (!std::isfinite(size) || size <= 0)
        return nullptr;
    return new FontIPhoneCGFont(m_face, size, m_glyphTable);
}

}  // namespace midp
