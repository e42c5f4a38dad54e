// The social screens' drawing kit: its shapes probed pixel by pixel, every text colour read
// against the faces it is drawn on, and the pictures the bundle gets.
#include "content/demo/Legibility.h"
#include "content/demo/SocialPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using content::demo::Colour;
using content::demo::extremesOf;
using content::demo::hexOf;
using content::demo::MIN_CONTRAST;
using content::demo::mix;
using content::demo::Picture;
using content::demo::rgb;
using content::demo::social::AVATAR_BACK;
using content::demo::social::AVATAR_FIGURE;
using content::demo::social::avatarFrame;
using content::demo::social::badge;
using content::demo::social::BADGE_RED;
using content::demo::social::BAR;
using content::demo::social::barBackground;
using content::demo::social::BUTTON_BLUE;
using content::demo::social::BUTTON_DISABLED;
using content::demo::social::BUTTON_GREY;
using content::demo::social::BUTTON_ORANGE;
using content::demo::social::buttonFace;
using content::demo::social::buttonSlices;
using content::demo::social::ButtonSlices;
using content::demo::social::ButtonState;
using content::demo::social::defaultAvatar;
using content::demo::social::LIGHT_LIT;
using content::demo::social::LIGHT_UNLIT;
using content::demo::social::loadingLight;
using content::demo::social::PANEL;
using content::demo::social::PANEL_EDGE;
using content::demo::social::roundedPanel;
using content::demo::social::TAB_LINE;
using content::demo::social::TAB_SELECTED;
using content::demo::social::tabBackground;
using content::demo::social::TEXT;
using content::demo::social::TEXT_DISABLED;
using content::demo::social::TEXT_GREY;
using content::demo::social::writeSocialPictures;

