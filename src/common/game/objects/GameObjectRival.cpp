/*
 * Runs a rival along a looping list of path points and lets him trade blows with the player. On
 * each update the player's distance is refreshed first, because it decides whether the rest runs;
 * the brain state then sets the velocity, the position step moves the body with it, and facing and
 * combat timing follow. Brain, body and animation states are separate, and most brain changes set
 * the other two. Floor, wall and ramp contacts found while moving feed back into those states. The
 * boss builds on this with a wake-up distance and slide attacks of his own.
 */
#include "game/objects/GameObjectRival.h"

#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/Path.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "microedition/m3g/Node.h"
#include "util/GameRandom.h"

#include <cmath>

using MathTrig::PI;
using playercommon::playPoolEvent;
using playercommon::POOL_FIGHT;

namespace {

constexpr float REACHED = 0.7f;
constexpr float STEP_PROBE = 0.51f;
// This and the two limits below are squared distances: 20, 9 and 6 units. They are compared with a
// distance already cut to a whole number, so 400.9 still counts as 400.
constexpr int UPDATE_DIST_SQ = 400;
constexpr int BOSS_WAKE_DIST_SQ = 81;
constexpr int APPROACH_DIST_SQ = 36;

float horizontalLengthSq(MathVector const& v) {
    return v.x * v.x + v.z * v.z;
}

}  // namespace

GameObjectRival::GameObjectRival(SyloMap* map, int type, int modelId, int blendSet, float x,
                                 float y, float z, int pathIndex)
    : GameObjectNPC(map, type, x, y, z) {
    setVisualAssets(modelId, blendSet);
    m_standShape = new CollOctahedron(-0.5f, 0.0f, -0.5f, 0.5f, 1.8f, 0.5f);
    m_standShape->setBounce(0.0f);
    m_slideShape = new CollOctahedron(-0.5f, 0.0f, -0.5f, 0.5f, 0.5f, 0.5f);
    m_slideShape->setBounce(0.0f);
    // m_shape points at one of the two shapes above and owns neither role for good;
    // stateTransition swaps it. Both start at the feet and differ only in height, 1.8 against 0.5.
    m_shape = m_standShape;
    m_shape->setPosition(m_position);
    m_path = map ? map->getPath(pathIndex) : nullptr;
    if (m_objectNode) {
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, getGlobalBounds());
        if (m_map)
            m_map->addCullObject(m_objectNodeCull);
        m_objectNode->setTranslation(x, y, z);
    }
    brainStateTransition(BRAIN_FOLLOW_PATH);
    m_turnSpeed = 4.0f * PI;
}

void GameObjectRival::resetLevel() {
    GameObject::resetLevel();
    m_pathNode = 0;
    m_combatStarted = false;
    m_savedBrainState = BRAIN_NONE;
    m_hitCount = 0;
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
    brainStateTransition(BRAIN_FOLLOW_PATH);
}

// Gives the rise that returns a jumper to his starting height after covering dx at speed vx. Both
// inputs lose sign and fraction first: dx 8.6 and vx -4.3 become 8 and 4, so t is 2 and the result
// is -GRAVITY.
float GameObjectRival::jumpUpVelocity(float dx, float vx) {
    float const speed = std::trunc(std::fabs(vx));
    // Too slow for a jump to mean anything: no rise rather than a division by zero.
    if (speed < 1.0f)
        return 0.0f;
    float const t = std::trunc(std::fabs(dx)) / speed;
    return -0.5f * GRAVITY * t;
}

void GameObjectRival::refreshPlayerDistance() {
    m_player = findPlayer();
    // With no player the distance becomes the largest int, so the range checks fail without
    // needing a null test of their own.
    m_playerDistSq = m_player ? static_cast<int>(getDistanceToSq(m_player)) : 0x7fffffff;
}

bool GameObjectRival::shouldUpdate() {
    LevelHost* s = host();
    if (m_state == STATE_NEW || (s && s->isIntroCamera()))
        return false;
    return m_playerDistSq <= UPDATE_DIST_SQ;
}

