// The player runner's state machine: the one transition procedure with its exit and entry
// actions, the per-frame rule of every state, what each gesture does in each state, and what
// happens when a state's animation ends.
#include "game/objects/GameObjectPlayer.h"

#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/StateRows.h"
#include "game/objects/GameObjectNPC.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCamera.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectZipLine.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AnimationManager3D.h"
#include "generic/AssetIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Serves as a threshold as well as a speed: from here on running aims at the sprint, and a stop
// gets its own braking state.
constexpr float JOG_SPEED = 7.0f;
constexpr float SPRINT_SPEED = 10.0f;
// How long the runner must hold exactly the jog speed before it starts to sprint.
constexpr int SPRINT_DELAY = 500;
constexpr float WALL_CLIMB_RISE = 3.5f;
constexpr float HANG_CLAMBER_STEP = 0.368f;
constexpr int DOWN_TIME = 3000;
// The window and the cooldown are started together by a sideways swipe, and a new window has to
// wait for the longer cooldown, so repeated swipes cannot keep it open.
constexpr int DISARM_WINDOW = 1000;
constexpr int DISARM_COOLDOWN = 2000;
constexpr int WALL_RUN_COOLDOWN = 750;
constexpr int WALL_RUN_TIME = 1000;

}  // namespace

// A state's row: its facts, read where the state is entered, left or lived in, and what it does.
// Any of the functions may be missing: on entry (given the state left), every frame, on exit,
// when the state's animation ends, and for each gesture.
struct GameObjectPlayer::StateRow {
    // Repeats the row's position in the table so that the order can be checked when compiling.
    PlayerState state = STATE_NONE;
    // Vertical acceleration in the state; none stands for gravity.
    std::optional<float> verticalAcceleration = std::nullopt;
    // The gestures kept for the state's next frame; the rest are dropped after each frame.
    int gesturesKept = 0;
    // One of the slides: the slide sound loops from entering the first to leaving the last.
    bool slide = false;
    // On a zip line's lane: the runner's depth offset is let go.
    bool onLane = false;
    // A sideways swipe turns the runner that way (and then does what the side action says).
    bool turns = false;
    // All the actions are member functions called on the player itself; a null one means the state
    // has nothing to do at that moment, so callers test before calling.
    void (GameObjectPlayer::*entry)(PlayerState from) = nullptr;
    void (GameObjectPlayer::*update)(int dt) = nullptr;
    void (GameObjectPlayer::*exit)() = nullptr;
    void (GameObjectPlayer::*animationEnd)() = nullptr;
    // What the gestures do: a sideways swipe (given whether the runner already faced that
    // way), a jump, an upward and a downward swipe.
    void (GameObjectPlayer::*side)(bool same) = nullptr;
    void (GameObjectPlayer::*jump)() = nullptr;
    void (GameObjectPlayer::*up)() = nullptr;
    void (GameObjectPlayer::*down)() = nullptr;
};

