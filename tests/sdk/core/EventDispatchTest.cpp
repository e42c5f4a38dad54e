// The event dispatch: owners and handlers, owner-kept events, chains that take events first,
// delayed events, the server-message log's lifetime and a director put in front of a
// client's request.
#include "sdk/core/ErrorMessageLog.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/ServiceChains.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SdkEvent;
using testsupport::SdkHarness;

platform::Value const DATA("data");

// events and receivers run in parallel and must be equally long, since the test reads receivers by
// the index of events. Receiver 0 is the game.
struct OwnerCase {
    char const* name;
    int owner;  // -1: none
    std::vector<int> events;
    std::vector<int> receivers;  // per event; -1: nobody
};

class Owners : public ::testing::TestWithParam<OwnerCase> {};

// Only clients 2 and 4 are registered beside the game, so a case owned by 1 or 5 has an owner
// without a handler. All events of a case use request 40, so each one meets the ownership the
// previous one left.
TEST_P(Owners, EventsReachTheOwningClientUntilAnEventEndsTheOwnership) {
    SdkHarness sdk;
    sdk.recorder.registerClient(2);
    sdk.recorder.registerClient(4);
    OwnerCase const& c = GetParam();
    if (c.owner >= 0)
        SBSetOwnerRequestId(c.owner, 40);
    for (int event : c.events)
        MTX_Events_Send(event, 40, DATA);
    // Events meant for nobody are left out of the expected list, so comparing the whole list also
    // shows that they did not go to the game instead.
    std::vector<SdkEvent> expected;
    for (size_t i = 0; i < c.events.size(); ++i) {
        if (c.receivers[i] >= 0)
            expected.push_back({c.receivers[i], c.events[i], 40, DATA});
    }
    EXPECT_EQ(sdk.recorder.events, expected);
}

// Event 21 ends the ownership after it is delivered: sent twice, it reaches client 2 and then the
// game. Event 15 keeps it, so 16 still reaches client 4, but 16 ends it and 17 goes to the game.
// With owner 1 the first event is lost rather than passed to the game, yet it still ends the
// ownership, so the second arrives there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Owners,
    ::testing::Values(OwnerCase{"no_owner_goes_to_the_game", -1, {21}, {0}},
                      OwnerCase{"second_event_goes_to_the_game", 2, {21, 21}, {2, 0}},
                      OwnerCase{"purchase_started_keeps_the_owner", 4, {15, 16, 17}, {4, 4, 0}},
                      OwnerCase{"reserved_ids_keep_it_too", 2, {3, 6, 11, 18, 22}, {2, 2, 2, 2, 2}},
                      OwnerCase{"store_screens_have_no_handler", 1, {21, 21}, {-1, 0}},
                      OwnerCase{"internal_client_reaches_nobody", 5, {293}, {-1}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(EventDispatch, UnregisteredClientsAreDroppedSilently) {
    SdkHarness sdk;
    sdk.recorder.registerClient(3);
    SBSetOwnerRequestId(3, 8);
    // The owner is recorded before its handler goes away, so request 8 points to a client that can
    // no longer be called. The event is dropped, not redirected to the game, and the ownership
    // ends all the same.
    SBUnRegisterHandler(3);
    MTX_Events_Send(33, 8, DATA);
    EXPECT_TRUE(sdk.recorder.events.empty());
    EXPECT_FALSE(IsItSBRequest(8));
}

// Waits for one event of one request id and keeps what it got.
class WaitingChain : public ChainedRequest {
public:
    WaitingChain(int pending, int event) : m_pending(pending), m_event(event) {}
    // Once it has its event the chain stops waiting, so a repeat of the same event would not be
    // taken again.
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override {
        return !m_got && requestId == m_pending && eventId == m_event;
    }
    // The request id is not looked at here because isWaitingForResponseFromRequestId has already
    // matched it.
    void handleResponseFromRequestId(int, int eventId, platform::Value const& data) override {
        m_got = true;
        received.push_back({eventId, data});
    }
    bool isComplete() override { return m_got; }
    std::vector<std::pair<int, platform::Value>> received;

private:
    int m_pending;
    int m_event;
    bool m_got = false;
};

TEST(EventDispatch, AWaitingChainTakesTheEventAndNoClientSeesIt) {
    SdkHarness sdk;
    auto chain = std::make_shared<WaitingChain>(12, 275);
    ChainedRequestManager::getInstance()->addChainedRequest(chain);
    // The chain takes 275 for request 12, so no client sees it. Event 276 matches no chain and
    // falls through to normal delivery, which is the game, as request 12 has no owner.
    MTX_Events_Send_By_CRManager(275, 12, DATA);
    MTX_Events_Send_By_CRManager(276, 12, DATA);  // not what it waits for
    ASSERT_EQ(chain->received.size(), 1u);
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 276, 12, DATA}}));
    // Plain delivery never reaches a chain.
    auto other = std::make_shared<WaitingChain>(13, 275);
    ChainedRequestManager::getInstance()->addChainedRequest(other);
    MTX_Events_Send(275, 13, DATA);
    EXPECT_TRUE(other->received.empty());
}