void GameObjectRival::update(int ms) {
    refreshPlayerDistance();
    // Returning here skips the base update too, so a rival out of range is frozen entirely. The
    // check is virtual, and the boss replaces it.
    if (!shouldUpdate())
        return;
    GameObjectNPC::update(ms);
    updateBrain(ms);
    updatePosition(ms);
    updateFacing(ms);
    updateCombatTimer();
}

void GameObjectRival::updateCombatTimer() {
    if (m_combatStarted || !m_player)
        return;
    MathVector const& p = m_player->getPosition();
    // Facing angles below PI look toward negative x, so he faces the player when both comparisons
    // agree.
    bool const facing = (m_facing < PI) == (p.x < m_position.x);
    bool inRange;
    if (facing)
        inRange = m_playerDistSq <= 144;
    else
        inRange = getType() != GameObjectRivalBoss::TYPE && m_playerDistSq * 4 <= 9;
    if (std::fabs(m_position.z) > 0.5f || !inRange || std::fabs(m_position.y - p.y) > 4.0f ||
        !checkLOSWithPlayer(m_player))
        return;
    m_combatStarted = true;
    if (LevelHost* s = host())
        s->startCombatTime();
}

// The path.

int GameObjectRival::pointCount() const {
    return m_path ? m_path->getPointCount() : 0;
}

PathPoint const* GameObjectRival::nextPoint() const {
    return m_path ? m_path->getPoint(m_pathNode) : nullptr;
}

// Consumes the point just reached: takes the run speed from it, moves the index on, wrapping from
// last to first, and starts the move its kind asks for. On return toNext leads to the new target.
// The result tells followPathStep whether to steer there at once; false leaves the velocity as it
// is.
bool GameObjectRival::onReachedNode(MathVector& toNext) {
    PathPoint const* reached = nextPoint();
    int const count = pointCount();
    if (!reached || count == 0)
        return false;
    // Path values are in thousandths, so 4500 becomes a speed of 4.5.
    m_runSpeed = static_cast<float>(reached->m_value) * 0.001f;
    m_pathNode = (m_pathNode + 1) % count;
    toNext = *nextPoint() - m_position;
    // Ends the previous special move first. Otherwise a second point of the same kind would be
    // ignored by brainStateTransition as no change. The range test depends on the order of the
    // enum.
    if (m_brainState >= BRAIN_JUMP_TO_POINT && m_brainState <= BRAIN_CLIMB)
        brainStateTransition(BRAIN_FOLLOW_PATH);
    switch (reached->m_kind) {
        case PathPoint::KIND_JUMP:
            // The jump is sized with the current horizontal velocity, not the speed just read from
            // the point, because returning false keeps that velocity for the flight.
            m_velocity.y = jumpUpVelocity(toNext.x, m_velocity.x);
            brainStateTransition(BRAIN_JUMP);
            return false;
        case PathPoint::KIND_JUMP_TO_NEXT:
            brainStateTransition(BRAIN_JUMP_TO_POINT);
            return false;
        case PathPoint::KIND_CLIMB:
            brainStateTransition(BRAIN_CLIMB);
            return true;
        case PathPoint::KIND_SLIDE:
            brainStateTransition(BRAIN_SLIDE);
            return true;
        case PathPoint::KIND_WALL_RUN:
            brainStateTransition(BRAIN_WALL_RUN);
            return false;
        default:
            return true;
    }
}

bool GameObjectRival::hasPastPathNode(MathVector const& toNext) const {
    if (horizontalLengthSq(toNext) <= REACHED * REACHED)
        return true;
    // The first point has no predecessor here, so it can be reached by closeness alone.
    if (m_pathNode < 1)
        return false;
    MathVector const previous = *m_path->getPoint(m_pathNode - 1);
    MathVector const next = *nextPoint();
    // Catches a point overshot in one long step. With points at x 0 and 10 and the rival at 10.9,
    // he is 0.9 away and outside REACHED, but 118.8 exceeds 100, so it counts as passed.
    return (m_position - previous).getLengthSq() > (next - previous).getLengthSq();
}

