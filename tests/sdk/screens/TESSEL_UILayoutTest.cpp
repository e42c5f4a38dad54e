/*
 * Checks the arithmetic that places the user interface: screen sizes, bars, panel, popup and logo
 * frames, the answers to rotation questions, and the lookups from a deep link or a screen number
 * to what opens. A table row typically gives a mode and an orientation, a Stage builds a layout
 * for them, and the test compares what the layout returns, with no view on screen. Orientation is
 * kept in two places, the layout's own tesselOrientation and the utilities' record, so a Stage
 * sets both. The device facts are shared by the whole process and must be set before a layout is
 * built.
 */
#include "sdk/screens/TESSEL_UILayout.h"

#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"

#include <gtest/gtest.h>

#include <numbers>

using platform::ui::DeviceFacts;
using platform::ui::Rect;
using platform::ui::Size;
using FollowUp = TESSEL_AutorotationDecision::FollowUp;
using Op = TESSEL_LandingOperation;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Runs as a phone or a tablet while it lives, then puts the tablet back.
struct Device {
    // Has to run before a TESSEL_UILayout is constructed, because the layout takes its starting
    // mode and screen bounds from these facts.
    explicit Device(bool tablet) {
        platform::ui::setDeviceFacts(tablet ? DeviceFacts::tablet() : DeviceFacts::phone());
    }
    // Sets the tablet whatever was there before, so two Devices must not overlap: the end of the
    // inner one would turn the outer one's phone into a tablet.
    ~Device() { platform::ui::setDeviceFacts(DeviceFacts::tablet()); }
};

// A root's layout in a mode and orientation: a tablet for mode 2, a phone for the others, with
// bars sized like their nibs.
struct Stage {
    // The order of the members matters here. The device comes first, so its facts are in place
    // when the layout is constructed, and the utilities come before the layout, which is given
    // their address and so must not outlive them.
    Stage(int mode, int orientation, bool rightNavBar = false)
        : device(mode == CORVID_UI_MODE_IPAD), layout(&utilities) {
        // The utilities' record decides the shape of mode 3, while tesselOrientation is what a
        // rotation question is compared with. Rotation tests that need the two to differ overwrite
        // this one afterwards.
        utilities.setOrientation(orientation);
        layout.setTESSELUIMode(mode);
        layout.tesselOrientation = orientation;
        layout.mRightNavBar = rightNavBar;
        layout.navBarHeight = 44;
        // Depends on the mode and, for mode 3, on the utilities' orientation, so both have to be
        // set before this question is asked.
        if (layout.isSideLayout()) {
            catBarNib = mode == CORVID_UI_MODE_IPAD ? Size{90, 600} : Size{80, 315};
        } else {
            catBarNib = {320, 49};
        }
        // The layout places the content beside the bar by this width, so it has to match the nib
        // size later passed to catBarPlacement.
        layout.catBarWidth = catBarNib.width;
        layout.catBarHeight = catBarNib.height;
    }

    Device device;
    TESSEL_UniversalUtilities utilities;
    TESSEL_UILayout layout;
    Size catBarNib;
};

// Of these rows only mode 3 on a tablet is changed, to 2. The others are stored as asked,
// including mode 2 on a phone, so the device does not otherwise limit the choice.
TEST(UILayout, ModeStartsFromTheDeviceAndUniversalOnATabletIsTheTabletLayout) {
    struct Case {
        bool tablet;
        int asked;
        int stored;
    };
    for (Case const c : {Case{true, 3, 2}, Case{false, 3, 3}, Case{true, 1, 1}, Case{false, 2, 2},
                         Case{false, 0, 0}}) {
        Device device(c.tablet);
        TESSEL_UniversalUtilities utilities;
        TESSEL_UILayout layout(&utilities);
        // Before a mode is set the device alone decides: 2 on a tablet, 0 on a phone.
        EXPECT_EQ(layout.getTESSELUIMode(), c.tablet ? 2 : 0);
        EXPECT_EQ(layout.mainScreenBounds,
                  (Rect{0, 0, c.tablet ? 768.0f : 320, c.tablet ? 1024.0f : 480}));
        layout.setTESSELUIMode(c.asked);
        EXPECT_EQ(layout.getTESSELUIMode(), c.stored) << c.tablet << " " << c.asked;
    }
}

struct GeometryCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters
    // and digits only.
    char const* name;
    int mode;
    int orientation;
    float width;
    float height;
    Rect mainRect;
    float offsetLeft;
    float offsetRight;  // with the bars' logo on the right
    bool side;
    float navBarHeight;
    float catBarHeight;
};

class UILayoutGeometry : public testing::TestWithParam<GeometryCase> {};

