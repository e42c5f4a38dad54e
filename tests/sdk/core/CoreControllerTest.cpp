// The request controller on the hand-moved clock against the fake backend: ids, queueing with
// the director and user-id prerequisites, blocking types, the tick's steps, free space, the
// watchdog, cancelling and re-pointing.
#include "platform/services/FreeSpace.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::SdkEvent;
using testsupport::SdkHarness;
using testsupport::stateOf;
using testsupport::urlOf;

// Keeps the order of the records, so a whole queue can be compared with a literal such as {8, 22,
// 23}. No records give an empty list.
std::vector<int> statesOf(std::vector<platform::Value> const& records) {
    std::vector<int> states;
    for (platform::Value const& record : records)
        states.push_back(stateOf(record));
    return states;
}

// A missing key and a value without a text form both come back as "". An expectation of a
// non-empty text therefore also proves that the key is there, while a comparison with "" could not
// tell the cases apart.
std::string text(platform::Value const& record, char const* key) {
    platform::Value const* value = record.find(key);
    return value ? value->toText().value_or("") : "";
}

TEST(CoreController, IdsStartAtOneAndWrapAfter9999SkippingLiveIds) {
    SdkHarness sdk;
    EXPECT_EQ(sdk.controller.getNextRequestId(), 1);
    EXPECT_EQ(sdk.controller.getNextRequestId(), 2);
    // The set is filled by hand so that the wrap is reached without thousands of calls. 1 is in it
    // already from the first call, and inserting it again changes nothing.
    sdk.controller.networkRequests.insert({9999, 0, 1});
    // 9998 itself is free here and is still not handed out: the counter holds the last id given,
    // and the search starts one above it. From 9998 it passes 9999, 0, 1 and 2 and stops at 3.
    sdk.controller.iNextRequestId = 9998;
    EXPECT_EQ(sdk.controller.getNextRequestId(), 3);  // 9999, 0, 1 and 2 are live
    sdk.controller.networkRequests.erase(0);
    // After 9999 the search goes on at 0, which has just been freed. 0 is an ordinary id after the
    // wrap, although the first id of a fresh controller is 1.
    sdk.controller.iNextRequestId = 9999;
    EXPECT_EQ(sdk.controller.getNextRequestId(), 0);
}

TEST(CoreController, WithEveryIdLiveNoIdIsHandedOutAndNothingQueued) {
    SdkHarness sdk;
    // All 10,000 ids from 0 to 9999 are taken, so the search has to end after a full round instead
    // of looping for a free one.
    for (int id = 0; id <= 9999; ++id)
        sdk.controller.networkRequests.insert(id);
    int const id = sdk.controller.getNextRequestId();
    EXPECT_EQ(id, -1);
    // The -1 is passed on as by a caller that does not check it. It must not leave a record in the
    // queue, since -1 is no id that a reply could be matched to.
    sdk.controller.addState(22, id);
    EXPECT_TRUE(sdk.controller.requestsQ.empty());
}

TEST(CoreController, TypesThatQueueNothingStillSetTheCurrentState) {
    // Each type gets its own harness, so a queue or state left by one cannot hide a wrong result
    // of the next. The list also holds 0 and a negative number, which must be taken without
    // queueing.
    for (int type : {2, 7, 9, 53, 71, 0, 79, -3}) {
        SdkHarness sdk;
        sdk.controller.addState(type, 5);
        EXPECT_TRUE(sdk.controller.requestsQ.empty()) << type;
        // The state changes although nothing was queued. The watchdog test further down relies on
        // this when it uses type 7 to leave state 2.
        EXPECT_EQ(sdk.controller.iCurrState, type);
    }
}

// A hardware id to start from, the type asked for, and the types that must then wait in the queue,
// in sending order. Type 8 is the director request.
struct DirectorCase {
    int hardwareId;
    int type;
    std::vector<int> queued;
};

class DirectorPrerequisite : public ::testing::TestWithParam<DirectorCase> {};

TEST_P(DirectorPrerequisite, GoesFirstUnderTheSameIdWhenTheHardwareIdIsMissing) {
    SdkHarness sdk;
    sdk.userInfo.m_iHWID = GetParam().hardwareId;
    int const id = sdk.controller.getNextRequestId();
    sdk.controller.addState(GetParam().type, id);
    // Looks only at records under this id, so an 8 in the list proves that the director request
    // shares the id of the request it precedes.
    EXPECT_EQ(statesOf(sdk.waitingRecords(id)), GetParam().queued);
    // The total must match as well, or a further record under another id would go unnoticed.
    EXPECT_EQ(sdk.controller.requestsQ.size(), GetParam().queued.size());
    // The current state follows the type the caller asked for, not the 8 that was put in front of
    // it.
    EXPECT_EQ(sdk.controller.iCurrState, GetParam().type);
}

// 0, -1 and 9879 all count as a missing hardware id, 7001 as a known one. With the id missing, a
// request of type 8 gets no second 8 in front, and type 13 goes without the director.
INSTANTIATE_TEST_SUITE_P(Cases, DirectorPrerequisite,
                         ::testing::Values(DirectorCase{0, 22, {8, 22}},
                                           DirectorCase{9879, 22, {8, 22}},
                                           DirectorCase{-1, 22, {8, 22}},
                                           DirectorCase{7001, 22, {22}}, DirectorCase{0, 8, {8}},
                                           DirectorCase{0, 13, {13}},
                                           DirectorCase{9879, 13, {13}}));