void GameObjectRival::followPathStep() {
    // Off the ground nothing is steered, which lets a jump keep the velocity it was launched with.
    if (!onGround() || !nextPoint())
        return;
    MathVector toNext = *nextPoint() - m_position;
    if (hasPastPathNode(toNext) && !onReachedNode(toNext))
        return;
    MathVector w = toNext;
    w.y = 0.0f;
    if (!w.isZero())
        w.setLength(m_runSpeed);
    // The vertical velocity is left alone so that this steering does not cancel a fall or a rise.
    m_velocity.x = w.x;
    m_velocity.z = w.z;
    m_targetFacing = angleToward(w.x, w.z);
}

void GameObjectRival::onRailsStep() {
    if (!nextPoint())
        return;
    MathVector toNext = *nextPoint() - m_position;
    if (toNext.getLength() <= REACHED) {
        onReachedNode(toNext);
        return;
    }
    // Safe to scale without a zero check, since the length is above REACHED here. All three
    // components are replaced, so the rival heads straight for the point through the air.
    toNext.setLength(m_runSpeed);
    m_velocity = toNext;
    m_targetFacing = angleToward(toNext.x, toNext.z);
}

void GameObjectRival::climbStep() {
    if (!nextPoint())
        return;
    MathVector toNext = *nextPoint() - m_position;
    if (toNext.y < 0.0f) {
        // Cleared before the point is handled, so that a jump point can still set its own rise.
        m_velocity.y = 0.0f;
        onReachedNode(toNext);
        return;
    }
    // Climbing uses the full speed upward and adds only the x share of the direction. For an
    // offset of (3, 4, 0) and speed 5, the velocity is 5 up and 3 across.
    m_velocity.y = m_runSpeed;
    if (!toNext.isZero())
        toNext.setLength(m_runSpeed);
    m_velocity.x = toNext.x;
}

// Brain.

void GameObjectRival::brainStateTransition(BrainState b) {
    if (b == m_brainState)
        return;
    switch (b) {
        case BRAIN_FOLLOW_PATH:
            stateTransition(STATE_RUNNING);
            animStateTransition(ANIM_RUN);
            break;
        case BRAIN_JUMP:
        case BRAIN_JUMP_TO_POINT:
            animStateTransition(ANIM_JUMP);
            stateTransition(STATE_AIRBORNE);
            break;
        case BRAIN_SLIDE:
            animStateTransition(ANIM_SLIDE);
            stateTransition(STATE_SLIDING);
            break;
        case BRAIN_WALL_RUN:
            animStateTransition(ANIM_WALL_RUN);
            break;
        case BRAIN_CLIMB:
            animStateTransition(ANIM_CLIMB);
            break;
        case BRAIN_CLAMBER:
            animStateTransition(ANIM_CLAMBER);
            break;
        case BRAIN_KNOCKED_DOWN:
            setNoVelocity();
            // Works because m_brainState is not overwritten until the end of this method;
            // BRAIN_RECOVER later returns to the saved state.
            m_savedBrainState = m_brainState;
            animStateTransition(ANIM_KNOCKED_DOWN);
            break;
        default:
            break;
    }
    m_brainState = b;
}

void GameObjectRival::updateBrain(int /*ms*/) {
    switch (m_brainState) {
        case BRAIN_FOLLOW_PATH:
        case BRAIN_SLIDE:
            followPathStep();
            break;
        case BRAIN_JUMP_TO_POINT:
        case BRAIN_WALL_RUN:
            onRailsStep();
            break;
        case BRAIN_CLIMB:
            climbStep();
            break;
        case BRAIN_CLAMBER:
            m_velocity.y = 0.0f;
            if (!isAnimating())
                brainStateTransition(BRAIN_FOLLOW_PATH);
            break;
        case BRAIN_KNOCKED_DOWN:
            // Other rivals stay down until the level resets. The boss waits for his clip to end,
            // gets up after the first two hits, and on the third completes the level.
            if (getType() != GameObjectRivalBoss::TYPE || isAnimating())
                break;
            if (m_hitCount <= 2) {
                brainStateTransition(BRAIN_RECOVER);
            } else if (LevelHost* s = host()) {
                if (s->isPlaying())
                    s->completeLevel();
            }
            break;
        case BRAIN_RECOVER:
            if (!isAnimating())
                brainStateTransition(m_savedBrainState);
            break;
        default:
            break;
    }
}