// The state table, one row per state in the order of PlayerState.
GameObjectPlayer::StateRow const& GameObjectPlayer::stateRow(PlayerState s) {
    using P = GameObjectPlayer;
    // A row names just what differs from the defaults above. The state number is the index, so a
    // new state needs its row at the same place as in PlayerState, and unused numbers need a row
    // too. Where up is applyGestureJump, an upward swipe does whatever the same row's jump does.
    static constexpr StateRow ROWS[STATE_COUNT] = {
        {.state = STATE_NONE},
        {.state = STATE_INTRO, .animationEnd = &P::introEnd},
        {.state = STATE_IDLE,
         .turns = true,
         .entry = &P::idleEntry,
         .side = &P::idleSide,
         .jump = &P::idleJump,
         .up = &P::idleUp},
        {.state = STATE_RUNNING,
         .turns = true,
         .entry = &P::runningEntry,
         .update = &P::runningUpdate,
         .exit = &P::runningExit,
         .side = &P::runningSide,
         .jump = &P::plainJump,
         .up = &P::runningUp,
         .down = &P::runningDown},
        {.state = STATE_RUNNING_TURNING,
         .entry = &P::runningTurningEntry,
         .update = &P::runningTurningUpdate},
        {.state = STATE_BALANCE_RUNNING,
         .turns = true,
         .entry = &P::balanceRunningEntry,
         .update = &P::balanceRunningUpdate},
        {.state = STATE_BALANCE_FELL,
         .verticalAcceleration = 0.0f,
         .gesturesKept = GESTURE_UP,
         .entry = &P::balanceFellEntry,
         .update = &P::balanceFellUpdate,
         .exit = &P::noClipExit},
        {.state = STATE_STOPPING, .entry = &P::stoppingEntry, .update = &P::stoppingUpdate},
        {.state = STATE_FALLING_VERTICALLY,
         .gesturesKept = GESTURE_DOWN,
         .turns = true,
         .entry = &P::fallingVerticallyEntry,
         .update = &P::fallingVerticallyUpdate,
         .exit = &P::fallingVerticallyExit,
         .side = &P::fallingVerticallySide,
         .down = &P::requestRoll},
        {.state = STATE_FALLING_FORWARDS,
         .gesturesKept = GESTURE_DOWN,
         .turns = true,
         .entry = &P::fallingForwardsEntry,
         .update = &P::fallingForwardsUpdate,
         .exit = &P::fallingForwardsExit,
         .side = &P::fallingForwardsSide,
         .up = &P::airborneUp,
         .down = &P::requestRoll},
        {.state = static_cast<PlayerState>(10)},  // no state of that number
        {.state = STATE_ROLLING,
         .gesturesKept = GESTURE_UP | GESTURES_SIDE,
         .entry = &P::rollEntry,
         .update = &P::rollingUpdate},
        {.state = STATE_CRASH,
         .entry = &P::crashEntry,
         .update = &P::idleAfterAnimationUpdate,
         .exit = &P::crashExit},
        {.state = STATE_WALL_CLIMB,
         .verticalAcceleration = 0.0f,
         .entry = &P::wallClimbEntry,
         .update = &P::wallClimbUpdate,
         .exit = &P::wallClimbExit,
         .jump = &P::leapOffWall,
         .up = &P::wallClimbUp,
         .down = &P::wallClimbDown},
        {.state = STATE_CLAMBER,
         .gesturesKept = GESTURE_UP,
         .entry = &P::clamberEntry,
         .exit = &P::clamberExit,
         .animationEnd = &P::clamberEnd},
        {.state = STATE_HANG,
         .verticalAcceleration = 0.0f,
         .turns = true,
         .entry = &P::hangEntry,
         .exit = &P::hangExit,
         .side = &P::hangSide,
         .jump = &P::leapOffWall,
         .up = &P::hangUp,
         .down = &P::hangDown},
        {.state = STATE_HANG_CLAMBER,
         .verticalAcceleration = 0.0f,
         .gesturesKept = GESTURE_UP,
         .entry = &P::hangClamberEntry,
         .animationEnd = &P::hangClamberEnd},
        {.state = STATE_SLIDING,
         .slide = true,
         .entry = &P::slidingEntry,
         .update = &P::slidingUpdate,
         .exit = &P::attackExit,
         .up = &P::slidingUp},
        {.state = STATE_WALL_RUN,
         .verticalAcceleration = 0.0f,
         .update = &P::wallRunUpdate,
         .exit = &P::wallRunExit,
         .jump = &P::plainJump,
         .up = &P::plainJump},
        {.state = STATE_WALL_SLIDE,
         .verticalAcceleration = 0.0f,
         .slide = true,
         .turns = true,
         .entry = &P::wallSlideEntry,
         .update = &P::wallSlideUpdate,
         .exit = &P::wallSlideExit,
         .side = &P::wallSlideSide,
         .jump = &P::wallSlideJump,
         .up = &P::applyGestureJump,
         .down = &P::wallSlideDown},
        {.state = STATE_SWINGING,
         .verticalAcceleration = 0.0f,
         .turns = true,
         .entry = &P::swingEntry,
         .update = &P::swingStep,
         .exit = &P::resetNodePlacement,
         .side = &P::swingSide,
         .jump = &P::playerSwingLaunch,
         .up = &P::applyGestureJump,
         .down = &P::swingDown},
        {.state = STATE_SCALE_JUMP,
         .verticalAcceleration = 0.0f,
         .gesturesKept = GESTURE_UP | GESTURES_SIDE,
         .entry = &P::scaleJumpEntry,
         .update = &P::scaleJumpUpdate,
         .exit = &P::scaleExit},
        {.state = STATE_SCALE_HAUL_UP,
         .gesturesKept = GESTURE_UP | GESTURES_SIDE,
         .update = &P::scaleHaulUpUpdate,
         .exit = &P::scaleExit,
         .animationEnd = &P::haulUpEnd},
        {.state = STATE_RAMP_RUN_UP,
         .verticalAcceleration = 0.0f,
         .turns = true,
         .entry = &P::rampRunUpEntry,
         .update = &P::rampRunUpUpdate,
         .exit = &P::rampExit,
         .side = &P::rampRunUpSide,
         .jump = &P::plainJump,
         .up = &P::plainJump,
         .down = &P::rampRunUpDown},
        {.state = STATE_RAMP_SLIDE,
         .verticalAcceleration = 0.0f,
         .slide = true,
         .entry = &P::rampSlideEntry,
         .update = &P::rampSlideStep,
         .exit = &P::rampExit,
         .jump = &P::rampSlideJump,
         .up = &P::applyGestureJump},
        {.state = STATE_ZIP_LINE_JUMP_TO,
         .verticalAcceleration = 0.0f,
         .onLane = true,
         .entry = &P::noClipEntry,
         .update = &P::zipLineJumpToUpdate,
         .exit = &P::noClipExit},
        {.state = STATE_ZIP_LINE,
         .verticalAcceleration = 0.0f,
         .onLane = true,
         .entry = &P::zipLineEntry,
         .update = &P::zipLineStep,
         .exit = &P::zipLineExit,
         .down = &P::zipLineDown},
        {.state = STATE_ZIP_LINE_FAIL,
         .verticalAcceleration = 0.0f,
         .entry = &P::zipLineDismountEntry,
         .update = &P::idleAfterAnimationUpdate},
        {.state = STATE_MELEED_IN_THE_FACE,
         .verticalAcceleration = 0.0f,
         .entry = &P::meleedEntry,
         .update = &P::meleedUpdate},
        {.state = STATE_DISARMING_COP,
         .entry = &P::disarmingCopEntry,
         .update = &P::runAfterAnimationUpdate},
        {.state = STATE_PRONE, .update = &P::proneUpdate, .up = &P::proneUp},
        {.state = STATE_GETTING_UP, .update = &P::idleAfterAnimationUpdate},
        {.state = STATE_GETUP_MELEEING, .update = &P::runAfterAnimationUpdate},
        {.state = STATE_FLYKICK,
         .verticalAcceleration = -6.0f,
         .entry = &P::attackEntry,
         .update = &P::flykickUpdate,
         .exit = &P::attackExit,
         .up = &P::airborneUp,
         .down = &P::flykickDown},
        {.state = STATE_DYING, .verticalAcceleration = 0.0f, .update = &P::dyingUpdate},
        {.state = STATE_DEAD},
    };
    // Stops the build when a row is out of order, which would otherwise give a state the actions
    // of another.
    static_assert(rowsInStateOrder(ROWS));
    int const i = static_cast<int>(s);
    // A number outside the table gets the row of STATE_NONE, so the reference is valid for any
    // value.
    return ROWS[i >= 0 && i < STATE_COUNT ? i : STATE_NONE];
}

// Transitions.

