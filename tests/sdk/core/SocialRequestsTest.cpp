// The leaderboard-service requests of the social features against the fake leaderboard
// service: what each type sends (checked in the service's request log), its success and
// error events, the two-step sequences (58 then 60 then the chain, 67 then 65), the replies'
// edge cases (user lookup paths, session lifetimes, ranks, id pairs of another application),
// refused and damaged documents (seeded damage to every reply is in SdkRepliesFuzzTest).
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/SocialRequests.h"
#include "sdk/core/XmlReply.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

namespace {

using testsupport::eventIds;
using testsupport::SdkEvent;
using testsupport::SocialSdk;

// Builds the dictionary that a queued request takes as its parameters. Entries are set in the
// order given, and an empty list gives an empty dictionary rather than a null value, which is what
// the types without parameters are queued with in the error table below.
platform::Value params(std::initializer_list<std::pair<char const*, platform::Value>> entries) {
    platform::Value out = platform::Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

std::string textAt(platform::Value const& payload, char const* key) {
    platform::Value const* value = payload.find(key);
    return value && value->asString() ? *value->asString() : std::string("<none>");
}

// Fills only the id fields of a user. The last two default to empty, which stands for a friend
// whose backend id has yet to be looked up.
SocialUser player(std::string quarryId, std::string meridianId, std::string pylonId = {},
                  std::string applicationUserId = {}) {
    SocialUser user;
    user.quarryId = std::move(quarryId);
    user.qkmobileUserId = std::move(meridianId);
    user.pylonUserId = std::move(pylonId);
    user.pylonApplicationUserId = std::move(applicationUserId);
    return user;
}

// The game's error-element events (request id -1) received so far.
int errorElementEvents(SocialSdk const& sdk) {
    int count = 0;
    // The comparison adds 1 or 0 per event. Both conditions are needed because the same failure
    // also reaches the asker under its own request id, and that event must not be counted here.
    for (SdkEvent const& event : sdk.recorder.events)
        count += event.eventId == MTXEvent::LeaderboardErrorElement && event.requestId == -1;
    return count;
}

TEST(SocialRequests, AUserLookupSendsTheCommonHeadersAndFindsTheServiceUser) {
    SocialSdk sdk;
    std::string const id = sdk.leaderboard.addUser({"", "Ana", "", "", "", "50001"});
    // The reply is looked up by the application's id 50001, and the event must carry the id that
    // the fake service gave the user, so the test cannot pass by echoing its own parameter.
    int const request =
        sdk.queue(54, params({{"application", "meridian"}, {"applicationUserId", "50001"}}));
    ASSERT_TRUE(sdk.settle(request));
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardUserFound});
    EXPECT_EQ(textAt(events[0].payload, "pylonUserId"), id);
    testsupport::PeerRequest const sent = sdk.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/py/users");
    EXPECT_EQ(sent.queryValue("application"), "meridian");
    EXPECT_EQ(sent.queryValue("applicationUserId"), "50001");
    EXPECT_EQ(sent.header("py_client_version"), "iphone_skyvault_1.0");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
}

