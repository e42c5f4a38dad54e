// libFuzzer entry for the chains' payload handling: the first byte picks a chain the chain
// factory makes by name, the rest (split at NUL bytes) are its answers, each a byte that picks
// one of the (sub-request, event) pairs the chain waits for and a payload. Built with clang
// only (-DSKYVAULT_FUZZ=ON), run with the README's limits; a chain that ends with more than
// one event under its id, or stops waiting for nothing, is a fault.
#include "sdk/requests/MTXTESSEL.h"
#include "support/ChainPayloads.h"
#include "support/LeakSuppressions.h"
#include "support/SocialSdk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static testsupport::SocialSdk* const sdk = [] {
        auto* started = new testsupport::SocialSdk();
        MTXTESSEL_Start();
        return started;
    }();
    testsupport::ChainRun const run =
        testsupport::driveChainWithBytes(sdk->recorder, std::span<uint8_t const>(data, size));
    if (run.stuck || run.eventsUnderItsId > 1)
        std::abort();
    // The recorder keeps every event: a long run must not grow without bound.
    sdk->recorder.events.clear();
    return 0;
}
