// Client 2's event handler on sign-in and sign-out, the flag answers of friend actions and wall
// posts: every event with data, without, and replayed after a generic failure; the automatic
// sign-in's game-information request, the deleted friend's news and the search that had to
// sign in to the social network first.
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/DataManagerStage.h"
#include "support/RecordingChains.h"
#include "support/SdkHarness.h"
#include "support/SocialCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Value;
using testsupport::DataManagerStage;
using testsupport::RecordingChains;
using testsupport::SdkHarness;
using testsupport::SocialCacheWorld;

// An answer's payload; these reactions only look at the event id.
Value someData() {
    Value data = Value::dictionary();
    // The same code goes along with success and failure events, so an answer cannot be derived
    // from the payload.
    data.set("resultCode", Value(0));
    return data;
}

// The result the batch of the one function posted under its name; null without one.
Value postedResult(DataManagerStage const& stage, int32_t notificationType,
                   std::string const& function) {
    // The notification type is turned into the name the batch is posted under, and the stage hands
    // back the single post of that name.
    Value const posted =
        stage.onlyPost(TESSEL_DataManager::getNotificationTypeAsString(notificationType));
    Value const* result = posted.find(function);
    return result ? *result : Value();
}

// The 28 events run in three deliveries each, 84 runs in total, and the expected answer depends on
// the event alone.
TEST(SessionEventReactions, EveryEventCompletesItsCallWithDataWithoutAndReplayed) {
    struct Case {
        int event;
        char const* function;
        int32_t notificationType;
        char const* result;
    };
    // Answers are texts: 1 for done, 0 for failed or cancelled, and 2 for a sign-in that changed
    // the identity. Several events can end the same function, so a row ties one event to its
    // function, its notification and its result.
    Case const cases[] = {
        {MTXEvent::StoryDeleted, "deleteStory:", dm_type::STORY_DELETED, "1"},
        {MTXEvent::StoryDeleteFailed, "deleteStory:", dm_type::STORY_DELETED, "0"},
        {MTXEvent::SocialLoginSucceeded, "fbLogin", dm_type::FB_LOGIN, "1"},
        {MTXEvent::SocialLoginFailed, "fbLogin", dm_type::FB_LOGIN, "0"},
        {MTXEvent::SocialLoginCancelled, "fbLogin", dm_type::FB_LOGIN, "0"},
        {MTXEvent::SocialLogout, "fbLogout", dm_type::FB_LOGOUT, "1"},
        {MTXEvent::SocialLogoutFailed, "fbLogout", dm_type::FB_LOGOUT, "0"},
        {MTXEvent::InvitationSent, "addFriend:", dm_type::ADD_FRIEND, "1"},
        {MTXEvent::InvitationSendFailed, "addFriend:", dm_type::ADD_FRIEND, "0"},
        {MTXEvent::LoggedOut, "userLogout", dm_type::USER_LOGOUT, "1"},
        // The account is signed out locally before the new anonymous id fails.
        {MTXEvent::LogOutFailed, "userLogout", dm_type::USER_LOGOUT, "1"},
        {MTXEvent::SignInDone, "notifyAutoLoginDone", dm_type::AUTO_LOGIN, "1"},
        {MTXEvent::SignInDoneIdentityChanged, "notifyAutoLoginDone", dm_type::AUTO_LOGIN, "2"},
        {MTXEvent::SignInFailed, "notifyAutoLoginDone", dm_type::AUTO_LOGIN, "0"},
        {MTXEvent::AutoLoginFinished, "notifyAutoLoginDone", dm_type::AUTO_LOGIN, "0"},
        {MTXEvent::WallPostPublished, "inviteFacebookFriend:", dm_type::FACEBOOK_INVITE, "1"},
        {MTXEvent::WallPostFailed, "inviteFacebookFriend:", dm_type::FACEBOOK_INVITE, "0"},
        {MTXEvent::WallPostCancelled, "inviteFacebookFriend:", dm_type::FACEBOOK_INVITE, "0"},
        {MTXEvent::InviteAccepted, "acceptFriend:", dm_type::ACCEPT_FRIEND, "1"},
        {MTXEvent::InviteAcceptFailed, "acceptFriend:", dm_type::ACCEPT_FRIEND, "0"},
        {MTXEvent::InviteDeclined, "rejectFriend:", dm_type::REJECT_FRIEND, "1"},
        {MTXEvent::InviteDeclineFailed, "rejectFriend:", dm_type::REJECT_FRIEND, "0"},
        {MTXEvent::FriendDeleteDone, "deleteFriend:", dm_type::DELETE_FRIEND, "1"},
        {MTXEvent::FriendDeleteFailed, "deleteFriend:", dm_type::DELETE_FRIEND, "0"},
        {MTXEvent::UserBlocked, "blockUser:", dm_type::USER_BLOCKED, "1"},
        {MTXEvent::UserBlockFailed, "blockUser:", dm_type::USER_BLOCKED, "0"},
        {MTXEvent::UserReported, "reportUser:withMessage:", dm_type::USER_REPORTED, "1"},
        {MTXEvent::UserReportFailed, "reportUser:withMessage:", dm_type::USER_REPORTED, "0"},
    };
    // The automatic sign-in asks for the game's information: a request machinery to take it.
    SdkHarness sdk;
    // Only the sign-in successes start this request. The recorder takes the chain over, so the
    // loop can run them like the other rows.
    RecordingChains gameInfo({"CRGetGameInfo"});
    int const requestId = 61;
    enum Delivery { WithData, WithoutData, ReplayedAfterGenericFailure };
    for (Case const& c : cases) {
        for (Delivery delivery : {WithData, WithoutData, ReplayedAfterGenericFailure}) {
            SCOPED_TRACE(testing::Message() << "event " << c.event << ", delivery " << delivery);
            // A new stage for each delivery starts with no earlier posts, which the check for a
            // single post depends on.
            DataManagerStage stage;
            // The function has to be waited for before the event arrives, because the result is
            // posted as the answer of a waiting batch.
            stage.waitFor({c.function}, c.notificationType);
            if (delivery == ReplayedAfterGenericFailure) {
                // The request id is tied to the event that should stand in for its failure. The
                // generic failure carries only the id, and the handler uses this entry to replay
                // the event. The table uses it for success events too, which shows that the replay
                // does not depend on the kind of event.
                stage.manager().registerRequestWithErrorCallback(requestId, c.event);
                QKMTX_EventHandler(MTXEvent::GenericFailure, requestId, Value());
            } else {
                QKMTX_EventHandler(c.event, requestId, delivery == WithData ? someData() : Value());
            }
            EXPECT_EQ(postedResult(stage, c.notificationType, c.function), Value(c.result));
        }
    }
}

