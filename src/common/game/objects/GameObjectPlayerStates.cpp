// The player runner's state machine: the one transition procedure with its exit and entry
// actions, the per-frame rule of every state, what each gesture does in each state, and what
// happens when a state's animation ends.
#include "game/objects/GameObjectPlayer.h"

#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectNPC.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCamera.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectZipLine.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AnimationManager3D.h"
#include "generic/SoundManager.h"

#include <algorithm>
#include <cmath>

using namespace playercommon;

namespace {

// Vertical acceleration per state; NaN stands for gravity.
float verticalAcceleration(int state) {
    switch (state) {
        case GameObjectPlayer::STATE_BALANCE_FELL:
        case GameObjectPlayer::STATE_WALL_CLIMB:
        case GameObjectPlayer::STATE_HANG:
        case GameObjectPlayer::STATE_HANG_CLAMBER:
        case GameObjectPlayer::STATE_WALL_RUN:
        case GameObjectPlayer::STATE_WALL_SLIDE:
        case GameObjectPlayer::STATE_SWINGING:
        case GameObjectPlayer::STATE_SCALE_JUMP:
        case GameObjectPlayer::STATE_RAMP_RUN_UP:
        case GameObjectPlayer::STATE_RAMP_SLIDE:
        case GameObjectPlayer::STATE_ZIP_LINE_JUMP_TO:
        case GameObjectPlayer::STATE_ZIP_LINE:
        case GameObjectPlayer::STATE_ZIP_LINE_FAIL:
        case GameObjectPlayer::STATE_MELEED_IN_THE_FACE:
        case GameObjectPlayer::STATE_DYING:
            return 0.0f;
        case GameObjectPlayer::STATE_FLYKICK:
            return -6.0f;
        default:
            return GameObject::GRAVITY;
    }
}

bool inSlideSet(int state) {
    return state == GameObjectPlayer::STATE_SLIDING ||
           state == GameObjectPlayer::STATE_WALL_SLIDE ||
           state == GameObjectPlayer::STATE_RAMP_SLIDE;
}

// Sound events of slides and zip lines.
constexpr int EVENT_SLIDE_START = 72;
constexpr int EVENT_SLIDE_LOOP = 73;
constexpr int EVENT_SLIDE_END = 74;
constexpr int EVENT_ZIP_START = 75;
constexpr int EVENT_ZIP_LOOP = 76;
constexpr int EVENT_ZIP_END = 77;
constexpr int STOPPING_ANIMATION = 9;

constexpr float JOG_SPEED = 7.0f;
constexpr float SPRINT_SPEED = 10.0f;
constexpr int SPRINT_DELAY = 500;
constexpr float WALL_CLIMB_RISE = 3.5f;
constexpr float HANG_CLAMBER_STEP = 0.368f;
constexpr int DOWN_TIME = 3000;
constexpr int DISARM_WINDOW = 1000;
constexpr int DISARM_COOLDOWN = 2000;
constexpr int WALL_RUN_COOLDOWN = 750;
constexpr int WALL_RUN_TIME = 1000;

}  // namespace

// Transitions.