TEST(CoreController, OneDirectorServesEveryRequestQueuedBehindIt) {
    SdkHarness sdk;
    sdk.userInfo.m_iHWID = 0;
    sdk.controller.addState(22, 1);
    // The 8 queued by the first call is still waiting, so this call adds only its own record, even
    // though its id is 2 and the director's is 1. The queue becomes 8, 22, 23 and not 8, 22, 8,
    // 23.
    sdk.controller.addState(23, 2);
    EXPECT_EQ(statesOf({sdk.controller.requestsQ.begin(), sdk.controller.requestsQ.end()}),
              (std::vector<int>{8, 22, 23}));
}

TEST(CoreController, RecordsCarryTheCommonHeadersAndEmptyTheCallersParameters) {
    SdkHarness sdk;
    // requestParams is shared by all callers: they fill it before addState, which moves its
    // entries into the record next to the common fields.
    requestParams.set("itemIdentifier", "pack-7");
    iItemSellId = 31;
    sdk.controller.addState(22, 4);
    ASSERT_EQ(sdk.controller.requestsQ.size(), 1u);
    platform::Value const& record = sdk.controller.requestsQ.front();
    // Numbers are held as text in a record, so state 22 reads "22" and id 4 reads "4".
    EXPECT_EQ(text(record, "currState"), "22");
    EXPECT_EQ(text(record, "requestId"), "4");
    EXPECT_EQ(text(record, "sellId"), "31");
    EXPECT_EQ(text(record, "requestType"), "GET");
    EXPECT_EQ(text(record, "itemIdentifier"), "pack-7");
    platform::Value const* headers = record.find("requestHeaders");
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(text(*headers, "Content-Type"), "application/json");
    EXPECT_EQ(text(*headers, "Accept-Encoding"), "gzip");
    // This header has its own sell id, 4101, while the record's sellId follows iItemSellId, set to
    // 31 above. Different numbers make a mix-up of the two visible.
    EXPECT_EQ(text(*headers, "QK-SELL-ID"), "4101");
    EXPECT_EQ(text(*headers, "QKM-USER-ID"), "50001");
    // Back to an empty dictionary, so the item identifier of this request cannot slip into the
    // next one that is queued.
    EXPECT_EQ(requestParams, platform::Value::dictionary());
}

TEST(CoreController, UserIdRequestGoesFirstAndCarriesTheReturnState) {
    SdkHarness sdk;
    // An empty user id is what makes addStateNeedingUserId put the type 3 request first.
    sdk.userInfo.m_QKUID.clear();
    sdk.builder.routes[3] = {"GET", "/user/api/iphone/getLatestUid?udid=dev-1&uid=(null)", {}, {}};
    sdk.controller.addStateNeedingUserId(22, 6);
    // Only the type 3 request is queued. The wanted type 22 has no record of its own yet and lives
    // on as the returnState of this one.
    ASSERT_EQ(sdk.controller.requestsQ.size(), 1u);
    EXPECT_EQ(stateOf(sdk.controller.requestsQ.front()), 3);
    EXPECT_EQ(text(sdk.controller.requestsQ.front(), "returnState"), "22");
    // A later call finds the user-id request waiting and queues its own type at once.
    sdk.controller.addStateNeedingUserId(23, 7);
    // Id 7 has just its own type 23. A second user-id request would have shown up here as a 3 in
    // front of it.
    EXPECT_EQ(statesOf(sdk.waitingRecords(7)), std::vector<int>{23});
    // Sending restores the return state from the record.
    sdk.controller.iReturnState = 0;
    // The tick sends the type 3 record. Its returnState "22" goes back into iReturnState, which
    // was set to 0 to prove that the value comes from the record, and the pending flag goes up
    // because type 3 blocks.
    sdk.tick();
    EXPECT_EQ(sdk.controller.iReturnState, 22);
    EXPECT_TRUE(sdk.controller.bRequestInPending);
}

// A type that blocks the queue, with the endpoint whose reply the test holds back and the route
// the request is built from.
struct BlockingCase {
    int type;
    char const* route;  // the endpoint its request goes to
    char const* method;
    char const* path;
};

class BlockingTypes : public ::testing::TestWithParam<BlockingCase> {};

TEST_P(BlockingTypes, HoldEveryLaterRequestUntilTheirReplyIsHandled) {
    SdkHarness sdk;
    BlockingCase const& c = GetParam();
    // Only type 1 is given a body, an empty JSON object; the two GET types have none.
    sdk.builder.routes[c.type] = {
        c.method, c.path, c.type == 1 ? "{}" : std::optional<std::string>(), {}};
    // Holding the reply keeps the blocking request in flight for as long as the test needs.
    sdk.holdReplies(c.route);
    sdk.controller.addState(c.type, 1);
    sdk.controller.addState(22, 2);  // queued before the blocking request was sent
    sdk.tick();
    // Waits until the request has reached the backend, so the ticks below run while it is surely
    // unanswered.
    ASSERT_TRUE(sdk.backend.waitForHeld(1));
    EXPECT_TRUE(sdk.controller.bRequestInPending);
    sdk.controller.addState(23, 3);
    // A dozen ticks give 22 and 23 ample chance to leave. Both must still be waiting afterwards:
    // the one queued before the blocking request was sent and the one queued during it.
    for (int i = 0; i < 12; ++i)
        sdk.tick();
    EXPECT_EQ(sdk.controller.requestsQ.size(), 2u);
    sdk.backend.clearKnobs();
    sdk.backend.release();
    // Three replies are due: the blocking one, then those of 22 and 23, which may go out only now.
    // Just the first place is checked, since the other two do not wait for each other.
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.replies.replies.size() == 3; }));
    EXPECT_EQ(sdk.replies.replies.front().state, c.type);
    EXPECT_FALSE(sdk.controller.bRequestInPending);
}

