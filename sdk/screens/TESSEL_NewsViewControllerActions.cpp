// The News screen's answers to the player's taps on its rows, its banner and its launch-error
// popup. Invitations are accepted, rejected, ignored, reported and blocked through the data
// manager one at a time, under the loading popup until the answer's notification; the Updates
// items' games are challenged, launched, shown or bought through the SDK core, each tap
// tracked. The expanded action row's challenge and dismiss buttons and the news rows'
// alternate button have no meaning on this screen: their bodies are empty.
#include "sdk/screens/TESSEL_NewsViewController.h"

#include "platform/app/RunLoop.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_Utilities.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

using platform::Value;
using platform::ui::IndexPath;
using Path = std::optional<IndexPath>;

// What sets the five invitation answers apart, as data: runInvitationAction reads it to check the
// item and send the request, finishInvitationAction to judge the answer. The notification's
// observer captures the instance by reference, so an instance has to outlive the request; the
// constants below do, having static storage.
struct TESSEL_NewsInvitationAction {
    int loadingText;  // TESSEL_StringKey
    // TYPE_ANY: any item.
    int requiredType;
    // Observed from just before the request until finishInvitationAction has handled the answer.
    // The same name has to serve both calls, or the observer would stay behind.
    char const* notification;
    // The answer's key in the notification's user info.
    char const* operation;
    // Accept, reject and ignore refresh the Invites tab once answered; report and block do not.
    bool refreshes;
    // The item's id that the request names.
    std::optional<std::string> TESSEL_NewsFeed::*id;
};