// Body.

void GameObjectRival::updatePosition(int ms) {
    float const s = static_cast<float>(ms) * 0.001f;
    // On a ramp the body slides along the straight line stored by stateTransition, bypassing
    // physics and contacts until the line is used up.
    if (m_state == STATE_RAMP_RUN_UP || m_state == STATE_RAMP_SLIDE) {
        MathVector d = m_rampEnd - m_rampStart;
        d.z = 0.0f;
        MathVector const run = d;
        if (!d.isZero())
            d.setLength(m_runSpeed);
        m_position += d * s;
        MathVector const done = m_position - m_rampStart;
        // Compares squared lengths in the x-y plane. On a run of (4, 3), having moved (4.1, 3.1)
        // gives 26.42 against 25, so the ramp is finished.
        if (run.x * run.x + run.y * run.y < done.x * done.x + done.y * done.y) {
            stateTransition(STATE_RUNNING);
            animStateTransition(ANIM_RUN);
        }
        if (m_objectNode)
            m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
        return;
    }
    int contacts = 0;
    CollShape* floor = nullptr;
    if (m_map && m_shape) {
        MathVector normal;
        contacts = m_map->moveObjectPhysics(m_position, m_velocity, s, m_shape, &floor, normal);
    }
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
    if (contacts & CollShape::CONTACT_POS_Y) {
        if (m_state == STATE_FALLING)
            stateTransition(STATE_RUNNING);
        // A plain jump ends on landing. BRAIN_JUMP_TO_POINT is not ended here, as it lasts until
        // its point is reached.
        if (m_brainState == BRAIN_JUMP)
            brainStateTransition(BRAIN_FOLLOW_PATH);
        if (floor && floor->isRamp()) {
            bool const uphill =
                (floor->getShapeType() == CollShape::ORTHO_RAMP_POS_X && m_velocity.x > 0.0f) ||
                (floor->getShapeType() == CollShape::ORTHO_RAMP_NEG_X && m_velocity.x < 0.0f);
            if (uphill) {
                m_rampShape = floor;
                stateTransition(STATE_RAMP_RUN_UP);
                animStateTransition(ANIM_RAMP_RUN_UP);
                return;
            }
        }
    } else if (m_velocity.y < 0.0f && m_map) {
        // Descending without floor contact: a ramp whose top is within 0.5 of the feet is entered
        // as a slide when he moves down it. With no such ramp below, he is falling.
        CollShape* below = m_map->getAttributeShapeAt(MathLine(m_position, 0.0f, -1.0f, 0.0f),
                                                      SyloMap::ATTRIBUTE_SOLID);
        if (below && below->isRamp() &&
            std::fabs(below->getBounds().max.y - m_position.y) <= 0.5f) {
            bool const downhill =
                (below->getShapeType() == CollShape::ORTHO_RAMP_POS_X && m_velocity.x < 0.0f) ||
                (below->getShapeType() == CollShape::ORTHO_RAMP_NEG_X && m_velocity.x > 0.0f);
            if (downhill) {
                m_rampShape = below;
                stateTransition(STATE_RAMP_SLIDE);
                animStateTransition(ANIM_RAMP_SLIDE);
            }
        } else {
            stateTransition(STATE_FALLING);
        }
    }
    // Contact flags name the way the surface faces, so a wall ahead of a rival looking toward
    // positive x reports CONTACT_NEG_X.
    bool const wall = ((contacts & CollShape::CONTACT_NEG_X) && m_facing > PI) ||
                      ((contacts & CollShape::CONTACT_POS_X) && m_facing < PI);
    if (!wall || !m_map || !m_shape)
        return;
    float const along = std::fabs(m_facing - PI * 0.5f) <= 0.01f ? -STEP_PROBE : STEP_PROBE;
    MathLine const probe(m_position + getForwardDirection() * along, 0.0f, 1.0f, 0.0f);
    MathOrthoBox const& local = m_shape->getLocalBounds();
    float tMin = local.min.y;
    float tMax = local.max.y;
    // The probe runs up the body's height and tMax comes back as the obstacle's top. If that is
    // below the head he is lifted over it: a top at 1.2 under a height of 1.8 raises him by 1.4.
    if (m_map->intersects(probe, SyloMap::ATTRIBUTE_SOLID, tMin, tMax) && tMax < local.max.y) {
        m_position.y += tMax + 0.2f;
        setNoVelocity();
        brainStateTransition(BRAIN_CLAMBER);
    }
}

