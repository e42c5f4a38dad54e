// A small flock of pigeons perched on a rooftop. When something enters the flock's box (the
// runner passing), every pigeon takes off away from it: after a delay growing with its
// distance it turns toward its flight direction, plays its take-off while shuffling forward,
// accelerates into flight and flies straight on for a minute before it disappears. A flutter
// plays when the first pigeon leaves the ground.
#pragma once

#include "game/world/GameObject.h"
#include "microedition/JArray.h"

class AnimPlayer3D;
class GameObjectEffectPigeonTakeoff;

namespace m3g {
class Group;
}

class GameObjectEffectPigeonTakeoff_Pigeon : public midp::ReferenceCounted {
public:
    enum State {
        PERCHED = 0,
        WAITING = 1,
        TAKING_OFF = 2,
        ACCELERATING = 3,
        CRUISING = 4,
        GONE = 5
    };
    static constexpr int CRUISE_TIME = 60000;

    GameObjectEffectPigeonTakeoff_Pigeon(SyloMap* map, GameObjectEffectPigeonTakeoff* flock,
                                         m3g::Group* group, float x, float y, float z);
    // Takes the pigeon's culled graphic out of the map's culling.
    ~GameObjectEffectPigeonTakeoff_Pigeon() override;

    // Takes off away from the intruder at p.
    void takeoff(MathVector const& p);
    void update(int ms);
    void reset();

    State getState() const { return m_state; }
    int getDelay() const { return m_delay; }
    MathVector const& getHome() const { return m_home; }
    MathVector const& getPosition() const { return m_position; }
    MathVector const& getDirection() const { return m_direction; }
    float getYaw() const { return m_yaw; }
    float getRestYaw() const { return m_restYaw; }
    float getTargetYaw() const { return m_targetYaw; }

private:
    void face(float yaw);

    SyloMap* m_map;
    GameObjectEffectPigeonTakeoff* m_flock;
    midp::ReferenceCountedPointer<m3g::Node> m_node;
    midp::ReferenceCountedPointer<GameObjectCulledGraphic> m_culled;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_anim;
    MathVector m_home;
    MathVector m_position;
    MathVector m_direction;
    float m_launchSpeed = 0.0f;
    float m_cruiseSpeed = 0.0f;
    float m_restYaw = 0.0f;
    int m_turnTime = 0;
    float m_targetYaw = 0.0f;
    State m_state = PERCHED;
    int m_stateTime = 0;
    int m_delay = 0;
    float m_yaw = 0.0f;
};

class GameObjectEffectPigeonTakeoff : public GameObject {
public:
    static constexpr int TYPE = 22;

    GameObjectEffectPigeonTakeoff(SyloMap* map, float x, float y, float z);
    ~GameObjectEffectPigeonTakeoff() override;

    void resetCheckpoint() override { resetLevel(); }
    void resetLevel() override;
    void collidedWith(GameObject* other) override;
    void update(int ms) override;

    // A pigeon left the ground: the flutter, the first time only.
    void pigeonTakenOff();

    bool isTakenOff() const { return m_takenOff; }
    bool isSoundPlayed() const { return m_soundPlayed; }
    int getPigeonCount() const { return m_pigeons.length; }
    GameObjectEffectPigeonTakeoff_Pigeon* getPigeon(int i) const { return m_pigeons[i]; }

private:
    midp::ReferenceCountedPointer<m3g::Group> m_group;
    midp::array<GameObjectEffectPigeonTakeoff_Pigeon*> m_pigeons;  // one reference each
    bool m_takenOff = false;
    bool m_soundPlayed = false;
};
