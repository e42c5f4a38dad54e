// How the player's runner moves: the speed law of each state, the movement modes (root motion,
// scripted interpolation, line movement, no-clip, physics) and the contact handling after a
// physics step, the jumps, the device tilt with its balance noise, and the death fall.
#include "game/objects/GameObjectPlayer.h"

#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "microedition/m3g/Node.h"
#include "support/SoundSequencer.h"
#include "util/GameRandom.h"

#include <algorithm>
#include <cmath>

using playercommon::DEATH_FALL_SPEED;

namespace {

// Fall speeds are negative, so a landing is soft at or above this value: -8 is still soft, -8.1 is
// a crash.
constexpr float SOFT_LANDING_SPEED = -8.0f;
constexpr float PAIN_PER_SECOND = 6.9f;
// Raises the drawn node alone during a swing; m_position is not changed by it.
constexpr float SWING_NODE_RISE = 1.6f;
constexpr int NOISE_RETARGET_TIME = 2100;

}  // namespace

// The speed law.

void GameObjectPlayer::approachTargetSpeed(int dt) {
    // Works on speed along the facing direction, so one rule serves both ways. Each branch clamps
    // to the target, which prevents overshoot: with an acceleration of 10 and a dt of 50 the step
    // is 0.5, and 6.8 towards 7 ends at exactly 7.
    float const facing = static_cast<float>(m_facingDir);
    float speed = m_velocity.x * facing;
    float const step = m_acceleration * static_cast<float>(dt) * 0.001f;
    if (speed < m_targetSpeed)
        speed = std::min(speed + step, m_targetSpeed);
    else if (speed > m_targetSpeed)
        speed = std::max(speed - step, m_targetSpeed);
    m_velocity.x = facing * speed;
}

void GameObjectPlayer::updateVelocity(int dt) {
    float const facing = static_cast<float>(m_facingDir);
    // Does two jobs: it leans the blend by the signed tilt, turned to suit the facing, and returns
    // the size of the tilt, which the callers use to slow her down.
    auto tiltBlend = [this, facing]() {
        float const t = getAccelerometerTilt(true);
        if (m_visualType == VISUAL_3WAY_BLEND)
            set3WayAnimationBlendWeights(facing * -t);
        return std::fabs(t);
    };
    switch (m_state) {
        case STATE_IDLE:
            m_velocity.x = 0.0f;
            break;
        case STATE_RUNNING:
        case STATE_ROLLING:
        case STATE_SLIDING:
            approachTargetSpeed(dt);
            break;
        case STATE_BALANCE_RUNNING:
            // Leaning costs up to one unit of speed: a tilt of 0.4 makes the target 6.6. The speed
            // then eases towards it instead of jumping.
            m_targetSpeed = 7.0f - tiltBlend();
            approachTargetSpeed(dt);
            break;
        case STATE_STOPPING:
            m_velocity.x = facing * m_speedInterpolation.getCurrentValue();
            break;
        case STATE_WALL_CLIMB:
            // Climb, wall run and wall slide write the vertical speed on every call, so what a
            // physics step does to it cannot build up.
            m_velocity.y = 4.7f;
            break;
        case STATE_WALL_RUN:
            m_velocity.y = 1.5f;
            break;
        case STATE_WALL_SLIDE:
            m_velocity.y = -5.0f;
            break;
        case STATE_RAMP_SLIDE:
            m_lineSpeed = 12.0f - 2.0f * tiltBlend();
            break;
        case STATE_ZIP_LINE:
            m_lineSpeed = 13.0f - 2.0f * tiltBlend();
            break;
        default:
            break;
    }
}

// The movement modes.