INSTANTIATE_TEST_SUITE_P(
    Types, BlockingTypes,
    ::testing::Values(BlockingCase{1, "logEvent", "POST", "/tracking/api/core/logEvent"},
                      BlockingCase{3, "getLatestUid", "GET",
                                   "/user/api/iphone/getLatestUid?udid=dev-1"},
                      BlockingCase{8, "getDirectionByBundle", "GET",
                                   "/director/api/iphone/getDirectionByBundle?bundleId=x"}));

TEST(CoreController, OtherTypesDoNotWaitForEachOther) {
    SdkHarness sdk;
    sdk.holdReplies();
    sdk.controller.addState(22, 1);
    sdk.controller.addState(23, 2);
    // One tick for each record. No reply arrives in between because all of them are held.
    sdk.tick();
    sdk.tick();
    EXPECT_TRUE(sdk.backend.waitForHeld(2));
    // networkObjsDict holds the running exchanges by request id. Two entries mean that 23 was sent
    // while 22 was still unanswered.
    EXPECT_EQ(sdk.controller.networkObjsDict.size(), 2u);
    sdk.backend.release();
}

TEST(CoreController, Type12IsAnsweredWithoutTraffic) {
    SdkHarness sdk;
    sdk.controller.addState(12, 9);
    sdk.controller.bResponseInPending = true;  // keeps the reply record in view
    sdk.tick();
    ASSERT_EQ(sdk.controller.responseQ.size(), 1u);
    platform::Value const& reply = sdk.controller.responseQ.front();
    EXPECT_EQ(text(reply, "state"), "12");
    EXPECT_EQ(text(reply, "requestId"), "9");
    ASSERT_NE(reply.find("response"), nullptr);
    // The reply has a response made of zero bytes rather than no response at all, and so reaches
    // the handler as an empty text.
    EXPECT_EQ(*reply.find("response"), platform::Value(platform::Value::Bytes()));
    EXPECT_EQ(sdk.controller.iCurrState, 12);
    // With the hold lifted, the next tick takes the waiting reply out of the queue and hands it
    // on.
    sdk.controller.bResponseInPending = false;
    sdk.tick();
    ASSERT_EQ(sdk.replies.replies.size(), 1u);
    EXPECT_EQ(sdk.replies.replies[0].state, 12);
    EXPECT_EQ(sdk.replies.replies[0].text, std::string());
    EXPECT_TRUE(sdk.backend.requests().empty());
}

TEST(CoreController, FreeSpaceBelowFiveMebibytesCountsAsNone) {
    // 5 × 1,048,576 = 5,242,880 bytes is the limit. One byte less is reported as 0, and exactly
    // the limit is reported unchanged.
    platform::setFreeSpaceOverride(5'242'879);
    EXPECT_EQ(getFreeSpace(), 0u);
    platform::setFreeSpaceOverride(5'242'880);
    EXPECT_EQ(getFreeSpace(), 5'242'880u);
    // The override belongs to the process and not to a harness, so it has to be taken back before
    // other tests ask for the free space.
    platform::setFreeSpaceOverride(std::nullopt);
}

// Sends one sub-request of its own and reports it as its sub-request.
class OneStepChain : public ChainedRequest {
public:
    // True until the sub-request has gone out, so the manager gets exactly one from this chain.
    bool isWaitingToSendNextRequest() override { return !m_sent; }
    // Takes a fresh id for the sub-request instead of reusing the chain's own. The link between
    // the two is m_sub, which getSubRequestIds reports, so that a dropped sub-request can be told
    // to the chain's caller under the original id.
    void sendNextRequest() override {
        m_sent = true;
        m_sub = mtxController->getNextRequestId();
        mtxController->addState(22, m_sub);
    }
    // Holds -1 until the sub-request is sent. Live ids run from 0 to 9999, so that value matches
    // no request.
    std::vector<int> getSubRequestIds() override { return {m_sub}; }
    // Set by the test by hand; a reply to the sub-request does not finish this chain.
    bool isComplete() override { return m_done; }
    void sendCompleteEvent() override {
        // Goes out under the original id and not under m_sub, since the caller knows only the id
        // it was given.
        MTX_Events_Send_By_CRManager(m_OriginalSuccessEvent, m_OriginalRequestId,
                                     platform::Value("done"));
        // Needed even when the event above is held back: the test below expects the manager to
        // hold no chain afterwards.
        finishChainedRequest();
    }
    int m_sub = -1;
    bool m_sent = false;
    bool m_done = false;
};

