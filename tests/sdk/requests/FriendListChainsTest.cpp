// The friend-list and user-information chains against the account and backend fakes with a
// signed-in player: what the cache answers without a request, what a forced refresh fetches,
// the friends' order, what the answers leave in the cache, one completion event under the
// chain's id whichever way a waiting step fails, and payloads of the wrong kinds.
#include "peers/AccountFake.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/AccountStage.h"
#include "support/FailingStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::AccountStage;
using testsupport::eventIds;
using testsupport::Exposed;
using testsupport::FailingStep;
using testsupport::Failure;
using testsupport::Knobs;
using testsupport::requestsTo;
using testsupport::SdkEvent;
using testsupport::textAt;
using testsupport::textList;

std::vector<std::string> displayNames(Value const& payload, char const* key) {
    std::vector<std::string> names;
    for (SocialUser const& user :
         socialUsersOf(payload.find(key)).value_or(std::vector<SocialUser>()))
        names.push_back(user.displayname.value_or("<none>"));
    return names;
}

// The stage with two more friends, "alice" and "Bob", and a signed-in player.
struct FriendStage : AccountStage {
    FriendStage() {
        // When the base stage did not start, no account is touched here; each test using this
        // stage asserts ready() before it goes on.
        if (!started)
            return;
        // The lower-case name matters for the sort test: comparing raw characters would put
        // "alice" after "Ana" and "Bob", because capitals come first in ASCII.
        alice =
            accounts->addAccount({0, "", "alice@example.com", "alicepw1", "alice", "alice", ""});
        accounts->befriend(own, bob);
        accounts->befriend(own, alice);
        signIn();
    }

    // Both counters run over the whole life of the stage, so tests take one before a call and
    // compare the difference. The ids are counted at the account fake's friends service, the
    // records at the SDK side.
    size_t friendIdRequests() const { return requestsTo(accounts->friends(), "friendIds"); }
    size_t userRecordRequests() const { return sdk.requestsTo("getUserInfo").size(); }

    uint64_t alice = 0;
};

// The rows share one stage and depend on their order. The first fetches the records and leaves
// them in the cache, which is why the later rows expect no record request, even when the ids are
// fetched again. Reordering the rows changes the expected counts.
TEST(FriendListChains, TheFriendListComesFromTheCacheWhileFreshAndSortedWithoutRegardToCase) {
    FriendStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    // The cached order is Ana, Bob, alice, which differs from the sorted one, so a chain that
    // merely kept the order of the ids would fail.
    std::vector<std::string> const friends = {std::to_string(stage.ana), std::to_string(stage.bob),
                                              std::to_string(stage.alice)};
    std::vector<std::string> const sorted = {"alice", "Ana", "Bob"};
    struct Case {
        char const* name;
        bool cachedIds;
        bool force;
        bool signedIn;
        std::vector<int> events;
        size_t idRequests;
        // This tells whether any record request is sent, not how many, so the test does not depend
        // on how the ids are split over requests.
        bool recordRequests;
    };
    Case const cases[] = {
        // Fresh ids in the cache: only the records are asked for.
        {"fresh ids", true, false, true, {MTXEvent::FriendListDone}, 0, true},
        // The records were written back: nothing is asked for.
        {"again", true, false, true, {MTXEvent::FriendListDone}, 0, false},
        {"forced", true, true, true, {MTXEvent::FriendListDone}, 1, false},
        {"stale", false, false, true, {MTXEvent::FriendListDone}, 1, false},
        {"signed out", false, false, false, {MTXEvent::FriendListFailed}, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cachedIds)
            cache.setCachedAllFriendsIds(friends);
        else
            cache.clearCachedAllFriendsIds();
        // The flag is written on every pass because the last row turns it off. That row also has
        // no cached ids, so the chain has to fail without asking for them.
        g_LoggedIn = c.signedIn;
        // Both counts are taken before GetFriendList runs, so a request sent while the chain is
        // being started is counted too.
        size_t const ids = stage.friendIdRequests();
        size_t const records = stage.userRecordRequests();
        std::vector<SdkEvent> const events = stage.answerTo(GetFriendList(c.force));
        // This has to be an ASSERT, since events[0] is read below and an empty vector would make
        // that undefined.
        ASSERT_EQ(eventIds(events), c.events);
        EXPECT_EQ(stage.friendIdRequests() - ids, c.idRequests);
        EXPECT_EQ(stage.userRecordRequests() > records, c.recordRequests);
        if (c.signedIn)
            EXPECT_EQ(displayNames(events[0].payload, "friendsList"), sorted);
        else
            EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-21003");
    }
}

