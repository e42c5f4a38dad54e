// The News screen driven in-process: a recording set of data-manager, core, root and timer
// calls, the DM_* answers posted on the notification centre as the data manager posts them, the
// real rows in a view-kit window. The row each feed type gets on each tab, the no-invites row,
// the challenge filter and its badge, expansion, the banner and the tabs, the avatar timer, the
// badge reset, refreshes, bad answers, and the drawn tabs.
#include "sdk/screens/TESSEL_NewsViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialFriendRowPictures.h"
#include "content/demo/SocialListPictures.h"
#include "platform/app/AppWindow.h"
#include "platform/app/NotificationCenter.h"
#include "sdk/core/AccountModule.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FeedBannerCell.h"
#include "sdk/screens/TESSEL_NewsFeedCell.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_RootPieces.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountScreenStage.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/ImageFiles.h"
#include "support/ScreenPopupRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::View;
using Log = std::vector<std::string>;
using News = TESSEL_NewsViewController;

// The fixture caches a user under each of these ids: FRIEND with is_friend 2 and STRANGER with
// is_friend 1. The challenge filter keeps the first and drops the second.
constexpr char FRIEND[] = "m-friend";
constexpr char STRANGER[] = "m-stranger";
// The one sell id in me.gamesOwned. Challenges built with sell id 5 therefore stand for a game the
// player does not own.
constexpr int OWNED_SELL_ID = 77;

// The sender defaults to FRIEND, so a row that looks its user up shows "Robin Vale". The texts are
// built from the id, so feed(type, "g") has the title "title of g" and a test can tell which item
// a row was filled from.
TESSEL_NewsFeed feed(int type, std::string id, std::string meridianId = FRIEND) {
    TESSEL_NewsFeed item;
    item.mFeedType = type;
    item.mNewsFeedId = std::move(id);
    item.mMeridianId = std::move(meridianId);
    // Read from the item, because id has already been moved into it and no longer holds the text.
    item.mMessage = "message of " + *item.mNewsFeedId;
    item.mCreatedTime = "Dec 17, 2026";
    item.mTitle = "title of " + *item.mNewsFeedId;
    item.mSellId = "12";
    item.mProductId = "34";
    return item;
}

// Leaves mNewsFeedId and mMeridianId unset: a request is known by its asker's mQuarryId. The
// fixture answers that id from askers, not from users.
TESSEL_NewsFeed request(std::string quarryId, std::string name) {
    TESSEL_NewsFeed item;
    item.mFeedType = News::FEED_FRIEND_REQUEST;
    item.mQuarryId = std::move(quarryId);
    item.mUserName = std::move(name);
    item.mMessage = "wants to be your friend";
    return item;
}

// Overwrites the "12" that feed() put in mSellId. The sell id travels as text and is compared with
// the numeric ids of the owned games.
TESSEL_NewsFeed challenge(std::string id, std::string meridianId, bool challengeable, int sellId) {
    TESSEL_NewsFeed item = feed(News::FEED_CHALLENGE, std::move(id), std::move(meridianId));
    item.mChallengeable = challengeable;
    item.mSellId = std::to_string(sellId);
    return item;
}

// Passes each item through its own coder, so the screen has to decode the answer instead of being
// handed ready-made items.
Value listOf(std::vector<TESSEL_NewsFeed> const& items) {
    Value list = Value::array();
    for (TESSEL_NewsFeed const& item : items)
        list.append(item.encodeWithCoder().object());
    return list;
}

Value updatesAnswer(std::vector<TESSEL_NewsFeed> const& items) {
    return testsupport::dict({{"fetchNewsUpdates", listOf(items)}});
}

// Both lists travel in one answer under separate keys. The list an item arrives in matters: a
// request among the challenges, or a score among the requests, is left out by the screen.
Value invitesAnswer(std::vector<TESSEL_NewsFeed> const& requests,
                    std::vector<TESSEL_NewsFeed> const& challenges) {
    return testsupport::dict(
        {{"fetchReceivedInvites", listOf(requests)}, {"fetchNewsChallenges", listOf(challenges)}});
}

// Carries one banner in a list under a key that ends in a colon. The image is an encoded 320 by 50
// PNG, so the banner has real data to decode and a size to be laid out by.
Value bannerAnswer(int id) {
    Banner banner;
    banner.m_iBannerId = id;
    banner.m_URL = "https://games.example/store?productid=5";
    banner.m_ImgData = testsupport::encodePng(testsupport::gradientPicture(320, 50, false));
    Value list = Value::array();
    list.append(banner.encodeWithCoder().object());
    return testsupport::dict({{"fetchBanner:", list}});
}

SocialUser user(std::string name, int isFriend, bool withAvatar) {
    SocialUser u;
    u.displayname = std::move(name);
    u.is_friend = isFriend;
    if (withAvatar) {
        IdentityAvatar avatar;
        avatar.imageUrl = "http://127.0.0.1/" + *u.displayname + ".png";
        u.avatar = avatar;
    }
    return u;
}

// A player signed in for the social UI's root.
class SignedInAccount : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return true; }
};

// A timer the screen asked for. Nothing here runs it by itself: a test fires it by calling task,
// so no test waits for real seconds.
struct Timer {
    double seconds;
    std::function<void()> task;
    bool cancelled = false;
};