namespace {

using News = TESSEL_NewsViewController;

constexpr int TYPE_ANY = -1;

// Tracking events and their key types.
constexpr int EVENT_FRIEND_ACCEPTED = 80045;
constexpr int EVENT_UPDATE_BUTTON = 80047;
constexpr int EVENT_PLATFORM_BOUGHT = 30001;
constexpr int EVENT_BANNER = 80048;
constexpr int KEY_NONE = 0;
constexpr int KEY_LABEL = 15;
constexpr int KEY_PRODUCT_ID = 12;
constexpr int KEY_BANNER_ID = 17;

constexpr int ERROR_PRIORITY = 1;
// The only result of ownsSellId that counts as owning the game; launchFriendChallenge treats every
// other value as not owned.
constexpr int OWNS_GAME = 2;
// Product id and sell id 1 together stand for the platform itself: its more-games page.
constexpr int PLATFORM_ID = 1;
constexpr char PLATFORM_LABEL[] = "TESSEL Profile";
constexpr char GAME_NAME_PLACEHOLDER[] = "%GAMENAME%";

constexpr char SOURCE_CHALLENGE[] = "Challenge_NewsFeed";
// Gameplay items use this source as well as score items, so the two cannot be told apart by it.
constexpr char SOURCE_SCORE[] = "Score_NewsFeed";
constexpr char SOURCE_ACHIEVEMENT[] = "Achievement_NewsFeed";

constexpr TESSEL_NewsInvitationAction ACCEPT{TESSEL_FRIEND_ACCEPTING_REQUEST_STR,
                                             News::FEED_FRIEND_REQUEST,
                                             DM_ACCEPT_FRIEND_FETCHED,
                                             "acceptFriend:",
                                             true,
                                             &TESSEL_NewsFeed::mQuarryId};
constexpr TESSEL_NewsInvitationAction REJECT{TESSEL_FRIEND_DECLINING_REQUEST_STR,
                                             News::FEED_FRIEND_REQUEST,
                                             DM_REJECT_FRIEND_FETCHED,
                                             "rejectFriend:",
                                             true,
                                             &TESSEL_NewsFeed::mQuarryId};
// The request names the story, not the player, hence the different id member.
// launchFriendChallenge deletes its story under the same notification, so its answer is judged by
// this constant too.
constexpr TESSEL_NewsInvitationAction IGNORE{TESSEL_FRIEND_IGNORING_CHALLENGE_STR,
                                             News::FEED_CHALLENGE,
                                             DM_NEWS_STORY_DELETED,
                                             "deleteStory:",
                                             true,
                                             &TESSEL_NewsFeed::mNewsFeedId};
// With no required type, reporting works on an Invites item of either kind, and a successful
// answer only takes the loading popup down.
constexpr TESSEL_NewsInvitationAction REPORT{
    TESSEL_FRIEND_SENDING_REPORT_STR, TYPE_ANY, DM_USER_REPORTED,
    "reportUser:withMessage:",        false,    &TESSEL_NewsFeed::mQuarryId};
constexpr TESSEL_NewsInvitationAction BLOCK{
    TESSEL_FRIEND_SENDING_BLOCK_STR, TYPE_ANY, DM_USER_BLOCKED, "blockUser:", false,
    &TESSEL_NewsFeed::mQuarryId};

// The forms in which a game writes the metadata of the challenge story it posts.
constexpr std::string_view PLAIN_CHALLENGE_LINK = "corvid";
constexpr std::string_view CHALLENGE_LINK_PREFIX = "corvid/acceptChallenge/?";
// Counts the whole metadata, prefix included: 1024 bytes still pass, 1025 do not.
constexpr size_t MAX_CHALLENGE_LINK_BYTES = 1024;

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// A decimal id as the item carries it; 0 for none or for text that is no number.
int idOf(std::optional<std::string> const& text) {
    // Stays 0 unless from_chars succeeds: a number too large for int leaves it untouched, and so
    // does text starting with a blank or a plus sign. Parsing stops at the first character that is
    // no digit, so "42x" gives 42.
    int value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// A missing key, a value with no text form and a text that TextBoolValue does not take as true all
// count as a failed answer.
bool answeredYes(Value const& userInfo, char const* operation) {
    Value const* const found = userInfo.find(operation);
    std::optional<std::string> const text = found ? found->toText() : std::nullopt;
    return text && TextBoolValue(*text);
}

// A character a query name or value may hold as it stands: the URL's unreserved ones, the
// escapes' "%" and the delimiters that neither end a pair nor start another part of a URL.
bool isQueryCharacter(char c) {
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    // "&", "=", "#" and "?" are left out on purpose, as are blanks, quotes and backslashes. Adding
    // "=" here would let "a=1=2" through as one pair.
    return std::string_view("-._~%+,:@!*'()$;/").find(c) != std::string_view::npos;
}

bool isQueryPair(std::string_view pair) {
    size_t const equals = pair.find('=');
    // The name must not be empty but the value may: "=x" and "x" fail here, while "x=" passes
    // because all_of holds for an empty range.
    if (equals == 0 || equals == std::string_view::npos)
        return false;
    std::string_view const name = pair.substr(0, equals);
    std::string_view const value = pair.substr(equals + 1);
    return std::all_of(name.begin(), name.end(), isQueryCharacter) &&
           std::all_of(value.begin(), value.end(), isQueryCharacter);
}

// The story's metadata goes on into another game's URL: only the forms the sending game writes
// pass, so that a story cannot steer the launched game elsewhere.
bool isSenderChallengeLink(std::optional<std::string> const& metadata) {
    if (!metadata || metadata->size() > MAX_CHALLENGE_LINK_BYTES)
        return false;
    // A view into the caller's string; the steps below only move its start, and nothing is copied.
    std::string_view link = *metadata;
    if (link == PLAIN_CHALLENGE_LINK)
        return true;
    if (link.substr(0, CHALLENGE_LINK_PREFIX.size()) != CHALLENGE_LINK_PREFIX)
        return false;
    link.remove_prefix(CHALLENGE_LINK_PREFIX.size());
    // Checks one pair per round. For "a=1&b=2" the first round finds "&" at 3, accepts "a=1" and
    // drops four characters; the second finds none, so substr takes the rest, "b=2", and the link
    // passes. A bare prefix, a doubled "&" or a trailing one leaves an empty pair, which fails.
    while (true) {
        size_t const amp = link.find('&');
        if (!isQueryPair(link.substr(0, amp)))
            return false;
        if (amp == std::string_view::npos)
            return true;
        link.remove_prefix(amp + 1);
    }
}

// Links that would run script or read local files, whatever the opener makes of them (it takes
// a link without "://" for an in-game command). Blanks and control characters inside the
// scheme count for nothing, as browsers read it.
bool isHostileLink(std::string_view link) {
    // Only the text before the first colon is judged, so a link without a colon is never hostile
    // here. " Java Script:x" is reduced to "javascript" and matches; a web link gives "https" and
    // does not.
    size_t const colon = link.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme;
    for (char c : link.substr(0, colon)) {
        // Compared as unsigned, so bytes above 127 are kept in the scheme rather than dropped as
        // negative values; they then simply fail to match.
        if (static_cast<unsigned char>(c) > ' ')
            scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme == "javascript" || scheme == "file";
}

}  // namespace

// ---- Invitations

void TESSEL_NewsViewController::acceptFriend(Path const& indexPath) {
    // The lambda runs only once runInvitationAction has passed its checks, so a tap that is
    // dropped or lacks an id is not tracked as an acceptance.
    runInvitationAction(indexPath, ACCEPT, [this](std::string const& quarryId) {
        mCalls.logQKServer(EVENT_FRIEND_ACCEPTED, KEY_NONE, std::nullopt, KEY_NONE, std::nullopt);
        mCalls.acceptFriend(quarryId);
    });
}

void TESSEL_NewsViewController::rejectFriend(Path const& indexPath) {
    runInvitationAction(indexPath, REJECT,
                        [this](std::string const& quarryId) { mCalls.rejectFriend(quarryId); });
}

void TESSEL_NewsViewController::ignoreFriendChallenge(Path const& indexPath) {
    runInvitationAction(indexPath, IGNORE,
                        [this](std::string const& storyId) { mCalls.deleteStory(storyId); });
}

void TESSEL_NewsViewController::reportUserAtIndex(Path const& indexPath,
                                                  std::string const& message) {
    runInvitationAction(indexPath, REPORT, [this, message](std::string const& quarryId) {
        mCalls.reportUserWithMessage(quarryId, message);
    });
}

void TESSEL_NewsViewController::blockUserAtIndex(Path const& indexPath) {
    runInvitationAction(indexPath, BLOCK,
                        [this](std::string const& quarryId) { mCalls.blockUser(quarryId); });
}

// Shared path of the five answers: check the item, take its id, raise the loading popup, observe
// the notification, send the request. The request is called before this returns; the rest happens
// in finishInvitationAction when the answer arrives.
void TESSEL_NewsViewController::runInvitationAction(
    Path const& path, TESSEL_NewsInvitationAction const& action,
    std::function<void(std::string const& id)> const& request) {
    // One flag covers all five actions, so while any of them waits for its answer, further taps
    // are dropped without a message.
    if (mNetworkOpInProgress)
        return;
    TESSEL_NewsFeed const* const item = invitesItemAt(path);
    // An item the action does not fit gets no request and leaves no loading popup up for the
    // player to cancel.
    if (!item || (action.requiredType != TYPE_ANY && item->mFeedType != action.requiredType))
        return;
    // The member pointer picks the player's or the story's id. It is copied, so it no longer
    // depends on the list's item when the request is sent.
    std::optional<std::string> const id = (*item).*action.id;
    // Decided before the flag is set and the popup shown, so the error leaves the screen ready for
    // the next tap.
    if (!id || id->empty()) {
        showGenericError();
        return;
    }
    // Flag, popup and observer all come before the request. An answer delivered during the request
    // call is then still caught, and finishInvitationAction clears the flag last; set after the
    // request, the flag would stay up and block later taps.
    mNetworkOpInProgress = true;
    popups().showPopupLoadingMessage(TESSEL_Text(action.loadingText), this);
    observe(action.notification,
            [this, &action](Value const& userInfo) { finishInvitationAction(userInfo, action); });
    request(*id);
}

// Undoes what runInvitationAction set up and shows the outcome. The loading popup is closed first,
// before an error popup may be shown.
void TESSEL_NewsViewController::finishInvitationAction(Value const& userInfo,
                                                       TESSEL_NewsInvitationAction const& action) {
    popups().closePopupMessage();
    bool const done = answeredYes(userInfo, action.operation);
    // Accept, reject and ignore reload the list on either outcome: success goes through
    // rightTabPressed, failure through the error popup. Report and block speak up only on failure.
    if (action.refreshes) {
        synchingDone();
        if (done)
            rightTabPressed(nullptr);
        else
            showGenericError();
        reloadTableViewDataSource(true);
    } else if (!done) {
        showGenericError();
    }
    // Without this, a later notification of the same name would run the old observer as well.
    // Clearing the flag afterwards lets the next invitation action start.
    stopObserving(action.notification);
    mNetworkOpInProgress = false;
}

void TESSEL_NewsViewController::handleAceeptedFriendRequest(Value const& userInfo) {
    finishInvitationAction(userInfo, ACCEPT);
}

void TESSEL_NewsViewController::handleDeclinedFriendRequest(Value const& userInfo) {
    finishInvitationAction(userInfo, REJECT);
}

// Also finishes the deletion started by launchFriendChallenge, which sets no progress flag and
// shows no loading popup; a failed deletion there still brings up the generic error.
void TESSEL_NewsViewController::handleDeleteStoryRequest(Value const& userInfo) {
    finishInvitationAction(userInfo, IGNORE);
}

void TESSEL_NewsViewController::handleUserReported(Value const& userInfo) {
    finishInvitationAction(userInfo, REPORT);
}

void TESSEL_NewsViewController::handleUserBlocked(Value const& userInfo) {
    finishInvitationAction(userInfo, BLOCK);
}

void TESSEL_NewsViewController::profileFriendPressed(Path const& indexPath) {
    if (TESSEL_NewsFeed const* const item = invitesItemAt(indexPath))
        openFriendProfile(mCalls.getUserImmediateByQuarryId(item->mQuarryId));
}

// Three outcomes. A game that is owned or is the running one, and can be launched, is started. One
// that is owned but cannot be launched gets the launch-error popup. Anything else goes to the
// store, including a launchable game that is neither owned nor running.
void TESSEL_NewsViewController::launchFriendChallenge(Path const& indexPath) {
    TESSEL_NewsFeed const* const found = invitesItemAt(indexPath);
    if (!found || found->mFeedType != FEED_CHALLENGE)
        return;
    // A copy, because the UI is left and the story deleted before the last use of its fields.
    TESSEL_NewsFeed const item = *found;
    int const sellId = idOf(item.mSellId);
    int const productId = idOf(item.mProductId);
    // With no current user the game counts as not owned, so only the running app can still be
    // started.
    std::optional<SocialUser> const me = mCalls.currentUser();
    bool const owned = me && me->ownsSellId(sellId) == OWNS_GAME;
    bool const current = mCalls.isCurrentApp(sellId, productId);
    bool const launchable = mCalls.isAppLaunchableOnDevice(sellId, productId);
    if ((owned || current) && launchable) {
        // Chooses between acceptChallenge, which passes the metadata on, and launchGame, which
        // does not; the link is therefore checked only in the first case. A refusal returns before
        // the UI is left and the story deleted, so the invitation stays.
        bool const challengeable = mCalls.isOwnGameChallengeable();
        if (challengeable && !isSenderChallengeLink(item.mMetadata)) {
            sdk::PRINT_LOG("News: a challenge whose story holds no challenge link is refused");
            showGenericError();
            return;
        }
        mCalls.exitTesselUI();
        // The story goes once the challenge is taken up; its answer still reaches the screen.
        observe(DM_NEWS_STORY_DELETED,
                [this](Value const& userInfo) { handleDeleteStoryRequest(userInfo); });
        mCalls.deleteStory(item.mNewsFeedId.value_or(std::string()));
        if (challengeable)
            mCalls.acceptChallenge(*item.mMetadata, sellId, productId, SOURCE_CHALLENGE);
        else
            mCalls.launchGame(sellId, productId, SOURCE_CHALLENGE);
    } else if (owned) {
        showLaunchErrorPopup(indexPath);
        sdk::PRINT_LOG("News: the challenged game %d is owned but cannot be launched", sellId);
    } else {
        // buyAction looks the row up again in the current tab. The path can be dereferenced here
        // only because invitesItemAt found an item for it.
        buyAction(indexPath->row);
        sdk::PRINT_LOG("News: the challenged game %d is not owned: its store page", sellId);
    }
}

// ---- Updates

std::optional<TESSEL_NewsFeed> TESSEL_NewsViewController::updatesItemOfType(Path const& path,
                                                                            int feedType) const {
    // Buttons are wired per feed type, so a row that now holds another type yields nothing and the
    // tap is ignored. The result is a copy that callers can use after leaving the UI.
    TESSEL_NewsFeed const* const item = updatesItemAt(path);
    if (!item || item->mFeedType != feedType)
        return std::nullopt;
    return *item;
}

void TESSEL_NewsViewController::trackUpdateButton(char const* label, TESSEL_NewsFeed const& item) {
    mCalls.logQKServer(EVENT_UPDATE_BUTTON, KEY_LABEL, label, KEY_PRODUCT_ID, item.mProductId);
}

// Leaves the UI, tracks the tap, then starts the challenge. A missing user or player id is passed
// as an empty string, a missing sell or product id as 0.
void TESSEL_NewsViewController::challengeUpdate(Path const& path, int feedType,
                                                char const* sourceUI) {
    std::optional<TESSEL_NewsFeed> const item = updatesItemOfType(path, feedType);
    if (!item)
        return;
    mCalls.exitTesselUI();
    trackUpdateButton("Challenge", *item);
    std::optional<SocialUser> const me = mCalls.currentUser();
    mCalls.initiateChallenge(me ? me->qkmobileUserId.value_or(std::string()) : std::string(),
                             item->mMeridianId.value_or(std::string()), idOf(item->mSellId),
                             idOf(item->mProductId), sourceUI);
}

// Unlike launchFriendChallenge, this asks neither about ownership nor about launchability and does
// not call exitTesselUI; it hands the ids straight to initiateAppLaunch.
void TESSEL_NewsViewController::launchUpdate(Path const& path, int feedType, char const* sourceUI) {
    std::optional<TESSEL_NewsFeed> const item = updatesItemOfType(path, feedType);
    if (!item)
        return;
    trackUpdateButton("Launch", *item);
    mCalls.initiateAppLaunch(idOf(item->mSellId), idOf(item->mProductId), sourceUI, std::nullopt);
}

void TESSEL_NewsViewController::profileUpdate(Path const& path, int feedType) {
    std::optional<TESSEL_NewsFeed> const item = updatesItemOfType(path, feedType);
    if (!item)
        return;
    trackUpdateButton("Profile", *item);
    openFriendProfile(userOf(*item));
}

void TESSEL_NewsViewController::newsFeedScoreChallenge(Path const& indexPath) {
    challengeUpdate(indexPath, FEED_SCORE, SOURCE_SCORE);
}

void TESSEL_NewsViewController::newsFeedAchievementChallenge(Path const& indexPath) {
    challengeUpdate(indexPath, FEED_ACHIEVEMENT, SOURCE_ACHIEVEMENT);
}

void TESSEL_NewsViewController::newsFeedGameplayChallenge(Path const& indexPath) {
    challengeUpdate(indexPath, FEED_GAMEPLAY, SOURCE_SCORE);
}

void TESSEL_NewsViewController::newsFeedScoreLaunch(Path const& indexPath) {
    launchUpdate(indexPath, FEED_SCORE, SOURCE_SCORE);
}

void TESSEL_NewsViewController::newsFeedAchievementLaunch(Path const& indexPath) {
    launchUpdate(indexPath, FEED_ACHIEVEMENT, SOURCE_ACHIEVEMENT);
}

void TESSEL_NewsViewController::newsFeedGameplayLaunch(Path const& indexPath) {
    launchUpdate(indexPath, FEED_GAMEPLAY, SOURCE_SCORE);
}

void TESSEL_NewsViewController::newsFeedScoreProfile(Path const& indexPath) {
    profileUpdate(indexPath, FEED_SCORE);
}

void TESSEL_NewsViewController::newsFeedAchievementProfile(Path const& indexPath) {
    profileUpdate(indexPath, FEED_ACHIEVEMENT);
}

void TESSEL_NewsViewController::newsFeedGameplayProfile(Path const& indexPath) {
    profileUpdate(indexPath, FEED_GAMEPLAY);
}

// Takes an Updates item of any feed type and, unlike profileUpdate, tracks nothing.
void TESSEL_NewsViewController::profilePressed(Path const& indexPath) {
    if (TESSEL_NewsFeed const* const item = updatesItemAt(indexPath))
        openFriendProfile(userOf(*item));
}

void TESSEL_NewsViewController::challengePressed(Path const&) {}

void TESSEL_NewsViewController::dismissPressed(Path const&) {}

void TESSEL_NewsViewController::newsFeedSuperAlternate(Path const&) {}

void TESSEL_NewsViewController::openFriendProfile(std::optional<SocialUser> const& user) {
    if (user)
        mCalls.goToFriendProfile(mRootControllerDelegate, *user);
    else
        sdk::PRINT_LOG("News: no cached player for the profile");
}

// ---- Buying and the launch-error popup

void TESSEL_NewsViewController::buyAction(int row) {
    if (TESSEL_NewsFeed const* const item = currentTabItemAt(row))
        buyItem(TESSEL_NewsFeed(*item));
}

void TESSEL_NewsViewController::buyItem(TESSEL_NewsFeed const& item) {
    int const productId = idOf(item.mProductId);
    // Both ids must be 1: product 1 with sell id 5 is an ordinary game and gets its product link.
    // The platform is tracked under its own event instead of the update button's.
    if (productId == PLATFORM_ID && idOf(item.mSellId) == PLATFORM_ID) {
        mCalls.logQKServer(EVENT_PLATFORM_BOUGHT, KEY_LABEL, PLATFORM_LABEL, KEY_NONE,
                           std::nullopt);
        openLink(mCalls.getMoreGamesLink());
        return;
    }
    trackUpdateButton("Get It", item);
    openLink(mCalls.getProductLink(productId));
}

void TESSEL_NewsViewController::showLaunchErrorPopup(Path const& indexPath) {
    TESSEL_NewsFeed const* const item = indexPath ? currentTabItemAt(indexPath->row) : nullptr;
    if (!item)
        return;
    currRow = indexPath->row;
    // Keeps a copy of the item rather than its row alone, so the popup's button buys the game it
    // was shown for even if the list has changed by then.
    mLaunchErrorItem = *item;
    // A game without cached info or title still gets the popup, with an empty name in place of the
    // placeholder.
    std::optional<GameInfo> const game = mCalls.getGameInfoImmediate(idOf(item->mSellId));
    std::string const message =
        TESSEL_StringManager::getSharedInstance()
            ->getStringWithKeyAndData(TESSEL_FRIENDS_LAUNCH_MANUALLY_STR, GAME_NAME_PLACEHOLDER,
                                      game ? game->m_title.value_or(std::string()) : std::string())
            .value_or(std::string());
    popups().showPopupErrorMessage(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR), message, this,
                                   TESSEL_Text(TESSEL_NEWS_GET_IT_STR), std::nullopt,
                                   ERROR_PRIORITY);
}

bool TESSEL_NewsViewController::errorPopupClickedButtonAtIndex(int index) {
    // Holds the screen alive to the end of this method, even if closing the popup releases its
    // last other owner.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    // Takes the item and empties the member in one step, so a second click finds nothing to buy.
    // Buttons other than index 0 thus discard it too.
    std::optional<TESSEL_NewsFeed> const item = std::exchange(mLaunchErrorItem, std::nullopt);
    popups().closePopupErrorMessage();
    if (index == 0 && item) {
        // After the answering popup has emptied the popup queue, so that the error popup of a
        // refused link stays on screen.
        std::weak_ptr<ViewController> const screen = keep;
        // The task holds only a weak pointer, so it does not prolong the screen's life; if the
        // screen is gone when it runs, nothing is bought. The item is captured by value because
        // the member is already empty.
        platform::runOnMain(
            [screen, item] {
                if (auto alive =
                        std::dynamic_pointer_cast<TESSEL_NewsViewController>(screen.lock()))
                    alive->buyItem(*item);
            },
            false);
    }
    return true;
}

// ---- Links

void TESSEL_NewsViewController::openTargetLink(Path const& path, int feedType, char const* label) {
    // Tracks the tap before opening the link. An item without a target link passes an empty string
    // on, and openLink shows the error if the opener turns it down.
    std::optional<TESSEL_NewsFeed> const item = updatesItemOfType(path, feedType);
    if (!item)
        return;
    trackUpdateButton(label, *item);
    openLink(item->mTargetLink.value_or(std::string()));
}

void TESSEL_NewsViewController::newsFeedPromotionLaunch(Path const& indexPath) {
    openTargetLink(indexPath, FEED_PROMOTION, "Launch");
}

void TESSEL_NewsViewController::newsFeedPromotionGetIt(Path const& indexPath) {
    openTargetLink(indexPath, FEED_PROMOTION, "Get Game");
}

void TESSEL_NewsViewController::newsFeedNewsGoTo(Path const& indexPath) {
    openTargetLink(indexPath, FEED_NEWS, "Go To");
}

// The product id for tracking is derived from the banner's URL, since a banner tap comes with no
// feed item.
void TESSEL_NewsViewController::bannerSelectedWithUrl(std::string const& url, int bannerId) {
    mCalls.logQKServer(EVENT_BANNER, KEY_BANNER_ID, std::to_string(bannerId), KEY_PRODUCT_ID,
                       TESSEL_Utilities::sharedInstance()->getProdIdFromUrl(url));
    openLink(url);
}

// Store pages, target links and banners all open through here, so the scheme check covers each of
// them. A refused scheme and a failed open look the same to the player: the generic error.
void TESSEL_NewsViewController::openLink(std::string const& link) {
    // Script and local-file links never reach the opener.
    if (isHostileLink(link) || !mCalls.openURL(link))
        showGenericError();
}
