// Drives any chain the chain factory makes, by name, with payloads handed in as a scripted
// account module would answer: the chain sends its sub-requests (queued, never sent), and each
// answer goes to one of the (sub-request id, event) pairs the chain says it waits for. Shared
// by the seeded fuzz test and the libFuzzer entry; a new chain family only adds its names to
// fuzzedChainNames(). Needs a started SDK (SocialSdk) with the account module started.
#pragma once

#include "platform/foundation/Value.h"
#include "support/SdkHarness.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// The chains whose payload handling is fuzzed.
std::vector<std::string> const& fuzzedChainNames();

// One answer: which of the accepted (id, event) pairs takes it, and its payload.
struct ChainAnswer {
    uint8_t pick = 0;
    platform::Value payload;
};

// How the chain ended.
struct ChainRun {
    bool made = false;
    bool complete = false;
    // Neither complete nor sending nor waiting for any event: it would wait for ever.
    bool stuck = false;
    // Events the game's handler received under the chain's own id.
    size_t eventsUnderItsId = 0;
};

// The chain of the name, signed in as a successful sign-in leaves the module, fed the answers
// in turn; completed when it says so. The manager is dropped before and after.
ChainRun driveChain(EventRecorder const& recorder, std::string const& name,
                    std::vector<ChainAnswer> const& answers);

// Fuzz bytes as a run: the first byte picks the chain; the rest, split at NUL bytes, are the
// answers, each a pick byte and a payload (JSON when it reads as JSON, else a text).
ChainRun driveChainWithBytes(EventRecorder const& recorder, std::span<uint8_t const> bytes);

// Well-formed answers for every chain, as fuzz bytes, to damage or to seed a corpus with.
std::vector<std::vector<uint8_t>> chainPayloadSeeds();

}  // namespace testsupport
