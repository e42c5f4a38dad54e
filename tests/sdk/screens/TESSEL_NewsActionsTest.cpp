// The News screen's answers to its rows' buttons, its banner and its launch-error popup, driven
// in-process: a recording set of data-manager, core and root calls, the DM_* answers posted on
// the notification centre as the data manager posts them, and the real popups in a view-kit
// window. Each row callback's calls and tracking, the one-at-a-time rule of the invitation
// actions and their answers, the challenge's launch paths, the buy of the platform itself, and
// what the screen refuses: items of another type, odd story metadata, hostile links. Then the
// real data manager against the backend and account fakes: accept and reject reach the friends
// server, and its faults end in the error popup with the Invites list as it was.
#include "sdk/screens/TESSEL_NewsViewController.h"

#include "peers/LeaderboardFake.h"
#include "platform/app/NotificationCenter.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountScreenStage.h"
#include "support/AccountStage.h"
#include "support/ScreenPopupRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;
using News = TESSEL_NewsViewController;
using Log = std::vector<std::string>;

// The signed-in player's id. It is the initiator in every expected initiateChallenge line, as in
// "initiateChallenge 1001 m-1 31 41 Score_NewsFeed".
constexpr char OWN_QK[] = "1001";
constexpr char MORE_GAMES_LINK[] = "https://games.example/more";
// This application's game.
constexpr int OWN_SELL_ID = 4101;
constexpr int OWN_PRODUCT_ID = 4102;

// The fake getProductLink and the expected log lines both build their link here, so they cannot
// drift apart. The banner case uses the same shape: from productid=77 the screen tracks "12=77".
std::string productLink(int productId) {
    return "https://games.example/store?productid=" + std::to_string(productId);
}

// An item of the type whose ids all end in the tag: sell id 3<tag>, product id 4<tag>.
TESSEL_NewsFeed item(int type, std::string const& tag) {
    // Each id gets its own prefix, so a log line tells which field the screen read: the tag "1"
    // gives story-1, q-1, m-1, sell id 31 and product id 41. The metadata is the plain form that a
    // challenge launch lets through.
    TESSEL_NewsFeed feed;
    feed.mNewsFeedId = "story-" + tag;
    feed.mFeedType = type;
    feed.mUserName = "Player " + tag;
    feed.mMessage = "message " + tag;
    feed.mQuarryId = "q-" + tag;
    feed.mMeridianId = "m-" + tag;
    feed.mSellId = "3" + tag;
    feed.mProductId = "4" + tag;
    feed.mTargetLink = "https://news.example/" + tag;
    feed.mMetadata = "corvid";
    return feed;
}

// Changes only the two game ids; the story, player and metadata fields keep what item() gave them.
// The feed is taken by value, so the caller's item stays as it was.
TESSEL_NewsFeed withIds(TESSEL_NewsFeed feed, int sellId, int productId) {
    feed.mSellId = std::to_string(sellId);
    feed.mProductId = std::to_string(productId);
    return feed;
}

// Writes an absent value as "-", which keeps it apart from an empty string in the log: an unused
// tracking slot reads "0=-", an empty value would read "0=".
std::string text(std::optional<std::string> const& value) {
    return value ? *value : std::string("-");
}

// The screen under test with every outside call replaced. Calls that act on something add a line
// to the log, and plain questions are answered from the fields below without a line. A test can
// therefore compare the whole log with a short list of expected lines, where an extra call or a
// changed order fails as surely as a missing one.
class NewsActions : public ::testing::Test {
protected:
    // The player is filled in before the screen exists, since the screen may ask for the current
    // user as soon as it is built. The view is put on the stage before viewWillAppear, the order
    // in which a shown screen meets them.
    NewsActions() {
        me.qkmobileUserId = OWN_QK;
        me.quarryId = "q-own";
        me.gamesOwned = std::vector<GameInfo>();
        screen = std::make_shared<News>(News::LAYOUT_NAME, recordingCalls());
        stage.show(*screen->view(), {0, 0});
        screen->viewWillAppear(false);
    }
    // The screen is closed and released before the popup manager goes, while the fields its
    // callbacks point into still exist. Freeing the shared manager keeps a popup left open by one
    // test from showing up in the next.
    ~NewsActions() override {
        screen->closingView();
        screen.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
    }

