// The data manager's batches, name tables, request bookkeeping, cancellation and listening
// registrations, driven through its completion entry and client 2's event handler as the SDK
// core calls it, with the posts read off the default notification centre.
#include "platform/app/NotificationCenter.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::NotificationCenter;
using platform::Value;

// Holds copies rather than references, because the observer's arguments belong to the centre while
// the assertions run after the call that posted has returned.
struct Post {
    std::string name;
    Value userInfo;
};

// Events the game (client 0) receives: those of requests whose owner was forgotten.
std::vector<int>& gameEventRequests() {
    // The handler is a free function with no fixture to write to, so the list lives here. It
    // outlasts each test, which is why the fixture's constructor clears it.
    static std::vector<int> requests;
    return requests;
}

// Keeps the request id alone; the tests ask whose request reached the game, not which event or
// payload came with it.
void recordGameEvent(int, int requestId, MTX_Payload const&) {
    gameEventRequests().push_back(requestId);
}

// A fresh data manager and dispatch tables; every post of the observed names is recorded.
class DataManagerTest : public ::testing::Test {
protected:
    // The tables are reset before the first manager() call of a test, not after it: making the
    // manager registers client 2's handler, and a later reset would drop that registration.
    DataManagerTest() {
        ResetEventDispatchTables();
        TESSEL_DataManager::releaseSharedInstance();
        gameEventRequests().clear();
    }
    ~DataManagerTest() override {
        // The default centre outlives the fixture, and the lambdas registered by observe() write
        // to its posts. Left registered, they would write into a destroyed object at the next
        // post.
        NotificationCenter::defaultCenter().removeObserver(this);
        TESSEL_DataManager::releaseSharedInstance();
        ResetEventDispatchTables();
    }

    // Fetched at each use instead of being stored, so the first use after the constructor's
    // release creates the instance this test works with.
    TESSEL_DataManager& manager() { return TESSEL_DataManager::getSharedInstance(); }

    // Registers under the fixture's address, so one removeObserver(this) drops every name at once.
    // Names not observed leave no trace in posts, so an empty list speaks for the observed names
    // only.
    void observe(std::string const& name) {
        NotificationCenter::defaultCenter().addObserver(
            this, name, [this](std::string const& posted, Value const& userInfo) {
                posts.push_back({posted, userInfo});
            });
    }

    // Keeps the order of mCalls and any duplicates; tests compare the whole vector, so a call
    // registered twice or left behind makes them fail.
    std::vector<std::string> functionNames() {
        std::vector<std::string> names;
        for (auto const& call : manager().mCalls())
            names.push_back(call->mFunctionName());
        return names;
    }

    std::vector<Post> posts;
};

Value list(std::vector<std::string> const& items) {
    Value out = Value::array();
    for (std::string const& item : items)
        out.append(item);
    return out;
}

