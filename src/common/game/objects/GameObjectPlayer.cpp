// The player's runner: construction, the frame's order, gestures, health, contacts, resets and
// the ghost recording. The state machine, movement, moves and effects live in the
// GameObjectPlayer*.cpp files beside this one.
#include "game/objects/GameObjectPlayer.h"

#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectCollectable.h"
#include "game/objects/GameObjectNPC.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/GameObjectZipLine.h"
#include "game/world/GhostAnimation.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Node.h"
#include "particles/ParticleEffect.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"

#include <algorithm>

using playercommon::DEATH_FALL_SPEED;
using playercommon::HANDS_HEIGHT;
using playercommon::SWING_BAR_TYPE;
using playercommon::SWING_HANG;
using playercommon::ZIP_GRAB_MAX_T;
using playercommon::ZIP_HANG;

namespace {

// The first player's body is its level's model-set entry 1; the second's is always the same.
constexpr int FIRST_PLAYER_MODEL_SET_ENTRY = 1;
// Passed to setVisualAssets together with the model when the constructor loads the body.
constexpr int BLEND_SET = 0;
constexpr int EFFECT_NODE_IDS[3] = {scenenodes::RIGHT_FOOT, scenenodes::LEFT_FOOT,
                                    scenenodes::RIGHT_HAND};
// Sound pool of the grunt when struck by the other player.
constexpr int STRUCK_POOL = 5;

// Milliseconds without healing after a hit; each new hit starts the wait again.
constexpr int HURT_TIME = 3000;
// About 3.3 points a second, so a 16 ms frame gives back about 0.053 and a full refill of 10 takes
// roughly three seconds.
constexpr float HEALTH_PER_MS = 0.0033f;
constexpr int IMMUNITY_TIME = 2500;
constexpr int DEAD_FAIL_TIME = 999;
// Longest gap in milliseconds before a ghost keyframe is due even though the visual has not
// changed.
constexpr int GHOST_KEYFRAME_TIME = 500;

// Zip lines and swing bars.
constexpr int SWING_REGRAB_FRAMES = 2;

// False when there is no level data, so callers need no null check of their own.
bool gameMode(LevelData const* levels, LevelData::GameMode mode) {
    return levels && levels->getGameMode() == mode;
}

bool multiplayerCombatAllowed(LevelData const* levels) {
    return levels && levels->isMultiplayerCombatAllowed();
}

}  // namespace

GameObjectPlayer::GameObjectPlayer(SyloMap* map, int type, int playerIndex, float x, float y,
                                   float z, FacingDir facing)
    : GameObjectRunner(map, type, x, y, z),
      m_playerIndex(playerIndex),
      m_startFacing(facing),
      m_respawnPosition(x, y, z),
      m_respawnFacing(facing),
      m_achievements(services().achievements) {
    // Without the game's registry and animations (no engine behind the map) there is no body.
    LevelServices const& game = services();
    // Both are needed: the visual comes from the assets, and the origin player is built on the
    // animations.
    bool const assets = game.assets && game.animations;
    int const model = playerIndex != 0 ? assetmodels::SECOND_PLAYER
                                       : (map ? map->getModelId(FIRST_PLAYER_MODEL_SET_ENTRY) : -1);
    if (assets) {
        setVisualAssets(model, BLEND_SET);
        if (playerIndex == 0 && m_objectNode) {
            M3GAssets::orphanNode(m3g::m3g_cast<m3g::Node>(m_objectNode->find(scenenodes::HOOD)));
            M3GAssets::orphanNode(m3g::m3g_cast<m3g::Node>(m_objectNode->find(scenenodes::MASK)));
        }
    }
    setFacingDir(facing);
    if (assets) {
        m_originNode = game.assets->loadNode(assetnodes::RUNNER_ORIGIN);
        if (m_originNode) {
            m_originAnimPlayer = new AnimPlayer3D(*game.animations);
            m_originAnimPlayer->setNode(m_originNode);
        }
    }

    // All three shapes share the same one-unit footprint. Standing reaches 1.8 high and crouching
    // 0.5, while the ramp shape is a flat sheet at height 0.9.
    m_standingShape = new CollOctahedron(-0.5f, 0.0f, -0.5f, 0.5f, 1.8f, 0.5f);
    m_crouchShape = new CollOctahedron(-0.5f, 0.0f, -0.5f, 0.5f, 0.5f, 0.5f);
    m_rampShape = new CollOrthoHexahedron(-0.5f, 0.9f, -0.5f, 0.5f, 0.9f, 0.5f);
    m_standingShape->setBounce(0.0f);
    m_crouchShape->setBounce(0.0f);
    m_rampShape->setBounce(0.0f);
    m_shape = m_standingShape;
    if (m_objectNode) {
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, getGlobalBounds());
        if (m_map)
            m_map->addCullObject(m_objectNodeCull);
    }

    // The runner is still in STATE_NONE here, where update() does nothing; this transition brings
    // it to life.
    stateTransition(STATE_INTRO);

    // Only a speed run has a recorder, so m_ghostRecorder stays null in other modes and is tested
    // before each use. The reference taken here is given back in the destructor.
    if (gameMode(services().levels, LevelData::MODE_SPEED_RUN)) {
        m_ghostRecorder = new GhostAnimationRecorder();
        midp::INCREF(m_ghostRecorder);
        // The recording opens with a keyframe at time 0 in the ready pose, which also gives
        // updateGhost() a visual to compare the first frames with.
        m_lastGhostKeyframe = new GhostKeyframe(
            0, m_position, hashVisual(VISUAL_SOLO, runnersolos::READY, m_facingDir),
            get3WayAnimationBlendWeights());
        m_ghostRecorder->addKeyframe(m_lastGhostKeyframe);
    }

    // Without a body the three effect nodes stay null.
    for (int i = 0; i < 3; ++i) {
        if (m_objectNode)
            m_effectNodes[i] = m3g::m3g_cast<m3g::Node>(m_objectNode->find(EFFECT_NODE_IDS[i]));
    }
}

