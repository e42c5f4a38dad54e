// The runner the player controls, one per play screen. It takes the play screen's gestures and
// the device tilt, runs one numbered state machine (running, jumping, rolling, climbing,
// hanging, sliding, wall runs, swings, ledge scales, ramps, zip lines, fights, death) with its
// movement, picks its animations, sounds and particle trails, keeps health, bags and the
// respawn point, and records the ghost of a speed run. Frame thread only; the map updates it
// every frame, the play screen adds gestures before that.
#pragma once

#include "game/SignalFilter.h"
#include "game/world/GameObjectRunner.h"
#include "game/world/InterpolationTimed.h"

class GameObjectNPC;
class GameObjectZipLine;
class GhostAnimationRecorder;
class GhostKeyframe;
class AchievementData;

namespace particles {
class ParticleEffect;
class ParticleMode;
}  // namespace particles

class GameObjectPlayer : public GameObjectRunner {
public:
    enum PlayerState {
        STATE_NONE = 0,
        STATE_INTRO = 1,
        STATE_IDLE = 2,
        STATE_RUNNING = 3,
        STATE_RUNNING_TURNING = 4,
        STATE_BALANCE_RUNNING = 5,
        STATE_BALANCE_FELL = 6,
        STATE_STOPPING = 7,
        STATE_FALLING_VERTICALLY = 8,
        STATE_FALLING_FORWARDS = 9,
        STATE_ROLLING = 11,
        STATE_CRASH = 12,
        STATE_WALL_CLIMB = 13,
        STATE_CLAMBER = 14,
        STATE_HANG = 15,
        STATE_HANG_CLAMBER = 16,
        STATE_SLIDING = 17,
        STATE_WALL_RUN = 18,
        STATE_WALL_SLIDE = 19,
        STATE_SWINGING = 20,
        STATE_SCALE_JUMP = 21,
        STATE_SCALE_HAUL_UP = 22,
        STATE_RAMP_RUN_UP = 23,
        STATE_RAMP_SLIDE = 24,
        STATE_ZIP_LINE_JUMP_TO = 25,
        STATE_ZIP_LINE = 26,
        STATE_ZIP_LINE_FAIL = 27,
        STATE_MELEED_IN_THE_FACE = 28,
        STATE_DISARMING_COP = 29,
        STATE_PRONE = 30,
        STATE_GETTING_UP = 31,
        STATE_GETUP_MELEEING = 32,
        STATE_FLYKICK = 33,
        STATE_DYING = 34,
        STATE_DEAD = 35,
    };
    static constexpr int STATE_COUNT = 36;

    enum AnimationState {
        ANIM_STATE_NONE = 0,
        ANIM_STATE_LANDING = 1,
        ANIM_STATE_BOOSTED_JUMP = 2,
        ANIM_STATE_LONG_JUMP = 3,
        ANIM_STATE_LONG_JUMP_FALL = 4,
        ANIM_STATE_SCALE_EXIT = 5,
        ANIM_STATE_HANG_DROP = 6,
        ANIM_STATE_WALL_JUMP = 7,
    };

    // The origin visuals (played from where the runner stands, moving it): the clambers, the
    // hang clamber, the ledge hauls, and the struck and striking moves.
    enum OriginVisual {
        ORIGIN_CLAMBER_HALF_AIR = 0,
        ORIGIN_CLAMBER_HALF = 1,
        ORIGIN_CLAMBER_FULL_AIR = 2,
        ORIGIN_CLAMBER_FULL = 3,
        ORIGIN_CLAMBER_FULL_FALLING = 4,
        ORIGIN_HANG_CLAMBER = 5,
        ORIGIN_SCALE_HAUL_FACING_LEFT = 6,
        ORIGIN_SCALE_HAUL_FACING_RIGHT = 7,
        ORIGIN_SCALE_HAUL_RUN_FACING_LEFT = 8,
        ORIGIN_SCALE_HAUL_RUN_FACING_RIGHT = 9,
        ORIGIN_MELEED = 10,
        ORIGIN_DISARM = 11,
        ORIGIN_GET_UP_STRIKE = 12,
    };

    // The three-way blends, weighted by speed or tilt.
    enum BlendVisual {
        BLEND_RUN = 0,
        BLEND_BALANCE = 1,
        BLEND_SWING = 2,
        BLEND_RAMP_SLIDE = 3,
        BLEND_ZIP_LINE = 4,
    };

