// Plays one keyframe animation of the quad file: a list of keys with durations and, per
// animated quad attribute, a 16.16 value per key. Playing moves a position through the keys,
// interpolates every attribute linearly and writes the results into the quads, which the
// quad manager then rebuilds. The quad manager owns the players and the game drives them
// through it by index.
#pragma once

#include "microedition/JArray.h"

#include <cstdint>

class QuadManager;
struct QuadMesh;

// One animated field of one quad: its value at every key.
struct QuadAttrib {
    QuadMesh* mesh = nullptr;
    int32_t kind = 0;
    midp::array<int32_t> values;
};

class AnimPlayerQuad {
public:
    // The quad field each attribute kind writes (all 16.16; rotation in degrees).
    static constexpr int KIND_OFFSET_X = 0;
    static constexpr int KIND_OFFSET_Y = 1;
    static constexpr int KIND_WIDTH = 2;
    static constexpr int KIND_HEIGHT = 3;
    static constexpr int KIND_ALPHA = 4;
    static constexpr int KIND_ROTATION = 5;
    static constexpr int KIND_COUNT = 6;

    // Play flags.
    static constexpr int FLAG_LOOP = 1;
    static constexpr int FLAG_RESTART = 2;

    AnimPlayerQuad(QuadManager* owner, int id);
    AnimPlayerQuad(AnimPlayerQuad const&) = delete;
    AnimPlayerQuad& operator=(AnimPlayerQuad const&) = delete;

    // Building, used by the quad file reader. Indices outside the tables are ignored.
    void setNumAttributes(int n);
    void setupAttribute(int i, QuadMesh* mesh, int kind);
    // Also sets the range to the whole animation (from 0 to n - 1).
    void setNumKeyframes(int n);
    void setKeyframeTime(int key, int ms);
    void setAttribValue(int attribute, int key, int value);

    // Playing. Keys outside the animation are ignored (the call does nothing).
    void playAnim(int flags);
    void playAnimReverse(int flags);
    void playAnimAcross(int flags, int from, int to);
    void playAnimTo(int key);
    void snapToFrame(int key);
    // Sets the quads to where playback would be `ms` after the key (negative: before it) in
    // the current direction, leaving the playback state as it was.
    void snapToTime(int ms);
    void snapToTime(int startKey, int ms);
    void update(int ms);
    void refreshMeshes();
    void nextFrame();
    void previousFrame();
    void stopAnim() { m_playing = false; }

    bool isAnimating() const { return m_playing; }
    bool isAnimatingForward() const { return m_playing && !m_backward; }
    bool isAnimatingBackward() const { return m_playing && m_backward; }
    // The key above the position while playing backward between two keys, else the current.
    int getCurrentKeyframe() const;
    int getLastKeyframeIndex() const { return m_durations.length - 1; }
    int getId() const { return m_id; }
    int getElapsed() const { return m_elapsed; }

private:
    bool validKey(int key) const { return key >= 0 && key < m_durations.length; }
    // Milliseconds one turn of a looping range takes; 0 when the range takes no time.
    int64_t loopLength() const;

    QuadManager* m_owner;
    int32_t m_id;
    midp::array<QuadAttrib> m_attributes;
    midp::array<int32_t> m_durations;
    int32_t m_current = 0;
    int32_t m_elapsed = 0;
    bool m_playing = false;
    int32_t m_from = 0;
    int32_t m_to = 0;
    bool m_loop = false;
    bool m_backward = false;
};