void GameObjectPlayer::stateTransition(PlayerState next) {
    // Asking for the current state does nothing: no exit, no entry, and the time in the state runs
    // on. The per-frame rules count on this when they request the same state repeatedly.
    if (next == m_state)
        return;
    PlayerState const old = m_state;
    SoundManager* sm = services().sounds;
    if (sm) {
        // Going from one slide straight to another, such as from a ramp to the ground, leaves the
        // loop playing; just the first entry and the last exit make a sound.
        bool const wasSliding = stateRow(old).slide;
        bool const sliding = stateRow(next).slide;
        if (wasSliding && !sliding) {
            sm->stopEvent(m_slideLoopHandle);
            m_slideLoopHandle = -1;
            sm->playEvent(soundevents::SLIDE_END, 0.8f);
        } else if (!wasSliding && sliding) {
            sm->playEvent(soundevents::SLIDE_START, 0.8f);
            m_slideLoopHandle = sm->playEvent(soundevents::SLIDE_LOOP, 0.8f);
            sm->setLoopCountEvent(m_slideLoopHandle, -1);
        }
        if (next == STATE_ZIP_LINE) {
            sm->playEvent(soundevents::ZIP_START, 1.0f);
            m_zipLoopHandle = sm->playEvent(soundevents::ZIP_LOOP, 1.0f);
            sm->setLoopCountEvent(m_zipLoopHandle, -1);
            sm->setVolumeEvent(m_zipLoopHandle, 0.1f);
        } else if (old == STATE_ZIP_LINE) {
            sm->stopEvent(m_zipLoopHandle);
            m_zipLoopHandle = -1;
            sm->playEvent(soundevents::ZIP_END, 1.0f);
        }
    }
    // The new state is in place before the old one's exit runs, so an exit action that reads
    // m_state sees the state being entered.
    m_state = next;
    m_stateTime = 0;

    // The collision shape goes with the state: crouched, ramp or standing. Coming back to standing
    // is the one change that is tested for room.
    if (isCrouchState(next)) {
        m_shape = m_crouchShape;
    } else if (next == STATE_RAMP_RUN_UP) {
        m_shape = m_rampShape;
    } else if (m_shape.get() != m_standingShape.get()) {
        // The standing shape may have been left elsewhere while another was in use, so it is moved
        // to the runner before the test.
        m_standingShape->setPosition(m_position);
        // Standing up under a low ceiling is refused: the old state is entered again.
        if (old != STATE_NONE && old != STATE_RAMP_RUN_UP && m_map &&
            m_map->intersects(m_standingShape.get(), SyloMap::ATTRIBUTE_SOLID))
            m_state = old;
        else
            m_shape = m_standingShape;
    }
    // After a refusal this still runs the old state's exit, and the entry below then runs for that
    // same state with itself as the state left. Entry and exit actions must therefore work when
    // called back to back.
    if (auto exit = stateRow(old).exit)
        (this->*exit)();
    // Read from m_state and not from next, because the ceiling test may have put the old state
    // back.
    StateRow const& row = stateRow(m_state);
    // An explicit 0 switches gravity off, while a row without a value gets GRAVITY; this is why
    // the field is optional and not a plain number.
    m_verticalAcceleration = row.verticalAcceleration.value_or(GRAVITY);
    m_zOffsetFilter.setTargetValue(row.onLane ? 0.0f : m_zOffset);
    // The entry comes last because it may itself change the state, as rampRunUpEntry does without
    // a ramp. Anything set after it would overwrite what the nested transition set up.
    if (row.entry)
        (this->*row.entry)(old);
}

// The action is looked up once, so when it changes the state the new state's own rule waits for
// the next call.
void GameObjectPlayer::updateState(int dt) {
    if (auto update = stateRow(m_state).update)
        (this->*update)(dt);
}

void GameObjectPlayer::animationStopped() {
    // The end action goes first, so that the animation is chosen for the state it leads to.
    if (auto end = stateRow(m_state).animationEnd)
        (this->*end)();
    refreshAnimation();
    setupAnimation();
}

void GameObjectPlayer::clearInvalidGestures() {
    // A kept swipe is one made too early that may still count in a later frame, like an upward one
    // during a roll.
    clearAllGesturesExcept(stateRow(m_state).gesturesKept);
}

float GameObjectPlayer::stepX() const {
    return std::fabs(m_position.x - m_prevPosition.x);
}

// Entry actions.

void GameObjectPlayer::idleEntry(PlayerState /*from*/) {
    setForwardVelocity(0.0f);
}

void GameObjectPlayer::runningEntry(PlayerState /*from*/) {
    // A runner at 7.0 or more keeps its speed and aims for 10.0. A slower one is lifted to at
    // least 5.0 and aims for 7.0: entering at 2.0 it starts at 5.0. The timer value -1 means the
    // sprint delay has not begun.
    float const speed = getForwardSpeed();
    m_acceleration = 3.0f;
    if (speed >= JOG_SPEED) {
        m_targetSpeed = SPRINT_SPEED;
    } else {
        m_targetSpeed = JOG_SPEED;
        m_slowRunTimer = -1;
        setForwardVelocity(static_cast<float>(m_facingDir) * std::max(speed, 5.0f));
    }
}

void GameObjectPlayer::runningTurningEntry(PlayerState /*from*/) {
    setVisual(VISUAL_SOLO, runnersolos::TURN_BRAKE);
    // Holds the signed velocity at the start of the turn, which runningTurningUpdate scales down
    // while braking; it is no speed to reach here.
    m_targetSpeed = m_velocity.x;
}

void GameObjectPlayer::balanceRunningEntry(PlayerState /*from*/) {
    m_acceleration = 10.0f;
    // The tilt noise starts from level, so none left from an earlier move pushes the runner off
    // the beam.
    m_tiltNoiseFilter.setSteadyState(0.0f);
}

void GameObjectPlayer::balanceFellEntry(PlayerState /*from*/) {
    setVisual(VISUAL_SOLO, runnersolos::BALANCE_FALL);
    setNoVelocity();
    // Collision is off until noClipExit, since the fall and the hang below the beam are played by
    // animations.
    m_noClip = true;
    // A swipe from before the fall must not start the recovery; one made during the fall is kept
    // and does.
    clearGesture(GESTURE_UP);
}

void GameObjectPlayer::stoppingEntry(PlayerState /*from*/) {
    AnimationManager3D* animations = services().animations;
    // Braking takes as long as the stop clip. Without an animation manager or with a negative
    // duration the time is 0.
    int const ms = animations ? animations->getAnimationDuration(clips3d::STOP) : 0;
    m_speedInterpolation.start(getForwardSpeed(), 0.0f, std::max(0, ms),
                               InterpolationTimed::LINEAR);
}

void GameObjectPlayer::fallingVerticallyEntry(PlayerState /*from*/) {
    // Drops requests left from an earlier fall. Code that wants the wall slide flag set must do so
    // after the transition, as wallSlideDown does, because it is cleared here.
    m_rollRequestTimer = 0;
    m_jumpFromInput = false;
    setForwardVelocity(0.0f);
    m_wallSlideDropFlag = 0;
}

void GameObjectPlayer::fallingForwardsEntry(PlayerState /*from*/) {
    m_rollRequestTimer = 0;
    m_jumpFromInput = false;
}

void GameObjectPlayer::crashEntry(PlayerState /*from*/) {
    m_crashed = true;
    setForwardVelocity(0.0f);
    if (LevelHost* s = host()) {
        if (GameCamera* camera = s->getGameCamera(m_playerIndex))
            camera->startShake(0.5f, 300);
        s->playerHurt(this, true);
    }
}

