// The social UI root's logo bubble: the server messages the game triggers, the welcome back
// with the player's avatar, the logged-in and password-reminder bubbles, where the bubble
// points and which arrow it has, and what its buttons do.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/RunLoop.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"

#include <chrono>

using platform::Value;
using platform::ui::Point;
using platform::ui::Rect;

namespace {

constexpr int EVENT_LOGO_MESSAGE_SHOWN = 131;
constexpr int EVENT_LOGO_MESSAGE_NOT_SHOWN = 132;
constexpr int EVENT_LOGO_MESSAGE_CLOSED = 133;
constexpr int TRACK_LOGO_MESSAGE_BUTTON = 80051;
constexpr int TRACK_LOGO_MESSAGE_DISMISSED = 80052;
constexpr int KEY_TYPE_MESSAGE_ID = 23;

constexpr char WELCOME_BACK_TYPE[] = "corvid_logo_welcomeback";
constexpr char GLOBAL_EVENT_TYPE[] = "corvid_logo_message";
constexpr char LOGO_MESSAGE_SOURCE[] = "Logo Message";
// The arrow's tip stands this far from the logo's centre.
constexpr float ANCHOR_PAD = 20;
constexpr auto WELCOME_BACK_SECONDS = std::chrono::seconds(5);
constexpr auto PASSWORD_REMINDER_SECONDS = std::chrono::seconds(10);

// The data of the bubble's game events: the message's type, the platform's own messages under
// one name; nothing without a message or a type.
Value messageTypeData(std::optional<LogoMessage> const& message) {
    // The absent case covers both a bubble shown before any message was kept and a server record
    // without a type; both give an empty Value, so callers can pass currLogoMessage on without
    // testing it.
    if (!message || !message->m_messageType)
        return Value();
    if (IsGlobalMessageType(message->m_messageType))
        return Value(std::string(GLOBAL_EVENT_TYPE));
    return Value(*message->m_messageType);
}

// The signed-in player as the data manager last set it, else as the SDK knows it.
std::optional<SocialUser> signedInPlayer() {
    if (std::shared_ptr<TESSEL_MyProfile> const profile =
            TESSEL_DataManager::getSharedInstance().mMyProfile)
        return SocialUser(*profile);
    return MTXTESSEL_GetCurrentUser();
}

}  // namespace

// ---- Showing and closing

bool TESSELUIMainViewController::isLogoMessageShowing() const {
    // This tests that a controller exists, not that its view is visible. A bubble whose view is
    // hidden still counts as showing here, while showLogoMessage treats it as replaceable.
    return mLogoMessageViewController != nullptr;
}

// Two paths leave from here. A server type is fetched and comes back through
// handleLogoMessageRetrieved. An empty or welcome-back type goes through the avatar notification
// to handleSetSocialUserForWelcomeBackMessage and ignores overrideValues. Neither path creates the
// bubble directly in this method.
void TESSELUIMainViewController::triggerLogoMessage(std::string const& messageType,
                                                    Value const& overrideValues) {
    TESSEL_DataManager& data = TESSEL_DataManager::getSharedInstance();
    if (!messageType.empty() && messageType != WELCOME_BACK_TYPE) {
        // One observation however many triggers wait: the first answer ends it.
        platform::NotificationCenter::defaultCenter().removeObserver(this, DM_GET_LOGO_MESSAGE);
        observe(DM_GET_LOGO_MESSAGE, &TESSELUIMainViewController::handleLogoMessageRetrieved);
        data.fetchLogoMessage(messageType, overrideValues);
        return;
    }
    // The welcome is skipped while a local bubble is up, once it has been shown, and after a
    // cancelled auto login. mNeedsToShowWelcome is cleared only after a bubble was really made, so
    // an earlier failed attempt does not block this one.
    if (mLocalLogoMessage || !mNeedsToShowWelcome || mAutoLoggingCancelled)
        return;
    if (std::optional<SocialUser> const user = MTXTESSEL_GetCurrentUser())
        data.setUser(*user);
    // The handler is registered before notifyAvatarsLoaded, so that a notification posted during
    // that call already finds it. The registration stays until closeLogoMessage closes a local
    // bubble and swaps it for handleAvatarsLoaded.
    observe(DM_LOAD_AVATARS, &TESSELUIMainViewController::handleSetSocialUserForWelcomeBackMessage);
    data.notifyAvatarsLoaded();
}

