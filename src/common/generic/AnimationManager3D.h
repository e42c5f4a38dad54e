// The table of 3D animation clips, read from "anim3d.bin": for each animation id its first and
// last frame on the model's single keyframe timeline (a frame lasts 40 ms). The engine owns one;
// AnimPlayer3D plays its clips on scene-graph nodes.
#pragma once

#include "microedition/JArray.h"

#include <memory>

class ResourceManager;

namespace midp {
class DataInputStream;
}

class AnimationManager3D {
public:
    // Milliseconds per frame of the clip table.
    static constexpr int FRAME_TIME = 40;
    static constexpr int HERMITE_ROWS = 1025;

    AnimationManager3D();
    virtual ~AnimationManager3D();
    AnimationManager3D(AnimationManager3D const&) = delete;
    AnimationManager3D& operator=(AnimationManager3D const&) = delete;

    // Reads "anim3d.bin" (resource 182). False, with an empty table, when the file is missing
    // or breaks its own counts.
    bool loadAnimFile(ResourceManager& resources);
    bool loadAnimFile(midp::DataInputStream& in);

    int getNumAnimations() const { return m_startFrames.length; }
    // 0 for an id outside the table.
    int getAnimStartFrame(int animation) const;
    int getAnimEndFrame(int animation) const;
    // (end - start) x 40 ms; 0 when the range is empty or either frame is 0.
    int getAnimationDuration(int animation) const;

    // The cubic Hermite basis in 16.16 for t = 0, 1/1024 .. 1: 2t³ - 3t² + 1, 3t² - 2t³,
    // t³ - 2t² + t, t³ - t².
    int const* getHermiteRow(int row) const;

private:
    void clear();

    midp::array<short> m_startFrames;
    midp::array<short> m_endFrames;
    // Kept as read; nothing consults them.
    midp::array<midp::array<short>> m_entryA;
    midp::array<midp::array<short>> m_entryB;
    midp::array<midp::array<signed char>> m_entryC;
    std::unique_ptr<int[][4]> m_hermite;
};