// The chain is built by hand instead of through GetFriendList, because the test needs the object
// itself to read its sub-request ids while it is still running.
TEST(FriendListChains, TheInnerRecordsChainIsMappedToTheFriendList) {
    FriendStage stage;
    ASSERT_TRUE(stage.ready());
    // The id is cached but the record is not, so an unforced chain skips the id request and has to
    // start the inner chain for the records.
    tesselData().setCachedAllFriendsIds({std::to_string(stage.ana)});
    int const id = mtxController->getNextRequestId();
    auto chain = std::make_shared<CRGetFriendList>(false);
    // The outer id and its two events are set before the manager receives the chain; the parent
    // lookup below has to lead back to this id.
    chain->initOriginalRequestId(id, MTXEvent::FriendListDone, MTXEvent::FriendListFailed);
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    manager->addChainedRequest(chain);
    // The sub-request appears during the ticks. The ASSERT also guards front(), which is undefined
    // on an empty list.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return !chain->getSubRequestIds().empty(); }));
    int const inner = chain->getSubRequestIds().front();
    EXPECT_NE(inner, id);
    EXPECT_EQ(manager->getParentRequestIdOfChildRequestId(inner), id);
    std::vector<SdkEvent> const events = stage.answerTo(id);
    EXPECT_EQ(eventIds(events), std::vector<int>{MTXEvent::FriendListDone});
    // The inner chain's completion goes to its parent and is not published under the inner id, so
    // a listener sees one event for one call.
    EXPECT_TRUE(stage.sdk.eventsOf(inner).empty());
}

TEST(FriendListChains, CachedRecordsAndFlagsAnswerWithoutARequestAndAnswersAreWrittenBack) {
    FriendStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    cache.setCachedAllFriendsIds({std::to_string(stage.ana)});

    // Records: all cached, the chain is complete before it joins the manager.
    SocialUser cached;
    // The record carries both kinds of id, the account id and the backend id "60001".
    cached.quarryId = std::to_string(stage.bob);
    cached.qkmobileUserId = "60001";
    cached.displayname = "Bob";
    cache.updateBasicUserInfoWithSocialUsers({cached});
    // The constructor itself looks in the cache. With every id found there, no step is left to
    // send; nullopt means that no ids of the second kind were given.
    EXPECT_TRUE(CRGetUserInfos(IdList{std::to_string(stage.bob)}, std::nullopt).isComplete());
    size_t records = stage.userRecordRequests();
    // A chain that is complete from the start must still deliver its event and payload through the
    // ordinary path, with the request count unchanged.
    std::vector<SdkEvent> events =
        stage.answerTo(GetUserInfo(textList({std::to_string(stage.bob)}), Value()));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::UserRecordsDone});
    EXPECT_EQ(displayNames(events[0].payload, "userInfo"), std::vector<std::string>{"Bob"});
    EXPECT_EQ(stage.userRecordRequests(), records);

    // A record not cached is fetched once, then served from the cache, whether it was asked
    // for by account id or by backend id.
    stage.accounts->addAccount({0, "50077", "dan@example.com", "danpass1", "dan", "Dan", ""});
    // Each row fills one of the two id lists and leaves the other as an empty Value, the form in
    // which GetUserInfo takes a list that was not given.
    struct ById {
        Value quarryIds;
        Value meridianIds;
        char const* name;
    };
    // The last row asks for the signed-in player by backend id: signing in does not put that
    // record in the cache, so it costs one request like the others.
    for (ById const& byId : {ById{textList({std::to_string(stage.cleo)}), Value(), "Cleo"},
                             ById{Value(), textList({"50077"}), "Dan"},
                             ById{Value(), textList({stage.backendId}), "Me Runs"}}) {
        SCOPED_TRACE(byId.name);
        // The same call is made twice. The first pass expects one request and the second none, and
        // the name must be the same both times.
        for (size_t expected : {1u, 0u}) {
            records = stage.userRecordRequests();
            events = stage.answerTo(GetUserInfo(byId.quarryIds, byId.meridianIds));
            ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::UserRecordsDone});
            EXPECT_EQ(displayNames(events[0].payload, "userInfo"),
                      std::vector<std::string>{byId.name});
            EXPECT_EQ(stage.userRecordRequests() - records, expected);
        }
    }
    EXPECT_EQ(cache.getBasicUserInfoWithMeridianIds({"50077"}).size(), 1u);

    // App-user flags: all cached answers at once; the others are asked for and kept.
    cache.updateIsAppUserCacheWithMeridianId(std::string("60001"), true);
    // The reply names 60002 alone. An id that was asked for but is absent from "uids" counts as
    // not being an app user.
    stage.sdk.backend.replace("isAppUser", R"({"resultCode":0,"uids":[60002]})");
    struct Case {
        std::vector<std::string> ids;
        size_t requests;
    };
    // Traced in order: 60001 is cached, so no request; adding 60002 and 60003 costs one; asking
    // for those two again costs none. The last row shows that a negative answer is kept as well,
    // otherwise 60003 would be asked for again.
    for (Case const& c :
         {Case{{"60001"}, 0}, Case{{"60001", "60002", "60003"}, 1}, Case{{"60002", "60003"}, 0}}) {
        size_t const before = stage.sdk.requestsTo("isAppUser").size();
        events = stage.answerTo(IsAppUser(textList(c.ids)));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AppUsersReady});
        EXPECT_EQ(stage.sdk.requestsTo("isAppUser").size() - before, c.requests);
    }
    EXPECT_EQ(cache.getIsAppUserWithMeridianId("60002"), true);
    EXPECT_EQ(cache.getIsAppUserWithMeridianId("60003"), false);
}