    // Builds the table of functions that the screen uses in place of the core, the data manager
    // and the main view controller. The functions hold a pointer to the fixture and read its
    // fields when called, so a test can change an answer between two taps without building a new
    // screen.
    TESSEL_NewsCalls recordingCalls() {
        TESSEL_NewsCalls c;
        // The functions below copy this helper instead of referring to it, because they outlive
        // this method. The copy holds only the fixture pointer.
        auto record = [this](std::string line) { log.push_back(std::move(line)); };
        c.fetchNewsUpdatesBatch = [record] { record("fetchNewsUpdatesBatch"); };
        c.fetchBanner = [record](int type) { record("fetchBanner " + std::to_string(type)); };
        // The log separates a fetch of the badge count from a fetch of the list. The refresh tests
        // count only the "full" lines.
        c.fetchNewsInvitesBatch = [record](bool badgesOnly) {
            record(std::string("fetchNewsInvitesBatch ") + (badgesOnly ? "badges" : "full"));
        };
        c.acceptFriend = [record](std::string const& id) { record("acceptFriend " + id); };
        c.rejectFriend = [record](std::string const& id) { record("rejectFriend " + id); };
        c.deleteStory = [record](std::string const& id) { record("deleteStory " + id); };
        c.blockUser = [record](std::string const& id) { record("blockUser " + id); };
        c.reportUserWithMessage = [record](std::string const& id, std::string const& message) {
            record("reportUser " + id + " " + message);
        };
        c.cancelAllPendingNetworkRequests = [record] { record("cancelAllPendingNetworkRequests"); };
        // The badge calls and the next few questions are answered without a log line, so a table
        // reload that asks them does not disturb the expected logs.
        c.fetchNewsInvitesBadgeCount = [] { return 0; };
        c.resetNewsInvitesBadgeCount = [] {};
        c.getChallengesBadgeCount = [] { return 0; };
        c.setChallengesBadgeCount = [](int) {};
        c.getGameActionType = [](int, int, int) { return 0; };
        c.getMoreGamesLink = [] { return std::string(MORE_GAMES_LINK); };
        c.getProductLink = [](int productId) { return productLink(productId); };
        // Hands out a copy of the player as it is at the time of the call, so a test that changes
        // the owned games afterwards is heard at the next tap.
        c.currentUser = [this] { return std::optional<SocialUser>(me); };
        // This lookup and the next share one cache, and the id becomes part of the name. "Cached
        // m-1" therefore proves a lookup by the first kind of id and "Cached q-8" one by the
        // second.
        c.getUserImmediate = [this](std::optional<std::string> const& meridianId) {
            return cachedUser(meridianId);
        };
        c.getUserImmediateByQuarryId = [this](std::optional<std::string> const& quarryId) {
            return cachedUser(quarryId);
        };
        // Every sell id is a known game with its number in the title. The launch-error test looks
        // for "Game 71" in the popup text to see that the title came from sell id 71.
        c.getGameInfoImmediate = [](int sellId) {
            GameInfo game;
            game.m_sellId = sellId;
            game.m_title = "Game " + std::to_string(sellId);
            return std::optional<GameInfo>(game);
        };
        c.isOwnGameChallengeable = [this] { return ownGameChallengeable; };
        // One matching id is enough: 4101 as sell id or 4102 as product id makes a game this
        // application's own.
        c.isCurrentApp = [](int sellId, int productId) {
            return sellId == OWN_SELL_ID || productId == OWN_PRODUCT_ID;
        };
        // Looks at the sell id alone; the product id passed with it is ignored, so the launchable
        // set holds sell ids.
        c.isAppLaunchableOnDevice = [this](int sellId, int) {
            return launchable.count(sellId) > 0;
        };
        c.clearReceivedInvites = [record] { record("clearReceivedInvites"); };
        c.exitTesselUI = [record] { record("exitTesselUI"); };
        // This and the other launch calls report success, so the logs show the path the screen
        // takes when the core does what it was asked.
        c.acceptChallenge = [record](std::string const& link, int sellId, int productId,
                                     std::string const& source) {
            record("acceptChallenge " + link + " " + std::to_string(sellId) + " " +
                   std::to_string(productId) + " " + source);
            return true;
        };
        c.launchGame = [record](int sellId, int productId, std::string const& source) {
            record("launchGame " + std::to_string(sellId) + " " + std::to_string(productId) + " " +
                   source);
            return true;
        };
        c.initiateChallenge = [record](std::string const& initiator, std::string const& target,
                                       int sellId, int productId, std::string const& source) {
            record("initiateChallenge " + initiator + " " + target + " " + std::to_string(sellId) +
                   " " + std::to_string(productId) + " " + source);
            return true;
        };
        c.initiateAppLaunch = [record](int sellId, int productId, std::string const& source,
                                       std::optional<std::string> const& extra) {
            record("initiateAppLaunch " + std::to_string(sellId) + " " + std::to_string(productId) +
                   " " + source + " " + text(extra));
            return true;
        };
        // The line is written before the answer is given, so a refused link is still in the log.
        // That lets the link test tell a link the opener turned down from one that never got
        // there.
        c.openURL = [this, record](std::string const& link) {
            record("openURL " + link);
            return refused.count(link) == 0;
        };
        // One line holds the event id and two key=value pairs. "track 80047 15=Launch 12=41" is
        // event 80047 with Launch under key 15 and product id 41 under key 12.
        c.logQKServer = [record](int eventId, int keyType1, std::optional<std::string> const& v1,
                                 int keyType2, std::optional<std::string> const& v2) {
            record("track " + std::to_string(eventId) + " " + std::to_string(keyType1) + "=" +
                   text(v1) + " " + std::to_string(keyType2) + "=" + text(v2));
        };
        c.goToFriendProfile = [record](TESSELUIMainViewController*, SocialUser const& user) {
            record("goToFriendProfile " + text(user.displayname));
        };
        c.updateNewsBadgeCounter = [](TESSELUIMainViewController*) {};
        c.addSubview = [](TESSELUIMainViewController*, std::shared_ptr<platform::ui::View>) {};
        c.uiMode = [](TESSELUIMainViewController*) { return 0; };
        c.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
        c.catBarHeight = [](TESSELUIMainViewController*) { return 49.0f; };
        c.mainRect = [](TESSELUIMainViewController*) { return platform::ui::Rect{0, 0, 320, 480}; };
        c.resizeBGImage = [](TESSELUIMainViewController*, float wanted) { return wanted; };
        c.isLandscape = [] { return false; };
        // Timers get a fresh id, starting at 1, but their function is dropped. Nothing in these
        // tests happens because time passed; what follows a tap comes from the tap itself or from
        // a posted answer.
        c.scheduleTimer = [this](double, std::function<void()>) { return ++timers; };
        c.cancelTimer = [](platform::RunLoop::TimerId) {};
        return c;
    }

    // Every id names a cached player called after it.
    std::optional<SocialUser> cachedUser(std::optional<std::string> const& id) const {
        if (!id || uncached.count(*id))
            return std::nullopt;
        SocialUser user;
        user.displayname = "Cached " + *id;
        return user;
    }

    // Puts the items in place directly, without a fetch. The tab index has to change together with
    // the list, because a row number is looked up in the list of the current tab. Lines logged by
    // the reload are dropped by the takeLog that the tests call later.
    void showInvites(std::vector<TESSEL_NewsFeed> items) {
        screen->mFeedTabIndex = News::TAB_INVITES;
        screen->mInvitesList = std::move(items);
        screen->mMainTableView->reloadData();
    }
    // The same for the Updates tab; the Invites list keeps whatever an earlier case left in it.
    void showUpdates(std::vector<TESSEL_NewsFeed> items) {
        screen->mFeedTabIndex = News::TAB_UPDATES;
        screen->mUpdatesList = std::move(items);
        screen->mMainTableView->reloadData();
    }
    // Plays the data manager's part by posting its notification, then settles the stage, so the
    // checks that follow see the screen after it has dealt with the answer.
    void post(char const* name, Value const& userInfo) {
        platform::NotificationCenter::defaultCenter().post(name, userInfo);
        stage.settle();
    }
    // The screen finds the outcome under the name of the operation, as the string "1" or "0".
    // answer("acceptFriend:", true) is a dictionary with "1" under "acceptFriend:". The colons
    // belong to the key.
    static Value answer(char const* operation, bool yes) {
        Value info = Value::dictionary();
        info.set(operation, Value(yes ? "1" : "0"));
        return info;
    }
    // Returns the lines since the last take and leaves the log empty. Tests also call it just to
    // throw away what their setup logged. The explicit clear is needed because a moved-from vector
    // has no promised content.
    Log takeLog() {
        Log taken = std::move(log);
        log.clear();
        return taken;
    }
    // Counts whole lines that match exactly and leaves the log alone. It suits tests where other
    // lines, such as tracking, may stand beside the one of interest.
    size_t count(std::string const& line) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }

    TESSEL_PopupMessageManager& popups() {
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }
    // The loading popup and the error popup are held separately by the manager, so each has its
    // own check and one can be up without the other.
    bool loadingShown() { return popups().popupMessageViewController() != nullptr; }
    // Gives "none" when no error popup is up, so one comparison covers both the expected title and
    // the expected absence.
    std::string errorTitle() {
        TESSEL_PopupErrorMessageViewController* const popup = popups().current();
        return popup ? popup->getPopupTitle() : std::string("none");
    }
    // Two titles tell two failures apart: this one follows a failed request or a refused link, the
    // next one an owned game that cannot be launched.
    static std::string genericTitle() { return TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR); }
    static std::string launchErrorTitle() { return TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR); }
    // Closes any popup so the next case starts clean.
    void closePopups() {
        popups().closePopupErrorMessage();
        popups().closePopupMessage();
        stage.settle();
    }

    // The order of these fields matters. The popup root needs the stage's window, so the stage
    // comes first; the screen comes last, so that it is built after, and destroyed before,
    // everything its callbacks read.
    testsupport::AccountScreenStage stage;
    testsupport::ScreenPopupRoot popupRoot{*stage.screen.window, 1};
    SocialUser me;
    // Together with the sets below, the answers that a test may change between taps. The recording
    // calls read them anew each time.
    bool ownGameChallengeable = true;
    std::set<int> launchable;
    // Complete links that the opener answers with false. A link has to match to the letter.
    std::set<std::string> refused;
    std::set<std::string> uncached;
    platform::RunLoop::TimerId timers = 0;
    Log log;
    std::shared_ptr<News> screen;
};

