// The logo bubble's pictures: the arrow's tip where the bubble layouts expect it, slices that
// join into the whole bubble, and the bubble's texts readable on its face.
#include "content/demo/Legibility.h"
#include "content/demo/SocialBubblePictures.h"
#include "content/demo/SocialPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using content::demo::Colour;
using content::demo::extremesOf;
using content::demo::hexOf;
using content::demo::MIN_CONTRAST;
using content::demo::Picture;
using content::demo::social::BUBBLE_FACE;
using content::demo::social::BUBBLE_TEXT;
using content::demo::social::BUBBLE_TITLE;
using content::demo::social::BUTTON_BLUE;
using content::demo::social::buttonFace;
using content::demo::social::ButtonState;
using content::demo::social::landscapeBubble;
using content::demo::social::portraitBubble;
using content::demo::social::TEXT;
using content::demo::social::writeSocialBubblePictures;

// The bubble pictures are checked in two ways. The first two tests draw the bubbles and button
// faces in memory and probe their pixels, for the arrow's tip, the face colour and the contrast of
// the texts. The last one writes the bundle to a temporary folder and decodes each file to compare
// its size. The tests share no state, so they can run in any order.
TEST(SocialBubblePictures, TheArrowsTipIsWhereTheLayoutsPointFrom) {
    struct Case {
        char const* name;
        Picture picture;
        int tipX;
        int tipY;
        // A point just beyond the tip, outside the bubble.
        int outsideX;
        int outsideY;
    };
    // The portrait arrow points up: its tip is at row 1 and the clear point is directly above, at
    // row 0. The landscape arrow points left: its tip is in column 1 at row 30, and the clear
    // point is on the left edge, 18 rows higher.
    Case const cases[] = {
        {"portrait", portraitBubble(), 236, 1, 236, 0},
        {"landscape", landscapeBubble(), 1, 30, 0, 12},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Any coverage is enough at the tip, which may be a faint smoothed pixel, while the
        // outside point must be fully clear.
        EXPECT_GT(c.picture.at(c.tipX, c.tipY).a, 0);
        EXPECT_EQ(c.picture.at(c.outsideX, c.outsideY).a, 0);
        // The middle of the bubble is its face.
        Colour const middle = c.picture.at(c.picture.width() / 2, c.picture.height() / 2);
        EXPECT_EQ(hexOf(middle), hexOf(BUBBLE_FACE));
    }
    // The portrait bubble's corner opposite the arrow is clear above its body.
    EXPECT_EQ(portraitBubble().at(20, 5).a, 0);
}

TEST(SocialBubblePictures, TheBubblesTextsReadOnItsFaceAndTheButtonsOnTheirs) {
    // The list holds its own pictures until the loop ends, so the reference stays valid.
    for (Picture const& bubble : {portraitBubble(), landscapeBubble()}) {
        // Leaves 24 pixels out on each side, hence the 48 taken from both dimensions, so that the
        // outline and the clear surroundings don't count as background for a text.
        std::vector<Colour> const faces =
            extremesOf(bubble, 24, 24, bubble.width() - 48, bubble.height() - 48);
        // Title and body text have different colours, so each must reach the minimum contrast on
        // every sampled face colour.
        for (Colour text : {BUBBLE_TITLE, BUBBLE_TEXT}) {
            for (Colour face : faces)
                EXPECT_GE(contrastRatio(text, face), MIN_CONTRAST)
                    << std::hex << hexOf(text) << " on " << hexOf(face);
        }
    }
    for (ButtonState state : {ButtonState::Normal, ButtonState::Pressed}) {
        // Drawn at the size of the bundle's bubble button. The sample skips 10 pixels at the left
        // and right and 6 at the top and bottom, leaving 80 by 14.
        Picture const face = buttonFace(100, 26, BUTTON_BLUE, state);
        for (Colour colour : extremesOf(face, 10, 6, 80, 14))
            EXPECT_GE(contrastRatio(TEXT, colour), MIN_CONTRAST);
    }
}

TEST(SocialBubblePictures, TheBundleGetsEverySliceAtTheLayoutsSizes) {
    testsupport::TempDir out;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    writeSocialBubblePictures(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    struct Slice {
        char const* name;
        int width;
        int height;
    };
    // The three slices of one orientation share a width, 260 or 300, as they must to stack without
    // a step at the joins.
    Slice const slices[] = {
        {"logo_bubble_top.png", 260, 24},
        {"logo_bubble_middle.png", 260, 8},
        {"logo_bubble_bottom.png", 260, 12},
        {"logo_bubble_land_top.png", 300, 40},
        {"logo_bubble_land_middle.png", 300, 8},
        {"logo_bubble_land_bottom.png", 300, 12},
        {"logo_bubble_close.png", 22, 22},
        {"logo_bubble_button.png", 100, 26},
        {"logo_bubble_button_pressed.png", 100, 26},
    };
    for (Slice const& s : slices) {
        platform::Bitmap const picture = platform::decodeImageFile(out.file(s.name));
        // Nothing later depends on these sizes, so a wrong one is reported by name and the
        // remaining slices are still checked.
        EXPECT_EQ(picture.width, s.width) << s.name;
        EXPECT_EQ(picture.height, s.height) << s.name;
    }
}

}  // namespace