void GameObjectPlayer::stateTransition(PlayerState next) {
    if (next == m_state)
        return;
    PlayerState const old = m_state;
    SoundManager* sm = services().sounds;
    if (sm) {
        if (inSlideSet(old) && !inSlideSet(next)) {
            sm->stopEvent(m_slideLoopHandle);
            m_slideLoopHandle = -1;
            sm->playEvent(EVENT_SLIDE_END, 0.8f);
        } else if (!inSlideSet(old) && inSlideSet(next)) {
            sm->playEvent(EVENT_SLIDE_START, 0.8f);
            m_slideLoopHandle = sm->playEvent(EVENT_SLIDE_LOOP, 0.8f);
            sm->setLoopCountEvent(m_slideLoopHandle, -1);
        }
        if (next == STATE_ZIP_LINE) {
            sm->playEvent(EVENT_ZIP_START, 1.0f);
            m_zipLoopHandle = sm->playEvent(EVENT_ZIP_LOOP, 1.0f);
            sm->setLoopCountEvent(m_zipLoopHandle, -1);
            sm->setVolumeEvent(m_zipLoopHandle, 0.1f);
        } else if (old == STATE_ZIP_LINE) {
            sm->stopEvent(m_zipLoopHandle);
            m_zipLoopHandle = -1;
            sm->playEvent(EVENT_ZIP_END, 1.0f);
        }
    }
    m_state = next;
    m_stateTime = 0;

    if (isCrouchState(next)) {
        m_shape = m_crouchShape;
    } else if (next == STATE_RAMP_RUN_UP) {
        m_shape = m_rampShape;
    } else if (m_shape.get() != m_standingShape.get()) {
        m_standingShape->setPosition(m_position);
        // Standing up under a low ceiling is refused: the old state is entered again.
        if (old != STATE_NONE && old != STATE_RAMP_RUN_UP && m_map &&
            m_map->intersects(m_standingShape.get(), SyloMap::ATTRIBUTE_SOLID))
            m_state = old;
        else
            m_shape = m_standingShape;
    }
    stateExit(old);
    m_verticalAcceleration = verticalAcceleration(m_state);
    bool const lane = m_state == STATE_ZIP_LINE_JUMP_TO || m_state == STATE_ZIP_LINE;
    m_zOffsetFilter.setTargetValue(lane ? 0.0f : m_zOffset);
    stateEntry(old);
}

void GameObjectPlayer::stateExit(PlayerState old) {
    switch (old) {
        case STATE_RUNNING:
            m_disarmTimer = 0;
            if (m_achievements)
                m_achievements->registerSprintOff();
            if (m_animState == ANIM_STATE_SCALE_EXIT)
                animStateTransition(ANIM_STATE_NONE);
            break;
        case STATE_BALANCE_FELL:
            m_noClip = false;
            break;
        case STATE_FALLING_VERTICALLY:
            m_hangDropFlag = 0;
            m_wallSlideDropFlag = 0;
            break;
        case STATE_FALLING_FORWARDS:
            animStateTransition(ANIM_STATE_NONE);
            break;
        case STATE_CRASH:
            m_crashed = false;
            break;
        case STATE_WALL_CLIMB:
            m_positionInterpolation.stop();
            clearGesture(GESTURE_UP);
            break;
        case STATE_CLAMBER:
            clamberExit();
            break;
        case STATE_HANG:
            m_positionInterpolation.stop();
            break;
        case STATE_SLIDING:
        case STATE_FLYKICK:
            if (m_achievements)
                m_achievements->registerAttackEnd();
            break;
        case STATE_WALL_RUN:
            m_wallRunCooldown = WALL_RUN_COOLDOWN;
            clearGesture(GESTURE_UP | GESTURE_DOWN);
            break;
        case STATE_WALL_SLIDE:
            m_hangDropFlag = 0;
            attachEffects(m_wallDustEffects, false);
            break;
        case STATE_SWINGING:
            resetNodePlacement();
            break;
        case STATE_SCALE_JUMP:
        case STATE_SCALE_HAUL_UP:
            m_position.z = m_scaleStartZ;
            break;
        case STATE_RAMP_RUN_UP:
        case STATE_RAMP_SLIDE:
            m_rampSurface = nullptr;
            resetNodePlacement();
            m_tiltNoiseFilter.setSteadyState(0.0f);
            deinitLineMovement();
            attachEffects(m_rampDustEffects, false);
            break;
        case STATE_ZIP_LINE_JUMP_TO:
            m_noClip = false;
            break;
        case STATE_ZIP_LINE:
            deinitLineMovement();
            m_zipLine = nullptr;
            clearGesture(GESTURE_DOWN);
            unloadStateZipLineParticleEffect();
            break;
        default:
            break;
    }
}