// Holds one screen together with the state its calls answer from. A test usually sets the members,
// opens a tab with openUpdates or openInvites, then checks the rows and the log. The calls read
// the members when they are made, so changing landscape, gameAction or a badge affects a screen
// that already exists.
class NewsScreen : public ::testing::Test {
protected:
    NewsScreen() {
        me.qkmobileUserId = "1001";
        me.quarryId = "q-1001";
        GameInfo owned;
        owned.m_sellId = OWNED_SELL_ID;
        me.gamesOwned = std::vector<GameInfo>{owned};
        users[FRIEND] = user("Robin Vale", 2, true);
        users[STRANGER] = user("Stray Kite", 1, true);
        // The tabs' and the friend rows' pictures join the stage's bundle.
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      stage.sdk.folders.bundle().path());
        // The pictures are written into the stage's bundle before makeScreen, so they are there
        // when the layout and the first rows look for them.
        content::demo::social::writeSocialListPictures(bundle);
        content::demo::social::writeSocialFriendRowPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        screen = makeScreen(0);
    }
    // The screen is closed before it is released, while the fixture members its calls use are
    // still alive. The null check covers a fixture whose screen was never made.
    ~NewsScreen() override {
        if (screen)
            screen->closingView();
        screen.reset();
        // The popup manager is one shared instance for the whole process. Freeing it keeps a popup
        // left open by one test from showing up in the next.
        TESSEL_PopupMessageManager::freeSharedInstance();
    }

    // Shows the view and announces its appearance but does not open the screen; openUpdates and
    // openInvites do that. A caller that replaces the fixture's screen closes the old one first.
    std::shared_ptr<News> makeScreen(int mode) {
        // Set before the screen is built, since the uiMode call returns this member and the layout
        // depends on it.
        uiMode = mode;
        auto made = std::make_shared<News>(News::LAYOUT_NAME, recordingCalls());
        stage.show(*made->view(), {0, 0});
        made->viewWillAppear(false);
        return made;
    }

    // Builds the whole set of calls the screen makes to the outside. Those with a visible effect
    // add a line to log in the order they happen, the rest return fixed or fixture answers. The
    // lambdas hold the fixture's this pointer, so a screen made with them must not outlive the
    // fixture.
    TESSEL_NewsCalls recordingCalls() {
        TESSEL_NewsCalls c;
        auto note = [this](std::string line) { log.push_back(std::move(line)); };
        c.fetchNewsUpdatesBatch = [note] { note("fetchNewsUpdatesBatch"); };
        c.fetchBanner = [note](int type) { note("fetchBanner " + std::to_string(type)); };
        c.fetchNewsInvitesBatch = [note](bool badgesOnly) {
            note(std::string("fetchNewsInvitesBatch ") + (badgesOnly ? "YES" : "NO"));
        };
        c.acceptFriend = [note](std::string const& id) { note("acceptFriend " + id); };
        c.rejectFriend = [note](std::string const& id) { note("rejectFriend " + id); };
        c.deleteStory = [note](std::string const& id) { note("deleteStory " + id); };
        c.blockUser = [note](std::string const& id) { note("blockUser " + id); };
        // Only the id reaches the log; the message text is ignored.
        c.reportUserWithMessage = [note](std::string const& id, std::string const&) {
            note("reportUser " + id);
        };
        c.cancelAllPendingNetworkRequests = [note] { note("cancelAllPendingNetworkRequests"); };
        c.fetchNewsInvitesBadgeCount = [this] { return invitesBadge; };
        // Zeroes the count as well as logging, so a test can check both that the reset was asked
        // for and what a later badge query returns.
        c.resetNewsInvitesBadgeCount = [this, note] {
            invitesBadge = 0;
            note("resetNewsInvitesBadgeCount");
        };
        c.getChallengesBadgeCount = [this] { return challengesBadge; };
        c.setChallengesBadgeCount = [this](int count) { challengesBadge = count; };
        // Sell ids absent from the map give 0. Asking count first keeps the lookup from inserting
        // an entry. The context is checked on each call, so a wrong one fails whichever test is
        // running.
        c.getGameActionType = [this](int sellId, int, int context) {
            EXPECT_EQ(context, News::GAME_ACTION_CONTEXT);
            return gameAction.count(sellId) ? gameAction[sellId] : 0;
        };
        c.getMoreGamesLink = [] { return std::string("https://games.example/more"); };
        c.getProductLink = [](int id) { return "https://games.example/p" + std::to_string(id); };
        c.currentUser = [this] { return std::optional<SocialUser>(me); };
        // A missing id and an id nobody is cached under both give an empty result. That is how a
        // test gets a sender who is not cached.
        c.getUserImmediate = [this](std::optional<std::string> const& id) {
            auto const found = id ? users.find(*id) : users.end();
            return found == users.end() ? std::optional<SocialUser>()
                                        : std::optional<SocialUser>(found->second);
        };
        // askers starts empty, so by default a friend request finds no cached user and has no
        // avatar address.
        c.getUserImmediateByQuarryId = [this](std::optional<std::string> const& id) {
            auto const found = id ? askers.find(*id) : askers.end();
            return found == askers.end() ? std::optional<SocialUser>()
                                         : std::optional<SocialUser>(found->second);
        };
        c.getGameInfoImmediate = [](int) { return std::optional<GameInfo>(); };
        c.isOwnGameChallengeable = [] { return true; };
        c.isCurrentApp = [](int, int) { return false; };
        c.isAppLaunchableOnDevice = [](int, int) { return false; };
        c.clearReceivedInvites = [note] { note("clearReceivedInvites"); };
        c.exitTesselUI = [note] { note("exitTesselUI"); };
        c.acceptChallenge = [](std::string const&, int, int, std::string const&) { return true; };
        c.launchGame = [](int, int, std::string const&) { return true; };
        c.initiateChallenge = [](std::string const&, std::string const&, int, int,
                                 std::string const&) { return true; };
        c.initiateAppLaunch = [](int, int, std::string const&, std::optional<std::string> const&) {
            return true;
        };
        c.openURL = [](std::string const&) { return true; };
        c.logQKServer = [](int, int, std::optional<std::string> const&, int,
                           std::optional<std::string> const&) {};
        c.goToFriendProfile = [note](TESSELUIMainViewController*, SocialUser const&) {
            note("goToFriendProfile");
        };
        c.updateNewsBadgeCounter = [note](TESSELUIMainViewController*) {
            note("updateNewsBadgeCounter");
        };
        // Puts the view straight into the stage's window. A banner's superview and its frame can
        // then be checked in window coordinates.
        c.addSubview = [this](TESSELUIMainViewController*, std::shared_ptr<View> view) {
            stage.screen.window->addSubview(std::move(view));
        };
        c.uiMode = [this](TESSELUIMainViewController*) { return uiMode; };
        // The bar heights 44 and 49, with the 320 by 480 mainRect, are the numbers the expected
        // banner and table frames below are worked out from.
        c.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
        c.catBarHeight = [](TESSELUIMainViewController*) { return 49.0f; };
        c.mainRect = [this](TESSELUIMainViewController*) { return mainRect; };
        // Grants exactly the height asked for and records it, so resized.back() is both what the
        // screen wanted and what it got.
        c.resizeBGImage = [this](TESSELUIMainViewController*, float wanted) {
            resized.push_back(wanted);
            return wanted;
        };
        c.isLandscape = [this] { return landscape; };
        // The id is the timer's position counted from 1: the first timer pushed makes the size 1
        // and gets id 1. Clearing timers starts the numbering again.
        c.scheduleTimer = [this](double seconds, std::function<void()> task) {
            timers.push_back({seconds, std::move(task)});
            return platform::RunLoop::TimerId(timers.size());
        };
        // Marks the entry and keeps it, so the ids of later timers still match their positions.
        // Ids outside 1 to size, such as those from before timers was cleared, are ignored.
        c.cancelTimer = [this](platform::RunLoop::TimerId id) {
            if (id >= 1 && id <= timers.size())
                timers[id - 1].cancelled = true;
        };
        return c;
    }

    // Settles after posting, so work the answer queues is finished before the test looks at the
    // screen.
    void post(char const* name, Value const& userInfo) {
        platform::NotificationCenter::defaultCenter().post(name, userInfo);
        stage.settle();
    }
    Log takeLog() {
        Log taken = std::move(log);
        // A moved-from vector has no promised contents; the clear makes sure the next check starts
        // from an empty log.
        log.clear();
        return taken;
    }
    // Opens the screen on the tab and answers its refresh.
    void openUpdates(std::vector<TESSEL_NewsFeed> const& items) {
        // The order matters. Opening comes first, the tab press starts the refresh, and only then
        // is the answer posted, because the screen ignores an answer it is not waiting for.
        screen->openingView();
        screen->leftTabPressed(nullptr);
        post(DM_NEWS_UPDATES_DATA_RETRIEVED, updatesAnswer(items));
    }
    void openInvites(std::vector<TESSEL_NewsFeed> const& requests,
                     std::vector<TESSEL_NewsFeed> const& challenges) {
        // The same sequence as openUpdates on the other tab, with requests and challenges sent in
        // one answer.
        screen->openingView();
        screen->rightTabPressed(nullptr);
        post(DM_NEWS_INVITES_DATA_RETRIEVED, invitesAnswer(requests, challenges));
    }

    platform::ui::TableView& table() { return *screen->mMainTableView; }
    int rows() { return screen->numberOfRows(table(), 0); }
    // Asks the screen for a new cell instead of reading the one on display, so the kind follows
    // the current mCurrSelRow even when the table has not been reloaded. Tests that need the
    // displayed cell call table().cellForRow.
    std::string rowKind(int row) {
        std::shared_ptr<platform::ui::TableViewCell> cell = screen->cellForRow(table(), {0, row});
        return cell ? cell->kind() : "none";
    }
    template <typename Row>
    std::shared_ptr<Row> rowAs(int row) {
        // Gives null when the row is of another kind, so callers check the pointer before using
        // it.
        return std::dynamic_pointer_cast<Row>(screen->cellForRow(table(), {0, row}));
    }
    void tapRow(int row) {
        // Calls the screen's selection method directly, without going through a touch, then
        // settles so the table's redraw is done.
        screen->didSelectRow(table(), {0, row});
        stage.settle();
    }
    TESSEL_PopupMessageManager& popups() {
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }
    bool loadingShown() { return popups().popupMessageViewController() != nullptr; }
    // Counts the timers that were not cancelled. One whose task a test has already called still
    // counts.
    int liveTimers() const {
        int live = 0;
        for (Timer const& t : timers)
            live += t.cancelled ? 0 : 1;
        return live;
    }

    // Declared before popupRoot, which is built from this stage's window. Members are initialised
    // in declaration order, so moving it below would hand over a window that does not exist yet.
    testsupport::AccountScreenStage stage;
    testsupport::HeldPictures pictures;
    testsupport::ScreenPopupRoot popupRoot{*stage.screen.window, 1};
    SocialUser me;
    std::map<std::string, SocialUser> users;
    std::map<std::string, SocialUser> askers;
    // Action type by sell id, as returned by getGameActionType.
    std::map<int, int> gameAction;
    int invitesBadge = 0;
    int challengesBadge = 0;
    int uiMode = 0;
    Rect mainRect{0, 0, 320, 480};
    bool landscape = false;
    // Each height the screen asked the background for, oldest first.
    std::vector<float> resized;
    std::vector<Timer> timers;
    Log log;
    std::shared_ptr<News> screen;
};

