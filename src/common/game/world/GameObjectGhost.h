// The translucent runner that replays a recorded run beside the player in time-trial and
// challenge play. It moves between the recorded keyframe positions, shows the recorded visuals
// and blend values through the runner base, stays invisible while it still stands on the
// player, fades in over a second once the two have parted and fades out over the recording's
// last second. It ignores checkpoints and takes no part in the runner physics.
#pragma once

#include "game/world/GameObjectRunner.h"

class GhostAnimationPlayback;

class GameObjectGhost : public GameObjectRunner {
public:
    static constexpr int GAME_OBJECT_TYPE = 2;
    // The ghost poses with the runner's blend set.
    static constexpr int BLEND_SET = 0;
    static constexpr int FADE_MS = 1000;

    // Holds the recording; the game scene makes a ghost only for a recording it could read.
    GameObjectGhost(SyloMap* map, GhostAnimationPlayback* playback);
    ~GameObjectGhost() override;

    void checkpointActivated() override {}
    void resetCheckpoint() override {}
    // Back to the first keyframe, hidden.
    void resetLevel() override;
    void update(int ms) override;

    int getKeyframeIndex() const { return m_keyframeIndex; }
    int getKeyframeTime() const { return m_keyframeTime; }
    bool hasLeftPlayer() const { return m_hasLeftPlayer; }
    int getDuration() const { return m_duration; }
    // The alpha factor last applied (0 hidden, 1 as authored).
    float getAlpha() const { return m_alpha; }

private:
    void setAlpha(float alpha);

    midp::ReferenceCountedPointer<GhostAnimationPlayback> m_playback;
    int m_keyframeIndex = 0;
    int m_keyframeTime = 0;
    bool m_hasLeftPlayer = false;
    int m_fadeInTime = 0;
    int m_elapsed = 0;
    int m_duration = 0;
    float m_alpha = 0.0f;
};