void GameObjectPlayer::stateEntry(PlayerState from) {
    float const facing = static_cast<float>(m_facingDir);
    switch (m_state) {
        case STATE_IDLE:
            setForwardVelocity(0.0f);
            break;
        case STATE_RUNNING: {
            float const speed = getForwardSpeed();
            m_acceleration = 3.0f;
            if (speed >= JOG_SPEED) {
                m_targetSpeed = SPRINT_SPEED;
            } else {
                m_targetSpeed = JOG_SPEED;
                m_slowRunTimer = -1;
                setForwardVelocity(facing * std::max(speed, 5.0f));
            }
            break;
        }
        case STATE_RUNNING_TURNING:
            setVisual(VISUAL_SOLO, 2);
            m_targetSpeed = m_velocity.x;
            break;
        case STATE_BALANCE_RUNNING:
            m_acceleration = 10.0f;
            m_tiltNoiseFilter.setSteadyState(0.0f);
            break;
        case STATE_BALANCE_FELL:
            setVisual(VISUAL_SOLO, 4);
            setNoVelocity();
            m_noClip = true;
            clearGesture(GESTURE_UP);
            break;
        case STATE_STOPPING: {
            AnimationManager3D* animations = services().animations;
            int const ms = animations ? animations->getAnimationDuration(STOPPING_ANIMATION) : 0;
            m_speedInterpolation.start(getForwardSpeed(), 0.0f, std::max(0, ms),
                                       InterpolationTimed::LINEAR);
            break;
        }
        case STATE_FALLING_VERTICALLY:
            m_rollRequestTimer = 0;
            m_jumpFromInput = false;
            setForwardVelocity(0.0f);
            m_wallSlideDropFlag = 0;
            break;
        case STATE_FALLING_FORWARDS:
            m_rollRequestTimer = 0;
            m_jumpFromInput = false;
            break;
        case STATE_ROLLING:
            rollEntry();
            break;
        case STATE_CRASH:
            m_crashed = true;
            setForwardVelocity(0.0f);
            if (LevelHost* s = host()) {
                if (GameCamera* camera = s->getGameCamera(m_playerIndex))
                    camera->startShake(0.5f, 300);
                s->playerHurt(this, true);
            }
            break;
        case STATE_WALL_CLIMB: {
            MathVector top = m_position;
            top.y += WALL_CLIMB_RISE;
            startPositionInterpolation(m_position, top,
                                       std::max(0, getVisualDuration(VISUAL_SOLO, 20)),
                                       InterpolationTimed::EASE_OUT_QUADRATIC, true);
            break;
        }
        case STATE_CLAMBER:
            // The clamber ends with its own animation: a landing still showing over it would
            // end it at once, before the climb, and throw the runner on at the climb's
            // distance over one frame.
            if (m_animState != ANIM_STATE_NONE)
                animStateTransition(ANIM_STATE_NONE);
            clamberEntry();
            clearGesture(GESTURE_UP);
            break;
        case STATE_HANG:
            setNoVelocity();
            if (from == STATE_WALL_SLIDE)
                reverseFacingDir();
            break;
        case STATE_HANG_CLAMBER:
            m_position += getForwardDirection() * (HANG_CLAMBER_STEP * facing);
            break;
        case STATE_SLIDING:
            m_targetSpeed = 5.0f;
            m_acceleration = 2.0f;
            m_slideBlocked = false;
            if (m_achievements)
                m_achievements->registerAttackStart();
            break;
        case STATE_WALL_SLIDE:
            loadParticleEffectsForRampAndWallSlides();
            attachEffects(m_wallDustEffects, true);
            reverseFacingDir();
            break;
        case STATE_SWINGING:
            swingEntry();
            clearGesture(GESTURE_UP);
            break;
        case STATE_SCALE_JUMP:
            clearGesture(GESTURE_UP | GESTURES_SIDE);
            break;
        case STATE_RAMP_RUN_UP:
            rampRunUpEntry();
            break;
        case STATE_RAMP_SLIDE:
            rampSlideEntry();
            break;
        case STATE_ZIP_LINE_JUMP_TO:
            m_noClip = true;
            break;
        case STATE_ZIP_LINE:
            loadStateZipLineParticleEffect();
            if (m_zipLine)
                initLineMovement(m_zipLine->getZipLineLine().direction, m_velocity.getLength(),
                                 true);
            m_tiltNoiseFilter.setSteadyState(0.0f);
            break;
        case STATE_ZIP_LINE_FAIL:
            zipLineDismountEntry();
            break;
        case STATE_MELEED_IN_THE_FACE:
            m_downTimer = DOWN_TIME;
            setNoVelocity();
            break;
        case STATE_DISARMING_COP:
            if (m_achievements)
                m_achievements->registerDisarm();
            break;
        case STATE_FLYKICK:
            if (m_achievements)
                m_achievements->registerAttackStart();
            break;
        default:
            break;
    }
}