// Every step is run with every kind of failure. The point is that a waiting chain ends exactly
// once: no event would leave the caller waiting, and two would report one call twice.
TEST(FriendListChains, EachFailingStepEndsTheChainOnceUnderItsOwnId) {
    FriendStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    std::string const ana = std::to_string(stage.ana);
    struct Step {
        char const* name;
        // The failing endpoint (the account fake's or the backend's own) and how the chain is
        // started.
        char const* endpoint;
        // Runs again for each failure, so it must put the cache into the state in which the chain
        // really reaches the failing endpoint. It returns the request id of the new chain.
        std::function<int()> start;
        // A reply no reader accepts: the backend's request type answers with its own error.
        int malformedEvent = MTXEvent::GenericFailure;
    };
    Step const steps[] = {
        {"friend ids", "friendIds", [] { return GetFriendList(true); }},
        {"friends' records", "getUserInfo",
         [&] {
             // Cached ids take the chain past its first step, and the cleared records make it wait
             // on "getUserInfo". Without the clearing, the cache could answer and the failure
             // would not be met.
             cache.setCachedAllFriendsIds({ana});
             cache.clearBasicUserInfosExceptCurrentUser();
             return GetFriendList(false);
         }},
        {"records", "getUserInfo",
         [&] {
             cache.setCachedAllFriendsIds({ana});
             cache.clearBasicUserInfosExceptCurrentUser();
             return GetUserInfo(textList({ana}), Value());
         }},
        {"app users", "isAppUser",
         [] {
             // A flag already stored for 60009 would answer without a request, and the step would
             // have nothing to fail.
             tesselData().mIsAppUser.clear();
             return IsAppUser(textList({"60009"}));
         },
         MTXEvent::AppUsersFailed},
    };
    FailingStep failing(stage.sdk, *stage.accounts);
    for (Step const& step : steps) {
        for (Failure failure : testsupport::ALL_FAILURES) {
            SCOPED_TRACE(std::string(step.name) + " " + std::to_string(int(failure)));
            FailingStep::Outcome const outcome = failing.run(failure, step.endpoint, step.start);
            std::vector<SdkEvent> const& mine = outcome.events;
            ASSERT_EQ(mine.size(), 1u);
            EXPECT_EQ(mine[0].requestId, outcome.requestId);
            // A failed request is reported as GenericFailure, not as the chain's own error event
            // such as FriendListFailed. The one exception in the table is a malformed "isAppUser"
            // reply, which gives AppUsersFailed.
            EXPECT_EQ(mine[0].eventId, failure == Failure::Malformed ? step.malformedEvent
                                                                     : MTXEvent::GenericFailure);
        }
    }
}

