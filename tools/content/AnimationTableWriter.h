// Writes the 3D clip table "anim3d.bin": per animation id its first and last frame on the
// model's keyframe timeline (40 ms a frame), a flag byte and a list of (short, short, byte)
// entries that the game keeps but never consults.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

struct AnimationClip {
    struct Entry {
        int16_t a = 0;
        int16_t b = 0;
        int8_t c = 0;
    };
    int16_t startFrame = 0;
    int16_t endFrame = 0;
    bool flag = false;
    std::vector<Entry> entries;
};

// Clip i gets animation id i. Empty when there are more than 32767 clips or entries.
std::vector<uint8_t> writeAnimationTable(std::vector<AnimationClip> const& clips);

}  // namespace content
