// The social UI root's layout rules: where the panel, the bars, the screens, the popups and the
// floating logo go for the layout mode and the orientations, which orientations the UI takes,
// and which screen a deep link opens. Pure rules over a few values the root keeps here and
// updates; the root applies the frames and image names to its views. Main thread only.
#pragma once

#include "platform/ui/Geometry.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <optional>
#include <string>

class TESSEL_UniversalUtilities;

// Layout modes the game asks for.
enum CORVID_UI_MODE {
    CORVID_UI_MODE_PORTRAIT_PHONE = 0,
    CORVID_UI_MODE_LANDSCAPE_PHONE = 1,
    CORVID_UI_MODE_IPAD = 2,
    CORVID_UI_MODE_UNIVERSAL = 3,
};

// What a deep link makes the root do.
enum class TESSEL_LandingOperation {
    GoToNewsFeed,
    GoToNewsFeedInvites,
    GoToFriendsWithForceToMyFriends,  // with force
    GoToAddFriends,
    GoToProfile,
    GoToProfileSettings,  // with no profile record
    GoToFriends,
    ShowRegistrationUI,
};

// Which controller a screen number shows.
enum class TESSEL_ScreenController {
    None,
    News,
    Friends,
    Profile,
    FriendProfile,
    ProfileSettings,
    DisabledDialog,
};

struct TESSEL_ScreenEntry {
    TESSEL_ScreenController controller = TESSEL_ScreenController::None;
    // None leaves the navigation bar's title as it is, unless clearsTitle.
    std::optional<TESSEL_StringKey> titleKey;
    bool clearsTitle = false;
    char const* trackingName = "";
};

// Where the root puts a screen's view and how it stacks it.
struct TESSEL_ScreenPlacement {
    platform::ui::Rect frame;
    // True: inserted below the navigation bar's view; false: added on top of the root view.
    bool belowNavBar = false;
};

struct TESSEL_ImageFrame {
    platform::ui::Rect frame;
    char const* imageName = "";
};

// The bar nib and its frame for the layout.
struct TESSEL_CatBarPlacement {
    char const* nibName = "";
    platform::ui::Rect frame;
};

// An autorotation answer and what the root does after it.
struct TESSEL_AutorotationDecision {
    enum class FollowUp {
        None,
        UniversalRebuild,  // updateUniversalUI
        TabletRelayout,    // orientationChanged:, the background below, the screen's own turn
    };
    bool accepted = false;
    FollowUp followUp = FollowUp::None;
    // Only for a tablet re-layout: the background's new frame and picture.
    TESSEL_ImageFrame background;
};

struct TESSEL_LogoTurn {
    int quarterTurn = 0;
    float angle = 0;
};

class TESSEL_UILayout {
public:
    // Device questions (tablet or not, mode-3 landscape) go to the given utilities; the main
    // screen's bounds are taken from the device.
    explicit TESSEL_UILayout(TESSEL_UniversalUtilities* utilities);
    TESSEL_UILayout();

    // A universal layout on a tablet is stored as the tablet layout.
    void setTESSELUIMode(int mode);
    int getTESSELUIMode() const { return mTESSELUIMode; }

    float getScreenWidth() const;
    float getScreenHeight() const;
    platform::ui::Rect getMainRect() const;
    // The x of the 320-point panel that holds the screens.
    float getContentXOffset() const;
    // The category bar down one side and the screens in a panel beside it; otherwise the
    // navigation bar on top and the category bar along the bottom.
    bool isSideLayout() const;
    bool isPortraitLayout() const { return !isSideLayout(); }
    // Mode 1, or mode 3 while the device is landscape: the phone's side layout.
    bool isLandscapePhoneLayout() const;

    float getNavBarHeight() const;
    float getCatBarHeight() const;

    // The status-bar orientation to set when the UI opens, from the device's orientation.
    int statusBarOrientationForOpening(int deviceOrientation, int gameOrientation) const;

    // Both update the orientations kept here (and the utilities' in mode 3) as the root's
    // autorotation does.
    TESSEL_AutorotationDecision shouldAutorotateToInterfaceOrientation(int orientation);
    TESSEL_AutorotationDecision checkAutoRotation(int orientation);

    // The panel background's height for a wanted height in the tablet layout; 0 (and the
    // background left alone) in the others.
    float resizeBGImage(float wantedHeight) const;

    // The picture behind everything, at loading and after a mode-3 turn.
    char const* backgroundImageName() const;
    // The panel background of the side layouts; none in the portrait layout.
    std::optional<TESSEL_ImageFrame> panelBackground() const;
    // The category bar's nib and frame for its nib size.
    TESSEL_CatBarPlacement catBarPlacement(platform::ui::Size nibSize) const;
    // A screen's view frame, for the view's own width.
    TESSEL_ScreenPlacement screenPlacement(float screenViewWidth) const;
    // Where a popup of that frame's size goes over the screens.
    platform::ui::Rect getLoadingPopupRect(platform::ui::Rect popup) const;

    // The floating logo's turn for a game orientation; none in an unknown mode.
    std::optional<TESSEL_LogoTurn> changeLogoOrientation(int orientation) const;
    // The floating logo's frame after a quarter turn, keeping its corner as the game sees it.
    platform::ui::Rect resetLogoFrame(int quarterTurn) const;
    // The logo of that size in a corner of a screen of that size, the offsets in from the
    // corner's two edges; the custom position (and anything unknown) counts as top-left.
    static platform::ui::Rect logoCornerFrame(int position, platform::ui::Size screen,
                                              platform::ui::Size logo, float offsetX,
                                              float offsetY);

    // The operation a deep link (none, or with percent escapes) opens.
    static TESSEL_LandingOperation handleLandOnTESSELScreen(std::optional<std::string> const& link,
                                                            bool loggedIn);
    static TESSEL_ScreenEntry screenEntry(int screen);

    // Values the root keeps here and updates.
    bool mRightNavBar = false;
    float catBarWidth = 0;
    // The bars' view frame heights; 0 for a bar that does not exist.
    float navBarHeight = 0;
    float catBarHeight = 0;
    bool hasCurrentScreen = false;
    float currentScreenViewHeight = 0;
    platform::ui::Rect mainScreenBounds;
    bool composingMailorSMS = false;
    int tesselOrientation = 0;
    int windowOrientation = 0;
    bool mOrientationLandscape = false;
    platform::ui::Rect logoOriginalFrame;
    int originalLogoPos = 0;
    float mLogoOffsetX = 10;
    float mLogoOffsetY = 1;

private:
    bool isUniversalLandscape() const;

    TESSEL_UniversalUtilities* mUtilities;
    int mTESSELUIMode = CORVID_UI_MODE_PORTRAIT_PHONE;
};
