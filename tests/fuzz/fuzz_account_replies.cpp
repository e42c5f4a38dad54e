// libFuzzer entry for the account module's replies: the first byte picks the module state,
// the rest is the reply body, handed over as the core hands it. Built with clang only
// (-DSKYVAULT_FUZZ=ON), run with the README's limits (-rss_limit_mb=512 -malloc_limit_mb=256
// -timeout=10); exactly one event per reply is checked.
#include "support/AccountReplies.h"
#include "support/LeakSuppressions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size == 0)
        return 0;
    std::vector<int> const& states = testsupport::accountModuleStates();
    int const state = states[data[0] % states.size()];
    static QKMTX_TESSELModule module;
    std::string const body(reinterpret_cast<char const*>(data + 1), size - 1);
    if (testsupport::feedAccountReply(module, state, body) != 1)
        std::abort();
    return 0;
}