// Both successful sign-ins start one request for the game's information and a failed one starts
// none. The request stands apart from the manager's own bookkeeping, so its outcome cannot hold up
// or fail a waiting call.
TEST(SessionEventReactions, AutomaticSignInAsksForThisGamesInfoWithoutWaitingForIt) {
    SdkHarness sdk;
    RecordingChains gameInfo({"CRGetGameInfo"});
    for (int event : {MTXEvent::SignInDone, MTXEvent::SignInDoneIdentityChanged}) {
        SCOPED_TRACE(event);
        DataManagerStage stage;
        // The recorder lives longer than one round of the loop; without clearing, the second event
        // would show two started requests.
        gameInfo.started.clear();
        QKMTX_EventHandler(event, 12, Value());
        ASSERT_EQ(gameInfo.started.size(), 1u);
        Value const* sellIds = gameInfo.started[0].inputs.find("sellIds");
        // The pointer is dereferenced below, so a missing input must end the test here.
        ASSERT_NE(sellIds, nullptr);
        Value expected = Value::array();
        // The sell id is passed as text inside an array of one, even though the constant is a
        // number.
        expected.append(Value(std::to_string(peers::BackendFake::SELL_ID)));
        EXPECT_EQ(*sellIds, expected);
        // Nobody waits for the answer: the request is neither pending nor given a failure.
        EXPECT_TRUE(stage.manager().mPendingRequests.empty());
        // A missing table, not merely an empty one, shows that no failure event was registered for
        // the request.
        EXPECT_FALSE(stage.manager().requestIdCallbacks);
    }
    DataManagerStage stage;
    gameInfo.started.clear();
    QKMTX_EventHandler(MTXEvent::SignInFailed, 12, Value());
    EXPECT_TRUE(gameInfo.started.empty());
}