// Plays all six orders of three results against the same batch. Each pass expects silence until
// the third result, then one post whose user info holds every result under the name of the
// function that asked for it, not under the completion's name.
TEST_F(DataManagerTest, ABatchOfThreePostsOnceAfterItsLastResultInAnyOrder) {
    struct Completion {
        char const* name;
        Value result;
    };
    // Index i here answers the i-th function of the batch queued below. The last result is an
    // empty dictionary, which must still appear as an entry, unlike the absent value tested
    // further down.
    std::vector<Completion> const completions = {
        {DL_NEWS_CHALLENGES_RETRIEVED, list({"challenge"})},
        {DL_FRIENDS_RECEIVED_INVITES_RETRIEVED, list({"invite"})},
        {DL_FRIENDS_RETRIEVED, Value::dictionary()},
    };
    Value expected = Value::dictionary();
    expected.set("fetchNewsChallenges", list({"challenge"}));
    expected.set("fetchReceivedInvites", list({"invite"}));
    expected.set("fetchMyFriends", Value::dictionary());

    // Must start in ascending order: next_permutation returns false when it wraps from 2, 1, 0, so
    // any other start would skip the orders before it.
    std::vector<int> order = {0, 1, 2};
    do {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        posts.clear();
        // Taken off before being added again on each pass; otherwise observers could pile up and a
        // single post be recorded more than once, failing the size check.
        NotificationCenter::defaultCenter().removeObserver(this);
        observe(DM_NEWS_INVITES_DATA_RETRIEVED);
        int32_t const batch = manager().queueBatch(
            {"fetchNewsChallenges", "fetchReceivedInvites", "fetchMyFriends"}, 3);
        // The counter holds the number the next batch will get, so after batch n it reads n + 1.
        EXPECT_EQ(manager().mBatchIncrementer(), batch + 1);
        for (size_t i = 0; i < order.size(); ++i) {
            // Runs with zero, one and two results in, so a batch that posts early is caught at the
            // step where it does.
            EXPECT_TRUE(posts.empty());
            Completion const& completion = completions[size_t(order[i])];
            manager().handleDataLayerCallCompleted(completion.name, completion.result);
        }
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].name, DM_NEWS_INVITES_DATA_RETRIEVED);
        EXPECT_EQ(posts[0].userInfo, expected);
        // Finished calls leave the manager, so the next pass begins with no remains that its
        // results could complete by mistake.
        EXPECT_TRUE(manager().mCalls().empty());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(DataManagerTest, OneResultCompletesEveryBatchWaitingForItsFunction) {
    observe(DM_MY_FRIENDS_DATA_RETRIEVED);
    observe(DM_NEWS_CHALLENGES_RETRIEVED);
    // Both batches wait for fetchMyFriends. The one friends result is stored in both but finishes
    // neither; the sent invites then finish the first batch and the news challenges the second,
    // which is the order of the posts checked below.
    manager().queueBatch({"fetchMyFriends", "fetchSentInvites"}, 6);
    manager().queueBatch({"fetchNewsChallenges", "fetchMyFriends"}, 4);

    manager().handleDataLayerCallCompleted(DL_FRIENDS_RETRIEVED, list({"ann"}));
    EXPECT_TRUE(posts.empty());
    manager().handleDataLayerCallCompleted(DL_FRIENDS_SENT_INVITES_RETRIEVED, list({"bob"}));
    manager().handleDataLayerCallCompleted(DL_NEWS_CHALLENGES_RETRIEVED, list({"cup"}));

    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].name, DM_MY_FRIENDS_DATA_RETRIEVED);
    EXPECT_EQ(*posts[0].userInfo.find("fetchMyFriends"), list({"ann"}));
    EXPECT_EQ(*posts[0].userInfo.find("fetchSentInvites"), list({"bob"}));
    EXPECT_EQ(posts[1].name, DM_NEWS_CHALLENGES_RETRIEVED);
    EXPECT_EQ(*posts[1].userInfo.find("fetchMyFriends"), list({"ann"}));
    EXPECT_EQ(*posts[1].userInfo.find("fetchNewsChallenges"), list({"cup"}));
    EXPECT_TRUE(manager().mCalls().empty());
}

TEST_F(DataManagerTest, ResultsNoCallWaitsForPostNothingAndAnAbsentResultAddsNoEntry) {
    observe(DM_MY_FRIENDS_RETRIEVED);
    observe(DM_USER_PROFILE_RETRIEVED);
    // This name belongs to a known function, but no call is waiting for it; the next one belongs
    // to no function. Neither result is kept for a batch queued later.
    manager().handleDataLayerCallCompleted(DL_FRIENDS_RETRIEVED, list({"ann"}));
    manager().handleDataLayerCallCompleted("DL_NOT_A_NAME", Value("1"));
    // No batch has been queued yet. Having no calls left to wait for must not be taken for a
    // completed batch, or these two would post.
    manager().dispatchEventIfBatchComplete(0);
    manager().dispatchEventIfBatchComplete(-1);
    EXPECT_TRUE(posts.empty());

    // A profile that is not there completes its call without an entry; the batch still posts.
    manager().queueBatch({"fetchUserProfile"}, 10);
    manager().handleDataLayerCallCompleted(DL_USER_PROFILE_RETRIEVED, Value());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].userInfo, Value::dictionary());
}

