// The social UI root's floating logo over the game: its pictures (a missing custom one falls
// back to the built-in logo with a warning), the invitation badge on it, its corner and
// offsets with the bounds check, the press that opens the UI, the bars' logo that leaves it,
// and the badge poll on the main run loop with the invitation fetch it sends.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/RunLoop.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_NewsFeed.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

using platform::Value;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

// tesselLogoPressed lands on this link instead of the plain UI when invitations are waiting.
constexpr char INVITES_LINK[] = "qkcorvid://feeds/invites";
// The array of stories sits under this key in the reply that handleInvitesRetrieved reads.
constexpr char CHALLENGES_KEY[] = "fetchNewsChallenges";
// The offsets of the four corners keep the logo this far from the edges.
constexpr int CORNER_MARGIN_X = 10;
// setLogoOffset adds both margins to corner positions only; a custom position takes its offsets as
// they are.
constexpr int CORNER_MARGIN_Y = 1;
// A sender that is a friend, as the friend lookup records it.
constexpr int32_t IS_FRIEND = 2;
// Any other answer from the ownership lookup leaves a friend's story in place.
constexpr int OWNS_GAME = 2;

// The name appears only in the warning; builtIn is the picture loaded when the game's own one is
// missing.
struct LogoState {
    char const* name;
    char const* builtIn;
};
constexpr LogoState NORMAL_STATE{"normal state", "logo_back_to_game_btn.png"};
constexpr LogoState PRESSED_STATE{"pressed state", "logo_back_to_game_pressed.png"};

// The game's picture for the logo in that state, else the built-in one with the warning.
std::shared_ptr<platform::Bitmap const> logoPicture(std::string const& name, LogoState state) {
    if (std::shared_ptr<platform::Bitmap const> custom = platform::ui::imageNamed(name))
        return custom;
    sdk::PRINT_WARNING(
        "Warning!!!!!! Custom Corvid logo (%s) image could not be loaded, please "
        "make sure image file \"%s\" is included in the project. Switching to "
        "Original Corvid logo image.",
        state.name, name.c_str());
    return platform::ui::imageNamed(state.builtIn);
}

// Where the badge sits on the logo button in each corner.
platform::ui::Point badgeOrigin(int position) {
    // On the right corners the negative x lets the badge hang over the logo's left edge, towards
    // the middle of the screen. The top left corner and a custom position share the default.
    switch (position) {
        case CORVID_LOGO_TOP_RIGHT:
            return {-10, 0};
        case CORVID_LOGO_BOTTOM_RIGHT:
            return {-10, -3};
        case CORVID_LOGO_BOTTOM_LEFT:
            return {20, -3};
        default:
            return {21, 0};
    }
}

// The integer a story's game id holds; 0 for none or a text that is not one.
int sellIdOf(std::optional<std::string> const& text) {
    // The 0 stays when parsing fails. from_chars stops at the first character that is no digit, so
    // "12ab" gives 12 while "ab" gives 0.
    int value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// Whether a challenge story should go: its sender is no friend (or unknown), or a friend's
// story that cannot be taken up for a game the player already owns.
bool isUnwantedChallenge(TESSEL_NewsFeed const& story) {
    std::optional<SocialUser> const sender = GetUserImmediate(story.mMeridianId);
    if (!sender || sender->is_friend != IS_FRIEND)
        return true;
    // This test comes before ownership, so a friend's story that can be taken up is kept even for
    // a game the player owns.
    if (story.mChallengeable)
        return false;
    // Without a current user ownership cannot be told, and the story is kept.
    std::optional<SocialUser> const player = MTXTESSEL_GetCurrentUser();
    return player && player->ownsSellId(sellIdOf(story.mSellId)) == OWNS_GAME;
}

}  // namespace

// ---- The button

void TESSELUIMainViewController::setCustomLogoIcon(std::string const& normalImage,
                                                   std::string const& highlightedImage) {
    // An empty name keeps the one already held, so either picture can be changed alone.
    // showLogoButton reads the names only while building the button; a button that already exists
    // keeps its pictures until hideTesselLogo drops it.
    if (!normalImage.empty())
        mLogoIconNormal = normalImage;
    if (!highlightedImage.empty())
        mLogoIconHighlighted = highlightedImage;
}

