// The social-network session record on a started SDK: the leaderboard session's renewal timer
// on the hand-moved clock, the friends' lists turned into requests, the id pair it caches,
// the events of every agent callback, the "prevfbuid" file, the form body and its log line,
// and log-out.
#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/RecordingChains.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::SdkEvent;
using testsupport::SocialSdk;
using testsupport::textAt;

// Sets just the two ids the record matches users by. An absent optional stays absent, which lets a
// case tell "no id" from an empty one such as userWith("a2", "").
SocialUser userWith(std::optional<std::string> appId, std::optional<std::string> pylonId) {
    SocialUser user;
    user.pylonApplicationUserId = std::move(appId);
    user.pylonUserId = std::move(pylonId);
    return user;
}

// The events the record sent, whatever their client.
std::vector<SdkEvent> sent(SocialSdk const& sdk, int requestId) {
    // The result is a snapshot copied in recording order, so a test that lets more time or ticks
    // pass has to call this again to see later events.
    std::vector<SdkEvent> found;
    for (SdkEvent const& event : sdk.recorder.events) {
        if (event.requestId == requestId)
            found.push_back(event);
    }
    return found;
}

// Moves the clock first and runs the loop second, because the loop can only find a timer due once
// the clock has reached its time. The 64-bit parameter matters for the product: 86400 seconds are
// 86,400,000,000 microseconds, more than 32 bits hold.
void advanceSeconds(SocialSdk& sdk, int64_t seconds) {
    sdk.clock.advance(platform::Microseconds(seconds * 1'000'000));
    sdk.loop.runPending();
}

TEST(SocialInfo, RenewalRunsAMinuteBeforeExpiryAndStartsTheRenewalChain) {
    struct Case {
        int seconds;
        int64_t delay;
    };
    // A lifetime above a minute is shortened by 60 seconds, so 3600 gives 3540. At 60 or 30
    // seconds the subtraction would leave nothing or less, so the whole lifetime is waited out
    // instead.
    for (Case const c : {Case{3600, 3540}, Case{60, 60}, Case{30, 30}}) {
        SocialSdk sdk;
        testsupport::RecordingChains chains({"CRRenewPylonToken"});
        Social_Info& info = socialInfo();
        // The renewal chain's inputs come from two calls: the token given here becomes authParams,
        // and the lookup on the next line supplies the id pair. The lookup needs the current user
        // that this log-in sets, so the order can't be swapped.
        info.didLoginToSocialNetworkWithAppUserId("app-9", "tok-SECRET", userWith("x", "p-1"));
        ASSERT_TRUE(info.didReceiveGetUserIndirectWithPylonUserID("p-1", "50001"));
        info.resetRenewTokenTimer(c.seconds);
        // Stopping one second short and then adding that second pins the delay exactly: for 3600
        // nothing may start at 3539 seconds and one chain must have started at 3540.
        advanceSeconds(sdk, c.delay - 1);
        EXPECT_TRUE(chains.started.empty()) << c.seconds;
        advanceSeconds(sdk, 1);
        ASSERT_EQ(chains.started.size(), 1u) << c.seconds;
        ChainStart const& start = chains.started[0];
        EXPECT_EQ(textAt(start.inputs, "meridianId"), "50001");
        EXPECT_EQ(textAt(start.inputs, "pylonUserId"), "p-1");
        EXPECT_EQ(textAt(start.inputs, "authMethod"), "meridian_device");
        EXPECT_EQ(textAt(start.inputs, "authParams"), "tok-SECRET");
        // No caller's request stands behind a renewal. It runs under -1, the id that token expiry
        // and the dialog events also go out with, and so has no request id to remove when it ends.
        EXPECT_EQ(start.requestId, -1);
        EXPECT_EQ(start.successEvent, 115);
        EXPECT_EQ(start.errorEvent, 116);
        EXPECT_FALSE(start.removeRequestIdOnFinish);
        // The flag stays set from the timer's firing until the next user lookup succeeds. The
        // timer itself fires once and is not rearmed, so a further renewal needs another
        // resetRenewTokenTimer call.
        EXPECT_TRUE(info.renewToken);
        EXPECT_FALSE(info.isRenewTimerScheduled());
        // A log-in failing or cancelled during the renewal tells nobody.
        info.fbLoginRequestId = 41;
        // Outside a renewal these two calls send events 68 and 70 under fbLoginRequestId. Setting
        // that id to 41 first means silence here can only come from the renewal flag.
        info.userLogInFailed();
        info.userLogInCancelled();
        EXPECT_TRUE(sent(sdk, 41).empty());
        // The renewed session ends the renewal; a new expiry starts a new timer.
        ASSERT_TRUE(info.didReceiveGetUserIndirectWithPylonUserID("p-1", "50001"));
        EXPECT_FALSE(info.renewToken);
        info.resetRenewTokenTimer(c.seconds);
        EXPECT_TRUE(info.isRenewTimerScheduled());
        info.didLogoutFromSocialNetwork();
        EXPECT_FALSE(info.isRenewTimerScheduled());
        // Waiting out the full delay again shows that log-out really cancelled the timer: the
        // count stays at the one chain started earlier.
        advanceSeconds(sdk, c.delay);
        EXPECT_EQ(chains.started.size(), 1u);
    }
}