TEST(CoreController, ShortSpaceDropTellsEachCallerOnceUnderItsOwnId) {
    SdkHarness sdk;
    int const chainId = sdk.controller.getNextRequestId();
    auto chain = std::make_shared<OneStepChain>();
    chain->initOriginalRequestId(chainId, 241, 242);
    ChainedRequestManager::getInstance()->addChainedRequest(chain);
    sdk.controller.mFreeSpace = 0;
    sdk.advance(ChainedRequestManager::kDelay);  // the chain queues its sub-request
    ASSERT_GE(chain->m_sub, 0);
    // Without a hardware id the next addState queues two records under one id, an 8 and a 23. This
    // is the case where a caller could wrongly be told twice.
    sdk.userInfo.m_iHWID = 0;
    int const plain = sdk.controller.getNextRequestId();
    sdk.controller.addState(23, plain);  // director and request under one id
    // The chain's sub-request of type 22, then 8 and 23 for the plain request.
    ASSERT_EQ(sdk.controller.requestsQ.size(), 3u);
    sdk.tick();
    EXPECT_TRUE(sdk.controller.requestsQ.empty());
    // Three dropped records make two events. The sub-request is reported under the chain's id, and
    // the two records that share an id are reported once.
    std::vector<SdkEvent> const expected = {
        {0, MTXEvent::OperationImpossible, chainId, platform::Value("-8888")},
        {0, MTXEvent::OperationImpossible, plain, platform::Value("-8888")}};
    EXPECT_EQ(sdk.recorder.events, expected);
    // A drop also frees the ids, both the plain one and that of the sub-request, so they can be
    // handed out again.
    EXPECT_EQ(sdk.controller.networkRequests.count(plain), 0u);
    EXPECT_EQ(sdk.controller.networkRequests.count(chain->m_sub), 0u);
    // The chain's own completion stays silent: its caller has heard how it ended.
    chain->m_done = true;
    // This runs the chain's sendCompleteEvent, yet the event count stays at 2 and event 241 is not
    // seen. The chain still leaves the manager.
    ChainedRequestManager::getInstance()->sendCompletedChainedRequestEvents();
    EXPECT_EQ(sdk.recorder.events.size(), 2u);
    EXPECT_EQ(ChainedRequestManager::getInstance()->chainCount(), 0u);
    EXPECT_TRUE(sdk.backend.requests().empty());
}

TEST(CoreController, NoTrackingUploadIsQueuedWithoutFreeSpace) {
    SdkHarness sdk;
    sdk.tracking.count = 3;
    // Events are waiting and the upload is forced, so the missing space is the only thing that can
    // stop it.
    sdk.controller.bForcePostEventsData = true;
    sdk.controller.mFreeSpace = 0;
    sdk.tick();
    EXPECT_TRUE(sdk.controller.requestsQ.empty());
    // Set again so that the second tick starts from the same conditions as the first and differs
    // only in the free space.
    sdk.controller.bForcePostEventsData = true;
    sdk.controller.mFreeSpace = uint64_t{1} << 30;
    sdk.tick();
    ASSERT_EQ(sdk.controller.requestsQ.size(), 1u);
    EXPECT_EQ(stateOf(sdk.controller.requestsQ.front()), 1);
    // The upload has the fixed id 0 and takes none from the counter, which would have given 1.
    EXPECT_EQ(text(sdk.controller.requestsQ.front(), "requestId"), "0");
}

TEST(CoreController, TrackingFlushMovesTheCacheAndPicksTheBatchSize) {
    SdkHarness sdk;
    // Both caches get an entry, because the flush has to empty the events and their counters
    // together.
    sdk.userInfo.m_TrackingData.set("1", platform::Value("event"));
    sdk.userInfo.m_EventsCounter.set("1", platform::Value(1));
    connectionType = "W";
    // The flush is due at 60. After 59 seconds nothing has been inserted; after 59 + 2 = 61 there
    // is one insert.
    sdk.controller.dEventsSendStartTime = 60;
    sdk.advance(std::chrono::seconds(59));
    EXPECT_TRUE(sdk.tracking.inserted.empty());
    sdk.advance(std::chrono::seconds(2));
    ASSERT_EQ(sdk.tracking.inserted.size(), 1u);
    // The caches end as empty dictionaries and not as null, so new events can be set in them right
    // away.
    EXPECT_EQ(sdk.userInfo.m_TrackingData, platform::Value::dictionary());
    EXPECT_EQ(sdk.userInfo.m_EventsCounter, platform::Value::dictionary());
    EXPECT_EQ(eventsToPost, 200);
    // The due time does not stay at 60, which by now lies in the past; -1 takes its place.
    EXPECT_EQ(sdk.controller.dEventsSendStartTime, -1);
    // connectionType is a global that outlives the harness. Left at "W", it would change the batch
    // size seen by later tests.
    connectionType = "N";
}

// The current state, the time since the request started, and whether the watchdog must report it.
struct WatchdogCase {
    int state;
    platform::Microseconds elapsed;
    bool fires;
};

class Watchdog : public ::testing::TestWithParam<WatchdogCase> {};