// The button is built on the first call and kept; later calls only unhide it and attach it again.
// The position serves the badge alone here, and only during building: the logo's own corner is set
// by setLogoPosition.
void TESSELUIMainViewController::showLogoButton(int position) {
    if (!mTESSELLogoIcon) {
        std::shared_ptr<platform::Bitmap const> const normal =
            logoPicture(mLogoIconNormal, NORMAL_STATE);
        std::shared_ptr<platform::Bitmap const> const pressed =
            logoPicture(mLogoIconHighlighted, PRESSED_STATE);
        // The normal picture sets the logo's size, and a missing one gives 0 by 0. setLogoPosition
        // reuses this size for every placement.
        logoOriginalFrame = {0, 0, normal ? static_cast<float>(normal->width) : 0,
                             normal ? static_cast<float>(normal->height) : 0};
        mTESSELLogoIcon = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                                 logoOriginalFrame);
        mTESSELLogoIcon->setImage(normal);
        mTESSELLogoIcon->setImage(pressed, platform::ui::ControlState::Highlighted);
        // The action holds a bare pointer to the controller, which therefore has to outlive the
        // button's presses.
        mTESSELLogoIcon->addAction(platform::ui::ControlEvent::TouchDown,
                                   [this] { tesselLogoPressed(); });

        // The badge is optional: if its view cannot be made, the logo still works and
        // updateNewsBadgeCounter skips it.
        mTESSELLogoCounter = TESSEL_CounterView::counterViewFromNib();
        if (mTESSELLogoCounter) {
            Rect frame = mTESSELLogoCounter->frame();
            platform::ui::Point const origin = badgeOrigin(position);
            frame.x = origin.x;
            frame.y = origin.y;
            mTESSELLogoCounter->setFrame(frame);
            mTESSELLogoCounter->setLblValue(0);
            mTESSELLogoIcon->addSubview(mTESSELLogoCounter);
            mTESSELLogoCounter->setLblValue(TESSEL_DataManager::fetchNewsInvitesBadgeCount());
        }
        // Without a login there is nothing to poll for; authenticationDone and handleAutoLoginDone
        // start the timer once somebody is logged in.
        if (SBIsLoggedIn())
            startUpdateInvitesBadgeCountTimer();
    }
    // Detaching first moves the logo to the current game window even if it was attached elsewhere
    // before. With no window it stays built but unattached.
    mTESSELLogoIcon->removeFromSuperview();
    mTESSELLogoIcon->setHidden(false);
    if (mGameWindow && mGameWindow->views())
        mGameWindow->views()->addSubview(mTESSELLogoIcon);
}

// Gives fixed texts for the log lines. An unknown number also gets a text, never null, so the
// result can go straight into a %s.
char const* TESSELUIMainViewController::getLogoPositionName(int position) {
    switch (position) {
        case CORVID_LOGO_TOP_LEFT:
            return "CORVID_LOGO_POSITION_TOP_LEFT";
        case CORVID_LOGO_TOP_RIGHT:
            return "CORVID_LOGO_POSITION_TOP_RIGHT";
        case CORVID_LOGO_BOTTOM_RIGHT:
            return "CORVID_LOGO_POSITION_BOTTOM_RIGHT";
        case CORVID_LOGO_BOTTOM_LEFT:
            return "CORVID_LOGO_POSITION_BOTTOM_LEFT";
        case CORVID_LOGO_CUSTOM:
            return "CORVID_LOGO_POSITION_CUSTOM";
        default:
            return "Invalid CORVID_LOGO_POSITION";
    }
}