// The list's rows are 66 points; a row laid out taller keeps its height, so nothing of it is cut.
float heightOfKind(std::string const& kind) {
    // Kinds are matched by their full names, so the collapsed TESSEL_NewsFeedCell falls through to
    // 66 although several expanded kinds begin the same way. The banner row and the collapsed
    // friend request are 66 too.
    if (kind == "TESSEL_FRAFeedCell" || kind == "TESSEL_FriendChallengeAcceptCell" ||
        kind == "TESSEL_FriendReqAcceptCell")
        return 90;
    if (kind == "TESSEL_NewsFeedPromotionCell" || kind == "TESSEL_NewsFeedScoreCell" ||
        kind == "TESSEL_NewsFeedAchievementCell" || kind == "TESSEL_NewsFeedGameplayCell" ||
        kind == "TESSEL_NewsFeedInfoCell" || kind == "TESSEL_NewsFeedNewsCell")
        return 80;
    return 66;
}

// Expansion depends on type and tab together. Type 3 turns from TESSEL_NewsFeedCell into
// TESSEL_FRAFeedCell on Updates, growing from 66 to 90 points, yet stays as it is on Invites. Type
// 5 does the reverse. Type 42 stands for a type the screen does not know, which gets the plain row
// everywhere.
TEST_F(NewsScreen, EachFeedTypeGetsItsRowOnEachTabCollapsedAndExpanded) {
    struct Case {
        int type;
        char const* updates;
        char const* updatesExpanded;
        char const* invites;
        char const* invitesExpanded;
    };
    Case const cases[] = {
        {0, "TESSEL_NewsFeedInfoCell", "TESSEL_NewsFeedInfoCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {2, "TESSEL_FeedBannerCell", "TESSEL_FeedBannerCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {3, "TESSEL_NewsFeedCell", "TESSEL_FRAFeedCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {4, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {5, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell",
         "TESSEL_FriendChallengeAcceptCell"},
        {6, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell", "TESSEL_FriendRequestCell",
         "TESSEL_FriendReqAcceptCell"},
        {7, "TESSEL_NewsFeedPromotionCell", "TESSEL_NewsFeedPromotionCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {8, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedScoreCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {9, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedAchievementCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {10, "TESSEL_NewsFeedNewsCell", "TESSEL_NewsFeedNewsCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {11, "TESSEL_NewsFeedInfoCell", "TESSEL_NewsFeedInfoCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {12, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedGameplayCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
        {42, "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell", "TESSEL_NewsFeedCell",
         "TESSEL_NewsFeedCell"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        TESSEL_NewsFeed item = feed(c.type, "s" + std::to_string(c.type));
        // feed() sets no mQuarryId, and a friend request is identified by its asker, so type 6
        // needs one added.
        if (c.type == News::FEED_FRIEND_REQUEST)
            item.mQuarryId = "q-asker";
        // Straight into the lists: the invitations' answer keeps only requests and challenges.
        screen->mFeedTabIndex = News::TAB_UPDATES;
        screen->mUpdatesList = std::vector<TESSEL_NewsFeed>{item};
        // The previous case left row 0 expanded; without the reset the collapsed check would see
        // the expanded row.
        screen->mCurrSelRow.reset();
        EXPECT_EQ(rowKind(0), c.updates);
        EXPECT_EQ(screen->heightForRow(table(), {0, 0}), heightOfKind(c.updates));
        // Expansion is nothing more than this index path. The cell's kind and its height both have
        // to follow it, or a tall row would be cut or a short one leave a gap.
        screen->mCurrSelRow = IndexPath{0, 0};
        EXPECT_EQ(rowKind(0), c.updatesExpanded);
        EXPECT_EQ(screen->heightForRow(table(), {0, 0}), heightOfKind(c.updatesExpanded));
        screen->mFeedTabIndex = News::TAB_INVITES;
        screen->mInvitesList = std::vector<TESSEL_NewsFeed>{item};
        screen->mCurrSelRow.reset();
        EXPECT_EQ(rowKind(0), c.invites);
        screen->mCurrSelRow = IndexPath{0, 0};
        EXPECT_EQ(rowKind(0), c.invitesExpanded);
        EXPECT_EQ(screen->heightForRow(table(), {0, 0}), heightOfKind(c.invitesExpanded));
    }
}

// The button state is not the action type itself. Sell id 1 has action 2 and must show state 1,
// sell id 2 has action 1 and shows state 2, while 3 and 4 map to themselves. Action 9 is unknown
// and gives state 0.
TEST_F(NewsScreen, RowsShowTheirItemsTextsAndTheGameActionsButtonState) {
    gameAction = {{1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 9}};
    std::vector<TESSEL_NewsFeed> items;
    for (int sellId = 1; sellId <= 5; ++sellId) {
        TESSEL_NewsFeed score = feed(News::FEED_SCORE, "score" + std::to_string(sellId));
        score.mSellId = std::to_string(sellId);
        items.push_back(score);
    }
    openUpdates(items);
    int const states[] = {1, 2, 3, 4, 0};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // The score cell exists only while its row is expanded, so each row is tapped first. That
        // tap also collapses the row before it.
        tapRow(row);
        auto score = rowAs<TESSEL_NewsFeedScoreCell>(row);
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->state, states[row]);
        EXPECT_EQ(score->mNameLblView->text(), "Robin Vale");
        EXPECT_EQ(score->mDescriptionLblView->text(), "Dec 17, 2026");
        EXPECT_EQ(score->mDelegate, static_cast<TESSEL_TableViewCellDelegate*>(screen.get()));
        // The row keeps its own index path, which must match the row it was made for, since it is
        // what a close hands back to the screen.
        EXPECT_EQ(score->mIndexPath, (IndexPath{0, row}));
    }

    // A get-it item names its title; others their user, and the row opens more.
    TESSEL_NewsFeed getIt = feed(News::FEED_GET_IT, "g");
    TESSEL_NewsFeed common = feed(News::FEED_ACTION, "c");
    openUpdates({getIt, common});
    auto first = rowAs<TESSEL_NewsFeedCell>(0);
    auto second = rowAs<TESSEL_NewsFeedCell>(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->mNameLblView->text(), "title of g");
    EXPECT_FALSE(first->mGetItBtnView->isHidden());
    EXPECT_EQ(second->mNameLblView->text(), "Robin Vale");
    EXPECT_EQ(second->mDescLblView->text(), "message of c");
}

// The list is empty but the row count is 1, because the screen adds a placeholder. Code that turns
// a row number into an item therefore cannot assume that a row means an item.
TEST_F(NewsScreen, AnEmptyInvitesAnswerShowsOneNoInvitesRowThatTapsLeaveAlone) {
    openInvites({}, {});
    ASSERT_EQ(rows(), 1);
    auto blank = rowAs<TESSEL_FriendsBlankCell>(0);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->mNameLongLblView->text(), TESSEL_Text(TESSEL_NEWS_NO_INVITES_STR));
    EXPECT_EQ(blank->mDescriptionLblView->text(),
              TESSEL_Text(TESSEL_NEWS_NO_INVITES_DESCRIPTION_STR));
    EXPECT_TRUE(blank->mNameLblView->isHidden());
    // The layout may leave the button out altogether; either way none must be visible.
    EXPECT_TRUE(!blank->mGoBtnView || blank->mGoBtnView->isHidden());
    EXPECT_NE(blank->mImageView->image(), nullptr);
    // A selection here would point at row 0 of an empty list, so the tap must leave mCurrSelRow
    // unset.
    tapRow(0);
    EXPECT_FALSE(screen->mCurrSelRow);
    EXPECT_EQ(rowKind(0), "TESSEL_FriendsBlankCell");
}

// The placeholder belongs to an answered Invites tab only. While its answer is pending there is no
// row, so the player is not told there are no invites before that is known. Updates has no
// placeholder even when answered.
TEST_F(NewsScreen, AnEmptyOrNotYetAnsweredListShowsNoRows) {
    struct Case {
        char const* name;
        int tab;
        bool answered;
    };
    Case const cases[] = {
        {"updates answered empty", News::TAB_UPDATES, true},
        {"updates waiting", News::TAB_UPDATES, false},
        {"invites waiting", News::TAB_INVITES, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        screen->openingView();
        if (c.tab == News::TAB_UPDATES)
            screen->leftTabPressed(nullptr);
        else
            screen->rightTabPressed(nullptr);
        if (c.answered)
            post(DM_NEWS_UPDATES_DATA_RETRIEVED, updatesAnswer({}));
        EXPECT_EQ(rows(), 0);
        // Compares what the table itself holds as well as what the screen reports; the two differ
        // if the list changes without a reload.
        EXPECT_EQ(table().numberOfRows(0), 0);
    }
}

// A challenge stays when its sender is cached with is_friend 2 and either it is challengeable or
// the game is not owned. Sell id 77 with challengeable false is dropped, sell id 5 with the same
// flag is kept.
TEST_F(NewsScreen, OnlyFriendsChallengesThatCanBePlayedStayAndTheBadgeDropsPerDroppedOne) {
    // This user is cached but has no friendship value, unlike "m-gone", who is not in the map at
    // all. Both must count as not a friend.
    users["m-nobody-cached"] = SocialUser();  // is_friend unknown
    struct Case {
        char const* name;
        std::string sender;
        bool challengeable;
        int sellId;
        bool kept;
    };
    Case const cases[] = {
        {"friend, challengeable, owned", FRIEND, true, OWNED_SELL_ID, true},
        {"friend, not challengeable, not owned", FRIEND, false, 5, true},
        {"friend, not challengeable, owned", FRIEND, false, OWNED_SELL_ID, false},
        {"not a friend", STRANGER, true, 5, false},
        {"friendship unknown", "m-nobody-cached", true, 5, false},
        {"sender not cached", "m-gone", true, 5, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        struct Badge {
            int before;
            int after;
        };
        // Each case runs twice. Starting from 3, a dropped challenge gives 2 and a kept one leaves
        // 3. Starting from 0, the count stays 0 in both.
        for (Badge const badge : {Badge{3, c.kept ? 3 : 2}, Badge{0, 0}}) {
            challengesBadge = badge.before;
            // The request is always kept, so the list has one item even when the challenge is
            // dropped. It also shows that requests are placed before challenges.
            openInvites({request("q-asker", "Asker")},
                        {challenge("ch", c.sender, c.challengeable, c.sellId)});
            ASSERT_TRUE(screen->mInvitesList);
            ASSERT_EQ(screen->mInvitesList->size(), c.kept ? 2u : 1u);
            EXPECT_EQ(screen->mInvitesList->front().mFeedType, News::FEED_FRIEND_REQUEST);
            // Taking the log empties it, so a deleteStory line from the previous pass cannot
            // satisfy this one.
            Log const logged = takeLog();
            bool const deleted =
                std::find(logged.begin(), logged.end(), "deleteStory ch") != logged.end();
            // A dropped challenge is not just hidden: the screen also asks for its story to be
            // deleted. A kept one must never be.
            EXPECT_EQ(deleted, !c.kept);
            EXPECT_EQ(challengesBadge, badge.after);
        }
    }
}

// Three of the four senders are not friends, so the badge goes from 2 to 1 to 0 and the third drop
// must leave it at 0. Only "d" remains.
TEST_F(NewsScreen, SeveralDroppedChallengesTakeTheBadgeDownToZeroNotBelow) {
    challengesBadge = 2;
    openInvites({}, {challenge("a", STRANGER, true, 5), challenge("b", STRANGER, true, 5),
                     challenge("c", STRANGER, true, 5), challenge("d", FRIEND, true, 5)});
    EXPECT_EQ(challengesBadge, 0);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(screen->mInvitesList->front().mNewsFeedId, "d");
}

TEST_F(NewsScreen, BadAnswersLeaveTheBadItemsOutAndNeverBreakTheScreen) {
    TESSEL_NewsFeed noId = feed(News::FEED_NEWS, "x");
    // An absent id and an empty one are separate cases: here the field is unset, in emptyId it is
    // set to an empty string. Both items must be left out.
    noId.mNewsFeedId.reset();
    TESSEL_NewsFeed emptyId = feed(News::FEED_NEWS, "");
    TESSEL_NewsFeed requestWithoutAsker = request("", "Nobody");
    TESSEL_NewsFeed scoreInRequests = feed(News::FEED_SCORE, "wrong-list");
    TESSEL_NewsFeed requestInChallenges = request("q-2", "Wrong List");

    // Six entries of which one survives: "good". Two stories lack a usable id, a number and a text
    // are not items at all, and the last dictionary has a type but no id.
    Value mixed = listOf({feed(News::FEED_NEWS, "good"), noId, emptyId});
    mixed.append(Value(int64_t{7}));
    mixed.append(Value("text"));
    mixed.append(testsupport::dict({{"mFeedType", int64_t{10}}}));
    struct Case {
        char const* name;
        Value answer;
        int rows;
    };
    Case const updates[] = {
        {"items without ids and non-items", testsupport::dict({{"fetchNewsUpdates", mixed}}), 1},
        {"not a list", testsupport::dict({{"fetchNewsUpdates", int64_t{4}}}), 0},
        {"no key", testsupport::dict({}), 0},
        {"not a dictionary", Value("oops"), 0},
    };
    for (Case const& c : updates) {
        SCOPED_TRACE(c.name);
        screen->openingView();
        screen->leftTabPressed(nullptr);
        post(DM_NEWS_UPDATES_DATA_RETRIEVED, c.answer);
        EXPECT_EQ(rows(), c.rows);
        // Whatever the answer was, each row that is counted must still produce a cell, since the
        // table asks for one per row.
        for (int row = 0; row < rows(); ++row)
            EXPECT_NE(rowKind(row), "none");
    }
    // The invitations: requests without an asker and items in the other list are left out.
    challengesBadge = 1;
    // Only "Kept" passes. The first request has no asker, the score sits among the requests, and
    // the last request sits among the challenges.
    openInvites({requestWithoutAsker, scoreInRequests, request("q-1", "Kept")},
                {requestInChallenges});
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(screen->mInvitesList->front().mUserName, "Kept");
    // Items left out for being malformed or in the wrong list are not dropped challenges, so they
    // must not lower the badge.
    EXPECT_EQ(challengesBadge, 1);
    // Rows past the list's end get a blank row.
    EXPECT_NE(screen->cellForRow(table(), {0, 5}), nullptr);
}

// mCurrSelRow is the open row and mPrevSelRow the one open before it. The first tap leaves the
// previous one unset, and tapping row 1 afterwards moves row 0 there. Closing clears both.
TEST_F(NewsScreen, TappingExpandsOneRowAtATimeAndOnlyItsCloseButtonCollapsesIt) {
    openUpdates({feed(News::FEED_SCORE, "a"), feed(News::FEED_ACHIEVEMENT, "b")});
    EXPECT_EQ(rowKind(0), "TESSEL_NewsFeedCell");
    tapRow(0);
    EXPECT_EQ(screen->mCurrSelRow, (IndexPath{0, 0}));
    EXPECT_FALSE(screen->mPrevSelRow);
    EXPECT_EQ(rowKind(0), "TESSEL_NewsFeedScoreCell");
    // A second tap on the open row must not toggle it shut.
    tapRow(0);
    EXPECT_EQ(rowKind(0), "TESSEL_NewsFeedScoreCell");
    tapRow(1);
    EXPECT_EQ(screen->mPrevSelRow, (IndexPath{0, 0}));
    EXPECT_EQ(rowKind(0), "TESSEL_NewsFeedCell");
    EXPECT_EQ(rowKind(1), "TESSEL_NewsFeedAchievementCell");
    // The row on screen is the expanded one too.
    auto* shown = dynamic_cast<TESSEL_NewsFeedAchievementCell*>(table().cellForRow({0, 1}));
    ASSERT_NE(shown, nullptr);
    shown->closePressed();
    EXPECT_FALSE(screen->mCurrSelRow);
    EXPECT_FALSE(screen->mPrevSelRow);
    EXPECT_EQ(rowKind(1), "TESSEL_NewsFeedCell");

    // A friend request's action row collapses through its own close button.
    openInvites({request("q-1", "Asker")}, {});
    tapRow(0);
    auto* action = dynamic_cast<TESSEL_FriendReqAcceptCell*>(table().cellForRow({0, 0}));
    ASSERT_NE(action, nullptr);
    // Called on the screen with the row's index path, which is the collapsing half of the close.
    // The cell was looked up only to show that the action row is really on display.
    screen->twoBtnCellClosed(IndexPath{0, 0});
    EXPECT_EQ(rowKind(0), "TESSEL_FriendRequestCell");
}

TEST_F(NewsScreen, TheBannerComesAfterTheUpdatesAndGoesOnTheInvitesTab) {
    openUpdates({feed(News::FEED_NEWS, "n")});
    // The tab press alone logs just the batch fetch. The banner request is added once the updates
    // have been answered, so the two never start together.
    EXPECT_EQ(takeLog(), (Log{"fetchNewsUpdatesBatch", "fetchBanner 10"}));
    // Remembered before the banner arrives, so the loss and the return of the space can both be
    // measured.
    float const fullHeight = screen->mainTableViewHeight;
    post(DM_BANNER_RETRIEVED, bannerAnswer(31));
    ASSERT_NE(screen->mFeedBanner, nullptr);
    EXPECT_EQ(screen->mFeedBanner->mBannerId, 31);
    EXPECT_EQ(screen->mFeedBanner->mDelegate, screen.get());
    View* const bannerView = screen->mFeedBanner->view().get();
    EXPECT_NE(bannerView->superview(), nullptr);
    Rect const banner = bannerView->frame();
    // The portrait phone: centred over the category bar.
    EXPECT_EQ(banner.x, (320 - banner.width) * 0.5f);
    // The banner's bottom edge sits 2 points above the 49 point bar. A banner 50 points high would
    // have its top at 480 - 49 - 52 = 379.
    EXPECT_EQ(banner.y, 480 - 49 - (banner.height + 2));
    // The table gives up the banner's height plus 4 points.
    EXPECT_EQ(table().frame().height, fullHeight - banner.height - 4);

    // Holds the view on its own, because the tab change releases mFeedBanner and the superview is
    // still to be checked after that.
    std::shared_ptr<View> const kept = screen->mFeedBanner->view();
    screen->rightTabPressed(nullptr);
    EXPECT_EQ(screen->mFeedBanner, nullptr);
    EXPECT_EQ(kept->superview(), nullptr);
    EXPECT_EQ(table().frame().height, fullHeight);

    // A banner that answers while the Invites tab is up is not shown.
    post(DM_BANNER_RETRIEVED, bannerAnswer(32));
    EXPECT_EQ(screen->mFeedBanner, nullptr);
}

// bottomGap is measured from the bottom of the 480 point main rect. It is 0 in landscape, where
// the banner lies on the bottom edge. In portrait it is 51, the bar plus 2, but only 47 after the
// universal layout's redraw, which places the banner by its own sum.
TEST_F(NewsScreen, TheBannerIsPlacedByTheLayoutModeAndTheTableMakesRoomForIt) {
    struct Case {
        char const* name;
        int mode;
        bool landscape;
        bool redraw;  // the universal layout's own placement, on the next appearance
        bool centred;
        float bottomGap;  // main rect height minus the banner's bottom edge
    };
    Case const cases[] = {
        {"phone landscape", CORVID_UI_MODE_LANDSCAPE_PHONE, true, false, false, 0},
        {"universal landscape", CORVID_UI_MODE_UNIVERSAL, true, false, false, 0},
        {"universal landscape redrawn", CORVID_UI_MODE_UNIVERSAL, true, true, false, 0},
        {"phone portrait", CORVID_UI_MODE_PORTRAIT_PHONE, false, false, true, 49 + 2},
        {"universal portrait", CORVID_UI_MODE_UNIVERSAL, false, false, true, 49 + 2},
        {"universal portrait redrawn", CORVID_UI_MODE_UNIVERSAL, false, true, true, 49 - 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The old screen is closed before it is replaced, which takes its banner out of the
        // window.
        screen->closingView();
        // Set before the new screen is made, since its layout asks for the orientation.
        landscape = c.landscape;
        screen = makeScreen(c.mode);
        openUpdates({feed(News::FEED_NEWS, "n")});
        post(DM_BANNER_RETRIEVED, bannerAnswer(8));
        ASSERT_NE(screen->mFeedBanner, nullptr);
        if (c.redraw)
            screen->viewWillAppear(false);
        Rect const banner = screen->mFeedBanner->view()->frame();
        // In landscape the banner lines up with the left edge of the screen's view instead of
        // being centred.
        EXPECT_EQ(banner.x, c.centred ? (320 - banner.width) * 0.5f : screen->view()->frame().x);
        EXPECT_EQ(480 - (banner.y + banner.height), c.bottomGap);
        // The table makes the same room in each mode, the banner's height plus 4, counted from
        // mainTableViewHeight, which itself stays unreduced.
        EXPECT_EQ(table().frame().height, screen->mainTableViewHeight - banner.height - 4);
    }
    // The tablet: under the screen's own view, below the navigation bar.
    screen->closingView();
    screen = makeScreen(CORVID_UI_MODE_IPAD);
    openUpdates({feed(News::FEED_NEWS, "n")});
    post(DM_BANNER_RETRIEVED, bannerAnswer(8));
    ASSERT_NE(screen->mFeedBanner, nullptr);
    Rect const banner = screen->mFeedBanner->view()->frame();
    // Relative to the view's height, the banner's bottom edge ends 44 + 10 - 2 = 52 points further
    // down, because the window counts from above the navigation bar and the view does not.
    EXPECT_EQ(banner.y, screen->view()->frame().height - banner.height + 44 + 10 - 2);
    EXPECT_EQ(table().frame().height, screen->mainTableViewHeight - banner.height - 4);
}

TEST_F(NewsScreen, TheBannerGoesWithTheClosedScreenAndComesBackWhenItOpensOnUpdates) {
    // The list is empty, yet the banner still comes: it depends on the answer having arrived, not
    // on there being stories.
    openUpdates({});
    post(DM_BANNER_RETRIEVED, bannerAnswer(31));
    ASSERT_NE(screen->mFeedBanner, nullptr);
    std::shared_ptr<View> const bannerView = screen->mFeedBanner->view();
    screen->closingView();
    EXPECT_EQ(bannerView->superview(), nullptr);
    // Opening alone, with no new fetch or answer, puts the very same view back. Closing must
    // therefore take the banner out of the window without discarding it.
    screen->openingView();
    EXPECT_NE(bannerView->superview(), nullptr);
}

TEST_F(NewsScreen, TwoFriendRequestsWithoutAvatarsRunOneAvatarTimer) {
    // Two of the four requests have a picture address: this asker's comes from the cached user,
    // the "Linked" one from the item's own mPictureLink. Only "One" and "Two" are left waiting for
    // an avatar.
    askers["q-pic"] = user("With Picture", 0, true);
    TESSEL_NewsFeed picture = request("q-link", "Linked");
    picture.mPictureLink = "http://127.0.0.1/linked.png";
    openInvites({request("q-1", "One"), request("q-2", "Two"), request("q-pic", "Pic"), picture},
                {});
    // Each redraw of the table makes the rows again; still one timer.
    table().reloadData();
    // Two rows lack an avatar and the reload makes both again, yet a timer already pending must
    // stop further ones from being started.
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].seconds, 3);
    EXPECT_EQ(liveTimers(), 1);
    EXPECT_EQ(rowAs<TESSEL_FriendRequestCell>(0)->mNameLblView->text(), "One");

    // It fires: forgotten, the rows are made again, and with avatars still missing a new one
    // starts.
    timers[0].task();
    stage.settle();
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(screen->mReloadAvatarsTimer, platform::RunLoop::TimerId(2));

    // A request the player opened stays open through the timer's redraw, Accept under the
    // finger; the next tab's redraw closes it as before.
    tapRow(0);
    ASSERT_EQ(rowKind(0), "TESSEL_FriendReqAcceptCell");
    timers.back().task();
    stage.settle();
    EXPECT_EQ(screen->mCurrSelRow, (IndexPath{0, 0}));
    EXPECT_EQ(rowKind(0), "TESSEL_FriendReqAcceptCell");
    // The screen's public reload clears the expansion, unlike the timer's redraw just before,
    // which must preserve it.
    screen->reloadData();
    EXPECT_EQ(rowKind(0), "TESSEL_FriendRequestCell");

    // Avatars with an address: no timer at all.
    timers.clear();
    // Both sides are cleared. If the screen still held an id, it would start no timer for that
    // reason alone and the final check would prove nothing.
    screen->mReloadAvatarsTimer.reset();
    openInvites({request("q-pic", "Pic"), picture}, {});
    EXPECT_TRUE(timers.empty());
}

// Tab presses and pulls make the same requests. They differ only in the popup, since a pull has
// the table's own header to show progress. On Invites the stored invites are cleared before the
// fetch, which asks for the full data and not only the badges.
TEST_F(NewsScreen, EachTabRefreshesWithTheLoadingPopupAndAPullWithout) {
    struct Case {
        char const* name;
        bool invites;
        bool pull;
        Log log;
        bool loading;
    };
    Case const cases[] = {
        {"updates tab", false, false, {"fetchNewsUpdatesBatch"}, true},
        {"invites tab", true, false, {"clearReceivedInvites", "fetchNewsInvitesBatch NO"}, true},
        {"updates pulled", false, true, {"fetchNewsUpdatesBatch"}, false},
        {"invites pulled", true, true, {"clearReceivedInvites", "fetchNewsInvitesBatch NO"}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.invites)
            openInvites({}, {});
        else
            openUpdates({});
        takeLog();
        // Makes sure the popup checked below can only come from the refresh under test.
        popups().closePopupMessage();
        if (c.pull)
            screen->reloadTableViewDataSource(false);
        else if (c.invites)
            screen->rightTabPressed(nullptr);
        else
            screen->leftTabPressed(nullptr);
        EXPECT_EQ(takeLog(), c.log);
        EXPECT_EQ(loadingShown(), c.loading);
        ASSERT_TRUE(screen->mUpdateHeaderView);
        // The answer closes the popup and ends the refresh.
        if (c.invites)
            post(DM_NEWS_INVITES_DATA_RETRIEVED, invitesAnswer({request("q-9", "Nine")}, {}));
        else
            post(DM_NEWS_UPDATES_DATA_RETRIEVED, updatesAnswer({feed(10, "n")}));
        EXPECT_FALSE(loadingShown());
        EXPECT_FALSE(screen->isReloadingTable());
        EXPECT_EQ(rows(), 1);
        // The header records when data last arrived, for a tab press as well as for a pull.
        EXPECT_TRUE(screen->mUpdateHeaderView->lastUpdateDate().has_value());
    }
}

// Showing the Invites tab leaves a reset pending, and the badge is cleared only when the player
// moves on. Three ways of leaving are tried, each of which has to reset the count and then refresh
// the shown badge.
TEST_F(NewsScreen, TheInvitationsBadgeIsResetOnceWhenThePlayerLeavesTheInvitesTab) {
    struct Case {
        char const* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*leave)(News&);
        Log log;
    };
    Case const cases[] = {
        {"to updates",
         [](News& s) { s.leftTabPressed(nullptr); },
         {"resetNewsInvitesBadgeCount", "updateNewsBadgeCounter", "fetchNewsUpdatesBatch"}},
        {"closing",
         [](News& s) { s.closingView(); },
         {"resetNewsInvitesBadgeCount", "updateNewsBadgeCounter"}},
        {"the root's check",
         [](News& s) { s.checkResetInvitesBadgeCount(); },
         {"resetNewsInvitesBadgeCount", "updateNewsBadgeCounter"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        invitesBadge = 4;
        openInvites({}, {});
        takeLog();
        c.leave(*screen);
        EXPECT_EQ(takeLog(), c.log);
        EXPECT_EQ(invitesBadge, 0);
        // The reset is no longer pending, so asking again must neither reset nor redraw the badge.
        screen->checkResetInvitesBadgeCount();
        EXPECT_EQ(takeLog(), Log{});
    }
    // Opening the screen clears a pending reset without resetting.
    openInvites({}, {});
    // A count that arrives after the visit. If opening did not drop the pending reset, the check
    // below would wipe these 2 before the player had seen them.
    invitesBadge = 2;
    screen->openingView();
    takeLog();
    screen->checkResetInvitesBadgeCount();
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_EQ(invitesBadge, 2);
}

TEST_F(NewsScreen, CancellingTheLoadingPopupStopsWaitingSoALateAnswerChangesNothing) {
    openUpdates({feed(News::FEED_NEWS, "first")});
    screen->leftTabPressed(nullptr);
    ASSERT_TRUE(loadingShown());
    takeLog();
    // Set by hand, so the check below shows that cancelling clears the flag and not that it was
    // never set.
    screen->mNetworkOpInProgress = true;
    screen->resultsLoadingCancelled();
    EXPECT_EQ(takeLog(), Log{"cancelAllPendingNetworkRequests"});
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(screen->mNetworkOpInProgress);
    // Three outcomes can be told apart by the count: 1 would be the old list still there, 2 the
    // late answer accepted, and 0 the list emptied by the refresh with the answer ignored.
    post(DM_NEWS_UPDATES_DATA_RETRIEVED, updatesAnswer({feed(10, "late"), feed(10, "late2")}));
    EXPECT_EQ(rows(), 0);
}

TEST_F(NewsScreen, TheScreenNamesItselfAndItsTabsAndTheRootMakesIt) {
    EXPECT_EQ(screen->getNavTitle(), TESSEL_Text(TESSEL_CAT_NEWS_STR));
    EXPECT_EQ(screen->getLeftTabName(), TESSEL_Text(TESSEL_NEWS_UPDATES_STR));
    EXPECT_EQ(screen->getRightTabName(), TESSEL_Text(TESSEL_NEWS_INVITES_STR));
    EXPECT_EQ(screen->mLeftTabBtnView->title(), "Updates");
    EXPECT_EQ(screen->mRightTabBtnView->title(), "Invites");
    EXPECT_EQ(screen->editBackTabState(), News::EDIT_BACK_OFF);
    // Goes through the registry by class name, the way the root makes its screens, with the real
    // calls instead of the recorded ones.
    std::shared_ptr<TESSELUIViewController> made =
        MakeTESSELScreen(News::CLASS_NAME, News::LAYOUT_NAME, "News");
    EXPECT_NE(dynamic_cast<News*>(made.get()), nullptr);
}

TEST_F(NewsScreen, TheUniversalLayoutKeepsTheExpandedRowThroughARedraw) {
    screen->closingView();
    screen = makeScreen(CORVID_UI_MODE_UNIVERSAL);
    struct Case {
        bool landscape;
        Rect content;
        float table;
    };
    for (Case const c : {Case{true, {0, 53, 320, 296}, 291}, Case{false, {0, 53, 320, 354}, 339}}) {
        SCOPED_TRACE(c.landscape);
        landscape = c.landscape;
        openUpdates({feed(News::FEED_SCORE, "a")});
        tapRow(0);
        // Turning the device lays the screen out and redraws the table, which must not cost the
        // player the open row.
        screen->orientationChanged();
        EXPECT_EQ(screen->mCurrSelRow, (IndexPath{0, 0}));
        EXPECT_EQ(rowKind(0), "TESSEL_NewsFeedScoreCell");
        EXPECT_EQ(screen->mContentView->frame(), c.content);
        EXPECT_EQ(screen->mainTableViewHeight, c.table);
        // A plain reload collapses; the next appearance brings the row back.
        screen->reloadData();
        EXPECT_FALSE(screen->mCurrSelRow);
        screen->viewWillAppear(false);
        EXPECT_EQ(screen->mCurrSelRow, (IndexPath{0, 0}));
    }
}

// On the tablet the height runs from rows to background: the screen adds up what its table needs,
// asks the background for it, then sizes table and view from the height it was given. The fake
// grants each request in full.
TEST_F(NewsScreen, TheTabletTableTakesTheHeightTheBackgroundGot) {
    screen->closingView();
    screen = makeScreen(CORVID_UI_MODE_IPAD);
    openUpdates({feed(10, "a"), feed(10, "b"), feed(10, "c")});
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(resized.empty());
    // The distance above the table's rows: the content view's y, plus the 44 point navigation bar,
    // less 22.
    float const top = screen->mContentView->frame().y + 44 - 22;
    EXPECT_EQ(resized.back(), top + table().contentSize().height);
    EXPECT_EQ(table().frame().height, resized.back() - top);
    EXPECT_EQ(screen->mainTableViewHeight, resized.back() - top);
    EXPECT_EQ(screen->view()->frame().height, resized.back() - 44);
}

TEST_F(NewsScreen, TheUpdatesTabIsDrawnWithEveryKindOfRowAndTheBanner) {
    // Tall enough for every kind, the banner under them.
    mainRect = {0, 0, 320, 760};
    screen->view()->setFrame({0, 0, 320, 760});
    float const top = screen->mContentView->frame().y;
    screen->mContentView->setFrame({0, top, 320, 760 - top});
    screen->mMainTableView->setFrame({0, 0, 320, 760 - top});
    std::vector<TESSEL_NewsFeed> items;
    // Every kind but the banner row, which the screen leaves as its layout made it.
    for (int type : {0, 3, 4, 7, 8, 9, 10, 12}) {
        TESSEL_NewsFeed item = feed(type, "s" + std::to_string(type));
        item.mMessage = "A story of kind " + std::to_string(type);
        item.mPictureLink = "http://127.0.0.1/story" + std::to_string(type) + ".png";
        items.push_back(item);
    }
    // feed() gives each story sell id 12, so action 2 puts a real button state on the expanded
    // score row.
    gameAction = {{12, 2}};
    openUpdates(items);
    // Set before the banner arrives, as the table is shrunk from this value to make room for the
    // banner.
    screen->mainTableViewHeight = 760 - top - 49;
    post(DM_BANNER_RETRIEVED, bannerAnswer(5));
    // Row 4 holds type 8, the fifth entry in the list of types above.
    tapRow(4);  // the score row expanded
    uint32_t colour = 0x3A7BD5;
    // Runs until no request is held, since an answer may lead to another one. The colour is
    // stepped and masked to 24 bits each time, so neighbouring pictures differ: 0x3A7BD5 is
    // followed by 0xC87E0F.
    while (!pictures.held.empty()) {
        pictures.answer(testsupport::solidPicture(colour));
        colour = (colour * 7 + 0x2F1B3C) & 0xFFFFFF;
    }
    stage.settle();
    EXPECT_EQ(rowKind(4), "TESSEL_NewsFeedScoreCell");
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "social_news_updates.png")
            .string()));
    // The promotion and the expanded score rows show no date line, which the screen never
    // fills on them.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    EXPECT_TRUE(stage.showsLightText(screen->mLeftTabBtnView->windowFrame()));
    EXPECT_TRUE(stage.showsLightText(table().cellForRow({0, 0})->windowFrame()));
}

