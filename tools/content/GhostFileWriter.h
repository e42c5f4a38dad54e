// Writes ghost files as the game lays them out ("GhostS07", "ChallengeGhost",
// "lastGhostAnimation"): a version byte, an i32 count, the first keyframe's position, visual
// code and blend, then each further keyframe's time since the previous one and the same fields.
// Values are 16.16 truncated toward zero. Tests make recordings and damaged files with it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace content {

struct GhostFrame {
    uint16_t time = 0;  // ms since the previous keyframe; not written for the first
    std::array<float, 3> position{0, 0, 0};
    uint16_t visual = 0;
    float blend = 0;
};

// count: the count written (the frames' number when negative), so that a test can make a file
// whose count disagrees with its length.
std::vector<uint8_t> writeGhostFile(std::vector<GhostFrame> const& frames, uint8_t version = 3,
                                    int64_t count = -1);

}  // namespace content