    // Gesture bits the play screen adds.
    static constexpr int GESTURE_LEFT = 1;
    static constexpr int GESTURE_LEFT_TWO_FINGERS = 2;
    static constexpr int GESTURE_RIGHT = 4;
    static constexpr int GESTURE_RIGHT_TWO_FINGERS = 8;
    static constexpr int GESTURE_STOP = 16;
    static constexpr int GESTURE_DOWN = 32;
    static constexpr int GESTURE_JUMP = 64;
    static constexpr int GESTURE_UP = 128;
    static constexpr int GESTURES_LEFT = 3;
    static constexpr int GESTURES_RIGHT = 12;
    static constexpr int GESTURES_SIDE = 15;

    static constexpr float MAX_HEALTH = 10.0f;

    // type 0 for the first play screen's runner, 1 for the second's.
    GameObjectPlayer(SyloMap* map, int type, int playerIndex, float x, float y, float z,
                     FacingDir facing);
    ~GameObjectPlayer() override;

    // Types 0 and 1 are the player runners' own: a map object of either type is a player.
    static GameObjectPlayer* fromObject(GameObject* o) {
        bool const player = o && (o->getType() == 0 || o->getType() == 1);
        return player ? static_cast<GameObjectPlayer*>(o) : nullptr;
    }

    void checkpointActivated() override;
    void resetCheckpoint() override;
    void resetLevel() override;
    void collidedWith(GameObject* other) override;
    void update(int dt) override;
    void animationStopped() override;

    // Gestures.
    void addGesture(int bits) { m_gestures |= bits; }
    int getGestures() const { return m_gestures; }
    // What a tap stands for: a jump while hanging, else a stop.
    int getTapGesture() const { return m_state == STATE_HANG ? GESTURE_JUMP : GESTURE_STOP; }

    // Damage, death and strikes.
    void hurt(float amount, bool flag);
    void die();
    void playerFail();
    void meleeByPlayer();
    void meleeByCop(GameObjectNPC* cop);
    void disarmCop(GameObjectNPC* cop);
    void kickSomething();

    // State predicates other objects read.
    PlayerState getState() const { return m_state; }
    int getStateTime() const { return m_stateTime; }
    AnimationState getAnimState() const { return m_animState; }
    static bool isCrouchState(PlayerState s) {
        return s == STATE_ROLLING || s == STATE_SLIDING || s == STATE_PRONE;
    }
    bool isAttacking() const {
        return m_state == STATE_ROLLING || m_state == STATE_SLIDING || m_state == STATE_FLYKICK;
    }
    bool isCrouchState() const { return isCrouchState(m_state); }
    bool isKicking() const { return m_state == STATE_FLYKICK; }
    bool isSliding() const { return m_state == STATE_SLIDING; }
    bool isMeleed() const { return m_state == STATE_MELEED_IN_THE_FACE; }
    bool isRolling() const;
    bool isLying() const { return m_state == STATE_PRONE; }
    bool isProne() const { return m_state == STATE_PRONE; }
    bool isGettingUp() const { return m_state == STATE_GETTING_UP; }
    bool isGetupMeleeing() const { return m_state == STATE_GETUP_MELEEING; }
    bool isDisarming() const { return m_disarmTimer > 0; }
    bool isOnRamp() const { return m_state == STATE_RAMP_RUN_UP || m_state == STATE_RAMP_SLIDE; }
    bool isDead() const { return m_state == STATE_DYING || m_state == STATE_DEAD; }
    bool isImmuneToOtherPlayer() const { return m_immunityTimer != 0; }

    // Speed along the facing.
    float getForwardSpeed() const { return m_velocity.x * static_cast<float>(m_facingDir); }
    void setForwardSpeed(float s) { m_velocity.x = s * static_cast<float>(m_facingDir); }
    int getCurrentMaterial() const;
    float getHealth() const { return m_health; }
    float getHealthFraction() const { return (m_health > 0.0f ? m_health : 0.0f) * 0.1f; }

    int getNumCollectablesCollected() const { return m_numCollectables; }
    void incNumCollectablesCollected() { ++m_numCollectables; }
    void decNumCollectablesCollected() { --m_numCollectables; }
    void resetNumCollectablesCollected() { m_numCollectables = 0; }