// The per-frame rules.

void GameObjectPlayer::updateState(int dt) {
    float const facing = static_cast<float>(m_facingDir);
    float const dx = std::fabs(m_position.x - m_prevPosition.x);
    switch (m_state) {
        case STATE_RUNNING: {
            if (m_achievements)
                m_achievements->registerRunDist(dx);
            if (m_map && m_map->intersects(m_position, SyloMap::ATTRIBUTE_BALANCE_BEAM)) {
                stateTransition(STATE_BALANCE_RUNNING);
                break;
            }
            float const speed = getForwardSpeed();
            if (speed == JOG_SPEED) {
                if (m_slowRunTimer == -1)
                    m_slowRunTimer = SPRINT_DELAY;
                else
                    m_slowRunTimer -= dt;
                if (m_slowRunTimer < 0)
                    m_targetSpeed = SPRINT_SPEED;
            }
            if (speed == SPRINT_SPEED && m_achievements)
                m_achievements->registerSprintOn(host() ? host()->getRaceTime() : 0);
            updateAnimationStateRunning();
            break;
        }
        case STATE_RUNNING_TURNING:
            if (isSoloShowing(2)) {
                if (animationStoppedPlaying()) {
                    setVisual(VISUAL_SOLO, 3);
                    reverseFacingDir();
                } else {
                    setForwardVelocity(m_targetSpeed * (1.0f - calcAnimProgress()));
                }
            } else if (isSoloShowing(3)) {
                if (animationStoppedPlaying())
                    stateTransition(STATE_RUNNING);
                else
                    setForwardVelocity(calcAnimProgress() * facing * JOG_SPEED);
            }
            break;
        case STATE_BALANCE_RUNNING:
            if (m_achievements)
                m_achievements->registerBalanceDist(dx);
            if (!m_map || !m_map->intersects(m_position, SyloMap::ATTRIBUTE_BALANCE_BEAM)) {
                stateTransition(STATE_RUNNING);
                break;
            }
            updateAccelerometerNoise(dt);
            if (std::fabs(getAccelerometerTilt(true)) > 0.99f && m_stateTime >= 500)
                stateTransition(STATE_BALANCE_FELL);
            break;
        case STATE_BALANCE_FELL:
            if (isSoloShowing(4)) {
                if (animationStoppedPlaying())
                    setVisual(VISUAL_SOLO, 5);
            } else if (isSoloShowing(5)) {
                if (isAnyGestureSet(GESTURE_UP))
                    setVisual(VISUAL_SOLO, 6);
            } else if (isSoloShowing(6) && animationStoppedPlaying()) {
                stateTransition(STATE_BALANCE_RUNNING);
            }
            break;
        case STATE_STOPPING:
            m_speedInterpolation.update(dt);
            if (m_speedInterpolation.isFinished())
                stateTransition(STATE_IDLE);
            break;
        case STATE_FALLING_VERTICALLY: {
            if (m_achievements && m_prevPosition.y > m_position.y)
                m_achievements->registerFallDist(m_prevPosition.y - m_position.y);
            if (checkDeathFall())
                break;
            int flags = 0;
            if (m_hangDropFlag == 0)
                flags = m_velocity.y >= 0.0f ? 6 : 14;
            if (m_wallSlideDropFlag == 0)
                flags |= 16;
            if (flags != 0)
                checkWallAction(m_facingDir, false, flags);
            if (m_rollRequestTimer > 0)
                m_rollRequestTimer -= dt;
            if (m_swingRegrabFrames > 0)
                --m_swingRegrabFrames;
            break;
        }
        case STATE_FALLING_FORWARDS:
            if (m_achievements && m_prevPosition.y > m_position.y)
                m_achievements->registerFallDist(m_prevPosition.y - m_position.y);
            if (checkDeathFall())
                break;
            checkWallAction(m_facingDir, false, 4);
            if (m_rollRequestTimer > 0)
                m_rollRequestTimer -= dt;
            if (m_swingRegrabFrames > 0 && --m_swingRegrabFrames == 0)
                m_lastSwingObject = nullptr;
            break;
        case STATE_ROLLING:
            if (m_rollIntoSlide) {
                if (animationTime() >= 301)
                    stateTransition(STATE_SLIDING);
            } else if (!animationStoppedPlaying()) {
                int const t = animationTime();
                if (t > 600 && isAnyGestureSet(GESTURE_UP)) {
                    snapPlayerToGround();
                    playerJump(false, false);
                    clearGesture(GESTURE_UP);
                } else if (t >= 601 && isAnyGestureSet(GESTURES_SIDE) && m_disarmCooldown <= 0) {
                    m_disarmTimer = DISARM_WINDOW;
                    m_disarmCooldown = DISARM_COOLDOWN;
                }
            } else {
                stateTransition(STATE_RUNNING);
            }
            break;
        case STATE_CRASH:
        case STATE_GETTING_UP:
            if (animationStoppedPlaying())
                stateTransition(STATE_IDLE);
            break;
        case STATE_WALL_CLIMB:
            if (m_achievements)
                m_achievements->registerClimbDist(std::fabs(m_position.y - m_prevPosition.y));
            if (m_positionInterpolation.isFinished()) {
                stateTransition(STATE_FALLING_VERTICALLY);
                m_velocity.y = 0.0f;
            } else {
                checkWallAction(m_facingDir, true, 4);
            }
            break;
        case STATE_SLIDING: {
            if (m_achievements)
                m_achievements->registerSlideDist(dx);
            if (getForwardSpeed() == m_targetSpeed) {
                stateTransition(STATE_RUNNING);
                break;
            }
            if (isSoloShowing(27) && m_map) {
                float t0 = 0.1f;
                float t1 = 0.9f;
                if (m_map->intersects(MathLine(m_position, 0.0f, 1.8f, 0.0f),
                                      SyloMap::ATTRIBUTE_SOLID, t0, t1)) {
                    m_slideBlocked = true;
                    refreshAnimation();
                }
            }
            break;
        }
        case STATE_WALL_RUN:
            if (m_achievements)
                m_achievements->registerWallRunDist(dx);
            if (m_stateTime >= WALL_RUN_TIME || !checkWallrun())
                stateTransition(STATE_FALLING_FORWARDS);
            break;
        case STATE_WALL_SLIDE:
            checkWallAction(static_cast<FacingDir>(-m_facingDir), false, m_hangDropFlag ? 16 : 30);
            if (m_state == STATE_WALL_SLIDE) {
                orientEffects(m_wallDustEffects, facing * -10.0f);
                updateParticleEffectForRampAndWallSlides(dt, 25.0f, 1.0f, m_wallDustEffects[0],
                                                         m_effectNodes[2], 0.0f, 0.2f);
                updateParticleEffectForRampAndWallSlides(dt, 25.0f, 1.0f, m_wallDustEffects[1],
                                                         m_effectNodes[0], 0.0f, 0.2f);
            }
            break;
        case STATE_SWINGING:
            swingStep(dt);
            break;
        case STATE_SCALE_JUMP:
            if (m_positionInterpolation.isFinished())
                stateTransition(STATE_SCALE_HAUL_UP);
            break;
        case STATE_SCALE_HAUL_UP:
            if (!animationStoppedPlaying()) {
                float const p = calcAnimProgress();
                m_position.z =
                    p * m_scaleStartZ + (1.0f - p) * m_positionInterpolation.getEndValue().z;
            }
            break;
        case STATE_RAMP_RUN_UP:
            if (m_lineMode == 2) {
                stateTransition(STATE_WALL_CLIMB);
            } else if (m_rampSurface && m_position.y > m_rampSurface->getBounds().max.y) {
                m_position.y = m_rampSurface->getBounds().max.y;
                m_velocity.y = 0.0f;
                groundPlayer();
            }
            break;
        case STATE_RAMP_SLIDE:
            rampSlideStep(dt);
            break;
        case STATE_ZIP_LINE_JUMP_TO: {
            float const ty = m_zipLineTarget.y;
            if ((m_prevPosition.y - ty) * (m_position.y - ty) <= 0.0f) {
                m_position = m_zipLineTarget;
                stateTransition(STATE_ZIP_LINE);
            }
            break;
        }
        case STATE_ZIP_LINE:
            zipLineStep(dt);
            break;
        case STATE_ZIP_LINE_FAIL:
            if (animationStoppedPlaying())
                stateTransition(STATE_IDLE);
            break;
        case STATE_MELEED_IN_THE_FACE:
            if (!checkDeathFall() && animationStoppedPlaying())
                stateTransition(STATE_PRONE);
            break;
        case STATE_DISARMING_COP:
        case STATE_GETUP_MELEEING:
            if (animationStoppedPlaying())
                stateTransition(STATE_RUNNING);
            break;
        case STATE_PRONE: {
            LevelData* levels = services().levels;
            if (checkDeathFall() || (levels && levels->isMultiplayerMode()))
                break;
            m_downTimer -= dt;
            if (m_downTimer < 1)
                playerFail();
            break;
        }
        case STATE_DYING:
            if (animationStoppedPlaying())
                stateTransition(STATE_DEAD);
            break;
        case STATE_FLYKICK:
            if (animationStoppedPlaying()) {
                // The kick plays again from its start.
                m_visualIndex = -1;
                setVisual(VISUAL_SOLO, 36);
            }
            checkDeathFall();
            break;
        default:
            break;
    }
}