TEST(EventDispatch, TheSocialLoginsEndReleasesItsId) {
    for (int event : {67, 68, 70}) {
        SdkHarness sdk;
        // The id comes from the controller so that it is a live one; an invented number would be
        // absent from networkRequests anyway and prove nothing.
        sdk.social.loginId = sdk.controller.getNextRequestId();
        MTX_Events_Send(event, sdk.social.loginId, DATA);
        EXPECT_EQ(sdk.controller.networkRequests.count(sdk.social.loginId), 0u) << event;
    }
}

TEST(EventDispatch, AnImmediateErrorArrivesAfterTheCallerHasItsId) {
    SdkHarness sdk;
    // The caller gets its id while nothing has been sent yet, so it can store the id before the
    // event for it arrives one kDelay later.
    int const id = SendImmediateErrorEvent(163, -21003);
    EXPECT_GE(id, 1);
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 1u);
    EXPECT_TRUE(sdk.recorder.events.empty());
    sdk.advance(ChainedRequestManager::kDelay);
    // The numeric code arrives as the text "-21003"; the other four fields are left unset.
    platform::Value const error = CreateStandardErrorDictionary(
        std::nullopt, std::nullopt, "-21003", std::nullopt, std::nullopt);
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 163, id, error}}));
    // The delayed form leaves the id live.
    EXPECT_EQ(sdk.controller.networkRequests.count(id), 1u);
}

TEST(EventDispatch, ADelayedEventGoesToAChainWaitingForIt) {
    SdkHarness sdk;
    auto chain = std::make_shared<WaitingChain>(9, 42);
    ChainedRequestManager::getInstance()->addChainedRequest(chain);
    // Unlike MTX_Events_Send, the delayed form offers the event to the chains first.
    MTX_Events_Send_Delayed(42, 9, DATA);
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_EQ(chain->received.size(), 1u);
    EXPECT_TRUE(sdk.recorder.events.empty());
}

TEST(EventDispatch, TheServerMessageLivesUntilItsRequestsEventIsDispatched) {
    SdkHarness sdk;
    std::optional<std::string> during;
    // The message is read from inside the handler, the one moment that shows it is still there
    // during delivery; the lookup after the send shows it is gone.
    sdk.recorder.onEvent = [&](SdkEvent const& event) {
        during = ErrorMessageLog::getInstance()->getMessage(event.requestId);
    };
    ErrorMessageLog::getInstance()->logMessage(std::string("Try again later"), 31);
    // A missing text is not logged, so the count stays at 1 and not 2.
    ErrorMessageLog::getInstance()->logMessage(std::nullopt, 32);
    EXPECT_EQ(ErrorMessageLog::getInstance()->getNumMessages(), 1u);
    MTX_Events_Send(22, 31, DATA);
    EXPECT_EQ(during, "Try again later");
    EXPECT_FALSE(ErrorMessageLog::getInstance()->getMessage(31));
    ErrorMessageLog::getInstance()->logMessage(std::string("gone"), 33);
    // An event sent only to the game clears its request's message too.
    SBSendGameEvent(130, 33, DATA);
    EXPECT_EQ(ErrorMessageLog::getInstance()->getNumMessages(), 0u);
}