// The user id is what follows "/users/" in the reply's URI. With "/users/1234" the prefix takes 7
// of the 11 characters and leaves "1234". A path with nothing after the prefix, a shorter path,
// another resource or an empty one must all end in the lookup's failure event with -1001.
TEST(SocialRequests, UserLookupPathsThatNameNoUserAreRefused) {
    struct Case {
        char const* uri;
        std::optional<std::string> id;
    };
    // An empty optional marks a path that must be refused. "/stats/123456" is longer than the
    // prefix, so a check of the length alone would wrongly accept it.
    Case const cases[] = {
        {"/users/1234", "1234"},  // 11 characters: the last 4
        {"/users/", std::nullopt},       {"/us", std::nullopt},
        {"/stats/123456", std::nullopt}, {"", std::nullopt},
    };
    SocialSdk sdk;
    for (Case const& c : cases) {
        // The canned document replaces the service's own reply to the lookup, so the user id sent
        // with the request, which is "1" in every round, has no influence on the outcome.
        sdk.answerXml("userLookup", std::string("<Resources><URI>") + c.uri + "</URI></Resources>");
        int const request =
            sdk.queue(54, params({{"application", "meridian"}, {"applicationUserId", "1"}}));
        ASSERT_TRUE(sdk.settle(request)) << c.uri;
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        // This has to be a fatal check: the lines below index the first event, which would be out
        // of bounds if none had arrived.
        ASSERT_EQ(events.size(), 1u) << c.uri;
        if (c.id) {
            EXPECT_EQ(events[0].eventId, MTXEvent::LeaderboardUserFound) << c.uri;
            EXPECT_EQ(textAt(events[0].payload, "pylonUserId"), *c.id) << c.uri;
        } else {
            EXPECT_EQ(events[0].eventId, MTXEvent::LeaderboardUserLookupFailed) << c.uri;
            EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-1001") << c.uri;
        }
    }
    // A bad path is found by the SDK itself and the document holds no error element, so the event
    // with request id -1 must not have been sent in any round.
    EXPECT_EQ(errorElementEvents(sdk), 0);
}

TEST(SocialRequests, AnErrorElementGoesToTheGameThenToTheTypesErrorEvent) {
    struct Case {
        int type;
        platform::Value params;
        int event;
    };
    // Each row makes the fake service refuse for a reason of its own: a user that does not exist,
    // an empty application, an unknown id in the path, a stat post without prepared data, and
    // achievements of an unknown user. The last two take their input from the shared social state,
    // so their parameters stay empty.
    Case const cases[] = {
        {54, params({{"application", "meridian"}, {"applicationUserId", "nobody"}}),
         MTXEvent::LeaderboardUserLookupFailed},
        {55, params({{"application", ""}}), MTXEvent::LeaderboardUserCreateFailed},
        {57, params({{"pylonUserId", "404"}}), MTXEvent::LeaderboardSessionTokenFailed},
        {61, params({}), MTXEvent::UserStatsFailed},
        {65, params({}), MTXEvent::AchievementsFailed},
    };
    SocialSdk sdk;
    // Types 61 and 65 have no parameters to name a user with. These two assignments give them one,
    // so that they reach the service and are refused there instead of ending early.
    socialInfo().achievementsUserId = "unknown";
    socialInfo().currentUser = player("q1", "50001", "1");
    for (Case const& c : cases) {
        // The game's events all have request id -1, so they cannot be told apart by request.
        // Remembering the size before queueing lets the search below start after the events of
        // earlier rounds.
        size_t const before = sdk.recorder.events.size();
        int const request = sdk.queue(c.type, c.params);
        ASSERT_TRUE(sdk.settle(request)) << c.type;
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event}) << c.type;
        EXPECT_FALSE(textAt(events[0].payload, "errorType").empty()) << c.type;
        EXPECT_NE(textAt(events[0].payload, "errorCode"), "<none>") << c.type;
        // The game heard of it first, with the same dictionary.
        auto const game = std::find_if(
            sdk.recorder.events.begin() + static_cast<long>(before), sdk.recorder.events.end(),
            [](SdkEvent const& e) { return e.eventId == MTXEvent::LeaderboardErrorElement; });
        ASSERT_NE(game, sdk.recorder.events.end()) << c.type;
        EXPECT_EQ(game->requestId, -1);
        // Comparing whole payloads covers every key of the dictionary, also those the two checks
        // above do not name.
        EXPECT_EQ(game->payload, events[0].payload) << c.type;
    }
}