// Gestures.

void GameObjectPlayer::applyGestureSide() {
    FacingDir const before = m_facingDir;
    switch (m_state) {
        case STATE_IDLE:
        case STATE_RUNNING:
        case STATE_BALANCE_RUNNING:
        case STATE_FALLING_VERTICALLY:
        case STATE_FALLING_FORWARDS:
        case STATE_HANG:
        case STATE_WALL_SLIDE:
        case STATE_SWINGING:
        case STATE_RAMP_RUN_UP:
            setFacingDir(isAnyGestureSet(GESTURES_LEFT) ? FACING_LEFT : FACING_RIGHT);
            break;
        default:
            return;
    }
    bool const same = m_facingDir == before;
    float const facing = static_cast<float>(m_facingDir);
    switch (m_state) {
        case STATE_IDLE:
            if (!checkWallAction(m_facingDir, false, 1))
                stateTransition(STATE_RUNNING);
            break;
        case STATE_RUNNING:
            if (same) {
                if (m_disarmCooldown <= 0) {
                    m_disarmTimer = DISARM_WINDOW;
                    m_disarmCooldown = DISARM_COOLDOWN;
                }
            } else if (m_velocity.x * facing >= JOG_SPEED) {
                setForwardVelocity(facing * 5.0f);
            } else {
                stateTransition(STATE_RUNNING_TURNING);
                reverseFacingDir();
            }
            break;
        case STATE_FALLING_VERTICALLY:
            setForwardVelocity(facing * 1.0f);
            stateTransition(STATE_FALLING_FORWARDS);
            break;
        case STATE_FALLING_FORWARDS:
            if (same)
                stateTransition(STATE_FLYKICK);
            else
                setForwardVelocity(facing * std::min(std::fabs(m_velocity.x), 1.0f));
            break;
        case STATE_HANG:
            if (intersectsMap()) {
                if (!same)
                    reverseFacingDir();
            } else if (same) {
                completePositionInterpolation();
                stateTransition(STATE_HANG_CLAMBER);
            } else {
                setForwardVelocity(facing * 7.0f);
                m_velocity.y = 5.0f;
                stateTransition(STATE_FALLING_FORWARDS);
            }
            break;
        case STATE_WALL_SLIDE:
            if (same) {
                stateTransition(STATE_FALLING_FORWARDS);
                setForwardVelocity(facing * 0.01f);
                m_wallSlideDropFlag = 2;
            } else {
                reverseFacingDir();
            }
            break;
        case STATE_SWINGING:
            if (same)
                playerSwingLaunch();
            break;
        case STATE_RAMP_RUN_UP:
            if (!same)
                stateTransition(STATE_RAMP_SLIDE);
            break;
        default:
            break;
    }
}