// A key without a lifetime would be renewed at once and for ever: it is kept, with a line
// in the log, and an earlier timer goes.
TEST(SocialInfo, AKeyWithoutALifetimeSchedulesNoRenewal) {
    SocialSdk sdk;
    testsupport::RecordingChains chains({"CRRenewPylonToken"});
    Social_Info& info = socialInfo();
    for (int const seconds : {0, -5}) {
        // Gives each round a live timer, so that the call with 0 or -5 has something to drop.
        info.resetRenewTokenTimer(3600);
        sdk::SetDebugEnabled(true);
        testing::internal::CaptureStderr();
        info.resetRenewTokenTimer(seconds);
        std::string const log = testing::internal::GetCapturedStderr();
        sdk::SetDebugEnabled(false);
        EXPECT_NE(log.find("no renewal"), std::string::npos) << seconds;
        EXPECT_FALSE(info.isRenewTimerScheduled()) << seconds;
        // A day is far past the 3540 seconds at which the earlier timer would have fired, so a
        // timer that survived would show up as a started chain.
        advanceSeconds(sdk, 86400);
        EXPECT_TRUE(chains.started.empty()) << seconds;
    }
}

// A page's users with a row take its leaderboard id, value, rank and metadata and go out by
// rank; the row is found by the application id the user lookup named, else by its key.
TEST(SocialInfo, AnsweredUsersOfALeaderboardPageGoOutRanked) {
    SocialSdk sdk;
    Social_Info& info = socialInfo();
    // A null appId leaves the field out altogether, which makes the row reachable only through its
    // key in the board.
    auto row = [](char const* appId, char const* pylonId, char const* value, char const* rank) {
        Value entry = Value::dictionary();
        if (appId)
            entry.set("applicationUserId", appId);
        entry.set("pylonUserId", pylonId);
        entry.set("value", value);
        entry.set("rank", rank);
        entry.set("metadata", std::string("m-") + pylonId);
        return entry;
    };
    Value board = Value::dictionary();
    // The first two rows are keyed by leaderboard id and match through their applicationUserId
    // field; the third has no such field and matches because its key is "a-3". The value
    // 9000000000 is above the 32-bit range, so a score kept in a narrower integer would come out
    // wrong.
    board.set("p-1", row("a-1", "p-1", "9000000000", "3"));
    board.set("p-2", row("a-2", "p-2", "70", "1"));
    board.set("a-3", row(nullptr, "p-3", "not a number", "x"));
    info.requestId = 44;
    // The board is filed under a request id, and didReceiveUserInfo takes none, so info.requestId
    // must already hold the same 44 for the answer to meet its board.
    info.setLeaderboard(board, 44);
    mtxController->bResponseInPending = true;
    // Three of the five users have a row. "a-9" matches none and the last user has no id at all;
    // both must drop out without disturbing the others.
    std::vector<SocialUser> users = {userWith("a-1", std::nullopt), userWith("a-9", "p-9"),
                                     userWith("a-2", std::nullopt), userWith("a-3", std::nullopt),
                                     userWith(std::nullopt, std::nullopt)};
    sdk::SetDebugEnabled(true);
    testing::internal::CaptureStderr();
    info.didReceiveUserInfo(users, "tessel");
    std::string const log = testing::internal::GetCapturedStderr();
    sdk::SetDebugEnabled(false);
    EXPECT_NE(log.find("Get Users Info from tessel Finished: No Of Users: 5"), std::string::npos);
    EXPECT_NE(log.find("No Of Users in Global Leaderboard: 3"), std::string::npos);

    std::vector<SdkEvent> const events = sent(sdk, 44);
    ASSERT_EQ(testsupport::eventIds(events), std::vector<int>{MTXEvent::FriendsLeaderboardReady});
    Value const* list = events[0].payload.find("leaderkey");
    ASSERT_TRUE(list && list->asArray());
    // Each user is flattened to one line of text, so a single comparison covers both the fields
    // and the order. The matched users came in without a leaderboard id, so the "p-" ids seen here
    // were filled in from their rows. The rank "x" reads as 0 and therefore sorts ahead of 1 and
    // 3.
    std::vector<std::string> got;
    for (Value const& user : *list->asArray())
        got.push_back(textAt(user, "pylonUserId") + " " + textAt(user, "score") + " " +
                      textAt(user, "rank") + " " + textAt(user, "metaData"));
    // A row's unreadable numbers count as 0.
    EXPECT_EQ(got, (std::vector<std::string>{"p-3 0 0 m-p-3", "p-2 70 1 m-p-2",
                                             "p-1 9000000000 3 m-p-1"}));
    // Sending the ranked list uses the board up and clears the pending flag, so nothing is left
    // under 44 for a second answer.
    EXPECT_EQ(info.getLeaderboard(44), nullptr);
    EXPECT_FALSE(mtxController->bResponseInPending);
}