// Checks the offsets against the screen and stores them; setLogoPosition later turns the stored
// values into a frame.
void TESSELUIMainViewController::setLogoOffset(int position, int offsetX, int offsetY) {
    // Custom offsets count as they stand, corner offsets are added to the margins: 5 and 5 become
    // 15 and 6 for a corner but stay 5 and 5 for a custom position.
    bool const custom = position == CORVID_LOGO_CUSTOM;
    float const x = static_cast<float>(custom ? offsetX : offsetX + CORNER_MARGIN_X);
    float const y = static_cast<float>(custom ? offsetY : offsetY + CORNER_MARGIN_Y);
    sdk::PRINT_LOG("setLogoOffset:%s offsetX:%d offsetY:%d", getLogoPositionName(position), offsetX,
                   offsetY);

    float width = getScreenWidth();
    float height = getScreenHeight();
    int const mode = getTESSELUIMode();
    // On a 768 by 1024 screen both sides count as 768, so a logo 60 wide passes at x 708 and fails
    // at 709.
    bool const turningLayout = mode == CORVID_UI_MODE_IPAD || mode == CORVID_UI_MODE_UNIVERSAL;
    // These layouts turn: the logo has to fit whichever side ends up across.
    if (turningLayout)
        width = height = std::min(width, height);
    // Before showLogoButton has built the button the size is zero, and the check below covers the
    // offset point alone.
    Size const logo = mTESSELLogoIcon
                          ? Size{mTESSELLogoIcon->frame().width, mTESSELLogoIcon->frame().height}
                          : Size{};

    // The far edges are cut to whole numbers before comparing, so 320.5 still fits a width of 320.
    // A negative offset fails at once.
    bool const fits = x >= 0 && y >= 0 && std::trunc(x + logo.width) <= width &&
                      std::trunc(y + logo.height) <= height;
    // Only offsets that fit are stored; rejected ones leave the earlier values in place.
    if (fits) {
        mLogoOffsetX = static_cast<int>(x);
        mLogoOffsetY = static_cast<int>(y);
    } else {
        // A custom position has no corner of its own, so the warning is worked out for the top
        // left one.
        int const corner = custom ? CORVID_LOGO_TOP_LEFT : position;
        Rect const at = TESSEL_UILayout::logoCornerFrame(corner, {width, height}, logo, x, y);
        int const left = static_cast<int>(at.x);
        int const top = static_cast<int>(at.y);
        sdk::PRINT_WARNING(
            "Warning!!!!!! Corvid logo position is out of bounds, switching it to "
            "%s default position.",
            getLogoPositionName(corner));
        sdk::PRINT_WARNING(
            "Logo rect bounds is (left=%d, top=%d, right=%d, bottom=%d), screensize "
            "is (w=%.2f, h=%.2f)",
            left, top, static_cast<int>(at.x + x + logo.width),
            static_cast<int>(at.y + y + logo.height), static_cast<double>(width),
            static_cast<double>(height));
        if (turningLayout)
            sdk::PRINT_WARNING(
                "Note: If Corvid UI mode is CORVID_UI_MODE_IPAD or CORVID_UI_MODE_UNIVERSAL, SDK "
                "uses the smallest side of screen as both screen width and height, to ensure logo "
                "is not out of bounds in all orientations.");
    }
    syncLayout();

    // Unless setLogoExpandedPosition has already chosen, a custom logo's side follows from the
    // half of the screen it starts in. At a width of 320 an offset of 160 gives 1, the right side,
    // and 159 gives 0. The stored offset is used, and the real width instead of the shortened one.
    if (custom && !mLogoPositionExpandedAlreadySet)
        mLogoPositionExpanded = 2.0f * static_cast<float>(mLogoOffsetX) >= getScreenWidth() ? 1 : 0;
}

// The position is recorded even without a button, but a frame is set only once showLogoButton has
// built one.
void TESSELUIMainViewController::setLogoPosition(int position) {
    mLogoPosition = position;
    mLayout.originalLogoPos = position;
    if (!mTESSELLogoIcon)
        return;
    // The bounds are read just after the sync, so that they match the current layout.
    syncLayout();
    Rect screen = mLayout.mainScreenBounds;
    // The hidden logo of a closed landscape phone layout is placed on the layout's own shape.
    if (!isTESSELUIShowing() && mTESSELLogoIcon->isHidden() && mLayout.isLandscapePhoneLayout())
        screen = getMainRect();
    // The size comes from the picture's original frame, not the button's present one, so placing
    // the logo repeatedly cannot build up a change in its size.
    mTESSELLogoIcon->setFrame(TESSEL_UILayout::logoCornerFrame(
        position, {screen.width, screen.height},
        {logoOriginalFrame.width, logoOriginalFrame.height}, static_cast<float>(mLogoOffsetX),
        static_cast<float>(mLogoOffsetY)));
}

