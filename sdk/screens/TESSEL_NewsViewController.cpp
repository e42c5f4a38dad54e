/*
 * Runs a two-tab list of updates and invites. Pressing a tab clears that tab's list, redraws and
 * starts a fetch through mCalls; the answer arrives as a notification whose handler parses the
 * items, redraws and stops observing. An updates answer then fetches a banner, shown with the
 * table shortened to make room. mCurrSelRow names the expanded row and is read by both
 * layoutHeightOf and the cell builders, so a change to one usually needs the other.
 * mainTableViewHeight holds the table's height without a banner.
 */
#include "sdk/screens/TESSEL_NewsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FeedBannerCell.h"
#include "sdk/screens/TESSEL_NewsFeedCell.h"
#include "sdk/screens/TESSEL_NewsFeedInfoCell.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

namespace {

constexpr char NO_INVITES_ICON[] = "no_invites_icon.png";
constexpr int ERROR_PRIORITY = 1;
// The room the landscape phone layouts lose at the bottom of the content.
constexpr float LANDSCAPE_CONTENT_CUT = 58;
// The universal layout's content frames and full table heights.
constexpr Rect UNIVERSAL_CONTENT_LANDSCAPE{0, 53, 320, 296};
constexpr Rect UNIVERSAL_CONTENT_PORTRAIT{0, 53, 320, 354};
// Both stay inside the content frames above: 291 of 296 in landscape and 339 of 354 in portrait.
constexpr float UNIVERSAL_TABLE_LANDSCAPE = 291;
constexpr float UNIVERSAL_TABLE_PORTRAIT = 339;
// What the table keeps free between itself and the banner.
constexpr float BANNER_GAP = 4;

// Reuse identifiers of the rows, as each row class names its rows.
constexpr char ID_BLANK[] = "TESSEL_FriendsBlankCell";
// If one of these differs from the identifier its row class is made with, the queue finds no row
// under it and rowOf creates a new one for every draw.
constexpr char ID_BANNER[] = "TESSEL_FeedBannerCell";
constexpr char ID_ACTION[] = "TESSEL_FRAFeedCell";
constexpr char ID_CHALLENGE[] = "TESSEL_FriendChallengeAcceptCell";
constexpr char ID_REQUEST_ACTION[] = "TESSEL_FriendReqAcceptCell";
constexpr char ID_REQUEST[] = "TESSEL_FriendRequestCell";

TESSEL_PopupMessageManager& popups() {
    return *TESSEL_PopupMessageManager::getSharedInstance();
}

// A decimal id of a feed item; 0 for none or anything else.
int idNumber(std::optional<std::string> const& text) {
    if (!text)
        return 0;
    int value = 0;
    auto const [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text has to be a number. "12a" parses as 12 but stops before the "a", so it gives
    // 0, as do an empty text and a number too large for int. "-5" is accepted as -5.
    if (error != std::errc() || end != text->data() + text->size())
        return 0;
    return value;
}

// The feed items under the key; entries that are not items, or lack the id their actions need
// (a friend request its asker, any other item its story), are left out.
std::vector<TESSEL_NewsFeed> feedItems(Value const& userInfo, char const* key,
                                       std::optional<int> onlyType) {
    std::vector<TESSEL_NewsFeed> items;
    Value const* const found = userInfo.find(key);
    // A missing key and a value that isn't an array both end as an empty list, so callers can't
    // tell them from an answer without items.
    Value::Array const* const list = found ? found->asArray() : nullptr;
    if (!list)
        return items;
    items.reserve(list->size());
    for (Value const& entry : *list) {
        std::optional<TESSEL_NewsFeed> item = TESSEL_NewsFeed::fromValue(entry);
        // An empty onlyType lets every feed type through.
        if (!item || (onlyType && item->mFeedType != *onlyType))
            continue;
        bool const request = item->mFeedType == TESSEL_NewsViewController::FEED_FRIEND_REQUEST;
        // Later code relies on this check: handleInvitesRetrieved dereferences a challenge's
        // mNewsFeedId without testing it.
        if (!hasText(request ? item->mQuarryId : item->mNewsFeedId))
            continue;
        items.push_back(std::move(*item));
    }
    return items;
}

// The picture address of a user's avatar; none without one.
std::optional<std::string> avatarUrl(std::optional<SocialUser> const& user) {
    // Has to come first, since the lines below dereference the avatar.
    if (!user || !user->isAvatarFetched())
        return std::nullopt;
    if (hasText(user->avatar->imageUrl))
        return user->avatar->imageUrl;
    // The medium picture is a fallback, used only when the main address has no text.
    if (hasText(user->avatar->imageUrlMedium))
        return user->avatar->imageUrlMedium;
    return std::nullopt;
}

// The icon of a row: the user's avatar, else the item's picture, else none.
std::optional<std::string> iconOf(std::optional<SocialUser> const& user,
                                  TESSEL_NewsFeed const& item) {
    if (std::optional<std::string> avatar = avatarUrl(user))
        return avatar;
    if (hasText(item.mPictureLink))
        return item.mPictureLink;
    return std::nullopt;
}

std::string textOf(std::optional<std::string> const& text) {
    return text.value_or(std::string());
}

// A row of the class from the table's reuse queue under the identifier (told viewWillAppear
// unless quiet), else a new one; null only when the class's layout makes no row.
template <typename Cell>
std::shared_ptr<Cell> rowOf(TableView& table, std::string const& identifier, bool quiet = false) {
    if (auto reused = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier))) {
        if (!quiet)
            reused->viewWillAppear(false);
        return reused;
    }
    // A new row isn't told viewWillAppear here, so whatever a row class sets there it must also
    // set while being made.
    return std::dynamic_pointer_cast<Cell>(Cell::createCell());
}

// Needed on every draw, not just for new rows. A reused row still carries the path of its last
// place, and its buttons would report that one.
void own(TESSEL_TableViewCell& cell, IndexPath path, TESSEL_TableViewCellDelegate* owner) {
    cell.setMIndexPath(path);
    cell.setMDelegate(owner);
}

// The button state of a game row for the data manager's game action.
int buttonStateOf(int action) {
    // The action numbers and the row's states are separate sets in a different order, so they are
    // matched one by one. Any number outside 1 to 4 gives STATE_NONE.
    switch (action) {
        case 2:
            return TESSEL_NewsFeedGameCell::STATE_CHALLENGE;
        case 1:
            return TESSEL_NewsFeedGameCell::STATE_LAUNCH;
        case 3:
            return TESSEL_NewsFeedGameCell::STATE_NOT_LAUNCHABLE;
        case 4:
            return TESSEL_NewsFeedGameCell::STATE_NOT_OWNED;
        default:
            return TESSEL_NewsFeedGameCell::STATE_NONE;
    }
}

}  // namespace