GameObjectPlayer::~GameObjectPlayer() {
    unloadStateZipLineParticleEffect();
    attachEffects(m_rampDustEffects, false);
    attachEffects(m_wallDustEffects, false);
    m_lastGhostKeyframe = nullptr;
    midp::DECREF(m_ghostRecorder);
    m_ghostRecorder = nullptr;
}

// A runner without an animation player counts as stopped, so a rule that waits for a clip to end
// is not held up.
bool GameObjectPlayer::animationStoppedPlaying() const {
    return !m_animPlayer || !m_animPlayer->isAnimating();
}

int GameObjectPlayer::animationTime() const {
    return m_animPlayer ? m_animPlayer->getAnimTime() : 0;
}

// Covers only the first 500 ms of the clip, whereas isAttacking() and isCrouchState() hold for the
// whole rolling state.
bool GameObjectPlayer::isRolling() const {
    return m_state == STATE_ROLLING && animationTime() < 500;
}

int GameObjectPlayer::getCurrentMaterial() const {
    if (m_state == STATE_RAMP_RUN_UP && m_rampSurface)
        return m_rampSurface->getMaterial();
    return m_material;
}

// The filter is moved along with the offset; otherwise it would still hold the earlier value.
void GameObjectPlayer::setZOffset(float z) {
    m_zOffset = z;
    m_zOffsetFilter.setSteadyState(z);
}

particles::ParticleEffect* GameObjectPlayer::getRampDustEffect(int i) const {
    return i >= 0 && i < 2 ? m_rampDustEffects[i].get() : nullptr;
}

particles::ParticleEffect* GameObjectPlayer::getWallDustEffect(int i) const {
    return i >= 0 && i < 2 ? m_wallDustEffects[i].get() : nullptr;
}

// The frame.

void GameObjectPlayer::update(int dt) {
    // Timers, health and the state clock stand still too while the runner is in this state.
    if (m_state == STATE_NONE)
        return;
    // This timer and the two below may end under zero, for example 10 - 16 = -6. isDisarming()
    // tests for more than 0, so the overshoot reads as finished.
    if (m_disarmTimer > 0)
        m_disarmTimer -= dt;
    if (m_disarmCooldown > 0)
        m_disarmCooldown -= dt;
    if (m_postClamberTimer > 0)
        m_postClamberTimer -= dt;
    m_stateTime += dt;
    // Taken before anything moves the runner, because the zip-line test in collidedWith() compares
    // the heights before and after the move.
    m_prevPosition = m_position;
    // A dead runner takes no gestures and does not move. After 999 ms playerFail() is called on
    // every frame, which is harmless because it checks the screen state first.
    if (m_state == STATE_DEAD) {
        if (m_stateTime > DEAD_FAIL_TIME)
            playerFail();
        return;
    }
    updateHealth(dt);

    applyGestures();
    // Repeated after the steps that follow, so that a state change made in one of them can reach
    // the animation before the next step relies on it.
    setupAnimation();
    updateVelocity(dt);
    GameObjectRunner::update(dt);
    setupAnimation();
    updateMovement(dt);
    clearInvalidGestures();
    setupAnimation();
    updateState(dt);
    setupAnimation();
    updateSound();
    if (m_ghostRecorder)
        updateGhost(dt);

    if (m_wallRunCooldown != -1)
        m_wallRunCooldown -= dt;
    // A flag of 1 lasts to the end of the update that sees it, so the steps above can still read
    // it; other values are left alone.
    if (m_hangDropFlag == 1)
        m_hangDropFlag = 0;
    if (m_wallSlideDropFlag == 1)
        m_wallSlideDropFlag = 0;
    updateImmunity(dt);
}