// Runs each row twice, with the logo on the left and on the right. Only the content offset may
// differ between the two runs; sizes, shape and bar heights must not depend on the side.
TEST_P(UILayoutGeometry, ScreenSizeMainRectPanelOffsetAndBars) {
    GeometryCase const& c = GetParam();
    for (bool right : {false, true}) {
        Stage stage(c.mode, c.orientation, right);
        TESSEL_UILayout const& layout = stage.layout;
        EXPECT_EQ(layout.getScreenWidth(), c.width);
        EXPECT_EQ(layout.getScreenHeight(), c.height);
        EXPECT_EQ(layout.getMainRect(), c.mainRect);
        // On the left the offset is the bar plus a gap: 90 + 15 = 105 on the tablet. On the right
        // it is what remains beside the 320-wide panel: 768 - 90 - 15 - 320 = 343 upright and 1024
        // - 90 - 15 - 320 = 599 in landscape. The landscape phone has no gap, and 480 - 80 - 320 =
        // 80 equals the bar's width, so both sides agree.
        EXPECT_EQ(layout.getContentXOffset(), right ? c.offsetRight : c.offsetLeft) << right;
        EXPECT_EQ(layout.isSideLayout(), c.side);
        EXPECT_EQ(layout.isPortraitLayout(), !c.side);
        // The stage always sets 44, so an expected 0 shows that the layout itself leaves the bar
        // out.
        EXPECT_EQ(layout.getNavBarHeight(), c.navBarHeight);
        EXPECT_EQ(layout.getCatBarHeight(), c.catBarHeight);
    }
}

// Mode 3 takes the shape of mode 0 or mode 1 from the recorded orientation, with one difference:
// in landscape it still counts the 44-point navigation bar, where mode 1 gives 0. Modes 0 and 1
// keep their shape whichever way the device is held.
INSTANTIATE_TEST_SUITE_P(
    ModesAndOrientations, UILayoutGeometry,
    testing::Values(
        GeometryCase{"PortraitPhone", 0, 1, 320, 480, {0, 0, 320, 480}, 0, 0, false, 44, 49},
        // Mode 0 ignores a landscape device.
        GeometryCase{"PortraitPhoneTurned", 0, 3, 320, 480, {0, 0, 320, 480}, 0, 0, false, 44, 49},
        // No navigation bar counts in the landscape phone layout; the side bar has no height.
        GeometryCase{"LandscapePhone", 1, 3, 480, 320, {0, 0, 480, 320}, 80, 80, true, 0, 0},
        GeometryCase{"LandscapePhoneUpright", 1, 1, 480, 320, {0, 0, 480, 320}, 80, 80, true, 0, 0},
        // The tablet's main rect is the screen's bounds, never turned; the panel sits 15 beside
        // the 90-wide bar, or 15 before it on the right.
        GeometryCase{"TabletPortrait", 2, 1, 768, 1024, {0, 0, 768, 1024}, 105, 343, true, 44, 0},
        GeometryCase{"TabletUpsideDown", 2, 2, 768, 1024, {0, 0, 768, 1024}, 105, 343, true, 44, 0},
        GeometryCase{"TabletLandscape", 2, 3, 1024, 768, {0, 0, 768, 1024}, 105, 599, true, 44, 0},
        GeometryCase{
            "TabletLandscapeLeft", 2, 4, 1024, 768, {0, 0, 768, 1024}, 105, 599, true, 44, 0},
        GeometryCase{"UniversalPortrait", 3, 1, 320, 480, {0, 0, 320, 480}, 0, 0, false, 44, 49},
        GeometryCase{"UniversalLandscape", 3, 4, 480, 320, {0, 0, 480, 320}, 80, 80, true, 44, 0},
        // Neither portrait nor landscape recorded: the portrait shape.
        GeometryCase{"UniversalUnknown", 3, 0, 320, 480, {0, 0, 320, 480}, 0, 0, false, 44, 49}),
    [](auto const& info) { return std::string(info.param.name); });

struct PlacementCase {
    char const* name;
    int mode;
    int orientation;
    bool right;
    char const* catBarNib;
    Rect catBar;
    TESSEL_ScreenPlacement screen;  // for a 320-wide screen view
    // Empty for the portrait phone shape, which has no separate panel behind its screen.
    std::optional<TESSEL_ImageFrame> panel;
    char const* background;
};

class UILayoutPlacement : public testing::TestWithParam<PlacementCase> {};