// Connects each call of the screen to the SDK. The lambdas that take a root controller accept null
// and then do nothing or give a neutral answer: portrait phone mode, a zero height or an empty
// rectangle.
TESSEL_NewsCalls TESSEL_NewsCalls::sdk() {
    TESSEL_NewsCalls calls;
    // Holds no manager itself. The shared instance is looked up each time one of the calls runs,
    // so filling this table doesn't touch it.
    auto manager = []() -> TESSEL_DataManager& { return TESSEL_DataManager::getSharedInstance(); };
    calls.fetchNewsUpdatesBatch = [manager] { manager().fetchNewsUpdatesBatch(); };
    calls.fetchBanner = [manager](int type) { manager().fetchBanner(type); };
    calls.fetchNewsInvitesBatch = [manager](bool badgesOnly) {
        manager().fetchNewsInvitesBatch(badgesOnly);
    };
    calls.acceptFriend = [manager](std::string const& id) { manager().acceptFriend(id); };
    calls.rejectFriend = [manager](std::string const& id) { manager().rejectFriend(id); };
    calls.deleteStory = [manager](std::string const& id) { manager().deleteStory(id); };
    calls.blockUser = [manager](std::string const& id) { manager().blockUser(id); };
    calls.reportUserWithMessage = [manager](std::string const& id, std::string const& message) {
        manager().reportUser(id, message);
    };
    calls.cancelAllPendingNetworkRequests = [manager] {
        manager().cancelAllPendingNetworkRequests();
    };
    calls.fetchNewsInvitesBadgeCount = &TESSEL_DataManager::fetchNewsInvitesBadgeCount;
    calls.resetNewsInvitesBadgeCount = &TESSEL_DataManager::resetNewsInvitesBadgeCount;
    calls.getChallengesBadgeCount = &TESSEL_DataManager::getChallengesBadgeCount;
    calls.setChallengesBadgeCount = &TESSEL_DataManager::setChallengesBadgeCount;
    calls.getGameActionType = &TESSEL_DataManager::getGameActionType;
    calls.getMoreGamesLink = [manager] { return manager().getMoreGamesLink(); };
    calls.getProductLink = [manager](int productId) { return manager().getProductLink(productId); };
    calls.currentUser = &MTXTESSEL_GetCurrentUser;
    calls.getUserImmediate = &GetUserImmediate;
    calls.getUserImmediateByQuarryId = &GetUserImmediateByQuarryId;
    calls.getGameInfoImmediate = &SBGetGameInfoImmediate;
    calls.isOwnGameChallengeable = [] {
        // A game whose information isn't at hand counts as not challengeable.
        std::optional<GameInfo> const own = GetGameInfoImmediate(GetAppSellIdImmediate());
        return own && own->m_isChallengeable;
    };
    calls.isCurrentApp = &IsCurrentApp;
    calls.isAppLaunchableOnDevice = &SBIsAppLaunchableOnDevice;
    calls.clearReceivedInvites = &ClearReceivedInvites;
    calls.exitTesselUI = [] { SBExitTesselUI(); };
    calls.acceptChallenge = &SBAcceptChallenge;
    calls.launchGame = &SBLaunchGame;
    calls.initiateChallenge = &SBInitiateChallenge;
    calls.initiateAppLaunch = &SBInitiateAppLaunch;
    calls.openURL = [](std::string const& link) { return OpenURLFromTQMS(link); };
    calls.logQKServer = [](int eventId, int keyType1, std::optional<std::string> const& value1,
                           int keyType2, std::optional<std::string> const& value2) {
        LogQKServer(eventId, keyType1, value1, keyType2, value2);
    };
    calls.goToFriendProfile = [](TESSELUIMainViewController* root, SocialUser const& user) {
        if (root)
            root->goToFriendProfile(user);
    };
    calls.updateNewsBadgeCounter = [](TESSELUIMainViewController* root) {
        if (root)
            root->updateNewsBadgeCounter();
    };
    calls.addSubview = [](TESSELUIMainViewController* root, std::shared_ptr<View> view) {
        if (root)
            root->addSubview(std::move(view));
    };
    calls.uiMode = [](TESSELUIMainViewController* root) {
        return root ? root->getTESSELUIMode() : static_cast<int>(CORVID_UI_MODE_PORTRAIT_PHONE);
    };
    calls.navBarHeight = [](TESSELUIMainViewController* root) {
        return root ? root->getNavBarHeight() : 0.0f;
    };
    calls.catBarHeight = [](TESSELUIMainViewController* root) {
        return root ? root->getCatBarHeight() : 0.0f;
    };
    calls.mainRect = [](TESSELUIMainViewController* root) {
        return root ? root->getMainRect() : Rect{};
    };
    calls.resizeBGImage = [](TESSELUIMainViewController* root, float wanted) {
        // Without a root the wanted height counts as granted, so the layout arithmetic in
        // reloadWithOpenRow still adds up.
        return root ? root->resizeBGImage(wanted) : wanted;
    };
    calls.isLandscape = [] { return TESSEL_UniversalUtilities::sharedInstance()->isLandscape(); };
    calls.scheduleTimer = [](double seconds, std::function<void()> task) {
        platform::RunLoop* const loop = platform::RunLoop::main();
        if (!loop)
            return platform::RunLoop::TimerId(0);
        // The cast turns fractional seconds into whole microseconds, so 0.5 becomes 500000, and
        // cuts off anything finer.
        return loop->schedule(std::chrono::duration_cast<platform::Microseconds>(
                                  std::chrono::duration<double>(seconds)),
                              false, std::move(task));
    };
    calls.cancelTimer = [](platform::RunLoop::TimerId id) {
        if (platform::RunLoop* const loop = platform::RunLoop::main())
            loop->cancel(id);
    };
    return calls;
}

TESSEL_NewsViewController::TESSEL_NewsViewController(std::string layoutName, TESSEL_NewsCalls calls)
    : TESSEL_TabsAndTableViewController(std::move(layoutName)), mCalls(std::move(calls)) {}

