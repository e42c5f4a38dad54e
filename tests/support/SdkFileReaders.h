// The SDK's and the platform layer's readers of outside data under fuzzing, as rows of the
// game-data reader table (support/GameDataReaders.h): the user defaults, the SDK's replies,
// archives, products file, store pack, social cache and tracking table, the web pages and the
// catalogue's files, and downloaded picture bytes. They need no game engine, so the SDK's own
// libFuzzer entry (tests/fuzz/fuzz_sdk_files.cpp, first byte selects the row) has them too;
// GameDataFuzzTest runs them with the game's rows.
#pragma once

#include "support/GameDataReaders.h"

#include <span>

namespace testsupport {

std::span<GameDataReader const> sdkFileReaders();

// Writes each row's seed behind the byte that selects it into the folder, one file per row
// named after it; nonzero when a file cannot be written.
int writeReaderSeeds(std::span<GameDataReader const> readers, char const* folder);

}  // namespace testsupport
