// The game's data readers for robustness runs: one row per file format with a valid file made
// by its writer and a function that runs the game's reader(s) over any bytes. The seeded
// mutation test (tests/common/game/GameDataFuzzTest.cpp) and the libFuzzer entry
// (tests/fuzz/fuzz_game_data.cpp, first byte selects the row) both walk this table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace testsupport {

struct GameDataReader {
    char const* name;
    std::vector<uint8_t> (*seed)();
    void (*read)(std::vector<uint8_t> const&);
};

std::span<GameDataReader const> gameDataReaders();

}  // namespace testsupport
