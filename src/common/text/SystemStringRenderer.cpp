/*
 * Draws and measures text with one font and one colour kept in the renderer. Drawing sets both on
 * the Graphics and passes the text on, while measuring asks the font directly and needs no
 * Graphics. Without a font nothing is drawn and every measure is 0, so layout and drawing agree.
 */
#include "text/SystemStringRenderer.h"

SystemStringRenderer::SystemStringRenderer(midp::Font* font) : m_font(font) {}

void SystemStringRenderer::drawString(midp::Graphics* g, midp::String* text, int x, int y,
                                      int anchor) {
    // Taken before the early return, so a text with no other holder, such as a toString result
    // passed in below, is let go on that path too.
    midp::ReferenceCountedHardReference hold(text);
    if (!g || !m_font)
        return;
    // Set on every call, since other code may have changed the font or colour of the same
    // Graphics; both stay set afterwards.
    g->setFont(m_font);
    g->setColor(m_color);
    g->drawString(text, x, y, anchor, 0);
}

void SystemStringRenderer::drawString(midp::Graphics* g, midp::StringBuffer* text, int x, int y,
                                      int anchor) {
    if (text)
        drawString(g, text->toString(), x, y, anchor);
}

void SystemStringRenderer::drawSubstring(midp::Graphics* g, midp::String* text, int offset,
                                         int length, int x, int y, int anchor) {
    midp::ReferenceCountedHardReference hold(text);
    if (!g || !m_font)
        return;
    g->setFont(m_font);
    g->setColor(m_color);
    // The range is passed on as it is, so no substring has to be made first.
    g->drawSubstring(text, offset, length, x, y, anchor, 0);
}

int SystemStringRenderer::charsWidth(unsigned short const* chars, int offset, int length) {
    return m_font ? m_font->charsWidth(chars, offset, length) : 0;
}

int SystemStringRenderer::charWidth(unsigned short c) {
    return m_font ? m_font->charWidth(c) : 0;
}

int SystemStringRenderer::getBaselinePosition() {
    return m_font ? m_font->getBaselinePosition() : 0;
}

int SystemStringRenderer::getHeight() {
    return m_font ? m_font->getHeight() : 0;
}

int SystemStringRenderer::getLeading() {
    return m_font ? m_font->getLeading() : 0;
}

int SystemStringRenderer::stringWidth(midp::String* text) {
    midp::ReferenceCountedHardReference hold(text);
    return m_font ? m_font->stringWidth(text) : 0;
}

int SystemStringRenderer::substringWidth(midp::String* text, int offset, int length) {
    midp::ReferenceCountedHardReference hold(text);
    // Uses the font drawSubstring sets, so the same offset and length measure the part it draws.
    return m_font ? m_font->substringWidth(text, offset, length) : 0;
}
