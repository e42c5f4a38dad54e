#include "support/FailingStep.h"

#include "sdk/core/CoreNetwork.h"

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

std::vector<SdkEvent> FailingStep::run(Failure failure, std::function<int()> const& start,
                                       int& id) {
    std::vector<SdkEvent>& events = sdk.recorder.events;
    size_t const first = events.size();
    size_t const sent = sentToStep();
    id = start();
    if (failure == Failure::NoReply) {
        EXPECT_TRUE(sdk.tickUntil([&] { return sentToStep() > sent; }));
        EXPECT_TRUE(server.waitForHeld(++held[&server]));
        sdk.clock.advance(std::chrono::milliseconds(CoreNetwork::kTimeoutMs));
        sdk.loop.runPending();
        server.clearKnobs();
        server.release();
    }
    sdk.settle(id);
    return std::vector<SdkEvent>(events.begin() + static_cast<long>(first), events.end());
}

}  // namespace testsupport