// Logging out of the social network and logging out of the account are tracked by separate ids.
// Success and failure both have to release the id, or the logout would go on counting as running.
TEST(SessionEventReactions, LogoutAnswersEndTheRunningLogouts) {
    struct Case {
        int event;
        // Points at the global that holds the id of the running request, so one loop can check
        // both kinds of logout.
        int* runningId;
    };
    Case const cases[] = {
        {MTXEvent::SocialLogout, &sLogoutFacebookNetworkRequestId},
        {MTXEvent::SocialLogoutFailed, &sLogoutFacebookNetworkRequestId},
        {MTXEvent::LoggedOut, &sLogoutNetworkRequestId},
        {MTXEvent::LogOutFailed, &sLogoutNetworkRequestId},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.event);
        DataManagerStage stage;
        stage.manager();
        *c.runningId = 14;
        // The event carries the same id, 14, that was marked as running. Afterwards the global
        // holds -1, the value for no running logout.
        QKMTX_EventHandler(c.event, 14, Value());
        EXPECT_EQ(*c.runningId, -1);
    }
}

TEST(SessionEventReactions, DeletingAFriendDropsTheirNewsFromTheCacheAndForgetsTheId) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    // The handler gets no cache passed in; it reaches this one through the installed pointer.
    installTesselData(&cache);
    NewsFeed feed;
    // Items 1 and 3 belong to owner 7 and item 2 to owner 8, so deleting friend 7 has to remove
    // two items that are not neighbours.
    for (auto const& [id, owner] : {std::pair{"1", "7"}, {"2", "8"}, {"3", "7"}}) {
        NewsFeed_Content item;
        item.m_newsFeedId = id;
        item.m_owner = owner;
        feed.m_newsFeed.push_back(item);
    }
    cache.updateNewsFeeds(feed);
    {
        DataManagerStage stage;
        stage.waitFor({"deleteFriend:"}, dm_type::DELETE_FRIEND);
        // The answer event does not say who was deleted. The handler takes the friend from this
        // field, which is set by hand here.
        stage.manager().mDeleteFriendMeridianId = "7";
        QKMTX_EventHandler(MTXEvent::FriendDeleteDone, 5, Value());
        std::vector<std::string> left;
        for (NewsFeed_Content const& item : cache.getNewsFeeds())
            left.push_back(item.m_newsFeedId.value_or("<none>"));
        EXPECT_EQ(left, std::vector<std::string>{"2"});
        // The id is used up by the answer. If it stayed, a later deletion event could remove news
        // of the wrong friend.
        EXPECT_FALSE(stage.manager().mDeleteFriendMeridianId);
        EXPECT_EQ(postedResult(stage, dm_type::DELETE_FRIEND, "deleteFriend:"), Value("1"));
    }
    {
        // A failed deletion keeps the news and forgets the id all the same.
        DataManagerStage stage;
        // Owner 8 still has item 2 in the cache, so a handler that removed news on failure as well
        // would leave 0 items instead of 1.
        stage.manager().mDeleteFriendMeridianId = "8";
        QKMTX_EventHandler(MTXEvent::FriendDeleteFailed, 5, Value());
        EXPECT_EQ(cache.getNewsFeeds().size(), 1u);
        EXPECT_FALSE(stage.manager().mDeleteFriendMeridianId);
    }
    // The cache is a local of this test, so the global pointer has to be taken back before the
    // cache goes out of scope.
    installTesselData(nullptr);
}

// The last update dates limit what the next fetch asks for. Clearing them makes the next request
// start from the beginning, which brings in the news of the friend just added.
TEST(SessionEventReactions, AcceptingAnInvitationFetchesTheWholeFeedNextTime) {
    DataManagerStage stage;
    stage.manager().newsFeedLastUpdateDate = 1700000000.0;
    stage.manager().newsFeedLastUpdateDatePending = 1700000100.0;
    // The failure runs first and must leave the date in place; otherwise the check after the
    // success would prove nothing.
    QKMTX_EventHandler(MTXEvent::InviteAcceptFailed, 3, Value());
    EXPECT_TRUE(stage.manager().newsFeedLastUpdateDate);
    QKMTX_EventHandler(MTXEvent::InviteAccepted, 3, Value());
    EXPECT_FALSE(stage.manager().newsFeedLastUpdateDate);
    // The pending date has to go as well, or it could later become the last update date and limit
    // the feed again.
    EXPECT_FALSE(stage.manager().newsFeedLastUpdateDatePending);
}