TEST_P(Watchdog, ReportsALostAnswerAfter40SecondsInStates0And2Only) {
    SdkHarness sdk;
    // The start is moved into the past instead of the clock forward, so nothing else that depends
    // on time comes due. Run is then called directly.
    sdk.controller.requestStartTime = sdk.controller.now() - GetParam().elapsed;
    sdk.controller.bReceivedResponse = false;
    sdk.controller.iCurrState = GetParam().state;
    sdk.controller.Run();
    std::vector<SdkEvent> expected;
    if (GetParam().fires)
        expected.push_back({0, MTXEvent::GenericFailure, 0, platform::Value()});
    EXPECT_EQ(sdk.recorder.events, expected);
    // Firing also marks the answer as received, which keeps the same loss from being reported
    // again. When the watchdog stays quiet, the flag stays false.
    EXPECT_EQ(sdk.controller.bReceivedResponse, GetParam().fires);
}

// The limit is strict: exactly 40 seconds is still fine, 40.001 is too long. States 22 and 8 stay
// quiet even after 41 and 60 seconds.
INSTANTIATE_TEST_SUITE_P(Cases, Watchdog,
                         ::testing::Values(WatchdogCase{2, std::chrono::seconds(40), false},
                                           WatchdogCase{2, std::chrono::milliseconds(40'001), true},
                                           WatchdogCase{0, std::chrono::seconds(41), true},
                                           WatchdogCase{22, std::chrono::seconds(41), false},
                                           WatchdogCase{8, std::chrono::seconds(60), false}));

TEST(CoreController, QueueingAfterASendSuspendsTheWatchdog) {
    SdkHarness sdk;
    sdk.holdReplies();
    sdk.controller.addState(22, 1);
    sdk.tick();
    // Sending has moved the state from 22 to 2, and with no response received the watchdog is now
    // armed.
    EXPECT_EQ(sdk.controller.iCurrState, 2);
    EXPECT_FALSE(sdk.controller.bReceivedResponse);
    sdk.controller.addState(7, 0);  // queues nothing, but the state is no longer 0 or 2
    // 41 seconds in state 2 would fire, as the table above shows. Only the change to state 7 keeps
    // the event away.
    sdk.controller.requestStartTime = sdk.controller.now() - std::chrono::seconds(41);
    sdk.controller.Run();
    EXPECT_TRUE(sdk.recorder.events.empty());
    sdk.backend.release();
}

TEST(CoreController, TheExchangeEndsItselfAfter40SecondsWithAnErrorRecord) {
    SdkHarness sdk;
    sdk.holdReplies();
    sdk.controller.addState(22, 1);
    sdk.tick();
    ASSERT_TRUE(sdk.backend.waitForHeld(1));
    // Exactly 40 seconds is enough for the exchange's own limit, while the watchdog needs more
    // than 40. The error record therefore comes from the exchange.
    sdk.advance(std::chrono::seconds(40));
    ASSERT_EQ(sdk.controller.responseQ.size(), 1u);
    EXPECT_EQ(text(sdk.controller.responseQ.front(), "error"), "1");
    // The error record waits in the reply queue like a normal reply and needs a further tick to be
    // handled. Handling it frees the id too.
    sdk.tick();
    ASSERT_EQ(sdk.replies.replies.size(), 1u);
    EXPECT_EQ(sdk.replies.replies[0].kind, testsupport::HandledReply::Error);
    EXPECT_EQ(sdk.controller.networkRequests.count(1), 0u);
    sdk.backend.release();
}

// A running request of the given type, the flags that change what its cancelling reports, and the
// event and payload expected.
struct CancelCase {
    int state;
    int event;  // -1: none
    platform::Value payload;
    bool loginButtonAwaited = false;
    bool loginAwaited = false;
    bool assetDownload = false;
};

// The cancel code in a dictionary. Types differ in the key they use, "resultCode" or "errorCode",
// so the table names it.
platform::Value coded(char const* key) {
    platform::Value payload = platform::Value::dictionary();
    payload.set(key, "-1111");
    return payload;
}

// Without a sell id the key is left out altogether. Type 13 reports the id, 31 in this test, and
// type 29 does not.
platform::Value downloadCancelled(std::optional<int> sellId) {
    platform::Value payload = coded("resultCode");
    if (sellId)
        payload.set("itemSellId", std::to_string(*sellId));
    return payload;
}

class CancelTable : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelTable, SendsTheTypesCancelEventWithItsPayload) {
    SdkHarness sdk;
    CancelCase const& c = GetParam();
    sdk.holdReplies();
    sdk.social.buttonAwaited = c.loginButtonAwaited;
    sdk.social.loginAwaited = c.loginAwaited;
    // Set in every case, true or false, because the download state is shared and one case's value
    // would otherwise reach the next.
    downloadState().downloadingAsset = c.assetDownload;
    iItemSellId = 31;
    int const id = sdk.controller.getNextRequestId();
    sdk.controller.addState(c.state, id);
    sdk.tick();
    // The request has to be in flight, not just queued: the table describes the cancelling of a
    // running exchange, found by id in networkObjsDict.
    ASSERT_TRUE(sdk.backend.waitForHeld(1));
    ASSERT_EQ(sdk.controller.networkObjsDict.count(id), 1u);
    CancelNetworkRequest(id);
    std::vector<SdkEvent> expected;
    // With -1 the expected list stays empty, so the test also proves that such a type is cancelled
    // without any event.
    if (c.event >= 0)
        expected.push_back({0, c.event, id, c.payload});
    EXPECT_EQ(sdk.recorder.events, expected);
    // Cancelling has to clear all three traces: the exchange under its id, the live id and the
    // transport's active work. One left behind would block the id or let a late reply in.
    EXPECT_EQ(sdk.controller.networkObjsDict.count(id), 0u);
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 0u);
    EXPECT_EQ(sdk.controller.transport().activeCount(), 0u);
    EXPECT_FALSE(sdk.social.buttonAwaited);
    // When the button was awaited, only that flag is required to drop; what happens to
    // loginAwaited is left open in that case.
    if (!c.loginButtonAwaited) {
        EXPECT_FALSE(sdk.social.loginAwaited);
    }
    sdk.backend.release();
}

