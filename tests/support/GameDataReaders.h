// The game-data readers under fuzzing (the user-defaults property list and the leaderboard
// client's replies among them), one row per format: a valid file made by the format's writer,
// and a function that runs the game's reader(s) on arbitrary bytes. The libFuzzer entry
// (tests/fuzz/fuzz_game_data.cpp, first byte selects the row) and the seeded mutation test
// (tests/common/game/GameDataFuzzTest.cpp) share this table; each format adds its row here.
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