void GameObjectPlayer::updateMovement(int dt) {
    // When an overlay's clip ends, a long jump moves on to its fall clip, a boosted jump keeps its
    // overlay, and the others give way to the main state's visual. The field is written directly,
    // without the dirty flag, hence the refresh.
    if (m_animState != ANIM_STATE_NONE && animationStoppedPlaying()) {
        if (m_animState == ANIM_STATE_LONG_JUMP)
            m_animState = ANIM_STATE_LONG_JUMP_FALL;
        else if (m_animState != ANIM_STATE_BOOSTED_JUMP)
            m_animState = ANIM_STATE_NONE;
        refreshAnimation();
    }
    // Good for one update: the flag clears itself, and that update leaves the position, the node
    // and the z filter as they were.
    if (m_skipMovement) {
        m_skipMovement = false;
        return;
    }
    float const s = static_cast<float>(dt) * 0.001f;
    // The order is the priority. Root motion beats a running interpolation, which beats line
    // movement, then no-clip; physics runs when none of them applies.
    if (isInOriginAnimation())
        updateMovementOriginAnimation(m_facingDir, dt);
    else if (!m_positionInterpolation.isFinished())
        updateMovementLinearInterpolation(dt);
    else if (m_lineMovement)
        updateLineMovement(s);
    else if (m_noClip)
        updateMovementNoClip(s);
    else
        updateMovementPhysics(s);
    // Whichever mode ran, the node is placed from the resulting position. The swing rise and the z
    // offset are for display and do not feed back into m_position.
    if (m_objectNode) {
        float const rise = m_state == STATE_SWINGING ? SWING_NODE_RISE : 0.0f;
        m_objectNode->setTranslation(m_position.x, m_position.y + rise,
                                     m_position.z + m_zOffsetFilter.getFilteredValue());
    }
    m_zOffsetFilter.update(dt);
}

void GameObjectPlayer::updateMovementNoClip(float s) {
    m_position += m_velocity * s;
}

void GameObjectPlayer::updateMovementPhysics(float s) {
    // Without a map or shape there is nothing to collide with, so she moves freely by her
    // velocity.
    if (!m_map || !m_shape) {
        updateMovementNoClip(s);
        return;
    }
    // Taken before the step, since moveObjectPhysics changes position and velocity in place. The
    // first value shows later whether a wall stopped her, the second whether she met a floor from
    // above or from the side.
    float const forwardBefore = m_velocity.x;
    float const feetBefore = m_position.y + m_shape->getLocalBounds().min.y;
    CollShape* hit = nullptr;
    MathVector normal;
    int const flags = m_map->moveObjectPhysics(m_position, m_velocity, s, m_shape, &hit, normal);
    m_shape->setPosition(m_position);
    if (m_map->isInFallBox(this))
        playerFail();
    // Scaled by the length of the step, so the harm per second does not depend on the frame rate:
    // 0.1 s gives 0.69.
    if (m_map->isInPainBox(this))
        hurt(s * PAIN_PER_SECOND, true);
    if ((flags & (CollShape::CONTACT_FLOOR_SLOPE_POS_X | CollShape::CONTACT_FLOOR_SLOPE_NEG_X)) !=
        0) {
        // Must come before the next line, which reads the vertical speed to choose between running
        // up and sliding down.
        if (getForwardSpeed() < 0.0f)
            m_velocity.reverse();
        // A vertical speed of zero counts as going up. Returning here keeps a slope contact out of
        // the wall, floor and fall handling below.
        stateTransition(m_velocity.y >= 0.0f ? STATE_RAMP_RUN_UP : STATE_RAMP_SLIDE);
        return;
    }
    // Horizontal speed that was there before the step and is exactly zero after it means that
    // something blocked her.
    if (forwardBefore != 0.0f && m_velocity.x == 0.0f)
        hitWall();
    if ((flags & CollShape::CONTACT_POS_Y) != 0 && hit) {
        MathOrthoBox const& box = hit->getBounds();
        float const top = box.max.y;
        MathOrthoBox const& local = m_shape->getLocalBounds();
        // Her feet were below the top before the step, so she reached the box at its edge and did
        // not land on it. The tolerance keeps a small error in height from counting as that.
        if (feetBefore < top - GameCommon::TOLERANCE) {
            // Came up against the top corner: on it when the centre is close enough.
            float const x = m_position.x;
            if (x >= box.min.x && x <= box.max.x) {
                groundPlayer();
            } else if (x < box.min.x) {
                // A fifth of her half width may make up the gap. With a half width of 0.5 and an
                // edge at 10, a centre at 9.92 reaches 10.02 and is put on top, while 9.8 reaches
                // just 9.9 and is pushed away.
                if (x + 0.2f * local.max.x >= box.min.x) {
                    // Set slightly inside the edge, so that her centre lies within the box's range
                    // at the next test.
                    m_position.x = box.min.x + 0.02f;
                    m_position.y = top;
                } else {
                    // Too far out to stand: a push away from the box and a slight lift take her
                    // clear of the corner.
                    m_velocity.x -= 1.0f;
                    m_velocity.y = 0.1f;
                }
            } else {
                // The mirror of the left edge; local.min.x is the negative side of her shape, so
                // adding it reaches back towards the box.
                if (x + 0.2f * local.min.x <= box.max.x) {
                    m_position.x = box.max.x - 0.02f;
                    m_position.y = top;
                } else {
                    m_velocity.x += 1.0f;
                    m_velocity.y = 0.1f;
                }
            }
        } else {
            groundPlayer();
        }
        m_material = hit->getMaterial();
    } else if (m_velocity.y != 0.0f) {
        // Reached with no floor contact and some vertical speed, upward or downward, so it also
        // runs while she is rising.
        fallPlayer();
    }
    if ((flags & CollShape::CONTACT_NEG_Y) != 0)
        hitHead();
}

