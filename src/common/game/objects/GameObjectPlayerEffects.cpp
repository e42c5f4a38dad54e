// How the player's runner shows its state: the visual of each state and of the overlay
// sub-states, the running blend, the sound sequences of running, climbing, rolling, crashing
// and landing, and the particle trails of zip lines and ramp and wall slides.
#include "game/objects/GameObjectPlayer.h"

#include "game/LevelData.h"
#include "game/objects/PlayerCommon.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleMode.h"
#include "support/SoundSequencer.h"

#include <cmath>
#include <vector>

using playercommon::HANDS_HEIGHT;
using playercommon::track;

namespace {

// One past the last zip key time, 1000, so that key falls inside the track. The dust duration does
// the same for its last key at 500.
constexpr int TRACK_DURATION_ZIP = 1001;
constexpr int TRACK_DURATION_DUST = 501;
constexpr int EFFECT_CAPACITY = 60;

// Solo visuals of the overlay sub-states, by AnimationState.
constexpr int ANIM_STATE_VISUALS[8] = {
    -1,
    runnersolos::LAND,
    runnersolos::JUMP_BOOSTED,
    runnersolos::JUMP_LONG,
    runnersolos::JUMP_LONG_FALL,
    runnersolos::SCALE_RUN_OUT,
    runnersolos::HANG_DROP,
    runnersolos::WALL_JUMP,
};

// A missing asset store gives a null appearance, and the particle mode is then built with null.
m3g::Appearance* effectAppearance(M3GAssets* assets) {
    return assets ? assets->loadTexturedAppearance(assettextures::RUNNER_EFFECTS, LEVEL_CACHE)
                  : nullptr;
}

}  // namespace

// Animation.

void GameObjectPlayer::animStateTransition(AnimationState s) {
    // The dirty flag makes setupAnimation choose a visual again even when the main state has not
    // changed, so an overlay can begin or restart in the middle of a state.
    m_animState = s;
    m_animDirty = true;
}

