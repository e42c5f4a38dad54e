// The settings rows' pictures: the password marks small enough for a field's end and still a
// green tick and a red cross, and the radio mark whose chosen face alone has a lit centre.
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialSettingsPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/WrittenPictures.h"

#include <gtest/gtest.h>

namespace {

using content::demo::Colour;
using content::demo::Picture;
using content::demo::social::writeSocialSettingsPictures;
using testsupport::pictureOf;

class SocialSettingsPictures : public ::testing::Test {
protected:
    void SetUp() override {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
        writeSocialSettingsPictures(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    }
    Picture read(char const* name) const {
        return pictureOf(platform::decodeImageFile(out.file(name)));
    }

    testsupport::TempDir out;
};

bool green(Colour p) {
    return p.a > 200 && p.g > p.r + 60 && p.g > p.b + 40;
}
bool red(Colour p) {
    return p.a > 200 && p.r > p.g + 80 && p.r > p.b + 80;
}
bool lit(Colour p) {
    return p.a > 200 && p.b > p.r + 80;
}

TEST_F(SocialSettingsPictures, EachPictureHasItsSizeItsColourAndClearCorners) {
    struct Case {
        char const* name;
        int size;
        bool (*colour)(Colour);
        int least;  // pixels of the colour, at least
        int most;   // and at most
    };
    for (Case const& c : {Case{"password_valid_mark.png", 20, green, 100, 400},
                          Case{"password_invalid_mark.png", 20, red, 100, 400},
                          Case{"settings_radio_off.png", 24, lit, 0, 0},
                          Case{"settings_radio_on.png", 24, lit, 20, 200}}) {
        SCOPED_TRACE(c.name);
        Picture const picture = read(c.name);
        ASSERT_EQ(picture.width(), c.size);
        ASSERT_EQ(picture.height(), c.size);
        int found = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x)
                found += c.colour(picture.at(x, y));
        }
        EXPECT_GE(found, c.least);
        EXPECT_LE(found, c.most);
        EXPECT_LT(picture.at(0, 0).a, 40);
    }
    // The marks carry a white sign; the radio's ring is light on both faces.
    EXPECT_GT(read("password_valid_mark.png").at(8, 14).r, 200);
    for (char const* radio : {"settings_radio_off.png", "settings_radio_on.png"})
        EXPECT_GT(read(radio).at(12, 1).a, 200) << radio;
}

}  // namespace