void TESSELUIMainViewController::handleLogoMessageRetrieved(Value const& userInfo) {
    Value const* const coded = userInfo.find("fetchLogoMessage:overrideValues:");
    // An answer without the coded record empties currLogoMessage instead of keeping the previous
    // message. showLogoMessage then takes its last branch and reports the message as not shown,
    // with no type.
    currLogoMessage = coded ? archivedRecord<LogoMessage>(*coded) : std::nullopt;
    showLogoMessage();
    platform::NotificationCenter::defaultCenter().removeObserver(this, DM_GET_LOGO_MESSAGE);
}

// The phone modes have one fixed arrow each, 2 for portrait and 1 for landscape, whatever the
// argument says. Only the iPad mode depends on it: 2 at the floating logo, 1 inside the open UI.
// Every other mode follows the device's current orientation.
int TESSELUIMainViewController::logoMessageArrowStyle(bool atFloatingLogo) const {
    switch (getTESSELUIMode()) {
        case CORVID_UI_MODE_PORTRAIT_PHONE:
            return 2;
        case CORVID_UI_MODE_LANDSCAPE_PHONE:
            return 1;
        case CORVID_UI_MODE_IPAD:
            return atFloatingLogo ? 2 : 1;
        default:
            return mUtilities->isLandscape() ? 1 : 2;
    }
}

void TESSELUIMainViewController::showLogoMessage() {
    if (IsCorvidLogoDisabled()) {
        SBSendGameEventWithDelay(EVENT_LOGO_MESSAGE_NOT_SHOWN, -1,
                                 messageTypeData(currLogoMessage));
        return;
    }
    // Visible means made, loaded and not hidden; all three are needed. The view is asked for only
    // after isViewLoaded, so the test does not touch a view that does not exist yet.
    bool const bubbleVisible = mLogoMessageViewController &&
                               mLogoMessageViewController->isViewLoaded() &&
                               !mLogoMessageViewController->view()->isHidden();
    // A message is shown only with an id of zero or more and when no visible bubble is in the way.
    // An id of -1, for example, falls through to the not-shown event below, as does an empty
    // currLogoMessage.
    if (currLogoMessage && currLogoMessage->m_messageId >= 0 && !bubbleVisible) {
        TESSEL_LogoMessageParams params;
        params.mButtonTitle = currLogoMessage->m_buttonTitle;
        params.mTitle = currLogoMessage->m_title;
        params.mMessage = currLogoMessage->m_body;
        params.mImageLinkUrl = currLogoMessage->m_imageURL;
        // A bubble hidden by its owner is replaced, not left behind.
        if (mLogoMessageViewController && mLogoMessageViewController->isViewLoaded())
            mLogoMessageViewController->view()->removeFromSuperview();
        mLogoMessageViewController.reset();
        // A message with nowhere to show is reported as not shown, not as shown.
        if (showBubbleWithParams(std::move(params))) {
            SBSetGlobalLogoMessageDisplayed();
            SBSendGameEventWithDelay(EVENT_LOGO_MESSAGE_SHOWN, -1,
                                     messageTypeData(currLogoMessage));
            return;
        }
    }
    SBSendGameEventWithDelay(EVENT_LOGO_MESSAGE_NOT_SHOWN, -1, messageTypeData(currLogoMessage));
}

// The open UI takes precedence over the floating logo as the place for the bubble. The parameters
// come by value because the delegate, arrow and parent are filled in here. On false nothing has
// been created and mCurrLogoMessageParams is unchanged, so a caller may simply try again later.
bool TESSELUIMainViewController::showBubbleWithParams(TESSEL_LogoMessageParams params) {
    params.mDelegate = this;
    if (isTESSELUIShowing()) {
        params.mArrowStyle = logoMessageArrowStyle(false);
        params.mParentView = view();
    } else if (isLogoButtonShowing() && mGameWindow && mGameWindow->views()) {
        params.mArrowStyle = logoMessageArrowStyle(true);
        params.mParentView.reset();
        params.mParentWindow = mGameWindow->views();
    } else {
        return false;
    }
    createLogoMessageViewController(params);
    // The completed copy is kept, with parent and arrow style, not the caller's half-filled one.
    mCurrLogoMessageParams = params;
    placeLogoMessage(platform::ui::deviceFacts().statusBarOrientation);
    return true;
}