void GameObjectPlayer::setupAnimation() {
    // A visual is chosen once per change of state or overlay. While neither has changed, the call
    // returns here and the visual on show is left alone.
    if (!m_animDirty && m_state == m_animSetupState)
        return;
    // Both records are updated before the early returns below, so a change counts as handled even
    // when no visual could be set for it.
    m_animDirty = false;
    m_animSetupState = m_state;
    // The origin player is halted before the new choice, so a root-motion clip from the former
    // state does not run on beside a solo or blend visual.
    if (m_originAnimPlayer)
        m_originAnimPlayer->setAnimating(false);
    if (!m_animPlayer)
        return;
    // An overlay wins over the main state: while one is set, the switch below is not reached. The
    // range check keeps the index inside the eight entries and skips the -1 of the first.
    if (m_animState != ANIM_STATE_NONE) {
        int const i = static_cast<int>(m_animState);
        if (i > 0 && i < 8)
            setVisual(VISUAL_SOLO, ANIM_STATE_VISUALS[i]);
        return;
    }
    bool const left = m_facingDir == FACING_LEFT;
    switch (m_state) {
        case STATE_INTRO: {
            LevelData* levels = services().levels;
            Level* level = levels ? levels->getCurrentLevelObject() : nullptr;
            setVisual(VISUAL_SOLO,
                      level ? level->getIntroVessaAnim(m_playerIndex) : runnersolos::IDLE);
            break;
        }
        case STATE_IDLE:
            // The visual still on show tells what came before. Idling straight after SLIDE_ON
            // gives SLIDE_STAND, and anything else gives the plain idle.
            setVisual(VISUAL_SOLO, isSoloShowing(runnersolos::SLIDE_ON) ? runnersolos::SLIDE_STAND
                                                                        : runnersolos::IDLE);
            break;
        case STATE_RUNNING:
            if (isSoloShowing(runnersolos::SLIDE_ON))
                setVisual(VISUAL_SOLO, runnersolos::SLIDE_STAND);
            else
                setVisual(VISUAL_3WAY_BLEND, BLEND_RUN);
            // Sets the weights for the current speed at once. When SLIDE_STAND was chosen above,
            // the visual is not a blend and the call returns without effect.
            updateAnimationStateRunning();
            break;
        // No visual is set for these three states, so the one chosen for the former state stays
        // up.
        case STATE_RUNNING_TURNING:
        case STATE_BALANCE_FELL:
        case STATE_DEAD:
            break;
        case STATE_BALANCE_RUNNING:
            setVisual(VISUAL_3WAY_BLEND, BLEND_BALANCE);
            break;
        case STATE_STOPPING:
            setVisual(VISUAL_SOLO, runnersolos::STOP);
            break;
        case STATE_FALLING_VERTICALLY:
        case STATE_FALLING_FORWARDS:
        case STATE_SCALE_JUMP:
            // Upward speed splits the jump from the fall, and a speed of exactly zero counts as
            // falling. JUMP is used for a jump from input, or kept if it is already showing. Other
            // rises, such as being thrown up without input, show JUMP_LAUNCHED.
            if (m_velocity.y > 0.0f)
                setVisual(VISUAL_SOLO, m_jumpFromInput || isSoloShowing(runnersolos::JUMP)
                                           ? runnersolos::JUMP
                                           : runnersolos::JUMP_LAUNCHED);
            else
                setVisual(VISUAL_SOLO, runnersolos::FALL);
            break;
        case STATE_ROLLING:
            setVisual(VISUAL_SOLO, runnersolos::ROLL);
            break;
        case STATE_CRASH:
            setVisual(VISUAL_SOLO, runnersolos::CRASH);
            break;
        case STATE_WALL_CLIMB:
            setVisual(VISUAL_SOLO, runnersolos::WALL_CLIMB);
            break;
        case STATE_CLAMBER:
            setOffsetVisual(m_clamberAnim, m_clamberRise);
            break;
        case STATE_HANG:
            setVisual(VISUAL_SOLO, runnersolos::HANG);
            break;
        case STATE_HANG_CLAMBER:
            setVisual(VISUAL_ORIGIN, ORIGIN_HANG_CLAMBER);
            break;
        case STATE_SLIDING:
            // A blocked slide has its own visual. Otherwise a slide that follows a roll, or a
            // second choice made while SLIDE is showing, goes to SLIDE_ON. A fresh slide starts
            // with SLIDE.
            if (m_slideBlocked)
                setVisual(VISUAL_SOLO, runnersolos::SLIDE_BLOCKED);
            else
                setVisual(VISUAL_SOLO,
                          isSoloShowing(runnersolos::ROLL) || isSoloShowing(runnersolos::SLIDE)
                              ? runnersolos::SLIDE_ON
                              : runnersolos::SLIDE);
            break;
        case STATE_WALL_RUN:
            setVisual(VISUAL_SOLO, left ? runnersolos::WALL_RUN_FACING_LEFT
                                        : runnersolos::WALL_RUN_FACING_RIGHT);
            break;
        case STATE_WALL_SLIDE:
            setVisual(VISUAL_SOLO, runnersolos::WALL_SLIDE);
            break;
        case STATE_SWINGING:
            setVisual(VISUAL_3WAY_BLEND, BLEND_SWING);
            break;
        case STATE_SCALE_HAUL_UP:
            // The horizontal speed at the moment of choice decides the variant: exactly zero takes
            // the plain haul, any other value the one that leads into a run.
            if (m_velocity.x == 0.0f)
                setVisual(VISUAL_ORIGIN,
                          left ? ORIGIN_SCALE_HAUL_FACING_LEFT : ORIGIN_SCALE_HAUL_FACING_RIGHT);
            else
                setVisual(VISUAL_ORIGIN, left ? ORIGIN_SCALE_HAUL_RUN_FACING_LEFT
                                              : ORIGIN_SCALE_HAUL_RUN_FACING_RIGHT);
            break;
        case STATE_RAMP_RUN_UP:
            setVisual(VISUAL_SOLO, runnersolos::RAMP_RUN_UP);
            break;
        case STATE_RAMP_SLIDE:
            setVisual(VISUAL_3WAY_BLEND, BLEND_RAMP_SLIDE);
            break;
        case STATE_ZIP_LINE_JUMP_TO:
            setVisual(VISUAL_SOLO, runnersolos::ZIP_LEAP);
            break;
        case STATE_ZIP_LINE:
            setVisual(VISUAL_3WAY_BLEND, BLEND_ZIP_LINE);
            break;
        case STATE_ZIP_LINE_FAIL:
            setVisual(VISUAL_SOLO, runnersolos::ZIP_DROP);
            break;
        case STATE_MELEED_IN_THE_FACE:
            setVisual(VISUAL_ORIGIN, ORIGIN_MELEED);
            break;
        case STATE_DISARMING_COP:
            // Choosing this visual also changes movement: the velocity is dropped before the
            // disarm clip starts.
            setNoVelocity();
            setVisual(VISUAL_ORIGIN, ORIGIN_DISARM);
            break;
        case STATE_PRONE:
            setVisual(VISUAL_SOLO, runnersolos::PRONE);
            break;
        case STATE_GETTING_UP:
            setVisual(VISUAL_SOLO, runnersolos::GET_UP);
            break;
        case STATE_GETUP_MELEEING:
            setVisual(VISUAL_ORIGIN, ORIGIN_GET_UP_STRIKE);
            break;
        case STATE_FLYKICK:
            setVisual(VISUAL_SOLO, runnersolos::KICK);
            break;
        case STATE_DYING:
            setVisual(VISUAL_SOLO, runnersolos::DIE);
            break;
        default:
            setVisual(VISUAL_SOLO, runnersolos::IDLE);
            break;
    }
}