// Checks the frames that have to fit together for one mode: category bar, screen, panel and full
// background. The bar's size comes from the stage's nib, and the layout only chooses its nib name
// and position.
TEST_P(UILayoutPlacement, BarsScreensAndBackgrounds) {
    PlacementCase const& c = GetParam();
    Stage stage(c.mode, c.orientation, c.right);
    TESSEL_UILayout const& layout = stage.layout;
    TESSEL_CatBarPlacement const bar = layout.catBarPlacement(stage.catBarNib);
    EXPECT_STREQ(bar.nibName, c.catBarNib);
    EXPECT_EQ(bar.frame, c.catBar);
    TESSEL_ScreenPlacement const screen = layout.screenPlacement(320);
    EXPECT_EQ(screen.frame, c.screen.frame);
    EXPECT_EQ(screen.belowNavBar, c.screen.belowNavBar);
    std::optional<TESSEL_ImageFrame> const panel = layout.panelBackground();
    // Stops unless both sides agree on whether there is a panel, since the expected one is
    // dereferenced below.
    ASSERT_EQ(panel.has_value(), c.panel.has_value());
    if (panel) {
        EXPECT_EQ(panel->frame, c.panel->frame);
        EXPECT_STREQ(panel->imageName, c.panel->imageName);
    }
    // The landscape tablet row expects the portrait image here too; the landscape image is named
    // by the decision of a tablet rotation instead.
    EXPECT_STREQ(layout.backgroundImageName(), c.background);
}

// In portrait the bar starts at 480 - 49 = 431 and the screen fills 22 to 431, which is 409 high.
// On the landscape phone the bar ends at the bottom, 320 - 315 = 5, and on the right it starts at
// 480 - 80 = 400; the screen begins at -22 and is 342 high, so it still ends at 320. On the tablet
// the bar and panel start at 10 and the screen 22 lower, at 32; a right-hand bar starts at 768 -
// 90 = 678 or 1024 - 90 = 934.
INSTANTIATE_TEST_SUITE_P(
    ModesAndOrientations, UILayoutPlacement,
    testing::Values(
        // The category bar along the bottom; the screen between the bars, under the nav bar.
        PlacementCase{"PortraitPhone",
                      0,
                      1,
                      false,
                      "TESSEL_CatBarView",
                      {0, 431, 320, 49},
                      {{0, 22, 320, 409}, true},
                      std::nullopt,
                      "global_bg.png"},
        PlacementCase{"PortraitPhoneRight",
                      0,
                      1,
                      true,
                      "TESSEL_CatBarView",
                      {0, 431, 320, 49},
                      {{0, 22, 320, 409}, true},
                      std::nullopt,
                      "global_bg.png"},
        PlacementCase{"LandscapePhoneLeft",
                      1,
                      3,
                      false,
                      "TESSEL_LandscapeCatBar",
                      {0, 5, 80, 315},
                      {{80, -22, 320, 342}, false},
                      TESSEL_ImageFrame{{80, 0, 320, 422}, "global_bg.png"},
                      "land_global_bg.png"},
        PlacementCase{"LandscapePhoneRight",
                      1,
                      4,
                      true,
                      "TESSEL_LandscapeCatBar",
                      {400, 5, 80, 315},
                      {{80, -22, 320, 342}, false},
                      TESSEL_ImageFrame{{80, 0, 320, 422}, "global_bg.png"},
                      "land_global_bg.png"},
        PlacementCase{"TabletPortraitLeft",
                      2,
                      1,
                      false,
                      "TESSEL_LandscapeCatBar",
                      {0, 10, 90, 600},
                      {{105, 32, 320, 480}, false},
                      TESSEL_ImageFrame{{105, 10, 320, 480}, "ipad_global_bg.png"},
                      "ipad_portrait_black_bg.png"},
        PlacementCase{"TabletPortraitRight",
                      2,
                      1,
                      true,
                      "TESSEL_LandscapeCatBar",
                      {678, 10, 90, 600},
                      {{343, 32, 320, 480}, false},
                      TESSEL_ImageFrame{{343, 10, 320, 480}, "ipad_global_bg.png"},
                      "ipad_portrait_black_bg.png"},
        PlacementCase{"TabletLandscapeRight",
                      2,
                      3,
                      true,
                      "TESSEL_LandscapeCatBar",
                      {934, 10, 90, 600},
                      {{599, 32, 320, 480}, false},
                      TESSEL_ImageFrame{{599, 10, 320, 480}, "ipad_global_bg.png"},
                      "ipad_portrait_black_bg.png"},
        PlacementCase{"UniversalLandscapeLeft",
                      3,
                      3,
                      false,
                      "TESSEL_LandscapeCatBar",
                      {0, 5, 80, 315},
                      {{80, -22, 320, 342}, false},
                      TESSEL_ImageFrame{{80, 0, 320, 422}, "global_bg.png"},
                      "land_global_bg.png"},
        PlacementCase{"UniversalLandscapeRight",
                      3,
                      3,
                      true,
                      "TESSEL_LandscapeCatBar",
                      {400, 5, 80, 315},
                      {{80, -22, 320, 342}, false},
                      TESSEL_ImageFrame{{80, 0, 320, 422}, "global_bg.png"},
                      "land_global_bg.png"},
        PlacementCase{"UniversalPortrait",
                      3,
                      2,
                      false,
                      "TESSEL_CatBarView",
                      {0, 431, 320, 49},
                      {{0, 22, 320, 409}, true},
                      std::nullopt,
                      "global_bg.png"}),
    [](auto const& info) { return std::string(info.param.name); });