// A social-network search while signed out of the network signs in first; the sign-in's
// answer decides how the search goes on, and a sign-in call waiting elsewhere is answered too.
TEST(SessionEventReactions, SearchThatSignedInFirstGoesOnOrEndsWithTheSignIn) {
    struct Case {
        int event;
        char const* signInResult;
    };
    Case const cases[] = {
        {MTXEvent::SocialLoginSucceeded, "1"},
        {MTXEvent::SocialLoginFailed, "0"},
        {MTXEvent::SocialLoginCancelled, "0"},
    };
    SdkHarness sdk;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.event);
        // Social state is global, so the sign-in of the previous case would let the next search
        // skip the step under test.
        resetSocialInfo();
        DataManagerStage stage;
        // This sign-in call waits independently of the search, and a single event has to serve
        // both.
        stage.waitFor({"fbLogin"}, dm_type::FB_LOGIN);
        stage.observe(DM_FRIENDS_SEARCH_RETRIEVED);
        stage.manager().fetchSearchFriendsResult(2, Value::dictionary());
        ASSERT_TRUE(stage.manager().requestIdCallbacks);
        ASSERT_EQ(stage.manager().requestIdCallbacks->size(), 1u);
        // The table maps a request id to the event that stands for its failure, both as text. The
        // pair is copied, because the handler changes the table below while signInId is still
        // needed.
        auto const [signInId, failureEvent] = *stage.manager().requestIdCallbacks->begin();
        EXPECT_EQ(failureEvent, std::to_string(MTXEvent::SocialLoginFailed));

        QKMTX_EventHandler(c.event, std::stoi(signInId), Value());
        EXPECT_EQ(postedResult(stage, dm_type::FB_LOGIN, "fbLogin"), Value(c.signInResult));
        // Taken as a copy, so that it can be compared with the live table after the later event.
        std::map<std::string, std::string> const registered = *stage.manager().requestIdCallbacks;
        // On success the sign-in request is replaced by one for the friends, under a new id and
        // with its own failure event. The search is then the only function still waiting. On
        // failure or cancelling it ends at once with an empty dictionary.
        if (c.event == MTXEvent::SocialLoginSucceeded) {
            // The friends are asked for; the search waits for them.
            ASSERT_EQ(registered.size(), 1u);
            EXPECT_EQ(registered.begin()->second, std::to_string(MTXEvent::SocialFriendsFailed));
            EXPECT_NE(registered.begin()->first, signInId);
            EXPECT_EQ(stage.functionNames(),
                      std::vector<std::string>{"fetchSearchFriendsResult:parameters:"});
        } else {
            // Nothing is left registered, so no later failure can answer the finished search a
            // second time.
            EXPECT_TRUE(registered.empty());
            EXPECT_EQ(postedResult(stage, dm_type::FRIENDS_SEARCH,
                                   "fetchSearchFriendsResult:parameters:"),
                      Value::dictionary());
        }
        // A later sign-in answer under another id leaves the search alone.
        QKMTX_EventHandler(c.event, std::stoi(signInId) + 100, Value());
        // The id is 100 higher than the one the search waited for, so the registered requests must
        // be unchanged.
        EXPECT_EQ(*stage.manager().requestIdCallbacks, registered);
        // Asking once more for the only post proves that the unrelated answer did not make the
        // ended search post again. After a success the search is still waiting, so there is no
        // post to ask for.
        if (c.event != MTXEvent::SocialLoginSucceeded)
            stage.onlyPost(DM_FRIENDS_SEARCH_RETRIEVED);
    }
    // Leaves the global social state signed out for tests that run afterwards.
    resetSocialInfo();
}

}  // namespace