TESSEL_NewsViewController::~TESSEL_NewsViewController() {
    // The handlers registered by observe hold a bare pointer to this screen, so no notification
    // may reach them once it is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The timer's task points at the screen.
    if (mReloadAvatarsTimer && mCalls.cancelTimer)
        mCalls.cancelTimer(*mReloadAvatarsTimer);
    if (mFeedBanner) {
        // The banner controller is shared and may outlive the screen, so its pointer back has to
        // be cleared.
        mFeedBanner->setMDelegate(nullptr);
        // A banner whose view was never loaded has nothing on screen to take away.
        if (mFeedBanner->isViewLoaded())
            mFeedBanner->view()->removeFromSuperview();
    }
    if (mUpdateHeaderView)
        mUpdateHeaderView->removeFromSuperview();
    mCurrSelRow.reset();
    mPrevSelRow.reset();
}

// ---- Hooks

std::string TESSEL_NewsViewController::getNavTitle() {
    return TESSEL_Text(TESSEL_CAT_NEWS_STR);
}

std::string TESSEL_NewsViewController::getLeftTabName() {
    return TESSEL_Text(TESSEL_NEWS_UPDATES_STR);
}

std::string TESSEL_NewsViewController::getRightTabName() {
    return TESSEL_Text(TESSEL_NEWS_INVITES_STR);
}

void TESSEL_NewsViewController::viewDidLoad() {
    TESSEL_TabsAndTableViewController::viewDidLoad();
    int const mode = mCalls.uiMode(mRootControllerDelegate);
    if (mContentView && (mode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
                         (mode == CORVID_UI_MODE_UNIVERSAL && mCalls.isLandscape()))) {
        Rect frame = mContentView->frame();
        // Shortens the frame the layout gave. A content view 354 high would become 354 - 58 = 296,
        // the height of UNIVERSAL_CONTENT_LANDSCAPE.
        frame.height -= LANDSCAPE_CONTENT_CUT;
        mContentView->setFrame(frame);
    }
    if (mMainTableView) {
        mMainTableView->setShowsVerticalScrollIndicator(true);
        mMainTableView->setRowHeight(ROW_HEIGHT);
        // Taken while no banner has shortened the table. placeBanner subtracts from this value and
        // rightTabPressed restores it.
        mainTableViewHeight = mMainTableView->frame().height;
    }
    setEditBackTabState(EDIT_BACK_OFF);
    setRightTabNumber(0);
    mMustResetInvitesBadgeCount = false;
    mNewsViewVisible = true;
    mNetworkOpInProgress = false;
    mReloadAvatarsTimer.reset();
}

void TESSEL_NewsViewController::viewWillAppear(bool animated) {
    TESSEL_TabsAndTableViewController::viewWillAppear(animated);
    // Takes effect in the universal layout alone; in the other modes resetFrames returns at once.
    resetFrames();
}

void TESSEL_NewsViewController::orientationChanged() {
    TESSEL_TabsAndTableViewController::orientationChanged();
    resetFrames();
}

void TESSEL_NewsViewController::openingView() {
    TESSEL_TabsAndTableViewController::openingView();
    // Called for its effect. If this loads the view, viewDidLoad runs now, and its
    // setRightTabNumber(0) comes before the real count is set below instead of wiping it out.
    view();
    mMustResetInvitesBadgeCount = false;
    mNewsViewVisible = true;
    setRightTabNumber(mCalls.fetchNewsInvitesBadgeCount());
    if (mRightCounter)
        mRightCounter->hilightNumberCounter(false);
    // closingView only takes the banner off the screen and keeps the controller, so reopening on
    // the updates tab can show the same banner without another fetch.
    if (mFeedBanner && mFeedTabIndex == TAB_UPDATES) {
        // The banner is a sibling of this screen's view. When that view has no parent yet, the
        // root controller takes it.
        if (View* const parent = view()->superview())
            parent->addSubview(mFeedBanner->view());
        else
            mCalls.addSubview(mRootControllerDelegate, mFeedBanner->view());
        if (mMainTableView)
            mMainTableView->reloadData();
    }
}

void TESSEL_NewsViewController::closingView() {
    if (mFeedBanner && mFeedBanner->isViewLoaded())
        mFeedBanner->view()->removeFromSuperview();
    TESSEL_TabsAndTableViewController::closingView();
    specificClosing();
    mCalls.resizeBGImage(mRootControllerDelegate, 0);
    // From here on showFeedBanner refuses to show a banner whose answer comes late.
    mNewsViewVisible = false;
    // Closing the screen counts as having seen the invites. The reset stands before the count is
    // read, so the tab shows the number left afterwards.
    checkResetInvitesBadgeCount();
    setRightTabNumber(mCalls.fetchNewsInvitesBadgeCount());
    if (mRightCounter)
        mRightCounter->hilightNumberCounter(false);
}

void TESSEL_NewsViewController::specificClosing() {
    popups().closePopupMessage();
    removeDataManagerObservers();
}

void TESSEL_NewsViewController::resumingView() {
    // The redraw also collapses the open row. The items on hand stay in place until the fetch
    // answers.
    reloadData();
    reloadTableViewDataSource(true);
}

void TESSEL_NewsViewController::pausingView() {
    synchingDone();
}

void TESSEL_NewsViewController::updateView() {
    reloadData();
}

void TESSEL_NewsViewController::viewDidUnload() {
    TESSEL_TabsAndTableViewController::viewDidUnload();
    if (mReloadAvatarsTimer)
        mCalls.cancelTimer(*mReloadAvatarsTimer);
    // An empty timer is what lets startAvatarTimer start again once the view is back.
    mReloadAvatarsTimer.reset();
}

void TESSEL_NewsViewController::scrollViewWillBeginDragging(platform::ui::ScrollView& scrolled) {
    TESSEL_TabsAndTableViewController::scrollViewWillBeginDragging(scrolled);
}

void TESSEL_NewsViewController::setRightTabNumber(int number) {
    TESSEL_TabsAndTableViewController::setRightTabNumber(number);
}

// ---- Tabs

void TESSEL_NewsViewController::leftTabPressed(View* sender) {
    view();
    TESSEL_TabsAndTableViewController::leftTabPressed(sender);
    // Set before the reloads below, because both the table callbacks and the fetch choose their
    // list by this index.
    mFeedTabIndex = TAB_UPDATES;
    // Going back to updates ends the visit to the invites, so their badge count is reset now,
    // before the next line reads it.
    checkResetInvitesBadgeCount();
    setRightTabNumber(mCalls.fetchNewsInvitesBadgeCount());
    if (mRightCounter)
        mRightCounter->hilightNumberCounter(false);
    // No list means that no answer has come yet, which gives zero rows while the fetch runs.
    mUpdatesList.reset();
    reloadData();
    reloadTableViewDataSource(true);
    if (mUpdateHeaderView)
        mUpdateHeaderView->setMLastUpdateDate(TrackingWallClock());
}

