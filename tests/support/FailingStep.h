// Drives one chain step against a fake whose endpoint fails: a 500, a malformed body, or no
// reply until the SDK's exchange times out. The chain tests run each of their waiting steps
// through it and expect exactly one completion event.
#pragma once

#include "support/LoopbackServer.h"
#include "support/SdkHarness.h"
#include "support/SocialSdk.h"

#include <functional>
#include <map>
#include <vector>

namespace testsupport {

enum class Failure { Status, Malformed, NoReply };
inline constexpr Failure ALL_FAILURES[] = {Failure::Status, Failure::Malformed, Failure::NoReply};

Knobs knobsFor(Failure failure);

struct FailingStep {
    SocialSdk& sdk;
    // The server that serves the failing endpoint, and how many requests it has had for it.
    LoopbackServer& server;
    std::function<size_t()> sentToStep;
    // Held replies per server over a whole run: a server counts every reply it holds.
    std::map<LoopbackServer const*, int>& held;

    // Starts the chain (the knobs already set), waits out a held reply, lets the chain settle
    // and returns the events every client received meanwhile; the request id goes to id.
    std::vector<SdkEvent> run(Failure failure, std::function<int()> const& start, int& id);
};

}  // namespace testsupport