    int getPlayerIndex() const { return m_playerIndex; }
    GhostAnimationRecorder* getGhostAnimation() const { return m_ghostRecorder; }
    void setVictorious(bool v) { m_victorious = v; }
    bool isVictorious() const { return m_victorious; }
    void setZOffset(float z);
    MathVector const& getRespawnPosition() const { return m_respawnPosition; }
    FacingDir getRespawnFacing() const { return m_respawnFacing; }
    float getSwingAmplitude() const { return m_swingAmplitude; }
    float getSwingValue() const { return m_swingValue; }
    float getTargetSpeed() const { return m_targetSpeed; }
    particles::ParticleEffect* getZipLineEffect() const { return m_zipLineEffect; }
    particles::ParticleEffect* getRampDustEffect(int i) const;
    particles::ParticleEffect* getWallDustEffect(int i) const;

    // Movement (also used by the state rules).
    float getAccelerometerTilt(bool withNoise);
    bool checkDeathFall();

private:
    // Update order and gestures.
    void applyGestures();
    void applyGestureSide();
    void applyGestureStop();
    void applyGestureJump();
    void applyGestureUp();
    void applyGestureDown();
    void clearInvalidGestures();
    bool isAnyGestureSet(int bits) const { return (m_gestures & bits) != 0; }
    void clearGesture(int bits) { m_gestures &= ~bits; }
    void clearAllGestures() { m_gestures = 0; }
    void clearAllGesturesExcept(int bits) { m_gestures &= bits; }
    void updateHealth(int dt);
    void updateGhost(int dt);
    void resetCommon();
    void updateImmunity(int dt);

    // The state machine: one row per state in the table of GameObjectPlayerStates.cpp.
    struct StateRow;
    static StateRow const& stateRow(PlayerState s);
    void stateTransition(PlayerState next);
    void updateState(int dt);
    float stepX() const;

    // The rows' entry actions (given the state left), per-frame rules, exit actions and
    // animation ends.
    void idleEntry(PlayerState from);
    void runningEntry(PlayerState from);
    void runningTurningEntry(PlayerState from);
    void balanceRunningEntry(PlayerState from);
    void balanceFellEntry(PlayerState from);
    void stoppingEntry(PlayerState from);
    void fallingVerticallyEntry(PlayerState from);
    void fallingForwardsEntry(PlayerState from);
    void rollEntry(PlayerState from);
    void crashEntry(PlayerState from);
    void wallClimbEntry(PlayerState from);
    void clamberEntry(PlayerState from);
    void hangEntry(PlayerState from);
    void hangClamberEntry(PlayerState from);
    void slidingEntry(PlayerState from);
    void wallSlideEntry(PlayerState from);
    void swingEntry(PlayerState from);
    void scaleJumpEntry(PlayerState from);
    void rampRunUpEntry(PlayerState from);
    void rampSlideEntry(PlayerState from);
    void noClipEntry(PlayerState from);
    void zipLineEntry(PlayerState from);
    void zipLineDismountEntry(PlayerState from);
    void meleedEntry(PlayerState from);
    void disarmingCopEntry(PlayerState from);
    void attackEntry(PlayerState from);

    void runningUpdate(int dt);
    void runningTurningUpdate(int dt);
    void balanceRunningUpdate(int dt);
    void balanceFellUpdate(int dt);
    void stoppingUpdate(int dt);
    void fallingVerticallyUpdate(int dt);
    void fallingForwardsUpdate(int dt);
    void rollingUpdate(int dt);
    void idleAfterAnimationUpdate(int dt);
    void wallClimbUpdate(int dt);
    void slidingUpdate(int dt);
    void wallRunUpdate(int dt);
    void wallSlideUpdate(int dt);
    void swingStep(int dt);
    void scaleJumpUpdate(int dt);
    void scaleHaulUpUpdate(int dt);
    void rampRunUpUpdate(int dt);
    void rampSlideStep(int dt);
    void zipLineJumpToUpdate(int dt);
    void zipLineStep(int dt);
    void meleedUpdate(int dt);
    void runAfterAnimationUpdate(int dt);
    void proneUpdate(int dt);
    void dyingUpdate(int dt);
    void flykickUpdate(int dt);

    void runningExit();
    void noClipExit();
    void fallingVerticallyExit();
    void fallingForwardsExit();
    void crashExit();
    void wallClimbExit();
    void clamberExit();
    void hangExit();
    void attackExit();
    void wallRunExit();
    void wallSlideExit();
    void resetNodePlacement();
    void scaleExit();
    void rampExit();
    void zipLineExit();

    void introEnd();
    void clamberEnd();
    void hangClamberEnd();
    void haulUpEnd();

