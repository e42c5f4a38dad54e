// The police helicopter: it flies a smooth spline through its path's points at the speed the
// points set (eased), paces itself against a runner going its way, banks and pitches, bobs,
// spins its rotors, plays two looping engine sounds and fires bursts of bullets at the player
// within 20 units. With the player 25 units or more away it does nothing at all.
#pragma once

#include "game/SignalFilter.h"
#include "game/world/GameObject.h"
#include "game/world/Splines.h"

class Path;

class GameObjectChopper : public GameObject {
public:
    static constexpr int TYPE = 7;
    static constexpr int UPDATE_DIST_SQ = 626;
    static constexpr int FIRE_DIST_SQ = 400;
    static constexpr int BURST_TIME = 2000;
    static constexpr int PAUSE_TIME = 2000;
    static constexpr int SHOT_INTERVAL = 150;

    GameObjectChopper(SyloMap* map, float x, float y, float z, int pathIndex);
    // Stops both sounds.
    ~GameObjectChopper() override;

    void resetLevel() override;
    void update(int ms) override;

    bool shouldUpdate() const { return m_playerDistSq < UPDATE_DIST_SQ; }
    bool playerInRange() const { return m_playerDistSq <= FIRE_DIST_SQ; }

    float getDistance() const { return m_distance; }
    float getSplineLength() const { return m_splineLength; }
    // The speed filter's output: the path speed flown, before pacing.
    float getSpeed() const { return m_speedFilter.getFilteredValue(); }
    // The pacing factor of the last movement step.
    float getPacing() const { return m_pacing; }
    int getBurstTime() const { return m_burstTime; }
    int getPauseTime() const { return m_pauseTime; }
    int getSoundHandle(int i) const { return i == 0 ? m_soundMain : m_soundSecond; }
    m3g::Node* getBody() const { return m_body; }

private:
    void setModel();
    void setupSpline();
    void updateMovement(int ms);
    void updateOrientation(int ms);
    void updateSound(int ms);
    bool shouldShoot(int ms);
    void shootPlayer();
    // The path point whose speed and kind rule the spline segment at the distance flown.
    int currentPoint() const;
    void stopSounds();

    midp::ReferenceCountedPointer<m3g::Node> m_body;
    m3g::Node* m_mainRotor = nullptr;
    m3g::Node* m_tailRotor = nullptr;
    m3g::Node* m_flashRight = nullptr;
    m3g::Node* m_flashLeft = nullptr;
    float m_rotorAngle = 0.0f;
    int m_playerDistSq = 0x7fffffff;
    Path* m_path = nullptr;
    int m_bobTime = 0;
    Splines::SmoothSpline m_spline;
    float m_distance = 0.0f;
    float m_splineLength = 0.0f;
    MathVector m_bobOffset;
    float m_lastSpeed = 0.0f;
    float m_lastYaw = 0.0f;
    SignalFilter m_bankFilter{SignalFilter::SMOOTHSTEP_FIR, 1000.0f, 0.0f};
    SignalFilter m_pitchFilter{SignalFilter::SMOOTHSTEP_FIR, 1000.0f, 0.0f};
    SignalFilter m_speedFilter{SignalFilter::SMOOTHSTEP_FIR, 1000.0f, 0.0f};
    int m_burstTime = 0;
    int m_pauseTime = PAUSE_TIME;
    int m_shotTimer = 0;
    bool m_rotorVisible = true;
    int m_soundMain = -1;
    int m_soundSecond = -1;
    float m_pacing = 1.0f;
};