// The chains are driven by hand, without the manager: set the id and events, send, hand in a
// response, then send the complete event. This lets the test give a step a payload of its own
// choosing under the event it is waiting for.
TEST(FriendListChains, PayloadsOfTheWrongKindEndTheChainInItsErrorState) {
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    QKMTX_TESSELData& cache = tesselData();
    SocialUser user;
    user.quarryId = "31";
    user.displayname = "Zed";
    // Of the three entries, a text, a real record and an empty dictionary, just the middle one is
    // usable. It is encoded by SocialUser's own coder so that it has the shape the reader expects.
    Value mixed = Value::array();
    mixed.append("not a record");
    mixed.append(user.encodeWithCoder().object());
    mixed.append(Value::dictionary());
    Value withMixed = Value::dictionary();
    withMixed.set("userInfo", mixed);
    Value withText = Value::dictionary();
    withText.set("userInfo", "31");

    // The friend-id step: a payload that is no list.
    {
        // Forced, so that the id request is sent whatever the cache holds.
        Exposed<CRGetFriendList> chain(true);
        chain.initOriginalRequestId(900, MTXEvent::FriendListDone, MTXEvent::FriendListFailed);
        chain.sendNextRequest();
        ASSERT_GE(chain.pending(), 0);
        ASSERT_TRUE(
            chain.isWaitingForResponseFromRequestId(chain.pending(), MTXEvent::FriendIdList));
        chain.handleResponseFromRequestId(chain.pending(), MTXEvent::FriendIdList, withText);
        ASSERT_TRUE(chain.isComplete());
        // An error in the first step must also stop the chain from going on to ask for records.
        EXPECT_FALSE(chain.isWaitingToSendNextRequest());
        chain.sendCompleteEvent();
        // The response came as an ordinary FriendIdList event with an unusable payload, so the
        // chain ends with its own error event and not with GenericFailure.
        EXPECT_EQ(eventIds(sdk.eventsOf(900)), std::vector<int>{MTXEvent::FriendListFailed});
    }
    // The records step: "userInfo" that is no list ends in error; a list keeps its records.
    struct Case {
        Value payload;
        int event;
        std::vector<std::string> cachedNames;
    };
    // Raised before use, so the cases run as 902 and 903. Separate ids keep the events of one case
    // out of eventsOf for another.
    int id = 901;
    for (Case const& c : {Case{withText, MTXEvent::UserRecordsFailed, {}},
                          Case{withMixed, MTXEvent::UserRecordsDone, {"Zed"}}}) {
        ++id;
        // A cached record for "31" would complete the chain in its constructor and leave no
        // request to answer; it would also spoil the check of the cached names.
        cache.clearBasicUserInfosExceptCurrentUser();
        Exposed<CRGetUserInfos> chain(IdList{"31"}, std::nullopt);
        chain.initOriginalRequestId(id, MTXEvent::UserRecordsDone, MTXEvent::UserRecordsFailed);
        chain.sendNextRequest();
        ASSERT_GE(chain.pending(), 0);
        // Copied because the id is needed again after the response is handled, when the chain is
        // no longer waiting for it.
        int const pending = chain.pending();
        ASSERT_TRUE(chain.isWaitingForResponseFromRequestId(pending, MTXEvent::UserRecordsDone));
        chain.handleResponseFromRequestId(pending, MTXEvent::UserRecordsDone, c.payload);
        ASSERT_TRUE(chain.isComplete());
        // A second answer for the same id is not taken.
        EXPECT_FALSE(chain.isWaitingForResponseFromRequestId(pending, MTXEvent::GenericFailure));
        std::vector<std::string> names;
        for (SocialUser const& found : cache.getBasicUserInfoWithQuarryIds({"31"}))
            names.push_back(found.displayname.value_or(""));
        EXPECT_EQ(names, c.cachedNames);
        // No manager is running this chain, so its event goes out when the test asks for it.
        chain.sendCompleteEvent();
        EXPECT_EQ(eventIds(sdk.eventsOf(id)), std::vector<int>{c.event});
    }
}

}  // namespace

namespace {

// One id is mapped in the cache, one is known to the leaderboard fake and one to neither. Unmapped
// ids are left out of the answer without making the call fail.
TEST(FriendListChains, LeaderboardIdsListOnlyTheMappedOnesInRequestOrder) {
    testsupport::SocialSdk sdk;
    socialInfo().appName = "meridian";
    std::string const ben = sdk.leaderboard.addUser({"", "Ben", "", "", "", "50002"});
    QKMTX_TESSELData& cache = tesselData();
    cache.updateMeridianIdPylonIdMap(std::string("50001"), std::string("py-ana"));
    auto pairOf = [](std::string const& meridianId, std::string const& pylonId) {
        Value pair = Value::dictionary();
        pair.set("meridianId", meridianId);
        pair.set("pylonId", pylonId);
        return pair;
    };
    struct Case {
        std::vector<std::string> ids;
        Value::Array pairs;
        size_t requests;
    };
    // In the first row 50002 is fetched and 50001 comes from the cache, yet 50002 is listed first:
    // the pairs follow the order of the request, not where they came from. 50009 has no mapping
    // and is dropped.
    Case const cases[] = {
        {{"50002", "50001", "50009"}, {pairOf("50002", ben), pairOf("50001", "py-ana")}, 1},
        // The answer was kept: the same ids again need no request.
        {{"50001", "50002"}, {pairOf("50001", "py-ana"), pairOf("50002", ben)}, 0},
    };
    for (Case const& c : cases) {
        size_t const before = sdk.leaderboard.requests().size();
        int const id = GetPylonIds(textList(c.ids));
        ASSERT_TRUE(sdk.settle(id));
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LeaderboardIdsReady});
        ASSERT_TRUE(events[0].payload.find("idPairs"));
        // The whole list is compared, so a wrong order or an extra pair fails as well as a missing
        // one.
        EXPECT_EQ(*events[0].payload.find("idPairs"), Value(c.pairs));
        EXPECT_EQ(sdk.leaderboard.requests().size() - before, c.requests);
    }
}

}  // namespace