// The parameters are split on the way out: the application and its user id go into the form body
// after the game's name, while the authentication method and its parameters travel as headers and
// must not show up in the body.
TEST(SocialRequests, ARegistrationPostsItsPairs) {
    SocialSdk sdk;
    int const request = sdk.queue(55, params({{"application", "meridian"},
                                              {"applicationUserId", "50002"},
                                              {"authMethod", "meridian"},
                                              {"authParams", "token-1"}}));
    ASSERT_TRUE(sdk.settle(request));
    EXPECT_EQ(eventIds(sdk.eventsOf(request)), std::vector<int>{MTXEvent::LeaderboardUserCreated});
    testsupport::PeerRequest const sent = sdk.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/py/users");
    // The comparison is exact, so it fixes the order of the pairs and the "&" after the last one.
    // A change to how the body is joined shows up here.
    EXPECT_EQ(sent.body, "game=skyvault&application=meridian&applicationUserId=50002&");
    EXPECT_EQ(sent.header("py_auth_method"), "meridian");
    EXPECT_EQ(sent.header("py_auth_params"), "token-1");
}

// The reply's expirationDate is a lifetime written as days:hours:minutes:seconds. "1:2:03:04"
// gives 86400 + 7200 + 180 + 4 = 93784. A lifetime that cannot be used does not fail the request:
// the session key is still delivered and only secondsToExpiration is left out.
TEST(SocialRequests, SessionLifetimesBecomeSecondsToExpiration) {
    struct Case {
        char const* date;
        std::optional<std::string> seconds;
    };
    // The fields need no fixed width: "1:12:03:04" is 86400 + 43200 + 184 = 129784 and
    // "10:2:03:04" is 864000 + 7200 + 184 = 871384. Text without colons, three fields or a letter
    // in a field give no lifetime. "9999999:0:0:0" would be 863999913600 seconds, more than 32
    // bits hold, and gives none either.
    Case const cases[] = {
        {"1:2:03:04", "93784"},      {"1:12:03:04", "129784"},        {"10:2:03:04", "871384"},
        {"0:0:5:4", "304"},          {"12345678", std::nullopt},      {"1:2:03", std::nullopt},
        {"1:2:03:x4", std::nullopt}, {"9999999:0:0:0", std::nullopt},
    };
    SocialSdk sdk;
    std::string const id = sdk.leaderboard.addUser({"", "Ana", "device-1", "", "", "50001"});
    for (Case const& c : cases) {
        sdk.answerXml("token", std::string("<Token><sessionKey>k-1</sessionKey><expirationDate>") +
                                   c.date + "</expirationDate></Token>");
        int const request = sdk.queue(57, params({{"pylonUserId", id},
                                                  {"authMethod", "iphone"},
                                                  {"authParams", "device-1"},
                                                  {"meridianUserId", "50001"}}));
        ASSERT_TRUE(sdk.settle(request)) << c.date;
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardSessionToken}) << c.date;
        EXPECT_EQ(textAt(events[0].payload, "sessionKey"), "k-1") << c.date;
        EXPECT_EQ(textAt(events[0].payload, "secondsToExpiration"), c.seconds.value_or("<none>"))
            << c.date;
    }
    // Read after the loop, this is the request of the last case. The rounds differ only in the
    // reply, so checking one request is enough.
    testsupport::PeerRequest const sent = sdk.lastRequest();
    EXPECT_EQ(sent.path, "/py/users/" + id + "/token");
    EXPECT_EQ(sent.queryValue("game"), "skyvault");
    EXPECT_EQ(sent.queryValue("sellId"), std::to_string(mtxUserInfo->m_iAppSellId));
    EXPECT_EQ(sent.header("meridian_uid"), "50001");
    EXPECT_FALSE(sent.header("iphone_udid").empty());
}

// The canned replies above test only the reading of a lifetime. Here the fake service writes the
// date itself from 93784 seconds, and the same number has to come back after the round trip.
TEST(SocialRequests, TheServicesOwnTokenReplyCarriesItsLifetime) {
    SocialSdk sdk;
    sdk.leaderboard.setSessionLifetime(93784);
    std::string const id = sdk.leaderboard.addUser({"", "Ana", "device-1", "", "", "50001"});
    int const request = sdk.queue(
        57, params({{"pylonUserId", id}, {"authMethod", "iphone"}, {"authParams", "device-1"}}));
    ASSERT_TRUE(sdk.settle(request));
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardSessionToken});
    EXPECT_EQ(textAt(events[0].payload, "secondsToExpiration"), "93784");
    EXPECT_EQ(textAt(events[0].payload, "sessionKey").size(), 32u);
}

