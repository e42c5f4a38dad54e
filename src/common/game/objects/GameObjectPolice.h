// Police officers: they stand guard or patrol a path, spot the player by sight range, line of
// sight and the player's movement, take cover by crouching, aim and fire bullets, strike a
// player who comes close, and can be knocked down by a slide, roll or flying kick, disarmed,
// or hit by the player's get-up attack. A knocked-down officer gets up after five seconds
// unless he fell more than 2 units or lies on a ramp; then he is out until the level resets.
// The light and riot officers differ only in their tuning numbers and bodies.
#pragma once

#include "game/objects/GameObjectNPC.h"

class Path;

class GameObjectPolice : public GameObjectNPC {
public:
    // Body states.
    static constexpr NPCState STATE_STANDING = 2;
    static constexpr NPCState STATE_CROUCHING = 3;
    static constexpr NPCState STATE_WALKING = 4;
    static constexpr NPCState STATE_RUNNING = 5;
    static constexpr NPCState STATE_OUT = 10;

    enum BrainState {
        BRAIN_IDLE = 0,
        BRAIN_PATROL = 1,
        BRAIN_ALERT = 2,
        BRAIN_AIM = 3,
        BRAIN_FIRE = 4,
        BRAIN_MELEE = 5,
        BRAIN_KNOCKED_DOWN = 6,
        BRAIN_GETTING_UP = 7,
        BRAIN_DISARMED = 8,
        BRAIN_HIT_FROM_PRONE = 9,
        BRAIN_OUT = 10,
    };

    enum AnimState {
        ANIM_IDLE = 0,
        ANIM_WALK = 1,
        ANIM_RUN = 2,
        ANIM_RAISE_WEAPON = 3,
        ANIM_ALERT_STANDING = 4,
        ANIM_AIM_STANDING = 5,
        ANIM_FIRE_STANDING = 6,
        ANIM_ALERT_CROUCHING = 7,
        ANIM_AIM_CROUCHING = 8,
        ANIM_FIRE_CROUCHING = 9,
        ANIM_MELEE = 10,
        ANIM_DISARMED = 11,
        ANIM_KNOCKED_DOWN_A = 12,
        ANIM_KNOCKED_DOWN_B = 13,
        ANIM_KNOCKED_DOWN_C = 14,
        ANIM_KNOCKED_DOWN_D = 15,
        ANIM_GET_UP_A = 16,
        ANIM_GET_UP_B = 17,
        ANIM_HIT_FROM_PRONE = 18,
        ANIM_FALLING_A = 19,
        ANIM_FALLING_B = 20,
        ANIM_LANDED = 21,
    };

    struct Tuning {
        int shotGap;
        int shotTryInterval;
        int aimTime;
        int fireInterval;
        int refireChance;
        int postureTryInterval;
        int postureChance;
        int postureGap;
        int shotChance;
        int sightRangeFront;
        int sightRangeBack;
    };

    GameObjectPolice(SyloMap* map, int type, int modelId, int blendSet, float x, float y, float z,
                     int pathIndex);

    void resetLevel() override;
    void update(int ms) override;
    void collidedWith(GameObject* other) override;
    void stateTransition(NPCState s) override;
    void meleedFromPlayerJumpingFromProne() override;

    // False while knocked down, getting up, disarmed, hit or out.
    bool isActive() const { return m_brainState < BRAIN_KNOCKED_DOWN; }
    bool sightedPlayer() const;

    NPCState getState() const { return m_state; }
    BrainState getBrainState() const { return m_brainState; }
    AnimState getAnimState() const { return m_animState; }
    int getStateTime() const { return m_stateTime; }
    int getOutTime() const { return m_outTime; }
    int getPathNode() const { return m_pathNode; }
    Tuning const& getTuning() const { return m_tuning; }

protected:
    void setTuning(Tuning const& t) { m_tuning = t; }

private:
    void brainStateTransition(BrainState b);
    void animStateTransition(AnimState a);
    void updateBrain(int ms);
    void updatePosition(int ms);
    void updateAnimationContinuation();
    void updateCombatTimer();
    void updateDeceleration(int ms);
    void patrolStep();
    void alertStep(int ms);
    void aimStep(int ms);
    void fireStep(int ms);
    void knockDownEntry();
    void shoot();
    void facePlayer();
    bool facingPlayer() const;
    void playFallCry();
    void playRandomGruntSound();
    void playShout();
    // A percent roll of the C library generator: whether chance > p, p in [0, 100).
    static bool percentRoll(int chance);
    // A countdown roll: cooldown, then try timer, then the roll; true on a successful roll.
    static bool timedRoll(int ms, int& cooldown, int& tryTimer, int interval, int chance, int gap);
    bool standing() const { return m_state == STATE_STANDING; }
    // The attribute shape straight below, or null.
    CollShape* shapeBelow();

    NPCState m_state = STATE_NEW;
    BrainState m_brainState = BRAIN_IDLE;
    AnimState m_animState = ANIM_IDLE;
    int m_stateTime = 0;
    MathVector m_knockPosition;
    int m_outTime = 0;
    bool m_combatStarted = false;
    MathVector m_deceleration;
    int m_aimTimer = -1;
    int m_postureCooldown = -1;
    int m_postureTryTimer = -1;
    int m_shotCooldown = -1;
    int m_shotTryTimer = -1;
    int m_fireTimer = -1;
    int m_pathIndex;
    Path* m_path = nullptr;
    int m_pathNode = -1;
    float m_modelYOffset = 0.0f;
    GameObjectPlayer* m_player = nullptr;  // not held: the scene holds its players
    int m_playerDistSq = 0;
    bool m_facesPlayer = false;
    Tuning m_tuning{};
};

class GameObjectPoliceLight : public GameObjectPolice {
public:
    static constexpr int TYPE = 3;
    GameObjectPoliceLight(SyloMap* map, float x, float y, float z, int pathIndex);
};

class GameObjectPoliceRiot : public GameObjectPolice {
public:
    static constexpr int TYPE = 4;
    GameObjectPoliceRiot(SyloMap* map, float x, float y, float z, int pathIndex);
};
