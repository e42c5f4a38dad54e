// libFuzzer entry for the SDK's and the platform layer's readers of outside data: the first
// byte picks a row of support/SdkFileReaders.h (modulo their number), the rest is that reader's
// input. Needs no game engine, so it builds long before fuzz_game_data (which has the same rows
// besides the game's). Built with clang only (-DSKYVAULT_FUZZ=ON); seed it with the folder
// sdk_files_seed_corpus writes, run it with the README's limits (-rss_limit_mb=512
// -malloc_limit_mb=256 -timeout=10).
#include "support/LeakSuppressions.h"
#include "support/SdkFileReaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    auto const readers = testsupport::sdkFileReaders();
    if (size == 0)
        return 0;
    std::vector<uint8_t> const bytes(data + 1, data + size);
    readers[data[0] % readers.size()].read(bytes);
    return 0;
}
