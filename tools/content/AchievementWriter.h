// Writes the achievement table "achievement_data.bin" and the achievement save
// "achievements_data". Texts are given by string id; the writer turns each into its index in
// the game's achievement string table (game/AchievementTables.h).
#pragma once

#include "content/FileBytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace content {

struct AchievementEntry {
    int kind = 24;  // the completion rule (0..23; 24 and above: completed by index only)
    int name = 2336;
    int description = 2335;
    int p1 = 0;
    int p2 = 0;
};

FileBytes writeAchievementTable(std::vector<AchievementEntry> const& achievements);

struct AchievementSave {
    int32_t count = 0;  // the table's number of achievements
    // deaths, kills, rival kills, disarms, enemy falls, bags, bad landings, spare
    std::array<int32_t, 8> counts{};
    // run, wall-run, climb, zip-line, balance, slide, fall distances
    std::array<float, 7> distances{};
    int32_t timeMillis = 0;
    std::vector<bool> complete;
};

std::vector<uint8_t> writeAchievementSave(AchievementSave const& save);

}  // namespace content
