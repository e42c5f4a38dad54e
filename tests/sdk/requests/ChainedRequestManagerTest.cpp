// The chained-request manager: its two timers, routing, completion passes, cancellation,
// the sub-request map, error stages, re-entrancy and going to the background.
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/ServiceChains.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SdkEvent;
using testsupport::SdkHarness;

// One payload serves for sub-request answers and completion events, so comparing whole events also
// checks that it comes through unchanged.
platform::Value const DATA("data");

// A chain whose steps are set by the test: it sends `steps` sub-requests (each a fresh id,
// nothing queued), waits for event 1000 of the pending one, and completes after the last.
class StepChain : public ChainedRequest {
public:
    // With zero steps the chain is complete as soon as it is added, since nothing sent equals
    // nothing answered.
    explicit StepChain(int steps, std::vector<int>* log = nullptr) : m_steps(steps), m_log(log) {}

    // The check on m_pending keeps an idle chain, whose pending id is -1, from claiming an event
    // sent under id -1.
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override {
        return m_pending >= 0 && requestId == m_pending && eventId == 1000;
    }
    // Clearing the pending id lets the next step be sent; counting the answer is what finally
    // makes the chain complete.
    void handleResponseFromRequestId(int, int, platform::Value const&) override {
        m_pending = -1;
        ++m_answered;
    }
    // At most one sub-request is open at a time: the next one has to wait until the last is
    // answered.
    bool isWaitingToSendNextRequest() override { return m_pending < 0 && m_sent < m_steps; }
    void sendNextRequest() override {
        // A picked id can be that of another chain, which makes this chain the other one's parent.
        m_pending = pickSub ? pickSub() : mtxController->getNextRequestId();
        subIds.push_back(m_pending);
        ++m_sent;
        // The callback runs last, when the pending id and the count are already updated, and still
        // inside the manager's send pass. That makes it the place to test re-entrant calls.
        if (onSend)
            onSend(*this);
    }
    std::vector<int> getSubRequestIds() override {
        return reportSubRequests ? std::vector<int>{m_pending} : std::vector<int>{};
    }
    bool isComplete() override { return m_answered == m_steps; }
    void sendCompleteEvent() override {
        // Logged before the event goes out, because sending can hand the event straight to a
        // parent chain; the log then keeps the order child, parent.
        if (m_log)
            m_log->push_back(m_OriginalRequestId);
        // Sent through the manager, so a chain waiting for this event under this id takes it
        // before the client can see it.
        MTX_Events_Send_By_CRManager(m_OriginalSuccessEvent, m_OriginalRequestId, DATA);
        finishChainedRequest();
    }
    int pending() const { return m_pending; }

    std::vector<int> subIds;
    bool reportSubRequests = true;
    std::function<void(StepChain&)> onSend;
    // The sub-request id to wait for instead of a fresh one.
    std::function<int()> pickSub;

private:
    int m_steps;
    std::vector<int>* m_log;
    int m_pending = -1;
    int m_sent = 0;
    int m_answered = 0;
};

// The event ids follow from the request id: chain 1 succeeds with 2001 and fails with 3001. Adding
// sends nothing yet; the first step waits for the send timer.
std::shared_ptr<StepChain> addChain(int id, int steps, std::vector<int>* log = nullptr) {
    auto chain = std::make_shared<StepChain>(steps, log);
    chain->initOriginalRequestId(id, 2000 + id, 3000 + id);
    ChainedRequestManager::getInstance()->addChainedRequest(chain);
    return chain;
}

// The instance is looked up on each call because destroyInstance can end the old one, and a kept
// reference would then dangle.
ChainedRequestManager& manager() {
    return *ChainedRequestManager::getInstance();
}

// Event 1000 is the one StepChain waits for; under an id that no chain awaits it would go on to
// the recorder.
void answer(int requestId) {
    MTX_Events_Send_By_CRManager(1000, requestId, DATA);
}

