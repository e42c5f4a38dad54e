// Writes the runners' visual tables "runner_data.bin" and the animation blender's channel sets
// (the blend-set file, resource 183). Records hold the file's own small numbers: indices into
// the runner base's RESOURCE_ARRAY and ANIM_FLAG_ARRAY (game/world/RunnerTables.h) and into the
// controller lookup (generic/ResourceTables.h); resourceIndex finds an index for a value.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace content {

struct RunnerData {
    struct Solo {
        uint16_t anim = 0;     // RESOURCE_ARRAY index of the animation id
        uint16_t channel = 0;  // RESOURCE_ARRAY index of the blender channel
        uint16_t flags = 0;    // ANIM_FLAG_ARRAY index: 0 loops, 1 restarts
        bool immediate = false;
    };
    struct Origin {
        uint16_t anim = 0;
        uint16_t channel = 0;
        uint16_t originAnim = 0;
        bool checkCollision = false;
        bool useGravity = false;
        double rise = 0.0;  // 16.16 in the file; 0 takes the animation's own rise
        bool immediate = false;
    };
    struct Blend {
        uint16_t anim = 0;
        uint16_t negative = 0;
        uint16_t centre = 0;
        uint16_t positive = 0;
    };
    std::vector<Solo> solos;
    std::vector<Origin> origins;
    std::vector<Blend> blends;
};

// Big-endian: a u16 count and the records of each table in turn. Empty when a table has more
// records than its count holds or a rise lies outside 16.16.
std::vector<uint8_t> writeRunnerData(RunnerData const& data);

// The RESOURCE_ARRAY index holding the value, if any does.
std::optional<uint16_t> resourceIndex(int value);

// One channel of a blend set: its entry in the controller lookup and its fade time in ms.
struct BlendChannel {
    int16_t controller = 0;
    int16_t fadeMs = 0;
};

// Big-endian: an i16 set count, then per set an i16 channel count and its channels. Empty when
// there are more sets or channels than an i16 holds.
std::vector<uint8_t> writeBlendSets(std::vector<std::vector<BlendChannel>> const& sets);

}  // namespace content