void GameObjectPlayer::updateAnimationStateRunning() {
    // Weights are set just for a three-way blend with no overlay. The test matters because this
    // can be called while a roll or SLIDE_STAND is still the visual in a running state.
    if (m_animState != ANIM_STATE_NONE || m_visualIndex == runnersolos::ROLL ||
        m_visualIndex == runnersolos::SLIDE_STAND || m_visualType != VISUAL_3WAY_BLEND)
        return;
    // A speed of 6 is the neutral point with weight 0. Above it the weight grows by a quarter per
    // unit, so 8 gives 0.5 and 10 gives 1. Below it the weight falls by one per unit, so 5 gives
    // -1.
    float const s = getForwardSpeed();
    set3WayAnimationBlendWeights(s >= 6.0f ? (s - 6.0f) * 0.25f : s - 6.0f);
}

// Sound.

int GameObjectPlayer::playSequence(int sequence) {
    // Without a host or sequencer the result is -1, which setupSoundSequence takes to mean that
    // there is no sequence to stop or look up.
    LevelHost* s = host();
    SoundSequencer* sequencer = s ? s->getSoundSequencer() : nullptr;
    return sequencer ? sequencer->playSequence(sequence, nullptr) : -1;
}

void GameObjectPlayer::updateSound() {
    // The listener follows the runner on every call, before the check below, because she moves
    // while her state stays the same.
    if (SoundManager* sm = services().sounds)
        sm->setListenerPosition(m_position.x, m_position.y, m_position.z);
    // Sounds are tied to the pair of state and overlay. A change in either one starts the setup
    // again, while an unchanged pair lets the current sequence play on.
    if (m_state == m_soundState && m_animState == m_soundAnimState)
        return;
    m_soundState = m_state;
    m_soundAnimState = m_animState;
    setupSoundSequence();
}

void GameObjectPlayer::setupSoundSequence() {
    LevelHost* s = host();
    SoundSequencer* sequencer = s ? s->getSoundSequencer() : nullptr;
    // The movement sequence is the one cut off by a change of state. Rolls, crashes, landings and
    // climbs are not stopped here and may play out.
    if (sequencer && m_moveSequence >= 0)
        sequencer->stopSequence(m_moveSequence);
    m_moveSequence = -1;
    // Landing comes before the object type check, so it sounds for other types too. A soft landing
    // into a run plays 14 alone; once updateMovement clears the overlay the pair differs, and the
    // next updateSound starts the running sequence.
    if (m_animState == ANIM_STATE_LANDING) {
        playSequence(14);
        return;
    }
    if (m_objectType != 0 && m_objectType != 1)
        return;
    // Types 0 and 1 have the same set of actions with different sequence numbers.
    bool const first = m_objectType == 0;
    switch (m_state) {
        case STATE_RUNNING:
        case STATE_BALANCE_RUNNING:
        case STATE_WALL_RUN:
        case STATE_RAMP_RUN_UP:
            // The handle is kept so that the next setup can stop this sequence. Passing from a run
            // to a wall run therefore stops it and starts it afresh.
            m_moveSequence = playSequence(first ? 0 : 1);
            break;
        case STATE_ROLLING:
            playSequence(first ? 6 : 12);
            break;
        case STATE_CRASH:
            playSequence(first ? 7 : 13);
            break;
        case STATE_WALL_CLIMB:
        case STATE_CLAMBER:
            // A climb often passes into a clamber, and both share one handle. The sequence starts
            // again only if it is no longer playing, so that change of state does not cut or
            // double it.
            if (!sequencer || m_climbSequence < 0 || !sequencer->isSequencePlaying(m_climbSequence))
                m_climbSequence = playSequence(first ? 2 : 8);
            break;
        default:
            break;
    }
}