using Callback = std::function<void(News&)>;
// Section first, then row. The tests use section 0 throughout, so ROW1 is the second item of the
// shown list.
IndexPath const ROW0{0, 0};
IndexPath const ROW1{0, 1};

// Runs each callback once on a one-item list of the type it serves and compares the complete log,
// including the order of tracking and action.
TEST_F(NewsActions, EachRowCallbackMakesItsCallAndTracksItsTap) {
    struct Case {
        char const* name;
        bool invites;
        TESSEL_NewsFeed item;
        Callback tap;
        Log expected;
    };
    // The tag makes the numbers readable: the score challenge on tag "1" must name player m-1,
    // sell id 31 and product id 41. Some rows differ on purpose. A challenge leaves the social UI
    // before it is tracked, a gameplay item goes out under the score source, accept is tracked
    // while reject is not, and three of the callbacks are expected to do nothing at all.
    Case const cases[] = {
        {"score challenge",
         false,
         item(News::FEED_SCORE, "1"),
         [](News& s) { s.newsFeedScoreChallenge(ROW0); },
         {"exitTesselUI", "track 80047 15=Challenge 12=41",
          "initiateChallenge 1001 m-1 31 41 Score_NewsFeed"}},
        {"achievement challenge",
         false,
         item(News::FEED_ACHIEVEMENT, "2"),
         [](News& s) { s.newsFeedAchievementChallenge(ROW0); },
         {"exitTesselUI", "track 80047 15=Challenge 12=42",
          "initiateChallenge 1001 m-2 32 42 Achievement_NewsFeed"}},
        {"gameplay challenge",
         false,
         item(News::FEED_GAMEPLAY, "3"),
         [](News& s) { s.newsFeedGameplayChallenge(ROW0); },
         {"exitTesselUI", "track 80047 15=Challenge 12=43",
          "initiateChallenge 1001 m-3 33 43 Score_NewsFeed"}},
        {"score launch",
         false,
         item(News::FEED_SCORE, "1"),
         [](News& s) { s.newsFeedScoreLaunch(ROW0); },
         {"track 80047 15=Launch 12=41", "initiateAppLaunch 31 41 Score_NewsFeed -"}},
        {"achievement launch",
         false,
         item(News::FEED_ACHIEVEMENT, "2"),
         [](News& s) { s.newsFeedAchievementLaunch(ROW0); },
         {"track 80047 15=Launch 12=42", "initiateAppLaunch 32 42 Achievement_NewsFeed -"}},
        {"gameplay launch",
         false,
         item(News::FEED_GAMEPLAY, "3"),
         [](News& s) { s.newsFeedGameplayLaunch(ROW0); },
         {"track 80047 15=Launch 12=43", "initiateAppLaunch 33 43 Score_NewsFeed -"}},
        {"score profile",
         false,
         item(News::FEED_SCORE, "1"),
         [](News& s) { s.newsFeedScoreProfile(ROW0); },
         {"track 80047 15=Profile 12=41", "goToFriendProfile Cached m-1"}},
        {"achievement profile",
         false,
         item(News::FEED_ACHIEVEMENT, "2"),
         [](News& s) { s.newsFeedAchievementProfile(ROW0); },
         {"track 80047 15=Profile 12=42", "goToFriendProfile Cached m-2"}},
        {"gameplay profile",
         false,
         item(News::FEED_GAMEPLAY, "3"),
         [](News& s) { s.newsFeedGameplayProfile(ROW0); },
         {"track 80047 15=Profile 12=43", "goToFriendProfile Cached m-3"}},
        {"promotion launch",
         false,
         item(News::FEED_PROMOTION, "4"),
         [](News& s) { s.newsFeedPromotionLaunch(ROW0); },
         {"track 80047 15=Launch 12=44", "openURL https://news.example/4"}},
        {"promotion get it",
         false,
         item(News::FEED_PROMOTION, "4"),
         [](News& s) { s.newsFeedPromotionGetIt(ROW0); },
         {"track 80047 15=Get Game 12=44", "openURL https://news.example/4"}},
        {"news go to",
         false,
         item(News::FEED_NEWS, "5"),
         [](News& s) { s.newsFeedNewsGoTo(ROW0); },
         {"track 80047 15=Go To 12=45", "openURL https://news.example/5"}},
        {"get it",
         false,
         item(News::FEED_SCORE, "6"),
         [](News& s) { s.buyAction(0); },
         {"track 80047 15=Get It 12=46", "openURL " + productLink(46)}},
        {"expanded row's profile",
         false,
         item(News::FEED_ACTION, "7"),
         [](News& s) { s.profilePressed(ROW0); },
         {"goToFriendProfile Cached m-7"}},
        {"expanded row's challenge",
         false,
         item(News::FEED_ACTION, "7"),
         [](News& s) { s.challengePressed(ROW0); },
         {}},
        {"expanded row's dismiss",
         false,
         item(News::FEED_ACTION, "7"),
         [](News& s) { s.dismissPressed(ROW0); },
         {}},
        {"news row's alternate",
         false,
         item(News::FEED_NEWS, "5"),
         [](News& s) { s.newsFeedSuperAlternate(ROW0); },
         {}},
        {"banner",
         false,
         item(News::FEED_SCORE, "1"),
         [](News& s) { s.bannerSelectedWithUrl("https://games.example/store?productid=77", 9); },
         {"track 80048 17=9 12=77", "openURL https://games.example/store?productid=77"}},
        {"friend request's profile",
         true,
         item(News::FEED_FRIEND_REQUEST, "8"),
         [](News& s) { s.profileFriendPressed(ROW0); },
         {"goToFriendProfile Cached q-8"}},
        {"accept",
         true,
         item(News::FEED_FRIEND_REQUEST, "8"),
         [](News& s) { s.acceptFriend(ROW0); },
         {"track 80045 0=- 0=-", "acceptFriend q-8"}},
        {"reject",
         true,
         item(News::FEED_FRIEND_REQUEST, "8"),
         [](News& s) { s.rejectFriend(ROW0); },
         {"rejectFriend q-8"}},
        {"ignore",
         true,
         item(News::FEED_CHALLENGE, "9"),
         [](News& s) { s.ignoreFriendChallenge(ROW0); },
         {"deleteStory story-9"}},
        {"report",
         true,
         item(News::FEED_FRIEND_REQUEST, "8"),
         [](News& s) { s.reportUserAtIndex(ROW0, "rude words"); },
         {"reportUser q-8 rude words"}},
        {"block",
         true,
         item(News::FEED_CHALLENGE, "9"),
         [](News& s) { s.blockUserAtIndex(ROW0); },
         {"blockUser q-9"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.invites)
            showInvites({c.item});
        else
            showUpdates({c.item});
        // Drops what the reload logged, so that the comparison below covers the tap alone.
        takeLog();
        c.tap(*screen);
        EXPECT_EQ(takeLog(), c.expected);
        // None of these taps is a failure, not even the ones with an empty log, so no error popup
        // may appear.
        EXPECT_EQ(errorTitle(), "none");
        // The invitation actions wait for their answer; the next case starts without one.
        screen->resultsLoadingCancelled();
        closePopups();
        // Proves that the cancel released the lock. If it stayed set, the next invitation action
        // in the table would be refused and fail for the wrong reason.
        EXPECT_FALSE(screen->mNetworkOpInProgress);
    }
}

// Follows the lock from the tap that takes it, through the taps it turns away, to the answer that
// gives it back.
TEST_F(NewsActions, InvitationActionsRunOneAtATimeUnderTheirLoadingText) {
    // Every later tap gets a row of the type it serves: two friend requests, and a challenge in
    // row 2 for the ignore. A refusal can then only come from the running action, not from an item
    // that does not fit.
    showInvites({item(News::FEED_FRIEND_REQUEST, "1"), item(News::FEED_FRIEND_REQUEST, "2"),
                 item(News::FEED_CHALLENGE, "3")});
    takeLog();
    screen->acceptFriend(ROW0);
    ASSERT_TRUE(screen->mNetworkOpInProgress);
    // This has to stop the test when it fails, because the next check reads the popup's label
    // through the pointer that was just tested.
    ASSERT_TRUE(loadingShown());
    EXPECT_EQ(popups().popupMessageViewController()->mTitleLblView->text(),
              TESSEL_Text(TESSEL_FRIEND_ACCEPTING_REQUEST_STR));
    // While the first runs, every other invitation action is refused.
    screen->acceptFriend(ROW0);
    screen->acceptFriend(ROW1);
    screen->rejectFriend(ROW1);
    screen->ignoreFriendChallenge(IndexPath{0, 2});
    screen->reportUserAtIndex(ROW1, "spam");
    screen->blockUserAtIndex(ROW1);
    // Only the first accept left its two lines. The six taps after it added nothing, not even
    // tracking, so the lock is tested before anything is logged.
    EXPECT_EQ(takeLog(), (Log{"track 80045 0=- 0=-", "acceptFriend q-1"}));

    // Sends the answer that the recorded accept never gets by itself. Only now may the lock go.
    post(DM_ACCEPT_FRIEND_FETCHED, answer("acceptFriend:", true));
    EXPECT_FALSE(screen->mNetworkOpInProgress);
    // The answer frees the screen for the next one, once the refreshed list is there.
    showInvites({item(News::FEED_FRIEND_REQUEST, "1")});
    takeLog();
    // An action of another kind goes through, which shows that the lock is shared by the
    // invitation actions and is free again for all of them.
    screen->rejectFriend(ROW0);
    EXPECT_EQ(takeLog(), Log{"rejectFriend q-1"});
}

// Two questions are kept apart here: whether the answer was yes, which decides the error popup,
// and whether the kind of action changes the Invites list, which decides the refresh. A failed
// accept therefore shows the popup and still refreshes, while a successful report does neither.
TEST_F(NewsActions, AnsweredInvitationsRefreshTheInvitesTabButReportsAndBlocksDoNot) {
    struct Case {
        char const* name;
        Callback tap;
        char const* notification;
        char const* operation;
        bool yes;
        bool refreshes;
    };
    // Each action appears with both answers. The notification says which action was answered, and
    // the operation is the key of the result, so the two must belong together for the screen to
    // find its outcome.
    Case const cases[] = {
        {"accepted", [](News& s) { s.acceptFriend(ROW0); }, DM_ACCEPT_FRIEND_FETCHED,
         "acceptFriend:", true, true},
        {"accept failed", [](News& s) { s.acceptFriend(ROW0); }, DM_ACCEPT_FRIEND_FETCHED,
         "acceptFriend:", false, true},
        {"rejected", [](News& s) { s.rejectFriend(ROW0); }, DM_REJECT_FRIEND_FETCHED,
         "rejectFriend:", true, true},
        {"reject failed", [](News& s) { s.rejectFriend(ROW0); }, DM_REJECT_FRIEND_FETCHED,
         "rejectFriend:", false, true},
        {"ignored", [](News& s) { s.ignoreFriendChallenge(ROW1); }, DM_NEWS_STORY_DELETED,
         "deleteStory:", true, true},
        {"ignore failed", [](News& s) { s.ignoreFriendChallenge(ROW1); }, DM_NEWS_STORY_DELETED,
         "deleteStory:", false, true},
        {"reported", [](News& s) { s.reportUserAtIndex(ROW0, "spam"); }, DM_USER_REPORTED,
         "reportUser:withMessage:", true, false},
        {"report failed", [](News& s) { s.reportUserAtIndex(ROW0, "spam"); }, DM_USER_REPORTED,
         "reportUser:withMessage:", false, false},
        {"blocked", [](News& s) { s.blockUserAtIndex(ROW1); }, DM_USER_BLOCKED, "blockUser:", true,
         false},
        {"block failed", [](News& s) { s.blockUserAtIndex(ROW1); }, DM_USER_BLOCKED,
         "blockUser:", false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The friend request sits in row 0 and the challenge in row 1, matching the rows that the
        // taps in the table use.
        std::vector<TESSEL_NewsFeed> const shown = {item(News::FEED_FRIEND_REQUEST, "1"),
                                                    item(News::FEED_CHALLENGE, "2")};
        showInvites(shown);
        c.tap(*screen);
        // Without the lock there would be no action waiting, and the answer posted below would
        // prove nothing.
        ASSERT_TRUE(screen->mNetworkOpInProgress);
        takeLog();
        post(c.notification, answer(c.operation, c.yes));
        EXPECT_FALSE(screen->mNetworkOpInProgress);
        // Asks for at least one full fetch, not for an exact number. For reports and blocks there
        // must be none.
        EXPECT_EQ(count("fetchNewsInvitesBatch full") > 0, c.refreshes);
        // The popup depends on the answer alone; the refresh that accept, reject and ignore start
        // must not hide or close it.
        EXPECT_EQ(errorTitle(), c.yes ? std::string("none") : genericTitle());
        EXPECT_EQ(screen->mFeedTab(), News::TAB_INVITES);
        if (!c.refreshes) {
            // Nothing else ran: the list stands and no popup waits.
            EXPECT_EQ(screen->mInvitesList, shown);
            EXPECT_FALSE(loadingShown());
        }
        // A late second answer finds nobody listening.
        takeLog();
        post(c.notification, answer(c.operation, c.yes));
        // The log was emptied just before the second post, so a refresh found here could only come
        // from that late answer.
        EXPECT_EQ(count("fetchNewsInvitesBatch full"), 0u);
        // The recorded refresh never gets an answer in this fixture. Its loading state is
        // cancelled by hand, or it would reach into the next case.
        screen->resultsLoadingCancelled();
        closePopups();
    }
}

// A tap on an unsuitable row is dropped without a word, whether the item has the wrong type or the
// row does not exist. An item of the right type that lacks its id is a different matter and ends
// in the error popup, as the last part shows.
TEST_F(NewsActions, ActionsOnItemsTheyDoNotFitShowNothingAndLockNothing) {
    struct Case {
        char const* name;
        bool invites;
        TESSEL_NewsFeed item;
        Callback tap;
    };
    // Used for the rows that do not exist. The list holds this one item, so ROW1 is just past its
    // end; the other cases pass no row at all and row -1.
    auto const anyRequest = item(News::FEED_INFO, "1");
    Case const cases[] = {
        {"accept of a challenge", true, item(News::FEED_CHALLENGE, "1"),
         [](News& s) { s.acceptFriend(ROW0); }},
        {"reject of a news item", true, item(News::FEED_NEWS, "1"),
         [](News& s) { s.rejectFriend(ROW0); }},
        {"ignore of a friend request", true, item(News::FEED_FRIEND_REQUEST, "1"),
         [](News& s) { s.ignoreFriendChallenge(ROW0); }},
        {"launch of a friend request", true, item(News::FEED_FRIEND_REQUEST, "1"),
         [](News& s) { s.launchFriendChallenge(ROW0); }},
        {"accept past the list", true, anyRequest, [](News& s) { s.acceptFriend(ROW1); }},
        {"block without a row", true, anyRequest,
         [](News& s) { s.blockUserAtIndex(std::nullopt); }},
        {"report at a negative row", true, anyRequest,
         [](News& s) {
             s.reportUserAtIndex(IndexPath{0, -1}, "x");
         }},
        {"score challenge of a promotion", false, item(News::FEED_PROMOTION, "1"),
         [](News& s) { s.newsFeedScoreChallenge(ROW0); }},
        {"achievement launch of a score", false, item(News::FEED_SCORE, "1"),
         [](News& s) { s.newsFeedAchievementLaunch(ROW0); }},
        {"gameplay profile of an achievement", false, item(News::FEED_ACHIEVEMENT, "1"),
         [](News& s) { s.newsFeedGameplayProfile(ROW0); }},
        {"promotion link of a news item", false, item(News::FEED_NEWS, "1"),
         [](News& s) { s.newsFeedPromotionGetIt(ROW0); }},
        {"news link of a promotion", false, item(News::FEED_PROMOTION, "1"),
         [](News& s) { s.newsFeedNewsGoTo(ROW0); }},
        {"buy past the list", false, item(News::FEED_SCORE, "1"), [](News& s) { s.buyAction(3); }},
        {"launch error past the list", false, item(News::FEED_SCORE, "1"),
         [](News& s) { s.showLaunchErrorPopup(ROW1); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.invites)
            showInvites({c.item});
        else
            showUpdates({c.item});
        takeLog();
        c.tap(*screen);
        // An empty log also rules out tracking, so the item has to be checked before the tap is
        // reported, not just before the request is made.
        EXPECT_EQ(takeLog(), Log{});
        EXPECT_FALSE(screen->mNetworkOpInProgress);
        EXPECT_FALSE(loadingShown());
        EXPECT_EQ(errorTitle(), "none");
    }
    // An item of the right type without the id its request needs: the error popup, no lock.
    TESSEL_NewsFeed noId = item(News::FEED_FRIEND_REQUEST, "2");
    // Accepting sends this id to the server, as "acceptFriend q-8" shows in the first test.
    // Without it there is nothing to send.
    noId.mQuarryId.reset();
    showInvites({noId});
    takeLog();
    screen->acceptFriend(ROW0);
    EXPECT_EQ(takeLog(), Log{});
    // With no request there will be no answer to release the lock. Were it set here, the screen
    // would refuse every later invitation action.
    EXPECT_FALSE(screen->mNetworkOpInProgress);
    EXPECT_EQ(errorTitle(), genericTitle());
}

// The cases pin down one decision. A game that is owned, or is this application, and can be
// launched is played. An owned game that cannot be launched brings up the launch error. Anything
// else leads to its store page. Being installed is not enough, and this application counts as
// playable only while it is launchable.
TEST_F(NewsActions, AChallengeIsTakenUpInTheGameOrLeadsToItsStorePage) {
    struct Case {
        char const* name;
        int sellId;
        int productId;
        bool owned;
        bool launchable;
        bool challengeable;
        Log expected;
        std::string popup;
    };
    // In the cases that play, the social UI is left first, then the story is deleted, then the
    // game starts, with acceptChallenge if the own game takes challenges and launchGame if not. In
    // the other cases the story stays. With ids 51 and 52, the store page and its tracking use
    // product id 52, and the launch calls use both.
    Case const cases[] = {
        {"owned, launchable, challengeable",
         51,
         52,
         true,
         true,
         true,
         {"exitTesselUI", "deleteStory story-1", "acceptChallenge corvid 51 52 Challenge_NewsFeed"},
         "none"},
        {"owned, launchable, no challenges",
         51,
         52,
         true,
         true,
         false,
         {"exitTesselUI", "deleteStory story-1", "launchGame 51 52 Challenge_NewsFeed"},
         "none"},
        {"this app, launchable",
         OWN_SELL_ID,
         OWN_PRODUCT_ID,
         false,
         true,
         true,
         {"exitTesselUI", "deleteStory story-1",
          "acceptChallenge corvid 4101 4102 Challenge_NewsFeed"},
         "none"},
        {"owned, not launchable", 51, 52, true, false, true, {}, launchErrorTitle()},
        {"installed but neither owned nor this app",
         51,
         52,
         false,
         true,
         true,
         {"track 80047 15=Get It 12=52", "openURL " + productLink(52)},
         "none"},
        {"this app, not launchable",
         OWN_SELL_ID,
         OWN_PRODUCT_ID,
         false,
         false,
         true,
         {"track 80047 15=Get It 12=4102", "openURL " + productLink(OWN_PRODUCT_ID)},
         "none"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        me.gamesOwned = std::vector<GameInfo>();
        // Only the sell id is filled in, so that is what ownership has to be recognised by.
        if (c.owned) {
            GameInfo game;
            game.m_sellId = c.sellId;
            me.gamesOwned->push_back(game);
        }
        // The set is replaced, not added to, so a game made launchable by an earlier case does not
        // stay so.
        launchable = c.launchable ? std::set<int>{c.sellId} : std::set<int>{};
        ownGameChallengeable = c.challengeable;
        showInvites({withIds(item(News::FEED_CHALLENGE, "1"), c.sellId, c.productId)});
        takeLog();
        screen->launchFriendChallenge(ROW0);
        EXPECT_EQ(takeLog(), c.expected);
        EXPECT_EQ(errorTitle(), c.popup);
        // Not one of the one-at-a-time actions.
        EXPECT_FALSE(screen->mNetworkOpInProgress);
        closePopups();
    }
}

// The metadata comes with the story and is handed on as the link of the challenge, so its form is
// checked before anything else happens. These cases draw the line between the forms that pass and
// those that stop the launch.
TEST_F(NewsActions, OnlyTheSendersFormOfAStorysMetadataReachesTheAcceptedChallenge) {
    struct Case {
        char const* name;
        std::optional<std::string> metadata;
        bool passes;
    };
    // After this prefix come name=value pairs joined by "&". Each pair needs a name and an equals
    // sign, but its value may be empty.
    std::string const prefix = "corvid/acceptChallenge/?";
    // A blank inside a value has to be escaped: "lap%203" passes and "one two" does not. The last
    // case is 1126 characters long, 24 of prefix, 2 for "a=" and 1100 for the value. It shows that
    // there is a limit below that length, not where the limit lies.
    Case const cases[] = {
        {"plain", "corvid", true},
        {"as the sender writes it", prefix + "targetUid=1001&initiatorUid=2002&metadata=lap%203",
         true},
        {"an empty value", prefix + "targetUid=1001&metadata=", true},
        {"none", std::nullopt, false},
        {"empty", "", false},
        {"another word", "corvidx", false},
        {"no pairs", prefix, false},
        {"a pair without a name", prefix + "=1", false},
        {"a pair without a value sign", prefix + "targetUid", false},
        {"an empty pair", prefix + "a=1&&b=2", false},
        {"a blank", prefix + "a=one two", false},
        {"a line break", prefix + "a=1\nb=2", false},
        {"a fragment", prefix + "a=1#b", false},
        {"another scheme", "https://evil.example/?a=1", false},
        {"a path out", "corvid/../../settings?a=1", false},
        {"too long", prefix + "a=" + std::string(1100, 'x'), false},
    };
    // The player owns game 51 and it can be launched, and the own game takes challenges by
    // default. Every case would therefore reach acceptChallenge, and only the metadata can stop
    // it.
    me.gamesOwned = std::vector<GameInfo>{GameInfo()};
    me.gamesOwned->front().m_sellId = 51;
    launchable = {51};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TESSEL_NewsFeed challenge = withIds(item(News::FEED_CHALLENGE, "1"), 51, 52);
        challenge.mMetadata = c.metadata;
        showInvites({challenge});
        takeLog();
        screen->launchFriendChallenge(ROW0);
        // Metadata that passes must arrive letter for letter, with its escapes still in place; the
        // screen checks it but does not rewrite it.
        if (c.passes) {
            EXPECT_EQ(takeLog(),
                      (Log{"exitTesselUI", "deleteStory story-1",
                           "acceptChallenge " + *c.metadata + " 51 52 Challenge_NewsFeed"}));
            EXPECT_EQ(errorTitle(), "none");
        } else {
            // Nothing leaves the screen: the story stays and the error popup says so.
            EXPECT_EQ(takeLog(), Log{});
            EXPECT_EQ(errorTitle(), genericTitle());
        }
        closePopups();
    }
}

// Sends every link through every callback that opens one, so that no entry point can have a rule
// of its own.
TEST_F(NewsActions, LinksOpenThroughTheCoresOpenerAndHostileOnesShowTheErrorPopup) {
    struct Case {
        char const* name;
        std::string link;
        bool reachesOpener;
        bool opens;
    };
    // The two flags differ in one row only, the link that reaches the opener and is turned down
    // there. Links without a scheme, such as "shop/3", go through. The script and file schemes are
    // stopped earlier, and neither capitals, leading blanks nor a tab inside the word gets them
    // past the check.
    Case const cases[] = {
        {"a web page", "https://news.example/a", true, true},
        {"an in-game command", "shop/3", true, true},
        {"the social UI", "qkcorvid://news", true, true},
        {"refused by the opener", "https://refused.example/", true, false},
        {"script", "javascript:alert(1)", false, false},
        {"script in capitals after blanks", "  JavaScript:alert(1)", false, false},
        {"script with a tab inside", "java\tscript:alert(1)", false, false},
        {"a local file", "file:///etc/passwd", false, false},
        {"a local file without slashes", "FILE:settings.plist", false, false},
    };
    // Makes the recording opener answer false for this link, after it has logged the attempt.
    refused = {"https://refused.example/"};
    using Open = std::function<void(News&, std::string const&)>;
    // The promotion and news callbacks take the link from the item in row 0, so they need an item
    // of their type and ignore the second argument. The banner gets its link as an argument
    // instead.
    struct Source {
        char const* name;
        int type;
        Open open;
    };
    Source const sources[] = {
        {"promotion launch", News::FEED_PROMOTION,
         [](News& s, std::string const&) { s.newsFeedPromotionLaunch(ROW0); }},
        {"promotion get it", News::FEED_PROMOTION,
         [](News& s, std::string const&) { s.newsFeedPromotionGetIt(ROW0); }},
        {"news go to", News::FEED_NEWS,
         [](News& s, std::string const&) { s.newsFeedNewsGoTo(ROW0); }},
        {"banner", News::FEED_SCORE,
         [](News& s, std::string const& link) { s.bannerSelectedWithUrl(link, 4); }},
    };
    for (Source const& source : sources) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(source.name) + ": " + c.name);
            TESSEL_NewsFeed target = item(source.type, "1");
            target.mTargetLink = c.link;
            showUpdates({target});
            takeLog();
            source.open(*screen, c.link);
            // Looks for the openURL line alone, because the tracking lines differ from source to
            // source. With four sources and nine links this runs 36 times.
            EXPECT_EQ(count("openURL " + c.link), c.reachesOpener ? 1u : 0u);
            // The player sees the same popup whether the screen stopped the link or the opener
            // refused it.
            EXPECT_EQ(errorTitle(), c.opens ? std::string("none") : genericTitle());
            closePopups();
        }
    }
}