// Three players with backend ids and values on one stat type; the signed-in player is the
// first.
struct Board {
    std::string ana, ben, cem;
};

// Seeds the service and selects the stat type in the shared social state. The values are
// deliberately not in the order the users are added: Ben has 300, Cem 200 and Ana 100, so a result
// in ranking order differs from one in insertion order. Only Ana has a device id, which signIn
// needs.
Board seedBoard(SocialSdk& sdk) {
    Board board;
    board.ana = sdk.leaderboard.addUser({"", "Ana", "device-1", "", "", "50001"});
    board.ben = sdk.leaderboard.addUser({"", "Ben", "", "", "", "50002"});
    board.cem = sdk.leaderboard.addUser({"", "Cem", "", "", "", "50003"});
    sdk.leaderboard.setStat(board.ana, "highscore_level1", 100);
    sdk.leaderboard.setStat(board.ben, "highscore_level1", 300);
    sdk.leaderboard.setStat(board.cem, "highscore_level1", 200);
    socialInfo().currentStatType = "highscore_level1";
    return board;
}

// One queued request makes two calls to the service: type 58 reads the stats page, then type 60
// posts the ids found on it to learn the users' application ids. The merged result is kept under
// the first request's id, and the user-information chain takes over with that same id.
TEST(SocialRequests, ALeaderboardPageNamesItsUsersThenHandsThemToTheChain) {
    SocialSdk sdk;
    // The account module and its cache run, as after the SDK's start.
    sdk::accountModule().start();
    Board const board = seedBoard(sdk);
    // The period is stored as a ready piece of query text, including its "&" and key. The service
    // must receive it as the parameter period with the value "alltime".
    socialInfo().currentPeriod = "&period=alltime";
    int const request = sdk.queue(58);
    ASSERT_TRUE(sdk.settle(request));
    // No user server answers here: the user-information chain ends with its error event.
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    // A single event for the whole sequence: neither the stats page nor the user list may report
    // to the asker on its own.
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::FriendsLeaderboardFailed});
    std::vector<testsupport::PeerRequest> const sent = sdk.leaderboard.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/py/stats");
    EXPECT_EQ(sent[0].queryValue("count"), "25");
    EXPECT_EQ(sent[0].queryValue("period"), "alltime");
    EXPECT_EQ(sent[1].path, "/py/userlist");
    // The ids follow the page's order from the highest value down: Ben with 300, Cem with 200, Ana
    // with 100.
    EXPECT_EQ(sent[1].body, "game=skyvault&application=meridian&userIds=" + board.ben + "," +
                                board.cem + "," + board.ana + "&");
    // The page stays available under the request id although the chain ended in an error. The
    // pointer belongs to the shared state, so it has to be checked before use.
    platform::Value const* kept = socialInfo().getLeaderboard(request);
    ASSERT_TRUE(kept);
    platform::Value const* ben = kept->find(board.ben);
    ASSERT_TRUE(ben);
    EXPECT_EQ(textAt(*ben, "rank"), "1");
    EXPECT_EQ(textAt(*ben, "value"), "300");
    // This value cannot come from the stats page, which knows the backend's ids. It shows that the
    // user list's reply was merged into the entries kept from the first step.
    EXPECT_EQ(textAt(*ben, "applicationUserId"), "50002");
    EXPECT_EQ(textAt(*ben, "pylonUserId"), board.ben);
    EXPECT_EQ(socialInfo().getMeridianIdPylonIdMapping("50003"), board.cem);
    EXPECT_EQ(socialInfo().requestId, request);
}