TEST(ChainedRequestManager, AChainRunsItsStepsOnTheTimersAndEndsWithOneEvent) {
    SdkHarness sdk;
    int const id = sdk.controller.getNextRequestId();
    auto chain = addChain(id, 2);
    EXPECT_TRUE(manager().hasSendTimer());
    EXPECT_TRUE(chain->subIds.empty());
    sdk.advance(ChainedRequestManager::kDelay);
    ASSERT_EQ(chain->subIds.size(), 1u);
    // While the only chain waits for an answer there is nothing to send, so no timer is left
    // running; the answer starts it again.
    EXPECT_FALSE(manager().hasSendTimer());
    answer(chain->pending());
    EXPECT_TRUE(sdk.recorder.events.empty());  // a chain takes its sub-request's events
    sdk.advance(ChainedRequestManager::kDelay);
    ASSERT_EQ(chain->subIds.size(), 2u);
    answer(chain->pending());
    EXPECT_TRUE(manager().hasCompletionTimer());
    EXPECT_TRUE(sdk.recorder.events.empty());  // never from inside the routing
    sdk.advance(ChainedRequestManager::kDelay);
    // The two answers, though sent as events too, must not appear here; only the chain's own
    // completion does.
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 2000 + id, id, DATA}}));
    EXPECT_EQ(manager().chainCount(), 0u);
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 0u);  // finishing released its id
    EXPECT_FALSE(manager().hasSendTimer() || manager().hasCompletionTimer());
}

TEST(ChainedRequestManager, AnIdleManagerSchedulesNothing) {
    SdkHarness sdk;
    ChainedRequestManager::getInstance();
    EXPECT_FALSE(manager().hasSendTimer() || manager().hasCompletionTimer());
    manager().cancelChainedRequest(404);  // nobody has it: only the timer check
    EXPECT_FALSE(manager().hasSendTimer() || manager().hasCompletionTimer());
}

TEST(ChainedRequestManager, AChainAddedDuringAnIterationJoinsAfterItAndIsServedThen) {
    SdkHarness sdk;
    auto outer = addChain(1, 1);
    std::shared_ptr<StepChain> inner;
    outer->onSend = [&](StepChain&) {
        inner = addChain(2, 1);
        // The count already includes the new chain, although it joins the iteration only later.
        EXPECT_EQ(manager().chainCount(), 2u);
    };
    sdk.advance(ChainedRequestManager::kDelay);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->subIds.empty());  // not served by the pass that added it
    // The pass that took the chain in must leave a timer behind, or the newcomer would wait for
    // some unrelated event to wake the manager.
    EXPECT_TRUE(manager().hasSendTimer());
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_EQ(inner->subIds.size(), 1u);
}

TEST(ChainedRequestManager, ADelayedEventNeverArrivesInsideTheCallThatMadeIt) {
    SdkHarness sdk;
    MTX_Events_Send_Delayed(42, 7, DATA);
    EXPECT_TRUE(sdk.recorder.events.empty());
    // One microsecond short of the delay nothing may arrive; the next microsecond completes it.
    sdk.advance(ChainedRequestManager::kDelay - platform::Microseconds(1));
    EXPECT_TRUE(sdk.recorder.events.empty());
    sdk.advance(platform::Microseconds(1));
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 42, 7, DATA}}));
}

TEST(ChainedRequestManager, AReplysPassSendsTheCompletionsItCausedAtOnceAndInOrder) {
    SdkHarness sdk;
    std::vector<int> order;
    // The child's completion event (1000 under its id 5) is the parent's awaited answer.
    auto child = std::make_shared<StepChain>(1, &order);
    // The success event is 1000 instead of the usual 2005, because that is the event StepChain
    // accepts as an answer.
    child->initOriginalRequestId(5, 1000, 3005);
    manager().addChainedRequest(child);
    auto parent = addChain(4, 1, &order);
    parent->pickSub = [] { return 5; };
    sdk.advance(ChainedRequestManager::kDelay);
    // This completes the child only. The parent is still waiting, and becomes complete during the
    // pass below, when the child's event reaches it.
    answer(child->pending());
    EXPECT_TRUE(order.empty());
    // As the JSON reply handler does at the end of a reply: one pass sends both.
    ASSERT_TRUE(manager().hasCompletedChainedRequests());
    manager().sendCompletedChainedRequestEvents();
    EXPECT_EQ(order, (std::vector<int>{5, 4}));
    // The child's own event is missing here because the parent consumed it; the client sees just
    // the parent's 2004.
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 2004, 4, DATA}}));
    EXPECT_EQ(manager().chainCount(), 0u);
}

