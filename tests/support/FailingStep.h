// Drives one chain step against the account and backend fakes with the step's endpoint failing:
// a 500, a malformed body, or no reply until the SDK's exchange times out. The chain tests run
// each of their waiting steps through it and expect exactly one completion event.
#pragma once

#include "peers/AccountFake.h"
#include "support/LoopbackServer.h"
#include "support/SdkHarness.h"
#include "support/SocialSdk.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

enum class Failure { Status, Malformed, NoReply };
inline constexpr Failure ALL_FAILURES[] = {Failure::Status, Failure::Malformed, Failure::NoReply};

Knobs knobsFor(Failure failure);

class FailingStep {
public:
    FailingStep(SocialSdk& sdk, peers::AccountFake& accounts) : m_sdk(sdk), m_accounts(accounts) {}

    struct Outcome {
        int requestId = -1;
        // The events every client received from the start on.
        std::vector<SdkEvent> events;
    };
    // Fails the endpoint's replies that way on the server that answers it (the account fake's
    // or the backend's own), starts the chain, waits out a held reply, lets the chain settle and
    // takes the knobs off again. path: the part of the request path that counts the step's own
    // requests where the endpoint's name would count an earlier step's too (empty: the name).
    Outcome run(Failure failure, std::string const& endpoint, std::function<int()> const& start,
                std::string const& path = {});

private:
    SocialSdk& m_sdk;
    peers::AccountFake& m_accounts;
    // Held replies per server over the whole run: a server counts every reply it holds.
    std::map<LoopbackServer const*, int> m_held;
};

}  // namespace testsupport
