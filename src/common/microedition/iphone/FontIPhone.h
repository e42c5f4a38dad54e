// The device font: the user-interface typeface (DejaVu Sans here) at one size, with the
// metrics of midp::Font and the string drawing the bitmap back end asks of a concrete font.
// The text system's fonts (platform fonts by name, TrueType fonts from the bundle) derive
// from it and override the metrics and the drawing. Until the text system installs its own
// factory, GraphicsIPhoneCG installs createDefaultFont as the default font.
#pragma once

#include "microedition/Font.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextFont.h"

#include <memory>
#include <string_view>
#include <utility>

namespace midp {

class FontIPhone : public Font {
public:
    // The platform's default user-interface text size, in pixels.
    static constexpr float DEFAULT_SIZE = 14.0f;

    // The typeface at size pixels; without a usable size or typeface it measures everything
    // as 0 and draws nothing.
    explicit FontIPhone(float size);

    // The default-font factory: a new font at DEFAULT_SIZE (count 0), null when the typeface
    // cannot be loaded.
    static Font* createDefaultFont();

    // Widths are the summed fractional advances rounded up; heights are rounded up too.
    int charsWidth(unsigned short const* chars, int offset, int length) const override;
    int charWidth(unsigned short ch) const override;
    // The baseline's distance below the line's top (the ascent).
    int getBaselinePosition() const override;
    // Ascent plus descent.
    int getHeight() const override;
    int stringWidth(String* text) const override;
    // 0 when the range is not inside the text.
    int substringWidth(String* text, int offset, int length) override;
    int getLeading() override;

    // Draws the text with the line's top-left corner at (x, y) in the context's fill or
    // stroke colour (as its text mode says), line width and shadow.
    virtual void drawStringAtPoint(platform::BitmapContext& context, float x, float y,
                                   std::u16string_view text) const;
    // The same typeface at another size (count 0); null for a size that is not positive.
    virtual FontIPhone* deriveFont(float size) const;

    float getSize() const { return m_size; }

protected:
    // A font over a face the derived class chose (null draws nothing).
    FontIPhone(float size, std::shared_ptr<platform::TextFont> font)
        : m_size(size), m_font(std::move(font)) {}
    platform::TextFont const* textFont() const { return m_font.get(); }

private:
    double advance(std::u16string_view text) const;

    float m_size;
    std::shared_ptr<platform::TextFont> m_font;
};

}  // namespace midp
