/*
 * Runs one step with its endpoint set to fail, then returns the request id and the events that
 * came after the start. The knobs go on before the step starts and are replaced by defaults after
 * it settles, so the next step meets a working server.
 */
#include "support/FailingStep.h"

#include "sdk/core/CoreNetwork.h"
#include "support/AccountStage.h"

#include <gtest/gtest.h>

#include <chrono>

namespace testsupport {

Knobs knobsFor(Failure failure) {
    Knobs knobs;
    if (failure == Failure::Status)
        knobs.status = 500;
    else if (failure == Failure::Malformed)
        knobs.malformed = true;
    else
        knobs.hold = true;
    return knobs;
}

FailingStep::Outcome FailingStep::run(Failure failure, std::string const& endpoint,
                                      std::function<int()> const& start, std::string const& path) {
    LoopbackServer& server = m_accounts.serverOf(endpoint);
    std::string const counted = path.empty() ? endpoint : path;
    server.setKnobs(endpoint, knobsFor(failure));
    std::vector<SdkEvent> const& events = m_sdk.recorder.events;
    // events refers to the live recorder, so an index marks the start: with 3 events already
    // there, copying begins at index 3.
    size_t const first = events.size();
    size_t const sent = requestsTo(server, counted);
    Outcome outcome;
    outcome.requestId = start();
    if (failure == Failure::NoReply) {
        EXPECT_TRUE(m_sdk.tickUntil([&] { return requestsTo(server, counted) > sent; }));
        // The count per server is cumulative: a second unanswered run against the same server
        // waits for 2 held replies.
        EXPECT_TRUE(server.waitForHeld(++m_held[&server]));
        // Only once the request is held does the clock jump by the whole timeout.
        m_sdk.clock.advance(std::chrono::milliseconds(CoreNetwork::kTimeoutMs));
        m_sdk.loop.runPending();
        // The client has given up; the server may answer into the void.
        server.clearKnobs();
        server.release();
    }
    m_sdk.settle(outcome.requestId);
    outcome.events.assign(events.begin() + static_cast<long>(first), events.end());
    server.setKnobs(endpoint, Knobs{});
    return outcome;
}

}  // namespace testsupport
