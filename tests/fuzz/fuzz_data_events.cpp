// libFuzzer entry for client 2's event handler: the first four bytes pick the event and the
// failure event registered for its request, the fifth what is set up before it (own profile,
// address-book contacts, badges-only challenges, a running friend deletion), the rest is the
// payload (a property list, JSON or a text; support/DataEvents.h). A batch waits for every
// function; one posting twice is a fault. Built with clang only (-DSKYVAULT_FUZZ=ON), run with
// the README's limits (-rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10).
#include "support/DataEvents.h"
#include "support/LeakSuppressions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (!testsupport::runDataEvent(std::span<uint8_t const>(data, size)).postedAgain.empty())
        std::abort();
    return 0;
}