// Only when both ids are 1 is the item taken for the platform itself; it then has its own tracking
// event and the more-games link. One id of 1 is an ordinary game: sell id 7 with product id 1
// opens the store page for product 1.
TEST_F(NewsActions, TheBuyOfThePlatformItselfOpensTheMoreGamesPage) {
    struct Case {
        char const* name;
        int sellId;
        int productId;
        Log expected;
    };
    Case const cases[] = {
        {"product and sell id 1",
         1,
         1,
         {"track 30001 15=TESSEL Profile 0=-", std::string("openURL ") + MORE_GAMES_LINK}},
        {"product id 1 only", 7, 1, {"track 80047 15=Get It 12=1", "openURL " + productLink(1)}},
        {"sell id 1 only", 1, 7, {"track 80047 15=Get It 12=7", "openURL " + productLink(7)}},
        {"another game", 61, 62, {"track 80047 15=Get It 12=62", "openURL " + productLink(62)}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The item comes from the current tab's list, on either tab.
        for (bool invites : {false, true}) {
            // The game stands in row 1 behind an item with the tag "0". A buy that took the wrong
            // row would show up as product 40.
            TESSEL_NewsFeed const game =
                withIds(item(News::FEED_CHALLENGE, "1"), c.sellId, c.productId);
            if (invites)
                showInvites({item(News::FEED_FRIEND_REQUEST, "0"), game});
            else
                showUpdates({item(News::FEED_NEWS, "0"), game});
            takeLog();
            screen->buyAction(1);
            EXPECT_EQ(takeLog(), c.expected);
        }
    }
}

// The popup belongs to the game it was opened for, not to the row, so a list that changes while it
// is open must not change what gets bought.
TEST_F(NewsActions, TheLaunchErrorPopupBuysTheGameItWasOpenedFor) {
    showUpdates({withIds(item(News::FEED_SCORE, "1"), 71, 72), item(News::FEED_SCORE, "2")});
    screen->showLaunchErrorPopup(ROW0);
    ASSERT_EQ(errorTitle(), launchErrorTitle());
    // The row is remembered as well, but the purchase below shows that the row alone does not
    // decide which game is bought.
    EXPECT_EQ(screen->currRow, 0);
    TESSEL_PopupErrorMessageViewController* const popup = popups().current();
    ASSERT_TRUE(popup->mMessageLblView);
    // The popup names the game through its sell id: 71 becomes "Game 71" in the fake game info.
    EXPECT_NE(popup->mMessageLblView->text().find("Game 71"), std::string::npos)
        << popup->mMessageLblView->text();

    // A refresh puts another game at the row before the player answers.
    screen->mUpdatesList =
        std::vector<TESSEL_NewsFeed>{withIds(item(News::FEED_SCORE, "3"), 81, 82)};
    takeLog();
    popup->button1Pressed();
    stage.settle();
    // Row 0 now holds 81 and 82, yet the buy goes to product 72. Reading the row again at the
    // button press would have opened the page of product 82.
    EXPECT_EQ(takeLog(), (Log{"track 80047 15=Get It 12=72", "openURL " + productLink(72)}));
    EXPECT_EQ(errorTitle(), "none");

    // A store page that does not open leaves its error popup up after the answered one.
    refused = {productLink(82)};
    // Row 0 still holds the replacement, so this popup is for product 82, whose page was just put
    // among the refused links.
    screen->showLaunchErrorPopup(ROW0);
    ASSERT_EQ(errorTitle(), launchErrorTitle());
    // The popup is asked for again because the earlier pointer belongs to one that has been
    // answered and closed.
    popups().current()->button1Pressed();
    stage.settle();
    // Answering closes the launch error, and the failed link opens a new popup during that same
    // press. The closing must not take the new one with it.
    EXPECT_EQ(errorTitle(), genericTitle());
}

// The screen on the real data manager and SDK, against the backend and account fakes with the
// player signed in: Cleo's friend request waits, and Bob's is added.
class NewsActionsOnTheFakes : public ::testing::Test {
protected:
    // The shared data manager is released first, so that the one used here is created after the
    // fakes are in place and carries no state over from an earlier test.
    NewsActionsOnTheFakes() {
        TESSEL_DataManager::releaseSharedInstance();
        // A sign-in ends with the leaderboard service's session, which knows no account of the
        // account fake: its key is scripted.
        stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                         peers::LeaderboardFake::lifetimeText(3600) +
                                         "</expirationDate></Token>");
        stage.sdk.recorder.registerClient(MTXClient::RegistrationScreens);
    }
    // The screen can be missing when openInvites gave up early. Otherwise it is closed and
    // released before the two shared managers, which it uses to the end.
    ~NewsActionsOnTheFakes() override {
        if (screen)
            screen->closingView();
        screen.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
        TESSEL_DataManager::releaseSharedInstance();
    }

    // Signs in, opens the Invites tab and waits for its list.
    ::testing::AssertionResult openInvites() {
        // Each step that can fail returns its own message, so the ASSERT_TRUE in the test prints
        // why the setup stopped, for instance that a fake server did not start.
        if (!stage.started)
            return ::testing::AssertionFailure() << stage.accounts->startFailure();
        // Bob's invitation is made before the sign-in, so the first list that the screen fetches
        // already holds both requests.
        stage.accounts->invite(stage.bob, stage.own, "hi");
        stage.signIn();
        if (!stage.signedIn)
            return ::testing::AssertionFailure() << "the player did not sign in";
        // Built without a table of calls, unlike in the other fixture, so this screen talks to the
        // real data manager.
        screen = std::make_shared<News>();
        host.addSubview(screen->view());
        screen->viewWillAppear(false);
        screen->rightTabPressed(nullptr);
        // Exactly two rows are expected, Cleo's and Bob's. The tests look both up by account and
        // do not rely on their order.
        if (!invitesArrived() || screen->mInvitesList->size() != 2)
            return ::testing::AssertionFailure() << "no Invites list with the two requests";
        return ::testing::AssertionSuccess();
    }
    bool invitesArrived() {
        // A list alone does not prove that a refresh has ended, because the old one may still be
        // there. The loading popup must be gone too.
        return stage.sdk.tickUntil([this] {
            return screen->mInvitesList &&
                   !TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController();
        });
    }
    // The row of the account's friend request; -1 when none.
    int rowOf(uint64_t account) const {
        // Reads the list without testing that there is one, so call this only after invitesArrived
        // has succeeded. Rows shift when a request goes away, so a row found before a refresh must
        // not be used after it.
        std::vector<TESSEL_NewsFeed> const& list = *screen->mInvitesList;
        auto const found = std::find_if(list.begin(), list.end(), [&](TESSEL_NewsFeed const& f) {
            return f.mFeedType == News::FEED_FRIEND_REQUEST &&
                   f.mQuarryId == std::to_string(account);
        });
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    }
    bool answered() {
        // Waits for the lock to open. It is also open when no action ever started, so the tests
        // add a check that only a real answer can meet, such as the request count or the popup
        // title.
        return stage.sdk.tickUntil([this] { return !screen->mNetworkOpInProgress; });
    }
    std::string errorTitle() const {
        TESSEL_PopupErrorMessageViewController* const popup =
            TESSEL_PopupMessageManager::getSharedInstance()->current();
        return popup ? popup->getPopupTitle() : std::string("none");
    }

    // Declared in the order of use: the host view has to exist before the popup root that refers
    // to it, and the screen comes last so that it goes first.
    testsupport::AccountStage stage;
    platform::ui::View host{platform::ui::Rect{0, 0, 1024, 768}};
    testsupport::ScreenPopupRoot popupRoot{host, 1};
    std::shared_ptr<News> screen;
};