void GameObjectPlayer::wallClimbEntry(PlayerState /*from*/) {
    // The climb is a timed move of 3.5 upwards, fast at first and slowing to the top, as long as
    // its clip. wallClimbUpdate treats the end of the move as the end of the climb.
    MathVector top = m_position;
    top.y += WALL_CLIMB_RISE;
    startPositionInterpolation(m_position, top,
                               std::max(0, getVisualDuration(VISUAL_SOLO, runnersolos::WALL_CLIMB)),
                               InterpolationTimed::EASE_OUT_QUADRATIC, true);
}

void GameObjectPlayer::hangEntry(PlayerState from) {
    setNoVelocity();
    // A slide faces away from the wall while a hang faces it, so the runner turns back. Coming
    // from a fall it already faces the wall.
    if (from == STATE_WALL_SLIDE)
        reverseFacingDir();
}

void GameObjectPlayer::hangClamberEntry(PlayerState /*from*/) {
    // Moves the runner from beside the wall to over the ledge at once.
    m_position += getForwardDirection() * (HANG_CLAMBER_STEP * static_cast<float>(m_facingDir));
}

void GameObjectPlayer::slidingEntry(PlayerState /*from*/) {
    // The slide slows down to this speed, and slidingUpdate ends it when it is reached.
    m_targetSpeed = 5.0f;
    m_acceleration = 2.0f;
    m_slideBlocked = false;
    // A ground slide counts as an attack, as the flying kick does; attackExit closes it for both.
    if (m_achievements)
        m_achievements->registerAttackStart();
}

void GameObjectPlayer::wallSlideEntry(PlayerState /*from*/) {
    // The effects are loaded before they are attached to the runner.
    loadParticleEffectsForRampAndWallSlides();
    attachEffects(m_wallDustEffects, true);
    // The runner faces away from the wall while sliding. The wall is therefore looked for behind
    // it in wallSlideUpdate, and a jump needs no further turn.
    reverseFacingDir();
}

void GameObjectPlayer::scaleJumpEntry(PlayerState /*from*/) {
    // Swipes from before the jump are dropped; those made during the jump or the haul are kept in
    // both states and decide in haulUpEnd what follows.
    clearGesture(GESTURE_UP | GESTURES_SIDE);
}

void GameObjectPlayer::noClipEntry(PlayerState /*from*/) {
    m_noClip = true;
}

void GameObjectPlayer::zipLineEntry(PlayerState /*from*/) {
    loadStateZipLineParticleEffect();
    // The ride takes over the speed of arrival and turns it along the line. With no line the entry
    // does nothing and zipLineStep drops the runner.
    if (m_zipLine)
        initLineMovement(m_zipLine->getZipLineLine().direction, m_velocity.getLength(), true);
    m_tiltNoiseFilter.setSteadyState(0.0f);
}

void GameObjectPlayer::meleedEntry(PlayerState /*from*/) {
    // The time allowed on the ground is set here but runs down in proneUpdate, so the knockdown
    // animation does not use any of it.
    m_downTimer = DOWN_TIME;
    setNoVelocity();
}

void GameObjectPlayer::disarmingCopEntry(PlayerState /*from*/) {
    if (m_achievements)
        m_achievements->registerDisarm();
}

void GameObjectPlayer::attackEntry(PlayerState /*from*/) {
    if (m_achievements)
        m_achievements->registerAttackStart();
}

// Per-frame rules.

void GameObjectPlayer::runningUpdate(int dt) {
    if (m_achievements)
        m_achievements->registerRunDist(stepX());
    if (m_map && m_map->intersects(m_position, SyloMap::ATTRIBUTE_BALANCE_BEAM)) {
        stateTransition(STATE_BALANCE_RUNNING);
        return;
    }
    // The delay counts while the speed is exactly 7.0. The first such frame sets 500 and later
    // ones subtract dt, so at 16 ms a frame the target rises after 32 more frames, when the timer
    // reaches -12.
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
}

void GameObjectPlayer::runningTurningUpdate(int /*dt*/) {
    // The turn has two parts. Braking scales the starting velocity to nothing, so 6.0 is 3.0
    // halfway through; then the runner turns round and the push-off builds up to 7.0 the other
    // way. The facing changes between the two, when the speed is lowest.
    if (isSoloShowing(runnersolos::TURN_BRAKE)) {
        if (animationStoppedPlaying()) {
            setVisual(VISUAL_SOLO, runnersolos::TURN_PUSH_OFF);
            reverseFacingDir();
        } else {
            setForwardVelocity(m_targetSpeed * (1.0f - calcAnimProgress()));
        }
    } else if (isSoloShowing(runnersolos::TURN_PUSH_OFF)) {
        if (animationStoppedPlaying())
            stateTransition(STATE_RUNNING);
        else
            setForwardVelocity(calcAnimProgress() * static_cast<float>(m_facingDir) * JOG_SPEED);
    }
}

void GameObjectPlayer::balanceRunningUpdate(int dt) {
    if (m_achievements)
        m_achievements->registerBalanceDist(stepX());
    // Either the beam ends under the feet and the runner runs on, or the tilt below decides.
    if (!m_map || !m_map->intersects(m_position, SyloMap::ATTRIBUTE_BALANCE_BEAM)) {
        stateTransition(STATE_RUNNING);
        return;
    }
    updateAccelerometerNoise(dt);
    // The first half second on the beam is forgiven, so a device held at a slant does not throw
    // the runner off at once.
    if (std::fabs(getAccelerometerTilt(true)) > 0.99f && m_stateTime >= 500)
        stateTransition(STATE_BALANCE_FELL);
}

void GameObjectPlayer::balanceFellUpdate(int /*dt*/) {
    // The clip showing tells the stage: falling, then hanging until an upward swipe, then climbing
    // back to the beam. There is no time limit on the hang.
    if (isSoloShowing(runnersolos::BALANCE_FALL)) {
        if (animationStoppedPlaying())
            setVisual(VISUAL_SOLO, runnersolos::BEAM_HANG);
    } else if (isSoloShowing(runnersolos::BEAM_HANG)) {
        if (isAnyGestureSet(GESTURE_UP))
            setVisual(VISUAL_SOLO, runnersolos::BEAM_RECOVER);
    } else if (isSoloShowing(runnersolos::BEAM_RECOVER) && animationStoppedPlaying()) {
        stateTransition(STATE_BALANCE_RUNNING);
    }
}