// Only the side counts: both left corners give 0 and both right corners give 1.
void TESSELUIMainViewController::setLogoExpandedPosition(int position) {
    if (position == CORVID_LOGO_TOP_LEFT || position == CORVID_LOGO_BOTTOM_LEFT)
        mLogoPositionExpanded = 0;
    else if (position == CORVID_LOGO_TOP_RIGHT || position == CORVID_LOGO_BOTTOM_RIGHT)
        mLogoPositionExpanded = 1;
    // Set for every call, even one with another position that leaves the side unchanged; from then
    // on setLogoOffset no longer derives the side.
    mLogoPositionExpandedAlreadySet = true;
}

// Ignored while the UI is open, so an open UI keeps the mode it was opened in.
void TESSELUIMainViewController::setShowUIFullExpand(bool fullExpand) {
    if (!isTESSELUIShowing())
        mShowUIFullExpand = fullExpand;
}

// Drops the button and badge altogether instead of hiding them, so the next showLogoButton builds
// them afresh with the current picture names. The poll stops too, as its badge is gone.
void TESSELUIMainViewController::hideTesselLogo() {
    if (!mTESSELLogoIcon)
        return;
    mTESSELLogoIcon->removeFromSuperview();
    mTESSELLogoIcon.reset();
    mTESSELLogoCounter.reset();
    stopUpdateInvitesBadgeCountTimer();
    closeLogoMessage();
}

// Asks only whether a button exists and is not hidden, not whether it is attached to a window.
bool TESSELUIMainViewController::isLogoButtonShowing() const {
    return mTESSELLogoIcon && !mTESSELLogoIcon->isHidden();
}

// ---- Presses

bool TESSELUIMainViewController::pressLogoMessageButton() {
    // Returns true only when the message bubble took the press; false lets tesselLogoPressed carry
    // on with its own choice.
    if (!mLogoMessageViewController || !mLogoMessageViewController->isButtonShowing())
        return false;
    mLogoMessageViewController->button1Pressed();
    return true;
}

// A press is offered to the message bubble first, then goes to waiting invitations, and opens the
// plain UI last.
void TESSELUIMainViewController::tesselLogoPressed() {
    if (isTESSELUIShowing())
        return;
    // The source is recorded before any branch can return, because showRegistrationUI later hands
    // it to the registration UI.
    if (mShowUIFullExpand) {
        mTESSELSource = "Game";
        LogQKServer(TESSEL_TRACK_UI_ENTERED, TESSEL_TRACK_TEXT, std::string("Game"));
    } else {
        mTESSELSource = "Corvid UI Button";
        LogQKServer(TESSEL_TRACK_UI_ENTERED, TESSEL_TRACK_TEXT,
                    std::string("Corvid Corner Button"));
    }
    if (pressLogoMessageButton())
        return;
    if (TESSEL_DataManager::fetchNewsInvitesBadgeCount() > 0) {
        landOnTESSELScreen(std::string(INVITES_LINK));
    } else {
        closeLogoMessage();
        showTESSELUI();
    }
}

void TESSELUIMainViewController::logoPressed() {
    // An exit is tracked here only if it cuts a wait short: a popup message over the open UI, or a
    // registration screen that is loading. Other presses leave without these events.
    if (isTESSELUIShowing() &&
        TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController()) {
        LogQKServer(TESSEL_TRACK_EXIT, TESSEL_TRACK_TEXT, std::string("User Exit UI"),
                    TESSEL_TRACK_TEXT,
                    std::string(TESSEL_UILayout::screenEntry(mECurrentScreen).trackingName));
    } else if (isRegUIShowing() && mRegViewController->isLoading()) {
        LogQKServer(TESSEL_TRACK_EXIT, TESSEL_TRACK_TEXT, std::string("User Exit UI"),
                    TESSEL_TRACK_TEXT,
                    std::string(getRegistrationCurrentScreen() == 2 ? "Registration" : "SignIn"));
    }
    // With the logo switched off there is no floating logo to return to, so the whole UI is
    // hidden.
    if (IsCorvidLogoDisabled())
        HideCorvidUI();
    else
        exitAndGoToGamePlay();
}

// ---- Badge and poll