// Looks at the outcome from both sides: the fake server's own count of requests and list of
// friends, and the Invites list that the screen fetched again.
TEST_F(NewsActionsOnTheFakes, AcceptAndRejectReachTheFriendsServer) {
    ASSERT_TRUE(openInvites());
    int const cleo = rowOf(stage.cleo);
    ASSERT_GE(cleo, 0);
    screen->acceptFriend(IndexPath{0, cleo});
    ASSERT_TRUE(answered());
    // Exactly one request, so a repeated send after a good answer would fail here.
    EXPECT_EQ(testsupport::requestsTo(stage.accounts->friends(), "confirmInvitation"), 1u);
    std::vector<uint64_t> const friends = stage.accounts->friendsOf(stage.own);
    EXPECT_NE(std::find(friends.begin(), friends.end(), stage.cleo), friends.end());
    EXPECT_EQ(errorTitle(), "none");

    // The Invites tab came back without Cleo's request.
    ASSERT_TRUE(invitesArrived());
    EXPECT_EQ(screen->mFeedTab(), News::TAB_INVITES);
    EXPECT_EQ(rowOf(stage.cleo), -1);
    // Looked up after the refresh, since Cleo's row is gone and Bob's may have moved up.
    int const bob = rowOf(stage.bob);
    ASSERT_GE(bob, 0);
    screen->rejectFriend(IndexPath{0, bob});
    ASSERT_TRUE(answered());
    EXPECT_EQ(testsupport::requestsTo(stage.accounts->friends(), "rejectInvitation"), 1u);
    EXPECT_EQ(errorTitle(), "none");
    ASSERT_TRUE(invitesArrived());
    EXPECT_EQ(rowOf(stage.bob), -1);
}