void GameObjectPlayer::stoppingUpdate(int dt) {
    // The interpolation is the clock of this state; it was started with the length of the stop
    // clip.
    m_speedInterpolation.update(dt);
    if (m_speedInterpolation.isFinished())
        stateTransition(STATE_IDLE);
}

void GameObjectPlayer::fallingVerticallyUpdate(int dt) {
    if (m_achievements && m_prevPosition.y > m_position.y)
        m_achievements->registerFallDist(m_prevPosition.y - m_position.y);
    if (checkDeathFall())
        return;
    // Just after a drop from a hang or a wall slide, that wall is not caught again.
    int flags = 0;
    // After a drop from a hang the clambers and the hang are left out, or the ledge just released
    // would be caught again. The hang is added only while moving down.
    if (m_hangDropFlag == 0)
        flags = m_velocity.y >= 0.0f ? WALL_CLAMBER_LOW | WALL_CLAMBER_PASSED
                                     : WALL_CLAMBER_LOW | WALL_CLAMBER_PASSED | WALL_HANG;
    // Likewise a wall the runner has just let go of does not take it back into a slide.
    if (m_wallSlideDropFlag == 0)
        flags |= WALL_CLIMB_OR_SLIDE;
    if (flags != 0)
        checkWallAction(m_facingDir, false, flags);
    // A roll request is valid for the time requestRoll gave it and lapses if the landing comes
    // later.
    if (m_rollRequestTimer > 0)
        m_rollRequestTimer -= dt;
    if (m_swingRegrabFrames > 0)
        --m_swingRegrabFrames;
}

void GameObjectPlayer::fallingForwardsUpdate(int dt) {
    if (m_achievements && m_prevPosition.y > m_position.y)
        m_achievements->registerFallDist(m_prevPosition.y - m_position.y);
    if (checkDeathFall())
        return;
    // In a forward fall just the clambers whose height the runner is passing are tried; hangs,
    // climbs and slides belong to the vertical fall.
    checkWallAction(m_facingDir, false, WALL_CLAMBER_PASSED);
    if (m_rollRequestTimer > 0)
        m_rollRequestTimer -= dt;
    // Leaving a bar sets this off at 2, so in the second frame of the forward fall the bar is
    // forgotten.
    if (m_swingRegrabFrames > 0 && --m_swingRegrabFrames == 0)
        m_lastSwingObject = nullptr;
}

