// A font read from a TrueType file among the game's resources: glyphs and advances from the
// platform's glyph source (FreeType here), characters mapped to glyphs through the file's own
// character map. Lengths in font units become pixels with px (see the .cpp), so widths and
// line metrics match the device's rounding.
#pragma once

#include "microedition/iphone/FontIPhone.h"
#include "platform/graphics/TrueTypeFace.h"
#include "text/FontIPhoneCGTTF.h"

#include <memory>
#include <vector>

namespace midp {

class FontIPhoneCGFont : public FontIPhone {
public:
    // A font over the glyph source at size pixels with the character map (held).
    FontIPhoneCGFont(std::shared_ptr<platform::TrueTypeFace> face, float size,
                     FontIPhoneCGTTF* glyphTable);

    // A length in font units in pixels: scale x units truncated toward zero, plus 1 when the
    // product is not whole (rounding up for positive lengths); saturates at the int range.
    int px(double units) const;

    int charsWidth(unsigned short const* chars, int offset, int length) const override;
    int charWidth(unsigned short ch) const override;
    int getBaselinePosition() const override { return m_baseline; }
    int getHeight() const override { return m_height; }
    // One conversion of the summed advances.
    int stringWidth(String* text) const override;
    // One conversion per character, so it can exceed stringWidth of the same characters.
    int substringWidth(String* text, int offset, int length) override;
    int getLeading() override { return px(m_face->leading()); }
    // Left and right 0; top and bottom for the outline's reach past the line box.
    void getLayoutPadding(int& left, int& right, int& top, int& bottom) override;
    bool canRenderString(String* text) override;
    bool canRenderChar(unsigned short ch) override;

    // Shows the glyphs with their baseline at y + the baseline position.
    void drawStringAtPoint(platform::BitmapContext& context, float x, float y,
                           std::u16string_view text) const override;
    // The same glyph source and map at another size (count 0); null for a size that is not
    // positive and finite.
    FontIPhone* deriveFont(float size) const override;

private:
    int glyphAdvance(unsigned short ch) const {
        return m_face->advance(static_cast<uint16_t>(m_glyphTable->charToGlyph(ch)));
    }
    // The glyphs of the text in the scratch buffer, which grows and never shrinks.
    void mapGlyphs(std::u16string_view text) const;

    std::shared_ptr<platform::TrueTypeFace> m_face;
    float m_size;
    int m_height = 0;
    int m_padBottom = 0;
    int m_padTop = 0;
    double m_scale = 0;
    int m_baseline = 0;
    ReferenceCountedPointer<FontIPhoneCGTTF> m_glyphTable;
    // Scratch glyph ids: the font is for one thread at a time.
    mutable std::vector<uint16_t> m_glyphBuffer;
};

}  // namespace midp