TEST(SocialInfo, FriendsGoToMappingOrStraightToStatistics) {
    struct Case {
        char const* name;
        std::vector<SocialUser> friends;
        char const* list;
    };
    // With no friend left to map, the list is for statistics: the user's own id 100 first, then
    // the friends' leaderboard ids. An id of "0" neither asks for mapping nor enters the list,
    // which gives "100,11,13". One absent or empty id turns the whole list into a mapping request
    // holding only the application ids of those friends, "a2,a3", without the own id or the known
    // "a1".
    Case const cases[] = {
        {"all known",
         {userWith("a1", "11"), userWith("a2", "0"), userWith("a3", "13")},
         "100,11,13"},
        {"unknown ones mapped first",
         {userWith("a1", "11"), userWith("a2", ""), userWith("a3", std::nullopt)},
         "a2,a3"},
        {"no friends", {}, "100"},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        Social_Info& info = socialInfo();
        info.currentUser = userWith("a0", "100");
        info.gettingLeaderboard = true;
        info.didReceiveFriendsList(c.friends, "tessel", 7);
        EXPECT_EQ(info.friendsList, c.list) << c.name;
        EXPECT_EQ(info.requestId, 7) << c.name;
        EXPECT_TRUE(info.friendsLastUpdatedTime.has_value()) << c.name;
    }
}

TEST(SocialInfo, QueuedFriendsBoardsEachGetTheirStatisticsRequest) {
    SocialSdk sdk;
    Social_Info& info = socialInfo();
    info.currentUser = userWith("a0", "100");
    // The queue is keyed by request id, with the statistic and the period as its entry.
    info.friendsLBQ[21] = {"score", "week"};
    info.friendsLBQ[22] = {"time", "all"};
    info.gettingLeaderboard = true;
    info.makeFriendsStatsRequest();
    EXPECT_TRUE(info.friendsLBQ.empty());
    // requestId, currentStatType and currentPeriod describe one request at a time, so after the
    // queue is drained they show the last one handled, 22 with "time" and "all".
    EXPECT_EQ(info.requestId, 22);
    EXPECT_EQ(info.currentStatType, "time");
    EXPECT_EQ(info.currentPeriod, "all");
    EXPECT_FALSE(info.gettingLeaderboard);
}