// Ramp states need m_rampShape set beforehand; it is used to fix the start and end of the run and
// then cleared.
void GameObjectRival::stateTransition(NPCState s) {
    if (s == m_state)
        return;
    if ((m_state == STATE_RAMP_RUN_UP || m_state == STATE_RAMP_SLIDE) && m_objectNode)
        m_objectNode->setOrientation(0.0f, 0.0f, 0.0f, 1.0f);
    // Other states keep whichever shape was in use, so a slide that turns into a fall stays low
    // until he runs again.
    if (s == STATE_SLIDING)
        m_shape = m_slideShape;
    else if (s == STATE_RUNNING)
        m_shape = m_standShape;
    // The two shapes hold separate positions, so the one just chosen must be brought to the body.
    if (m_shape)
        m_shape->setPosition(m_position);
    if (s == STATE_RAMP_RUN_UP && m_rampShape) {
        MathOrthoBox const& b = m_rampShape->getBounds();
        m_rampStart = m_position;
        // The high end is at max x on a POS_X ramp and at min x on a NEG_X one. The corner's z
        // does not matter, because updatePosition drops it.
        m_rampEnd = m_rampShape->getShapeType() == CollShape::ORTHO_RAMP_POS_X
                        ? b.max
                        : MathVector(b.min.x, b.max.y, 0.0f);
        m_rampShape = nullptr;
    } else if (s == STATE_RAMP_SLIDE && m_rampShape) {
        MathOrthoBox const& b = m_rampShape->getBounds();
        m_rampStart = m_position;
        bool const posX = m_rampShape->getShapeType() == CollShape::ORTHO_RAMP_POS_X;
        m_rampEnd = posX ? b.min : MathVector(b.max.x, b.min.y, 0.0f);
        if (m_objectNode)
            m_objectNode->setOrientation(posX ? 30.0f : -30.0f, 0.0f, 0.0f, 1.0f);
        m_rampEnd.y += 0.3f;
        m_rampShape = nullptr;
    }
    m_state = s;
}

// Repeating the current state does nothing, so a looping clip is not restarted. Clamber and
// knock-down must play ONCE, since updateBrain waits for isAnimating to turn false.
void GameObjectRival::animStateTransition(AnimState a) {
    if (a == m_animState)
        return;
    switch (a) {
        case ANIM_RUN:
            startBlendedAnim(runnerclips::RUN, LOOP);
            break;
        case ANIM_JUMP:
            startBlendedAnim(runnerclips::JUMP, ONCE);
            break;
        case ANIM_SLIDE:
            startBlendedAnim(runnerclips::SLIDE, ONCE);
            break;
        case ANIM_WALL_RUN:
            if (m_velocity.x > 0.0f)
                startBlendedAnim(runnerclips::WALL_RUN_LEFT, LOOP);
            else
                startBlendedAnim(runnerclips::WALL_RUN_RIGHT, LOOP);
            break;
        case ANIM_CLIMB:
            startBlendedAnim(runnerclips::WALL_CLIMB, LOOP);
            break;
        case ANIM_CLAMBER:
            startBlendedAnim(runnerclips::CLAMBER_HALF_AIR, ONCE);
            break;
        case ANIM_RAMP_SLIDE:
            startBlendedAnim(runnerclips::RAMP_SLIDE, LOOP);
            break;
        case ANIM_RAMP_RUN_UP:
            startBlendedAnim(runnerclips::RAMP_RUN_UP, LOOP);
            break;
        case ANIM_KNOCKED_DOWN:
            startBlendedAnim(runnerclips::MELEED, ONCE);
            break;
        default:
            break;
    }
    m_animState = a;
}

// Contacts.