struct PopupCase {
    char const* name;
    int mode;
    int orientation;
    bool right;
    // Empty means that no screen is open, which is not the same as a screen of height 0.
    std::optional<float> currentScreenHeight;
    Rect popup;
    Rect placed;
};

class UILayoutPopup : public testing::TestWithParam<PopupCase> {};

// The popup is centred on the 320-wide panel, so its x is the panel's offset plus half the spare
// width: 105 + (320 - 280) / 2 = 125 on the tablet, and 599 + 20 = 619 for a landscape tablet with
// the bar on the right.
TEST_P(UILayoutPopup, LoadingPopupRectCentresOverThePanel) {
    PopupCase const& c = GetParam();
    Stage stage(c.mode, c.orientation, c.right);
    // The flag and the height belong together; the layout is told about a screen by the flag, and
    // the height only counts with it.
    stage.layout.hasCurrentScreen = c.currentScreenHeight.has_value();
    stage.layout.currentScreenViewHeight = c.currentScreenHeight.value_or(0);
    EXPECT_EQ(stage.layout.getLoadingPopupRect(c.popup), c.placed);
}

// SMALL fits every height used in the table, while TALL is higher than each of them and so reaches
// the rows where the popup is cut or runs over.
constexpr Rect SMALL{37, 55, 280, 200};
constexpr Rect TALL{0, 0, 300, 900};

// Phones centre on the screen height and ignore the open screen's view: (480 - 200) / 2 = 140, and
// a tall popup is cut to 480 or 320. The tablet adds 32, where its screens start: (480 - 200) / 2
// + 32 = 172 without a screen and (600 - 200) / 2 + 32 = 232 over a view of 600. Cut to 600 + 44 =
// 644, the tall popup lands at (600 - 644) / 2 + 32 = 10. Without a screen it is not cut, hence
// (480 - 900) / 2 + 32 = -178.
INSTANTIATE_TEST_SUITE_P(
    ModesAndSizes, UILayoutPopup,
    testing::Values(
        // The popup's own origin plays no part; only its size does.
        PopupCase{"PortraitPhoneSmall", 0, 1, false, 400, SMALL, {20, 140, 280, 200}},
        PopupCase{"PortraitPhoneTall", 0, 1, false, std::nullopt, TALL, {10, 0, 300, 480}},
        PopupCase{"LandscapePhoneSmall", 1, 3, false, 342, SMALL, {100, 60, 280, 200}},
        PopupCase{"LandscapePhoneTall", 1, 3, true, std::nullopt, TALL, {90, 0, 300, 320}},
        PopupCase{"UniversalLandscapeTall", 3, 4, false, 342, TALL, {90, 0, 300, 320}},
        PopupCase{"UniversalPortraitSmall", 3, 1, false, std::nullopt, SMALL, {20, 140, 280, 200}},
        // Tablet without a screen: centred on 480 points below the navigation bar.
        PopupCase{"TabletSmallNoScreen", 2, 1, false, std::nullopt, SMALL, {125, 172, 280, 200}},
        PopupCase{"TabletTallNoScreen", 2, 1, false, std::nullopt, TALL, {115, -178, 300, 900}},
        // With a screen: centred on its view; a taller popup is cut to the view and the bar.
        PopupCase{"TabletSmallOverScreen", 2, 1, false, 600, SMALL, {125, 232, 280, 200}},
        PopupCase{"TabletTallOverScreen", 2, 1, false, 600, TALL, {115, 10, 300, 644}},
        PopupCase{"TabletLandscapeRightSmall", 2, 3, true, 600, SMALL, {619, 232, 280, 200}}),
    [](auto const& info) { return std::string(info.param.name); });

struct AutorotationCase {
    char const* name;
    int mode;
    int tesselOrientation;     // before the question
    int universalOrientation;  // the utilities' record before the question
    bool composing;
    int asked;
    bool accepted;
    FollowUp followUp;
    int tesselAfter;
    int windowAfter;  // from 0 before the question
    int universalAfter;
};

class UILayoutAutorotation : public testing::TestWithParam<AutorotationCase> {};

// Asks one rotation question and then checks all three orientation records as well as the answer,
// because each follows its own rule. When no composer is up, tesselOrientation takes the asked
// value even on a refusal in modes 0 and 1, windowOrientation changes only on a yes, and the
// utilities' record changes only with a universal rebuild.
TEST_P(UILayoutAutorotation, AnswerAndFollowUp) {
    AutorotationCase const& c = GetParam();
    Stage stage(c.mode, c.tesselOrientation);
    // Overwrites what the Stage stored, so that the utilities can hold another orientation than
    // the layout.
    stage.utilities.setOrientation(c.universalOrientation);
    stage.layout.composingMailorSMS = c.composing;
    TESSEL_AutorotationDecision const d =
        stage.layout.shouldAutorotateToInterfaceOrientation(c.asked);
    EXPECT_EQ(d.accepted, c.accepted);
    EXPECT_EQ(d.followUp, c.followUp);
    EXPECT_EQ(stage.layout.tesselOrientation, c.tesselAfter);
    EXPECT_EQ(stage.layout.windowOrientation, c.windowAfter);
    EXPECT_EQ(stage.utilities.getOrientation(), c.universalAfter);
}