// Only the second step fails here: the stats page succeeds and the user list answers 500. While
// the sequence runs, the response queue is held, so the error path has to let go of it. If it did
// not, the location request queued afterwards would never settle.
TEST(SocialRequests, AFailingUserListReleasesTheResponseQueue) {
    SocialSdk sdk;
    seedBoard(sdk);
    testsupport::Knobs failing;
    failing.status = 500;
    sdk.leaderboard.setKnobs("userList", failing);
    int const request = sdk.queue(58);
    ASSERT_TRUE(sdk.settle(request));
    EXPECT_EQ(eventIds(sdk.eventsOf(request)),
              std::vector<int>{MTXEvent::LeaderboardServiceFailed});
    // A later reply is still handled.
    int const next = sdk.queue(73);
    ASSERT_TRUE(sdk.settle(next));
    EXPECT_EQ(eventIds(sdk.eventsOf(next)), std::vector<int>{MTXEvent::IpLocation});
}

// The stats of the signed-in player and the friends are merged into one list. The request asks for
// Ana, Ben, Cem in that order, and the values 100, 300 and 200 turn it into Ben, Cem, Ana.
TEST(SocialRequests, FriendsStatsComeSortedByRank) {
    SocialSdk sdk;
    Board const board = seedBoard(sdk);
    Social_Info& state = socialInfo();
    // The users need their backend ids beforehand, because the stats reply is matched to the known
    // friends and the current user rather than fetching them again.
    state.friendsArray = {player("q2", "50002", board.ben, "50002"),
                          player("q3", "50003", board.cem, "50003")};
    state.currentUser = player("q1", "50001", board.ana, "50001");
    state.friendsList = board.ana + "," + board.ben + "," + board.cem;
    int const request = sdk.queue(59);
    ASSERT_TRUE(sdk.settle(request));
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::FriendsLeaderboardReady});
    platform::Value const* list = events[0].payload.find("leaderkey");
    ASSERT_TRUE(list && list->asArray());
    ASSERT_EQ(list->asArray()->size(), 3u);
    std::vector<std::string> order;
    for (platform::Value const& user : *list->asArray())
        order.push_back(textAt(user, "pylonUserId"));
    EXPECT_EQ(order, (std::vector<std::string>{board.ben, board.cem, board.ana}));
    // The score is a number in this list, while the leaderboard page above keeps its value as
    // text. Comparing with an int64_t value pins the kind as well as the amount.
    EXPECT_EQ(*list->asArray()->front().find("score"), platform::Value(int64_t{300}));
    EXPECT_EQ(sdk.lastRequest().path, "/py/userlist/" + state.friendsList + "/stats");
}

// The flag gettingLeaderboard decides what follows the id lookup. When it is off, the filled
// friends are the answer; when it is on, the same request goes on to their stats and ends with the
// leaderboard event. The backend ids must be filled in either way.
TEST(SocialRequests, FriendIdsFillTheFriendsThenAnswerOrFetchTheirStats) {
    for (bool fetching : {false, true}) {
        SocialSdk sdk;
        Board const board = seedBoard(sdk);
        Social_Info& state = socialInfo();
        // The backend ids start out empty, so finding Ben's id in the first friend afterwards
        // proves that the reply filled it in.
        state.friendsArray = {player("q2", "50002", "", "50002"),
                              player("q3", "50003", "", "50003")};
        state.friendsList = "50002,50003";
        state.gettingLeaderboard = fetching;
        int const request = sdk.queue(56);
        ASSERT_TRUE(sdk.settle(request));
        EXPECT_EQ(state.friendsArray[0].pylonUserId, board.ben);
        EXPECT_EQ(state.getMeridianIdPylonIdMapping("50003"), board.cem);
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        // One event in both passes: when the stats follow, FriendListDone must not be sent as
        // well.
        ASSERT_EQ(events.size(), 1u);
        if (!fetching) {
            EXPECT_EQ(events[0].eventId, MTXEvent::FriendListDone);
            platform::Value const* list = events[0].payload.find("friendsList");
            ASSERT_TRUE(list && list->asArray());
            EXPECT_EQ(list->asArray()->size(), 2u);
        } else {
            EXPECT_EQ(events[0].eventId, MTXEvent::FriendsLeaderboardReady);
            // The stats request uses friendsList exactly as the test set it, not a list rebuilt
            // from the ids just received.
            EXPECT_EQ(sdk.lastRequest().path, "/py/userlist/50002,50003/stats");
        }
    }
}