namespace {

TEST(FriendListChains, ALeaderboardPagesUsersComeBackRankedOrAsTheErrorEvent) {
    FriendStage stage;
    ASSERT_TRUE(stage.ready());
    tesselData().setCachedAllFriendsIds({std::to_string(stage.ana)});
    // The backend id "60007" is what ties this account to the leaderboard row below. Alice was
    // added without a backend id and has no row, so she is expected to be missing from the ranked
    // list.
    uint64_t const cem =
        stage.accounts->addAccount({0, "60007", "cem@example.com", "cempw123", "cem", "cem", ""});
    struct Case {
        bool refused;
        std::vector<int> events;
        std::vector<std::string> ranked;
    };
    Case const cases[] = {
        {false, {MTXEvent::FriendsLeaderboardReady}, {"cem"}},
        {true, {MTXEvent::FriendsLeaderboardFailed}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.refused);
        Knobs knobs;
        if (c.refused)
            knobs.error = testsupport::PeerError{peers::AccountFake::UNKNOWN_USER, "unknown user",
                                                 "quarryUid"};
        // Set on every pass, with default knobs when nothing is to be refused, so that each case
        // states the fake's behaviour for itself.
        stage.accounts->setKnobs("getUserInfo", knobs);
        // The first pass leaves its records in the cache. If they stayed, the second could be
        // answered without the request that is meant to be refused.
        tesselData().clearBasicUserInfosExceptCurrentUser();
        resetSocialInfo();
        ChainStart start;
        start.name = "CRPostUserListStatsGetUserInfo";
        start.inputs.set("quarryIds", textList({std::to_string(stage.alice), std::to_string(cem)}));
        start.requestId = mtxController->getNextRequestId();
        // No success event is handed in, so the FriendsLeaderboardReady expected below is chosen
        // by the chain's own code.
        start.successEvent = -1;
        start.errorEvent = MTXEvent::FriendsLeaderboardFailed;
        start.removeRequestIdOnFinish = false;
        // The page as the leaderboard replies left it: only cem has a row.
        Value row = Value::dictionary();
        row.set("applicationUserId", "60007");
        row.set("pylonUserId", "p-7");
        row.set("value", "500");
        row.set("rank", "1");
        Value board = Value::dictionary();
        board.set("p-7", row);
        // The page is stored under the request id before the chain starts, since that id is how
        // the chain finds the page it has to rank.
        socialInfo().setLeaderboard(board, start.requestId);
        ASSERT_TRUE(startChain(start));
        ASSERT_TRUE(
            stage.sdk.tickUntil([&] { return !stage.sdk.eventsOf(start.requestId).empty(); }));
        // Ticking goes on after the first event until the counter passes 20, so that a second,
        // late event would show up in the comparison below.
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 20; });
        std::vector<SdkEvent> const events = stage.sdk.eventsOf(start.requestId);
        ASSERT_EQ(eventIds(events), c.events);
        std::vector<std::string> names;
        // The error payload may have no "leaderkey" list; names then stays empty, which is what
        // the refused case expects.
        if (Value const* list = events[0].payload.find("leaderkey"); list && list->asArray()) {
            for (Value const& user : *list->asArray())
                names.push_back(textAt(user, "displayname"));
        }
        EXPECT_EQ(names, c.ranked);
        // The stored page is used up by success and stays in place after a failure, so the
        // comparison with nullptr has to be the opposite of refused.
        EXPECT_EQ(socialInfo().getLeaderboard(start.requestId) == nullptr, !c.refused);
    }
}

}  // namespace