void TESSEL_NewsViewController::rightTabPressed(View* sender) {
    view();
    TESSEL_TabsAndTableViewController::rightTabPressed(sender);
    // Gives the table back the room the banner took. This has to happen before the index changes
    // and the banner is closed, since the condition looks at both.
    if (mFeedTabIndex == TAB_UPDATES && mFeedBanner && mMainTableView) {
        Rect frame = mMainTableView->frame();
        frame.height = mainTableViewHeight;
        mMainTableView->setFrame(frame);
    }
    mFeedTabIndex = TAB_INVITES;
    // Only marks the count for a reset. The reset itself waits until the player goes to the
    // updates tab or closes the screen, so the number stays visible while the invites are open.
    mMustResetInvitesBadgeCount = true;
    closeFeedBanner();
    if (mRightCounter)
        mRightCounter->hilightNumberCounter(true);
    // Clearing to no list, not to an empty one, matters here: an empty list would draw the
    // no-invites row while the answer is still awaited.
    mInvitesList.reset();
    reloadData();
    reloadTableViewDataSource(true);
    if (mUpdateHeaderView)
        mUpdateHeaderView->setMLastUpdateDate(TrackingWallClock());
}

// Resets the count at most once for each visit to the invites tab. The flag is cleared at the end,
// so another call without a new visit leaves later invites counted.
void TESSEL_NewsViewController::checkResetInvitesBadgeCount() {
    if (!mMustResetInvitesBadgeCount)
        return;
    mCalls.resetNewsInvitesBadgeCount();
    mCalls.updateNewsBadgeCounter(mRootControllerDelegate);
    mMustResetInvitesBadgeCount = false;
}

// ---- Refresh and answers

void TESSEL_NewsViewController::reloadTableViewDataSource(bool showLoading) {
    // The message stays up until the handler of the answer closes it, or until loading is
    // cancelled or the screen closes.
    if (showLoading)
        popups().showPopupLoadingMessage(TESSEL_Text(TESSEL_PROFILE_SETTINGS_LOADING_STR), this);
    if (mFeedTabIndex == TAB_INVITES) {
        mCalls.clearReceivedInvites();
        // Observing starts before the fetch, so an answer that comes back at once isn't missed.
        // The updates branch keeps the same order.
        observe(DM_NEWS_INVITES_DATA_RETRIEVED,
                [this](Value const& info) { handleInvitesRetrieved(info); });
        mCalls.fetchNewsInvitesBatch(false);
    } else if (mFeedTabIndex == TAB_UPDATES) {
        observe(DM_NEWS_UPDATES_DATA_RETRIEVED,
                [this](Value const& info) { handleUpdatesRetrieved(info); });
        mCalls.fetchNewsUpdatesBatch();
    }
}

void TESSEL_NewsViewController::handleUpdatesRetrieved(Value const& userInfo) {
    synchingDone();
    popups().closePopupMessage();
    // All feed types are kept here; updatesCell decides how each is drawn.
    mUpdatesList = feedItems(userInfo, "fetchNewsUpdates", std::nullopt);
    setRightTabNumber(mCalls.fetchNewsInvitesBadgeCount());
    // The player may have changed tabs while the fetch ran, so the highlight follows the current
    // tab and not the answer.
    if (mRightCounter)
        mRightCounter->hilightNumberCounter(mFeedTabIndex == TAB_INVITES);
    reloadData();
    // One answer per fetch: the next reloadTableViewDataSource registers again.
    stopObserving(DM_NEWS_UPDATES_DATA_RETRIEVED);
    observe(DM_BANNER_RETRIEVED, [this](Value const& info) { handleNewsBannerRetrieved(info); });
    // The banner is asked for only after the updates have come, so each refresh of the updates
    // also refreshes the banner.
    mCalls.fetchBanner(NEWS_BANNER_TYPE);
}

void TESSEL_NewsViewController::handleNewsBannerRetrieved(Value const& userInfo) {
    synchingDone();
    Value const* const banners = userInfo.find("fetchBanner:");
    Value::Array const* const list = banners ? banners->asArray() : nullptr;
    // Only the first banner of the answer is used. With an empty list, or a record that can't be
    // read, a banner already on screen stays.
    if (list && !list->empty()) {
        if (std::optional<Banner> banner = archivedRecord<Banner>(list->front()))
            showFeedBanner(*banner);
    }
    stopObserving(DM_BANNER_RETRIEVED);
}

// Builds the invites list from two parts of the answer: all usable friend requests first, then the
// challenges that pass the test below. Challenges that fail are deleted through the data manager
// and taken off the badge count.
void TESSEL_NewsViewController::handleInvitesRetrieved(Value const& userInfo) {
    synchingDone();
    std::vector<TESSEL_NewsFeed> invites =
        feedItems(userInfo, "fetchReceivedInvites", FEED_FRIEND_REQUEST);
    std::optional<SocialUser> const self = mCalls.currentUser();
    int dropped = 0;
    // The loop keeps the returned list alive until it ends, so items can be moved out of it into
    // invites.
    for (TESSEL_NewsFeed& challenge : feedItems(userInfo, "fetchNewsChallenges", FEED_CHALLENGE)) {
        std::optional<SocialUser> const sender = userOf(challenge);
        // A sender who can't be looked up counts as no friend. Both this test and the ownership
        // test accept only the value 2.
        bool const fromFriend = sender && sender->is_friend == 2;
        bool const owned = self && self->ownsSellId(idNumber(challenge.mSellId)) == 2;
        // A friend's challenge stays if it can be challenged or if the player doesn't own its
        // game. One for an owned game that can't be challenged is dropped, and so is any from
        // someone who isn't a friend.
        if (fromFriend && (challenge.mChallengeable || !owned)) {
            invites.push_back(std::move(challenge));
            continue;
        }
        // Nobody waits for the deletion: the story must only never come back.
        mCalls.deleteStory(*challenge.mNewsFeedId);
        ++dropped;
    }
    // Stored even when nothing is left: the empty list is what makes the table show its no-invites
    // row.
    mInvitesList = std::move(invites);
    // With a count of 5 and 2 dropped this sets 3. With a count of 1 and 2 dropped it sets 0, as
    // the count must not go negative.
    mCalls.setChallengesBadgeCount(std::max(mCalls.getChallengesBadgeCount() - dropped, 0));
    setRightTabNumber(mCalls.fetchNewsInvitesBadgeCount());
    if (mRightCounter)
        mRightCounter->hilightNumberCounter(true);
    reloadData();
    popups().closePopupMessage();
    mCalls.updateNewsBadgeCounter(mRootControllerDelegate);
    stopObserving(DM_NEWS_INVITES_DATA_RETRIEVED);
}