// Particle trails.

void GameObjectPlayer::loadStateZipLineParticleEffect() {
    // Loading again while the effect exists does nothing, so the world does not get a second copy.
    if (m_zipLineEffect)
        return;
    midp::ReferenceCountedPointer<particles::ParticleMode> mode(
        new particles::ParticleMode(effectAppearance(services().assets)));
    mode->setMeanTimeToLive(200.0f, 100.0f);
    int const linear = m3g::KeyframeSequence::LINEAR;
    // Both scale components grow from zero to their peak at 200 and shrink to zero at 1000.
    // Halfway down, at 600, they are 0.125 and 0.4.
    mode->setScale(
        track(linear, 2, {{0, {0, 0}}, {200, {0.25f, 0.8f}}, {1000, {0, 0}}}, TRACK_DURATION_ZIP));
    mode->setRotation(track(linear, 1, {{0, {0}}, {1000, {180}}}, TRACK_DURATION_ZIP));
    // A single key with STEP holds the crop constant for the whole track.
    mode->setCrop(
        track(m3g::KeyframeSequence::STEP, 4, {{0, {0, 0.75f, 0.25f, 0.25f}}}, TRACK_DURATION_ZIP));
    // The fourth component rises to 1 by 150, holds until 300 and fades to 0 at 1000, so at 650 it
    // is 0.5. The second drops from 0.8 to 0.5 between 150 and 300.
    mode->setColor(track(linear, 4,
                         {{0, {1, 0.8f, 0, 0}},
                          {150, {1, 0.8f, 0, 1}},
                          {300, {1, 0.5f, 0, 1}},
                          {1000, {1, 0.5f, 0, 0}}},
                         TRACK_DURATION_ZIP));
    midp::ReferenceCountedPointer<particles::EmissionMode> emission(new particles::EmissionMode());
    // A starting value: updateZipLineParticleEffect sets speed and rate anew from the tilt before
    // it steps the effect.
    emission->setSpeed(7.0f, 1.0f);
    emission->setSpreadAngle(10.0f, 10.0f);
    particles::Emitter* emitter = particles::Emitter::createEmitter(
        particles::Emitter::CYLINDERS, EFFECT_CAPACITY, mode, emission);
    // On failure the member stays null, so update and unload return early and a later load tries
    // again.
    if (!emitter)
        return;
    m_zipLineEffect = new particles::ParticleEffect(emitter);
    if (m3g::World* w = getWorld())
        w->addChild(m_zipLineEffect);
}

void GameObjectPlayer::unloadStateZipLineParticleEffect() {
    if (!m_zipLineEffect)
        return;
    // The effect leaves the world before the member lets go of it. Clearing the member is also
    // what allows the next load to build a new one.
    if (m3g::World* w = getWorld())
        w->removeChild(m_zipLineEffect);
    m_zipLineEffect = nullptr;
}

void GameObjectPlayer::updateZipLineParticleEffect(int dt) {
    if (!m_zipLineEffect)
        return;
    // Only the size of the tilt counts, noise included, so leaning either way feeds the trail
    // equally.
    float const t = std::fabs(getAccelerometerTilt(true));
    for (int i = 0; i < m_zipLineEffect->getEmitterCount(); ++i) {
        particles::Emitter* e = m_zipLineEffect->getEmitter(i);
        // The facing factor mirrors the angle, so the trail leans to the opposite side when she
        // faces the other way.
        e->setOrientation(static_cast<float>(m_facingDir) * 70.0f, 0.0f, 0.0f, 1.0f);
        // The rate runs from 2 with no tilt to 102 at full tilt; a tilt of 0.5 gives 52. The
        // constant 2 keeps a thin trail going when she hangs level.
        e->getEmissionMode()->setRate(100.0f * t + 2.0f);
        e->getEmissionMode()->setSpeed(7.0f * t, t);
    }
    m_zipLineEffect->setTranslation(m_position.x, m_position.y + HANDS_HEIGHT, m_position.z);
    m_zipLineEffect->updateStep(dt, nullptr, nullptr);
}