    // The rows' gesture actions.
    void idleSide(bool same);
    void runningSide(bool same);
    void fallingVerticallySide(bool same);
    void fallingForwardsSide(bool same);
    void hangSide(bool same);
    void wallSlideSide(bool same);
    void swingSide(bool same);
    void rampRunUpSide(bool same);
    void idleJump();
    void plainJump();
    void leapOffWall();
    void wallSlideJump();
    void rampSlideJump();
    void idleUp();
    void runningUp();
    void airborneUp();
    void wallClimbUp();
    void hangUp();
    void slidingUp();
    void proneUp();
    void runningDown();
    void rampRunUpDown();
    void zipLineDown();
    void flykickDown();
    void requestRoll();
    void wallClimbDown();
    void hangDown();
    void wallSlideDown();
    void swingDown();

    // Movement and physics.
    void updateVelocity(int dt);
    void approachTargetSpeed(int dt);
    void updateMovement(int dt);
    void updateMovementPhysics(float s);
    void updateMovementNoClip(float s);
    void updateLineMovement(float s);
    void updateMovementLinearInterpolation(int dt);
    void initLineMovement(MathVector const& direction, float speed, bool colliding);
    void deinitLineMovement();
    void startPositionInterpolation(MathVector const& from, MathVector const& to, int ms,
                                    InterpolationTimed::InterpolationType type, bool colliding);
    void startPositionLinearInterpolation(MathVector const& from, MathVector const& to, int ms,
                                          bool colliding);
    void completePositionInterpolation();
    void groundPlayer();
    void fallPlayer();
    void hitWall();
    void hitHead();
    void snapPlayerToGround();
    void playerJump(bool boosted, bool fromInput);
    void updateAccelerometerNoise(int dt);
    // Probes along (0, +-1, 0) from a point over [t0, t1]: the solid met, as in the map query.
    bool probe(MathVector const& from, MathVector const& dir, float& t0, float& t1);
    CollShape* shapeBelow(MathVector const& from);

    // Wall, ledge, ramp, zip-line and swing moves. The wall actions a wall check may start:
    // clambers onto a ledge at half or full height met standing, a clamber onto a low ledge,
    // a clamber onto a ledge passed this frame, a hang from a ledge, and (the last resort)
    // climbing, sliding down or falling from the wall.
    static constexpr int WALL_CLAMBER_STANDING = 1;
    static constexpr int WALL_CLAMBER_LOW = 2;
    static constexpr int WALL_CLAMBER_PASSED = 4;
    static constexpr int WALL_HANG = 8;
    static constexpr int WALL_CLIMB_OR_SLIDE = 16;
    static constexpr int WALL_ACTIONS_IN_FLIGHT =
        WALL_CLAMBER_LOW | WALL_CLAMBER_PASSED | WALL_HANG | WALL_CLIMB_OR_SLIDE;
    bool checkWallAction(FacingDir dir, bool fromClimb, int flags);
    void playerHalfClamber(FacingDir dir, CollShape* ledge);
    void playerFullClamber(FacingDir dir, CollShape* ledge);
    void playerClimbLedgeAfterCheck(FacingDir dir, int anim, int followAnim, float exitSpeed);
    bool checkLedgeScale();
    bool checkLedgeScale_CalculateJumpAndScale(MathVector const& ledge, MathVector& jumpPos,
                                               MathVector& scalePos);
    bool checkWallrun();
    bool checkJumpToZipLine();
    void playerZipLine(GameObjectZipLine* line);
    void playerSwingLaunch();
    CollShape* findRampSurface(bool leading);

    // Animation, sound and effects.
    void setupAnimation();
    void updateAnimationStateRunning();
    void animStateTransition(AnimationState s);
    void refreshAnimation() { m_animDirty = true; }
    void setupSoundSequence();
    void updateSound();
    int playSequence(int sequence);
    void loadStateZipLineParticleEffect();
    void unloadStateZipLineParticleEffect();
    void updateZipLineParticleEffect(int dt);
    void loadParticleEffectsForRampAndWallSlides();
    void attachEffects(midp::ReferenceCountedPointer<particles::ParticleEffect>* effects,
                       bool attach);
    void updateParticleEffectForRampAndWallSlides(int dt, float rate, float speed,
                                                  particles::ParticleEffect* effect,
                                                  m3g::Node* node, float offsetX, float offsetY);
    void orientEffects(midp::ReferenceCountedPointer<particles::ParticleEffect>* effects,
                       float degrees);
    bool isSoloShowing(int index) const {
        return m_visualType == VISUAL_SOLO && m_visualIndex == index;
    }
    bool animationStoppedPlaying() const;
    int animationTime() const;
    PlayerState stateOf(int s) const { return static_cast<PlayerState>(s); }