void TESSEL_NewsViewController::resultsLoadingCancelled() {
    mNetworkOpInProgress = false;
    // Done before the requests are cancelled, so a notification posted by the cancelling finds
    // none of these handlers registered.
    removeDataManagerObservers();
    mCalls.cancelAllPendingNetworkRequests();
    popups().closePopupMessage();
}

void TESSEL_NewsViewController::removeDataManagerObservers() {
    // Covers the two list fetches and the answers to the friend, story, block and report actions.
    // Names with no observer registered may be in the list as well.
    for (char const* name :
         {DM_NEWS_UPDATES_DATA_RETRIEVED, DM_NEWS_INVITES_DATA_RETRIEVED, DM_ACCEPT_FRIEND_FETCHED,
          DM_REJECT_FRIEND_FETCHED, DM_NEWS_STORY_DELETED, DM_USER_BLOCKED, DM_USER_REPORTED})
        stopObserving(name);
}

// ---- Avatars

void TESSEL_NewsViewController::startAvatarTimer() {
    // One timer serves the whole table. When three requests in a redraw lack an avatar, the first
    // starts it and the other two find it pending.
    if (mReloadAvatarsTimer || !mCalls.scheduleTimer)
        return;
    mReloadAvatarsTimer = mCalls.scheduleTimer(AVATAR_RELOAD_SECONDS, [this] { updateAvatars(); });
}

void TESSEL_NewsViewController::updateAvatars() {
    if (mReloadAvatarsTimer)
        mCalls.cancelTimer(*mReloadAvatarsTimer);
    // Must be empty before the table is redrawn, because a row still without an avatar calls
    // startAvatarTimer, which does nothing while a timer is set.
    mReloadAvatarsTimer.reset();
    // A redraw for avatars that came late keeps the request the player opened: it would
    // otherwise close under the player's finger every few seconds while an avatar is missing.
    if (mFeedTabIndex == TAB_INVITES && mMainTableView)
        reloadWithOpenRow(mCurrSelRow);
}

// ---- Table

int TESSEL_NewsViewController::numberOfRows(TableView&, int) {
    // No list yet gives no rows, and the table stays blank until the answer comes.
    if (mFeedTabIndex == TAB_UPDATES)
        return mUpdatesList ? static_cast<int>(mUpdatesList->size()) : 0;
    if (mFeedTabIndex == TAB_INVITES) {
        if (!mInvitesList)
            return 0;
        // An answer without invites still takes one row, which invitesCell fills with the
        // no-invites text.
        return mInvitesList->empty() ? 1 : static_cast<int>(mInvitesList->size());
    }
    return 0;
}

float TESSEL_NewsViewController::heightForRow(TableView&, IndexPath path) {
    // The kit shows nothing of a row past its height: the rows laid out taller than the list's
    // row (the expanded rows, the game rows with their buttons, the lone no-invites row) keep
    // their own height.
    return std::max(ROW_HEIGHT, layoutHeightOf(path));
}

// Gives the height a row's layout needs, or 0 for rows that fit the list's normal height, which
// heightForRow then raises to ROW_HEIGHT. The cases here must match the row classes that
// updatesCell and invitesCell choose, or a row's lower part is cut off.
float TESSEL_NewsViewController::layoutHeightOf(IndexPath path) const {
    // With no row expanded mCurrSelRow is empty, and an empty optional equals no path.
    bool const expanded = mCurrSelRow == path;
    if (mFeedTabIndex == TAB_INVITES) {
        if (mInvitesList && mInvitesList->empty())
            return TESSEL_FriendsBlankCell::HEIGHT;
        TESSEL_NewsFeed const* const item = invitesItemAt(path);
        // These are the two types for which invitesCell has an expanded row with two buttons.
        bool const twoButtons =
            item && (item->mFeedType == FEED_CHALLENGE || item->mFeedType == FEED_FRIEND_REQUEST);
        return expanded && twoButtons ? TESSEL_TwoBtnUserDescriptionCell::HEIGHT : 0;
    }
    TESSEL_NewsFeed const* const item = updatesItemAt(path);
    if (!item)
        return 0;
    int const type = item->mFeedType;
    if (expanded && type == FEED_ACTION)
        return TESSEL_FRAFeedCell::HEIGHT;
    // Game items grow only when expanded. Collapsed, they are drawn with the common
    // TESSEL_NewsFeedCell.
    bool const gameRow = type == FEED_SCORE || type == FEED_ACHIEVEMENT || type == FEED_GAMEPLAY;
    // Story items are tall whether or not they are selected, because updatesCell doesn't look at
    // the selection for them.
    bool const storyRow =
        type == FEED_PROMOTION || type == FEED_INFO || type == FEED_INFO_OTHER || type == FEED_NEWS;
    if (storyRow || (expanded && gameRow))
        return TESSEL_NewsFeedSuperCell::HEIGHT;
    return 0;
}

std::shared_ptr<TableViewCell> TESSEL_NewsViewController::cellForRow(TableView& table,
                                                                     IndexPath path) {
    // Each builder gives null for a path outside its list, as can happen when the list has just
    // been replaced.
    std::shared_ptr<TableViewCell> cell =
        mFeedTabIndex == TAB_INVITES ? invitesCell(table, path) : updatesCell(table, path);
    // A row class whose layout is missing still gives the table a row.
    return cell ? cell : std::make_shared<TESSEL_TableViewCell>(std::string());
}