constexpr auto NONE = FollowUp::None;
constexpr auto REBUILD = FollowUp::UniversalRebuild;
constexpr auto RELAYOUT = FollowUp::TabletRelayout;

// Mode 3 compares the question with tesselOrientation first. UniversalNewLandscape holds 1 and is
// asked for 3, so it rebuilds and all records become 3. UniversalSameButPortraitShape already
// holds 3, so nothing is rebuilt; the utilities still say 1, a portrait shape, and the answer is
// no with the window left at 0.
INSTANTIATE_TEST_SUITE_P(
    PerMode, UILayoutAutorotation,
    testing::Values(
        AutorotationCase{"PortraitTakesUpright", 0, 1, 1, false, 1, true, NONE, 1, 1, 1},
        AutorotationCase{"PortraitTakesUpsideDown", 0, 1, 1, false, 2, true, NONE, 2, 2, 1},
        AutorotationCase{"PortraitRefusesLandscape", 0, 1, 1, false, 3, false, NONE, 3, 0, 1},
        AutorotationCase{"PortraitRefusesLandscapeLeft", 0, 1, 1, false, 4, false, NONE, 4, 0, 1},
        AutorotationCase{"LandscapeRefusesUpright", 1, 3, 3, false, 1, false, NONE, 1, 0, 3},
        AutorotationCase{"LandscapeRefusesUpsideDown", 1, 3, 3, false, 2, false, NONE, 2, 0, 3},
        AutorotationCase{"LandscapeTakesRight", 1, 3, 3, false, 3, true, NONE, 3, 3, 3},
        AutorotationCase{"LandscapeTakesLeft", 1, 3, 3, false, 4, true, NONE, 4, 4, 3},
        AutorotationCase{"TabletTakesUpright", 2, 3, 3, false, 1, true, RELAYOUT, 1, 1, 3},
        AutorotationCase{"TabletTakesUpsideDown", 2, 1, 1, false, 2, true, RELAYOUT, 2, 2, 1},
        AutorotationCase{"TabletTakesLandscape", 2, 1, 1, false, 3, true, RELAYOUT, 3, 3, 1},
        // The first question for a new orientation rebuilds and answers yes, even for one the
        // portrait shape refuses.
        AutorotationCase{"UniversalNewLandscape", 3, 1, 1, false, 3, true, REBUILD, 3, 3, 3},
        AutorotationCase{"UniversalNewPortrait", 3, 4, 4, false, 1, true, REBUILD, 1, 1, 1},
        AutorotationCase{"UniversalSameLandscape", 3, 4, 4, false, 4, true, NONE, 4, 4, 4},
        AutorotationCase{"UniversalSamePortrait", 3, 2, 2, false, 2, true, NONE, 2, 2, 2},
        // Asked again for the same orientation, the shape the utilities hold decides.
        AutorotationCase{"UniversalSameButPortraitShape", 3, 3, 1, false, 3, false, NONE, 3, 0, 1},
        // A composer on screen: portrait and both landscapes, nothing recorded.
        AutorotationCase{"ComposingTakesLandscape", 0, 1, 1, true, 3, true, NONE, 1, 0, 1},
        AutorotationCase{"ComposingRefusesUpsideDown", 1, 3, 3, true, 2, false, NONE, 3, 0, 3},
        AutorotationCase{"ComposingUniversalNoRebuild", 3, 1, 1, true, 4, true, NONE, 1, 0, 1},
        // The tablet answers as usual while composing.
        AutorotationCase{"ComposingTabletUpsideDown", 2, 1, 1, true, 2, true, RELAYOUT, 2, 2, 1},
        AutorotationCase{"UnknownModeRefuses", 7, 1, 1, false, 1, false, NONE, 1, 0, 1}),
    [](auto const& info) { return std::string(info.param.name); });

// The question changes the layout's state, so the same one asked twice gets two answers. The
// rebuild is requested only the first time; a caller that drops that follow-up is not told again.
TEST(UILayout, UniversalRebuildThenTheSameOrientationAnswersByTheNewShape) {
    Stage stage(3, 1);
    EXPECT_EQ(stage.layout.checkAutoRotation(3).followUp, REBUILD);
    EXPECT_TRUE(stage.layout.isSideLayout());
    TESSEL_AutorotationDecision const again = stage.layout.checkAutoRotation(3);
    EXPECT_TRUE(again.accepted);
    EXPECT_EQ(again.followUp, NONE);
}

