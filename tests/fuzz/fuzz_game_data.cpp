// libFuzzer entry for the game-data readers: the first byte picks a format of
// support/GameDataReaders.h (modulo their number), the rest is that format's file. Built with
// clang only (-DSKYVAULT_FUZZ=ON); seed it with the folder game_data_seed_corpus writes, and run
// it with the memory limit and the per-input time-out of the README's line
// (-rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10).
#include "support/GameDataReaders.h"
#include "support/LeakSuppressions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    auto const readers = testsupport::gameDataReaders();
    if (size == 0 || readers.empty())
        return 0;
    std::vector<uint8_t> const bytes(data + 1, data + size);
    readers[data[0] % readers.size()].read(bytes);
    return 0;
}