TEST(SocialInfo, TheLeaderboardUserIsSetUpOnlyWithACurrentUser) {
    SocialSdk sdk;
    Social_Info& info = socialInfo();
    // Without a current user the lookup's answer is refused as a whole: it returns false, and
    // neither the connected flag nor the id mapping is touched.
    EXPECT_FALSE(info.didReceiveGetUserIndirectWithPylonUserID("p-5", "m-5"));
    EXPECT_FALSE(info.socialNetworkIsConnected);
    EXPECT_FALSE(tesselData().getMeridianIdPylonIdMapping("m-5").has_value());
    // The user passed in has no application id and an outdated leaderboard id. The first is taken
    // from the separate argument, the second is replaced by "p-5" once the lookup answers.
    info.didLoginToSocialNetworkWithAppUserId("app-5", "tok", userWith(std::nullopt, "old"));
    EXPECT_EQ(info.getSocialCurrentUserAppId(), "app-5");
    EXPECT_EQ(info.getPylonSocialAuthParams(), "tok");
    EXPECT_TRUE(info.didReceiveGetUserIndirectWithPylonUserID("p-5", "m-5"));
    // The mapping is looked up by the second argument of the call and yields the first, the
    // reverse of the order in which they are passed.
    EXPECT_EQ(tesselData().getMeridianIdPylonIdMapping("m-5"), "p-5");
    EXPECT_EQ(info.getSocialCurrentUserPylonId(), "p-5");
    EXPECT_EQ(info.currentUser->qkmobileUserId, "m-5");
    info.pySessionKey = "key";
    EXPECT_TRUE(info.isSocialNetworkConnected());
    info.didLogoutFromSocialNetwork();
    EXPECT_FALSE(info.isSocialNetworkConnected());
    EXPECT_FALSE(info.currentUser.has_value());
    // After log-out the text getters answer with an empty string, so callers need not check for a
    // current user first.
    EXPECT_EQ(info.getPylonSocialAuthParams(), "");
    EXPECT_EQ(info.applicationUserId, "");
}

TEST(SocialInfo, EveryAgentCallbackSendsItsEvent) {
    struct Case {
        char const* name;
        std::function<void(Social_Info&)> call;
        int requestId;
        // The ids are written out as numbers in the table, so renumbering an event constant fails
        // here instead of passing unnoticed.
        int event;
        // Payloads differ in shape, being an error dictionary, a single value or a list, so each
        // row brings the function that turns its payload into comparable text.
        std::function<std::string(Value const&)> data;
        char const* expected;
    };
    auto code = [](Value const& payload) { return textAt(payload, "errorCode"); };
    auto plain = [](Value const& payload) { return payload.toText().value_or("<none>"); };
    Case const cases[] = {
        {"login failed", [](Social_Info& i) { i.userLogInFailed(); }, 8, 68, code, "-1003"},
        {"login cancelled", [](Social_Info& i) { i.userLogInCancelled(); }, 8, 70, plain, "<none>"},
        {"friends failed", [](Social_Info& i) { i.getFriendsFailed(); }, 9, 79, code, "-1003"},
        {"fan", [](Social_Info& i) { i.getLikeFinished(true); }, 9, 146, plain, "1"},
        {"no fan", [](Social_Info& i) { i.getLikeFinished(false); }, 9, 146, plain, "0"},
        {"like failed", [](Social_Info& i) { i.getLikeFailed(); }, 9, 147, code, "-1003"},
        {"posted", [](Social_Info& i) { i.postStreamFBFinished(true); }, 9, 143, plain, "<none>"},
        {"not posted", [](Social_Info& i) { i.postStreamFBFinished(false); }, 9, 144, plain,
         "<none>"},
        {"post cancelled", [](Social_Info& i) { i.postStreamFBCancelled(); }, 9, 145, plain,
         "<none>"},
        {"granted", [](Social_Info& i) { i.askPermissionFinished(true, 1); }, 9, 148, plain, "1"},
        {"refused", [](Social_Info& i) { i.askPermissionFinished(false, 0); }, 9, 149, plain, "0"},
        {"ask cancelled", [](Social_Info& i) { i.askPermissionCancelled(1); }, 9, 150, plain, "1"},
        {"expired", [](Social_Info& i) { i.fbTokenExpired(); }, -1, 90, plain, "<none>"},
        {"appear", [](Social_Info& i) { i.dialogWillAppear(); }, -1, 76, plain, "<none>"},
        {"disappear", [](Social_Info& i) { i.dialogWillDisappear(); }, -1, 77, plain, "<none>"},
        {"dialog failed", [](Social_Info& i) { i.fbDialogFailed(); }, -1, 75, plain, "<none>"},
        {"dialog cancelled", [](Social_Info& i) { i.fbDialogCancelled(); }, -1, 74, plain,
         "<none>"},
        {"contacts failed", [](Social_Info& i) { i.contactsFetchedError(); }, 9, 232, code,
         "-1008"},
        {"no contacts", [](Social_Info& i) { i.contactsFetched({}); }, 9, 231,
         [](Value const& payload) {
             Value const* list = payload.find("contactsList");
             return list && list->asArray() ? std::to_string(list->asArray()->size()) : "<none>";
         },
         "0"},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        Social_Info& info = socialInfo();
        // Two different ids show which one a callback answers with: the log-in callbacks use 8,
        // the other requests 9. The dialog and expiry events must ignore both and use -1.
        info.fbLoginRequestId = 8;
        info.requestId = 9;
        c.call(info);
        std::vector<SdkEvent> const events = sent(sdk, c.requestId);
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].eventId, c.event) << c.name;
        EXPECT_EQ(c.data(events[0].payload), c.expected) << c.name;
    }
}