void GameObjectRival::collidedWith(GameObject* other) {
    // Ignoring contacts while down or recovering keeps one attack from being counted as several
    // hits.
    if (m_state == STATE_NEW || m_brainState == BRAIN_KNOCKED_DOWN ||
        m_brainState == BRAIN_RECOVER || !other || !other->isFlagSet(FLAG_PLAYER))
        return;
    GameObjectPlayer* player = GameObjectPlayer::fromObject(other);
    if (!player)
        return;
    bool const attacking = player->isSliding() || player->isKicking() || player->isRolling();
    bool const exposed =
        m_state != STATE_AIRBORNE && m_state != STATE_FALLING && m_state != STATE_RAMP_SLIDE;
    if (attacking && m_brainState == BRAIN_FOLLOW_PATH && exposed) {
        brainStateTransition(BRAIN_KNOCKED_DOWN);
        ++m_hitCount;
        LevelHost* s = host();
        if (AchievementData* achievements = services().achievements)
            achievements->registerRivalKill(s ? s->getRaceTime() : 0);
        playPoolEvent(this, POOL_FIGHT, 1);
    } else if (m_brainState == BRAIN_SLIDE && !player->isMeleed()) {
        player->meleeByCop(this);
        playPoolEvent(this, POOL_FIGHT, 1);
    }
}

// The two kinds.

GameObjectRivalGeneral::GameObjectRivalGeneral(SyloMap* map, float x, float y, float z,
                                               int pathIndex)
    : GameObjectRival(map, TYPE, 15, 0, x, y, z, pathIndex) {}

GameObjectRivalBoss::GameObjectRivalBoss(SyloMap* map, float x, float y, float z, int pathIndex)
    : GameObjectRival(map, TYPE, 16, 0, x, y, z, pathIndex) {
    LevelData* levels = services().levels;
    // Chosen once, at construction. Outside the last story level, or without level data, he
    // updates like an ordinary rival and makes no slide attacks of his own.
    m_plainRival = !(levels && levels->isCurrentLevelLastStory());
}

void GameObjectRivalBoss::resetLevel() {
    GameObjectRival::resetLevel();
    m_approachDecided = false;
    m_slideTimer = 0;
    m_activated = false;
}

bool GameObjectRivalBoss::shouldUpdate() {
    // Once the player has come within 9 units the boss stays awake until resetLevel, however far
    // the player then goes.
    if (!m_activated)
        m_activated = m_playerDistSq < BOSS_WAKE_DIST_SQ;
    return m_plainRival ? GameObjectRival::shouldUpdate() : m_activated;
}

void GameObjectRivalBoss::update(int ms) {
    GameObjectRival::update(ms);
    if (m_plainRival || !m_player)
        return;
    MathVector const d = m_position - m_player->getPosition();
    bool const window = m_playerDistSq < APPROACH_DIST_SQ && std::fabs(d.y) < 0.5f &&
                        getBrainState() == BRAIN_FOLLOW_PATH;
    if (window) {
        // The product is negative while he closes in: boss at 10, player at 6 and velocity -5 give
        // 4 * -5 = -20. Otherwise the decision is cleared, ready for the next approach.
        if (d.x * m_velocity.x >= 0.0f) {
            m_approachDecided = false;
        } else if (!m_approachDecided) {
            util::GameRandom* random = services().random;
            // One roll is made per approach; without m_approachDecided it would be repeated on
            // every update and a slide would become nearly certain.
            if (random && random->randPercent() < 50) {
                brainStateTransition(BRAIN_SLIDE);
                m_slideTimer = SLIDE_ATTACK_TIME;
            }
            m_approachDecided = true;
        }
    } else if (m_slideTimer >= 1) {
        // Starting the slide leaves BRAIN_FOLLOW_PATH and so closes the window, which lets this
        // branch count the time down and put him back on the path.
        m_slideTimer -= ms;
        if (m_slideTimer <= 0) {
            brainStateTransition(BRAIN_FOLLOW_PATH);
            m_approachDecided = false;
        }
    }
    if (m_combatStarted && m_playerDistSq > APPROACH_DIST_SQ)
        m_combatStarted = false;
}
