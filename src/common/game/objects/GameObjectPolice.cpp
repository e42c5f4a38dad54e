/*
 * Runs an armed guard who patrols or waits, aims and fires once he notices the player, strikes a
 * player who touches him, and can be knocked down, disarmed or sent falling. Three layers
 * cooperate: the brain state decides, the body state holds the posture, and the animation state
 * picks the clip, with brain transitions driving the other two. An update refreshes the player and
 * the distance first, then steps the brain, moves the body and lets finished clips lead on to
 * their successors. Contacts come in separately through collidedWith and can switch the brain at
 * once. Two subclasses supply the model and the tuning.
 */
#include "game/objects/GameObjectPolice.h"

#include "game/AchievementData.h"
#include "game/TallyManager.h"
#include "game/objects/GameObjectBullet.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/Path.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/Node.h"
#include "support/SoundSequencer.h"
#include "util/GameRandom.h"

#include <cmath>
#include <cstdlib>

using MathTrig::PI;
using playercommon::ensureEventLoaded;
using playercommon::playPoolEvent;
using playercommon::playPoolEventAt;
using playercommon::POOL_FIGHT;
using playercommon::POOL_SHOT;
using P = GameObjectPlayer;

namespace {

constexpr int MELEE_SOUND_TIME = 280;
constexpr int HIT_SOUND_TIME = 650;
// Counted from the moment of the knock-down, so the time the fall clip takes is part of it.
constexpr int GET_UP_TIME = 5000;
constexpr float FALL_OUT_DROP = -2.0f;
constexpr float DECELERATION = 9.0f;
constexpr float BULLET_SPEED = 12.0f;
// Both reaches are squared to match getLateralDistanceToSq: about 1.27 units for the officer's
// strike, and 0.8 units for the player's attack or disarm. The officer therefore reaches further
// than the player does.
constexpr float STRIKE_DIST_SQ = 1.6205f;
constexpr float CONTACT_DIST_SQ = 0.64f;
constexpr int DISARMED_SEQUENCE = 16;

// A clip with its playback flag. A LOOP clip repeats, while the end of a ONCE clip is what
// updateAnimationContinuation and several brain states wait for.
struct AnimRow {
    BlendedClip clip;
    int flags;
};

}  // namespace

GameObjectPolice::GameObjectPolice(SyloMap* map, int type, int modelId, int blendSet, float x,
                                   float y, float z, int pathIndex)
    : GameObjectNPC(map, type, x, y, z), m_pathIndex(pathIndex) {
    setVisualAssets(modelId, blendSet);
    // The box is 1.6 wide, 1.8 high and 0.6 deep. Its floor is at y = 0, so m_position is the
    // point between his feet, and the muzzle heights in shoot are measured from there.
    m_shape = new CollOrthoHexahedron(-0.8f, 0.0f, -0.3f, 0.8f, 1.8f, 0.3f);
    m_shape->setBounce(0.0f);
    m_shape->setPosition(m_position);
    if (m_objectNode) {
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, getGlobalBounds());
        if (m_map)
            m_map->addCullObject(m_objectNodeCull);
    }
    // Spawning and restarting share this set-up. It comes after the assets and the shape because
    // it starts a clip and places the node, and it relies on m_pathIndex being set already.
    resetLevel();
    m_turnSpeed = 8.0f * PI;
    ensureEventLoaded(services().sounds, soundevents::LONG_SCREAM);
}