void TESSELUIMainViewController::createLogoMessageViewController(
    TESSEL_LogoMessageParams const& params) {
    mLogoMessageViewController =
        TESSEL_LogoMessageViewController::createLogoMessageViewController(params);
}

// Without a bubble this returns at once: no event is sent and mLocalLogoMessage stays as it is.
// Callers that test the flag after closing rely on that difference.
void TESSELUIMainViewController::closeLogoMessage() {
    if (!mLogoMessageViewController)
        return;
    cancelLogoMessageTimers();
    // The member is emptied before the view is removed and the event sent, so a call that comes
    // back into closeLogoMessage meanwhile finds nothing to close. The local pointer keeps the
    // controller alive until the end of the method.
    std::shared_ptr<TESSEL_LogoMessageViewController> const closing =
        std::move(mLogoMessageViewController);
    mLogoMessageViewController.reset();
    if (closing->isViewLoaded())
        closing->view()->removeFromSuperview();
    closing->delegate = nullptr;
    // Only a local bubble switches the avatar notification back. The old observation is removed
    // first, which drops the welcome-back handler, and handleAvatarsLoaded then takes the
    // notification again.
    if (mLocalLogoMessage) {
        mLocalLogoMessage = false;
        platform::NotificationCenter::defaultCenter().removeObserver(this, DM_LOAD_AVATARS);
        observe(DM_LOAD_AVATARS, &TESSELUIMainViewController::handleAvatarsLoaded);
    }
    // currLogoMessage is not cleared by a close, so the event can still name its type, and
    // logoMessageId keeps answering for it afterwards.
    SBSendGameEvent(EVENT_LOGO_MESSAGE_CLOSED, -1, messageTypeData(currLogoMessage));
}

void TESSELUIMainViewController::cancelLogoMessageTimers() {
    // A close timer belongs to the bubble it was set for: it never closes a later one.
    platform::RunLoop* const loop = platform::RunLoop::main();
    // Both ids are zeroed even when there is no main loop to cancel on, which keeps the rule that
    // 0 means no timer waits.
    for (platform::RunLoop::TimerId* timer : {&mWelcomeBackCloseTimer, &mEnterPasswordCloseTimer}) {
        if (*timer && loop)
            loop->cancel(*timer);
        *timer = 0;
    }
}

void TESSELUIMainViewController::dropLogoMessage() {
    cancelLogoMessageTimers();
    if (!mLogoMessageViewController)
        return;
    mLogoMessageViewController->delegate = nullptr;
    if (mLogoMessageViewController->isViewLoaded())
        mLogoMessageViewController->view()->removeFromSuperview();
    mLogoMessageViewController.reset();
}

// ---- The welcome back

void TESSELUIMainViewController::handleSetSocialUserForWelcomeBackMessage(Value const&) {
    // Later avatar loads reach this too until a local bubble closes: once the welcome was shown
    // they must not close whatever bubble shows now.
    if (!mNeedsToShowWelcome)
        return;
    // A player with an avatar address waits for the picture and the welcome opens from the cache's
    // reply. With no player, no avatar or no address text, it opens at once without a picture.
    std::optional<SocialUser> const player = signedInPlayer();
    if (player && player->avatar && hasText(player->avatar->imageUrl))
        getLogoMessageWelcomeBackIcon(*player->avatar->imageUrl);
    else
        showLogoMessageWelcomeBack(nullptr);
}

void TESSELUIMainViewController::getLogoMessageWelcomeBackIcon(std::string const& url) {
    PictureImageCache& cache = sharedPictureImageCache();
    // An earlier request is withdrawn first, so repeated avatar notifications leave one pending
    // picture and one reply. The callback captures this, and the asker token is what ties it to
    // the root's lifetime.
    cache.cancelDelegate(mWelcomeBackIconAsker.weak());
    cache.getImageWithDelegate(
        mWelcomeBackIconAsker.weak(),
        [this](PictureReply const& reply) { logoMessageWelcomBackIconUrlDoneLoading(reply.image); },
        url);
}

void TESSELUIMainViewController::logoMessageWelcomBackIconUrlDoneLoading(
    std::shared_ptr<platform::Bitmap const> image) {
    // The flag is tested again because time passes between request and reply; the welcome may have
    // been shown by another path in the meantime.
    if (mNeedsToShowWelcome)
        showLogoMessageWelcomeBack(std::move(image));
}