void GameObjectPlayer::updateMovementLinearInterpolation(int dt) {
    m_positionInterpolation.update(dt);
    MathVector const p = m_positionInterpolation.getCurrentValue();
    if (m_interpolationCollides && m_map && m_shape) {
        // The shape is moved to the new point to test it, so on a hit it has to be put back
        // together with the position.
        m_shape->setPosition(p);
        if (m_map->intersects(m_shape.get(), SyloMap::ATTRIBUTE_SOLID)) {
            // Only a hit while moving up counts as a bump of the head.
            if (p.y > m_prevPosition.y)
                hitHead();
            // She is held at the previous position, but the interpolation is not stopped and its
            // time runs on, so the next update tests a later point.
            m_position = m_prevPosition;
            m_shape->setPosition(m_position);
            return;
        }
    }
    m_position = p;
}

void GameObjectPlayer::startPositionInterpolation(MathVector const& from, MathVector const& to,
                                                  int ms,
                                                  InterpolationTimed::InterpolationType type,
                                                  bool colliding) {
    m_positionInterpolation.start(from, to, ms, type);
    m_interpolationCollides = colliding;
}

void GameObjectPlayer::startPositionLinearInterpolation(MathVector const& from,
                                                        MathVector const& to, int ms,
                                                        bool colliding) {
    startPositionInterpolation(from, to, ms, InterpolationTimed::LINEAR, colliding);
}

void GameObjectPlayer::completePositionInterpolation() {
    if (m_positionInterpolation.isFinished())
        return;
    m_positionInterpolation.stop();
    // Jumps straight to the end point without a collision test, even when the interpolation was
    // started as colliding.
    m_position = m_positionInterpolation.getEndValue();
}

void GameObjectPlayer::initLineMovement(MathVector const& direction, float speed, bool colliding) {
    m_lineMovement = true;
    m_lineSpeed = speed;
    m_lineDirection = direction;
    m_lineDirection.normalise();  // a zero direction stays zero: the runner stands
    // Mode 0 passes through everything, 1 collides, and 2 means that she has hit something and
    // stands still.
    m_lineMode = colliding ? 1 : 0;
    m_velocity = m_lineDirection * speed;
}

void GameObjectPlayer::deinitLineMovement() {
    // The velocity is left as the line last set it, so the movement that follows starts with that
    // speed.
    m_lineMovement = false;
}

void GameObjectPlayer::updateLineMovement(float s) {
    // Rebuilt on each step, so a new m_lineSpeed from updateVelocity takes effect at once. In mode
    // 2 the velocity is still set, but the position no longer changes.
    m_velocity = m_lineDirection * m_lineSpeed;
    if (m_lineMode == 0) {
        m_position += m_velocity * s;
    } else if (m_lineMode == 1) {
        if (!m_map || !m_shape) {
            m_position += m_velocity * s;
        } else {
            // A copy goes to moveObject, so a contact cannot alter the line velocity in
            // m_velocity. Any contact switches to mode 2, which lasts until initLineMovement is
            // called again.
            MathVector v = m_velocity;
            if (m_map->moveObject(m_position, v, s, m_shape) != 0)
                m_lineMode = 2;
        }
    }
}

// Contacts.