// One stage serves all four questions, and the rows alternate between landscape and portrait, so
// each one has to flip mOrientationLandscape and a value left from the row before would show.
// Unlike the main rect, the background's frame does turn with the tablet.
TEST(UILayout, TabletRelayoutNamesTheBackgroundAndRecordsTheShape) {
    struct Case {
        int asked;
        Rect frame;
        char const* image;
        bool landscape;
    };
    Stage stage(2, 1);
    for (Case const& c : {Case{3, {0, 0, 1024, 768}, "ipad_landscape_black_bg.png", true},
                          Case{1, {0, 0, 768, 1024}, "ipad_portrait_black_bg.png", false},
                          Case{4, {0, 0, 1024, 768}, "ipad_landscape_black_bg.png", true},
                          Case{2, {0, 0, 768, 1024}, "ipad_portrait_black_bg.png", false}}) {
        TESSEL_AutorotationDecision const d = stage.layout.checkAutoRotation(c.asked);
        EXPECT_EQ(d.background.frame, c.frame) << c.asked;
        EXPECT_STREQ(d.background.imageName, c.image);
        EXPECT_EQ(stage.layout.mOrientationLandscape, c.landscape);
    }
}

// On the tablet the wanted height is held between 425 and an upper bound that depends on the
// shape: 748 in landscape and 1000 upright. So 900 becomes 748 in landscape but stays 900 upright,
// and 300 is raised to 425 in both. The other modes return 0 whatever is wanted.
TEST(UILayout, ResizeBGImageKeepsThePanelBetweenItsBounds) {
    struct Case {
        int mode;
        int orientation;
        float wanted;
        float height;
    };
    for (Case const c :
         {Case{2, 3, 300, 425}, Case{2, 3, 900, 748}, Case{2, 4, 425, 425}, Case{2, 1, 300, 425},
          Case{2, 1, 900, 900}, Case{2, 2, 1200, 1000}, Case{0, 1, 300, 0}, Case{0, 1, 900, 0},
          Case{1, 3, 900, 0}, Case{3, 3, 900, 0}}) {
        Stage stage(c.mode, 0);
        // Called for its effect on the layout, not its answer: the tablet's upper bound follows
        // the shape recorded by this rotation.
        stage.layout.checkAutoRotation(c.orientation);
        EXPECT_EQ(stage.layout.resizeBGImage(c.wanted), c.height)
            << c.mode << " " << c.orientation << " " << c.wanted;
    }
}

// The device's orientation wins when the mode can show it, the game's is tried next, and a fixed
// value comes last. In mode 0, device 3 with game 2 gives 2, but device 5 with game 4 gives 1
// because neither is portrait. In mode 1, device 1 with game 4 gives 4, and device 2 with game 1
// falls back to 3. Modes 2 and 3 take any of the four orientations from the device, and otherwise
// use the game's.
TEST(UILayout, StatusBarOrientationWhenTheUiOpens) {
    struct Case {
        int mode;
        int device;
        int game;
        int set;
    };
    for (Case const c : {Case{0, 1, 3, 1}, Case{0, 2, 1, 2}, Case{0, 3, 2, 2}, Case{0, 4, 1, 1},
                         Case{0, 5, 4, 1}, Case{1, 3, 1, 3}, Case{1, 4, 3, 4}, Case{1, 1, 4, 4},
                         Case{1, 2, 1, 3}, Case{1, 0, 3, 3}, Case{2, 1, 3, 1}, Case{2, 4, 1, 4},
                         Case{2, 5, 3, 3}, Case{3, 2, 4, 2}, Case{3, 0, 4, 4}}) {
        Stage stage(c.mode, 1);
        EXPECT_EQ(stage.layout.statusBarOrientationForOpening(c.device, c.game), c.set)
            << c.mode << " " << c.device << " " << c.game;
    }
}

