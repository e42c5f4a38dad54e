// The empty list's placeholder pictures: the go button's faces at the row's button size with
// its white title reading on them, and the two list pictures at the row's picture size, each
// drawing its mark in a light colour that stands out from the tile behind it.
#include "content/demo/Legibility.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialProfileListPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/WrittenPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using content::demo::Colour;
using content::demo::extremesOf;
using content::demo::hexOf;
using content::demo::MIN_CONTRAST;
using content::demo::Picture;
using content::demo::social::TEXT;
using content::demo::social::writeSocialProfileListPictures;

class SocialProfileListPictures : public ::testing::Test {
protected:
    SocialProfileListPictures() {
        writeSocialProfileListPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
    }
    Picture read(char const* name) const {
        return testsupport::pictureOf(platform::decodeImageFile(out.file(name)));
    }

    testsupport::TempDir out;
    content::BundleBuilder bundle{testsupport::demoSourcesFolder(), out.path()};
};

TEST_F(SocialProfileListPictures, GoButtonFacesFitTheRowAndTheWhiteTitleReads) {
    for (char const* name : {"friends_blank_go.png", "friends_blank_go_on.png"}) {
        SCOPED_TRACE(name);
        Picture const face = read(name);
        ASSERT_EQ(face.width(), 80);
        ASSERT_EQ(face.height(), 30);
        for (Colour c : extremesOf(face, 6, 6, face.width() - 12, face.height() - 12))
            EXPECT_GE(contrastRatio(TEXT, c), MIN_CONTRAST) << std::hex << hexOf(c);
    }
}

TEST_F(SocialProfileListPictures, ListPicturesShowALightMarkOnTheirTile) {
    for (char const* name : {"no_invites_icon.png", "my_friends_no_friends.png"}) {
        SCOPED_TRACE(name);
        Picture const icon = read(name);
        ASSERT_EQ(icon.width(), 60);
        ASSERT_EQ(icon.height(), 60);
        std::vector<Colour> const middle = extremesOf(icon, 15, 15, 30, 30);
        ASSERT_EQ(middle.size(), 2u);
        EXPECT_GE(contrastRatio(middle[0], middle[1]), 3.0)
            << std::hex << hexOf(middle[0]) << " " << hexOf(middle[1]);
    }
}

}  // namespace
