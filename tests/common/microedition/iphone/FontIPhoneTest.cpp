// The device font: DejaVu Sans metrics with fractional advances, sizes, and the default-font
// factory the bitmap back end installs.
#include "microedition/iphone/FontIPhone.h"
#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "platform/graphics/TextFont.h"
#include "support/Strings.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using midp::FontIPhone;
using midp::ReferenceCountedPointer;
using testsupport::str;

namespace {

// The advance of the text at size pixels, read straight from the font file (no hinting).
double fileAdvance(std::string const& text, double size) {
    // Without scaling, FreeType gives advances in the font's design units. The sum is multiplied
    // by the size and divided by the units per em: with 2048 units to the em, an advance of 1024
    // at 14 pixels is 7. Letters are added one by one, without kerning.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double units = 0;
    // Starts at 1 so that a font that cannot be opened gives a width of 0 and not a division by
    // zero.
    double perEm = 1;
    if (FT_Init_FreeType(&library) == 0 &&
        FT_New_Face(library, platform::TextFont::facePath().c_str(), 0, &face) == 0) {
        perEm = face->units_per_EM;
        for (char c : text) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_NO_SCALE) == 0) {
                units += face->glyph->advance.x;
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return units * size / perEm;
}

}  // namespace

TEST(FontIPhone, UsesDejaVuSans) {
    EXPECT_NE(platform::TextFont::facePath().find("DejaVuSans.ttf"), std::string::npos)
        << platform::TextFont::facePath();
}

TEST(FontIPhone, StringWidthIsTheFilesAdvanceRoundedUp) {
    ReferenceCountedPointer<FontIPhone> font(new FontIPhone(14));
    for (std::string const text : {"Hello", "Skyvault 1024", "iiiiiiiiii", "W"}) {
        // The small allowance keeps rounding noise from adding a pixel: a sum of 42.00001 must
        // give 42, not 43.
        EXPECT_EQ(font->stringWidth(str(text)),
                  static_cast<int>(std::ceil(fileAdvance(text, 14) - 1e-4)))
            << text;
    }
}

TEST(FontIPhone, AdvancesKeepTheirFractions) {
    // With whole-pixel metrics ten narrow letters would be ten times one letter.
    ReferenceCountedPointer<FontIPhone> font(new FontIPhone(14));
    // An advance of 3.9, for example, rounds up to 4 for one letter, while ten letters add up to
    // 39, which is less than 40. Rounding each letter would make the two sides equal.
    EXPECT_LT(font->stringWidth(str("iiiiiiiiii")), 10 * font->charWidth('i'));
}

TEST(FontIPhone, LineMetricsFollowTheSize) {
    ReferenceCountedPointer<FontIPhone> small(new FontIPhone(14));
    ReferenceCountedPointer<FontIPhone> large(small->deriveFont(28));
    ASSERT_TRUE(large);
    EXPECT_FLOAT_EQ(large->getSize(), 28);
    EXPECT_GT(small->getBaselinePosition(), 0);
    EXPECT_GT(small->getHeight(), small->getBaselinePosition());
    // Both heights are whole numbers, and doubling the small one doubles its rounding too, so a
    // difference of one pixel is allowed.
    EXPECT_NEAR(large->getHeight(), 2 * small->getHeight(), 1);
    EXPECT_NEAR(large->stringWidth(str("Hello")), 2 * small->stringWidth(str("Hello")), 1);
    EXPECT_EQ(small->getLeading(), 0);
}

TEST(FontIPhone, PartsOfTextAreMeasuredAndBadRangesAreZero) {
    ReferenceCountedPointer<FontIPhone> font(new FontIPhone(14));
    unsigned short const chars[] = {'x', 'H', 'i', 'y'};
    // The numbers are an offset and a length: 1 and 2 pick "Hi" out of "xHiy".
    EXPECT_EQ(font->charsWidth(chars, 1, 2), font->stringWidth(str("Hi")));
    EXPECT_EQ(font->substringWidth(str("xHiy"), 1, 2), font->stringWidth(str("Hi")));
    // Offset 3 plus length 2 is 5, past the 4 letters. The whole request then measures 0; it is
    // not cut down to the one letter that is there.
    EXPECT_EQ(font->substringWidth(str("xHiy"), 3, 2), 0);
    EXPECT_EQ(font->substringWidth(str("xHiy"), -1, 2), 0);
    EXPECT_EQ(font->charsWidth(nullptr, 0, 2), 0);
    EXPECT_EQ(font->stringWidth(str("")), 0);
    EXPECT_EQ(font->stringWidth(nullptr), 0);
}

TEST(FontIPhone, UnusableSizesGiveNoFont) {
    ReferenceCountedPointer<FontIPhone> font(new FontIPhone(14));
    EXPECT_EQ(font->deriveFont(0), nullptr);
    EXPECT_EQ(font->deriveFont(-3), nullptr);
    // Every ordered comparison with NaN is false, so a test for sizes of zero or less would not
    // catch it.
    EXPECT_EQ(font->deriveFont(NAN), nullptr);
    // A constructor cannot answer null as deriveFont does, so a font made directly with a useless
    // size exists but measures 0.
    ReferenceCountedPointer<FontIPhone> broken(new FontIPhone(0));
    EXPECT_EQ(broken->stringWidth(str("Hello")), 0);
    EXPECT_EQ(broken->getHeight(), 0);
}

TEST(FontIPhone, BitmapGraphicsInstallsTheDeviceFontAsDefault) {
    // As at start-up: an earlier test of the process may have installed one.
    midp::Font::setDefaultFontFactory(nullptr);
    EXPECT_EQ(midp::Font::getDefaultFont(), nullptr);
    // Constructing the graphics object is enough to install the factory, even with a null argument
    // and nothing drawn.
    ReferenceCountedPointer<midp::Graphics> g(new midp::GraphicsIPhoneCG(nullptr));
    ASSERT_TRUE(g->getFont());
    // The cast is unchecked and relies on the installed factory making FontIPhone objects.
    EXPECT_FLOAT_EQ(static_cast<FontIPhone*>(g->getFont())->getSize(), FontIPhone::DEFAULT_SIZE);
    // The same call gave null at the start of the test; the factory now also serves callers that
    // have no graphics object.
    ReferenceCountedPointer<midp::Font> another(midp::Font::getDefaultFont());
    EXPECT_TRUE(another);
}
