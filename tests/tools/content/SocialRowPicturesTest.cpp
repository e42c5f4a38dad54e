// The rows' pictures: the lit background keeps the white texts readable, the resting one lets
// the row's face through but for its bottom line, and the more arrow is drawn in a colour that
// reads on the lit background as well.
#include "content/demo/Legibility.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/WrittenPictures.h"

#include <gtest/gtest.h>

namespace {

using content::demo::Colour;
using content::demo::extremesOf;
using content::demo::hexOf;
using content::demo::MIN_CONTRAST;
using content::demo::Picture;
using content::demo::social::TAB_SELECTED;
using content::demo::social::TEXT;
using content::demo::social::writeSocialRowPictures;
using testsupport::pictureOf;

class SocialRowPictures : public ::testing::Test {
protected:
    void SetUp() override {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
        writeSocialRowPictures(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    }
    Picture read(char const* name) const {
        return pictureOf(platform::decodeImageFile(out.file(name)));
    }

    testsupport::TempDir out;
};

TEST_F(SocialRowPictures, BackgroundsHaveTheRowsSizeAndTheLitOneKeepsTextsReadable) {
    Picture const lit = read("row_selected_background.png");
    ASSERT_EQ(lit.width(), 320);
    ASSERT_EQ(lit.height(), 60);
    for (Colour face : extremesOf(lit, 0, 0, 320, 60))
        EXPECT_GE(contrastRatio(TEXT, face), MIN_CONTRAST) << std::hex << hexOf(face);

    Picture const rest = read("row_background.png");
    ASSERT_EQ(rest.width(), 320);
    ASSERT_EQ(rest.height(), 60);
    // The bottom line and nothing else.
    int line = 0;
    int elsewhere = 0;
    for (int y = 0; y < rest.height(); ++y)
        for (int x = 0; x < rest.width(); ++x)
            (y == rest.height() - 1 ? line : elsewhere) += rest.at(x, y).a > 0;
    EXPECT_EQ(line, 320);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(SocialRowPictures, TheMoreArrowIsDrawnAndReadsOnTheLitRow) {
    Picture const arrow = read("row_more_arrow.png");
    ASSERT_EQ(arrow.width(), 16);
    ASSERT_EQ(arrow.height(), 16);
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Colour const p = arrow.at(x, y);
            if (p.a < 250)
                continue;
            ++drawn;
            EXPECT_GE(contrastRatio(p, TAB_SELECTED), 3.0) << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 30);
    // It points right: the right half holds its tip.
    EXPECT_GT(arrow.at(12, 8).a, 200);
    EXPECT_EQ(arrow.at(12, 2).a, 0);
}

}  // namespace
