// Draws text straight through the graphics with one font and colour; measurements are the
// font's. The device renderer below adds outlines, shadows and a fallback font.
#pragma once

#include "text/StringRenderer.h"

class SystemStringRenderer : public StringRenderer {
public:
    // The font is held; a null font measures 0 and draws nothing.
    explicit SystemStringRenderer(midp::Font* font);

    void setColor(int rgb) { m_color = rgb & 0xFFFFFF; }
    int getColor() const { return m_color; }
    midp::Font* getFont() const { return m_font; }

    void drawString(midp::Graphics* g, midp::String* text, int x, int y, int anchor) override;
    void drawString(midp::Graphics* g, midp::StringBuffer* text, int x, int y, int anchor) override;
    void drawSubstring(midp::Graphics* g, midp::String* text, int offset, int length, int x, int y,
                       int anchor) override;
    int charsWidth(unsigned short const* chars, int offset, int length) override;
    int charWidth(unsigned short c) override;
    int getBaselinePosition() override;
    int getHeight() override;
    int getLeading() override;
    int stringWidth(midp::String* text) override;
    int substringWidth(midp::String* text, int offset, int length) override;

protected:
    midp::ReferenceCountedPointer<midp::Font> m_font;
    int m_color = 0xFFFFFF;
};