void TESSELUIMainViewController::showLogoMessageWelcomeBack(
    std::shared_ptr<platform::Bitmap const> image) {
    if (IsCorvidLogoDisabled())
        return;
    // The close comes before currLogoMessage is replaced, so the closed event carries the type of
    // the bubble that leaves, not that of the welcome.
    closeLogoMessage();
    // After a successful close the local flag is false. It can still be true here only when it was
    // set with no bubble to close, and then the welcome stays away.
    if (mLocalLogoMessage || !mNeedsToShowWelcome)
        return;
    LogoMessage welcome;
    welcome.m_messageType = std::string(WELCOME_BACK_TYPE);
    currLogoMessage = welcome;

    std::optional<SocialUser> const player = signedInPlayer();
    TESSEL_LogoMessageParams params;
    params.mMessage = TESSEL_StringManager::getSharedInstance()->getStringWithKeyAndData(
        TESSEL_STRING_WELCOME_BACK_USER_STR, "%USERNAME%",
        player && player->displayname ? std::optional<std::string_view>(*player->displayname)
                                      : std::nullopt);
    params.mImage = std::move(image);
    // Without a place to show it the welcome waits for the next chance.
    if (!showBubbleWithParams(std::move(params)))
        return;
    // Both flags change only after the bubble exists. If showBubbleWithParams had failed,
    // mNeedsToShowWelcome would still be true and the avatar observation still in place, so the
    // next notification could try again.
    mLocalLogoMessage = true;
    mNeedsToShowWelcome = false;
    if (platform::RunLoop* const loop = platform::RunLoop::main())
        mWelcomeBackCloseTimer = loop->schedule(WELCOME_BACK_SECONDS, false, [this] {
            // The id is zeroed before closing because closeWelcomeBack leads to
            // cancelLogoMessageTimers, which would otherwise cancel the timer that is just firing.
            mWelcomeBackCloseTimer = 0;
            closeWelcomeBack();
        });
}

// ---- The logged-in and password-reminder bubbles

bool TESSELUIMainViewController::openLocalLogoMessage(int textKey) {
    // This makes the bubble but neither places it nor marks it as local. On true the caller must
    // do both, or the bubble has no position and the local closers below ignore it.
    if (IsCorvidLogoDisabled())
        return false;
    closeLogoMessage();
    if (mLocalLogoMessage)
        return false;
    TESSEL_LogoMessageParams params;
    params.mMessage = TESSEL_Text(textKey);
    params.mDelegate = this;
    // The parent is the root view without asking whether the UI is showing, unlike
    // showBubbleWithParams, which can fall back to the game's window.
    params.mParentView = view();
    params.mArrowStyle = logoMessageArrowStyle(false);
    createLogoMessageViewController(params);
    mCurrLogoMessageParams = params;
    return true;
}

// No close timer is set for this bubble, so it stays until it is dismissed, pressed or closed by
// another call.
void TESSELUIMainViewController::showLogoMessageLoggedIn() {
    if (!openLocalLogoMessage(TESSEL_LOGO_LOGO_INSTRUCTIONS_STR))
        return;
    placeLogoMessage(platform::ui::deviceFacts().statusBarOrientation);
    mLocalLogoMessage = true;
}

void TESSELUIMainViewController::showLogoMessageEnterPassword() {
    if (!openLocalLogoMessage(TESSEL_LOGO_MESSAGE_QK_PASSWORD_REMINDER_STR))
        return;
    // The last argument is fixed to true, which places the bubble as one in the open UI;
    // placeLogoMessage would pass the current answer of isTESSELUIShowing instead.
    mLogoMessageViewController->placeLogoMessageAtAnchorPoint(
        getLogoMessageAnchorPoint(), ANCHOR_PAD, convertToPortraitLogoMessagePosition(),
        platform::ui::deviceFacts().statusBarOrientation, true);
    mLocalLogoMessage = true;
    if (platform::RunLoop* const loop = platform::RunLoop::main())
        mEnterPasswordCloseTimer = loop->schedule(PASSWORD_REMINDER_SECONDS, false, [this] {
            mEnterPasswordCloseTimer = 0;
            closeEnterPasswordLogoMessage();
        });
}

void TESSELUIMainViewController::closeWelcomeBack() {
    // The local flag keeps this from closing a server message, which leaves the flag unset.
    if (mLogoMessageViewController && mLocalLogoMessage)
        closeLogoMessage();
}