TEST(ChainedRequestManager, TwoChainsWaitingForTheSameEventBothGetIt) {
    SdkHarness sdk;
    auto first = addChain(1, 1);
    auto second = addChain(2, 1);
    first->pickSub = second->pickSub = [] { return 99; };
    sdk.advance(ChainedRequestManager::kDelay);
    // A single event has to reach both chains, so the routing may not stop at the first one that
    // takes it.
    answer(99);
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 2001, 1, DATA}, {0, 2002, 2, DATA}}));
}

TEST(ChainedRequestManager, ATimerExpiringWhileBusyFiresAgainLater) {
    SdkHarness sdk;
    auto chain = addChain(1, 1);
    MTX_Events_Send_Delayed(42, 8, DATA);  // its completion timer comes due with the send timer
    bool ranInside = false;
    chain->onSend = [&](StepChain&) {
        // A step that runs the loop while the manager is busy.
        sdk.loop.runPending();
        ranInside = true;
    };
    // Both timers are due at this moment. The step runs the loop, which fires the completion timer
    // inside the send pass, where the delayed event must not be delivered.
    sdk.advance(ChainedRequestManager::kDelay);
    ASSERT_TRUE(ranInside);
    EXPECT_TRUE(sdk.recorder.events.empty());
    // The expired timer was started again instead of being lost, so the event follows one delay
    // later.
    EXPECT_TRUE(manager().hasCompletionTimer());
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 42, 8, DATA}}));
}

TEST(ChainedRequestManager, ACancelledChainGoesOnButItsCompletionIsSuppressed) {
    SdkHarness sdk;
    int const id = sdk.controller.getNextRequestId();
    auto chain = addChain(id, 2);
    sdk.advance(ChainedRequestManager::kDelay);
    CancelNetworkRequest(id);  // no exchange of its own: the chain is cancelled
    EXPECT_TRUE(chain->isCanceled());
    answer(chain->pending());
    sdk.advance(ChainedRequestManager::kDelay);
    ASSERT_EQ(chain->subIds.size(), 2u);  // it keeps sending
    int const lastSub = chain->pending();
    // Cancelling does not remove the chain from the sub-request map: events of its sub-requests
    // can still be traced to it until it ends.
    EXPECT_EQ(manager().getParentRequestIdOfChildRequestId(lastSub), id);
    answer(lastSub);
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_TRUE(sdk.recorder.events.empty());
    EXPECT_EQ(manager().chainCount(), 0u);
    // The map entry goes away together with the chain, and -1 stands for no parent.
    EXPECT_EQ(manager().getParentRequestIdOfChildRequestId(lastSub), -1);
    // The cancellation entry went with it: a new chain under the same id completes.
    addChain(id, 0);
    sdk.advance(ChainedRequestManager::kDelay);
    // Had the cancellation stayed behind, it would have silenced this second chain as well.
    EXPECT_EQ(sdk.recorder.events.size(), 1u);
}

TEST(ChainedRequestManager, ParentLookupReturnsTheOutermostChain) {
    SdkHarness sdk;
    // The outer chain's sub-request is the middle chain, whose own sub-request is a plain one.
    auto outer = addChain(10, 1);
    outer->pickSub = [] { return 20; };
    auto middle = addChain(20, 1);
    sdk.advance(ChainedRequestManager::kDelay);
    int const leaf = middle->pending();
    // The lookup climbs from the leaf to chain 20 and on to chain 10, and gives the last parent it
    // finds.
    EXPECT_EQ(manager().getParentRequestIdOfChildRequestId(leaf), 10);
    EXPECT_EQ(manager().getParentRequestIdOfChildRequestId(20), 10);
    EXPECT_EQ(manager().getParentRequestIdOfChildRequestId(12345), -1);
}

TEST(ChainedRequestManager, ErrorStagesGoFirstToLast) {
    platform::Value results;
    // The results start as a null value, so the first call has to create the dictionary along with
    // the list.
    results = ChainedRequest::logErrorStageInResultDictionary(results, "A", false);
    results = ChainedRequest::logErrorStageInResultDictionary(results, "B", true);
    // "B", logged last, stands in front of "A".
    platform::Value::Array const expected{platform::Value("B"), platform::Value("A")};
    ASSERT_NE(results.find("errorStages"), nullptr);
    EXPECT_EQ(*results.find("errorStages"), platform::Value(expected));
    platform::Value const list(platform::Value::Array{platform::Value(1)});
    // A payload that is not a dictionary has no place for the stages and comes back unchanged.
    EXPECT_EQ(ChainedRequest::logErrorStageInResultDictionary(list, "C", false), list);
}

