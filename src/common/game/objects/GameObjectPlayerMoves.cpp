// The player runner's moves against level geometry beyond running and falling: wall actions
// (clambers, hangs, wall climbs and slides), ledge scales, wall runs, ramps, zip lines, swing
// bars and the landing roll. Heights are measured above the feet.
#include "game/objects/GameObjectPlayer.h"

#include "game/AchievementData.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectZipLine.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "microedition/MathExt.h"
#include "microedition/m3g/Node.h"

#include <algorithm>
#include <cmath>

using MathTrig::PI;
using playercommon::DEATH_FALL_SPEED;
using playercommon::SWING_HANG;
using playercommon::ZIP_GRAB_MAX_T;
using playercommon::ZIP_HANG;

namespace {

// Distance ahead of the runner's origin at which checkWallAction sets up its vertical probe; a
// wall further away than this starts no wall action.
constexpr float WALL_PROBE_AHEAD = 0.51f;
// Free height needed below the feet before a hang may start.
constexpr float HANG_CLEARANCE = 2.3f;
// A hang puts the feet this far below the ledge top, whatever height the ledge was caught at.
constexpr float HANG_DROP = 2.0f;
constexpr int HANG_MOVE_TIME = 100;
constexpr int SCALE_JUMP_TIME = 100;
constexpr int POST_CLAMBER_TIME = 300;
constexpr float ZIP_LEAP_SPEED = 13.0f;
constexpr float ZIP_REACH = 2.0f;
constexpr float ZIP_REACH_UP = 2.5f;
// pi x 1.5151515: a swing period of 1.32 s.
constexpr float SWING_RATE = PI * 1.5151515f;
// Turn of the object node at a swing value of 1; swingStep scales it down with the value.
constexpr float SWING_NODE_DEGREES = 70.0f;
constexpr float RAMP_SLIDE_SPEED = 10.5f;

// Both directions have unit length, so the parameters a probe along them gives back read directly
// as heights or distances.
MathVector const UP(0.0f, 1.0f, 0.0f);
MathVector const DOWN(0.0f, -1.0f, 0.0f);

bool isFallingTowards(CollShape const* shape, int dir) {
    // A ramp that falls towards the runner coming from that side.
    return shape && shape->getShapeType() ==
                        (dir < 0 ? CollShape::ORTHO_RAMP_POS_X : CollShape::ORTHO_RAMP_NEG_X);
}

// The line's parameter interval inside the box; false when it misses. A direction component of
// zero only needs the start inside that slab.
bool lineThroughBox(MathLine const& line, MathVector const& lo, MathVector const& hi, float& enter,
                    float& exit) {
    // The interval starts practically unbounded and each axis narrows it. With a start x of 0, a
    // direction x of 4 and a box from 1 to 3, the x axis leaves 0.25 to 0.75. The result is not
    // cut to the line's own extent, so enter may be negative and callers must limit it themselves.
    enter = -1.0e30f;
    exit = 1.0e30f;
    float const s[3] = {line.start.x, line.start.y, line.start.z};
    float const d[3] = {line.direction.x, line.direction.y, line.direction.z};
    float const a[3] = {lo.x, lo.y, lo.z};
    float const b[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A division by zero is avoided here: a line parallel to the slab is either outside it for
        // good or not limited by it at all.
        if (d[i] == 0.0f) {
            if (s[i] < a[i] || s[i] > b[i])
                return false;
            continue;
        }
        float t0 = (a[i] - s[i]) / d[i];
        float t1 = (b[i] - s[i]) / d[i];
        // With a negative direction the far side is met first, so the two values change places to
        // keep t0 the entry.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    // A line that just touches an edge or corner still counts as a hit, since equal values pass.
    return enter <= exit;
}

}  // namespace

// Wall actions.

bool GameObjectPlayer::checkWallAction(FacingDir dir, bool fromClimb, int flags) {
    // A runner already at death fall speed catches no wall. For the rest, the actions are tried in
    // a fixed order, clambers before the hang and the hang before climb and slide, and the first
    // that fits ends the check. A false result does not mean the state is unchanged: the branches
    // below may have sent the runner to running or to falling.
    if (m_velocity.y <= -DEATH_FALL_SPEED || !m_map || !m_shape)
        return false;
    MathOrthoBox const& local = m_shape->getLocalBounds();
    MathVector const p =
        m_position + getForwardDirection() * (WALL_PROBE_AHEAD * static_cast<float>(dir));
    // These go in as the height range to search and come back as the bottom and top of the wall
    // found. They can lie outside the range asked for, and the slide test below depends on that to
    // see a wall reaching under the feet.
    float bottom = local.min.y;
    float top = local.max.y;
    if (!probe(p, UP, bottom, top)) {
        // A climber with no wall ahead any more is past its top edge, so it goes on running, with
        // the rise dropped. The result is still false because no wall action began.
        if (fromClimb) {
            m_position += getForwardDirection() * 0.1f;
            m_velocity.y = 0.0f;
            stateTransition(STATE_RUNNING);
        }
        return false;
    }
    // Starting a little over the wall's top lets the downward search find the shape that forms the
    // ledge instead of starting exactly on its surface.
    CollShape* ledge = shapeBelow(MathVector(p.x, p.y + top + GameCommon::TOLERANCE, p.z));
    // The ledge height above the feet as it would be if the last step were repeated. After a rise
    // of 0.2 to a top of 0.6 this gives 0.4, and after a fall of 0.2 to a top of 0.9 it gives 1.1.
    float const d = (m_prevPosition.y - m_position.y) + top;

    // From a stand the ledge has to match a clamber height, 0.5 or 1.0, within the float
    // tolerance; anything between is left to the other moves.
    if ((flags & WALL_CLAMBER_STANDING) != 0) {
        if (GameCommon::compareFloats(top, 0.5f) && m_velocity.y >= 0.0f) {
            playerHalfClamber(dir, ledge);
            return true;
        }
        if (GameCommon::compareFloats(top, 1.0f)) {
            playerFullClamber(dir, ledge);
            return true;
        }
    }
    if ((flags & WALL_CLAMBER_LOW) != 0 && top > 0.0f && top <= 0.5f) {
        playerHalfClamber(dir, ledge);
        return true;
    }
    // In flight the feet seldom stop exactly at a clamber height, so the crossing is looked for
    // between top and d. A top of 0.6 with d at 0.4 spans 0.5 and starts a half clamber. The full
    // clamber takes a crossing of 1.0 both ways, so 1.1 to 0.9 and 0.9 to 1.1 both start it.
    if ((flags & WALL_CLAMBER_PASSED) != 0) {
        if (d <= 0.5f && top >= 0.5f) {
            playerHalfClamber(dir, ledge);
            return true;
        }
        if ((top <= 1.0f) != (d <= 1.0f)) {
            playerFullClamber(dir, ledge);
            return true;
        }
    }
    // Once the runner's last step went down, d is larger than top, so this leaves ledges from 1.0
    // to 1.9 above the feet. Higher ones wait until the runner has fallen further.
    if ((flags & WALL_HANG) != 0 && m_velocity.y < 0.0f && top >= 1.0f &&
        !(top > 1.9f && d > 1.0f)) {
        // The hang needs this space under the feet to be empty; near the ground the runner is left
        // to land.
        float t0 = 0.0f;
        float t1 = HANG_CLEARANCE;
        if (!probe(m_position, DOWN, t0, t1)) {
            // With feet at 5.0 and a top of 1.5 the ledge is at 6.5, so the runner is drawn to 4.5
            // over HANG_MOVE_TIME. The hang may be left before that ends, which is why hangExit
            // stops the interpolation.
            MathVector const hang(m_position.x, m_position.y + top - HANG_DROP, m_position.z);
            startPositionLinearInterpolation(m_position, hang, HANG_MOVE_TIME, false);
            stateTransition(STATE_HANG);
            return true;
        }
    }
    if ((flags & WALL_CLIMB_OR_SLIDE) != 0) {
        // The speed of the frame before decides, taken along the facing, so a runner just halted
        // by this wall can still climb it.
        float const prevSpeed = m_prevVelocity.x * static_cast<float>(m_facingDir);
        // A climb needs a rising runner, a wall at least 1.0 high and more than 5.0 of speed into
        // it.
        if (top > 0.5f && top - bottom >= 1.0f && prevSpeed > 5.0f && m_velocity.y > 0.0f) {
            stateTransition(STATE_WALL_CLIMB);
            return true;
        }
        // A slide needs the wall to cover the whole body and go on below the feet, and the runner
        // must no longer be rising.
        if (bottom < local.min.y && top >= local.max.y && m_velocity.y <= 0.0f) {
            stateTransition(STATE_WALL_SLIDE);
            return true;
        }
        // With no climb or slide possible the runner drops. A slide under way is kept as long as
        // the wall still reaches below the feet, even where it no longer covers the head. For a
        // runner already falling vertically the transition does nothing.
        if (!(m_state == STATE_WALL_SLIDE && bottom < 0.0f))
            stateTransition(STATE_FALLING_VERTICALLY);
        return false;
    }
    return false;
}

void GameObjectPlayer::playerHalfClamber(FacingDir dir, CollShape* ledge) {
    bool const fromAir = m_state == STATE_FALLING_FORWARDS || m_state == STATE_WALL_CLIMB;
    if (!fromAir) {
        playerClimbLedgeAfterCheck(dir, ORIGIN_CLAMBER_HALF, -1, 5.0f);
        return;
    }
    if (isFallingTowards(ledge, dir))
        return;
    playerClimbLedgeAfterCheck(dir, ORIGIN_CLAMBER_HALF_AIR, -1, 7.0f);
}

// Falling is tested before the state, so a runner on its way down gets the falling clamber and its
// lower exit speed even out of a forward fall.
void GameObjectPlayer::playerFullClamber(FacingDir dir, CollShape* /*ledge*/) {
    bool const fromAir = m_state == STATE_FALLING_FORWARDS || m_state == STATE_WALL_CLIMB;
    if (m_velocity.y < 0.0f)
        playerClimbLedgeAfterCheck(dir, ORIGIN_CLAMBER_FULL_FALLING, -1, 5.0f);
    else if (!fromAir)
        playerClimbLedgeAfterCheck(dir, ORIGIN_CLAMBER_FULL, -1, 5.0f);
    else
        playerClimbLedgeAfterCheck(dir, ORIGIN_CLAMBER_FULL_AIR, -1, 7.0f);
}

// The animation and exit speed have to be stored before the transition, because clamberEntry runs
// inside it and already reads the animation. clamberExit uses both and then resets them.
void GameObjectPlayer::playerClimbLedgeAfterCheck(FacingDir dir, int anim, int /*followAnim*/,
                                                  float exitSpeed) {
    m_clamberAnim = anim;
    m_clamberExitSpeed = exitSpeed;
    setFacingDir(dir);
    stateTransition(STATE_CLAMBER);
}

void GameObjectPlayer::clamberEntry(PlayerState /*from*/) {
    // The clamber ends with its own animation: a landing still showing over it would end it at
    // once, before the climb, and throw the runner on at the climb's distance over one frame.
    if (m_animState != ANIM_STATE_NONE)
        animStateTransition(ANIM_STATE_NONE);
    MathVector overall;
    calculateOffsetAnimationOverallOffset(m_clamberAnim, overall);
    float const nominal = getOriginAnimationYOffset(m_clamberAnim);
    m_clamberRise = nominal;
    // The animation's nominal rise is replaced by the real height of the ledge where the climb
    // ends. For a nominal 1.0 the probe looks up to 2.0; a top found at 0.9 makes the rise 0.9,
    // and with no hit the nominal value stays. Animations without a rise skip the probe.
    if (nominal > 0.0f) {
        float t0 = 0.0f;
        float t1 = 2.0f * nominal;
        MathVector const at(m_position.x + overall.x, m_position.y, m_position.z);
        if (probe(at, UP, t0, t1))
            m_clamberRise = t1;
    }
    // The swipe that led here is used up. A new one made during the climb is kept by the state's
    // row and makes clamberEnd jump.
    clearGesture(GESTURE_UP);
}

void GameObjectPlayer::clamberExit() {
    if (m_map && m_shape) {
        // The shape is moved to the runner first, since the overlap test works on the shape's own
        // position.
        m_shape->setPosition(m_position);
        if (m_map->intersects(m_shape.get(), SyloMap::ATTRIBUTE_SOLID)) {
            // Embedded after the climb: pushed out sideways by the overlap.
            MathOrthoBox const& local = m_shape->getLocalBounds();
            float const half = (local.max.x - local.min.x) * 0.5f;
            MathVector const mid(m_position.x, m_position.y + local.max.y * 0.5f, m_position.z);
            float t0 = 0.0f;
            float t1 = half;
            // The probe runs left from mid-body for half the body's width. With a half width of
            // 0.3 and a wall starting 0.1 away, the runner is moved 0.2 to the right. A negative
            // t0 means the middle itself is inside the solid, and then the full half width is
            // used.
            if (probe(mid, MathVector(-1.0f, 0.0f, 0.0f), t0, t1)) {
                m_position.x += half - std::max(0.0f, t0);
            } else {
                // The failed probe may have changed the range, so it is set again before looking
                // to the right.
                t0 = 0.0f;
                t1 = half;
                if (probe(mid, MathVector(1.0f, 0.0f, 0.0f), t0, t1))
                    m_position.x -= half - std::max(0.0f, t0);
            }
        }
    }
    // A climb left while its animation still runs is just halted and the velocity stays as it is.
    // One that ran to its end gets a new velocity from the distance it covered.
    if (isInOriginAnimation() && m_animPlayer && m_animPlayer->isAnimating()) {
        if (m_originAnimPlayer)
            m_originAnimPlayer->setAnimating(false);
    } else {
        MathVector displacement = m_position - getPreOriginAnimPosNoOffset();
        displacement.y = 0.0f;
        float const length = displacement.getLength();
        int const duration = getVisualDuration(VISUAL_ORIGIN, m_clamberAnim);
        // An animation without length (or a runner that did not move) gives no speed of its own.
        float v = duration > 0 ? length / (static_cast<float>(duration) * 0.001f) : 0.0f;
        // Covering 0.6 in 400 ms gives 1.5, which is raised to the clamber's exit speed of 5.0 or
        // 7.0. With an upward swipe waiting, the climb's own speed is kept.
        if (!isAnyGestureSet(GESTURE_UP))
            v = std::max(v, m_clamberExitSpeed);
        // A climb without horizontal movement has no direction to normalise, so the facing
        // supplies one and the division by zero is avoided.
        MathVector direction = length > 0.0f
                                   ? displacement / length
                                   : getForwardDirection() * static_cast<float>(m_facingDir);
        m_velocity = direction * v;
    }
    // While this timer runs, runningUp passes true as the first argument of playerJump.
    m_postClamberTimer = POST_CLAMBER_TIME;
    // Cleared last, as the speed calculation above needs both the animation's duration and the
    // exit speed.
    m_clamberAnim = -1;
    m_clamberExitSpeed = 0.0f;
    m_clamberRise = 0.0f;
}

// Ledge scales.

bool GameObjectPlayer::checkLedgeScale() {
    if (!m_map)
        return false;
    // Heights in this check are counted from the top of the standing shape, not from the feet.
    float const head = m_position.y + m_standingShape->getLocalBounds().max.y;
    // Looks where the runner will be after a tenth of a second: at 7.0 that is 0.7 along the path.
    // A standing runner looks straight up.
    MathVector const ahead = getForwardDirection() * (m_velocity.x * 0.1f);
    MathVector const from = MathVector(m_position.x, head, m_position.z) + ahead;
    float bottom = 0.0f;
    float top = 1.5f;
    // The ledge must begin above the head and end 0.2 to 1.5 over it; a solid that already reaches
    // down to the head is refused.
    if (!probe(from, UP, bottom, top) || !(bottom > 0.0f) || top < 0.2f || top > 1.5f)
        return false;
    // Standing and running scales differ in their animations and in what haulUpEnd returns to: a
    // standing runner goes back to idle, a moving one runs on.
    if (m_velocity.x == 0.0f) {
        m_scaleAnim = m_facingDir == FACING_RIGHT ? 7 : 6;
        m_scaleExitState = STATE_IDLE;
        m_scaleExitAnimState = ANIM_STATE_NONE;
    } else {
        m_scaleAnim = m_facingDir == FACING_RIGHT ? 9 : 8;
        m_scaleExitAnimState =
            m_facingDir == FACING_RIGHT ? ANIM_STATE_NONE : ANIM_STATE_SCALE_EXIT;
        m_scaleExitState = STATE_RUNNING;
    }
    MathVector ledge = m_position + ahead;
    ledge.y = head + top;
    // The standing shape serves as a test body here and in checkLedgeScale_CalculateJumpAndScale,
    // and is put back at the runner before either result is returned.
    m_standingShape->setPosition(ledge);
    bool blocked = m_map->intersects(m_standingShape.get(), SyloMap::ATTRIBUTE_SOLID);
    MathVector jump;
    MathVector scale;
    if (!blocked)
        blocked = !checkLedgeScale_CalculateJumpAndScale(ledge, jump, scale);
    m_standingShape->setPosition(m_position);
    if (blocked)
        return false;
    // The jump goes to another depth, so the present one is remembered for scaleHaulUpUpdate to
    // blend back to and for scaleExit to restore.
    m_scaleStartZ = m_position.z;
    startPositionLinearInterpolation(m_position, jump, SCALE_JUMP_TIME, false);
    stateTransition(STATE_SCALE_JUMP);
    return true;
}

bool GameObjectPlayer::checkLedgeScale_CalculateJumpAndScale(MathVector const& ledge,
                                                             MathVector& jumpPos,
                                                             MathVector& scalePos) {
    MathVector o;
    calculateOffsetAnimationOverallOffset(m_scaleAnim, o);
    // The jump ends below the ledge by exactly the animation's rise, so that hauling up from there
    // finishes on the ledge. A rise of 2.0 under a ledge at 6.0 puts the jump's end at 4.0.
    jumpPos.set(ledge.x, ledge.y - o.y, ledge.z + getRightDirection().z);
    scalePos.set(ledge.x + o.x, ledge.y, ledge.z);
    m_standingShape->setPosition(scalePos);
    if (m_map->intersects(m_standingShape.get(), SyloMap::ATTRIBUTE_SOLID))
        return false;
    // There must be a floor right at the end height; a gap or a surface at another height rules
    // the ledge out.
    CollShape* below = shapeBelow(scalePos);
    if (!below || !GameCommon::compareFloats(below->getBounds().max.y, scalePos.y))
        return false;
    float const half = m_standingShape->getLocalBounds().max.y * 0.5f;
    MathVector const across(scalePos.x - m_position.x, 0.0f, 0.0f);
    // The way across has to be free at mid-body, both at the level of the ledge and at the present
    // level. The direction spans the whole distance, so 0 to 1 covers all of it.
    for (float y : {scalePos.y + half, m_position.y + half}) {
        float t0 = 0.0f;
        float t1 = 1.0f;
        if (probe(MathVector(m_position.x, y, 0.0f), across, t0, t1))
            return false;
    }
    return true;
}

// Wall runs.

bool GameObjectPlayer::checkWallrun() {
    if (!m_map || !m_shape)
        return false;
    MathOrthoBox const& local = m_shape->getLocalBounds();
    // The wall run volume may hold either the feet or the middle of the body, so a runner whose
    // feet are outside it can still start or go on with the run.
    MathVector const feet(m_position.x, m_position.y + local.min.y, m_position.z);
    MathVector const mid(m_position.x, feet.y + local.max.y * 0.5f, m_position.z);
    CollShape* surface = nullptr;
    if (!m_map->intersects(feet, SyloMap::ATTRIBUTE_WALL_RUN, &surface) &&
        !m_map->intersects(mid, SyloMap::ATTRIBUTE_WALL_RUN, &surface))
        return false;
    // A successful check also records the surface's material, even when the caller then starts no
    // wall run.
    m_material = surface->getMaterial();
    return true;
}

// Ramps.

CollShape* GameObjectPlayer::findRampSurface(bool leading) {
    if (!m_map || !m_shape)
        return nullptr;
    // The ramp is looked for under the runner's middle first and then under one edge of the body,
    // which finds a ramp the runner is only partly over.
    MathOrthoBox const& local = m_shape->getLocalBounds();
    float const y = m_position.y + local.max.y * 0.5f;
    CollShape* s = shapeBelow(MathVector(m_position.x, y, m_position.z));
    if (s && s->isRamp())
        return s;
    // The leading edge is the right one when facing right and the left one when facing left;
    // asking for the trailing edge swaps them.
    bool const maxSide = leading == (m_facingDir == FACING_RIGHT);
    float const x = m_position.x + (maxSide ? local.max.x : local.min.x);
    s = shapeBelow(MathVector(x, y, m_position.z));
    return s && s->isRamp() ? s : nullptr;
}

void GameObjectPlayer::rampRunUpEntry(PlayerState /*from*/) {
    // A downward velocity is turned round so the run starts uphill with the same speed.
    if (m_velocity.y < 0.0f)
        m_velocity.reverse();
    m_rampSurface = findRampSurface(true);
    if (!m_rampSurface) {
        // No ramp under the runner after all: it runs on.
        stateTransition(STATE_RUNNING);
        // The nested transition has already run this state's exit and the next one's entry, so no
        // line movement may be set up after it.
        return;
    }
    // The box corners give the slope: 4 wide and 2 high makes (4, 2), mirrored to (-4, 2) for a
    // runner facing left. The climb starts at 7.0 or faster.
    MathOrthoBox const& box = m_rampSurface->getBounds();
    MathVector diagonal = box.max - box.min;
    diagonal.z = 0.0f;
    if (m_facingDir == FACING_LEFT)
        diagonal.x = -diagonal.x;
    initLineMovement(diagonal, std::max(7.0f, m_velocity.getLength()), true);
}

void GameObjectPlayer::rampSlideEntry(PlayerState /*from*/) {
    loadParticleEffectsForRampAndWallSlides();
    attachEffects(m_rampDustEffects, true);
    if (m_velocity.y > 0.0f)
        m_velocity.reverse();
    // The facing has to follow the movement before the search, because findRampSurface uses it to
    // pick the trailing edge.
    if (m_velocity.x != 0.0f)
        setFacingDir(m_velocity.x > 0.0f ? FACING_RIGHT : FACING_LEFT);
    m_rampSurface = findRampSurface(false);
    if (!m_rampSurface) {
        stateTransition(STATE_FALLING_FORWARDS);
        return;
    }
    // The slide runs down the slope, whichever way the runner came onto it.
    setFacingDir(m_rampSurface->getShapeType() == CollShape::ORTHO_RAMP_NEG_X ? FACING_RIGHT
                                                                              : FACING_LEFT);
    MathOrthoBox const& box = m_rampSurface->getBounds();
    bool const right = m_facingDir == FACING_RIGHT;
    MathVector const from(right ? box.min.x : box.max.x, box.max.y, 0.0f);
    MathVector const to(right ? box.max.x : box.min.x, box.min.y, 0.0f);
    initLineMovement(to - from, RAMP_SLIDE_SPEED, false);
    float const width = to.x - from.x;
    // A ramp without width has no slope to follow: the runner keeps its height.
    if (width != 0.0f) {
        // Places the feet on the slope at the runner's x, a hair above it. On a ramp from (0, 2)
        // to (4, 0) a runner at x 1 has t 0.25 and gets a height of 1.51. The clamp keeps a runner
        // beyond either end at that end's height.
        float const t = std::clamp((m_position.x - from.x) / width, 0.0f, 1.0f);
        m_position.y = from.y + t * (to.y - from.y) + 0.01f;
    }
    float const a = midp::Math::toDegrees(std::atan2(m_velocity.y, m_velocity.x));
    // A leftward slide points its velocity backwards, so half a turn is added: -150 degrees
    // becomes 30, a lean instead of an upside-down runner.
    float const angle = right ? a : a + 180.0f;
    if (m_objectNode)
        m_objectNode->setOrientation(angle, 0.0f, 0.0f, 1.0f);
    orientEffects(m_rampDustEffects, right ? angle + 80.0f : angle - 80.0f);
}

void GameObjectPlayer::rampSlideStep(int dt) {
    // Feet below the ramp's lowest point mean the slide is past its end, so the runner is lifted
    // out of any solid and grounded.
    if (m_rampSurface && m_position.y < m_rampSurface->getBounds().min.y) {
        if (m_map)
            m_position.y += m_map->calculateCollisionMoveOut(MathLine(m_position, UP),
                                                             SyloMap::ATTRIBUTE_SOLID);
        groundPlayer();
        return;
    }
    float const t = std::fabs(getAccelerometerTilt(true));
    // The dust grows with the square of the tilt: 2 when level, 9 at half tilt and 30 at full
    // tilt.
    float const rate = 28.0f * t * t + 2.0f;
    bool const right = m_facingDir == FACING_RIGHT;
    float const ox = right ? 0.1f : 0.25f;
    float const oy = right ? 0.3f : 0.0f;
    updateParticleEffectForRampAndWallSlides(dt, rate, t, m_rampDustEffects[0], m_effectNodes[0],
                                             ox, oy);
    updateParticleEffectForRampAndWallSlides(dt, rate, t, m_rampDustEffects[1], m_effectNodes[1],
                                             ox, oy);
    updateAccelerometerNoise(dt);
}

// Zip lines.

bool GameObjectPlayer::checkJumpToZipLine() {
    if (!m_map)
        return false;
    float const facing = static_cast<float>(m_facingDir);
    float const x0 = m_position.x;
    float const x1 = m_position.x + ZIP_REACH * facing;
    // The box to search is 2.0 ahead of the runner, 2.5 high from the feet and half a unit deep to
    // each side.
    MathVector const lo(std::min(x0, x1), m_position.y, m_position.z - 0.5f);
    MathVector const hi(std::max(x0, x1), m_position.y + ZIP_REACH_UP, m_position.z + 0.5f);
    for (int i = 0; i < m_map->getNumPlayerCheckObjects(); ++i) {
        GameObject* o = m_map->getPlayerCheckObject(i);
        if (!o || o->getType() != GameObjectZipLine::TYPE || !o->isActive())
            continue;
        auto* zip = static_cast<GameObjectZipLine*>(o);
        MathLine const& line = zip->getZipLineLine();
        // The line has to run the way the runner faces; one without horizontal direction counts as
        // leftward.
        bool const descends =
            m_facingDir == FACING_RIGHT ? line.direction.x > 0.0f : line.direction.x <= 0.0f;
        float enter = 0.0f;
        float exit = 0.0f;
        // Only the stretch from the line's start to ZIP_GRAB_MAX_T can be grabbed, so a line whose
        // later part crosses the box is passed over. The first object that fits wins.
        if (!descends || !lineThroughBox(line, lo, hi, enter, exit) ||
            !GameCommon::boundsIntersect(enter, exit, 0.0f, ZIP_GRAB_MAX_T))
            continue;
        m_zipLine = zip;
        // A negative enter means the box begins before the line does, so the grab is moved to the
        // line's start. The target is then lowered to where the feet will hang.
        line.calculatePointAtT(std::max(0.0f, enter), m_zipLineTarget);
        m_zipLineTarget.y -= ZIP_HANG;
        // The jump state has no vertical acceleration, so this velocity carries the runner
        // straight to the target, where zipLineJumpToUpdate catches it.
        MathVector leap = m_zipLineTarget - m_position;
        leap.setLength(ZIP_LEAP_SPEED);  // a target at the runner's place stays a zero leap
        m_velocity = leap;
        stateTransition(STATE_ZIP_LINE_JUMP_TO);
        return true;
    }
    return false;
}

// The line is set before the transition because zipLineEntry takes its direction from it.
void GameObjectPlayer::playerZipLine(GameObjectZipLine* line) {
    m_zipLine = line;
    stateTransition(STATE_ZIP_LINE);
}

void GameObjectPlayer::zipLineStep(int dt) {
    if (m_achievements)
        m_achievements->registerZiplineDist((m_position - m_prevPosition).getLength());
    if (!m_zipLine) {
        stateTransition(STATE_FALLING_FORWARDS);
        return;
    }
    // Copied into the player each frame because zipLineExit lets go of the line before
    // zipLineDismountEntry needs the offset.
    m_zipLineEndOffset = m_zipLine->getEndOffset();
    if (m_lineMode == 2) {
        stateTransition(STATE_FALLING_FORWARDS);
        return;
    }
    MathLine const& line = m_zipLine->getZipLineLine();
    // The ride ends the offset short of the line's end. On a line from x 0 to 20 with an offset of
    // 1.5, a runner beyond 18.5 is put back to 18.5 and dismounts there. Leftward lines mirror
    // this.
    float const endX = line.start.x + line.direction.x;
    if (line.direction.x > 0.0f && m_position.x > endX - m_zipLineEndOffset) {
        m_position.x = endX - m_zipLineEndOffset;
        stateTransition(STATE_ZIP_LINE_FAIL);
        return;
    }
    if (line.direction.x <= 0.0f && m_position.x < endX + m_zipLineEndOffset) {
        m_position.x = endX + m_zipLineEndOffset;
        stateTransition(STATE_ZIP_LINE_FAIL);
        return;
    }
    updateAccelerometerNoise(dt);
    updateZipLineParticleEffect(dt);
}

void GameObjectPlayer::zipLineDismountEntry(PlayerState /*from*/) {
    setNoVelocity();
    if (!m_map)
        return;
    // The ground is looked for the offset further on, below the end of the line, and the runner is
    // lowered by the distance found. Without ground the height stays.
    MathVector const from(m_position.x + m_zipLineEndOffset * static_cast<float>(m_facingDir),
                          m_position.y, m_position.z);
    float d = 0.0f;
    if (m_map->calculateCollision(MathLine(from, DOWN), d, SyloMap::ATTRIBUTE_SOLID))
        m_position.y -= d;
}

// Swing bars.

void GameObjectPlayer::swingEntry(PlayerState /*from*/) {
    m_swingAmplitude = 1.0f;
    // The phase makes the first swing go the way the runner faces: the sine rises from 0 and falls
    // from pi.
    m_swingPhase = m_facingDir == FACING_RIGHT ? 0.0f : PI;
    m_swingTime = 0.0f;
    // Has to be read before the velocity is cleared on the next line.
    m_swingDirection = m_velocity.x >= 0.0f ? 1 : -1;
    setNoVelocity();
    // The node goes up to the bar and the model down by the same amount, so the runner stays in
    // place but turns about its hands. resetNodePlacement undoes both on exit.
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y + SWING_HANG, m_position.z);
    if (m_modelNode)
        m_modelNode->setTranslation(0.0f, -SWING_HANG, 0.0f);
    // Not counted down while swinging, but by the falling states; when it runs out in a forward
    // fall, the last bar is forgotten.
    m_swingRegrabFrames = 2;
    clearGesture(GESTURE_UP);
}