// After a refusal the friends are dropped, so later requests do not work with entries that have no
// backend id.
TEST(SocialRequests, AFriendIdsRefusalClearsTheFriends) {
    SocialSdk sdk;
    socialInfo().friendsArray = {player("q2", "50002")};
    testsupport::Knobs refusing;
    refusing.error = testsupport::PeerError{400, "BAD", "userIds"};
    sdk.leaderboard.setKnobs("userList", refusing);
    int const request = sdk.queue(56);
    ASSERT_TRUE(sdk.settle(request));
    EXPECT_EQ(eventIds(sdk.eventsOf(request)), std::vector<int>{MTXEvent::FriendListFailed});
    EXPECT_TRUE(socialInfo().friendsArray.empty());
}

// Signs the first board user in with the service and makes them the current user.
void signIn(SocialSdk& sdk, std::string const& pylonId) {
    int const request = sdk.queue(
        57,
        params({{"pylonUserId", pylonId}, {"authMethod", "iphone"}, {"authParams", "device-1"}}));
    // A fatal check only leaves this helper, not the test that called it. The at(0) below throws
    // if no event came, where plain indexing would be undefined.
    ASSERT_TRUE(sdk.settle(request));
    // The key and the user are stored by hand because the request only reports them in its event.
    // Later requests read both from the shared state for their headers.
    socialInfo().pySessionKey = textAt(sdk.eventsOf(request).at(0).payload, "sessionKey");
    socialInfo().currentUser = player("q1", "50001", pylonId, "50001");
}

TEST(SocialRequests, AStatPostCarriesTheSessionAndThePreparedData) {
    SocialSdk sdk;
    Board const board = seedBoard(sdk);
    signIn(sdk, board.ana);
    // The checksum covers the session key, and the service gives out that key at sign-in, so the
    // post can only be prepared after signIn.
    std::string const key = *socialInfo().pySessionKey;
    platform::Value post = platform::Value::dictionary();
    post.set("value", "500");
    // The fake service's own function computes the checksum over the key and the same 500 that is
    // sent as text. If the two numbers differed, the checksum would not belong to the value
    // posted.
    post.set("csm", peers::LeaderboardFake::scoreChecksum(key, 500));
    socialInfo().setPostParams(post);
    int const request = sdk.queue(61);
    ASSERT_TRUE(sdk.settle(request));
    EXPECT_EQ(eventIds(sdk.eventsOf(request)), std::vector<int>{MTXEvent::UserStatsReady});
    // The prepared data names no stat type, so the change from 100 to 500 also shows that the
    // current type of the shared state was used.
    EXPECT_EQ(sdk.leaderboard.statValue(board.ana, "highscore_level1"), 500);
    testsupport::PeerRequest const sent = sdk.lastRequest();
    EXPECT_EQ(sent.header("py_session_key"), key);
    EXPECT_EQ(sent.header("py_uid"), board.ana);
}

// Type 67 first reads all achievement types and then, through type 65, those the user has. The
// result lists every type with a flag and a count, so types the user lacks are present too and are
// told apart by userHasAchievement.
TEST(SocialRequests, AchievementsArePostedThenReadWithTheirTypes) {
    SocialSdk sdk;
    Board const board = seedBoard(sdk);
    signIn(sdk, board.ana);
    socialInfo().achievementTypeCode = "ghost_chaser";
    int const posted = sdk.queue(66);
    ASSERT_TRUE(sdk.settle(posted));
    EXPECT_EQ(eventIds(sdk.eventsOf(posted)), std::vector<int>{MTXEvent::AchievementOfTypeReady});
    socialInfo().achievementsUserId = board.ana;
    int const request = sdk.queue(67);
    ASSERT_TRUE(sdk.settle(request));
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AchievementsReady});
    platform::Value const* list = events[0].payload.find("achievementList");
    ASSERT_TRUE(list && list->asArray());
    ASSERT_EQ(list->asArray()->size(), 3u);
    // Indexing relies on the size check above and on the order of the service's three types, where
    // ghost_chaser comes second. The first one was never posted and serves as the counterexample.
    platform::Value const& chaser = (*list->asArray())[1];
    EXPECT_EQ(textAt(chaser, "achievementTypeCode"), "ghost_chaser");
    EXPECT_EQ(*chaser.find("count"), platform::Value(int64_t{1}));
    EXPECT_EQ(*chaser.find("userHasAchievement"), platform::Value(true));
    EXPECT_EQ(*(*list->asArray())[0].find("userHasAchievement"), platform::Value(false));
    std::vector<testsupport::PeerRequest> const sent = sdk.leaderboard.requests();
    // Counting from the end skips the sign-in and the achievement post, which are in the same
    // request log.
    EXPECT_EQ(sent[sent.size() - 2].path, "/py/achievementtypes");
    EXPECT_EQ(sent.back().path, "/py/users/" + board.ana + "/achievement");
}