// The plain-text form of the cancel payload. The cancel-all test below expects it as well.
platform::Value const CANCELLED("-1111");

// Type 8 has three outcomes: no event, 73 when the login button is awaited (even if the login is
// too), and 68 with an error dictionary when only the login is. Types 13 and 29 report 39 instead
// of 13 while an asset is downloading. Types 54, 60 and 70 share event 66.
INSTANTIATE_TEST_SUITE_P(
    States, CancelTable,
    ::testing::Values(
        CancelCase{1, 2, CANCELLED}, CancelCase{8, -1, {}},
        CancelCase{8, 73, CANCELLED, true, true},
        CancelCase{8, 68,
                   CreateStandardErrorDictionary("Facebook Connection Error", std::nullopt, "-1003",
                                                 std::nullopt, std::nullopt),
                   false, true},
        CancelCase{11, 5, CANCELLED}, CancelCase{13, 13, downloadCancelled(31)},
        CancelCase{13, 39, downloadCancelled(31), false, false, true},
        CancelCase{29, 13, downloadCancelled(std::nullopt)},
        CancelCase{29, 39, downloadCancelled(std::nullopt), false, false, true},
        CancelCase{17, 50, coded("errorCode")}, CancelCase{18, 234, coded("errorCode")},
        CancelCase{19, 236, coded("errorCode")}, CancelCase{22, 22, CANCELLED},
        CancelCase{23, 26, CANCELLED}, CancelCase{24, 28, CANCELLED}, CancelCase{26, 8, CANCELLED},
        CancelCase{35, 20, coded("resultCode")}, CancelCase{36, 24, CANCELLED},
        CancelCase{37, 30, CANCELLED}, CancelCase{38, 32, CANCELLED}, CancelCase{54, 66, CANCELLED},
        CancelCase{60, 66, CANCELLED}, CancelCase{70, 66, CANCELLED}, CancelCase{40, -1, {}}));

TEST(CoreController, CancellingAnIdWithoutAnExchangeCancelsItsChain) {
    SdkHarness sdk;
    int const id = sdk.controller.getNextRequestId();
    auto chain = std::make_shared<OneStepChain>();
    chain->initOriginalRequestId(id, 241, 242);
    ChainedRequestManager::getInstance()->addChainedRequest(chain);
    // The chain has sent nothing yet, so no exchange runs under this id and the cancel has to
    // reach the chain itself.
    CancelNetworkRequest(id);
    EXPECT_TRUE(chain->isCanceled());
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 0u);
}

TEST(CoreController, ACancelledRequestStillWaitingInTheQueueIsNeverSent) {
    SdkHarness sdk;
    sdk.holdReplies();
    int const cancelled = sdk.controller.getNextRequestId();
    int const kept = sdk.controller.getNextRequestId();
    sdk.controller.addState(22, cancelled);
    sdk.controller.addState(23, kept);
    ASSERT_TRUE(sdk.controller.hasWaitingRecord(cancelled));
    // No tick has run, so both records are still in the queue. Only the record with this id may
    // go.
    CancelNetworkRequest(cancelled);
    EXPECT_FALSE(sdk.controller.hasWaitingRecord(cancelled));
    EXPECT_TRUE(sdk.controller.hasWaitingRecord(kept));
    // The next send is the request queued behind it.
    sdk.tick();
    ASSERT_TRUE(sdk.backend.waitForHeld(1));
    EXPECT_EQ(sdk.controller.networkObjsDict.count(cancelled), 0u);
    // A single tick was enough to send it: the cancelled record is really gone and does not use up
    // a turn.
    EXPECT_EQ(sdk.controller.networkObjsDict.count(kept), 1u);
    sdk.backend.release();
}

TEST(CoreController, CancellingThePurchaseObserversRequestEndsItsStates) {
    SdkHarness sdk;
    sdk.store.observer = true;
    // No exchange and no chain has id 12 here. The cancel can find it only by comparing it with
    // the observer's request id.
    sdk.store.observerRequestId = 12;
    CancelNetworkRequest(12);
    EXPECT_EQ(sdk.store.restoreState, 2);
    EXPECT_EQ(sdk.store.purchaseState, 2);
}