// Mode 0 turns the logo only for upside down and leaves it upright for a landscape question. Mode
// 1 is either clockwise or, for orientation 4, counter-clockwise, so even orientation 1 gives a
// quarter turn. Modes 2 and 3 follow all four orientations, and an unknown mode gives no turn at
// all.
TEST(UILayout, LogoTurnPerModeAndOrientation) {
    struct Case {
        int mode;
        int orientation;
        std::optional<TESSEL_LogoTurn> turn;
    };
    // quarterTurn counts clockwise steps for the frame calculation, while angle is the rotation
    // itself. Three steps clockwise are written as -PI / 2, the same position reached the short
    // way round.
    TESSEL_LogoTurn const up{0, 0}, cw{1, PI / 2}, half{2, PI}, ccw{3, -PI / 2};
    for (Case const& c : {Case{0, 2, half}, Case{0, 1, up}, Case{0, 3, up}, Case{1, 4, ccw},
                          Case{1, 3, cw}, Case{1, 1, cw}, Case{2, 3, cw}, Case{2, 4, ccw},
                          Case{2, 2, half}, Case{2, 1, up}, Case{3, 3, cw}, Case{3, 4, ccw},
                          Case{3, 2, half}, Case{3, 0, up}, Case{5, 3, std::nullopt}}) {
        Stage stage(c.mode, 1);
        std::optional<TESSEL_LogoTurn> const turn =
            stage.layout.changeLogoOrientation(c.orientation);
        ASSERT_EQ(turn.has_value(), c.turn.has_value()) << c.mode << " " << c.orientation;
        if (turn) {
            EXPECT_EQ(turn->quarterTurn, c.turn->quarterTurn) << c.mode << " " << c.orientation;
            EXPECT_FLOAT_EQ(turn->angle, c.turn->angle) << c.mode << " " << c.orientation;
        }
    }
}

// Chains the two calls as a caller would: orientation 2 gives quarter turn 2, and that turn places
// the frame. The top-left offsets of 10 and 1 then count from the opposite corner: 320 - 40 - 10 =
// 270 and 480 - 60 - 1 = 419.
TEST(UILayout, UpsideDownPortraitGameDrawsTopLeftLogoAtBottomRight) {
    Stage stage(0, 1);
    stage.layout.logoOriginalFrame = {0, 0, 40, 60};
    stage.layout.originalLogoPos = CORVID_LOGO_TOP_LEFT;
    std::optional<TESSEL_LogoTurn> const turn = stage.layout.changeLogoOrientation(2);
    ASSERT_TRUE(turn);
    EXPECT_FLOAT_EQ(turn->angle, PI);
    EXPECT_EQ(stage.layout.resetLogoFrame(turn->quarterTurn), (Rect{270, 419, 40, 60}));
}

struct LogoFrameCase {
    int quarterTurn;
    int position;  // 4 is custom, placed as top-left
    float x;
    float y;
};

class UILayoutLogoFrame : public testing::TestWithParam<LogoFrameCase> {};

// A 40x60 logo on the 320x480 screen, offsets 10 along the game's x and 1 along its y.
TEST_P(UILayoutLogoFrame, KeepsItsCornerAsTheGameSeesIt) {
    LogoFrameCase const& c = GetParam();
    Stage stage(0, 1);
    stage.layout.logoOriginalFrame = {0, 0, 40, 60};
    stage.layout.originalLogoPos = c.position;
    // An odd number of quarter turns lays the logo on its side, so the 40x60 frame becomes 60x40.
    Size const turned = c.quarterTurn % 2 == 1 ? Size{60, 40} : Size{40, 60};
    EXPECT_EQ(stage.layout.resetLogoFrame(c.quarterTurn),
              (Rect{c.x, c.y, turned.width, turned.height}));
}

// Positions 0 to 3 run clockwise from the top left, so the corner on the screen is (position +
// quarterTurn) % 4, with 4 treated as 0. The offsets turn with the game: after one quarter turn
// the 10 runs down the screen and the 1 across it. Position 0 then lands at the top right, x = 320
// - 60 - 1 = 259 and y = 10, and position 1 at the bottom right, y = 480 - 40 - 10 = 430.
INSTANTIATE_TEST_SUITE_P(
    QuarterTurnsAndPositions, UILayoutLogoFrame,
    testing::Values(
        LogoFrameCase{0, 0, 10, 1}, LogoFrameCase{0, 1, 270, 1}, LogoFrameCase{0, 2, 270, 419},
        LogoFrameCase{0, 3, 10, 419}, LogoFrameCase{0, 4, 10, 1}, LogoFrameCase{1, 0, 259, 10},
        LogoFrameCase{1, 1, 259, 430}, LogoFrameCase{1, 2, 1, 430}, LogoFrameCase{1, 3, 1, 10},
        LogoFrameCase{1, 4, 259, 10}, LogoFrameCase{2, 0, 270, 419}, LogoFrameCase{2, 1, 10, 419},
        LogoFrameCase{2, 2, 10, 1}, LogoFrameCase{2, 3, 270, 1}, LogoFrameCase{2, 4, 270, 419},
        LogoFrameCase{3, 0, 1, 430}, LogoFrameCase{3, 1, 1, 10}, LogoFrameCase{3, 2, 259, 10},
        LogoFrameCase{3, 3, 259, 430}, LogoFrameCase{3, 4, 1, 430}));

struct LinkCase {
    char const* name;
    // Empty stands for no link at all, kept apart from a link with no text; both lead to the
    // default screen.
    std::optional<std::string> link;
    bool loggedIn;
    Op operation;
};

class UILayoutDeepLink : public testing::TestWithParam<LinkCase> {};

