// Platform font names to free families, TrueType faces from memory, and glyphs drawn by id.
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/PlatformFonts.h"
#include "platform/graphics/TextFont.h"
#include "platform/graphics/TrueTypeFace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The face tests read this installed font straight from disk, so they depend on the machine having
// it.
constexpr char DEJAVU_BOLD_OBLIQUE[] =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

// A file that cannot be opened gives an empty vector, from which no face can be made; the tests
// then stop at their ASSERT_TRUE(face).
std::vector<uint8_t> fileBytes(char const* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PlatformFonts, NamesTheGameAsksForFindMetricCompatibleFiles) {
    struct Case {
        char const* name;
        char const* file;
    };
    // Covers plain names, style suffixes and the PostScript spelling with PS and MT in it. Two
    // names may lead to one file, as Helvetica and Arial do.
    Case const cases[] = {
        {"Helvetica", "LiberationSans-Regular.ttf"},
        {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
        {"Helvetica-BoldOblique", "LiberationSans-BoldItalic.ttf"},
        {"Arial", "LiberationSans-Regular.ttf"},
        {"TimesNewRomanPS-BoldMT", "LiberationSerif-Bold.ttf"},
        {"Courier", "LiberationMono-Regular.ttf"},
        {"Georgia", "DejaVuSerif.ttf"},
        {"Verdana-Bold", "DejaVuSans-Bold.ttf"},
    };
    for (Case const& c : cases) {
        std::optional<platform::FontFile> const found = platform::findPlatformFont(c.name);
        ASSERT_TRUE(found) << c.name;
        // The leading slash makes the whole file name count while leaving the directory open:
        // without it, a file whose name merely ends in the expected one would pass too.
        EXPECT_TRUE(found->path.ends_with(std::string("/") + c.file))
            << c.name << ": " << found->path;
    }
}

TEST(PlatformFonts, UnknownNamesFindNothing) {
    // Near misses count as unknown: matching is case-sensitive and does not trim, so a lower-case
    // first letter or a trailing space finds nothing. All three lookups must agree on that.
    for (char const* name : {"", "NoSuchFont", "helvetica", "Helvetica ", "Comic Sans"}) {
        EXPECT_FALSE(platform::platformFontStyle(name)) << name;
        EXPECT_FALSE(platform::findPlatformFont(name)) << name;
        EXPECT_EQ(platform::TextFont::createNamed(name, 20), nullptr) << name;
    }
    // A known name is not enough: size zero and sizes above MAX_SIZE give no font.
    EXPECT_EQ(platform::TextFont::createNamed("Helvetica", 0), nullptr);
    EXPECT_EQ(platform::TextFont::createNamed("Helvetica", platform::TextFont::MAX_SIZE + 1),
              nullptr);
    EXPECT_NE(platform::TextFont::createNamed("Helvetica", 20), nullptr);
}

TEST(TrueTypeFace, MetricsAndAdvancesAreTheFilesInFontUnits) {
    std::shared_ptr<platform::TrueTypeFace> const face =
        platform::TrueTypeFace::create(fileBytes(DEJAVU_BOLD_OBLIQUE));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->unitsPerEm(), 2048);
    EXPECT_GT(face->ascent(), 0);
    EXPECT_LT(face->descent(), 0);
    EXPECT_GE(face->leading(), 0);
    // The descent is negative, so subtracting it adds the depth below the baseline to the height
    // above it. For this font the bounding box is taller than that sum.
    EXPECT_GT(face->boundingBoxHeight(), face->ascent() - face->descent());
    EXPECT_GT(face->glyphCount(), 1000);
    EXPECT_GT(face->advance(36), 0);
    // 65535 is the largest id that fits the type and lies past the last glyph; such ids have no
    // advance instead of reading outside the tables.
    EXPECT_EQ(face->advance(65535), 0);

    // No bytes at all, and bytes that hold no font tables: both give a null face.
    for (auto const& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 0x42)})
        EXPECT_EQ(platform::TrueTypeFace::create(bytes), nullptr);
}

TEST(TrueTypeFace, GlyphsAreFilledOrStrokedAsTheTextModeSays) {
    std::shared_ptr<platform::TrueTypeFace> const face =
        platform::TrueTypeFace::create(fileBytes(DEJAVU_BOLD_OBLIQUE));
    ASSERT_TRUE(face);
    // Each mode draws on a new context, so ink from one run cannot count in the next. Fill and
    // stroke share one colour, which leaves the mode as the only difference.
    auto inked = [&](platform::BitmapContext::TextMode mode) {
        std::shared_ptr<platform::BitmapContext> const context =
            platform::BitmapContext::create(120, 60);
        context->setFillColor({1, 1, 1, 1});
        context->setStrokeColor({1, 1, 1, 1});
        context->setTextDrawingMode(mode);
        uint16_t const glyphs[] = {36, 37, 38};  // three capitals
        context->showGlyphs(*face, 40, glyphs, 5, 10);
        int count = 0;
        // The top byte is alpha. Counting only pixels above half coverage leaves out the faint
        // antialiased edges.
        for (uint32_t pixel : context->snapshot().pixels)
            count += (pixel >> 24) > 128 ? 1 : 0;
        return count;
    };
    int const filled = inked(platform::BitmapContext::TextMode::Fill);
    int const stroked = inked(platform::BitmapContext::TextMode::Stroke);
    EXPECT_GT(filled, 300);
    EXPECT_GT(stroked, 50);
    // An outline covers less than the filled shape; equal counts would mean that the mode was
    // ignored.
    EXPECT_LT(stroked, filled);
}

}  // namespace

// Text is measured from its characters' advances, kept once measured: the sum is what cairo
// lays out for the whole text, for one-byte, two-byte and wider characters alike. Bytes that
// are not UTF-8 take no room and leave the font measuring as before.
TEST(TextFont, AdvancesAreWhatCairoLaysOutForTheWholeText) {
    std::shared_ptr<platform::TextFont> const font =
        platform::TextFont::createNamed("Helvetica", 14);
    ASSERT_TRUE(font);
    cairo_matrix_t size;
    cairo_matrix_t identity;
    // The font matrix carries the size and the other matrix stays the identity, so cairo's
    // advances come out in the same units as those of a 14-unit TextFont.
    cairo_matrix_init_scale(&size, 14, 14);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* const options = cairo_font_options_create();
    // Font options can change the advances cairo reports, so the reference font has to use the
    // same ones as TextFont.
    platform::TextFont::applyOptions(options);
    cairo_scaled_font_t* const scaled =
        cairo_scaled_font_create(font->face(), &size, &identity, options);
    auto const cairoAdvance = [scaled](char const* text) {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(scaled, text, &extents);
        return extents.x_advance;
    };
    for (char const* text : {"Friend number 12 beat you", "Zoë Ångström", "日本語 and more", ""}) {
        for (int pass = 0; pass < 2; ++pass)  // measured, then from what was kept
            EXPECT_NEAR(font->advance(text), cairoAdvance(text), 1e-6) << text << " " << pass;
    }
    double const word = font->advance("text");
    // The stray bytes are an overlong two-byte zero, a surrogate coded in three bytes, and a lead
    // byte with nothing after it. Only the four letters between them may add to the sum.
    EXPECT_NEAR(font->advance("\xC0\x80text\xED\xA0\x80\xC3"), word, 1e-9);
    // Cairo objects keep an error once they have one, so measuring again shows that the bad bytes
    // did not leave the font in that state.
    EXPECT_NEAR(font->advance("text"), word, 1e-9);
    EXPECT_GT(word, 0);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
}