void GameObjectPlayer::groundPlayer() {
    if (m_achievements)
        m_achievements->registerMapCollision();
    // Floor contact is reported on every grounded physics step, so states such as running fall to
    // the default and nothing changes for them.
    switch (m_state) {
        case STATE_FALLING_VERTICALLY:
        case STATE_FALLING_FORWARDS:
        case STATE_FLYKICK:
            // A roll asked for in time wins over both other outcomes, however hard the fall.
            if (m_rollRequestTimer > 0) {
                stateTransition(STATE_ROLLING);
            } else if (m_prevVelocity.y >= SOFT_LANDING_SPEED) {
                stateTransition(m_state == STATE_FALLING_VERTICALLY ? STATE_IDLE : STATE_RUNNING);
                // After the transition: leaving a forward fall clears the sub-state.
                animStateTransition(ANIM_STATE_LANDING);
            } else {
                if (m_achievements)
                    m_achievements->registerBadLanding();
                stateTransition(STATE_CRASH);
            }
            break;
        case STATE_WALL_SLIDE:
            stateTransition(STATE_IDLE);
            break;
        case STATE_RAMP_RUN_UP:
        case STATE_RAMP_SLIDE:
            stateTransition(STATE_RUNNING);
            break;
        default:
            break;
    }
}

void GameObjectPlayer::fallPlayer() {
    switch (m_state) {
        case STATE_IDLE:
            stateTransition(STATE_FALLING_VERTICALLY);
            break;
        case STATE_RUNNING:
        case STATE_SLIDING: {
            // Leaving an edge becomes a slide if the ground below is a ramp that drops away in the
            // facing direction and its top is within 0.5 of her. At a height of 3.2, a top at 3.0
            // gives a slide and one at 2.4 a fall.
            CollShape* below = shapeBelow(m_position);
            CollShape::ShapeType const fallingAway = m_facingDir == FACING_RIGHT
                                                         ? CollShape::ORTHO_RAMP_NEG_X
                                                         : CollShape::ORTHO_RAMP_POS_X;
            bool const ramp = below && below->getShapeType() == fallingAway &&
                              std::fabs(below->getBounds().max.y - m_position.y) <= 0.5f;
            stateTransition(ramp ? STATE_RAMP_SLIDE : STATE_FALLING_FORWARDS);
            break;
        }
        case STATE_FALLING_VERTICALLY:
        case STATE_FALLING_FORWARDS:
            // Still showing the jump once she drops: her clip is the fall's.
            if (m_animPlayer && m_animPlayer->getAnimID() == runnerclips::JUMP.clip &&
                m_velocity.y <= 0.0f)
                refreshAnimation();
            break;
        // These states have their own vertical movement or ending, so a missing floor does not
        // break them off.
        case STATE_CRASH:
        case STATE_WALL_CLIMB:
        case STATE_CLAMBER:
        case STATE_HANG:
        case STATE_WALL_RUN:
        case STATE_WALL_SLIDE:
        case STATE_SWINGING:
        case STATE_ZIP_LINE:
        case STATE_MELEED_IN_THE_FACE:
        case STATE_PRONE:
        case STATE_FLYKICK:
            break;
        // Any state not named above, such as rolling or stopping, turns into a forward fall when
        // the floor is gone.
        default:
            stateTransition(STATE_FALLING_FORWARDS);
            break;
    }
}

void GameObjectPlayer::hitWall() {
    if (m_achievements)
        m_achievements->registerMapCollision();
    if (m_state == STATE_FALLING_VERTICALLY)
        return;
    // In a forward fall a wall is a chance for an in-flight wall action. On the ground it ends the
    // run, and in a vertical fall it is ignored.
    if (m_state == STATE_FALLING_FORWARDS)
        checkWallAction(m_facingDir, false, WALL_ACTIONS_IN_FLIGHT);
    else
        stateTransition(STATE_IDLE);
}

void GameObjectPlayer::hitHead() {
    if (m_state == STATE_WALL_CLIMB)
        stateTransition(STATE_FALLING_VERTICALLY);
}

void GameObjectPlayer::snapPlayerToGround() {
    if (!m_map)
        return;
    float const d = m_map->calculateCollisionMoveOut(MathLine(m_position, 0.0f, 1.0f, 0.0f),
                                                     SyloMap::ATTRIBUTE_SOLID);
    // Zero means there is nothing to move out of, and both speed and height are kept. Otherwise
    // she is lifted by the distance and her vertical speed is cleared.
    if (d != 0.0f) {
        m_velocity.y = 0.0f;
        m_position.y += d;
    }
}

bool GameObjectPlayer::probe(MathVector const& from, MathVector const& dir, float& t0, float& t1) {
    // Without a map the result is false and t0 and t1 are left untouched.
    return m_map && m_map->intersects(MathLine(from, dir), SyloMap::ATTRIBUTE_SOLID, t0, t1);
}