// The lookup is static and depends only on its two arguments, so no device or stage is set up.
TEST_P(UILayoutDeepLink, OpensTheOperationOfTheLink) {
    LinkCase const& c = GetParam();
    EXPECT_EQ(TESSEL_UILayout::handleLandOnTESSELScreen(c.link, c.loggedIn), c.operation);
}

// A link is unescaped and then has to match a known one exactly, including case and with no extra
// slash; anything else opens the add-friends screen. The sign-in state changes the result only for
// the login link, so the updates link works signed out as well. In the last row, C0 AF holds the
// bits of 2F, a slash, in two bytes where one is enough. UTF-8 forbids that form, so the link
// counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Links, UILayoutDeepLink,
    testing::Values(
        LinkCase{"Updates", "qkcorvid://feeds/updates", true, Op::GoToNewsFeed},
        LinkCase{"Invites", "qkcorvid://feeds/invites", true, Op::GoToNewsFeedInvites},
        LinkCase{"MyFriends", "qkcorvid://friends/myfriends", true,
                 Op::GoToFriendsWithForceToMyFriends},
        LinkCase{"AddFriends", "qkcorvid://friends/addfriends", true, Op::GoToAddFriends},
        LinkCase{"MyProfile", "qkcorvid://profile/myprofile", true, Op::GoToProfile},
        LinkCase{"Settings", "qkcorvid://profile/settings", true, Op::GoToProfileSettings},
        LinkCase{"LoginSignedIn", "qkcorvid://login", true, Op::GoToFriends},
        LinkCase{"LoginSignedOut", "qkcorvid://login", false, Op::ShowRegistrationUI},
        LinkCase{"EscapedPunctuation", "qkcorvid%3A%2F%2Ffeeds%2Fupdates", false, Op::GoToNewsFeed},
        LinkCase{"EscapedLetters", "qkcorvid://%6C%6Fgin", false, Op::ShowRegistrationUI},
        LinkCase{"SlashAdded", "qkcorvid://feeds/updates/", true, Op::GoToAddFriends},
        LinkCase{"OtherCase", "QKCORVID://feeds/updates", true, Op::GoToAddFriends},
        LinkCase{"Nil", std::nullopt, true, Op::GoToAddFriends},
        LinkCase{"Empty", "", true, Op::GoToAddFriends},
        LinkCase{"UnknownUtf8", "qkcorvid://feeds/%C3%A9", true, Op::GoToAddFriends},
        // Escapes that are no UTF-8: unknown, not a text with the bad bytes dropped.
        LinkCase{"StrayByte", "qkcorvid://feeds/updates%FF", true, Op::GoToAddFriends},
        LinkCase{"CutSequence", "qkcorvid://feeds/updates%C3", true, Op::GoToAddFriends},
        // Overlong "/" would read as the updates link to a lax decoder.
        LinkCase{"OverlongSlash", "qkcorvid:%C0%AF%C0%AFfeeds%C0%AFupdates", true,
                 Op::GoToAddFriends}),
    [](auto const& info) { return std::string(info.param.name); });

// Screens 1 to 6 have entries; 0, 7 and -1 stand for numbers outside the table and must give an
// empty entry instead of reading past it. Screen 6 has no title key but sets clearsTitle, which
// tells a title to be removed from a title that is simply not given.
TEST(UILayout, ScreenTable) {
    using C = TESSEL_ScreenController;
    struct Case {
        int screen;
        C controller;
        std::optional<TESSEL_StringKey> title;
        bool clearsTitle;
        char const* tracking;
    };
    for (Case const& c :
         {Case{0, C::None, std::nullopt, false, ""},
          Case{1, C::News, TESSEL_CAT_NEWS_STR, false, "Newsfeed"},
          Case{2, C::Friends, TESSEL_CAT_FRIENDS_STR, false, "Friends"},
          Case{3, C::Profile, TESSEL_CAT_PROFILE_STR, false, "Profile"},
          Case{4, C::FriendProfile, TESSEL_CAT_FRIENDS_STR, false, "Friend Profile"},
          Case{5, C::ProfileSettings, TESSEL_CAT_PROFILE_STR, false, "Profile"},
          Case{6, C::DisabledDialog, std::nullopt, true, ""},
          Case{7, C::None, std::nullopt, false, ""}, Case{-1, C::None, std::nullopt, false, ""}}) {
        TESSEL_ScreenEntry const e = TESSEL_UILayout::screenEntry(c.screen);
        EXPECT_EQ(e.controller, c.controller) << c.screen;
        EXPECT_EQ(e.titleKey, c.title) << c.screen;
        EXPECT_EQ(e.clearsTitle, c.clearsTitle) << c.screen;
        // EXPECT_STREQ treats a null pointer and an empty text as different, so a screen without
        // tracking has to return an empty text, not null.
        EXPECT_STREQ(e.trackingName, c.tracking) << c.screen;
    }
}

}  // namespace
