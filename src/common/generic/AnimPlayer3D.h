// Plays one clip of the 3D clip table on a scene-graph node: a time in milliseconds inside the
// clip's range, advanced by the elapsed time at a speed in 1/128 units, looping or stopping at
// the end, fed to the node's keyframe animation. Made by the menu's cityscape and the game
// world's camera, runners and effects.
#pragma once

#include "microedition/JString.h"

class AnimationManager3D;

namespace m3g {
class Node;
}

class AnimPlayer3D : public midp::Object {
public:
    // Flags of startAnim and of the player.
    static constexpr int ENABLED = 1;
    static constexpr int RUNNING = 2;
    static constexpr int LOOP = 4;
    static constexpr int REVERSE = 8;
    static constexpr int RESTART = 16;
    static constexpr int NORMAL_SPEED = 128;

    explicit AnimPlayer3D(AnimationManager3D& manager);
    ~AnimPlayer3D() override;

    midp::Class* getClass() const override;

    // Holds the new node and lets go of the previous one; null keeps only the clock running.
    void setNode(m3g::Node* node);
    m3g::Node* getNode() const { return m_node; }

    // Ignored for an id outside the table. The same clip without RESTART keeps its time,
    // clamped into the range; LOOP sets looping.
    void startAnim(int animation, int startFlags);
    void updateAnim(int ms);
    // Milliseconds from the clip's start; the range and flags stay.
    void setAnimTime(int ms);
    int getAnimTime() const;
    // The clip's length at the current speed.
    int getAnimDuration() const;
    void setAnimating(bool animating);
    bool isAnimating() const { return (m_flags & RUNNING) != 0; }
    int getAnimID() const { return m_animationId; }
    // Playback speed in 1/128 units (128 plays at normal speed).
    void setSpeed(int speed) { m_speed = speed; }
    int getSpeed() const { return m_speed; }

private:
    void animateNode();

    AnimationManager3D& m_manager;
    short m_animationId = -1;
    int m_frameTime = 40;
    int m_time = 0;
    int m_start = 0;
    int m_end = 0;
    int m_speed = NORMAL_SPEED;
    int m_flags = ENABLED;
    m3g::Node* m_node = nullptr;
};

MIDP_CLASS_COMPANION(AnimPlayer3DClass, "game.AnimPlayer3D");