void GameObjectPlayer::updateImmunity(int dt) {
    // The countdown pauses while the runner is struck or prone, so the whole immunity is still
    // ahead when it gets up. Returning at 0 also leaves visibility alone for a runner that is not
    // immune.
    if (m_immunityTimer == 0 || m_state == STATE_MELEED_IN_THE_FACE || m_state == STATE_PRONE)
        return;
    // Clamped at 0 because isImmuneToOtherPlayer() tests for nonzero and a negative rest would
    // keep the runner immune. In the blink below, 257 to 512 ms left is shown, 1 to 256 is hidden,
    // and 0 gives 255 & 0x100 = 0, shown.
    m_immunityTimer = std::max(0, m_immunityTimer - dt);
    // Blinks with a period of 512 ms and is shown again once the timer is out.
    setShown(((m_immunityTimer + 255) & 0x100) == 0);
}

// Gestures.

void GameObjectPlayer::applyGestures() {
    // Cleared before the handlers run, so a crashed runner obeys nothing in this frame.
    if (m_crashed)
        clearAllGestures();
    // Left and right together cancel out. Each test reads the bits afresh, so a handler that
    // clears gestures also stops the ones after it.
    if (isAnyGestureSet(GESTURES_LEFT) != isAnyGestureSet(GESTURES_RIGHT))
        applyGestureSide();
    if (isAnyGestureSet(GESTURE_STOP))
        applyGestureStop();
    if (isAnyGestureSet(GESTURE_JUMP))
        applyGestureJump();
    if (isAnyGestureSet(GESTURE_UP))
        applyGestureUp();
    if (isAnyGestureSet(GESTURE_DOWN))
        applyGestureDown();
}

// Health and damage.

void GameObjectPlayer::updateHealth(int dt) {
    // Healing waits for the timer to run out. At full health the timer may keep falling below
    // zero, which does no harm since hurt() sets it anew.
    if (m_hurtTimer <= 0 && m_health < MAX_HEALTH)
        m_health = std::min(MAX_HEALTH, m_health + static_cast<float>(dt) * HEALTH_PER_MS);
    else
        m_hurtTimer -= dt;
}

void GameObjectPlayer::hurt(float amount, bool flag) {
    // A runner already dying or dead takes no more damage, so one death is not registered again by
    // later hits.
    if (m_state == STATE_NONE || m_state == STATE_DYING || m_state == STATE_DEAD)
        return;
    m_health -= amount;
    m_hurtTimer = HURT_TIME;
    if (m_health <= 0.0f)
        die();
    if (LevelHost* s = host())
        s->playerHurt(this, flag);
}

void GameObjectPlayer::die() {
    if (m_achievements)
        m_achievements->registerDeath();
    stateTransition(STATE_DYING);
}

void GameObjectPlayer::playerFail() {
    LevelHost* s = host();
    if (!s)
        return;
    // Makes repeated calls harmless: a screen that has already failed or is over is left as it is.
    int const state = s->getGameScreenState(m_playerIndex);
    if (state != LevelHost::SCREEN_STATE_FAILED && state != LevelHost::SCREEN_STATE_OVER)
        s->setGameScreenState(m_playerIndex, LevelHost::SCREEN_STATE_FAILED);
}

void GameObjectPlayer::meleeByPlayer() {
    // Set before the state test, so even a runner that is hauling itself up or already struck gets
    // the immunity.
    m_immunityTimer = IMMUNITY_TIME;
    if (m_state == STATE_SCALE_HAUL_UP || m_state == STATE_MELEED_IN_THE_FACE)
        return;
    stateTransition(STATE_MELEED_IN_THE_FACE);
    if (LevelHost* s = host())
        s->playerHurt(this, true);
    SoundSequencer* sequencer = host() ? host()->getSoundSequencer() : nullptr;
    if (sequencer) {
        int const event =
            sequencer->getSoundPoolManager().getRandomSoundEventID(STRUCK_POOL, 0, -1);
        if (event >= 0)
            sequencer->getSoundManager().playEvent(event, 1.0f);
    }
}