// Each fault is met by the same screen in turn. A case that left a lock, a changed list or a
// leftover popup behind would disturb the ones after it.
TEST_F(NewsActionsOnTheFakes, FaultsOfTheFriendsServerEndInTheErrorPopupWithTheListAsItWas) {
    ASSERT_TRUE(openInvites());
    // A copy, because the screen replaces its list at every refresh and each later comparison is
    // against this first state.
    std::vector<TESSEL_NewsFeed> const before = *screen->mInvitesList;
    struct Case {
        char const* name;
        char const* endpoint;
        testsupport::Knobs knobs;
        bool accept;
    };
    // Every fault is a refusal underneath, so the server keeps both invitations.
    auto refusal = [](std::optional<int> status, bool malformed, bool truncated) {
        testsupport::Knobs knobs;
        knobs.error = testsupport::PeerError{peers::AccountFake::XML_NO_INVITATION, "", ""};
        knobs.status = status;
        knobs.malformed = malformed;
        knobs.truncated = truncated;
        return knobs;
    };
    Case const cases[] = {
        {"accept refused", "confirmInvitation", refusal(std::nullopt, false, false), true},
        {"accept answered 500", "confirmInvitation", refusal(500, false, false), true},
        {"accept answered garbage", "confirmInvitation", refusal(std::nullopt, true, false), true},
        {"accept cut off", "confirmInvitation", refusal(std::nullopt, false, true), true},
        {"reject refused", "rejectInvitation", refusal(std::nullopt, false, false), false},
        {"reject answered 503", "rejectInvitation", refusal(503, false, false), false},
        {"reject answered garbage", "rejectInvitation", refusal(std::nullopt, true, false), false},
        {"reject cut off", "rejectInvitation", refusal(std::nullopt, false, true), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for this one endpoint before the tap and taken back at the end of the case, so the
        // fetch of the list in between is not affected.
        stage.accounts->setKnobs(c.endpoint, c.knobs);
        int const row = rowOf(c.accept ? stage.cleo : stage.bob);
        ASSERT_GE(row, 0);
        if (c.accept)
            screen->acceptFriend(IndexPath{0, row});
        else
            screen->rejectFriend(IndexPath{0, row});
        ASSERT_TRUE(answered());
        // A refusal, an error status, garbage and a cut-off answer all look the same to the
        // player. The error popup stays up while the list is fetched again, since invitesArrived
        // waits only for the loading popup.
        EXPECT_EQ(errorTitle(), TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR));
        // The refresh that follows finds the same invitations.
        ASSERT_TRUE(invitesArrived());
        EXPECT_EQ(*screen->mInvitesList, before);
        TESSEL_PopupMessageManager::getSharedInstance()->closePopupErrorMessage();
        stage.accounts->setKnobs(c.endpoint, {});
    }
    // Ana was a friend from the start. Cleo is not on the list, so none of the failed accepts went
    // through on the server.
    EXPECT_EQ(stage.accounts->friendsOf(stage.own), std::vector<uint64_t>{stage.ana});

    // A request that the server holds leaves the loading popup up until the player cancels
    // it; the answer that comes after the cancel changes nothing.
    testsupport::Knobs held;
    held.hold = true;
    stage.accounts->setKnobs("confirmInvitation", held);
    screen->acceptFriend(IndexPath{0, rowOf(stage.cleo)});
    // Runs what is already due without waiting for an answer. The request is under way and held,
    // so the lock and the loading popup must both still be there.
    stage.sdk.loop.runPending();
    EXPECT_TRUE(screen->mNetworkOpInProgress);
    ASSERT_NE(TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController(),
              nullptr);
    // Cancelling frees the screen at once, without waiting for the server.
    screen->resultsLoadingCancelled();
    EXPECT_FALSE(screen->mNetworkOpInProgress);
    EXPECT_EQ(TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController(),
              nullptr);
    // Holding is switched off first, then the held answer is let go, so it arrives at a screen
    // that no longer waits for it.
    stage.accounts->setKnobs("confirmInvitation", {});
    stage.accounts->friends().release();
    int ticks = 0;
    // There is no state to wait for, because the point is that nothing changes. The condition only
    // counts, turning true at its 51st call, which gives the late answer time to come in before
    // the last checks.
    stage.sdk.tickUntil([&ticks] { return ++ticks > 50; });
    EXPECT_EQ(errorTitle(), "none");
    EXPECT_EQ(*screen->mInvitesList, before);
}

}  // namespace