std::shared_ptr<TableViewCell> TESSEL_NewsViewController::updatesCell(TableView& table,
                                                                      IndexPath path) {
    TESSEL_NewsFeed const* const item = updatesItemAt(path);
    if (!item)
        return nullptr;
    bool const expanded = mCurrSelRow == path;
    int const type = item->mFeedType;

    // Takes nothing from the item, gets no owner or path, and isn't told viewWillAppear when
    // reused.
    if (type == FEED_BANNER)
        return rowOf<TESSEL_FeedBannerCell>(table, ID_BANNER, true);

    // A collapsed action item passes this test by and is drawn by the common row at the end.
    if (type == FEED_ACTION && expanded) {
        auto row = rowOf<TESSEL_FRAFeedCell>(table, ID_ACTION);
        if (row) {
            own(*row, path, this);
            row->setUserName(displayName(userOf(*item)));
            row->setMessage(textOf(item->mMessage));
        }
        return row;
    }

    if (type == FEED_PROMOTION) {
        auto row = rowOf<TESSEL_NewsFeedPromotionCell>(
            table, TESSEL_NewsFeedPromotionCell::getIBIdentifier());
        if (row) {
            row->setTitle(textOf(item->mTitle));
            if (row->mDescriptionLblView)
                row->mDescriptionLblView->setText(textOf(item->mMessage));
            own(*row, path, this);
            if (hasText(item->mPictureLink))
                row->setIconUrl(*item->mPictureLink);
            // Comes after rowOf, since viewWillAppear only applies the state the row had before,
            // and a new row begins in the get-it state.
            row->setButtonState(TESSEL_NewsFeedPromotionCell::STATE_LAUNCH);
        }
        return row;
    }

    if (expanded && (type == FEED_SCORE || type == FEED_ACHIEVEMENT || type == FEED_GAMEPLAY)) {
        // Held as the shared base class, so the three game rows are filled by the same lines
        // below.
        std::shared_ptr<TESSEL_NewsFeedGameCell> row;
        if (type == FEED_SCORE)
            row =
                rowOf<TESSEL_NewsFeedScoreCell>(table, TESSEL_NewsFeedScoreCell::getIBIdentifier());
        else if (type == FEED_ACHIEVEMENT)
            row = rowOf<TESSEL_NewsFeedAchievementCell>(
                table, TESSEL_NewsFeedAchievementCell::getIBIdentifier());
        else
            row = rowOf<TESSEL_NewsFeedGameplayCell>(
                table, TESSEL_NewsFeedGameplayCell::getIBIdentifier());
        if (row) {
            row->setTitle(displayName(userOf(*item)));
            // An expanded game row shows the item's time in the description label; the date label
            // is not set here.
            if (row->mDescriptionLblView)
                row->mDescriptionLblView->setText(textOf(item->mCreatedTime));
            own(*row, path, this);
            // The data manager's answer for the two ids decides the button. An id that is missing
            // or not a number is passed as 0.
            row->setButtonState(buttonStateOf(mCalls.getGameActionType(
                idNumber(item->mSellId), idNumber(item->mProductId), GAME_ACTION_CONTEXT)));
        }
        return row;
    }

    if (type == FEED_INFO || type == FEED_INFO_OTHER) {
        auto row =
            rowOf<TESSEL_NewsFeedInfoCell>(table, TESSEL_NewsFeedInfoCell::getIBIdentifier());
        if (row) {
            std::optional<SocialUser> const user = userOf(*item);
            // A known user is named even if the item carries a title; the title is used only when
            // the user can't be looked up.
            if (user)
                row->setTitle(displayName(user));
            else if (item->mTitle)
                row->setTitle(*item->mTitle);
            row->setDescText(textOf(item->mMessage));
            own(*row, path, this);
            row->setDate(textOf(item->mCreatedTime));
            if (std::optional<std::string> const icon = iconOf(user, *item))
                row->setIconUrl(*icon);
        }
        return row;
    }

    if (type == FEED_NEWS) {
        auto row =
            rowOf<TESSEL_NewsFeedNewsCell>(table, TESSEL_NewsFeedNewsCell::getIBIdentifier());
        if (row) {
            row->setTitle(textOf(item->mTitle));
            if (row->mDescriptionLblView)
                row->mDescriptionLblView->setText(textOf(item->mMessage));
            own(*row, path, this);
            row->setDate(textOf(item->mCreatedTime));
            if (hasText(item->mPictureLink))
                row->setIconUrl(*item->mPictureLink);
        }
        return row;
    }

    // The common row, reached by collapsed action and game items and by feed types without a row
    // class of their own.
    auto row = rowOf<TESSEL_NewsFeedCell>(table, TESSEL_NewsFeedCell::getIBIdentifier());
    if (row) {
        std::optional<SocialUser> const user = userOf(*item);
        row->setDesc(textOf(item->mMessage));
        row->setTime(textOf(item->mCreatedTime));
        if (std::optional<std::string> const icon = iconOf(user, *item))
            row->setIconUrl(*icon);
        // A get-it item is named by its title and gets the get-it button. The others are named by
        // their user and get the button that setMoreButton controls.
        if (type == FEED_GET_IT) {
            row->setName(textOf(item->mTitle));
            row->showGetIt();
        } else {
            row->setName(displayName(user));
            row->setMoreButton(true);
        }
        own(*row, path, this);
    }
    return row;
}

std::shared_ptr<TableViewCell> TESSEL_NewsViewController::invitesCell(TableView& table,
                                                                      IndexPath path) {
    // Only an answered, empty list comes in here. With no list at all the lookup below finds no
    // item.
    if (mInvitesList && mInvitesList->empty()) {
        auto row = rowOf<TESSEL_FriendsBlankCell>(table, ID_BLANK);
        if (row) {
            row->hideGoButton();
            if (row->mNameLblView)
                row->mNameLblView->setHidden(true);
            if (row->mNameLongLblView)
                row->mNameLongLblView->setText(TESSEL_Text(TESSEL_NEWS_NO_INVITES_STR));
            if (row->mDescriptionLblView)
                row->mDescriptionLblView->setText(
                    TESSEL_Text(TESSEL_NEWS_NO_INVITES_DESCRIPTION_STR));
            if (row->mImageView)
                row->mImageView->setImage(platform::ui::imageNamed(NO_INVITES_ICON));
            own(*row, path, this);
        }
        return row;
    }
    TESSEL_NewsFeed const* const item = invitesItemAt(path);
    if (!item)
        return nullptr;
    bool const expanded = mCurrSelRow == path;
    int const type = item->mFeedType;

    if (type == FEED_CHALLENGE && expanded) {
        auto row = rowOf<TESSEL_FriendChallengeAcceptCell>(table, ID_CHALLENGE);
        if (row) {
            own(*row, path, this);
            row->setUserName(displayName(userOf(*item)));
            row->setMessage(textOf(item->mCreatedTime));
            int const sellId = idNumber(item->mSellId);
            std::optional<SocialUser> const self = mCalls.currentUser();
            bool const owned = self && self->ownsSellId(sellId) == 2;
            // The get-it button is offered only for a game the player doesn't own and isn't
            // running now. Without a current user, ownership counts as no, and the running game
            // alone decides.
            row->showGetIt(!owned && !mCalls.isCurrentApp(sellId, idNumber(item->mProductId)));
        }
        return row;
    }

    if (type == FEED_FRIEND_REQUEST && expanded) {
        auto row = rowOf<TESSEL_FriendReqAcceptCell>(table, ID_REQUEST_ACTION);
        if (row) {
            own(*row, path, this);
            // A friend request carries the asker's name in the item itself, so no user lookup is
            // needed for it.
            row->setUserName(textOf(item->mUserName));
            row->setMessage(TESSEL_Text(TESSEL_NEWS_FRIEND_REQUEST_STR));
        }
        return row;
    }

    if (type == FEED_FRIEND_REQUEST) {
        auto row = rowOf<TESSEL_FriendRequestCell>(table, ID_REQUEST);
        if (row) {
            row->setName(textOf(item->mUserName));
            row->setDesc(textOf(item->mMessage));
            // The asker is looked up by mQuarryId, the id feedItems demands of a friend request,
            // and not by mMeridianId as in userOf.
            std::optional<SocialUser> const asker =
                mCalls.getUserImmediateByQuarryId(item->mQuarryId);
            if (std::optional<std::string> const icon = iconOf(asker, *item)) {
                row->setIconUrl(*icon);
            } else {
                row->setIconDefault();
                sdk::PRINT_LOG("News: no avatar yet for a friend request, redrawing soon");
                // The redraw that follows comes back through here, so the attempt repeats while a
                // drawn request still has no icon.
                startAvatarTimer();
            }
            row->setTime(textOf(item->mCreatedTime));
            own(*row, path, this);
        }
        return row;
    }

    auto row = rowOf<TESSEL_NewsFeedCell>(table, TESSEL_NewsFeedCell::getIBIdentifier());
    if (row) {
        std::optional<SocialUser> const user = userOf(*item);
        row->setName(displayName(user));
        row->setDesc(textOf(item->mMessage));
        if (std::optional<std::string> const icon = iconOf(user, *item))
            row->setIconUrl(*icon);
        row->setTime(textOf(item->mCreatedTime));
        row->setMoreButton(true);
        own(*row, path, this);
    }
    return row;
}