// Nobody is signed in, so the request ends with -1006 before anything goes out. The empty log
// matters as much as the event: a request without a user must not reach the service.
TEST(SocialRequests, AnAchievementPostWithoutAUserQueuesNothing) {
    SocialSdk sdk;
    int const request = sdk.queue(66);
    ASSERT_TRUE(sdk.settle(request));
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AchievementOfTypeFailed});
    EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-1006");
    EXPECT_TRUE(sdk.leaderboard.requests().empty());
}

// Of the two ids asked for, only 50002 belongs to a user registered under the backend's own
// application id. Dee has 50004 in another id field and yields no pair. With the other application
// name no pair is kept at all, yet the request still succeeds with result code 0 and an empty
// array.
TEST(SocialRequests, IdPairsKeepTheBackendsUsersOnly) {
    for (char const* application : {"meridian", "facebook"}) {
        SocialSdk sdk;
        Board const board = seedBoard(sdk);
        sdk.leaderboard.addUser({"", "Dee", "", "50004", "", ""});
        socialInfo().appName = application;
        int const request = sdk.queue(70, params({{"meridianIds", "50002,50004"}}));
        ASSERT_TRUE(sdk.settle(request));
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardIdsReady});
        EXPECT_EQ(textAt(events[0].payload, "resultCode"), "0");
        platform::Value expected = platform::Value::array();
        if (std::string(application) == "meridian") {
            platform::Value pair = platform::Value::dictionary();
            pair.set("meridianId", "50002");
            pair.set("pylonId", board.ben);
            expected.append(pair);
        }
        EXPECT_EQ(*events[0].payload.find("idPairs"), expected) << application;
    }
}

TEST(SocialRequests, TheLocationReplySetsTheCountryOrSaysWhy) {
    struct Case {
        char const* name;
        std::function<void(SocialSdk&)> set;
        int event;
        platform::Value payload;
    };
    // A country is accepted only as a usable code, so "UNKNOWN" and the single letter "U" give
    // -1011. Error elements are sorted by their code: -5 ends as the generic failure, 500 as the
    // location's failure. With two elements, -2 and then 500, the second decides, and so the event
    // is the one for 500.
    Case const cases[] = {
        {"country", [](SocialSdk&) {}, MTXEvent::IpLocation, "US"},
        {"unknown", [](SocialSdk& s) { s.leaderboard.setCountry("UNKNOWN"); },
         MTXEvent::IpLocationFailed, "-1011"},
        {"short", [](SocialSdk& s) { s.leaderboard.setCountry("U"); }, MTXEvent::IpLocationFailed,
         "-1011"},
        {"transport code", [](SocialSdk& s) { s.answerXml("ipLocation", "<error code=\"-5\"/>"); },
         MTXEvent::GenericFailure, "-5"},
        {"service code, the last one counts",
         [](SocialSdk& s) {
             s.answerXml("ipLocation", "<r><error code=\"-2\"/><error code=\"500\"/></r>");
         },
         MTXEvent::IpLocationFailed, "500"},
        {"no code", [](SocialSdk& s) { s.answerXml("ipLocation", "<error/>"); },
         MTXEvent::IpLocationFailed, ""},
    };
    for (Case const& c : cases) {
        // A new SDK for each case, so the country stored by the first one is not still there when
        // the failures are checked.
        SocialSdk sdk;
        c.set(sdk);
        int const request = sdk.queue(73);
        ASSERT_TRUE(sdk.settle(request)) << c.name;
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event}) << c.name;
        EXPECT_EQ(events[0].payload, c.payload) << c.name;
        // Comparing the two conditions tests both directions at once: the country is set on
        // success and stays unset on every failure.
        EXPECT_EQ(mtxUserInfo->m_Country == "US", c.event == MTXEvent::IpLocation) << c.name;
    }
}