void GameObjectPlayer::meleeByCop(GameObjectNPC* cop) {
    if (m_state == STATE_MELEED_IN_THE_FACE || m_state == STATE_SCALE_HAUL_UP)
        return;
    // Jumping over the strike.
    if ((m_state == STATE_FALLING_VERTICALLY || m_state == STATE_FALLING_FORWARDS) && cop &&
        m_position.y >= cop->getPosition().y + 1.2f)
        return;
    stateTransition(STATE_MELEED_IN_THE_FACE);
}

// Both timers are cleared before the transition, so values set by the new state would not be
// overwritten.
void GameObjectPlayer::disarmCop(GameObjectNPC* /*cop*/) {
    m_disarmTimer = 0;
    m_disarmCooldown = 0;
    stateTransition(STATE_DISARMING_COP);
}

void GameObjectPlayer::kickSomething() {
    // The hit effect sits on the right foot, or on the whole body when the model has no such node.
    m3g::Node* foot = m_objectNode
                          ? m3g::m3g_cast<m3g::Node>(m_objectNode->find(scenenodes::RIGHT_FOOT))
                          : nullptr;
    if (m_map)
        m_map->addObject(new GameObjectEffectHit(m_map, foot ? foot : m_objectNode.get()));
}

// Contacts.

void GameObjectPlayer::collidedWith(GameObject* other) {
    if (!other)
        return;
    if (other->getType() == SWING_BAR_TYPE) {
        // While the count is nonzero, touching the last bar again only renews it. A runner that
        // has just let go therefore cannot grab the same bar until contact has ceased; a different
        // bar is not held back.
        if (m_swingRegrabFrames != 0 && other == m_lastSwingObject) {
            m_swingRegrabFrames = SWING_REGRAB_FRAMES;
            return;
        }
        // A fall at death speed or faster cannot be saved by a bar; the zip line below has the
        // same rule.
        if (m_state == STATE_SWINGING || m_velocity.y <= -DEATH_FALL_SPEED)
            return;
        // Hung below the bar before the transition, so the swing starts from the corrected
        // position.
        m_position.x = other->getPosition().x;
        m_position.y = other->getPosition().y - SWING_HANG;
        stateTransition(STATE_SWINGING);
        m_lastSwingObject = other;
        m_swingRegrabFrames = SWING_REGRAB_FRAMES;
        return;
    }
    if (other->getType() == GameObjectZipLine::TYPE) {
        if (m_state == STATE_ZIP_LINE)
            return;
        auto* zip = static_cast<GameObjectZipLine*>(other);
        MathLine const& line = zip->getZipLineLine();
        // True when the line's direction and the facing agree: x = -2 while facing left gives
        // false == false. An x of 0 would also pass when facing left, hence the separate zero
        // test.
        bool const descendsAhead = (line.direction.x > 0.0f) == (m_facingDir == FACING_RIGHT);
        // A line without run along x cannot be ridden (and has no parameter at an x).
        if (!descendsAhead || line.direction.x == 0.0f || m_velocity.y <= -DEATH_FALL_SPEED)
            return;
        // The line can be grabbed only between its start and ZIP_GRAB_MAX_T, not on its extension
        // beyond them.
        float const t = line.calculateTatX(m_position.x);
        if (t < 0.0f || t > ZIP_GRAB_MAX_T)
            return;
        float const lineY = line.calculateYatT(t);
        // The grab needs the hands to cross the line in this frame. Each height is taken at its
        // own x because the line slopes: hands going from 5.1 over a line at 5.0 to 4.8 under one
        // at 4.9 catch it, while hands already below do not.
        float const tPrev = line.calculateTatX(m_prevPosition.x);
        float const lineYPrev = line.calculateYatT(tPrev);
        bool const wasAbove = m_prevPosition.y + HANDS_HEIGHT > lineYPrev;
        bool const nowBelow = m_position.y + HANDS_HEIGHT <= lineY;
        if (wasAbove && nowBelow) {
            // Position and line are both set before the transition, so the new state finds them
            // ready.
            m_position.y = lineY - ZIP_HANG;
            m_zipLine = zip;
            stateTransition(STATE_ZIP_LINE);
        }
        return;
    }
    GameObjectPlayer* otherPlayer = fromObject(other);
    // Only the attacker's side of a contact acts: this runner must be attacking, and the other
    // must be a player without immunity in a level that allows combat.
    if (!otherPlayer || !other->isFlagSet(FLAG_PLAYER) ||
        !multiplayerCombatAllowed(services().levels) || !isAttacking() ||
        otherPlayer->isImmuneToOtherPlayer())
        return;
    // When both attack, both are struck and no bag changes hands. Each is now immune, so the same
    // contact reported from the other side has no further effect.
    if (otherPlayer->isAttacking()) {
        meleeByPlayer();
        otherPlayer->meleeByPlayer();
        return;
    }
    // The immunity this gives also limits the loss to one bag until it runs out.
    otherPlayer->meleeByPlayer();
    // The bag passes between the screens' counts.
    if (otherPlayer->getNumCollectablesCollected() > 0) {
        incNumCollectablesCollected();
        otherPlayer->decNumCollectablesCollected();
    }
}