// ---- Selection

void TESSEL_NewsViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path);
    // The lone no-invites row stands for no item, so there is nothing to expand.
    if (mFeedTabIndex == TAB_INVITES && mInvitesList && mInvitesList->empty())
        return;
    // Only a close button collapses the expanded row.
    if (mCurrSelRow == path)
        return;
    // At most one row is open: choosing row 4 while row 2 is open closes 2 and leaves it in
    // mPrevSelRow.
    mPrevSelRow = mCurrSelRow;
    mCurrSelRow = path;
    // Calls the table directly. This class's own reloadData would clear mCurrSelRow and close the
    // row just opened.
    table.reloadData();
}

// Clears the previous row as well, because resetFrames copies it back into mCurrSelRow and would
// open it again after a rotation.
void TESSEL_NewsViewController::collapseRows() {
    mCurrSelRow.reset();
    mPrevSelRow.reset();
    if (mMainTableView)
        mMainTableView->reloadData();
}

// The path isn't needed, as at most one row is expanded at a time. The other close callbacks do
// the same.
void TESSEL_NewsViewController::twoBtnCellClosed(std::optional<IndexPath> const&) {
    collapseRows();
}

void TESSEL_NewsViewController::feedClosed(std::optional<IndexPath> const&) {
    collapseRows();
}

void TESSEL_NewsViewController::newsFeedSuperClose(std::optional<IndexPath> const&) {
    collapseRows();
}

// ---- Layout

void TESSEL_NewsViewController::reloadData() {
    // Redraws with every row collapsed. Use reloadWithOpenRow to keep one open.
    reloadWithOpenRow(std::nullopt);
}

// Redraws the table with the given row open, or none, and remembers the row that was open before.
// In tablet mode it then fits the background, content, table and banner to the new content size.
void TESSEL_NewsViewController::reloadWithOpenRow(std::optional<IndexPath> open) {
    mPrevSelRow = mCurrSelRow;
    mCurrSelRow = open;
    if (!mMainTableView)
        return;
    // Comes before the sizing because contentSize below has to reflect the new rows.
    mMainTableView->reloadData();
    if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_IPAD || !mContentView)
        return;
    // The tablet's background grows with the table; the content and the table take the
    // height the background got.
    float const navBar = mCalls.navBarHeight(mRootControllerDelegate);
    Rect content = mContentView->frame();
    // With content.y at 53 and a bar of 44 this is 53 + 44 - 22 = 75. content.y itself is left
    // unchanged, so repeated calls don't drift.
    float const top = content.y + navBar - 22;
    float const height =
        mCalls.resizeBGImage(mRootControllerDelegate, top + mMainTableView->contentSize().height);
    // The granted height may differ from the wanted one. With top at 75 and 500 points of rows,
    // 575 is asked for; if 600 is granted, content and table become 525 high.
    content.height = height - top;
    mContentView->setFrame(content);
    mMainTableView->setFrame(Rect{content.x, 0, content.width, height - top});
    // Updated before placeBanner runs, which works out the shortened table from it.
    mainTableViewHeight = height - top;
    Rect screen = view()->frame();
    screen.height = height - navBar;
    view()->setFrame(screen);
    if (mFeedBanner) {
        Rect const banner = mFeedBanner->view()->frame();
        // Continuing with 600 granted and a bar of 44, the screen is 556 high, and a banner of 50
        // goes to 556 - 50 + 44 + 10 - 2 = 558.
        placeBanner(screen.height - banner.height + navBar + 10 - 2);
    }
}

// Sets the fixed frames of the universal layout for the current orientation and moves the banner
// to suit. It runs on appearing and on rotation.
void TESSEL_NewsViewController::resetFrames() {
    if (mCalls.uiMode(mRootControllerDelegate) != CORVID_UI_MODE_UNIVERSAL || !mContentView)
        return;
    bool const landscape = mCalls.isLandscape();
    // Set before the banner is placed, so the table is shortened from the height of the new
    // orientation and not the old one.
    mainTableViewHeight = landscape ? UNIVERSAL_TABLE_LANDSCAPE : UNIVERSAL_TABLE_PORTRAIT;
    mContentView->setFrame(landscape ? UNIVERSAL_CONTENT_LANDSCAPE : UNIVERSAL_CONTENT_PORTRAIT);
    if (mFeedBanner) {
        Rect const main = mCalls.mainRect(mRootControllerDelegate);
        Rect banner = mFeedBanner->view()->frame();
        if (landscape) {
            banner.x = view()->frame().x;
            // In landscape the banner sits on the bottom edge. The portrait branch also keeps
            // clear of the category bar: 480 - 49 - 50 + 2 = 383 for a main height of 480, a bar
            // of 49 and a banner of 50.
            banner.y = main.height - banner.height;
        } else {
            banner.x = (main.width - banner.width) * 0.5f;
            banner.y =
                main.height - mCalls.catBarHeight(mRootControllerDelegate) - banner.height + 2;
        }
        placeBanner(banner.y);
        // placeBanner lines the banner up with this screen's left edge, so the x worked out above
        // has to be put back. A banner 300 wide in a main width of 320 goes to x = 10.
        Rect placed = mFeedBanner->view()->frame();
        placed.x = banner.x;
        mFeedBanner->view()->setFrame(placed);
    }
    // The expanded row survives a redraw in this layout.
    mCurrSelRow = mPrevSelRow;
    Rect const content = mContentView->frame();
    sdk::PRINT_LOG("News content %g,%g %gx%g", content.x, content.y, content.width, content.height);
    if (mFeedBanner) {
        Rect const banner = mFeedBanner->view()->frame();
        sdk::PRINT_LOG("News banner %g,%g %gx%g", banner.x, banner.y, banner.width, banner.height);
    }
    if (mMainTableView) {
        Rect const table = mMainTableView->frame();
        sdk::PRINT_LOG("News table %g,%g %gx%g", table.x, table.y, table.width, table.height);
    }
}