// Guards the manager's list of calls against changes made from inside its own post. The observer
// adds a call, and in the second case empties the list again, while the manager is still handling
// the batch that triggered it.
TEST_F(DataManagerTest, ObserversMayQueueAndCancelWhileTheirBatchPosts) {
    struct Case {
        char const* what;
        bool cancel;
        std::vector<std::string> callsAfter;
    };
    Case const cases[] = {
        {"queues", false, {"fetchSentInvites"}},
        {"queues, then cancels", true, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenter::defaultCenter().removeObserver(this);
        // The lambda refers to c, so it must not run once the loop is over; the next pass or the
        // fixture's destructor takes it off.
        NotificationCenter::defaultCenter().addObserver(
            this, DM_MY_FRIENDS_RETRIEVED, [this, &c](std::string const&, Value const&) {
                manager().queueBatch({"fetchSentInvites"}, 8);
                if (c.cancel)
                    manager().cancelAllPendingNetworkRequests();
            });
        manager().queueBatch({"fetchMyFriends"}, 7);
        manager().handleDataLayerCallCompleted(DL_FRIENDS_RETRIEVED, list({}));
        // In the first case the finished fetchMyFriends is gone but the call queued by the
        // observer stays: tidying up after a post may remove the posted batch's calls only.
        EXPECT_EQ(functionNames(), c.callsAfter);
        // The first case leaves fetchSentInvites waiting, and the second must not start with it.
        manager().cancelAllPendingNetworkRequests();
    }
}

TEST_F(DataManagerTest, ServerErrorListenerIsKeptOnceAndPostsEachGenericFailure) {
    observe(DM_SERVER_ERROR);
    manager().notifyServerError();
    manager().notifyServerError();
    EXPECT_EQ(functionNames(), std::vector<std::string>{"notifyServerError"});

    // Through the SDK core: the handler of client 2 was registered when the manager was made.
    SBSetOwnerRequestId(MTXClient::SocialData, 41);
    SBDispatchEvents(MTXEvent::GenericFailure, 41, Value::dictionary());
    QKMTX_EventHandler(MTXEvent::GenericFailure, 42, Value());

    Value expected = Value::dictionary();
    // A generic failure is delivered as the string "0", not as a number, under the listener's
    // function name.
    expected.set("notifyServerError", "0");
    ASSERT_EQ(posts.size(), 2u);
    for (Post const& post : posts) {
        EXPECT_EQ(post.name, DM_SERVER_ERROR);
        EXPECT_EQ(post.userInfo, expected);
    }
    // Unlike a queued batch, a listener is not used up by its result: it still stands after two
    // posts.
    EXPECT_EQ(functionNames(), std::vector<std::string>{"notifyServerError"});
}

// Runs the same sequence over each registration method through a member pointer: register twice,
// complete twice, expect two posts. Four posts would mean the second registration was added as a
// call of its own; one would mean the listener was used up by its first result.
TEST_F(DataManagerTest, EveryListeningRegistrationKeepsOneCallUnderItsRetainedNotification) {
    struct Case {
        void (TESSEL_DataManager::*registration)();
        char const* completion;
        char const* notification;
        char const* key;
    };
    Case const cases[] = {
        {&TESSEL_DataManager::notifyAutoLoginDone, DL_AUTO_LOGIN, DM_AUTO_LOGIN,
         "notifyAutoLoginDone"},
        {&TESSEL_DataManager::notifyAvatarsLoaded, DL_LOAD_AVATARS, DM_LOAD_AVATARS,
         "notifyAvatarsLoaded"},
        {&TESSEL_DataManager::notifyServerError, DL_SERVER_ERROR, DM_SERVER_ERROR,
         "notifyServerError"},
        {&TESSEL_DataManager::notifyCustomServerErrorMessage, DL_CUSTOM_SERVER_ERROR_MSG,
         DM_CUSTOM_SERVER_ERROR_MSG, "notifyCustomServerErrorMessage"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.key);
        posts.clear();
        // Observers from earlier cases stay on, so the count of two also shows that a completion
        // does not set off the other listeners.
        observe(c.notification);
        (manager().*c.registration)();
        (manager().*c.registration)();
        manager().handleDataLayerCallCompleted(c.completion, Value("1"));
        manager().handleDataLayerCallCompleted(c.completion, Value("2"));
        ASSERT_EQ(posts.size(), 2u);
        EXPECT_EQ(posts[1].name, c.notification);
        // The second post carries the second value, so a kept call must not hold on to its first
        // result.
        EXPECT_EQ(*posts[1].userInfo.find(c.key), Value("2"));
        EXPECT_TRUE(TESSEL_DataManager::isRetainedNotification(c.notification));
    }
    // Eight registrations over four cases leave four calls.
    EXPECT_EQ(manager().mCalls().size(), 4u);
}

TEST_F(DataManagerTest, AFailureEntryIsReplayedOnceAndGoneWhenItsRequestEnds) {
    observe(DM_SERVER_ERROR);
    manager().notifyServerError();
    // The replay is seen as a second server-error post: the failure event registered here is
    // the generic one itself, which also shows a replay cannot repeat for ever.
    manager().registerRequestWithErrorCallback(7, MTXEvent::GenericFailure);
    EXPECT_EQ(manager().mPendingRequests, std::set<int>{7});
    QKMTX_EventHandler(MTXEvent::GenericFailure, 7, Value());
    // One post comes from the failure itself and one from the replay. The entry has to be out of
    // the table by the time the replay comes through, or it would be found again.
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_TRUE(manager().mPendingRequests.empty());
    // The table is keyed by the request id written as a string, while mPendingRequests holds
    // integers.
    EXPECT_FALSE(manager().requestIdCallbacks->contains("7"));

    // Id 7 again, answered this time: its entry goes with the answer, so a later generic
    // failure of a reused id 7 replays nothing of it.
    posts.clear();
    manager().registerRequestWithErrorCallback(7, MTXEvent::GenericFailure);
    QKMTX_EventHandler(MTXEvent::FriendListDone, 7, Value::dictionary());
    EXPECT_TRUE(manager().requestIdCallbacks->empty());
    EXPECT_TRUE(posts.empty());
    QKMTX_EventHandler(MTXEvent::GenericFailure, 7, Value());
    EXPECT_EQ(posts.size(), 1u);
}

// Sets up three owned requests: 1 is ordinary and pending, 2 is pending but is the Facebook
// sign-out, 3 is the other sign-out and was never registered as pending. Cancelling may disown
// only the first.
TEST_F(DataManagerTest, CancellingKeepsTheListenersAndARunningSignOut) {
    SBRegisterHandler(recordGameEvent, MTXClient::Game);
    observe(DM_SERVER_ERROR);
    manager().notifyServerError();
    manager().notifyAutoLoginDone();
    manager().queueBatch({"fetchMyFriends", "fetchSentInvites"}, 6);
    for (int id : {1, 2, 3})
        SBSetOwnerRequestId(MTXClient::SocialData, id);
    manager().registerRequestWithErrorCallback(1, 102);
    manager().registerRequestWithErrorCallback(2, MTXEvent::SocialLogoutFailed);
    sLogoutFacebookNetworkRequestId = 2;
    sLogoutNetworkRequestId = 3;  // a sign-out is never pending

    manager().cancelAllPendingNetworkRequests();

    EXPECT_TRUE(manager().mPendingRequests.empty());
    EXPECT_EQ(functionNames(),
              (std::vector<std::string>{"notifyServerError", "notifyAutoLoginDone"}));
    EXPECT_EQ(sLogoutFacebookNetworkRequestId, 2);
    EXPECT_EQ(sLogoutNetworkRequestId, 3);
    // Two entries were registered and two remain: cancelling empties the pending set but leaves
    // this table alone.
    EXPECT_EQ(manager().requestIdCallbacks->size(), 2u);
    // The cancelled request has lost its owner: its late event goes to the game. The two
    // sign-outs still reach the data manager.
    for (int id : {1, 2, 3})
        SBDispatchEvents(MTXEvent::GenericFailure, id, Value::dictionary());
    EXPECT_EQ(gameEventRequests(), std::vector<int>{1});
    // One post each for requests 2 and 3; request 1 went to the game and adds none here.
    EXPECT_EQ(posts.size(), 2u);
}

TEST_F(DataManagerTest, NameTablesAnswerOnlyTheirOwnNames) {
    struct TypeCase {
        int32_t type;
        std::string name;
    };
    // Covers both ends of the numbering, 0 and 39, and the values next to them, 40 and -1, which
    // must not index the table.
    TypeCase const types[] = {
        {0, "DM_NEWS_UPDATES_DATA_RETRIEVED"},
        {19, "DM_FRIENDS_GAMES_RETRIEVED"},
        {29, "DM_USER_REPORTED"},
        {39, "DM_FETCH_CORVID_DISABLED_MSG"},
        {40, ""},
        {-1, ""},
        {INT32_MIN, ""},
    };
    for (TypeCase const& c : types)
        EXPECT_EQ(TESSEL_DataManager::getNotificationTypeAsString(c.type), c.name) << c.type;

    struct NameCase {
        std::string completion;
        char const* function;  // null: none
    };
    // The lookup goes by the exact text, including its odd spellings. The constant
    // DL_USER_REPORTED finds its function while a string spelt like the constant's own name does
    // not, so tidying the spelling in either place would break the match.
    NameCase const names[] = {
        {"DL_USER_RERPORTED", "reportUser:withMessage:"},
        {DL_USER_REPORTED, "reportUser:withMessage:"},
        {"DL_USER_REPORTED", nullptr},
        {"DL_SAVE_SETTIGNS_RETRIEVED", "saveProfileSettings:values:"},
        {"DL_FRIENDS_SEARCH_RETRIEVED", "fetchSearchFriendsResult:parameters:"},
        {"DL_FETCH_CORVID_DISABLED_MSG", "fetchCorvidDisabledMessage"},
        {"DM_SERVER_ERROR", nullptr},
        {"", nullptr},
    };
    for (NameCase const& c : names) {
        char const* const function =
            TESSEL_DataManager::getCallbackNameFromNotificationName(c.completion);
        // A null expectation needs a pointer comparison; the other branch compares the text, as
        // two equal strings may sit at different addresses.
        if (!c.function)
            EXPECT_EQ(function, nullptr) << c.completion;
        else
            EXPECT_STREQ(function, c.function) << c.completion;
    }
}

}  // namespace