void GameObjectPlayer::swingStep(int dt) {
    float const s = static_cast<float>(dt) * 0.001f;
    m_swingTime += s;
    float const theta = m_swingPhase + m_swingTime * SWING_RATE;
    m_swingValue = m_swingAmplitude * std::sin(theta);
    // The cosine is the slope of the sine, so its sign tells which way the runner is moving at the
    // moment, not which side of the bar it is on.
    m_swingDirection = std::cos(theta) > 0.0f ? 1 : -1;
    LevelHost* sc = host();
    float const tiltVelocity = sc ? sc->getTiltVelocity() : 0.0f;
    float const pump = std::fabs(static_cast<float>(m_swingDirection) * tiltVelocity * 0.7f);
    // Without tilting the swing loses 0.3 per second and sinks from 1.0 to the floor of 0.05 in a
    // little over three seconds. A tilt velocity of about 0.43 just holds it.
    m_swingAmplitude = std::clamp(m_swingAmplitude + (pump - 0.3f) * s, 0.05f, 1.0f);
    if (m_objectNode)
        m_objectNode->setOrientation(m_swingValue * SWING_NODE_DEGREES, 0.0f, 0.0f, 1.0f);
    // Multiplied by the facing, so that a positive weight means forward for both directions.
    if (m_visualType == VISUAL_3WAY_BLEND)
        set3WayAnimationBlendWeights(static_cast<float>(m_facingDir) * m_swingValue);
}