// Checkpoints and resets.

void GameObjectPlayer::checkpointActivated() {
    LevelHost* s = host();
    GameObject* checkpoint = s ? s->getCheckpoint(m_playerIndex) : nullptr;
    if (!checkpoint || !checkpoint->getShape() || !m_map)
        return;
    MathOrthoBox const& box = checkpoint->getGlobalBounds();
    // A ray goes straight down from the middle of the checkpoint's box. Its direction has length
    // 1, so t is the drop: a centre at height 5 with t = 3 respawns the runner at height 2. With
    // no ground below, the earlier respawn point stays.
    MathVector const centre = (box.min + box.max) * 0.5f;
    float t = 0.0f;
    if (!m_map->calculateCollision(MathLine(centre, 0.0f, -1.0f, 0.0f), t, 0))
        return;
    m_respawnPosition.set(centre.x, centre.y - t, centre.z);
    // Zero counts as right.
    m_respawnFacing = s->getCheckpointFacing(m_playerIndex) < 0 ? FACING_LEFT : FACING_RIGHT;
}

// Leaves state, position and facing to the callers, which need different ones.
void GameObjectPlayer::resetCommon() {
    clearAllGestures();
    m_lastSwingObject = nullptr;
    m_swingRegrabFrames = 0;
    m_health = MAX_HEALTH;
    m_hurtTimer = 0;
    setNoVelocity();
    setVisual(VISUAL_SOLO, runnersolos::READY);
}

void GameObjectPlayer::resetCheckpoint() {
    resetCommon();
    // The transition comes first, so anything it does to position or facing is replaced by the
    // respawn values.
    stateTransition(STATE_IDLE);
    m_position = m_respawnPosition;
    setFacingDir(m_respawnFacing);
}

void GameObjectPlayer::resetLevel() {
    GameObject::resetLevel();
    setNoVelocity();
    m_numCollectables = 0;
    // Passing through STATE_NONE leaves the current state before the common reset, so its exit
    // cannot disturb the fresh values, and the intro is then entered from a neutral state.
    stateTransition(STATE_NONE);
    resetCommon();
    stateTransition(STATE_INTRO);
    setFacingDir(m_startFacing);
    // Discards any checkpoint: the respawn point is again where the runner stands after the base
    // reset.
    m_respawnPosition = m_position;
    m_respawnFacing = m_startFacing;
    refreshAnimation();
    setVisual(VISUAL_SOLO, runnersolos::READY);
    if (m_ghostRecorder)
        m_ghostRecorder->reset();
    m_ghostKeyframeTime = 0;
}

// The caller checks that a recorder exists. Time before the race start is not counted.
void GameObjectPlayer::updateGhost(int dt) {
    LevelHost* s = host();
    if (s && s->isRaceStart())
        return;
    m_ghostKeyframeTime += dt;
    int const visual = getVisual();
    // A keyframe is due after 500 ms or as soon as the visual changes. At 16 ms a frame an
    // unchanged visual is written after 32 frames, with time 512. The visual is narrowed to 16
    // bits to compare it in the form the keyframe is checked against.
    if (m_ghostKeyframeTime < GHOST_KEYFRAME_TIME && m_lastGhostKeyframe &&
        m_lastGhostKeyframe->m_visual == static_cast<int16_t>(visual))
        return;
    m_lastGhostKeyframe =
        new GhostKeyframe(m_ghostKeyframeTime, m_position, visual, get3WayAnimationBlendWeights());
    m_ghostRecorder->addKeyframe(m_lastGhostKeyframe);
    // Each keyframe therefore carries the time since the one before it, not the time since the
    // start.
    m_ghostKeyframeTime = 0;
}