// Moves the banner to the given y at the screen's left edge and shortens the table to make room. A
// banner must exist, as mFeedBanner isn't checked here.
void TESSEL_NewsViewController::placeBanner(float y) {
    Rect banner = mFeedBanner->view()->frame();
    banner.x = view()->frame().x;
    banner.y = y;
    mFeedBanner->view()->setFrame(banner);
    if (mMainTableView) {
        Rect table = mMainTableView->frame();
        // Starts from the full height and not the current one, so placing a banner twice doesn't
        // shrink the table twice. With 291 and a banner of 50 the table gets 291 - 50 - 4 = 237.
        table.height = mainTableViewHeight - banner.height - BANNER_GAP;
        mMainTableView->setFrame(table);
    }
}

// Lets go of the banner but leaves the table's frame alone. rightTabPressed restores the height
// itself, and a new banner sets it again through placeBanner.
void TESSEL_NewsViewController::closeFeedBanner() {
    if (!mFeedBanner)
        return;
    mFeedBanner->setMDelegate(nullptr);
    if (mFeedBanner->isViewLoaded())
        mFeedBanner->view()->removeFromSuperview();
    mFeedBanner.reset();
}

void TESSEL_NewsViewController::showFeedBanner(Banner const& record) {
    closeFeedBanner();
    // The answer may come after the player has left the tab or closed the screen, because
    // removeDataManagerObservers doesn't end the banner's observation.
    if (mFeedTabIndex != TAB_UPDATES || !mNewsViewVisible)
        return;
    auto banner = std::make_shared<TESSEL_FeedBannerViewController>();
    // Stored before the placing below, since placeBanner works on the member.
    mFeedBanner = banner;
    mCalls.addSubview(mRootControllerDelegate, banner->view());
    banner->setImageData(record.m_ImgData);
    banner->setMBannerId(record.m_iBannerId);
    banner->setMBannerUrl(record.m_URL.value_or(std::string()));
    banner->setMDelegate(this);

    int const mode = mCalls.uiMode(mRootControllerDelegate);
    Rect const main = mCalls.mainRect(mRootControllerDelegate);
    Rect const frame = banner->view()->frame();
    if (mode == CORVID_UI_MODE_LANDSCAPE_PHONE ||
        (mode == CORVID_UI_MODE_UNIVERSAL && mCalls.isLandscape())) {
        // No category bar is subtracted in landscape: a main height of 320 and a banner of 50 give
        // y = 270.
        placeBanner(main.height - frame.height);
    } else if (mode == CORVID_UI_MODE_IPAD) {
        placeBanner(view()->frame().height - frame.height +
                    mCalls.navBarHeight(mRootControllerDelegate) + 10 - 2);
    } else {
        placeBanner(main.height - mCalls.catBarHeight(mRootControllerDelegate) -
                    (frame.height + 2));
        // Read again after placeBanner, which has just set y. Writing back the earlier frame would
        // undo that, so only x is changed to centre the banner.
        Rect centred = banner->view()->frame();
        centred.x = (main.width - frame.width) * 0.5f;
        banner->view()->setFrame(centred);
    }
}

// ---- Helpers

TESSEL_NewsFeed const* TESSEL_NewsViewController::updatesItemAt(
    std::optional<IndexPath> const& path) const {
    // Guards both ends of the list, because the table or a row may still hold a path from a longer
    // list. The section isn't looked at.
    if (!path || !mUpdatesList || path->row < 0 ||
        path->row >= static_cast<int>(mUpdatesList->size()))
        return nullptr;
    // Points into the list itself, so it must not be kept past a refresh or a tab press, which
    // replace or clear the list.
    return &(*mUpdatesList)[static_cast<size_t>(path->row)];
}

TESSEL_NewsFeed const* TESSEL_NewsViewController::invitesItemAt(
    std::optional<IndexPath> const& path) const {
    if (!path || !mInvitesList || path->row < 0 ||
        path->row >= static_cast<int>(mInvitesList->size()))
        return nullptr;
    return &(*mInvitesList)[static_cast<size_t>(path->row)];
}

TESSEL_NewsFeed const* TESSEL_NewsViewController::currentTabItemAt(int row) const {
    IndexPath const path{0, row};
    // An index other than the invites tab falls to the updates list.
    return mFeedTabIndex == TAB_INVITES ? invitesItemAt(path) : updatesItemAt(path);
}

std::optional<SocialUser> TESSEL_NewsViewController::userOf(TESSEL_NewsFeed const& item) const {
    return mCalls.getUserImmediate(item.mMeridianId);
}

std::string TESSEL_NewsViewController::displayName(std::optional<SocialUser> const& user) {
    // An unknown user and a user without a display name both give an empty text, so rows can set
    // the result without a check.
    return user && user->displayname ? *user->displayname : std::string();
}

void TESSEL_NewsViewController::observe(char const* notification,
                                        std::function<void(Value const&)> handler) {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // One observation per name, as a selector registered twice would still be called once.
    center.removeObserver(this, notification);
    // The handler stays registered until stopObserving, another observe for the same name or the
    // destructor removes it, so what it captures must live that long.
    center.addObserver(this, notification,
                       [handler = std::move(handler)](std::string const&, Value const& userInfo) {
                           handler(userInfo);
                       });
}

void TESSEL_NewsViewController::stopObserving(char const* notification) {
    platform::NotificationCenter::defaultCenter().removeObserver(this, notification);
}

void TESSEL_NewsViewController::showGenericError() {
    popups().showPopupErrorMessage(ERROR_PRIORITY);
}