void GameObjectPlayer::playerSwingLaunch() {
    // The launch works only on the half of the swing that moves the way the runner faces; at other
    // times the input has no effect.
    if (m_swingDirection != m_facingDir)
        return;
    float const facing = static_cast<float>(m_facingDir);
    // The swing value read as degrees here: a small lean, as the game has always launched.
    m_position.x += 0.64f * std::sin(m_swingValue * PI / 180.0f);
    // Position and velocity are set before the transition, since its exit action places the node
    // at the runner's position.
    m_velocity.x = facing * 7.5f;
    m_velocity.y = 5.0f;
    stateTransition(STATE_FALLING_FORWARDS);
    if (m_objectType == 0)
        playSequence(5);
    else if (m_objectType == 1)
        playSequence(11);
}

void GameObjectPlayer::resetNodePlacement() {
    if (m_objectNode) {
        // Undoes the turn and shift of a swing or ramp: the node returns to the feet with the
        // filtered depth offset, unrotated, and the model sits at its origin again.
        m_objectNode->setTranslation(m_position.x, m_position.y,
                                     m_position.z + m_zOffsetFilter.getFilteredValue());
        m_objectNode->setOrientation(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (m_modelNode)
        m_modelNode->setTranslation(0.0f, 0.0f, 0.0f);
}

// The landing roll.

void GameObjectPlayer::rollEntry(PlayerState /*from*/) {
    m_targetSpeed = std::max(8.0f, getForwardSpeed());
    m_acceleration = 60.0f;
    int const duration = std::max(0, getVisualDuration(VISUAL_SOLO, runnersolos::ROLL));
    MathVector end = m_position;
    // Estimates where the roll ends from speed and clip length: 8.0 for 600 ms gives 4.8 ahead.
    end.x +=
        static_cast<float>(m_facingDir) * m_targetSpeed * static_cast<float>(duration) * 0.001f;
    m_standingShape->setPosition(end);
    m_crouchShape->setPosition(end);
    // Where a standing body would be stuck at that point but a crouched one fits, rollingUpdate
    // turns the roll into a slide instead of letting the runner stand up.
    m_rollIntoSlide = m_map && m_map->intersects(m_standingShape.get(), SyloMap::ATTRIBUTE_SOLID) &&
                      !m_map->intersects(m_crouchShape.get(), SyloMap::ATTRIBUTE_SOLID);
    // The crouch shape was lent to the test and returns to the runner.
    m_crouchShape->setPosition(m_position);
}