void GameObjectPlayer::loadParticleEffectsForRampAndWallSlides() {
    // The first ramp effect stands for both sets, which are built together below.
    if (m_rampDustEffects[0])
        return;
    midp::ReferenceCountedPointer<particles::ParticleMode> mode(
        new particles::ParticleMode(effectAppearance(services().assets)));
    mode->setMeanTimeToLive(300.0f, 150.0f);
    int const linear = m3g::KeyframeSequence::LINEAR;
    // The size doubles by 100 and is back at its start by 500; at 300 it is 0.75.
    mode->setScale(
        track(linear, 1, {{0, {0.5f}}, {100, {1.0f}}, {500, {0.5f}}}, TRACK_DURATION_DUST));
    mode->setRotation(track(linear, 1, {{0, {0}}, {500, {0}}}, TRACK_DURATION_DUST));
    mode->setCrop(
        track(m3g::KeyframeSequence::STEP, 4, {{0, {0, 0, 0.25f, 0.25f}}}, TRACK_DURATION_DUST));
    mode->setColor(track(linear, 4, {{0, {1, 1, 1, 1}}, {500, {1, 1, 1, 0}}}, TRACK_DURATION_DUST));
    // Both sets are built by the same loop and share one particle mode. They are not put into the
    // world here; attachEffects does that.
    midp::ReferenceCountedPointer<particles::ParticleEffect>* sets[2] = {m_rampDustEffects,
                                                                         m_wallDustEffects};
    for (auto* effects : sets) {
        for (int i = 0; i < 2; ++i) {
            // Each emitter has its own emission so that each trail sets its own rate.
            midp::ReferenceCountedPointer<particles::EmissionMode> emission(
                new particles::EmissionMode());
            emission->setRate(10.0f);
            emission->setSpeed(1.0f, 1.0f);
            emission->setSpreadAngle(10.0f, 10.0f);
            particles::Emitter* emitter = particles::Emitter::createEmitter(
                particles::Emitter::QUADS, EFFECT_CAPACITY, mode, emission);
            // A failed emitter leaves its slot null, which is why the functions that use these
            // arrays check each slot.
            if (emitter)
                effects[i] = new particles::ParticleEffect(emitter);
        }
    }
}

void GameObjectPlayer::attachEffects(
    midp::ReferenceCountedPointer<particles::ParticleEffect>* effects, bool attach) {
    // The array's address picks the flag: the ramp array has its own, and any other pointer is
    // taken as the wall array. Callers must pass the member array itself, not a copy.
    bool& attached = effects == m_rampDustEffects ? m_rampDustAttached : m_wallDustAttached;
    // The flag makes repeated calls harmless: an attached set is not added twice, nor a detached
    // one removed twice.
    if (attached == attach)
        return;
    attached = attach;
    m3g::World* w = getWorld();
    for (int i = 0; i < 2 && w; ++i) {
        if (!effects[i])
            continue;
        if (attach)
            w->addChild(effects[i]);
        else
            w->removeChild(effects[i]);
    }
}

void GameObjectPlayer::orientEffects(
    midp::ReferenceCountedPointer<particles::ParticleEffect>* effects, float degrees) {
    for (int i = 0; i < 2; ++i) {
        if (!effects[i])
            continue;
        // The angle is in degrees about the z axis, and it replaces the emitter's former
        // orientation.
        for (int e = 0; e < effects[i]->getEmitterCount(); ++e)
            effects[i]->getEmitter(e)->setOrientation(degrees, 0.0f, 0.0f, 1.0f);
    }
}

void GameObjectPlayer::updateParticleEffectForRampAndWallSlides(int dt, float rate, float speed,
                                                                particles::ParticleEffect* effect,
                                                                m3g::Node* node, float offsetX,
                                                                float offsetY) {
    if (!effect || !node)
        return;
    m3g::World* w = getWorld();
    m3g::Transform t;
    float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Carries the node's own origin into world space; the fourth component of 1 lets the
    // translation take part. With no world or no path to it, the origin stays at zero and the
    // offsets alone place the effect.
    if (w && node->getTransformTo(w, &t))
        t.transform(origin, 4);
    // The small step in z keeps the dust off the node's own depth.
    effect->setTranslation(origin[0] + offsetX, origin[1] + offsetY, origin[2] + 0.1f);
    for (int i = 0; i < effect->getEmitterCount(); ++i) {
        particles::Emitter* e = effect->getEmitter(i);
        e->getEmissionMode()->setRate(rate);
        // The second argument follows the speed at half its size, so a speed of 4 passes 4 and 2.
        e->getEmissionMode()->setSpeed(speed, speed * 0.5f);
    }
    effect->updateStep(dt, nullptr, nullptr);
}