// Alpha counts too, so a half-transparent pixel of the right colour does not pass for an opaque
// one.
bool same(Colour a, Colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Contrast against black grows with lightness, so this number ranks two colours from dark to
// light; the probes only compare one result with another. contrastRatio needs no using line,
// because the Colour argument lets the compiler look it up in that type's namespace.
double light(Colour c) {
    return contrastRatio(c, rgb(0x000000));
}

// One pixel and the condition it must meet. The condition is a function rather than a colour, so a
// probe can ask for an exact match or only for a relation, such as lighter than the plain button
// blue.
struct Probe {
    int x;
    int y;
    std::function<bool(Colour)> holds;
    char const* what;
};

// The picture comes from a function, so it is drawn when the loop reaches its case. The width and
// height are checked before the probes, whose coordinates only make sense in a picture of that
// size.
struct ShapeCase {
    char const* name;
    std::function<Picture()> draw;
    int width;
    int height;
    std::vector<Probe> probes;
};

// The expected colour is copied into the returned function, so a probe may hold it after the
// argument itself is gone.
std::function<bool(Colour)> is(Colour expected) {
    return [expected](Colour c) { return same(c, expected); };
}
// Looks at alpha alone: whatever colour bits a fully transparent pixel carries do not matter.
std::function<bool(Colour)> const CLEAR = [](Colour c) { return c.a == 0; };

TEST(SocialPictures, TheKitsShapesLieWhereTheyShould) {
    ButtonSlices const slices = buttonSlices(12, 30, BUTTON_ORANGE, ButtonState::Normal);
    // The uncut face the three slices are compared with. It is 25 wide because the caps are 12
    // each and the middle is one column: 12 + 1 + 12. The left cap therefore matches columns 0 to
    // 11, the middle column 12, and the right cap starts at column 13.
    Picture const face = buttonFace(25, 30, BUTTON_ORANGE, ButtonState::Normal, 12);
    // Coordinates count from zero, so y 29 of a tab 30 high is its last row, where the line is
    // drawn. The slice cases refer to slices by reference and read their expected pixels from face
    // while this array is being built, so both must be declared before it.
    ShapeCase const cases[] = {
        {"panel",
         [] { return roundedPanel(60, 40, 10); },
         60,
         40,
         {{0, 0, CLEAR, "round corner"},
          {30, 0, is(PANEL_EDGE), "edge"},
          {30, 20, is(PANEL), "fill"}}},
        {"button at rest",
         [] { return buttonFace(100, 30, BUTTON_BLUE, ButtonState::Normal); },
         100,
         30,
         {{0, 0, CLEAR, "round corner"},
          {50, 28,
           [](Colour c) { return light(c) <= light(mix(BUTTON_BLUE, rgb(0xFFFFFF), 0.02f)); },
           "its colour at the bottom"},
          {50, 2, [](Colour c) { return light(c) > light(BUTTON_BLUE); }, "lit top"}}},
        {"button pressed",
         [] { return buttonFace(100, 30, BUTTON_BLUE, ButtonState::Pressed); },
         100,
         30,
         {{50, 2, [](Colour c) { return light(c) < light(BUTTON_BLUE); }, "darker top"},
          {50, 28, [](Colour c) { return light(c) < light(BUTTON_BLUE); }, "darker bottom"}}},
        {"button disabled",
         [] { return buttonFace(100, 30, BUTTON_BLUE, ButtonState::Disabled); },
         100,
         30,
         {{50, 15, is(BUTTON_DISABLED), "the disabled face"}}},
        {"badge",
         [] { return badge(26); },
         26,
         26,
         {{0, 0, CLEAR, "outside the disc"},
          {13, 0, is(rgb(0xFFFFFF)), "ring"},
          {13, 13, is(BADGE_RED), "fill"}}},
        {"avatar frame",
         [] { return avatarFrame(40); },
         40,
         40,
         {{20, 20, CLEAR, "clear middle"},
          {20, 0, is(PANEL_EDGE), "top edge"},
          {0, 20, is(PANEL_EDGE), "left edge"},
          {0, 0, CLEAR, "round corner"}}},
        {"default avatar",
         [] { return defaultAvatar(40); },
         40,
         40,
         {{0, 0, CLEAR, "round corner"},
          {20, 0, is(PANEL_EDGE), "frame"},
          {20, 16, is(AVATAR_FIGURE), "head"},
          {20, 37, is(AVATAR_FIGURE), "shoulders"},
          {6, 12, is(AVATAR_BACK), "background"}}},
        {"chosen tab",
         [] { return tabBackground(80, 30, true); },
         80,
         30,
         {{40, 29, is(TAB_LINE), "underline"},
          {40, 20, [](Colour c) { return light(c) >= light(TAB_SELECTED); }, "lit face"}}},
        {"other tab",
         [] { return tabBackground(80, 30, false); },
         80,
         30,
         {{40, 29, is(PANEL_EDGE), "plain line"},
          {40, 26, [](Colour c) { return light(c) < light(TAB_SELECTED); }, "unlit face"}}},
        {"bar",
         [] { return barBackground(320, 44); },
         320,
         44,
         {{10, 43, is(rgb(0x000000)), "bottom line"},
          {10, 0, [](Colour c) { return light(c) > light(BAR); }, "lit top"}}},
        {"lit light",
         [] { return loadingLight(14, true); },
         14,
         14,
         {{0, 0, CLEAR, "outside"}, {7, 10, is(LIGHT_LIT), "lit"}}},
        {"unlit light",
         [] { return loadingLight(14, false); },
         14,
         14,
         {{7, 10, is(LIGHT_UNLIT), "unlit"}}},
        {"left cap",
         [&] { return slices.left; },
         12,
         30,
         {{0, 0, CLEAR, "round corner"}, {11, 15, is(face.at(11, 15)), "as the face"}}},
        {"middle slice",
         [&] { return slices.middle; },
         1,
         30,
         {{0, 15, is(face.at(12, 15)), "as the face"}, {0, 0, is(face.at(12, 0)), "edge"}}},
        {"right cap",
         [&] { return slices.right; },
         12,
         30,
         {{11, 0, CLEAR, "round corner"}, {0, 15, is(face.at(13, 15)), "as the face"}}},
    };
    for (ShapeCase const& c : cases) {
        Picture const picture = c.draw();
        // A wrong size ends the whole test here, before a probe could ask for a pixel outside the
        // picture; the cases after it are then not run.
        ASSERT_EQ(picture.width(), c.width) << c.name;
        ASSERT_EQ(picture.height(), c.height) << c.name;
        for (Probe const& probe : c.probes) {
            Colour const at = picture.at(probe.x, probe.y);
            // A failed probe does not stop the loop, so one run reports each pixel that is off.
            // The message prints the colour in hex and switches back to decimal for the alpha.
            EXPECT_TRUE(probe.holds(at))
                << c.name << ": " << probe.what << " at " << probe.x << "," << probe.y << " is "
                << std::hex << hexOf(at) << " alpha " << std::dec << int(at.a);
        }
    }
}

// Each face with the texts the screens draw on it, read over the whole area texts take.
TEST(SocialPictures, EveryTextReadsOnEveryFaceItIsDrawnOn) {
    // Unlike the shape cases, these hold a finished picture, together with just the text colours
    // that are used on that face.
    struct Case {
        char const* face;
        Picture picture;
        std::vector<Colour> texts;
    };
    std::vector<Case> cases = {
        {"panel", roundedPanel(200, 100, 10), {TEXT, TEXT_GREY}},
        {"bar", barBackground(320, 44), {TEXT}},
        {"chosen tab", tabBackground(80, 30, true), {TEXT}},
        {"other tab", tabBackground(80, 30, false), {TEXT, TEXT_DISABLED}},
        {"red badge", badge(26, BADGE_RED), {TEXT}},
        {"orange badge", badge(26, BUTTON_ORANGE), {TEXT}},
    };
    // Three colours in two states add six button faces. The pressed ones are darker than the
    // resting ones, so the text has to read on both.
    for (Colour colour : {BUTTON_BLUE, BUTTON_ORANGE, BUTTON_GREY}) {
        for (ButtonState state : {ButtonState::Normal, ButtonState::Pressed})
            cases.push_back({"button", buttonFace(100, 30, colour, state), {TEXT}});
    }
    // Disabled buttons are handled apart because their title has its own colour. The blue passed
    // here does not show in the middle of the face: the shape test above finds BUTTON_DISABLED
    // there.
    cases.push_back({"disabled button",
                     buttonFace(100, 30, BUTTON_BLUE, ButtonState::Disabled),
                     {TEXT_DISABLED}});
    for (Case const& c : cases) {
        // Inside the round corners and the edge lines: where a text is written.
        int const inset = std::min(c.picture.width(), c.picture.height()) / 4;
        // The same inset is taken off all four sides. For a button of 100 by 30 it is 30 / 4 = 7,
        // which leaves an area of 86 by 16 starting at 7,7; for the badge of 26 it is 6, which
        // leaves 14 by 14.
        std::vector<Colour> const faces = extremesOf(
            c.picture, inset, inset, c.picture.width() - 2 * inset, c.picture.height() - 2 * inset);
        for (Colour text : c.texts) {
            // Faces are shaded, so a text is held against each extreme colour of the area and not
            // against one sample from the middle, which could hide a spot that is too light or too
            // dark.
            for (Colour face : faces)
                EXPECT_GE(contrastRatio(text, face), MIN_CONTRAST)
                    << c.face << ": text " << std::hex << hexOf(text) << " on " << hexOf(face);
        }
    }
}

TEST(SocialPictures, TheBundleGetsTheDefaultAvatarAndTheScreensPieces) {
    testsupport::TempDir out;
    // The folder is declared before the builder that is given its path, so it is destroyed after
    // it.
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    writeSocialPictures(bundle);
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // error list.
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    platform::Bitmap const avatar = platform::decodeImageFile(out.file("default_avatar_40x40.png"));
    ASSERT_EQ(avatar.width, 40);
    ASSERT_EQ(avatar.height, 40);
    // Pixels are stored row by row, so 16 * 40 + 20 is the pixel at 20,16, which the shape test
    // knows as the head. The decoded value has alpha in its top byte, so the opaque 0xFF is added
    // to the colour before comparing.
    EXPECT_EQ(avatar.pixels[16 * 40 + 20], 0xFF000000u | hexOf(AVATAR_FIGURE));
    // The shift leaves only the alpha: the round corner must still be clear after being written to
    // a file and decoded again.
    EXPECT_EQ(avatar.pixels[0] >> 24, 0u);
    // For the other pieces it is enough that each file decodes to a picture with something in it;
    // their sizes and colours are not looked at here.
    for (char const* name :
         {"number_count_placeholder.png", "number_count_placeholder_orange.png",
          "loading_progress_blue.png", "loading_progress_grey.png", "btn_gray_ex_large_on.png",
          "orange_back_left_reg.png", "orange_back_repeat_reg.png", "orange_back_right_reg.png",
          "orange_back_left.png", "orange_back_repeat.png", "orange_back_right.png"})
        EXPECT_FALSE(platform::decodeImageFile(out.file(name)).empty()) << name;
}

}  // namespace