// The uid is a Value because the tests pass it both as a number and as text.
Value ownRow(Value uid) {
    Value row = Value::dictionary();
    row.set("uid", std::move(uid));
    row.set("first_name", "Ann");
    row.set("sex", "female");
    return row;
}

TEST(SocialInfo, LoginRecordsTheUserAndRewritesPrevUidOnlyForANewId) {
    SocialSdk sdk;
    Social_Info& info = socialInfo();
    info.fbLoginRequestId = 12;
    // The uid arrives as a number here, yet it must be kept, sent and saved as the text "1001";
    // the comparison with the saved id on later log-ins is between texts.
    info.userLoggedIn(ownRow(int64_t{1001}), "tok-SECRET");
    EXPECT_TRUE(sdk::isConnected);
    EXPECT_EQ(info.fbuid, "1001");
    EXPECT_EQ(info.mUser->facebookId, "1001");
    EXPECT_EQ(Social_Info::loadPrevFBUid(), "1001");
    std::vector<SdkEvent> events = sent(sdk, 12);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, 67);
    EXPECT_EQ(textAt(*events[0].payload.find("facebookUser"), "facebookId"), "1001");

    // The same id leaves the file as it is: a marker written in between stays.
    std::string const marker = *platform::archivedData(Value("1001"));
    ASSERT_TRUE(SavePreferences(marker + "", "prevfbuid", false));
    std::optional<std::string> const before = LoadPreferences("prevfbuid", false);
    info.userLoggedIn(ownRow("1001"), "tok-SECRET");
    EXPECT_EQ(LoadPreferences("prevfbuid", false), before);
    info.userLoggedIn(ownRow("2002"), "tok-SECRET");
    EXPECT_EQ(Social_Info::loadPrevFBUid(), "2002");

    // Damaged or empty files count as no previous user and are replaced.
    for (std::string const& damaged : {std::string(), std::string("bplist00\x01garbage"),
                                       *platform::archivedData(Value(int64_t{5}))}) {
        ASSERT_TRUE(SavePreferences(damaged, "prevfbuid", false));
        // Has to be checked before the log-in below, which writes the file anew. The third sample
        // is a readable archive, but it holds the number 5: only an archived text counts as a
        // previous user.
        EXPECT_FALSE(Social_Info::loadPrevFBUid().has_value());
        info.userLoggedIn(ownRow("3003"), "tok-SECRET");
        EXPECT_EQ(Social_Info::loadPrevFBUid(), "3003");
    }

    // Log-out reports under requestId, not under the log-in's 12, hence the separate number.
    info.requestId = 13;
    info.fbFriendsArray.push_back(FacebookUser());
    info.userLoggedOut();
    EXPECT_FALSE(sdk::isConnected);
    EXPECT_FALSE(info.mUser.has_value());
    EXPECT_EQ(info.fbuid, "");
    EXPECT_EQ(info.fbAccessToken, "");
    EXPECT_TRUE(info.fbFriendsArray.empty());
    // Delivered on the next tick.
    EXPECT_TRUE(sent(sdk, 13).empty());
    // The record is cleared at once but the event is queued, so the loop has to run before the
    // snapshot is taken again.
    sdk.tickUntil([&] { return !sent(sdk, 13).empty(); });
    events = sent(sdk, 13);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, 69);
}