void GameObjectPlayer::rollingUpdate(int /*dt*/) {
    // Under a low ceiling the roll becomes a slide after 300 ms, before the runner would come up,
    // and swipes are not looked at.
    if (m_rollIntoSlide) {
        if (animationTime() >= 301)
            stateTransition(STATE_SLIDING);
    } else if (!animationStoppedPlaying()) {
        int const t = animationTime();
        // An upward swipe made earlier is kept by the state's row and takes effect once 600 ms
        // have played.
        if (t > 600 && isAnyGestureSet(GESTURE_UP)) {
            // The runner is set on the ground before it jumps, and the swipe is then cleared so
            // that it does not cause a second jump.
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
}

void GameObjectPlayer::idleAfterAnimationUpdate(int /*dt*/) {
    if (animationStoppedPlaying())
        stateTransition(STATE_IDLE);
}

void GameObjectPlayer::wallClimbUpdate(int /*dt*/) {
    if (m_achievements)
        m_achievements->registerClimbDist(std::fabs(m_position.y - m_prevPosition.y));
    // At the end of the timed rise the runner falls from rest; until then the wall is watched for
    // a ledge to clamber.
    if (m_positionInterpolation.isFinished()) {
        stateTransition(STATE_FALLING_VERTICALLY);
        m_velocity.y = 0.0f;
    } else {
        // The true argument makes a missing wall end the climb on top, where it would otherwise
        // just fail the check.
        checkWallAction(m_facingDir, true, WALL_CLAMBER_PASSED);
    }
}

void GameObjectPlayer::slidingUpdate(int /*dt*/) {
    if (m_achievements)
        m_achievements->registerSlideDist(stepX());
    // Reaching the slide's lowest speed ends it. Under a low ceiling the transition is refused and
    // the slide is entered again.
    if (getForwardSpeed() == m_targetSpeed) {
        stateTransition(STATE_RUNNING);
        return;
    }
    if (isSoloShowing(runnersolos::SLIDE) && m_map) {
        // The line is 1.8 long, so 0.1 to 0.9 covers heights from 0.18 to 1.62 and leaves out the
        // floor the runner slides on.
        float t0 = 0.1f;
        float t1 = 0.9f;
        if (m_map->intersects(MathLine(m_position, 0.0f, 1.8f, 0.0f), SyloMap::ATTRIBUTE_SOLID, t0,
                              t1)) {
            // Stays set until the next slidingEntry, even when the ceiling ends before the slide
            // does.
            m_slideBlocked = true;
            refreshAnimation();
        }
    }
}

void GameObjectPlayer::wallRunUpdate(int /*dt*/) {
    if (m_achievements)
        m_achievements->registerWallRunDist(stepX());
    // A wall run ends after one second or as soon as neither the feet nor the middle of the body
    // touches the surface.
    if (m_stateTime >= WALL_RUN_TIME || !checkWallrun())
        stateTransition(STATE_FALLING_FORWARDS);
}

void GameObjectPlayer::wallSlideUpdate(int dt) {
    float const facing = static_cast<float>(m_facingDir);
    // After a drop from a hang only the wall's own actions: no clamber or hang again.
    checkWallAction(static_cast<FacingDir>(-m_facingDir), false,
                    m_hangDropFlag ? WALL_CLIMB_OR_SLIDE : WALL_ACTIONS_IN_FLIGHT);
    // The check may have begun another state, whose transition took the dust off the runner;
    // nothing of the slide may be updated then.
    if (m_state != STATE_WALL_SLIDE)
        return;
    // The dust leans with the facing, so it is mirrored between left and right walls.
    orientEffects(m_wallDustEffects, facing * -10.0f);
    updateParticleEffectForRampAndWallSlides(dt, 25.0f, 1.0f, m_wallDustEffects[0],
                                             m_effectNodes[2], 0.0f, 0.2f);
    updateParticleEffectForRampAndWallSlides(dt, 25.0f, 1.0f, m_wallDustEffects[1],
                                             m_effectNodes[0], 0.0f, 0.2f);
}

void GameObjectPlayer::scaleJumpUpdate(int /*dt*/) {
    if (m_positionInterpolation.isFinished())
        stateTransition(STATE_SCALE_HAUL_UP);
}

void GameObjectPlayer::scaleHaulUpUpdate(int /*dt*/) {
    // At the end of the clip the depth is left to scaleExit, which sets it exactly.
    if (animationStoppedPlaying())
        return;
    float const p = calcAnimProgress();
    // Brings the runner back from the depth it jumped to. With a start depth of 0 and a jump to
    // -1, a quarter of the clip gives -0.75.
    m_position.z = p * m_scaleStartZ + (1.0f - p) * m_positionInterpolation.getEndValue().z;
}

void GameObjectPlayer::rampRunUpUpdate(int /*dt*/) {
    if (m_lineMode == 2) {
        stateTransition(STATE_WALL_CLIMB);
    } else if (m_rampSurface && m_position.y > m_rampSurface->getBounds().max.y) {
        m_position.y = m_rampSurface->getBounds().max.y;
        m_velocity.y = 0.0f;
        groundPlayer();
    }
}

void GameObjectPlayer::zipLineJumpToUpdate(int /*dt*/) {
    float const ty = m_zipLineTarget.y;
    // The product is negative or zero when the target height lies between the last two positions
    // or on one of them. With 3.8 before, 4.1 now and a target of 4.0 the runner is caught and set
    // exactly on the target. It works for rising and falling leaps alike.
    if ((m_prevPosition.y - ty) * (m_position.y - ty) <= 0.0f) {
        m_position = m_zipLineTarget;
        stateTransition(STATE_ZIP_LINE);
    }
}

void GameObjectPlayer::meleedUpdate(int /*dt*/) {
    // A fatal fall is checked first, so a runner knocked off an edge does not go on to lie on the
    // ground.
    if (!checkDeathFall() && animationStoppedPlaying())
        stateTransition(STATE_PRONE);
}

void GameObjectPlayer::runAfterAnimationUpdate(int /*dt*/) {
    if (animationStoppedPlaying())
        stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::proneUpdate(int dt) {
    LevelData* levels = services().levels;
    // In multiplayer the countdown does not run, so lying down does not fail the runner there.
    if (checkDeathFall() || (levels && levels->isMultiplayerMode()))
        return;
    // The runner has three seconds to swipe up; proneUp leaves the state and so stops the count.
    m_downTimer -= dt;
    if (m_downTimer < 1)
        playerFail();
}

void GameObjectPlayer::dyingUpdate(int /*dt*/) {
    if (animationStoppedPlaying())
        stateTransition(STATE_DEAD);
}

void GameObjectPlayer::flykickUpdate(int /*dt*/) {
    if (animationStoppedPlaying()) {
        // The kick plays again from its start.
        m_visualIndex = -1;
        setVisual(VISUAL_SOLO, runnersolos::KICK);
    }
    checkDeathFall();
}

// Exit actions.

void GameObjectPlayer::runningExit() {
    // An open disarm window ends with the run and does not carry over into a jump or a slide.
    m_disarmTimer = 0;
    if (m_achievements)
        m_achievements->registerSprintOff();
    // This animation state belongs to the run after a scale and would otherwise show over the next
    // state.
    if (m_animState == ANIM_STATE_SCALE_EXIT)
        animStateTransition(ANIM_STATE_NONE);
}

void GameObjectPlayer::noClipExit() {
    m_noClip = false;
}

void GameObjectPlayer::fallingVerticallyExit() {
    // Both flags cover a single fall, so the next one may catch walls again.
    m_hangDropFlag = 0;
    m_wallSlideDropFlag = 0;
}

void GameObjectPlayer::fallingForwardsExit() {
    animStateTransition(ANIM_STATE_NONE);
}

void GameObjectPlayer::crashExit() {
    m_crashed = false;
}

void GameObjectPlayer::wallClimbExit() {
    // Without this the timed rise could go on moving the runner after it has leapt off or begun a
    // clamber.
    m_positionInterpolation.stop();
    clearGesture(GESTURE_UP);
}

void GameObjectPlayer::hangExit() {
    m_positionInterpolation.stop();
}

void GameObjectPlayer::attackExit() {
    if (m_achievements)
        m_achievements->registerAttackEnd();
}

void GameObjectPlayer::wallRunExit() {
    // Read by airborneUp, so that a runner cannot catch the same wall again straight after leaving
    // it; the start from the ground ignores it.
    m_wallRunCooldown = WALL_RUN_COOLDOWN;
    clearGesture(GESTURE_UP | GESTURE_DOWN);
}

void GameObjectPlayer::wallSlideExit() {
    m_hangDropFlag = 0;
    attachEffects(m_wallDustEffects, false);
}

void GameObjectPlayer::scaleExit() {
    // Serves both the jump and the haul, so a scale that is cut short also leaves the runner at
    // its old depth.
    m_position.z = m_scaleStartZ;
}

void GameObjectPlayer::rampExit() {
    // Shared by the run up and the slide. The slide tilted the object node and attached dust, the
    // run up did neither, and undoing both covers either case.
    m_rampSurface = nullptr;
    resetNodePlacement();
    m_tiltNoiseFilter.setSteadyState(0.0f);
    deinitLineMovement();
    attachEffects(m_rampDustEffects, false);
}

void GameObjectPlayer::zipLineExit() {
    deinitLineMovement();
    // The line is gone from here on; a dismount that follows uses the offset zipLineStep saved.
    m_zipLine = nullptr;
    clearGesture(GESTURE_DOWN);
    unloadStateZipLineParticleEffect();
}

// Gestures: the state's row says what each does.

void GameObjectPlayer::applyGestureSide() {
    StateRow const& row = stateRow(m_state);
    // In states that do not turn, the swipe changes neither the facing nor anything else.
    if (!row.turns)
        return;
    // The facing is changed before the state's action runs, so an action sees the new direction
    // and has to turn the runner back where the turn should not stand. If both sides are set, left
    // wins.
    FacingDir const before = m_facingDir;
    setFacingDir(isAnyGestureSet(GESTURES_LEFT) ? FACING_LEFT : FACING_RIGHT);
    if (row.side)
        (this->*row.side)(m_facingDir == before);
}

void GameObjectPlayer::applyGestureStop() {
    if (m_state != STATE_RUNNING)
        return;
    // At 7.0 or more the runner brakes over the stop clip; a slower one stops at once through
    // idleEntry.
    stateTransition(getForwardSpeed() >= JOG_SPEED ? STATE_STOPPING : STATE_IDLE);
}

void GameObjectPlayer::applyGestureJump() {
    if (auto jump = stateRow(m_state).jump)
        (this->*jump)();
}

void GameObjectPlayer::applyGestureUp() {
    if (auto up = stateRow(m_state).up)
        (this->*up)();
}

void GameObjectPlayer::applyGestureDown() {
    if (auto down = stateRow(m_state).down)
        (this->*down)();
}

// Sideways, given whether the runner already faced that way.

void GameObjectPlayer::idleSide(bool /*same*/) {
    // A ledge of clamber height right in front takes the swipe; otherwise the runner sets off.
    if (!checkWallAction(m_facingDir, false, WALL_CLAMBER_STANDING))
        stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::runningSide(bool same) {
    float const facing = static_cast<float>(m_facingDir);
    if (same) {
        if (m_disarmCooldown <= 0) {
            m_disarmTimer = DISARM_WINDOW;
            m_disarmCooldown = DISARM_COOLDOWN;
        }
    } else if (m_velocity.x * facing >= JOG_SPEED) {
        setForwardVelocity(facing * 5.0f);
    } else {
        stateTransition(STATE_RUNNING_TURNING);
        // Takes back the turn made by applyGestureSide: the braking part plays in the old
        // direction, and runningTurningUpdate turns the runner afterwards.
        reverseFacingDir();
    }
}

void GameObjectPlayer::fallingVerticallySide(bool /*same*/) {
    // A small push is enough to turn a straight drop into a forward fall in the chosen direction.
    setForwardVelocity(static_cast<float>(m_facingDir) * 1.0f);
    stateTransition(STATE_FALLING_FORWARDS);
}

void GameObjectPlayer::fallingForwardsSide(bool same) {
    if (same)
        stateTransition(STATE_FLYKICK);
    else
        setForwardVelocity(static_cast<float>(m_facingDir) *
                           std::min(std::fabs(m_velocity.x), 1.0f));
}

void GameObjectPlayer::hangSide(bool same) {
    float const facing = static_cast<float>(m_facingDir);
    // While the body overlaps the level there is no room to clamber or leap, so the swipe is
    // ignored and a turn is taken back.
    if (intersectsMap()) {
        if (!same)
            reverseFacingDir();
    } else if (same) {
        // Finishes the short move into the hang first; a clamber from halfway would end beside its
        // proper place on the ledge.
        completePositionInterpolation();
        stateTransition(STATE_HANG_CLAMBER);
    } else {
        // A swipe away from the wall leaps off it, with the same speeds as leapOffWall but without
        // a further turn, as the swipe made it already.
        setForwardVelocity(facing * 7.0f);
        m_velocity.y = 5.0f;
        stateTransition(STATE_FALLING_FORWARDS);
    }
}

void GameObjectPlayer::wallSlideSide(bool same) {
    float const facing = static_cast<float>(m_facingDir);
    // The runner faces away from the wall, so the same direction means letting go. It falls with
    // hardly any forward speed; a swipe towards the wall only has its turn undone and the slide
    // goes on.
    if (same) {
        stateTransition(STATE_FALLING_FORWARDS);
        setForwardVelocity(facing * 0.01f);
        m_wallSlideDropFlag = 2;
    } else {
        reverseFacingDir();
    }
}

void GameObjectPlayer::swingSide(bool same) {
    if (same)
        playerSwingLaunch();
}

void GameObjectPlayer::rampRunUpSide(bool same) {
    // Turning round on the way up becomes a slide back down the ramp.
    if (!same)
        stateTransition(STATE_RAMP_SLIDE);
}

// Jumps.

void GameObjectPlayer::idleJump() {
    // The clamber uses up the jump, so the swipe must not be left to trigger another one.
    if (checkWallAction(m_facingDir, false, WALL_CLAMBER_STANDING))
        clearGesture(GESTURE_UP);
    else
        playerJump(false, true);
}

void GameObjectPlayer::plainJump() {
    playerJump(false, true);
}

void GameObjectPlayer::leapOffWall() {
    // Climbing and hanging face the wall, so the runner has to turn before it is pushed away from
    // it.
    reverseFacingDir();
    setForwardVelocity(static_cast<float>(m_facingDir) * 7.0f);
    m_velocity.y = 5.0f;
    stateTransition(STATE_FALLING_FORWARDS);
}

void GameObjectPlayer::wallSlideJump() {
    // Unlike leapOffWall this does not turn the runner, since wallSlideEntry already faced it away
    // from the wall.
    animStateTransition(ANIM_STATE_WALL_JUMP);
    stateTransition(STATE_FALLING_FORWARDS);
    setForwardVelocity(static_cast<float>(m_facingDir) * 7.0f);
    m_velocity.y = 5.0f;
}

void GameObjectPlayer::rampSlideJump() {
    stateTransition(STATE_FALLING_FORWARDS);
    // A leap from a ramp goes on downhill with more forward speed than one from a wall.
    setForwardVelocity(static_cast<float>(m_facingDir) * 10.0f);
    m_velocity.y = 5.0f;
}

// Upward swipes.

void GameObjectPlayer::idleUp() {
    // The moves are tried from the most specific to the least: clamber, zip line, ledge overhead,
    // and a plain jump if none of them fits. The first two change the state themselves when they
    // return true.
    if (checkWallAction(m_facingDir, false, WALL_CLAMBER_STANDING) || checkJumpToZipLine())
        return;
    if (checkLedgeScale()) {
        m_skipMovement = true;
        return;
    }
    playerJump(false, true);
}

void GameObjectPlayer::runningUp() {
    // The order matters: each check starts its move when it succeeds, so a later one must not run
    // after it.
    if (checkJumpToZipLine())
        return;
    if (checkLedgeScale()) {
        m_skipMovement = true;
        return;
    }
    if (checkWallrun())
        stateTransition(STATE_WALL_RUN);
    else
        playerJump(m_postClamberTimer >= 1, true);
}

void GameObjectPlayer::airborneUp() {
    // In the air the cooldown must be over as well, unlike in runningUp.
    if (checkWallrun() && m_wallRunCooldown <= 0)
        stateTransition(STATE_WALL_RUN);
}

void GameObjectPlayer::wallClimbUp() {
    applyGestureJump();
    clearGesture(GESTURE_UP);
}

void GameObjectPlayer::hangUp() {
    // The runner is put at its full hang position before the clamber moves it on from there.
    completePositionInterpolation();
    stateTransition(STATE_HANG_CLAMBER);
    // Without this the swipe that began the clamber would still be set at its end and make
    // hangClamberEnd jump.
    clearGesture(GESTURE_UP | GESTURE_JUMP);
}

void GameObjectPlayer::slidingUp() {
    stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::proneUp() {
    GameObject* behind = nullptr;
    if (m_map && m_shape) {
        // Looks backwards from head height for somebody standing over the runner.
        MathVector from = m_position;
        from.y += m_shape->getLocalBounds().max.y;
        behind = m_map->getGameObjectAt(
            MathLine(from, -static_cast<float>(m_facingDir), 0.0f, 0.0f), this);
    }
    // An attack target behind is struck while getting up; with anyone else or nobody there the
    // runner just stands up. The flag is also what makes the cast below valid.
    if (behind && behind->isFlagSet(FLAG_ATTACK_TARGET)) {
        stateTransition(STATE_GETUP_MELEEING);
        // Attack targets are the computer-driven runners.
        static_cast<GameObjectNPC*>(behind)->meleedFromPlayerJumpingFromProne();
    } else {
        stateTransition(STATE_GETTING_UP);
    }
}

// Downward swipes.

void GameObjectPlayer::runningDown() {
    stateTransition(STATE_SLIDING);
}

void GameObjectPlayer::rampRunUpDown() {
    stateTransition(STATE_RAMP_SLIDE);
}

void GameObjectPlayer::zipLineDown() {
    if (m_achievements)
        m_achievements->registerZiplineDrop();
    // Leaving the line this way keeps the runner's velocity, so it falls on in the direction of
    // the ride.
    stateTransition(STATE_FALLING_FORWARDS);
}

void GameObjectPlayer::flykickDown() {
    stateTransition(STATE_FALLING_FORWARDS);
}

void GameObjectPlayer::requestRoll() {
    // Only notes the wish to roll; both falling states count it down, and starting a new fall
    // clears it.
    m_rollRequestTimer = 500;
}

void GameObjectPlayer::wallClimbDown() {
    // The climb breaks off into a slide down the same wall, and the swipe is cleared so that it
    // does not at once make the slide let go too.
    stateTransition(STATE_WALL_SLIDE);
    clearGesture(GESTURE_DOWN);
}

void GameObjectPlayer::hangDown() {
    if (intersectsMap())
        return;
    MathVector const p =
        m_position + getForwardDirection() * (0.51f * static_cast<float>(m_facingDir));
    float t0 = 0.0f;
    float t1 = 1.8f;
    // The probe reaches up 1.8 from the feet. A start below 0 means the wall goes on under the
    // feet, so there is something to slide on; a ledge whose face ends higher up leaves just a
    // fall.
    bool const wall = probe(p, MathVector(0.0f, 1.0f, 0.0f), t0, t1) && t0 < 0.0f;
    if (wall) {
        animStateTransition(ANIM_STATE_HANG_DROP);
        stateTransition(STATE_WALL_SLIDE);
    } else {
        stateTransition(STATE_FALLING_VERTICALLY);
    }
    // Set after the transition, and it lasts until the fall or slide ends. Both of their updates
    // read it to leave out the clambers and the hang.
    m_hangDropFlag = 2;
    clearGesture(GESTURE_DOWN);
}

void GameObjectPlayer::wallSlideDown() {
    stateTransition(STATE_FALLING_VERTICALLY);
    // Must follow the transition, whose entry action sets it to 0. It keeps the fall from turning
    // straight back into a slide.
    m_wallSlideDropFlag = 2;
    clearGesture(GESTURE_DOWN);
}

void GameObjectPlayer::swingDown() {
    // The runner drops from the bar without forward speed, yet in the forward fall, where the bar
    // is forgotten after two frames.
    setForwardVelocity(0.0f);
    stateTransition(STATE_FALLING_FORWARDS);
}

// Animation ends.

void GameObjectPlayer::introEnd() {
    stateTransition(STATE_IDLE);
}

void GameObjectPlayer::clamberEnd() {
    // A swipe made during the climb jumps straight from the ledge without running first. The flag
    // then keeps the ledge from being caught again in a vertical fall.
    if (isAnyGestureSet(GESTURE_UP)) {
        snapPlayerToGround();
        playerJump(true, true);
        m_hangDropFlag = 1;
        return;
    }
    if (m_map && m_shape) {
        // Looks down from head height for the ground. With a height of 1.8 and ground found at 1.7
        // the feet are raised by 0.1. Ground further away than the body height is below the feet
        // and is ignored, so the runner is lifted here but not lowered.
        float const h = m_shape->getLocalBounds().max.y;
        MathVector top = m_position;
        top.y += h;
        float t = 0.0f;
        if (m_map->calculateCollision(MathLine(top, 0.0f, -1.0f, 0.0f), t,
                                      SyloMap::ATTRIBUTE_SOLID) &&
            t <= h)
            m_position.y = top.y - t;
    }
    // clamberExit runs first within this transition and sets the speed that runningEntry then
    // starts from.
    stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::hangClamberEnd() {
    if (isAnyGestureSet(GESTURE_UP)) {
        snapPlayerToGround();
        playerJump(true, true);
        m_hangDropFlag = 1;
        return;
    }
    // The hang clamber has no exit action to provide a speed, so it is given here, before
    // runningEntry reads it.
    setForwardSpeed(5.0f);
    stateTransition(STATE_RUNNING);
}

void GameObjectPlayer::haulUpEnd() {
    // An upward swipe goes for the next ledge overhead, so ledges can be scaled one after another.
    // If there is none, the runner goes on as checkLedgeScale had planned.
    if (isAnyGestureSet(GESTURE_UP)) {
        if (!checkLedgeScale())
            stateTransition(m_scaleExitState);
    } else if (isAnyGestureSet(GESTURES_LEFT) != isAnyGestureSet(GESTURES_RIGHT)) {
        setFacingDir(isAnyGestureSet(GESTURES_LEFT) ? FACING_LEFT : FACING_RIGHT);
        stateTransition(STATE_RUNNING);
    } else {
        stateTransition(m_scaleExitState);
    }
    // Set after the transition, since runningEntry would start a slow runner at 5.0. A scale that
    // ended in idle or led to another ledge is left alone.
    if (m_state == STATE_RUNNING)
        setForwardSpeed(JOG_SPEED);
    if (m_scaleExitAnimState != ANIM_STATE_NONE)
        animStateTransition(m_scaleExitAnimState);
}
