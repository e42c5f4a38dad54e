// Rival runners: computer-driven free runners racing a path of the level map. Each path point
// says what to do on reaching it (jump, jump straight to the next point, climb, slide,
// wall-run) and the speed from there on; on flat stretches the rival follows the path, hops
// onto low obstacles, runs up and slides down ramps. A slide, roll or flying kick of the
// player knocks a rival down; a sliding rival trips the player. The general rival stays down;
// the boss gets up twice and, the third time, ends the level as completed. On the last story
// level the boss lies in wait until the player comes near and throws in slide attacks.
#pragma once

#include "game/objects/GameObjectNPC.h"

class Path;
class PathPoint;

class GameObjectRival : public GameObjectNPC {
public:
    // Body states.
    static constexpr NPCState STATE_SLIDING = 3;
    static constexpr NPCState STATE_RUNNING = 5;
    static constexpr NPCState STATE_AIRBORNE = 6;
    static constexpr NPCState STATE_FALLING = 7;
    static constexpr NPCState STATE_RAMP_RUN_UP = 8;
    static constexpr NPCState STATE_RAMP_SLIDE = 9;

    enum BrainState {
        BRAIN_NONE = 0,
        BRAIN_FOLLOW_PATH = 1,
        BRAIN_JUMP = 2,
        BRAIN_JUMP_TO_POINT = 3,
        BRAIN_SLIDE = 4,
        BRAIN_WALL_RUN = 5,
        BRAIN_CLIMB = 6,
        BRAIN_CLAMBER = 7,
        BRAIN_KNOCKED_DOWN = 8,
        BRAIN_RECOVER = 9,
    };

    enum AnimState {
        ANIM_NONE = 0,
        ANIM_RUN = 1,
        ANIM_JUMP = 2,
        ANIM_SLIDE = 4,
        ANIM_WALL_RUN = 5,
        ANIM_CLIMB = 6,
        ANIM_CLAMBER = 7,
        ANIM_RAMP_SLIDE = 8,
        ANIM_RAMP_RUN_UP = 9,
        ANIM_KNOCKED_DOWN = 10,
    };

    GameObjectRival(SyloMap* map, int type, int modelId, int blendSet, float x, float y, float z,
                    int pathIndex);

    void resetLevel() override;
    void update(int ms) override;
    void collidedWith(GameObject* other) override;
    void stateTransition(NPCState s) override;
    virtual bool shouldUpdate();

    bool onGround() const { return m_state != STATE_AIRBORNE && m_state != STATE_FALLING; }
    NPCState getState() const { return m_state; }
    BrainState getBrainState() const { return m_brainState; }
    AnimState getAnimState() const { return m_animState; }
    int getPathNode() const { return m_pathNode; }
    int getHitCount() const { return m_hitCount; }
    float getRunSpeed() const { return m_runSpeed; }
    int getPlayerDistSq() const { return m_playerDistSq; }

    // The up speed of a jump over the horizontal distance dx at the horizontal speed vx, both
    // truncated to whole units first; 0 when the speed truncates to 0.
    static float jumpUpVelocity(float dx, float vx);

protected:
    void brainStateTransition(BrainState b);
    void refreshPlayerDistance();
    GameObjectPlayer* m_player = nullptr;  // not held: the scene holds its players
    int m_playerDistSq = 0x7fffffff;
    bool m_combatStarted = false;

private:
    void animStateTransition(AnimState a);
    void updateBrain(int ms);
    void updatePosition(int ms);
    void updateCombatTimer();
    // On reaching the point being run to: the next point, the point's action; false when the
    // current step must stop.
    bool onReachedNode(MathVector& toNext);
    bool hasPastPathNode(MathVector const& toNext) const;
    void followPathStep();
    void onRailsStep();
    void climbStep();
    // The point being run to; null on a path without points.
    PathPoint const* nextPoint() const;
    int pointCount() const;

    NPCState m_state = STATE_NEW;
    BrainState m_brainState = BRAIN_NONE;
    BrainState m_savedBrainState = BRAIN_NONE;
    AnimState m_animState = ANIM_NONE;
    float m_runSpeed = 9.5f;
    midp::ReferenceCountedPointer<CollShape> m_standShape;
    midp::ReferenceCountedPointer<CollShape> m_slideShape;
    Path* m_path = nullptr;
    int m_pathNode = 0;
    midp::ReferenceCountedPointer<CollShape> m_rampShape;
    MathVector m_rampStart;
    MathVector m_rampEnd;
    int m_hitCount = 0;
};

class GameObjectRivalGeneral : public GameObjectRival {
public:
    static constexpr int TYPE = 5;
    GameObjectRivalGeneral(SyloMap* map, float x, float y, float z, int pathIndex);
};

class GameObjectRivalBoss : public GameObjectRival {
public:
    static constexpr int TYPE = 6;
    static constexpr int SLIDE_ATTACK_TIME = 1000;

    GameObjectRivalBoss(SyloMap* map, float x, float y, float z, int pathIndex);

    void resetLevel() override;
    void update(int ms) override;
    bool shouldUpdate() override;

    bool isPlainRival() const { return m_plainRival; }
    bool isActivated() const { return m_activated; }
    int getSlideTimer() const { return m_slideTimer; }

private:
    bool m_plainRival;
    bool m_approachDecided = false;
    int m_slideTimer = 0;
    bool m_activated = false;
};