CollShape* GameObjectPlayer::shapeBelow(MathVector const& from) {
    return m_map ? m_map->getAttributeShapeAt(MathLine(from, 0.0f, -1.0f, 0.0f),
                                              SyloMap::ATTRIBUTE_SOLID)
                 : nullptr;
}

// Jumps.

void GameObjectPlayer::playerJump(bool boosted, bool fromInput) {
    // Kept because the transition overwrites m_state, and the ramp cases further down need to know
    // where the jump began.
    PlayerState const from = m_state;
    stateTransition(from == STATE_IDLE ? STATE_FALLING_VERTICALLY : STATE_FALLING_FORWARDS);
    float const facing = static_cast<float>(m_facingDir);
    if (boosted) {
        // Raises a slow run to 5.5 but does not brake a faster one: 4 becomes 5.5, 7 stays 7.
        setForwardSpeed(std::max(getForwardSpeed(), 5.5f));
        m_velocity.y = 8.15f;
        animStateTransition(ANIM_STATE_BOOSTED_JUMP);
        clearGesture(GESTURE_UP);
    } else if (m_map && m_map->intersects(m_position, SyloMap::ATTRIBUTE_LONG_JUMP)) {
        // A jump from idle went to the vertical fall above; a long jump travels forward, so it
        // needs the forward fall from any start.
        stateTransition(STATE_FALLING_FORWARDS);
        setForwardSpeed(12.0f);
        m_velocity.y = 7.0f;
        animStateTransition(ANIM_STATE_LONG_JUMP);
    } else {
        // A plain jump keeps its horizontal speed, except from ramps: a slide leaves at 10
        // forward, and a run up trades some of that for height with 6.5 both ways.
        m_velocity.y = 5.0f;
        if (from == STATE_RAMP_SLIDE) {
            m_velocity.x = facing * 10.0f;
        } else if (from == STATE_RAMP_RUN_UP) {
            m_velocity.x = facing * 6.5f;
            m_velocity.y = 6.5f;
        }
    }
    clearGesture(GESTURE_JUMP);
    // Read by setupAnimation to choose between JUMP and JUMP_LAUNCHED while she rises.
    m_jumpFromInput = fromInput;
    if (m_objectType == 0)
        playSequence(boosted ? 4 : 3);
    else if (m_objectType == 1)
        playSequence(boosted ? 10 : 9);
}

// Tilt.

float GameObjectPlayer::getAccelerometerTilt(bool withNoise) {
    float const noise = withNoise ? m_tiltNoiseFilter.getFilteredValue() : 0.0f;
    LevelData* levels = services().levels;
    // In multiplayer the device is not read, and half the noise alone sways her.
    if (levels && levels->isMultiplayerMode())
        return 0.5f * noise;
    LevelHost* s = host();
    float const device = s ? s->getTilt() : 0.0f;
    // The device reading is amplified, so a quarter of its unit already gives full tilt without
    // noise. A reading of 0.1 with noise of 0.5 gives 0.4 + 0.55 = 0.95.
    return std::clamp(4.0f * device + 1.1f * noise, -1.0f, 1.0f);
}

void GameObjectPlayer::updateAccelerometerNoise(int dt) {
    m_tiltNoiseTimer -= dt;
    // A new random target is drawn about every 2.1 seconds, and the filter moves towards it
    // between draws, so the sway drifts instead of jumping. Without a random source the target is
    // 0.
    if (m_tiltNoiseTimer < 0) {
        util::GameRandom* random = services().random;
        m_tiltNoiseFilter.setTargetValue(random ? random->randFloat(-1.0f, 1.0f) : 0.0f);
        m_tiltNoiseTimer = NOISE_RETARGET_TIME;
    }
    m_tiltNoiseFilter.update(dt);
}

bool GameObjectPlayer::checkDeathFall() {
    // Speeds slower than the limit are no death fall; reaching it exactly already counts.
    if (m_velocity.y > -DEATH_FALL_SPEED)
        return false;
    CollShape* below = shapeBelow(m_position);
    // If the top of a ramp below is higher than she is, she is beside or within its slope and
    // about to meet it, so the fall is not ended here.
    if (below && below->isRamp() && below->getBounds().max.y > m_position.y)
        return false;
    playerFail();
    return true;
}
