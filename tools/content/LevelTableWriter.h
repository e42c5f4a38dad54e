// Writes the level table "level_data.bin" and the level-progress save "LevelProgress". The
// table is described by the values its records hold; the writer turns each into its index in
// the game's lookup tables (game/LevelDataTables.h), so a value those tables lack is refused.
#pragma once

#include "content/FileBytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct LevelEntry {
    std::string uniqueName;  // at most 127 bytes, one character each
    int type = 0;            // 0 and 1 story levels, 2 two-player levels
    int name = 2048;         // string ids
    int objective = 2048;
    int dateTime = 2048;
    int mapResource = -1;
    int multiplayerMapResource = -1;
    std::array<int, 3> speedRunSeconds{0, 0, 0};  // 1, 2 and 3 stars
    int loadingScreen = 0;
    int startMusic = 0;
    int introAnim = 0;  // runner animation id
    int introCamera = -1;
    std::array<int, 2> multiplayerIntroAnims{0, 0};
    std::array<int, 2> multiplayerIntroCameras{-1, -1};
    int completionBackground = 0;  // quad group
};

struct ModelSetEntry {
    std::array<int, 2> modelIds{11, 7};
    std::array<int, 2> userIds{-1, -1};
    double rotateY = 0;  // written as 16.16 fixed point
    double rotateZ = 0;
    uint32_t backgroundFillColor = 0;  // 0xRRGGBB
};

struct LevelTable {
    std::vector<LevelEntry> levels;
    std::vector<ModelSetEntry> modelSets;
};

FileBytes writeLevelTable(LevelTable const& table);

struct LevelProgressEntry {
    int index = 0;
    bool complete = false;
    int bestSpeedRunMillis = -1;
    std::vector<bool> bagsFound;  // the count byte carries the low 8 bits of the size
};

struct LevelProgress {
    int version = 2;
    int unlockedLevels = 0;
    int lastCompletedStoryLevel = -1;
    std::vector<LevelProgressEntry> levels;
};

// The chunks "VERS", "PROG" and one "LEVL" per entry, in that order.
std::vector<uint8_t> writeLevelProgress(LevelProgress const& progress);

}  // namespace content