// Type 69 lets the caller choose the method, path and headers, and the reply's text is handed over
// unparsed. The method is passed as a number in text form; "3" goes out as GET.
TEST(SocialRequests, AnyServiceRequestGoesOutAsAskedAndComesBackRaw) {
    SocialSdk sdk;
    std::string const id = sdk.leaderboard.addUser({"", "Ana", "", "", "", "50001"});
    socialInfo().pySessionKey = "k-9";
    platform::Value headers = platform::Value::dictionary();
    headers.set("X-Extra", "1");
    int const request =
        sdk.queue(69, params({{"method", "3"}, {"uri", "/users/" + id}, {"headers", headers}}));
    ASSERT_TRUE(sdk.settle(request));
    std::vector<SdkEvent> const events = sdk.eventsOf(request);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardRawReply});
    ASSERT_TRUE(events[0].payload.asString());
    EXPECT_NE(events[0].payload.asString()->find("<pylonUserId>" + id), std::string::npos);
    testsupport::PeerRequest const sent = sdk.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("X-Extra"), "1");
    EXPECT_EQ(sent.header("py_session_key"), "k-9");
    // Only the session key was set, and there is no current user. The user header is therefore
    // left without a value while the key is still sent.
    EXPECT_TRUE(sent.header("py_uid").empty());
}

TEST(SocialRequests, DamagedAndRefusedDocumentsGiveTheTypesErrorWithoutTheGamesEvent) {
    // The second document would name user 77 if its entity were expanded, and the third has a
    // perfectly readable path. Both must still end like the one cut short, so it is the document
    // type declaration that gets them refused, whatever follows it.
    std::string const replies[] = {
        "<Resources><URI>/users/1",  // cut short
        "<!DOCTYPE r [<!ENTITY e \"/users/77\">]><Resources><URI>&e;</URI></Resources>",
        "<!DOCTYPE r SYSTEM "
        "\"http://127.0.0.1:1/r.dtd\"><Resources><URI>/users/7</URI></Resources>",
    };
    SocialSdk sdk;
    for (std::string const& reply : replies) {
        sdk.answerXml("userLookup", reply);
        int const request =
            sdk.queue(54, params({{"application", "meridian"}, {"applicationUserId", "1"}}));
        ASSERT_TRUE(sdk.settle(request)) << reply;
        std::vector<SdkEvent> const events = sdk.eventsOf(request);
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardUserLookupFailed})
            << reply;
        EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-1001") << reply;
    }
    // No error element could be read from any of these documents, so only the asker hears of the
    // failure.
    EXPECT_EQ(errorElementEvents(sdk), 0);
}

TEST(SocialRequests, AnOversizedDocumentIsNotRead) {
    std::string big = "<Resources><URI>/users/12</URI><pad>";
    // The padding alone is as long as the limit, so the tags around it push the document over. It
    // is otherwise well formed, and the short document below with the same path is read, which
    // leaves the size as the only reason for the refusal.
    big.append(sdk::XmlReply::kMaxBytes, 'x');
    big += "</pad></Resources>";
    EXPECT_FALSE(sdk::XmlReply(big).isDocument());
    EXPECT_TRUE(sdk::XmlReply("<Resources><URI>/users/12</URI></Resources>").isDocument());
}

}  // namespace
