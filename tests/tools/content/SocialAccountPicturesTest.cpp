// The account screens' pictures: the panel and button faces at their layouts' sizes with the
// white texts reading on them, and the marks telling themselves apart: a green tick, a red
// cross, an empty box and a ticked one.
#include "content/demo/Legibility.h"
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialPictures.h"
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
using content::demo::social::TEXT;
using content::demo::social::writeSocialAccountPictures;
using testsupport::pictureOf;

// Each test starts with its own temporary folder, into which SetUp writes the whole set of account
// pictures through a BundleBuilder. The tests then decode the written files by name, so they judge
// what lands on disk and not a picture held in memory. One test holds panels and buttons to a size
// and to a minimum contrast with the white text; the other tells the small marks apart by counting
// pixels of a few broad colours.
class SocialAccountPictures : public ::testing::Test {
protected:
    void SetUp() override {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
        writeSocialAccountPictures(bundle);
        // A fatal failure here makes GoogleTest skip the test body, so a failed write shows up as
        // the bundle's first error. The call to front() runs only when the check fails, that is,
        // when there is an error to print.
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    }
    Picture read(char const* name) const {
        return pictureOf(platform::decodeImageFile(out.file(name)));
    }

    testsupport::TempDir out;
};

TEST_F(SocialAccountPictures, EachFaceHasItsLayoutsSizeAndTheWhiteTextsReadOnIt) {
    struct Case {
        char const* name;
        int width;
        int height;
    };
    for (Case const& c :
         {Case{"account_panel.png", 320, 367}, Case{"account_button_blue.png", 200, 36},
          Case{"account_button_blue_pressed.png", 200, 36},
          Case{"account_button_grey.png", 200, 36},
          Case{"account_button_grey_pressed.png", 200, 36}}) {
        SCOPED_TRACE(c.name);
        Picture const picture = read(c.name);
        // The sizes are asserted, not merely expected, because the sampled rectangle below is
        // worked out from the case's numbers and must lie within the picture.
        ASSERT_EQ(picture.width(), c.width);
        ASSERT_EQ(picture.height(), c.height);
        // Keeps the sample off the rounded corners and edge lines. A 36-high button gives 9,
        // leaving 182 by 18 pixels; the 367-high panel would give 91 and is capped at 10.
        int const inset = std::min(c.height / 4, 10);
        for (Colour face :
             extremesOf(picture, inset, inset, c.width - 2 * inset, c.height - 2 * inset))
            EXPECT_GE(contrastRatio(TEXT, face), MIN_CONTRAST) << std::hex << hexOf(face);
    }
}

TEST_F(SocialAccountPictures, TheMarksShowATickACrossAndTheBoxEmptyOrTicked) {
    enum Kind { Green, Red, White, Dark };
    auto const count = [](Picture const& picture, Kind kind) {
        int found = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                Colour const p = picture.at(x, y);
                // Mostly transparent pixels, such as soft edges and clear corners, count towards
                // no kind.
                if (p.a < 200)
                    continue;
                // Adds one when the pixel fits the asked kind. The ranges don't overlap: green
                // needs g above 60 and red needs r above 80, which rules out dark, and neither
                // margin can be met when all channels exceed 220.
                found += kind == Green   ? p.g > p.r + 60 && p.g > p.b + 40
                         : kind == Red   ? p.r > p.g + 80 && p.r > p.b + 80
                         : kind == White ? p.r > 220 && p.g > 220 && p.b > 220
                                         : p.r < 60 && p.g < 60 && p.b < 80;
            }
        }
        return found;
    };
    struct Case {
        char const* name;
        int size;
        Kind most;    // the mark's colour
        Kind sign;    // the sign drawn on it
        bool ticked;  // green shows at all
    };
    for (Case const& c :
         {Case{"confirm_verify.png", 40, Green, White, true},
          Case{"error.png", 40, Red, White, false}, Case{"checkbox.png", 30, Dark, White, false},
          Case{"checked.png", 30, Dark, Green, true}}) {
        SCOPED_TRACE(c.name);
        Picture const picture = read(c.name);
        ASSERT_EQ(picture.width(), c.size);
        ASSERT_EQ(picture.height(), c.size);
        int const area = c.size * c.size;
        // For a 40-pixel mark the area is 1600, so its main colour needs over 400 pixels and its
        // sign over 53; a 30-pixel box needs over 225 and over 30.
        EXPECT_GT(count(picture, c.most), area / 4);
        EXPECT_GT(count(picture, c.sign), area / 30);
        // Matters most for the cross and the empty box, where a single solid green pixel fails the
        // case.
        EXPECT_EQ(count(picture, Green) > 0, c.ticked);
        // The corners stay clear: the marks sit on any panel.
        EXPECT_LT(picture.at(0, 0).a, 40);
    }
}

}  // namespace