    MathVector m_prevPosition;
    int m_playerIndex;
    float m_swingAmplitude = 0.0f;
    float m_swingTime = 0.0f;
    float m_swingPhase = 0.0f;
    float m_swingValue = 0.0f;
    int m_swingDirection = 1;
    GameObject* m_lastSwingObject = nullptr;  // compared only, never followed
    int m_swingRegrabFrames = 0;
    bool m_victorious = false;
    SignalFilter m_tiltNoiseFilter{SignalFilter::SMOOTHSTEP_FIR, 2500.0f, 0.0f};
    int m_tiltNoiseTimer = 0;
    float m_zOffset = 0.0f;
    SignalFilter m_zOffsetFilter{SignalFilter::SMOOTHSTEP_FIR, 500.0f, 0.0f};
    FacingDir m_startFacing;
    MathVector m_respawnPosition;
    FacingDir m_respawnFacing;
    PlayerState m_state = STATE_NONE;
    int m_stateTime = 0;
    int m_disarmTimer = 0;
    int m_disarmCooldown = 0;
    midp::ReferenceCountedPointer<CollShape> m_standingShape;
    midp::ReferenceCountedPointer<CollShape> m_crouchShape;
    midp::ReferenceCountedPointer<CollShape> m_rampShape;
    int m_numCollectables = 0;
    int m_gestures = 0;
    int m_rollRequestTimer = 0;
    AnimationState m_animState = ANIM_STATE_NONE;
    PlayerState m_animSetupState = STATE_NONE;
    bool m_animDirty = false;
    GhostAnimationRecorder* m_ghostRecorder = nullptr;
    midp::ReferenceCountedPointer<GhostKeyframe> m_lastGhostKeyframe;
    int m_ghostKeyframeTime = 0;
    int m_hurtTimer = 0;
    int m_soundState = 0;
    int m_soundAnimState = 0;
    int m_climbSequence = -1;
    int m_moveSequence = -1;
    bool m_crashed = false;
    float m_targetSpeed = 0.0f;
    float m_acceleration = 0.0f;
    int m_slowRunTimer = 0;
    InterpolationFloatTimed m_speedInterpolation;
    InterpolationVectorTimed m_positionInterpolation;
    bool m_interpolationCollides = false;
    bool m_skipMovement = false;
    bool m_noClip = false;
    bool m_lineMovement = false;
    float m_lineSpeed = 0.0f;
    MathVector m_lineDirection;
    int m_lineMode = 0;
    midp::ReferenceCountedPointer<particles::ParticleEffect> m_zipLineEffect;
    midp::ReferenceCountedPointer<particles::ParticleEffect> m_rampDustEffects[2];
    midp::ReferenceCountedPointer<particles::ParticleEffect> m_wallDustEffects[2];
    midp::ReferenceCountedPointer<m3g::Node> m_effectNodes[3];
    int m_immunityTimer = 0;
    int m_clamberAnim = -1;
    float m_clamberExitSpeed = 0.0f;
    float m_clamberRise = 0.0f;
    int m_hangDropFlag = 0;
    int m_wallSlideDropFlag = 0;
    bool m_jumpFromInput = false;
    int m_postClamberTimer = -1;
    bool m_rollIntoSlide = false;
    bool m_slideBlocked = false;
    int m_wallRunCooldown = -1;
    int m_scaleAnim = 0;
    PlayerState m_scaleExitState = STATE_IDLE;
    AnimationState m_scaleExitAnimState = ANIM_STATE_NONE;
    CollShape* m_rampSurface = nullptr;      // a level shape, held by the map
    GameObjectZipLine* m_zipLine = nullptr;  // a level object, held by the map
    float m_zipLineEndOffset = 0.0f;
    MathVector m_zipLineTarget;
    int m_material = 0;
    float m_health = MAX_HEALTH;
    AchievementData* m_achievements;
    int m_downTimer = 0;
    // Not in the runner's own table but needed by it: the z at which a ledge scale started,
    // the handles of the looping slide and zip-line sounds, and whether the dust is attached.
    float m_scaleStartZ = 0.0f;
    int m_slideLoopHandle = -1;
    int m_zipLoopHandle = -1;
    bool m_rampDustAttached = false;
    bool m_wallDustAttached = false;
};