TEST(CoreController, CancelAllLeavesTheAutoLoginExchangeRunning) {
    SdkHarness sdk;
    sdk.holdReplies();
    int const autoLogin = sdk.controller.getNextRequestId();
    int const other = sdk.controller.getNextRequestId();
    // This id is what marks the exchange to be spared. Type 23 has no special standing, since its
    // other requests are cancelled as usual.
    sdk.signIn.autoLoginId = autoLogin;
    // Never queued or sent in this test, but it must be among the live ids after the cancel.
    sdk.social.loginId = 77;
    sdk.controller.addState(23, autoLogin);
    sdk.controller.addState(22, other);
    sdk.tick();
    sdk.tick();
    ASSERT_TRUE(sdk.backend.waitForHeld(2));
    // Not ticked, so this one is still waiting when everything is cancelled. It goes without an
    // event; only the running request reports one.
    sdk.controller.addState(24, sdk.controller.getNextRequestId());
    // The flag and the return state are set by hand to show that cancelling resets them. A flag
    // left up would hold the queue with nobody to lower it.
    sdk.controller.bRequestInPending = true;
    sdk.controller.iReturnState = 22;
    MTX_CancelAllRequests();
    EXPECT_EQ(sdk.recorder.events,
              (std::vector<SdkEvent>{{0, MTXEvent::BannerFailed, other, CANCELLED}}));
    EXPECT_TRUE(sdk.controller.requestsQ.empty());
    // Only the social login's id stays live. The auto-login's id is not in the set, yet its
    // exchange goes on and is still found in networkObjsDict.
    EXPECT_EQ(sdk.controller.networkRequests, (std::unordered_set<int>{77}));
    EXPECT_FALSE(sdk.controller.bRequestInPending);
    EXPECT_EQ(sdk.controller.iReturnState, 0);
    EXPECT_EQ(sdk.controller.networkObjsDict.count(autoLogin), 1u);
    EXPECT_EQ(sdk.controller.transport().activeCount(), 1u);
    // Lifted before the release, so that the surviving exchange can deliver its reply to the
    // handler as usual.
    sdk.backend.clearKnobs();
    sdk.backend.release();
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
    EXPECT_EQ(sdk.replies.replies[0].requestId, autoLogin);
}

TEST(CoreController, TwoExchangesUnderOneIdBothAnswer) {
    SdkHarness sdk;
    sdk.holdReplies();
    int const id = sdk.controller.getNextRequestId();
    sdk.controller.addState(22, id);
    // Same id, other type. The second exchange must not push the first out from under the shared
    // id, or one of the two replies would be lost.
    sdk.controller.addState(23, id);
    sdk.tick();
    sdk.tick();
    ASSERT_TRUE(sdk.backend.waitForHeld(2));
    sdk.backend.clearKnobs();
    sdk.backend.release();
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.replies.replies.size() == 2; }));
    // The id is freed and the dictionary empty only after both have answered.
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 0u);
    EXPECT_TRUE(sdk.controller.networkObjsDict.empty());
}

TEST(CoreController, AnIdStaysLiveWhileItsRequestStillWaitsBehindTheDirector) {
    SdkHarness sdk;
    sdk.userInfo.m_iHWID = 0;
    int const id = sdk.controller.getNextRequestId();
    sdk.controller.addState(22, id);
    // Request and director share the id, and the director's reply comes first.
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.replies.replies.size() == 1; }));
    EXPECT_EQ(sdk.replies.replies[0].state, 8);
    // The first reply must not free the id, because the type 22 record still waits under it. Freed
    // too early, it could be handed to another request.
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 1u);
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.replies.replies.size() == 2; }));
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 0u);
}

struct HoldCase {
    char const* name;
    platform::Value record;
    bool held;
};

// Builds a type 60 reply as it stands in the queue. Without a response the key is missing, and a
// failure is marked by "error" set to "1", the same mark a timed-out exchange leaves.
platform::Value reply60(std::optional<std::string> response, bool error) {
    platform::Value record = platform::Value::dictionary();
    record.set("state", "60");
    record.set("requestId", "3");
    if (response)
        record.set("response", *response);
    if (error)
        record.set("error", "1");
    return record;
}

