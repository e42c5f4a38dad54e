/*
 * Draws and measures texts by first picking one of two fonts for the whole text, then handing the
 * graphics one or two passes. The draw methods end in drawStyled, which sets font, colour and
 * shadow on the graphics and calls the passed lambda once per pass with the mode bits. The width
 * methods pick the font by the same test, so a width belongs to the font that will draw. The
 * setters only store values, which the next draw or padding query reads.
 */
#include "text/SystemStringRendererIPhone.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Graphics drawing modes: bit 0 casts the font drop shadow, bit 1 strokes the outlines.
constexpr int MODE_SHADOW = 1;
constexpr int MODE_OUTLINE = 2;

// Limits a 64-bit sum to the int range, so a huge padding ends at INT_MAX instead of wrapping to a
// negative one.
int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

SystemStringRendererIPhone::SystemStringRendererIPhone(midp::Font* font, midp::Font* fallbackFont)
    : SystemStringRenderer(font), m_fallbackFont(fallbackFont) {}

void SystemStringRendererIPhone::setIPhoneRenderingStyle(int style) {
    if (style >= STYLE_FILL && style <= STYLE_FILL_OUTLINE)
        m_renderingStyle = style;
}

// A y of 3 is stored as -3. INT_MIN has no int negation, so it becomes INT_MAX, the nearest value.
void SystemStringRendererIPhone::setIPhoneDropShadowParameters(int x, int y, int blur) {
    m_shadowX = x;
    m_shadowY = y == INT_MIN ? INT_MAX : -y;
    m_shadowBlur = blur;
}

// Returns a borrowed pointer, null only when both fonts are null. Without a fallback the primary
// font is used even for a text it cannot fully show.
midp::Font* SystemStringRendererIPhone::fontFor(midp::String* text) const {
    if (m_font && m_font->canRenderString(text))
        return m_font;
    return m_fallbackFont ? m_fallbackFont.get() : m_font.get();
}

template <typename Draw>
void SystemStringRendererIPhone::drawStyled(midp::Graphics* g, midp::String* text,
                                            Draw const& draw) {
    midp::Font* const font = fontFor(text);
    if (!g || !font)
        return;
    g->setFont(font);
    g->setColor(m_color);
    int shadow = 0;
    if (m_dropShadow) {
        // The parameters matter only to a pass with the shadow bit, so they are left alone when
        // the shadow is off.
        g->setFontDropShadowParameters(m_shadowX, m_shadowY, m_shadowBlur, m_shadowColor);
        shadow = MODE_SHADOW;
    }
    switch (m_renderingStyle) {
        case STYLE_OUTLINE:
            draw(shadow | MODE_OUTLINE);
            break;
        case STYLE_FILL_OUTLINE:
            // Only the fill pass casts the shadow; a second one from the outline pass would fall
            // over the finished fill. The stroke colour is set between the passes, while
            // outline-only style strokes in m_color.
            draw(shadow);
            g->setColor(m_strokeColor);
            draw(MODE_OUTLINE);
            break;
        default:
            draw(shadow);
            break;
    }
}

void SystemStringRendererIPhone::drawString(midp::Graphics* g, midp::String* text, int x, int y,
                                            int anchor) {
    midp::ReferenceCountedHardReference hold(text);
    if (!text)
        return;
    drawStyled(g, text, [&](int mode) { g->drawString(text, x, y + 1, anchor, mode); });
}

void SystemStringRendererIPhone::drawString(midp::Graphics* g, midp::StringBuffer* text, int x,
                                            int y, int anchor) {
    if (text)
        drawString(g, text->toString(), x, y, anchor);
}

void SystemStringRendererIPhone::drawSubstring(midp::Graphics* g, midp::String* text, int offset,
                                               int length, int x, int y, int anchor) {
    midp::ReferenceCountedHardReference hold(text);
    // Subtracting length instead of adding it to offset avoids int overflow. With 5 characters,
    // offset 3 and length 3 give 3 > 2, so nothing is drawn.
    if (!text || offset < 0 || length < 0 || offset > text->length() - length)
        return;
    // The font is chosen for the part that is drawn.
    midp::ReferenceCountedPointer<midp::String> const part(
        text->substring(offset, offset + length));
    drawStyled(g, part,
               [&](int mode) { g->drawSubstring(text, offset, length, x, y + 1, anchor, mode); });
}

int SystemStringRendererIPhone::getHeight() {
    return m_font ? m_font->getHeight() + 2 : 0;
}

int SystemStringRendererIPhone::stringWidth(midp::String* text) {
    midp::ReferenceCountedHardReference hold(text);
    midp::Font* const font = fontFor(text);
    return font ? font->stringWidth(text) : 0;
}

int SystemStringRendererIPhone::substringWidth(midp::String* text, int offset, int length) {
    midp::ReferenceCountedHardReference hold(text);
    if (!text || offset < 0 || offset > text->length())
        return 0;
    // Only the choice of font uses this clamped end: offset 2 and length 10 in 5 characters give
    // end 5. A negative length gives an empty part.
    int const end = length < 0 ? offset : offset + std::min(length, text->length() - offset);
    midp::ReferenceCountedPointer<midp::String> const part(text->substring(offset, end));
    midp::Font* const font = fontFor(part);
    return font ? font->substringWidth(text, offset, length) : 0;
}

void SystemStringRendererIPhone::getStringTexturePadding(int& left, int& right, int& top,
                                                         int& bottom) {
    left = right = top = bottom = 0;
    if (m_font)
        m_font->getLayoutPadding(left, right, top, bottom);
    if (!m_dropShadow)
        return;
    // In 64 bits: the offsets and blur come from the font table.
    int64_t const b = m_shadowBlur;
    int64_t const dx = m_shadowX;
    int64_t const dy = m_shadowY;
    int64_t l = left, r = right, t = top, d = bottom;
    // A positive dx is a shadow to the right, a positive dy one upward. Set with x 2, y 3 and blur
    // 1, dx is 2 and dy is -3: right grows by 3, bottom by 4, left and top by 0.
    if (dx >= 1) {
        l += std::max<int64_t>(0, b - dx);
        r += b + dx;
    } else {
        l += b - dx;
        r += std::max<int64_t>(0, b + dx);
    }
    if (dy >= 1) {
        d += std::max<int64_t>(0, b - dy);
        t += b + dy;
    } else {
        d += b - dy;
        t += std::max<int64_t>(0, b + dy);
    }
    left = clampToInt(l);
    right = clampToInt(r);
    top = clampToInt(t);
    bottom = clampToInt(d);
}
