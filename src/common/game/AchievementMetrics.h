// The counters the achievements are judged on: one copy for the run in progress, one for the
// totals over all runs, which the save file "achievements_data" keeps (64 bytes).
#pragma once

#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"

#include <cstdint>

struct AchievementMetrics {
    static constexpr int BYTES = 64;

    int32_t deaths = 0;
    int32_t kills = 0;  // guards and rivals
    int32_t rivalKills = 0;
    int32_t disarms = 0;
    int32_t enemyFalls = 0;
    int32_t bags = 0;
    int32_t badLandings = 0;
    int32_t spare = 0;
    float runDistance = 0;
    float wallRunDistance = 0;
    float climbDistance = 0;
    float ziplineDistance = 0;
    float balanceDistance = 0;
    float slideDistance = 0;
    float fallDistance = 0;
    int32_t time = 0;  // ms played in the level

    AchievementMetrics& operator+=(AchievementMetrics const& other);
    void write(midp::DataOutputStream& out) const;
    // Reads nothing unless all 64 bytes are there; true when it read them.
    bool read(midp::DataInputStream& in);
};