void GameObjectPolice::resetLevel() {
    m_combatStarted = false;
    m_outTime = 0;
    m_modelYOffset = 0.0f;
    m_player = findPlayer();
    GameObject::resetLevel();
    m_deceleration.set(0.0f, 0.0f, 0.0f);
    stateTransition(STATE_START);
    // Set by hand before the transition, which looks at the previous animation: coming from
    // ANIM_RAISE_WEAPON, it would play the weapon-lowering clip instead of the idle loop.
    m_animState = ANIM_IDLE;
    animStateTransition(ANIM_IDLE);
    // A path index of -1 means no patrol. Patrol moves the body straight on to STATE_WALKING,
    // while an idle officer stays in STATE_START until the first update makes him stand.
    brainStateTransition(m_pathIndex != -1 ? BRAIN_PATROL : BRAIN_IDLE);
    if (m_objectNode) {
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
        // A zero angle clears the tilt that landing on a ramp may have left on the model.
        m_objectNode->setOrientation(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void GameObjectPolice::update(int ms) {
    m_player = findPlayer();
    // The square is cut to a whole number, so 3.9 counts as 3 and a test for "<= 3" really means
    // closer than 2 units. With no player the largest int stands in, which fails the near-distance
    // tests.
    m_playerDistSq = m_player ? static_cast<int>(getDistanceToSq(m_player)) : 0x7fffffff;
    GameObjectNPC::update(ms);
    updateBrain(ms);
    if (m_facesPlayer)
        updateFacePlayer(ms);
    if (m_state == STATE_START)
        stateTransition(STATE_STANDING);
    // Movement comes before the animation step so that updatePosition can still see that a
    // knock-down clip has ended; updateAnimationContinuation may put a looping clip in its place
    // straight afterwards.
    updatePosition(ms);
    updateAnimationContinuation();
    updateFacing(ms);
    updateCombatTimer();
    updateDeceleration(ms);
}

// Sight.

bool GameObjectPolice::facingPlayer() const {
    if (!m_player)
        return false;
    float const px = m_player->getPosition().x;
    // Facings above PI look toward +x and those below it toward -x. A player at exactly the same x
    // counts as being on the +x side, as in facePlayer.
    return (px >= m_position.x && m_facing > PI) || (px < m_position.x && m_facing < PI);
}

bool GameObjectPolice::sightedPlayer() const {
    if (!m_player)
        return false;
    // A kick within 2 units is noticed whatever the line of sight, the facing or the tuned ranges,
    // because this test comes before all of them.
    if (m_playerDistSq <= 3 && m_player->isKicking())
        return true;
    bool const facing = facingPlayer();
    int const range = facing ? m_tuning.sightRangeFront : m_tuning.sightRangeBack;
    // The range is squared to compare with the squared distance: a range of 7 accepts values up to
    // 48. Using whole numbers on both sides makes the limit exclusive.
    if (!checkLOSWithPlayer(m_player) || m_playerDistSq >= range * range || m_player->isDead())
        return false;
    if (facing)
        return true;
    // From behind, a player who slides, kicks or rolls goes unnoticed even inside the rear range,
    // apart from the close kick accepted above.
    return !(m_player->isSliding() || m_player->isKicking() || m_player->isRolling());
}

void GameObjectPolice::facePlayer() {
    if (m_player)
        setFacingDir(m_player->getPosition().x >= m_position.x ? FACING_RIGHT : FACING_LEFT);
}

// Rolls.

bool GameObjectPolice::percentRoll(int chance) {
    // The C library generator scaled to [0, 100).
    long long const p = static_cast<long long>(std::rand()) * 100 / (1LL << 31);
    // The 64-bit product keeps the scaling from overflowing. The comparison is strict, so a chance
    // of 0 never passes; a draw of 2^30 gives p = 50, which passes at 51 but not at 50.
    return chance > p;
}

// Two timers in series: the cooldown has to run out before the try timer moves at all, and then
// one roll is made per interval. Both are references to the caller's fields, so each kind of
// action keeps its own pair between frames.
bool GameObjectPolice::timedRoll(int ms, int& cooldown, int& tryTimer, int interval, int chance,
                                 int gap) {
    cooldown -= ms;
    if (cooldown > 0)
        return false;
    tryTimer -= ms;
    if (tryTimer > 0)
        return false;
    // Adding the interval instead of assigning it carries the overshoot forward: 10 left minus a
    // 33 ms frame gives -23, and with an interval of 300 the next try is 277 ms away. However long
    // the frame, one call makes at most one roll.
    tryTimer += interval;
    if (!percentRoll(chance))
        return false;
    // The cooldown keeps sinking below zero while rolls fail, and that time is credited against
    // the new gap: -200 plus a gap of 1000 leaves 800.
    cooldown += gap;
    return true;
}

// Brain.

void GameObjectPolice::brainStateTransition(BrainState b) {
    // Cleared for each transition; the alert, aim and fire entries switch it back on, so in the
    // other states update does not turn him toward the player.
    m_facesPlayer = false;
    switch (b) {
        case BRAIN_IDLE:
            animStateTransition(ANIM_IDLE);
            break;
        case BRAIN_PATROL:
            m_path = m_map ? m_map->getPath(m_pathIndex) : nullptr;
            m_pathNode = 0;
            stateTransition(STATE_WALKING);
            break;
        case BRAIN_ALERT:
            playShout();
            setNoVelocity();
            facePlayer();
            // Loading the full gap here keeps him from aiming the moment he becomes alert. Once it
            // has run out, a whole try interval must also pass before the first roll. The posture
            // timers are left as they were.
            m_shotCooldown = m_tuning.shotGap;
            m_shotTryTimer = m_tuning.shotTryInterval;
            animStateTransition(ANIM_RAISE_WEAPON);
            m_facesPlayer = true;
            break;
        case BRAIN_AIM:
            facePlayer();
            animStateTransition(standing() ? ANIM_AIM_STANDING : ANIM_AIM_CROUCHING);
            m_aimTimer = m_tuning.aimTime;
            m_facesPlayer = true;
            break;
        case BRAIN_FIRE:
            animStateTransition(standing() ? ANIM_FIRE_STANDING : ANIM_FIRE_CROUCHING);
            // The first shot belongs to the entry itself; fireStep handles the ones that may
            // follow.
            shoot();
            m_fireTimer = m_tuning.fireInterval;
            m_facesPlayer = true;
            break;
        case BRAIN_MELEE:
            animStateTransition(ANIM_MELEE);
            break;
        case BRAIN_KNOCKED_DOWN:
            knockDownEntry();
            break;
        case BRAIN_GETTING_UP:
            // The animation he is lying in decides how he rises, so it must be read before the
            // transition replaces it. Everything other than ANIM_KNOCKED_DOWN_A, including
            // ANIM_HIT_FROM_PRONE, uses the second clip.
            animStateTransition(m_animState == ANIM_KNOCKED_DOWN_A ? ANIM_GET_UP_A : ANIM_GET_UP_B);
            break;
        case BRAIN_DISARMED:
            animStateTransition(ANIM_DISARMED);
            if (LevelHost* s = host()) {
                if (SoundSequencer* sequencer = s->getSoundSequencer())
                    sequencer->playSequence(DISARMED_SEQUENCE, nullptr);
            }
            break;
        case BRAIN_HIT_FROM_PRONE:
            // Restarts the clock that updateBrain compares with HIT_SOUND_TIME to find the moment
            // of the blow.
            m_stateTime = 0;
            m_knockPosition = m_position;
            setNoVelocity();
            animStateTransition(ANIM_HIT_FROM_PRONE);
            break;
        case BRAIN_OUT:
            break;
    }
    m_brainState = b;
}

void GameObjectPolice::updateBrain(int ms) {
    switch (m_brainState) {
        case BRAIN_IDLE:
            if (sightedPlayer())
                brainStateTransition(BRAIN_AIM);
            break;
        case BRAIN_PATROL:
            patrolStep();
            break;
        case BRAIN_ALERT:
            alertStep(ms);
            break;
        case BRAIN_AIM:
            aimStep(ms);
            break;
        case BRAIN_FIRE:
            fireStep(ms);
            break;
        case BRAIN_MELEE: {
            int const before = m_stateTime;
            m_stateTime += ms;
            if (before < MELEE_SOUND_TIME && m_stateTime >= MELEE_SOUND_TIME)
                playPoolEvent(this, POOL_FIGHT, 0);
            if (!isAnimating())
                brainStateTransition(BRAIN_ALERT);
            break;
        }
        case BRAIN_KNOCKED_DOWN:
            // Measured from where he was hit: knocked down at y = 5, he counts as falling once he
            // is below y = 3. Until then the get-up clock runs.
            if (m_position.y - m_knockPosition.y < FALL_OUT_DROP) {
                // Read before the falling animation overwrites m_animState, since it decides which
                // of the two falls, and later which landing clip, he gets.
                bool const a =
                    m_animState == ANIM_KNOCKED_DOWN_A || m_animState == ANIM_KNOCKED_DOWN_B;
                brainStateTransition(BRAIN_OUT);
                animStateTransition(a ? ANIM_FALLING_A : ANIM_FALLING_B);
                if (AchievementData* achievements = services().achievements)
                    achievements->registerEnemyFall();
            } else {
                m_stateTime += ms;
                if (m_stateTime >= GET_UP_TIME)
                    brainStateTransition(BRAIN_GETTING_UP);
            }
            break;
        case BRAIN_GETTING_UP:
            if (!isAnimating())
                brainStateTransition(BRAIN_ALERT);
            break;
        case BRAIN_DISARMED:
            break;
        case BRAIN_HIT_FROM_PRONE: {
            // Comparing the time before and after the step fires the sounds once, in the frame
            // that crosses the mark: 640 plus 33 ms gives 673, which passes 650, and the next
            // frame already starts beyond it.
            int const before = m_stateTime;
            m_stateTime += ms;
            if (before < HIT_SOUND_TIME && m_stateTime >= HIT_SOUND_TIME) {
                playPoolEvent(this, POOL_FIGHT, 1);
                playRandomGruntSound();
            }
            // If the player drops the move before the blow lands at 650 ms, the officer goes back
            // to alert unhurt. After that mark the hit stands, and he gets up when the clip ends.
            if (m_stateTime < HIT_SOUND_TIME && m_player && !m_player->isGetupMeleeing())
                brainStateTransition(BRAIN_ALERT);
            else if (!isAnimating())
                brainStateTransition(BRAIN_GETTING_UP);
            break;
        }
        case BRAIN_OUT:
            m_outTime += ms;
            break;
    }
}

void GameObjectPolice::patrolStep() {
    // A path without points gives nothing to walk to: the officer stands his ground.
    int const count = m_path ? m_path->getPointCount() : 0;
    if (count > 0) {
        if (m_pathNode < 0 || m_pathNode >= count)
            m_pathNode = 0;
        // Height is ignored, so a waypoint above or below his feet can still be reached. Within
        // 0.4 units he heads for the next one, and the modulo brings him from the last point back
        // to the first.
        MathVector v = *m_path->getPoint(m_pathNode) - m_position;
        v.y = 0.0f;
        if (v.getLength() <= 0.4f) {
            m_pathNode = (m_pathNode + 1) % count;
            v = *m_path->getPoint(m_pathNode) - m_position;
            v.y = 0.0f;
        }
        // A zero vector has no direction to scale, as when the path has a single point and he
        // stands on it; velocity and facing then stay as they are. Otherwise his walking velocity
        // has length 1.
        if (!v.isZero()) {
            v.setLength(1.0f);
            m_velocity.x = v.x;
            m_velocity.z = v.z;
            m_targetFacing = angleToward(v.x, v.z);
        }
    }
    if (sightedPlayer()) {
        // The body changes before the brain because standing up from a walk starts the alert clip.
        // In the opposite order that clip would replace the aiming one.
        stateTransition(STATE_STANDING);
        brainStateTransition(BRAIN_AIM);
        setNoVelocity();
    }
}

void GameObjectPolice::alertStep(int ms) {
    // Posture is rolled first, and a success ends the step, so the shot timers stand still for
    // that frame. Standing officers crouch only from 4 units away (16 squared); a success closer
    // than that is spent without a change.
    if (timedRoll(ms, m_postureCooldown, m_postureTryTimer, m_tuning.postureTryInterval,
                  m_tuning.postureChance, m_tuning.postureGap)) {
        if (standing()) {
            if (m_playerDistSq >= 16)
                stateTransition(STATE_CROUCHING);
        } else {
            stateTransition(STATE_STANDING);
        }
        return;
    }
    if (timedRoll(ms, m_shotCooldown, m_shotTryTimer, m_tuning.shotTryInterval, m_tuning.shotChance,
                  m_tuning.shotGap))
        brainStateTransition(BRAIN_AIM);
}

void GameObjectPolice::aimStep(int ms) {
    if (!m_player)
        return;
    if (m_player->isDead()) {
        brainStateTransition(BRAIN_IDLE);
        return;
    }
    // While the player lies down, is out of sight or is more than 2 units higher or lower, the aim
    // timer is paused, not reset. He fires after the remaining time once the view is clear again.
    if (m_player->isLying() || !checkLOSWithPlayer(m_player) ||
        std::fabs(m_player->getPosition().y - m_position.y) > 2.0f)
        return;
    m_aimTimer -= ms;
    if (m_aimTimer <= 0)
        brainStateTransition(BRAIN_FIRE);
}

void GameObjectPolice::fireStep(int ms) {
    m_fireTimer -= ms;
    if (m_fireTimer > 0)
        return;
    // Repeat shots are made here without entering BRAIN_FIRE again. Each passed roll adds a shot
    // and a new wait, so a chance of 50 gives bursts of two shots on average; a failed roll
    // returns him to alert, where the shot gap applies.
    if (percentRoll(m_tuning.refireChance)) {
        animStateTransition(standing() ? ANIM_FIRE_STANDING : ANIM_FIRE_CROUCHING);
        shoot();
        m_fireTimer = m_tuning.fireInterval;
    } else {
        brainStateTransition(BRAIN_ALERT);
    }
}

void GameObjectPolice::shoot() {
    // The velocity starts along z and is turned by his current facing, so the bullet flies level
    // at the full speed. It leaves from 1.6 units above his feet, or 1.2 when he crouches.
    MathVector v(0.0f, 0.0f, BULLET_SPEED);
    v.rotateYAxis(m_facing);
    float const height = standing() ? 1.6f : 1.2f;
    if (m_map)
        m_map->addObject(
            new GameObjectBullet(m_map, m_position.x, m_position.y + height, m_position.z, v));
    playPoolEventAt(this, POOL_SHOT, 0, m_position);
}

void GameObjectPolice::knockDownEntry() {
    m_stateTime = 0;
    m_knockPosition = m_position;
    // Must come before the push below, which it would otherwise wipe out.
    setNoVelocity();
    LevelHost* s = host();
    if (AchievementData* achievements = services().achievements)
        achievements->registerKill((s ? s->getRaceTime() : 0) >> 10);
    bool const facing = facingPlayer();
    // A slide or roll picks the fall by facing alone and gives no push, leaving him where he was
    // hit.
    if (m_player && (m_player->isSliding() || m_player->isRolling())) {
        animStateTransition(facing ? ANIM_KNOCKED_DOWN_A : ANIM_KNOCKED_DOWN_C);
    } else {
        // The height of the player above the officer picks the fall: with the officer facing the
        // player, 0.3 gives A, 0.7 gives C and 1.2 gives D. From behind, the same heights give C,
        // A and B.
        float const dy = m_player ? m_player->getPosition().y - m_position.y : 0.0f;
        AnimState a;
        if (dy < 0.5f)
            a = facing ? ANIM_KNOCKED_DOWN_A : ANIM_KNOCKED_DOWN_C;
        else if (dy < 1.0f)
            a = facing ? ANIM_KNOCKED_DOWN_C : ANIM_KNOCKED_DOWN_A;
        else
            a = facing ? ANIM_KNOCKED_DOWN_D : ANIM_KNOCKED_DOWN_B;
        animStateTransition(a);
        if (m_player)
            m_velocity.x = 1.3f * m_player->getVelocity().x;
        m_deceleration.x = DECELERATION;
    }
    playPoolEvent(this, POOL_FIGHT, 1);
    playRandomGruntSound();
}

void GameObjectPolice::meleedFromPlayerJumpingFromProne() {
    brainStateTransition(BRAIN_HIT_FROM_PRONE);
}

// Body and animation.

void GameObjectPolice::stateTransition(NPCState s) {
    // Asking for the current state does nothing, so callers can repeat a request without
    // restarting the clip or the state clock.
    if (s == m_state)
        return;
    switch (s) {
        case STATE_STANDING:
            // m_state still holds the old state here. The first stand after a reset thus keeps the
            // idle clip, while any later one shows the alert pose.
            animStateTransition(m_state != STATE_START ? ANIM_ALERT_STANDING : ANIM_IDLE);
            break;
        case STATE_CROUCHING:
            animStateTransition(ANIM_ALERT_CROUCHING);
            break;
        case STATE_WALKING:
            animStateTransition(ANIM_WALK);
            break;
        case STATE_RUNNING:
            animStateTransition(ANIM_RUN);
            break;
        default:
            break;
    }
    m_state = s;
    m_stateTime = 0;
}

// Picks a clip from the wanted animation and, in some cases, the previous one. The rows are
// indexed by the animation value, so they must keep the order of the enum. ANIM_LANDED builds its
// own row and does not read the table.
void GameObjectPolice::animStateTransition(AnimState a) {
    namespace pc = policeclips;
    // By animation state: the clip that starts it.
    static constexpr AnimRow ROWS[] = {
        {pc::IDLE, LOOP},
        {pc::WALK, ONCE},
        {pc::RUN, ONCE},
        {pc::RAISE_WEAPON, ONCE},
        {pc::ALERT, ONCE},
        {pc::AIM, ONCE},
        {pc::FIRE, ONCE},
        {pc::CROUCH, ONCE},
        {pc::CROUCH_AIM, ONCE},
        {pc::CROUCH_FIRE, ONCE},
        {pc::STRIKE, ONCE},
        {pc::DISARMED, ONCE},
        {pc::SWEPT_FRONT, ONCE},
        {pc::KICKED_BACK, ONCE},
        {pc::SWEPT_BACK, ONCE},
        {pc::KICKED_FRONT, ONCE},
        {pc::GET_UP_BACK, ONCE},
        {pc::GET_UP_FRONT, ONCE},
        {pc::HIT_FROM_GROUND, ONCE},
        {pc::FALL_FLAILING, LOOP},
        {pc::FALL_TUMBLING, LOOP},
    };
    AnimState const from = m_animState;
    AnimRow row{{0, 0}, 0};
    switch (a) {
        case ANIM_IDLE:
            // The lowering clip plays once; updateAnimationContinuation then sees ANIM_IDLE with
            // nothing playing and starts the idle loop.
            row = from == ANIM_RAISE_WEAPON ? AnimRow{pc::LOWER_WEAPON, ONCE} : ROWS[ANIM_IDLE];
            break;
        case ANIM_RAISE_WEAPON:
            // Raising the weapon makes sense only from idle. From other animations, such as the
            // end of a strike, he goes directly to the alert pose, and m_animState records that
            // pose instead of ANIM_RAISE_WEAPON.
            if (from != ANIM_IDLE) {
                animStateTransition(standing() ? ANIM_ALERT_STANDING : ANIM_ALERT_CROUCHING);
                return;
            }
            row = ROWS[a];
            break;
        case ANIM_AIM_STANDING:
            // After a shot the weapon is already up, so the holding loop starts at once instead of
            // the clip that brings it up.
            row = from == ANIM_FIRE_STANDING ? AnimRow{pc::AIM_HOLD, LOOP} : ROWS[a];
            break;
        case ANIM_AIM_CROUCHING:
            row = from == ANIM_FIRE_CROUCHING ? AnimRow{pc::CROUCH_AIM_HOLD, LOOP} : ROWS[a];
            break;
        case ANIM_FALLING_A:
        case ANIM_FALLING_B:
            row = ROWS[a];
            playFallCry();
            break;
        case ANIM_LANDED: {
            CollShape* below = shapeBelow();
            if (below && below->isRamp()) {
                if (m_objectNode)
                    m_objectNode->setOrientation(
                        below->getShapeType() == CollShape::ORTHO_RAMP_POS_X ? 30.0f : -30.0f, 0.0f,
                        0.0f, 1.0f);
                float tMin = 0.0f;
                float tMax = 2.0f;
                // Looks up to 2 units straight down for the surface and lowers the model by that
                // distance: ground 0.3 below gives an offset of -0.3. Only the drawn node moves;
                // m_position and the collision shape stay put.
                if (m_map && m_map->intersects(MathLine(m_position, 0.0f, -1.0f, 0.0f),
                                               SyloMap::ATTRIBUTE_SOLID, tMin, tMax))
                    m_modelYOffset = -tMin;
            }
            row = from == ANIM_FALLING_A ? AnimRow{pc::LAND_BACK, ONCE}
                                         : AnimRow{pc::LAND_FRONT, ONCE};
            break;
        }
        default:
            row = ROWS[a];
            break;
    }
    startBlendedAnim(row.clip, row.flags);
    m_animState = a;
}

// Acts when the current clip has run out: poses pass into their holding loops, and a fire clip
// goes back to aiming. The animations in the default branch, such as the get-up clips, get no
// successor here; the brain moves those on.
void GameObjectPolice::updateAnimationContinuation() {
    if (isAnimating())
        return;
    switch (m_animState) {
        case ANIM_IDLE:
            startBlendedAnim(policeclips::IDLE, LOOP);
            break;
        case ANIM_RAISE_WEAPON:
            animStateTransition(ANIM_ALERT_STANDING);
            break;
        case ANIM_ALERT_STANDING:
            startBlendedAnim(policeclips::ALERT_HOLD, LOOP);
            break;
        case ANIM_AIM_STANDING:
            startBlendedAnim(policeclips::AIM_HOLD, LOOP);
            break;
        case ANIM_FIRE_STANDING:
            animStateTransition(ANIM_AIM_STANDING);
            break;
        case ANIM_ALERT_CROUCHING:
            startBlendedAnim(policeclips::CROUCH_HOLD, LOOP);
            break;
        case ANIM_AIM_CROUCHING:
            startBlendedAnim(policeclips::CROUCH_AIM_HOLD, LOOP);
            break;
        case ANIM_FIRE_CROUCHING:
            animStateTransition(ANIM_AIM_CROUCHING);
            break;
        case ANIM_MELEE:
            animStateTransition(ANIM_RAISE_WEAPON);
            break;
        case ANIM_KNOCKED_DOWN_A:
            startBlendedAnim(policeclips::DOWN_BACK, LOOP);
            break;
        case ANIM_KNOCKED_DOWN_C:
            startBlendedAnim(policeclips::DOWN_FRONT, LOOP);
            break;
        case ANIM_LANDED:
            stateTransition(STATE_OUT);
            break;
        default:
            break;
    }
}

CollShape* GameObjectPolice::shapeBelow() {
    return m_map ? m_map->getAttributeShapeAt(MathLine(m_position, 0.0f, -1.0f, 0.0f),
                                              SyloMap::ATTRIBUTE_SOLID)
                 : nullptr;
}

void GameObjectPolice::updatePosition(int ms) {
    int contacts = 0;
    if (m_map && m_shape) {
        CollShape* hit = nullptr;
        MathVector normal;
        contacts = m_map->moveObjectPhysics(m_position, m_velocity, static_cast<float>(ms) * 0.001f,
                                            m_shape, &hit, normal);
    }
    if (m_brainState == BRAIN_PATROL) {
        m_deceleration.x = 0.0f;
    } else {
        // Outside patrol he loses his sideways z movement each frame and the x brake is set again,
        // because updateDeceleration clears it whenever the velocity reaches zero.
        m_velocity.z = 0.0f;
        m_deceleration.x = DECELERATION;
    }
    bool const falling = m_animState == ANIM_FALLING_A || m_animState == ANIM_FALLING_B;
    if (falling && (contacts & CollShape::CONTACT_POS_Y)) {
        animStateTransition(ANIM_LANDED);
        stateTransition(STATE_OUT);
    } else if (m_brainState == BRAIN_KNOCKED_DOWN && !isAnimating()) {
        CollShape* below = shapeBelow();
        if (below && below->isRamp()) {
            animStateTransition(ANIM_LANDED);
            stateTransition(STATE_OUT);
            brainStateTransition(BRAIN_OUT);
        }
    }
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y + m_modelYOffset, m_position.z);
}

void GameObjectPolice::updateCombatTimer() {
    // The combat clock is started at most once per reset, when the player is within about 6 units
    // and in view, the heights differ by no more than 4, and the officer is near the z = 0 plane.
    // An officer who has been out for 250 ms or more no longer starts it.
    if (m_combatStarted || !m_player || std::fabs(m_position.z) > 0.5f || m_playerDistSq > 36 ||
        std::fabs(m_position.y - m_player->getPosition().y) > 4.0f || m_outTime > 249 ||
        !checkLOSWithPlayer(m_player))
        return;
    m_combatStarted = true;
    if (LevelHost* s = host())
        s->startCombatTime();
}

void GameObjectPolice::updateDeceleration(int ms) {
    float* const vel[3] = {&m_velocity.x, &m_velocity.y, &m_velocity.z};
    float* const dec[3] = {&m_deceleration.x, &m_deceleration.y, &m_deceleration.z};
    for (int c = 0; c < 3; ++c) {
        float const old = *vel[c];
        float a = *dec[c] * static_cast<float>(ms) * 0.001f;
        // The sign is flipped so that the step works against the motion in either direction.
        if (old <= 0.0f)
            a = -a;
        *vel[c] -= a;
        // A change of sign means the brake overshot, so the axis stops dead: 0.2 with a step of
        // 0.297 would become -0.097 and is set to 0. An axis at rest also ends up here, which
        // keeps the brake from setting it moving.
        if (*vel[c] * old <= 0.0f) {
            *vel[c] = 0.0f;
            *dec[c] = 0.0f;
        }
    }
}

// Contacts.

void GameObjectPolice::collidedWith(GameObject* other) {
    if (!isActive() || !other || !other->isFlagSet(FLAG_PLAYER))
        return;
    GameObjectPlayer* player = GameObjectPlayer::fromObject(other);
    if (!player)
        return;
    // The player that touched him is the one he deals with.
    m_player = player;
    float const d2 = getLateralDistanceToSq(player);
    bool const attacking = player->isSliding() || player->isKicking() || player->isRolling();
    // Attacks are tested first, then disarming, then the officer's own strike. An attacking player
    // who is still beyond 0.8 units causes nothing yet, as the strike branch excludes attackers.
    if (attacking && d2 <= CONTACT_DIST_SQ) {
        if (m_map)
            TallyManager::getInstance()->trackGuardKilled(m_map->getUniqueGameObjectID(this));
        // The knock-down reads the player's pose, height and velocity, so it runs before the
        // player is told about the kick.
        brainStateTransition(BRAIN_KNOCKED_DOWN);
        if (player->isKicking())
            player->kickSomething();
    } else if (player->isDisarming() && d2 <= CONTACT_DIST_SQ) {
        if (m_map)
            TallyManager::getInstance()->trackGuardKilled(m_map->getUniqueGameObjectID(this));
        brainStateTransition(BRAIN_DISARMED);
        player->disarmCop(this);
    } else if (!attacking && m_brainState != BRAIN_MELEE && !player->isDisarming() &&
               d2 <= STRIKE_DIST_SQ && !player->isLying() && !player->isGettingUp() &&
               !player->isOnRamp()) {
        // Standing up comes first, since its alert clip would otherwise replace the strike clip
        // started by the brain.
        stateTransition(STATE_STANDING);
        brainStateTransition(BRAIN_MELEE);
        player->meleeByCop(this);
        setFacingDir(player->getPosition().x < m_position.x ? FACING_LEFT : FACING_RIGHT);
    }
}

// Sounds.

void GameObjectPolice::playFallCry() {
    util::GameRandom* random = services().random;
    SoundManager* sm = services().sounds;
    if (!random || !sm)
        return;
    int const r = random->rand(0, 99);
    // One of the four short screams, each a fifth of the time, or the long one.
    int const event = r < 80 ? soundevents::SCREAM + r / 20 : soundevents::LONG_SCREAM;
    sm->playEventAt(event, m_position.x, m_position.y, m_position.z, 1.0f);
}

void GameObjectPolice::playRandomGruntSound() {
    util::GameRandom* random = services().random;
    SoundManager* sm = services().sounds;
    if (!random || !sm)
        return;
    // The value is dropped, but the draw still advances the generator, so removing it would change
    // the numbers that later calls receive.
    random->rand(0, 100);
    int const r = random->rand(0, 100);
    int const event = r < 20 ? 85 : r < 40 ? 86 : r < 60 ? 87 : r < 80 ? 88 : 89;
    sm->playEventAt(event, m_position.x, m_position.y, m_position.z, 1.0f);
}

void GameObjectPolice::playShout() {
    util::GameRandom* random = services().random;
    SoundManager* sm = services().sounds;
    // Most alerts are silent: only a first draw of 0 to 19 goes on, roughly one in five. A second
    // draw then picks one of four shouts, so 60 gives event 83.
    if (!random || !sm || random->rand(0, 100) > 19)
        return;
    int const r = random->rand(0, 100);
    int const event = r < 25 ? 81 : r < 50 ? 82 : r < 75 ? 83 : 84;
    sm->playEventAt(event, m_position.x, m_position.y, m_position.z, 1.0f);
}

// The two kinds.

GameObjectPoliceLight::GameObjectPoliceLight(SyloMap* map, float x, float y, float z, int pathIndex)
    : GameObjectPolice(map, TYPE, 17, 1, x, y, z, pathIndex) {
    // The tuning is set after the base constructor has already entered the first brain state. That
    // works because the idle and patrol entries read none of it; an entry used at reset must not
    // depend on these values.
    setTuning({300, 300, 300, 550, 50, 1000, 10, 3000, 80, 7, 1});
}

GameObjectPoliceRiot::GameObjectPoliceRiot(SyloMap* map, float x, float y, float z, int pathIndex)
    : GameObjectPolice(map, TYPE, 18, 1, x, y, z, pathIndex) {
    // The values are matched to the tuning fields by position, so reordering those fields would
    // silently change both kinds of officer.
    setTuning({200, 200, 200, 450, 75, 1000, 10, 3000, 90, 15, 7});
}