TEST_F(NewsScreen, TheInvitesTabIsDrawnWithAnExpandedFriendRequest) {
    invitesBadge = 3;
    askers["q-1"] = user("Ada Quarry", 0, true);
    // One asker has an avatar and the other has not, so both looks of a request appear in the
    // picture. The challenge comes from a friend and is challengeable, so the filter keeps it as
    // the third row.
    openInvites({request("q-1", "Ada Quarry"), request("q-2", "Bo Rill")},
                {challenge("ch", FRIEND, true, 5)});
    tapRow(0);
    uint32_t colour = 0xD5713A;
    while (!pictures.held.empty()) {
        pictures.answer(testsupport::solidPicture(colour));
        colour = (colour * 5 + 0x1B3C2F) & 0xFFFFFF;
    }
    stage.settle();
    EXPECT_EQ(rowKind(0), "TESSEL_FriendReqAcceptCell");
    EXPECT_EQ(rowKind(1), "TESSEL_FriendRequestCell");
    EXPECT_EQ(rowKind(2), "TESSEL_NewsFeedCell");
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "social_news_invites.png")
            .string()));
    // A friend request without a date shows no empty date box.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    EXPECT_TRUE(stage.showsLightText(table().cellForRow({0, 0})->windowFrame()));
}

// Runs the whole path: the root reads the link, makes the screen through the registry, opens it on
// the right tab, and the screen then accepts that tab's answer. Each case expects two rows, with
// the first row's kind showing that the right list was used.
TEST_F(NewsScreen, ADeepLinkToEachTabLandsOnTheRealScreenWithItsData) {
    struct Case {
        char const* link;
        int tab;
        char const* answered;
        Value answer;
        std::string firstRow;
    };
    Case const cases[] = {
        {"qkcorvid://feeds/updates", News::TAB_UPDATES, DM_NEWS_UPDATES_DATA_RETRIEVED,
         updatesAnswer({feed(News::FEED_NEWS, "n1"), feed(News::FEED_INFO, "i1")}),
         "TESSEL_NewsFeedNewsCell"},
        {"qkcorvid://feeds/invites", News::TAB_INVITES, DM_NEWS_INVITES_DATA_RETRIEVED,
         invitesAnswer({request("q-1", "Ada Quarry")}, {challenge("ch", FRIEND, true, 5)}),
         "TESSEL_FriendRequestCell"},
    };
    SignedInAccount account;
    // The installed module is a local object, so the stage's own module is put back at the end,
    // before this one is destroyed.
    sdk::installAccountModule(&account);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.link);
        std::shared_ptr<News> made;
        // Replaces the maker so that the root gets a screen with recorded calls and the test keeps
        // a reference to it. The lambda refers to the local made, so it has to be unregistered
        // before the loop body ends.
        RegisterTESSELScreenClass(News::CLASS_NAME, [&](std::string const& layout) {
            made = std::make_shared<News>(layout, recordingCalls());
            return made;
        });
        // Declared before root, which keeps a pointer to it, as it does to the game window. Both
        // must stay alive until root has been released.
        TESSEL_UniversalUtilities utilities;
        platform::AppWindow game{768, 1024};
        auto root = std::make_shared<TESSELUIMainViewController>(&utilities);
        root->setTESSELUIMode(CORVID_UI_MODE_PORTRAIT_PHONE);
        root->setGameWindow(&game);
        game.makeKeyAndVisible();
        root->setShowUIFullExpand(true);
        root->landOnTESSELScreen(std::string(c.link));
        stage.settle();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(root->getCurrentScreen(), 1);
        EXPECT_EQ(root->currentViewController(), made.get());
        EXPECT_EQ(made->mFeedTab(), c.tab);
        post(c.answered, c.answer);
        ASSERT_TRUE(made->mMainTableView);
        EXPECT_EQ(made->numberOfRows(*made->mMainTableView, 0), 2);
        auto* first = made->mMainTableView->cellForRow({0, 0});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(std::string(first->kind()), c.firstRow);
        // The order of the teardown matters: the root leaves its UI first, then it and the screen
        // are released while the window still exists, and last the maker that refers to made is
        // removed.
        root->exitAndGoToGamePlay();
        root.reset();
        made.reset();
        RegisterTESSELScreenClass(News::CLASS_NAME, nullptr);
    }
    sdk::installAccountModule(&stage.module);
}

}  // namespace
