/*
 * Turns the layout mode, the stored orientations and the bars' sizes into frames, image names,
 * rotation answers and deep-link destinations. The panel, screen and popup frames share
 * getContentXOffset so that they line up. In mode 3 the shape comes from the utilities, which
 * checkAutoRotation updates, so a turn has to pass through it before frames are read again. The
 * caller must fill the bar, current-screen and logo fields first; the link and screen-number
 * lookups are static and use no state.
 */
#include "sdk/screens/TESSEL_UILayout.h"

#include "platform/foundation/Hex.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string_view>

using platform::ui::Rect;
using platform::ui::Size;

namespace {

constexpr float PANEL_WIDTH = 320;
constexpr float PHONE_LONG_SIDE = 480;
constexpr float PHONE_SHORT_SIDE = 320;
// The screens' views start under the bars' 22-point top strip.
constexpr float TOP_STRIP = 22;

// 1 and 2 are the portrait pair. 0, where the stored orientations start, also gives false, so a
// tablet first counts as 768 by 1024.
bool isLandscapeOrientation(int orientation) {
    return orientation == 3 || orientation == 4;
}

// ICU's checks: overlong forms, surrogates and values past U+10FFFF do not count.
bool isWellFormedUtf8(std::string_view text) {
    auto const* bytes = reinterpret_cast<uint8_t const*>(text.data());
    auto const length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    // U8_NEXT moves the index past what it read, which ends the loop, and gives a negative value
    // for an ill-formed sequence.
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

struct LandingLink {
    char const* link;
    TESSEL_LandingOperation operation;
};

// Compared whole with the decoded link, so another letter case, a trailing slash or a query makes
// a link unknown.
constexpr LandingLink LANDING_LINKS[] = {
    {"qkcorvid://feeds/updates", TESSEL_LandingOperation::GoToNewsFeed},
    {"qkcorvid://feeds/invites", TESSEL_LandingOperation::GoToNewsFeedInvites},
    {"qkcorvid://friends/myfriends", TESSEL_LandingOperation::GoToFriendsWithForceToMyFriends},
    {"qkcorvid://friends/addfriends", TESSEL_LandingOperation::GoToAddFriends},
    {"qkcorvid://profile/myprofile", TESSEL_LandingOperation::GoToProfile},
    {"qkcorvid://profile/settings", TESSEL_LandingOperation::GoToProfileSettings},
};
constexpr char LOGIN_LINK[] = "qkcorvid://login";

}  // namespace

// The pointer is dereferenced here and kept without ownership, so it must be non-null and outlive
// the layout. The mode starts as tablet or portrait phone until setTESSELUIMode is called.
TESSEL_UILayout::TESSEL_UILayout(TESSEL_UniversalUtilities* utilities)
    : mainScreenBounds(platform::ui::mainScreenBounds()),
      mUtilities(utilities),
      mTESSELUIMode(utilities->isDeviceIpad() ? CORVID_UI_MODE_IPAD
                                              : CORVID_UI_MODE_PORTRAIT_PHONE) {}

TESSEL_UILayout::TESSEL_UILayout() : TESSEL_UILayout(TESSEL_UniversalUtilities::sharedInstance()) {}

// After this, mode 3 means a device that is not a tablet, so its branches handle phone shapes
// only. Other numbers are stored unchecked: mode 7 would get the portrait phone's 320 by 480 and
// no logo turn.
void TESSEL_UILayout::setTESSELUIMode(int mode) {
    mTESSELUIMode =
        mode == CORVID_UI_MODE_UNIVERSAL && mUtilities->isDeviceIpad() ? CORVID_UI_MODE_IPAD : mode;
}

bool TESSEL_UILayout::isUniversalLandscape() const {
    return mTESSELUIMode == CORVID_UI_MODE_UNIVERSAL && mUtilities->isLandscape();
}

bool TESSEL_UILayout::isLandscapePhoneLayout() const {
    return mTESSELUIMode == CORVID_UI_MODE_LANDSCAPE_PHONE || isUniversalLandscape();
}

bool TESSEL_UILayout::isSideLayout() const {
    return isLandscapePhoneLayout() || mTESSELUIMode == CORVID_UI_MODE_IPAD;
}

float TESSEL_UILayout::getScreenWidth() const {
    switch (mTESSELUIMode) {
        case CORVID_UI_MODE_PORTRAIT_PHONE:
            return PHONE_SHORT_SIDE;
        case CORVID_UI_MODE_LANDSCAPE_PHONE:
            return PHONE_LONG_SIDE;
        case CORVID_UI_MODE_IPAD:
            return isLandscapeOrientation(tesselOrientation) ? 1024 : 768;
        default:
            return isUniversalLandscape() ? PHONE_LONG_SIDE : PHONE_SHORT_SIDE;
    }
}

// Has to mirror getScreenWidth case by case, so that the two together give 320 by 480, 480 by 320,
// 768 by 1024 or 1024 by 768.
float TESSEL_UILayout::getScreenHeight() const {
    switch (mTESSELUIMode) {
        case CORVID_UI_MODE_PORTRAIT_PHONE:
            return PHONE_LONG_SIDE;
        case CORVID_UI_MODE_LANDSCAPE_PHONE:
            return PHONE_SHORT_SIDE;
        case CORVID_UI_MODE_IPAD:
            return isLandscapeOrientation(tesselOrientation) ? 768 : 1024;
        default:
            return isUniversalLandscape() ? PHONE_SHORT_SIDE : PHONE_LONG_SIDE;
    }
}

Rect TESSEL_UILayout::getMainRect() const {
    if (mTESSELUIMode == CORVID_UI_MODE_IPAD)
        return mainScreenBounds;
    if (isLandscapePhoneLayout())
        return {0, 0, PHONE_LONG_SIDE, PHONE_SHORT_SIDE};
    return {0, 0, PHONE_SHORT_SIDE, PHONE_LONG_SIDE};
}

// With a 60-point bar on a 768-point wide tablet, the panel starts at 75 beside a left bar, or at
// 768 - 75 - 320 = 373 beside a right one. A landscape phone gives (480 - 320) / 2 = 80 whichever
// side the bar is on.
float TESSEL_UILayout::getContentXOffset() const {
    if (mTESSELUIMode == CORVID_UI_MODE_IPAD) {
        float const besideBar = catBarWidth + 15;
        return mRightNavBar ? getScreenWidth() - besideBar - PANEL_WIDTH : besideBar;
    }
    // The panel centred on the phone's long side.
    return isLandscapePhoneLayout() ? (PHONE_LONG_SIDE - PANEL_WIDTH) / 2 : 0;
}

float TESSEL_UILayout::getNavBarHeight() const {
    return mTESSELUIMode == CORVID_UI_MODE_LANDSCAPE_PHONE ? 0 : navBarHeight;
}

float TESSEL_UILayout::getCatBarHeight() const {
    return isPortraitLayout() ? catBarHeight : 0;
}

int TESSEL_UILayout::statusBarOrientationForOpening(int deviceOrientation,
                                                    int gameOrientation) const {
    // A device orientation that suits the mode wins, then the game's, then 1 or 3. In mode 0 a
    // device at 3 gives 2 if the game is at 2, and 1 if the game is at 4. The default branch
    // returns the game's value unchecked.
    switch (mTESSELUIMode) {
        case CORVID_UI_MODE_PORTRAIT_PHONE:
            if (deviceOrientation == 1 || deviceOrientation == 2)
                return deviceOrientation;
            return gameOrientation == 2 ? 2 : 1;
        case CORVID_UI_MODE_LANDSCAPE_PHONE:
            if (isLandscapeOrientation(deviceOrientation))
                return deviceOrientation;
            return gameOrientation == 4 ? 4 : 3;
        default:
            return deviceOrientation >= 1 && deviceOrientation <= 4 ? deviceOrientation
                                                                    : gameOrientation;
    }
}

TESSEL_AutorotationDecision TESSEL_UILayout::shouldAutorotateToInterfaceOrientation(
    int orientation) {
    // While a mail or SMS is being written off the tablet, the answer stores no orientation and
    // asks for no follow-up, so the layout underneath stays as it was. Orientation 2 is refused.
    if (composingMailorSMS && mTESSELUIMode != CORVID_UI_MODE_IPAD) {
        TESSEL_AutorotationDecision decision;
        decision.accepted = orientation == 1 || isLandscapeOrientation(orientation);
        return decision;
    }
    TESSEL_AutorotationDecision decision = checkAutoRotation(orientation);
    // Follows accepted turns, whereas tesselOrientation also takes refused ones: orientation 3 in
    // mode 0 is refused, sets tesselOrientation to 3 and leaves this alone.
    if (decision.accepted)
        windowOrientation = orientation;
    return decision;
}

TESSEL_AutorotationDecision TESSEL_UILayout::checkAutoRotation(int orientation) {
    TESSEL_AutorotationDecision decision;
    // The comparison must come before tesselOrientation is stored, or no turn would look new. A
    // repeat of the same orientation falls through to the shape checks below and gets no rebuild.
    if (mTESSELUIMode == CORVID_UI_MODE_UNIVERSAL && orientation != tesselOrientation) {
        // A new orientation rebuilds the bars for the new shape, whatever it is.
        tesselOrientation = orientation;
        // The utilities need the new orientation before the caller rebuilds, because
        // isUniversalLandscape asks them for the shape.
        mUtilities->setOrientation(orientation);
        decision.accepted = true;
        decision.followUp = TESSEL_AutorotationDecision::FollowUp::UniversalRebuild;
        return decision;
    }
    tesselOrientation = orientation;
    bool const universal = mTESSELUIMode == CORVID_UI_MODE_UNIVERSAL;
    if (mTESSELUIMode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
        (universal && mUtilities->isLandscape())) {
        decision.accepted = isLandscapeOrientation(orientation);
    } else if (mTESSELUIMode == CORVID_UI_MODE_PORTRAIT_PHONE ||
               (universal && mUtilities->isPortrait())) {
        decision.accepted = orientation == 1 || orientation == 2;
    } else if (mTESSELUIMode == CORVID_UI_MODE_IPAD) {
        mOrientationLandscape = isLandscapeOrientation(orientation);
        decision.accepted = true;
        decision.followUp = TESSEL_AutorotationDecision::FollowUp::TabletRelayout;
        decision.background =
            mOrientationLandscape
                ? TESSEL_ImageFrame{{0, 0, 1024, 768}, "ipad_landscape_black_bg.png"}
                : TESSEL_ImageFrame{{0, 0, 768, 1024}, "ipad_portrait_black_bg.png"};
    }
    return decision;
}

float TESSEL_UILayout::resizeBGImage(float wantedHeight) const {
    if (mTESSELUIMode != CORVID_UI_MODE_IPAD)
        return 0;
    // Clamps to 425 at least and 748 or 1000 at most: 300 becomes 425, and 800 becomes 748 in
    // landscape but stays 800 in portrait.
    if (wantedHeight < 425)
        return 425;
    return std::min(wantedHeight, mOrientationLandscape ? 748.0f : 1000.0f);
}

char const* TESSEL_UILayout::backgroundImageName() const {
    if (isLandscapePhoneLayout())
        return "land_global_bg.png";
    if (mTESSELUIMode == CORVID_UI_MODE_IPAD)
        return "ipad_portrait_black_bg.png";
    return "global_bg.png";
}

std::optional<TESSEL_ImageFrame> TESSEL_UILayout::panelBackground() const {
    if (isLandscapePhoneLayout())
        return TESSEL_ImageFrame{{getContentXOffset(), 0, PANEL_WIDTH, 422}, "global_bg.png"};
    if (mTESSELUIMode == CORVID_UI_MODE_IPAD)
        return TESSEL_ImageFrame{{getContentXOffset(), 10, PANEL_WIDTH, 480}, "ipad_global_bg.png"};
    return std::nullopt;
}

TESSEL_CatBarPlacement TESSEL_UILayout::catBarPlacement(Size nibSize) const {
    if (isSideLayout()) {
        float const x = mRightNavBar ? getScreenWidth() - nibSize.width : 0;
        float const y = mTESSELUIMode == CORVID_UI_MODE_IPAD ? 10 : 5;
        return {"TESSEL_LandscapeCatBar", {x, y, nibSize.width, nibSize.height}};
    }
    return {"TESSEL_CatBarView",
            {0, mainScreenBounds.height - nibSize.height, nibSize.width, nibSize.height}};
}

// With bars of 44 and 49 points the portrait view starts at 44 - 22 = 22 and is 480 - (44 + 49 -
// 22) = 409 high, so it ends at 431, 49 above the lower edge. On a landscape phone -22 + 342 = 320
// meets that edge exactly.
TESSEL_ScreenPlacement TESSEL_UILayout::screenPlacement(float screenViewWidth) const {
    float const x = getContentXOffset();
    if (mTESSELUIMode == CORVID_UI_MODE_IPAD)
        return {{x, navBarHeight - TOP_STRIP + 10, screenViewWidth, 480}, false};
    if (isLandscapePhoneLayout())
        return {{x, -TOP_STRIP, screenViewWidth, 342}, false};
    Rect const main = getMainRect();
    return {{0, navBarHeight - TOP_STRIP, main.width,
             main.height - (navBarHeight + catBarHeight - TOP_STRIP)},
            true};
}

// Uses the popup's size and ignores its position. On a landscape phone, 280 by 400 is cut to 320
// high and placed at x = 20 + 80 = 100, y = 0.
Rect TESSEL_UILayout::getLoadingPopupRect(Rect popup) const {
    float const w = popup.width;
    if (isLandscapePhoneLayout()) {
        float const h = std::min(popup.height, PHONE_SHORT_SIDE);
        return {(PANEL_WIDTH - w) / 2 + getContentXOffset(), (PHONE_SHORT_SIDE - h) / 2, w, h};
    }
    if (mTESSELUIMode == CORVID_UI_MODE_IPAD) {
        float const nav = getNavBarHeight();
        // A popup taller than the screen's view gets that view's height plus the navigation bar's:
        // with 400 and 44, a 500-point popup becomes 444 and lands at y = 0 / 2 + 10 = 10. Without
        // a screen, the popup keeps its height and is centred against 480.
        float h = popup.height;
        if (hasCurrentScreen && h > currentScreenViewHeight)
            h = currentScreenViewHeight + nav;
        float const below = hasCurrentScreen ? currentScreenViewHeight : 480;
        return {(PANEL_WIDTH - w) / 2 + getContentXOffset(), (below + nav - h) / 2 + 10, w, h};
    }
    float const h = std::min(popup.height, PHONE_LONG_SIDE);
    return {(PANEL_WIDTH - w) / 2, (PHONE_LONG_SIDE - h) / 2, w, h};
}

// Quarter turns count clockwise, as resetLogoFrame expects, so the anticlockwise turn is 3 while
// its angle is -PI / 2.
std::optional<TESSEL_LogoTurn> TESSEL_UILayout::changeLogoOrientation(int orientation) const {
    constexpr float PI = std::numbers::pi_v<float>;
    constexpr TESSEL_LogoTurn UPRIGHT{0, 0};
    constexpr TESSEL_LogoTurn CLOCKWISE{1, PI / 2};
    constexpr TESSEL_LogoTurn HALF{2, PI};
    constexpr TESSEL_LogoTurn ANTICLOCKWISE{3, -PI / 2};
    switch (mTESSELUIMode) {
        case CORVID_UI_MODE_PORTRAIT_PHONE:
            return orientation == 2 ? HALF : UPRIGHT;
        case CORVID_UI_MODE_LANDSCAPE_PHONE:
            return orientation == 4 ? ANTICLOCKWISE : CLOCKWISE;
        case CORVID_UI_MODE_IPAD:
        case CORVID_UI_MODE_UNIVERSAL:
            switch (orientation) {
                case 3:
                    return CLOCKWISE;
                case 4:
                    return ANTICLOCKWISE;
                case 2:
                    return HALF;
                default:
                    return UPRIGHT;
            }
        default:
            return std::nullopt;
    }
}

Rect TESSEL_UILayout::resetLogoFrame(int quarterTurn) const {
    // Brings a negative or large turn into 0 to 3, as % keeps the sign in C++: -1 gives 3 and 5
    // gives 1.
    int const q = ((quarterTurn % 4) + 4) % 4;
    bool const odd = q % 2 == 1;
    platform::ui::Size const logo{odd ? logoOriginalFrame.height : logoOriginalFrame.width,
                                  odd ? logoOriginalFrame.width : logoOriginalFrame.height};
    // A turned game swaps which offset runs along the screen's x.
    float const alongX = odd ? mLogoOffsetY : mLogoOffsetX;
    float const alongY = odd ? mLogoOffsetX : mLogoOffsetY;
    // The sum below needs the corner constants numbered clockwise from top-left at 0. One turn
    // takes a 60 by 30 logo at corner 0, offsets 10 and 1, to the top-right of a 320 by 480
    // screen: now 30 by 60, at x = 320 - 30 - 1 = 289, y = 10.
    int const position = originalLogoPos >= 0 && originalLogoPos <= 3 ? originalLogoPos : 0;
    // Turning the game's picture a quarter moves each of its corners one corner on, clockwise
    // (top-left, top-right, bottom-right, bottom-left).
    return logoCornerFrame((position + q) % 4, {mainScreenBounds.width, mainScreenBounds.height},
                           logo, alongX, alongY);
}

Rect TESSEL_UILayout::logoCornerFrame(int position, platform::ui::Size screen,
                                      platform::ui::Size logo, float offsetX, float offsetY) {
    float const left = offsetX;
    float const right = screen.width - logo.width - offsetX;
    float const top = offsetY;
    float const bottom = screen.height - logo.height - offsetY;
    switch (position) {
        case CORVID_LOGO_TOP_RIGHT:
            return {right, top, logo.width, logo.height};
        case CORVID_LOGO_BOTTOM_RIGHT:
            return {right, bottom, logo.width, logo.height};
        case CORVID_LOGO_BOTTOM_LEFT:
            return {left, bottom, logo.width, logo.height};
        default:
            return {left, top, logo.width, logo.height};
    }
}

TESSEL_LandingOperation TESSEL_UILayout::handleLandOnTESSELScreen(
    std::optional<std::string> const& link, bool loggedIn) {
    if (!link)
        return TESSEL_LandingOperation::GoToAddFriends;
    // Decoding comes first so that a link with escapes can equal a plain table entry.
    std::string const decoded = platform::percentDecode(*link);
    // Escapes that are not UTF-8 make no text; such a link is an unknown one.
    if (!isWellFormedUtf8(decoded))
        return TESSEL_LandingOperation::GoToAddFriends;
    for (LandingLink const& entry : LANDING_LINKS) {
        if (decoded == entry.link)
            return entry.operation;
    }
    if (decoded == LOGIN_LINK)
        return loggedIn ? TESSEL_LandingOperation::GoToFriends
                        : TESSEL_LandingOperation::ShowRegistrationUI;
    return TESSEL_LandingOperation::GoToAddFriends;
}

// trackingName does not identify a screen: 3 and 5 both report Profile. Screen 6 sets clearsTitle,
// which tells its missing title key apart from one that keeps the old title.
TESSEL_ScreenEntry TESSEL_UILayout::screenEntry(int screen) {
    using C = TESSEL_ScreenController;
    switch (screen) {
        case 1:
            return {C::News, TESSEL_CAT_NEWS_STR, false, "Newsfeed"};
        case 2:
            return {C::Friends, TESSEL_CAT_FRIENDS_STR, false, "Friends"};
        case 3:
            return {C::Profile, TESSEL_CAT_PROFILE_STR, false, "Profile"};
        case 4:
            return {C::FriendProfile, TESSEL_CAT_FRIENDS_STR, false, "Friend Profile"};
        case 5:
            return {C::ProfileSettings, TESSEL_CAT_PROFILE_STR, false, "Profile"};
        case 6:
            return {C::DisabledDialog, std::nullopt, true, ""};
        default:
            // 0 (the registration UI or nothing) and unknown numbers: no screen, title kept.
            return {};
    }
}