void GameObjectPlayer::applyGestureStop() {
    if (m_state != STATE_RUNNING)
        return;
    stateTransition(getForwardSpeed() >= JOG_SPEED ? STATE_STOPPING : STATE_IDLE);
}

void GameObjectPlayer::applyGestureJump() {
    switch (m_state) {
        case STATE_IDLE:
            if (checkWallAction(m_facingDir, false, 1))
                clearGesture(GESTURE_UP);
            else
                playerJump(false, true);
            break;
        case STATE_RUNNING:
        case STATE_WALL_RUN:
        case STATE_RAMP_RUN_UP:
            playerJump(false, true);
            break;
        case STATE_WALL_CLIMB:
        case STATE_HANG:
            reverseFacingDir();
            setForwardVelocity(static_cast<float>(m_facingDir) * 7.0f);
            m_velocity.y = 5.0f;
            stateTransition(STATE_FALLING_FORWARDS);
            break;
        case STATE_WALL_SLIDE:
            animStateTransition(ANIM_STATE_WALL_JUMP);
            stateTransition(STATE_FALLING_FORWARDS);
            setForwardVelocity(static_cast<float>(m_facingDir) * 7.0f);
            m_velocity.y = 5.0f;
            break;
        case STATE_SWINGING:
            playerSwingLaunch();
            break;
        case STATE_RAMP_SLIDE:
            stateTransition(STATE_FALLING_FORWARDS);
            setForwardVelocity(static_cast<float>(m_facingDir) * 10.0f);
            m_velocity.y = 5.0f;
            break;
        default:
            break;
    }
}

