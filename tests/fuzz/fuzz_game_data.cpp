// libFuzzer entry for the game's data readers: the first byte picks a reader of
// support/GameDataReaders.h, the rest is the file. Built with clang only (-DSKYVAULT_FUZZ=ON);
// seed it with each row's seed file behind its selector byte.
#include "support/GameDataReaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    auto const readers = testsupport::gameDataReaders();
    if (size == 0 || readers.empty())
        return 0;
    testsupport::GameDataReader const& reader = readers[data[0] % readers.size()];
    reader.read(std::vector<uint8_t>(data + 1, data + size));
    return 0;
}
