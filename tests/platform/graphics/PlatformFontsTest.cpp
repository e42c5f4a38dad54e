// Platform font names to free families, TrueType faces from memory, and glyphs drawn by id.
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/PlatformFonts.h"
#include "platform/graphics/TextFont.h"
#include "platform/graphics/TrueTypeFace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

constexpr char DEJAVU_BOLD_OBLIQUE[] =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

std::vector<uint8_t> fileBytes(char const* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PlatformFonts, NamesTheGameAsksForFindMetricCompatibleFiles) {
    struct Case {
        char const* name;
        char const* file;
    };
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
        EXPECT_TRUE(found->path.ends_with(std::string("/") + c.file))
            << c.name << ": " << found->path;
    }
}

TEST(PlatformFonts, UnknownNamesFindNothing) {
    for (char const* name : {"", "NoSuchFont", "helvetica", "Helvetica ", "Comic Sans"}) {
        EXPECT_FALSE(platform::platformFontStyle(name)) << name;
        EXPECT_FALSE(platform::findPlatformFont(name)) << name;
        EXPECT_EQ(platform::TextFont::createNamed(name, 20), nullptr) << name;
    }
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
    EXPECT_GT(face->boundingBoxHeight(), face->ascent() - face->descent());
    EXPECT_GT(face->glyphCount(), 1000);
    EXPECT_GT(face->advance(36), 0);
    EXPECT_EQ(face->advance(65535), 0);

    for (auto const& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 0x42)})
        EXPECT_EQ(platform::TrueTypeFace::create(bytes), nullptr);
}

TEST(TrueTypeFace, GlyphsAreFilledOrStrokedAsTheTextModeSays) {
    std::shared_ptr<platform::TrueTypeFace> const face =
        platform::TrueTypeFace::create(fileBytes(DEJAVU_BOLD_OBLIQUE));
    ASSERT_TRUE(face);
    auto inked = [&](platform::BitmapContext::TextMode mode) {
        std::shared_ptr<platform::BitmapContext> const context =
            platform::BitmapContext::create(120, 60);
        context->setFillColor({1, 1, 1, 1});
        context->setStrokeColor({1, 1, 1, 1});
        context->setTextDrawingMode(mode);
        uint16_t const glyphs[] = {36, 37, 38};  // three capitals
        context->showGlyphs(*face, 40, glyphs, 5, 10);
        int count = 0;
        for (uint32_t pixel : context->snapshot().pixels)
            count += (pixel >> 24) > 128 ? 1 : 0;
        return count;
    };
    int const filled = inked(platform::BitmapContext::TextMode::Fill);
    int const stroked = inked(platform::BitmapContext::TextMode::Stroke);
    EXPECT_GT(filled, 300);
    EXPECT_GT(stroked, 50);
    EXPECT_LT(stroked, filled);
}

}  // namespace