TEST(SocialInfo, FriendsWithoutTheAccountModuleAreSentAsAPlainList) {
    SocialSdk sdk;
    Social_Info& info = socialInfo();
    EXPECT_FALSE(info.isFbFriendListFresh());
    info.requestId = 14;
    Value rows = Value::array();
    rows.append(ownRow("2002"));
    // A row that is no dictionary is not skipped. It becomes a user without an id, so the array
    // and the sent list both keep one entry per row.
    rows.append(Value("not a row"));
    info.getFriendsFinished(rows);
    EXPECT_TRUE(info.isFbFriendListFresh());
    ASSERT_EQ(info.fbFriendsArray.size(), 2u);
    EXPECT_EQ(info.fbFriendsArray[0].facebookId, "2002");
    EXPECT_FALSE(info.fbFriendsArray[1].facebookId.has_value());
    std::vector<SdkEvent> const events = sent(sdk, 14);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, 78);
    ASSERT_TRUE(events[0].payload.find("friendsList"));
    EXPECT_EQ(events[0].payload.find("friendsList")->asArray()->size(), 2u);
}

TEST(SocialInfo, TheFormBodyEscapesWhatCouldAddAFieldAndItsLogLineIsMasked) {
    struct Case {
        char const* name;
        Value params;
        char const* body;
    };
    auto dict = [](std::vector<std::pair<char const*, char const*>> entries) {
        Value value = Value::dictionary();
        for (auto const& [key, text] : entries)
            value.set(key, text);
        return value;
    };
    // Each pair is written as key=value followed by "&", the last one included. Only "&", "%" and
    // control characters are escaped: "&" would begin a new field, and a bare "%" could be read as
    // the start of an escape. Space, "+", "/", "=" and "é" pass unchanged, so "hi&admin=1" becomes
    // "hi%26admin=1".
    Case const cases[] = {
        {"plain", dict({{"a", "1"}, {"b", "x y+z/é"}}), "a=1&b=x y+z/é&"},
        {"field added", dict({{"msg", "hi&admin=1"}}), "msg=hi%26admin=1&"},
        {"percent and control", dict({{"m", "50%\n\x01"}}), "m=50%25%0A%01&"},
        {"empty keeps", Value::dictionary(), "before"},
        {"no dictionary keeps", Value("x"), "before"},
    };
    for (Case const& c : cases) {
        Social_Info info;
        // Seeds the body so that the last two cases can tell "left alone" from "cleared":
        // parameters that are empty or no dictionary must not overwrite it.
        info.setPostParamsData("before");
        info.setPostParams(c.params);
        EXPECT_EQ(info.getParamsData(), c.body) << c.name;
    }
    sdk::SetDebugEnabled(true);
    testing::internal::CaptureStderr();
    Social_Info info;
    info.setPostParams(dict({{"authToken", "tok-SECRET-4711"}, {"uid", "1001"}}));
    std::string const log = testing::internal::GetCapturedStderr();
    sdk::SetDebugEnabled(false);
    // Finding the line first gives the next check its meaning, since the token would also be
    // absent if nothing had been logged.
    EXPECT_NE(log.find("Params: "), std::string::npos);
    EXPECT_EQ(log.find("tok-SECRET-4711"), std::string::npos);
}

}  // namespace