TEST(EventDispatch, GameEventsReachOnlyTheGameAndTheDelayedOneWaitsForThePass) {
    SdkHarness sdk;
    sdk.recorder.registerClient(2);
    // Client 2 owns request 5, yet both events go to the game, and neither ends the ownership, as
    // the last check shows.
    SBSetOwnerRequestId(2, 5);
    SBSendGameEvent(129, 5, DATA);
    SBSendGameEventWithDelay(131, 5, DATA);
    // Only the direct event has arrived; the delayed one needs the clock to move by kDelay.
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 129, 5, DATA}}));
    sdk.advance(ChainedRequestManager::kDelay);
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{0, 129, 5, DATA}, {0, 131, 5, DATA}}));
    EXPECT_TRUE(IsItSBRequest(5));
}

TEST(EventDispatch, EventsToAllReachEveryHandler) {
    SdkHarness sdk;
    sdk.recorder.registerClient(2);
    sdk.recorder.registerClient(4);
    // Request 0 has no owner, and none is needed: the handlers are called in order of client
    // number, the game first.
    SBDispatchEventsToAll(121, 0, DATA);
    EXPECT_EQ(sdk.recorder.events,
              (std::vector<SdkEvent>{{0, 121, 0, DATA}, {2, 121, 0, DATA}, {4, 121, 0, DATA}}));
}

TEST(EventDispatch, CancellingThroughTheWrapperForgetsTheOwner) {
    SdkHarness sdk;
    SBSetOwnerRequestId(2, 17);
    SBCancelNetworkRequest(17);
    EXPECT_FALSE(IsItSBRequest(17));
    // A null handler is accepted and answered with 1.
    EXPECT_EQ(RegisterHandler(nullptr), 1);
}

// Texts not given become empty strings instead of missing keys, so a reader finds all five keys in
// any such dictionary.
TEST(EventDispatch, TheStandardErrorDictionaryHasFiveTexts) {
    platform::Value const error =
        CreateStandardErrorDictionary("Type", std::nullopt, "-7", "why", std::nullopt);
    platform::Value expected = platform::Value::dictionary();
    expected.set("errorType", "Type");
    expected.set("errorField", "");
    expected.set("errorCode", "-7");
    expected.set("errorReason", "why");
    expected.set("errorSeverity", "");
    EXPECT_EQ(error, expected);
}

// The director put in front of a client's request shares its id: the director's events reach
// that client, and so does the request's own result.
TEST(EventDispatch, ADirectorInFrontOfAClientsRequestLeavesItsResultToTheClient) {
    SdkHarness sdk;
    sdk.recorder.registerClient(2);
    // With this id at zero the director has to run before the request of type 22 can.
    sdk.userInfo.m_iHWID = 0;
    // The director's reply, state 8, sends 57 and 58; the request's own reply sends 21. All three
    // carry the shared id, so if 57 or 58 ended the ownership, the banner would go to the game.
    sdk.replies.onReply = [](testsupport::HandledReply const& reply) {
        if (reply.state == 8) {
            MTX_Events_Send(57, reply.requestId, platform::Value("0"));
            MTX_Events_Send(58, reply.requestId, platform::Value());
        } else {
            MTX_Events_Send(21, reply.requestId, platform::Value("banner"));
        }
    };
    int const id = sdk.controller.getNextRequestId();
    sdk.controller.addState(22, id);
    // The owner is set before the first tick, so it is in place when the first reply is handled.
    SBSetOwnerRequestId(2, id);
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.recorder.events.size() == 3; }));
    EXPECT_EQ(sdk.recorder.events, (std::vector<SdkEvent>{{2, 57, id, platform::Value("0")},
                                                          {2, 58, id, platform::Value()},
                                                          {2, 21, id, platform::Value("banner")}}));
    // Event 21 is the one that ends the ownership.
    EXPECT_FALSE(IsItSBRequest(id));
}

}  // namespace