class Type60Hold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(Type60Hold, OnlyASuccessfulReplyKeepsTheResponseQueueHeld) {
    SdkHarness sdk;
    // Put straight into the reply queue, so only the handling is tested and no request is needed.
    sdk.controller.responseQ.push_back(GetParam().record);
    sdk.tick();
    // Held means that the replies behind this one wait. A failed reply must not hold them.
    EXPECT_EQ(sdk.controller.bResponseInPending, GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Type60Hold,
    ::testing::Values(HoldCase{"success", reply60(R"({"resultCode":0})", false), true},
                      HoldCase{"failure code", reply60(R"({"resultCode":-10002})", false), false},
                      HoldCase{"not json", reply60("oops", false), false},
                      HoldCase{"transport failure", reply60(std::nullopt, true), false}),
    [](auto const& info) {
        // Test names may contain only letters, digits and underscores, so "not json" becomes
        // "not_json".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

struct RepointCase {
    char const* name;
    std::string url;
    std::string expected;
};

class Repointing : public ::testing::TestWithParam<RepointCase> {};

TEST_P(Repointing, RewritesWaitingUrls) {
    SdkHarness sdk;
    // The values to write in. They differ from every value in the table's URLs, so a replacement
    // can always be told from text left alone.
    sdk.userInfo.m_iHWID = 7002;
    sdk.userInfo.m_QKUID = "50009";
    sdk.userInfo.m_iAppSellId = 4101;
    platform::Value record = platform::Value::dictionary();
    record.set("url", GetParam().url);
    sdk.controller.requestsQ.push_back(record);
    // All four rewrites run on every URL, so each case also shows that the other three leave it as
    // it is.
    sdk.controller.replaceHWIdInPendingRequests();
    sdk.controller.replaceAppSellIdInPendingRequests();
    sdk.controller.replaceQKUIdInPendingRequests();
    sdk.controller.replaceServerURLInPendingRequests("http://old", "http://new", "/m2u/");
    EXPECT_EQ(urlOf(sdk.controller.requestsQ.front()), GetParam().expected);
}

// Every 9879 in the URL is replaced, but only the first kind of placeholder found is: with -1
// present, a later 0 stays. The server is changed only if the URL contains the marker "/m2u/", and
// then in the query as well.
INSTANTIATE_TEST_SUITE_P(
    Urls, Repointing,
    ::testing::Values(RepointCase{"hardware_id", "http://x/a?hwId=9879&b=hwId=9879",
                                  "http://x/a?hwId=7002&b=hwId=7002"},
                      RepointCase{"first_placeholder_only", "http://x/a?hwId=-1&c=hwId=0",
                                  "http://x/a?hwId=7002&c=hwId=0"},
                      RepointCase{"sell_ids", "http://x/a?sellId=0&masterSellId=0",
                                  "http://x/a?sellId=4101&masterSellId=4101"},
                      RepointCase{"user_id", "http://x/a?uid=(null)", "http://x/a?uid=50009"},
                      RepointCase{"user_id_zero", "http://x/a?uid=0", "http://x/a?uid=50009"},
                      RepointCase{"server_with_marker", "http://old/m2u/api?x=http://old",
                                  "http://new/m2u/api?x=http://new"},
                      RepointCase{"server_without_marker", "http://old/user/api",
                                  "http://old/user/api"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(CoreController, RemovingRequestsFromTheQueue) {
    SdkHarness sdk;
    // Puts an 8 in front of the 22, so the queue holds a director request that no caller asked
    // for, besides the one asked for under id 3.
    sdk.userInfo.m_iHWID = 0;
    sdk.controller.addState(22, 1);
    sdk.controller.addState(23, 2);
    sdk.controller.addState(8, 3);
    EXPECT_TRUE(sdk.controller.isHWIDReqInQ());
    EXPECT_FALSE(sdk.controller.isUIDReqInQ());
    // No type 8 may remain, whichever call put it there.
    sdk.controller.removeHWIDReqInQ();
    EXPECT_FALSE(sdk.controller.isHWIDReqInQ());
    // Removes by request id: 2 belongs to the type 23 record, which leaves only 22.
    sdk.controller.removeRequestFromQ(2);
    EXPECT_EQ(statesOf({sdk.controller.requestsQ.begin(), sdk.controller.requestsQ.end()}),
              std::vector<int>{22});
}

TEST(CoreController, MinimisedTicksLeaveTheQueuesAlone) {
    SdkHarness sdk;
    // Type 12 needs no traffic and would leave the queue on the first tick, so finding it there
    // afterwards shows that the queue step was skipped.
    bAppMinimized = true;
    sdk.controller.addState(12, 1);
    sdk.tick();
    EXPECT_EQ(sdk.controller.requestsQ.size(), 1u);
    // The tick itself did run. Being minimised stops the work on the queues, not the process.
    EXPECT_TRUE(sdk.controller.bProcessStarted);
    bAppMinimized = false;
}

TEST(CoreController, TheTickStopsAfterShutdown) {
    SdkHarness sdk;
    // State 7 ends the ticking: the tick that meets it leaves its timer unscheduled.
    sdk.controller.iCurrState = 7;
    sdk.tick();
    EXPECT_FALSE(sdk.loop.isScheduled(sdk.controller.processTimer));
}

TEST(CoreController, RequestValidityFollowsTheStoreConfiguration) {
    SdkHarness sdk;
    EXPECT_TRUE(IsValidRequest(1, 26));
    EXPECT_EQ(mIACConfig, 0);
    // The setter answers false, so the test writes the value directly on the next line.
    EXPECT_FALSE(SetIACConfig(1));
    mIACConfig = 1;
    // With configuration 1, type 35 is refused while 22 still passes, so the refusal depends on
    // the type.
    EXPECT_FALSE(IsValidRequest(1, 35));
    EXPECT_TRUE(IsValidRequest(1, 22));
    // Setting the owner turns the refused call into an accepted one with the same arguments.
    SBSetOwnerRequestId(2, 1);
    EXPECT_TRUE(IsValidRequest(1, 35));
}

TEST(CoreControllerDeathTest, ARefusedRequestTypeStopsTheProgram) {
    // The block runs in a child process, so its change to mIACConfig does not reach the other
    // tests. The empty pattern accepts any error output; only the death counts.
    EXPECT_DEATH(
        {
            SdkHarness sdk;
            mIACConfig = 1;
            sdk.controller.addState(35, 1);
            sdk.tick();
        },
        "");
}

TEST(CoreController, DictionaryToPostDataWritesJsonOrNothing) {
    platform::Value body = platform::Value::dictionary();
    body.set("b", 1);
    body.set("a", "x");
    platform::Value::Bytes const bytes = MTX_DictionaryToPostData(body);
    // Keys keep the order in which they were set, b before a, and the number is written without
    // quotes.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), R"({"b":1,"a":"x"})");
    // A date has no JSON form. One such entry empties the whole body instead of being left out, so
    // nothing incomplete is sent.
    body.set("when", platform::Value(platform::Value::Date{5}));
    EXPECT_TRUE(MTX_DictionaryToPostData(body).empty());
    EXPECT_EQ(IntToNSString(-42), "-42");
}

}  // namespace