void TESSELUIMainViewController::closeEnterPasswordLogoMessage() {
    if (mLogoMessageViewController && mLocalLogoMessage)
        closeLogoMessage();
}

// ---- The bubble's buttons

int TESSELUIMainViewController::logoMessageId() const {
    return currLogoMessage ? currLogoMessage->m_messageId : 0;
}

void TESSELUIMainViewController::logoMessageButtonPressed() {
    mTESSELSource = LOGO_MESSAGE_SOURCE;
    // The id is logged while currLogoMessage is still the pressed message; the close and the
    // landing that follow may run code that changes it.
    LogQKServer(TRACK_LOGO_MESSAGE_BUTTON, KEY_TYPE_MESSAGE_ID, std::to_string(logoMessageId()));
    LogQKServer(TESSEL_TRACK_UI_ENTERED, TESSEL_TRACK_TEXT, std::string(LOGO_MESSAGE_SOURCE));
    // Taken before the close: the link is the pressed message's.
    std::optional<std::string> const link =
        currLogoMessage ? currLogoMessage->m_actionLink : std::nullopt;
    closeLogoMessage();
    // The link only ever opens one of the social screens: landOnTESSELScreen's table decides,
    // anything else opens add-friends.
    landOnTESSELScreen(link);
}

void TESSELUIMainViewController::logoMessageDismissed() {
    LogQKServer(TRACK_LOGO_MESSAGE_DISMISSED, KEY_TYPE_MESSAGE_ID, std::to_string(logoMessageId()));
    closeLogoMessage();
}

// ---- Where the bubble points

Point TESSELUIMainViewController::getLogoMessageAnchorPoint() const {
    // A visible floating logo wins in every mode. Otherwise the anchor is the navigation bar's
    // logo in a portrait layout, or the category bar's logo frame when the layout is landscape or
    // the navigation bar has no logo view.
    if (mTESSELLogoIcon && !mTESSELLogoIcon->isHidden())
        return mTESSELLogoIcon->center();
    int const mode = getTESSELUIMode();
    bool const portraitLayout = mode == CORVID_UI_MODE_PORTRAIT_PHONE ||
                                (mode == CORVID_UI_MODE_UNIVERSAL && !mUtilities->isLandscape());
    if (portraitLayout && mNavBar && mNavBar->mLogoImgView) {
        // The logo's centre is relative to its bar, so the bar's origin is added. With a centre of
        // (40, 22) and a bar at (0, 20), the anchor is (40, 42). An unloaded bar adds nothing.
        Point const centre = mNavBar->mLogoImgView->center();
        Rect const bar = mNavBar->isViewLoaded() ? mNavBar->view()->frame() : Rect{};
        return {centre.x + bar.x, centre.y + bar.y};
    }
    return mCatLogoFrame.center();
}

// In the open UI the side of the navigation bar decides, 1 for right and 0 for left. At the
// floating logo a fixed position is passed on unchanged, and only a custom one is worked out from
// its offsets.
int TESSELUIMainViewController::convertToPortraitLogoMessagePosition() const {
    if (isTESSELUIShowing())
        return mLayout.mRightNavBar ? 1 : 0;
    if (mLogoPosition != CORVID_LOGO_CUSTOM)
        return mLogoPosition;
    // The screen is cut into quarters numbered clockwise from the upper left: 0, 1, 2, 3. On a 320
    // by 480 screen an offset of (200, 100) gives 1, as 200 is below 480 but 320 is not above 400.
    // An offset exactly on a middle line counts as right or lower.
    float const width = getScreenWidth();
    float const height = getScreenHeight();
    bool const upperHalf = 2.0f * static_cast<float>(mLogoOffsetY) < height;
    if (width > 2.0f * static_cast<float>(mLogoOffsetX))
        return upperHalf ? 0 : 3;
    return upperHalf ? 1 : 2;
}

void TESSELUIMainViewController::placeLogoMessage(int orientation) {
    // Layout code may call this on a turn without first asking whether a bubble is up.
    if (!mLogoMessageViewController)
        return;
    mLogoMessageViewController->placeLogoMessageAtAnchorPoint(
        getLogoMessageAnchorPoint(), ANCHOR_PAD, convertToPortraitLogoMessagePosition(),
        orientation, isTESSELUIShowing());
}