void GameObjectPlayer::applyGestureUp() {
    switch (m_state) {
        case STATE_IDLE:
            if (checkWallAction(m_facingDir, false, 1) || checkJumpToZipLine())
                break;
            if (checkLedgeScale()) {
                m_skipMovement = true;
                break;
            }
            playerJump(false, true);
            break;
        case STATE_RUNNING:
            if (checkJumpToZipLine())
                break;
            if (checkLedgeScale()) {
                m_skipMovement = true;
                break;
            }
            if (checkWallrun())
                stateTransition(STATE_WALL_RUN);
            else
                playerJump(m_postClamberTimer >= 1, true);
            break;
        case STATE_FALLING_FORWARDS:
        case STATE_FLYKICK:
            if (checkWallrun() && m_wallRunCooldown <= 0)
                stateTransition(STATE_WALL_RUN);
            break;
        case STATE_WALL_CLIMB:
            applyGestureJump();
            clearGesture(GESTURE_UP);
            break;
        case STATE_HANG:
            completePositionInterpolation();
            stateTransition(STATE_HANG_CLAMBER);
            clearGesture(GESTURE_UP | GESTURE_JUMP);
            break;
        case STATE_SLIDING:
            stateTransition(STATE_RUNNING);
            break;
        case STATE_WALL_RUN:
        case STATE_RAMP_RUN_UP:
            playerJump(false, true);
            break;
        case STATE_WALL_SLIDE:
        case STATE_SWINGING:
        case STATE_RAMP_SLIDE:
            applyGestureJump();
            break;
        case STATE_PRONE: {
            GameObject* behind = nullptr;
            if (m_map && m_shape) {
                MathVector from = m_position;
                from.y += m_shape->getLocalBounds().max.y;
                behind = m_map->getGameObjectAt(
                    MathLine(from, -static_cast<float>(m_facingDir), 0.0f, 0.0f), this);
            }
            if (behind && behind->isFlagSet(FLAG_ATTACK_TARGET)) {
                stateTransition(STATE_GETUP_MELEEING);
                // Attack targets are the computer-driven runners.
                static_cast<GameObjectNPC*>(behind)->meleedFromPlayerJumpingFromProne();
            } else {
                stateTransition(STATE_GETTING_UP);
            }
            break;
        }
        default:
            break;
    }
}