void TESSELUIMainViewController::fetchInvites() {
    // The poll does not check the login itself; a tick with nobody logged in ends here.
    if (!IsLoggedIn())
        return;
    // One observation per fetch: a poll firing before the last reply must not answer twice.
    platform::NotificationCenter::defaultCenter().removeObserver(this,
                                                                 DM_NEWS_INVITES_DATA_RETRIEVED);
    // Observing comes before the request, so that even an immediate reply finds its handler.
    observe(DM_NEWS_INVITES_DATA_RETRIEVED, &TESSELUIMainViewController::handleInvitesRetrieved);
    TESSEL_DataManager::getSharedInstance().fetchNewsInvitesBatch(false);
}

// Deletes the unwanted challenges from the reply, lowers the stored count by that number and then
// refreshes the visible badges.
void TESSELUIMainViewController::handleInvitesRetrieved(Value const& userInfo) {
    int const before = TESSEL_DataManager::getChallengesBadgeCount();
    int removed = 0;
    Value const* const stories = userInfo.find(CHALLENGES_KEY);
    // A reply without the key, or with something other than an array there, removes nothing, yet
    // the badges are still refreshed and the observation ended.
    if (Value::Array const* const list = stories ? stories->asArray() : nullptr) {
        for (Value const& item : *list) {
            std::optional<TESSEL_NewsFeed> const story = TESSEL_NewsFeed::fromValue(item);
            // A story without its id cannot be named to the server for deletion.
            if (!story || !story->mNewsFeedId || !isUnwantedChallenge(*story))
                continue;
            TESSEL_DataManager::getSharedInstance().deleteStory(*story->mNewsFeedId);
            ++removed;
        }
    }
    // With 5 before and 2 removed the count becomes 3; with 1 before and 2 removed it stops at 0
    // instead of going negative.
    TESSEL_DataManager::setChallengesBadgeCount(std::max(before - removed, 0));
    if (mECurrentScreen == TESSEL_SCREEN_NEWS) {
        if (auto* const news = screenOps<TESSEL_NewsScreenOps>(mNewsViewController))
            news->setRightTabNumber(TESSEL_DataManager::fetchNewsInvitesBadgeCount());
    }
    // Runs after the new count is stored, so the badge is not drawn from the old one.
    updateNewsBadgeCounter();
    platform::NotificationCenter::defaultCenter().removeObserver(this,
                                                                 DM_NEWS_INVITES_DATA_RETRIEVED);
}

// The poll is only started to find a first invitation: with some already waiting nothing is
// scheduled, and a timer already running is left as it is.
void TESSELUIMainViewController::startUpdateInvitesBadgeCountTimer() {
    if (TESSEL_DataManager::fetchNewsInvitesBadgeCount() > 0)
        return;
    // Without this an earlier repeating timer would lose its id when the member is overwritten,
    // and could no longer be cancelled.
    stopUpdateInvitesBadgeCountTimer();
    platform::RunLoop* const loop = platform::RunLoop::main();
    if (!loop)
        return;
    // The timer repeats and holds a bare pointer to the controller, so it has to be cancelled
    // before the controller goes away.
    mUpdateInvitesBadgeCountTimer = loop->schedule(std::chrono::seconds(GetBadgePollTimeInterval()),
                                                   true, [this] { fetchInvites(); });
}

// An id of 0 means no timer, which makes repeated calls harmless. The id is cleared even when
// there is no main loop to cancel it on.
void TESSELUIMainViewController::stopUpdateInvitesBadgeCountTimer() {
    if (!mUpdateInvitesBadgeCountTimer)
        return;
    if (platform::RunLoop* const loop = platform::RunLoop::main())
        loop->cancel(mUpdateInvitesBadgeCountTimer);
    mUpdateInvitesBadgeCountTimer = 0;
}

// Only the badge in use is updated: the bar's while the UI is open, otherwise the one on the
// floating logo.
void TESSELUIMainViewController::updateNewsBadgeCounter() {
    int const count = TESSEL_DataManager::fetchNewsInvitesBadgeCount();
    if (isTESSELUIShowing()) {
        if (mCatBar)
            mCatBar->setNewsBadgeCounter(count);
    } else if (mTESSELLogoCounter) {
        mTESSELLogoCounter->setLblValue(count);
    }
}
