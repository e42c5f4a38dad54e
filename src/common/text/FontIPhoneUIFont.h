// A platform font found by name ("Helvetica-Bold"), or the platform's system font: the faces
// of platform/graphics (PlatformFonts.h) with the device's metrics, every result truncated
// to whole pixels. A name the platform does not know gives a font that measures 0 and draws
// nothing. The text renderers fall back to one of these for texts a TrueType font lacks.
#pragma once

#include "microedition/iphone/FontIPhone.h"

#include <string>

namespace midp {

class FontIPhoneUIFont : public FontIPhone {
public:
    // The platform font of that name at size pixels.
    FontIPhoneUIFont(std::string name, float size);
    // The system font at size pixels.
    explicit FontIPhoneUIFont(float size);

    // The default-font factory of the text system: the system font at the platform's standard
    // size (count 0).
    static Font* createDefaultFont();

    // Not supported by platform fonts: 0.
    int charsWidth(unsigned short const* chars, int offset, int length) const override;
    int charWidth(unsigned short ch) const override;
    // The ascender.
    int getBaselinePosition() const override;
    // The line height.
    int getHeight() const override;
    int stringWidth(String* text) const override;
    // 0 when the range is not inside the text.
    int substringWidth(String* text, int offset, int length) override;
    // Line height less ascender and descender.
    int getLeading() override;

    // The same face at another size (count 0); null for a size that is not positive.
    FontIPhone* deriveFont(float size) const override;

    // False for a name the platform does not know.
    bool isKnown() const { return textFont() != nullptr; }

private:
    int widthOf(std::u16string_view text) const;

    std::string m_name;
    bool m_system = false;
};

}  // namespace midp
