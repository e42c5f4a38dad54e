// Writes the engine's three small save files: the game options "gopt.bin", the application
// settings "gamesett" and the queue of pending challenges "pendingChallenges".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content {

struct GameOptions {
    int version = 4;
    bool tutorialBoxes = true;
    bool uploadScores = true;
    bool thirdOption = true;
    bool telemetry = true;
    int32_t language = 0;
};

std::vector<uint8_t> writeGameOptions(GameOptions const& options);

struct AppSettings {
    int32_t version = 59;
    bool flag = true;
    float effectVolume = 1.0f;
    float musicVolume = 1.0f;
    std::string text;  // UTF-8, at most 512 bytes are written
};

std::vector<uint8_t> writeAppSettings(AppSettings const& settings);

struct PendingChallenges {
    int32_t version = 2;
    // challenge id and alert text, oldest first
    std::vector<std::pair<std::string, std::string>> challenges;
};

std::vector<uint8_t> writePendingChallenges(PendingChallenges const& pending);

}  // namespace content