void GameObjectPlayer::applyGestureDown() {
    switch (m_state) {
        case STATE_RUNNING:
            stateTransition(STATE_SLIDING);
            break;
        case STATE_RAMP_RUN_UP:
            stateTransition(STATE_RAMP_SLIDE);
            break;
        case STATE_ZIP_LINE:
            if (m_achievements)
                m_achievements->registerZiplineDrop();
            stateTransition(STATE_FALLING_FORWARDS);
            break;
        case STATE_FLYKICK:
            stateTransition(STATE_FALLING_FORWARDS);
            break;
        case STATE_FALLING_VERTICALLY:
        case STATE_FALLING_FORWARDS:
            m_rollRequestTimer = 500;
            break;
        case STATE_WALL_CLIMB:
            stateTransition(STATE_WALL_SLIDE);
            clearGesture(GESTURE_DOWN);
            break;
        case STATE_HANG: {
            if (intersectsMap())
                break;
            MathVector const p =
                m_position + getForwardDirection() * (0.51f * static_cast<float>(m_facingDir));
            float t0 = 0.0f;
            float t1 = 1.8f;
            bool const wall = probe(p, MathVector(0.0f, 1.0f, 0.0f), t0, t1) && t0 < 0.0f;
            if (wall) {
                animStateTransition(ANIM_STATE_HANG_DROP);
                stateTransition(STATE_WALL_SLIDE);
            } else {
                stateTransition(STATE_FALLING_VERTICALLY);
            }
            m_hangDropFlag = 2;
            clearGesture(GESTURE_DOWN);
            break;
        }
        case STATE_WALL_SLIDE:
            stateTransition(STATE_FALLING_VERTICALLY);
            m_wallSlideDropFlag = 2;
            clearGesture(GESTURE_DOWN);
            break;
        case STATE_SWINGING:
            setForwardVelocity(0.0f);
            stateTransition(STATE_FALLING_FORWARDS);
            break;
        default:
            break;
    }
}

// Animation ends.

void GameObjectPlayer::animationStopped() {
    switch (m_state) {
        case STATE_INTRO:
            stateTransition(STATE_IDLE);
            break;
        case STATE_CLAMBER:
            clamberEnd();
            break;
        case STATE_HANG_CLAMBER:
            hangClamberEnd();
            break;
        case STATE_SCALE_HAUL_UP:
            haulUpEnd();
            break;
        default:
            break;
    }
    refreshAnimation();
    setupAnimation();
}

void GameObjectPlayer::clamberEnd() {
    if (isAnyGestureSet(GESTURE_UP)) {
        snapPlayerToGround();
        playerJump(true, true);
        m_hangDropFlag = 1;
        return;
    }
    if (m_map && m_shape) {
        float const h = m_shape->getLocalBounds().max.y;
        MathVector top = m_position;
        top.y += h;
        float t = 0.0f;
        if (m_map->calculateCollision(MathLine(top, 0.0f, -1.0f, 0.0f), t,
                                      SyloMap::ATTRIBUTE_SOLID) &&
            t <= h)
            m_position.y = top.y - t;
    }
    stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::hangClamberEnd() {
    if (isAnyGestureSet(GESTURE_UP)) {
        snapPlayerToGround();
        playerJump(true, true);
        m_hangDropFlag = 1;
        return;
    }
    setForwardSpeed(5.0f);
    stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::haulUpEnd() {
    if (isAnyGestureSet(GESTURE_UP)) {
        if (!checkLedgeScale())
            stateTransition(m_scaleExitState);
    } else if (isAnyGestureSet(GESTURES_LEFT) != isAnyGestureSet(GESTURES_RIGHT)) {
        setFacingDir(isAnyGestureSet(GESTURES_LEFT) ? FACING_LEFT : FACING_RIGHT);
        stateTransition(STATE_RUNNING);
    } else {
        stateTransition(m_scaleExitState);
    }
    if (m_state == STATE_RUNNING)
        setForwardSpeed(JOG_SPEED);
    if (m_scaleExitAnimState != ANIM_STATE_NONE)
        animStateTransition(m_scaleExitAnimState);
}
