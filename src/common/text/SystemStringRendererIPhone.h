// The device's text renderer: one font's texts in a colour, filled, outlined or both, with an
// optional drop shadow, falling back to a second font for texts the first cannot show.
// Character widths, baseline and leading always come from the first font.
#pragma once

#include "text/SystemStringRenderer.h"

class SystemStringRendererIPhone : public SystemStringRenderer {
public:
    static constexpr int STYLE_FILL = 1;
    static constexpr int STYLE_OUTLINE = 2;
    static constexpr int STYLE_FILL_OUTLINE = 3;

    // Both fonts are held.
    SystemStringRendererIPhone(midp::Font* font, midp::Font* fallbackFont);

    void setStrokeColor(int rgb) { m_strokeColor = rgb & 0xFFFFFF; }
    // 1 fill, 2 outline only, 3 fill then outline; other values are ignored.
    virtual void setIPhoneRenderingStyle(int style);
    virtual void useIPhoneFontDropShadow(bool on) { m_dropShadow = on; }
    // y counts downward here; the renderer keeps it as an upward offset.
    virtual void setIPhoneDropShadowParameters(int x, int y, int blur);
    virtual void setIPhoneDropShadowColor(int argb) { m_shadowColor = argb; }

    int getRenderingStyle() const { return m_renderingStyle; }

    void drawString(midp::Graphics* g, midp::String* text, int x, int y, int anchor) override;
    void drawString(midp::Graphics* g, midp::StringBuffer* text, int x, int y, int anchor) override;
    void drawSubstring(midp::Graphics* g, midp::String* text, int offset, int length, int x, int y,
                       int anchor) override;
    // The primary font's height and 2 more.
    int getHeight() override;
    int stringWidth(midp::String* text) override;
    int substringWidth(midp::String* text, int offset, int length) override;
    // The primary font's layout padding, widened for the shadow's offset and blur.
    void getStringTexturePadding(int& left, int& right, int& top, int& bottom) override;

private:
    // The primary font when it can show the text, else the fallback.
    midp::Font* fontFor(midp::String* text) const;
    // Draws in the rendering style with the chosen font, one pixel below y.
    template <typename Draw>
    void drawStyled(midp::Graphics* g, midp::String* text, Draw const& draw);

    int m_renderingStyle = STYLE_FILL;
    int m_shadowX = 0;
    int m_shadowY = 0;
    int m_shadowBlur = 0;
    int m_strokeColor = 0xFFFFFF;
    int m_shadowColor = 0x30000000;
    bool m_dropShadow = false;
    midp::ReferenceCountedPointer<midp::Font> m_fallbackFont;
};