TEST(ChainedRequestManager, GoingToTheBackgroundDropsChainsWithoutEvents) {
    SdkHarness sdk;
    addChain(1, 1);
    MTX_Events_Send_Delayed(42, 2, DATA);
    // At this point one chain has yet to send its step and one delayed event is waiting; both are
    // dropped without a word to the client.
    ChainedRequestManager::destroyInstance();
    // Three delays are more than either timer needed, so a timer that outlived its manager would
    // show itself here.
    sdk.advance(ChainedRequestManager::kDelay * 3);
    EXPECT_TRUE(sdk.recorder.events.empty());
    EXPECT_EQ(manager().chainCount(), 0u);
    EXPECT_FALSE(manager().hasSendTimer() || manager().hasCompletionTimer());
}

TEST(ChainedRequestManager, DestroyedFromInsideItsOwnPassItStaysUntilThePassEnds) {
    SdkHarness sdk;
    auto chain = addChain(1, 1);
    // The pass is still walking the chains when this runs, so deleting the manager on the spot
    // would pull them from under it.
    chain->onSend = [](StepChain&) { ChainedRequestManager::destroyInstance(); };
    sdk.advance(ChainedRequestManager::kDelay);
    // Another turn of the loop gives work put off until after the pass its chance to run before
    // the count is taken.
    sdk.loop.runPending();
    EXPECT_EQ(manager().chainCount(), 0u);
}

struct IgnoreCase {
    char const* name;
    int event;
};

class IgnoreResponse : public ::testing::TestWithParam<IgnoreCase> {};

// The chain set up by MTX_IgnoreResponse must take each of the four endings, not just the success
// and error events it was given, and then leave the manager.
TEST_P(IgnoreResponse, SwallowsTheRequestsEndAndLeavesTheManager) {
    SdkHarness sdk;
    int const id = sdk.controller.getNextRequestId();
    MTX_IgnoreResponse(id, 88, 89);
    MTX_Events_Send_By_CRManager(GetParam().event, id, DATA);
    EXPECT_TRUE(sdk.recorder.events.empty());
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_TRUE(sdk.recorder.events.empty());
    EXPECT_EQ(manager().chainCount(), 0u);
    EXPECT_FALSE(manager().hasSendTimer() || manager().hasCompletionTimer());
}

// The case names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Endings, IgnoreResponse,
                         ::testing::Values(IgnoreCase{"success", 88}, IgnoreCase{"error", 89},
                                           IgnoreCase{"transport_failure", 36},
                                           IgnoreCase{"module_failure", 110}),
                         [](auto const& info) { return std::string(info.param.name); });

// Both parts of the match count: event 65 has the right id but is no ending, and 88 is an ending
// but under id 4.
TEST(IgnoreResponse, OtherEventsOfTheIdStillReachTheirClient) {
    SdkHarness sdk;
    MTX_IgnoreResponse(3, 88, 89);
    MTX_Events_Send_By_CRManager(65, 3, DATA);
    MTX_Events_Send_By_CRManager(88, 4, DATA);
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 65, 3, DATA}, {0, 88, 4, DATA}}));
}

TEST(IgnoreResponse, ARealRequestsTransportFailureLeavesNothingBehind) {
    SdkHarness sdk;
    testsupport::Knobs broken;
    broken.status = 503;
    // The 503 makes the request fail in transport, so the ending comes through the reply handler
    // instead of from the test itself.
    sdk.backend.setKnobs("getMessage", broken);
    // A reply handler that reports transport failures as the generic failure, to chains first.
    sdk.replies.onReply = [](testsupport::HandledReply const& reply) {
        if (reply.kind == testsupport::HandledReply::Error)
            MTX_Events_Send_By_CRManager(36, reply.requestId, platform::Value("-1000"));
    };
    int const id = sdk.controller.getNextRequestId();
    sdk.controller.addState(75, id);
    MTX_IgnoreResponse(id, 88, 89);
    // The reply being recorded does not yet mean that the chain is gone; the delay after it covers
    // the completion pass.
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_TRUE(sdk.recorder.events.empty());
    EXPECT_EQ(manager().chainCount(), 0u);
}

}  // namespace
