// The player's runner rule by rule: landings, the sprint, health and death, strikes and
// immunity, gestures kept or dropped per state, zip lines grabbed only from above, swings,
// tilt in multiplayer levels, the spark rate, low ceilings, resets and the ghost recording.
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/GhostAnimation.h"
#include "particles/ParticleEffect.h"
#include "support/PlayerStage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using P = GameObjectPlayer;
using testsupport::boxShape;
using testsupport::floorShape;
using testsupport::PlayerInput;
using testsupport::PlayerStage;
using testsupport::PlayerTraceRow;
using testsupport::scenarioLevel;

// A stage with the level loaded and its first player out of the intro.
struct Ready {
    // The checks are EXPECT because gtest's ASSERT returns from the function, which a constructor
    // doesn't allow. A failed load therefore doesn't stop the test here.
    explicit Ready(content::LevelMap const& level, LevelData::GameMode mode = LevelData::MODE_STORY)
        : stage(mode) {
        EXPECT_TRUE(stage.load(level));
        EXPECT_TRUE(stage.skipIntro());
    }
    P& player() { return *stage.player(); }
    // The gestures are given again on each of the n frames. A single swipe is frames(1, gesture),
    // followed by frames(n) to let time pass without input.
    void frames(int n, int gestures = 0) {
        for (int i = 0; i < n; ++i)
            stage.frame({0, gestures});
    }
    PlayerStage stage;
};

content::LevelMap flat() {
    return scenarioLevel({floorShape(-20, 200)}, 0, 0);
}

TEST(PlayerLanding, TheDropHeightDecidesBetweenALandingAndACrash) {
    struct Case {
        float height;
        int landsIn;
    };
    // Running off a ledge: about 7.4 u/s downwards from 2.8, 8.6 from 3.8.
    for (Case c : {Case{2.8f, P::STATE_RUNNING}, Case{3.8f, P::STATE_CRASH}}) {
        // The upper floor ends at x 3 and the lower one runs on beneath it at height 0, so the
        // ledge's height is the whole drop.
        Ready r(scenarioLevel({floorShape(-20, 3, c.height), floorShape(-20, 200)}, 0, c.height));
        std::vector<PlayerTraceRow> const trace = r.stage.run({{0, P::GESTURE_RIGHT}}, 60);
        // Finds the first state that is neither running nor falling. A soft landing goes from
        // falling back to running, so nothing is found and the last row's state, running, stands
        // for the result. A crash is found even if the runner has recovered from it by the end of
        // the trace.
        auto landed = std::find_if(trace.begin(), trace.end(), [](PlayerTraceRow const& row) {
            return row.state != P::STATE_RUNNING && row.state != P::STATE_FALLING_FORWARDS;
        });
        int const state = landed == trace.end() ? trace.back().state : landed->state;
        EXPECT_EQ(state, c.landsIn) << c.height << ": " << PlayerStage::states(trace);
    }
}

TEST(PlayerLanding, ASoftLandingShowsTheLandingAnimation) {
    // A drop of 1.0 is well below the 2.8 that the runner still lands while running.
    Ready r(scenarioLevel({floorShape(-20, 3, 1.0f), floorShape(-20, 200)}, 0, 1.0f));
    r.frames(1, P::GESTURE_RIGHT);
    bool landingShown = false;
    for (int i = 0; i < 60 && !landingShown; ++i) {
        r.frames(1);
        // The landing is an animation state only. The runner's own state stays running meanwhile,
        // which the last check confirms.
        landingShown = r.player().getAnimState() == P::ANIM_STATE_LANDING;
    }
    EXPECT_TRUE(landingShown);
    EXPECT_EQ(r.player().getState(), P::STATE_RUNNING);
}

TEST(PlayerRunning, SevenHeldForHalfASecondBecomesTheSprint) {
    Ready r(flat());
    std::vector<PlayerTraceRow> const trace = r.stage.run({{0, P::GESTURE_RIGHT}}, 120);
    // The exact comparison with 7.0 works because the speed rests at that value while the timer
    // runs; frames of speeding up before it and of sprinting after it don't count.
    int const atSeven = static_cast<int>(std::count_if(
        trace.begin(), trace.end(), [](PlayerTraceRow const& row) { return row.speed == 7.0f; }));
    // 500 ms of 33 ms frames, the frame that arms the timer included.
    EXPECT_GE(atSeven, 16);
    EXPECT_LE(atSeven, 17);
    EXPECT_EQ(trace.back().speed, 10.0f);
    EXPECT_EQ(r.player().getTargetSpeed(), 10.0f);
}

TEST(PlayerRunning, AReversingSwipeAtFullSpeedStartsTheTurn) {
    Ready r(flat());
    // The opposite swipe comes at frame 80, 2.64 s into the run, long after the half second at 7
    // that leads to the sprint.
    std::vector<PlayerTraceRow> const trace =
        r.stage.run({{0, P::GESTURE_RIGHT}, {80, P::GESTURE_LEFT}}, 160);
    EXPECT_TRUE(PlayerStage::passesThrough(trace, P::STATE_RUNNING_TURNING))
        << PlayerStage::states(trace);
    EXPECT_EQ(trace.back().state, P::STATE_RUNNING);
    EXPECT_EQ(r.player().getFacingDir(), P::FACING_LEFT);
    // Facing and velocity are checked apart, since turning the runner round doesn't by itself
    // prove that she moves the other way.
    EXPECT_LT(r.player().getVelocity().x, 0.0f);
}

TEST(PlayerRunning, ASlowStopGoesStraightToIdle) {
    Ready r(flat());
    // The stop comes at frame 3, about 0.1 s after the start, while she is still slow. The
    // stopping state is left out then, whereas a stop at speed goes through it.
    std::vector<PlayerTraceRow> const trace =
        r.stage.run({{0, P::GESTURE_RIGHT}, {3, P::GESTURE_STOP}}, 10);
    EXPECT_FALSE(PlayerStage::passesThrough(trace, P::STATE_STOPPING));
    EXPECT_EQ(trace.back().state, P::STATE_IDLE);
}

TEST(PlayerHealth, RegeneratesOnlyThreeSecondsAfterDamageAndThenInThreeSeconds) {
    Ready r(flat());
    // Full health is 10, so 9.9 of damage leaves 0.1 and the runner stays just alive.
    r.player().hurt(9.9f, false);
    EXPECT_NEAR(r.player().getHealth(), 0.1f, 1e-4f);
    EXPECT_EQ(r.stage.host().getPlayerHurtCount(0), 1);
    r.frames(90);  // 2970 ms
    EXPECT_NEAR(r.player().getHealth(), 0.1f, 1e-4f);
    // 175 frames since the damage are 5775 ms. Three seconds of waiting and nearly three of
    // healing aren't over yet, so health must still be short of 10.
    r.frames(85);
    EXPECT_LT(r.player().getHealth(), 10.0f);
    // 185 frames are 6105 ms, past the six seconds. The exact 10.0 in the next check also shows
    // that healing stops at the maximum instead of running over it.
    r.frames(10);
    EXPECT_EQ(r.player().getHealth(), 10.0f);
    EXPECT_NEAR(r.player().getHealthFraction(), 1.0f, 1e-6f);
}

TEST(PlayerHealth, DeathFailsTheRunOnlyAfterMoreThan999MsDead) {
    Ready r(flat());
    // Twice the full health, so that the fraction is shown to stop at exactly 0 when the damage
    // goes beyond what was left.
    r.player().hurt(20.0f, false);
    EXPECT_EQ(r.player().getState(), P::STATE_DYING);
    EXPECT_TRUE(r.player().isDead());
    EXPECT_EQ(r.player().getHealthFraction(), 0.0f);
    ASSERT_TRUE(r.stage.runUntilState(P::STATE_DEAD, 200));
    // Hurting the dead changes nothing.
    int const hurts = r.stage.host().getPlayerHurtCount(0);
    r.player().hurt(1.0f, true);
    EXPECT_EQ(r.stage.host().getPlayerHurtCount(0), hurts);
    // The dead state may already have some time on its clock when the wait returns. Taking that
    // off makes the next frame end at exactly 999 ms, where the run must not have failed yet; one
    // more millisecond then fails it. The frame length is passed by hand because 33 ms steps would
    // jump over this limit.
    int const already = r.player().getStateTime();
    r.stage.frame({}, 999 - already);
    EXPECT_EQ(r.stage.host().getGameScreenState(0), 0);
    r.stage.frame({}, 1);
    EXPECT_EQ(r.stage.host().getGameScreenState(0), SceneGame::SCREEN_STATE_FAILED);
}

TEST(PlayerStrikes, AStruckRunnerLiesImmuneAndBlinksOnlyOnceItGetsUp) {
    Ready r(flat());
    // The strike is called directly, so no second runner or collision is needed.
    r.player().meleeByPlayer();
    EXPECT_EQ(r.player().getState(), P::STATE_MELEED_IN_THE_FACE);
    EXPECT_TRUE(r.player().isMeleed());
    EXPECT_TRUE(r.player().isImmuneToOtherPlayer());
    ASSERT_TRUE(r.stage.runUntilState(P::STATE_PRONE, 300));
    EXPECT_TRUE(r.player().isProne());
    // About 660 ms of lying. If the immunity were blinking by now, the runner could be hidden on
    // this frame.
    r.frames(20);
    // Lying pauses the timer and keeps the runner shown.
    GameObjectCulledGraphic* graphic = r.player().getObjectNodeCull();
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->isVisible());
    // The up swipe ends the lying. The immunity that was held back until now runs down from here.
    r.frames(1, P::GESTURE_UP);
    EXPECT_EQ(r.player().getState(), P::STATE_GETTING_UP);
    // Blinking switches the graphic on and off, so one hidden frame is remembered for the check
    // after the loop.
    bool hidden = false;
    // At most 100 frames, 3.3 s. The loop may also end by running out, which is why the immunity
    // is checked again after it.
    for (int i = 0; i < 100 && r.player().isImmuneToOtherPlayer(); ++i) {
        r.frames(1);
        hidden = hidden || !graphic->isVisible();
    }
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(r.player().isImmuneToOtherPlayer());
    // The blinking must not end on a hidden frame, or the runner would stay invisible for good.
    EXPECT_TRUE(graphic->isVisible());
}

TEST(PlayerStrikes, LyingThreeSecondsFailsTheRun) {
    Ready r(flat());
    r.player().meleeByPlayer();
    ASSERT_TRUE(r.stage.runUntilState(P::STATE_PRONE, 300));
    // 80 frames are 2640 ms, below the three seconds; the 20 after them bring it to 3300 ms.
    r.frames(80);
    EXPECT_EQ(r.stage.host().getGameScreenState(0), 0);
    r.frames(20);
    EXPECT_EQ(r.stage.host().getGameScreenState(0), SceneGame::SCREEN_STATE_FAILED);
    // The failure is set on the game screen alone, and the runner herself goes on lying.
    EXPECT_EQ(r.player().getState(), P::STATE_PRONE);
}

TEST(PlayerGestures, OnlyTheBitsAStateReadsLaterSurviveTheFrame) {
    Ready r(flat());
    // What a tap means depends on the state: here, standing, it is a stop, while hanging from a
    // ledge it is a jump.
    EXPECT_EQ(r.player().getTapGesture(), P::GESTURE_STOP);
    // Gestures are bits and can arrive together. Standing, neither of these two has a use, so both
    // are gone after the frame and she stays idle.
    r.frames(1, P::GESTURE_DOWN | P::GESTURE_STOP);
    EXPECT_EQ(r.player().getGestures(), 0);
    EXPECT_EQ(r.player().getState(), P::STATE_IDLE);
    // Airborne, a down swipe is kept so that the roll request lasts to the landing.
    r.frames(1, P::GESTURE_JUMP);
    EXPECT_EQ(r.player().getState(), P::STATE_FALLING_VERTICALLY);
    // Only the down bit is left out of the two: it still matters at the landing, while the left
    // swipe is dropped.
    r.frames(1, P::GESTURE_DOWN | P::GESTURE_LEFT);
    EXPECT_EQ(r.player().getGestures(), P::GESTURE_DOWN);
}

TEST(PlayerGestures, ATapWhileHangingMeansJump) {
    // A gap from x 10 to 12 with a ledge 2.7 high behind it. The floor at -10 catches a runner who
    // misses the ledge, so a failed grab shows as a wrong state instead of an endless fall.
    Ready r(scenarioLevel(
        {floorShape(-20, 10), floorShape(12, 40, 2.7f), floorShape(-20, 200, -10)}, 0, 0));
    r.frames(1, P::GESTURE_RIGHT);
    // 35 frames after the swipe put the jump on frame 36, close enough to the edge for the hands
    // to reach the ledge.
    r.frames(35);
    r.frames(1, P::GESTURE_JUMP);
    ASSERT_TRUE(r.stage.runUntilState(P::STATE_HANG, 60));
    EXPECT_EQ(r.player().getTapGesture(), P::GESTURE_JUMP);
    // Whatever the tap means at this moment is fed back as the input, just as a real tap would be.
    r.frames(1, r.player().getTapGesture());
    EXPECT_EQ(r.player().getState(), P::STATE_FALLING_FORWARDS);
    // She swung over to the right, so facing left shows that the jump leaves the wall behind her.
    EXPECT_EQ(r.player().getFacingDir(), P::FACING_LEFT);
}

TEST(PlayerZipLine, RisingThroughTheLineDoesNotGrabIt) {
    content::LevelMap level = flat();
    // Low enough that a jump carries the hands through it from below.
    level.zipLines = {{-10, 3.2, 30, 2.6, 1}};
    Ready r(level);
    // Jumping at frame 20 takes her up under the line. The whole trace is searched, since a grab
    // could be over again before the last frame.
    std::vector<PlayerTraceRow> const trace =
        r.stage.run({{0, P::GESTURE_RIGHT}, {20, P::GESTURE_JUMP}}, 50);
    EXPECT_FALSE(PlayerStage::passesThrough(trace, P::STATE_ZIP_LINE))
        << PlayerStage::states(trace);
}

TEST(PlayerZipLine, FullTiltSlowsTheRideAndFeedsTheSparks) {
    // The runner starts at x 3, just before the near end of the line, and the floor breaks off at
    // 6, so the ride hangs over a gap.
    content::LevelMap level = scenarioLevel({floorShape(-20, 6), floorShape(20, 200, -3)}, 3, 0);
    level.zipLines = {{5, 2.4, 45, -0.5, 1}};
    struct Case {
        float tilt;
        float rate;
        float speed;
    };
    // The same ride without tilt and with 0.25, the value that counts as full tilt. Sparks go from
    // 2 to 102 and the speed drops from 13 to 11.
    for (Case c : {Case{0.0f, 2.0f, 13.0f}, Case{0.25f, 102.0f, 11.0f}}) {
        Ready r(level);
        PlayerInput input{0, P::GESTURE_UP};
        // The tilt counts as given only with this flag, so that a tilt of 0 can be asked for as
        // well.
        input.setTilt = true;
        input.tilt = c.tilt;
        r.stage.frame(input);
        ASSERT_TRUE(r.stage.runUntilState(P::STATE_ZIP_LINE, 30));
        // One more frame on the line lets the spark rate and the speed follow the tilt before they
        // are read.
        r.frames(1);
        particles::ParticleEffect* sparks = r.player().getZipLineEffect();
        ASSERT_NE(sparks, nullptr);
        // The noise starts steady at 0 on the line: the device tilt and a trace of noise.
        EXPECT_NEAR(sparks->getEmitter(0)->getEmissionMode()->getRate(), c.rate, 0.5f);
        // The line slopes down, so the speed is the length of the velocity and not its x part
        // alone.
        EXPECT_NEAR(r.player().getVelocity().getLength(), c.speed, 0.02f);
    }
}

TEST(PlayerSwing, WithoutPumpingTheSwingDecaysToItsFloorAndLaunchesOnlyWithTheFacing) {
    content::LevelMap level = flat();
    level.objects = {{2, 10, 2.6, 0}};
    Ready r(level);
    r.frames(1, P::GESTURE_RIGHT);
    // 37 frames put the jump on frame 38, which carries her hands to the swing at x 10.
    r.frames(37);
    r.frames(1, P::GESTURE_JUMP);
    ASSERT_TRUE(r.stage.runUntilState(P::STATE_SWINGING, 40));
    EXPECT_EQ(r.player().getSwingAmplitude(), 1.0f);
    r.frames(120);  // about 4 s at 0.3 a second
    // 120 frames are 3.96 s, and at 0.3 a second that would take 1.19 off an amplitude of 1.0. It
    // stops at 0.05 instead, and can be compared exactly for that reason.
    EXPECT_EQ(r.player().getSwingAmplitude(), 0.05f);
    EXPECT_EQ(r.player().getState(), P::STATE_SWINGING);
    // A jump while the swing moves back is refused; one while it moves forward launches.
    float previous = r.player().getSwingValue();
    r.frames(1);
    // Steps on while the value still rises or rests. The first drop means that the swing has
    // turned and moves back.
    for (int i = 0; i < 60 && r.player().getSwingValue() >= previous; ++i) {
        previous = r.player().getSwingValue();
        r.frames(1);
    }
    // The loop also ends after 60 frames, so this makes sure that the swing really did turn before
    // the refusal is tested.
    ASSERT_LT(r.player().getSwingValue(), previous);
    r.frames(1, P::GESTURE_JUMP);
    EXPECT_EQ(r.player().getState(), P::STATE_SWINGING);
    // The jump is repeated on each frame, so it is taken on the first one at which the swing
    // allows it, wherever in the arc that is.
    for (int i = 0; i < 60 && r.player().getState() == P::STATE_SWINGING; ++i)
        r.frames(1, P::GESTURE_JUMP);
    EXPECT_EQ(r.player().getState(), P::STATE_FALLING_FORWARDS);
    EXPECT_GT(r.player().getVelocity().x, 7.0f);
}

TEST(PlayerTilt, MultiplayerLevelsIgnoreTheDeviceAndHalveTheNoise) {
    Ready r(flat(), LevelData::MODE_MULTIPLAYER_RACE);
    r.stage.host().setTilt(0.25f, 0.0f);
    // Called with false, the function leaves the noise out. The device is tilted fully here, yet
    // nothing of it comes through in a race.
    EXPECT_EQ(r.player().getAccelerometerTilt(false), 0.0f);
    // With the noise included, the result stays within half of the full range, whichever way the
    // noise goes.
    EXPECT_LE(std::abs(r.player().getAccelerometerTilt(true)), 0.5f);
    Ready single(flat());
    single.stage.host().setTilt(0.25f, 0.0f);
    // The device value is multiplied by 4: 0.25 becomes 1.0, and below, -0.1 becomes -0.4 with its
    // sign kept.
    EXPECT_EQ(single.player().getAccelerometerTilt(false), 1.0f);
    single.stage.host().setTilt(-0.1f, 0.0f);
    EXPECT_NEAR(single.player().getAccelerometerTilt(false), -0.4f, 1e-6f);
}

TEST(PlayerSlide, UnderALowCeilingTheRunnerCannotStandUp) {
    // A ceiling 1.0 above the floor from x 4 to 40.
    Ready r(scenarioLevel({floorShape(-20, 200), boxShape(12, 1.0f, 40, 3)}, 0, 0));
    r.frames(1, P::GESTURE_RIGHT);
    // Runs to x 9, still ahead of the box's near edge at 12, so that the slide starts in the open
    // and carries her under it. The frame limit keeps a blocked runner from looping forever.
    for (int i = 0; i < 100 && r.player().getPosition().x < 9.0f; ++i)
        r.frames(1);
    r.frames(1, P::GESTURE_DOWN);
    EXPECT_EQ(r.player().getState(), P::STATE_SLIDING);
    EXPECT_TRUE(r.player().isSliding());
    EXPECT_TRUE(r.player().isAttacking());
    // At x 14 she is two units in under the box and has no room to stand.
    for (int i = 0; i < 100 && r.player().getPosition().x < 14.0f; ++i)
        r.frames(1);
    ASSERT_EQ(r.player().getState(), P::STATE_SLIDING);
    // The up swipe asks her to stand. With the box above, the slide is entered again instead,
    // which sets its time back to 0 and keeps her moving at a target speed of 5.
    r.frames(1, P::GESTURE_UP);
    EXPECT_EQ(r.player().getState(), P::STATE_SLIDING);
    EXPECT_EQ(r.player().getStateTime(), 0);  // entered again
    EXPECT_EQ(r.player().getTargetSpeed(), 5.0f);
}

TEST(PlayerFall, FallingAtEighteenFailsTheRun) {
    // The ledge is 40 high, more than ten times the drop that ends in a crash, and 100 frames
    // leave 3.3 s for the run-up and the fall.
    Ready r(scenarioLevel({floorShape(-20, 5, 40), floorShape(-20, 200)}, 0, 40));
    std::vector<PlayerTraceRow> const trace = r.stage.run({{0, P::GESTURE_RIGHT}}, 100);
    EXPECT_EQ(r.stage.host().getGameScreenState(0), SceneGame::SCREEN_STATE_FAILED);
}

TEST(PlayerResets, LevelAndCheckpointResetsPutTheRunnerBack) {
    Ready r(flat());
    // The collectable, the damage and the run to the right give each reset something to undo.
    r.player().incNumCollectablesCollected();
    r.player().hurt(3.0f, false);
    r.frames(1, P::GESTURE_RIGHT);
    r.frames(30);
    // No checkpoint was reached, so this puts her back at the level's start, standing and with
    // full health.
    r.stage.map().resetCheckpoint();
    EXPECT_EQ(r.player().getState(), P::STATE_IDLE);
    EXPECT_EQ(r.player().getPosition().x, 0.0f);
    EXPECT_EQ(r.player().getHealth(), 10.0f);
    // She runs left before the second reset, so that both her place and her facing differ from the
    // start when it comes.
    r.frames(1, P::GESTURE_LEFT);
    r.frames(10);
    r.stage.map().resetLevel();
    // A level reset goes back to the intro, while the checkpoint reset above left her idle and
    // ready to run. It also clears the collectables.
    EXPECT_EQ(r.player().getState(), P::STATE_INTRO);
    EXPECT_EQ(r.player().getFacingDir(), P::FACING_RIGHT);
    EXPECT_EQ(r.player().getNumCollectablesCollected(), 0);
    EXPECT_EQ(r.player().getPosition().x, 0.0f);
}

TEST(PlayerResets, ACheckpointMovesTheRespawnPointOntoTheGroundBelowIt) {
    Ready r(flat());
    // The post hangs at x 30, 3 above the floor. The respawn point must take its x but come down
    // to the floor at 0.
    midp::ReferenceCountedPointer<GameObject> post(new GameObject(&r.stage.map(), 18, 30, 3, 0));
    // The -1 is the direction to face after the respawn, here left, against the way she started.
    r.stage.host().setCheckpoint(0, post, -1);
    r.player().checkpointActivated();
    EXPECT_NEAR(r.player().getRespawnPosition().x, 30.0f, 1e-5f);
    EXPECT_NEAR(r.player().getRespawnPosition().y, 0.0f, 1e-4f);
    EXPECT_EQ(r.player().getRespawnFacing(), P::FACING_LEFT);
    // Activating the checkpoint only stored the point; the runner moves there with this reset.
    r.player().resetCheckpoint();
    EXPECT_NEAR(r.player().getPosition().x, 30.0f, 1e-5f);
    EXPECT_EQ(r.player().getFacingDir(), P::FACING_LEFT);
    // The host's checkpoint is cleared while the post still exists. The post is declared after the
    // stage and so lets go of it first at the end of the test.
    r.stage.host().setCheckpoint(0, nullptr, 1);
}

TEST(PlayerGhost, ASpeedRunRecordsAKeyframeEveryHalfSecondAndOnEveryNewVisual) {
    Ready r(flat(), LevelData::MODE_SPEED_RUN);
    GhostAnimationRecorder* ghost = r.player().getGhostAnimation();
    ASSERT_NE(ghost, nullptr);
    r.frames(1);  // the idle visual, shown once the intro ended
    // Counted after the idle visual has appeared, so its own keyframe isn't mistaken for one of
    // those that follow.
    int const before = ghost->getKeyframeNum();
    // 30 frames are 990 ms: the half-second mark is passed once and the second one falls just
    // outside.
    r.frames(30);  // standing: only the half-second keyframes
    EXPECT_EQ(ghost->getKeyframeNum() - before, 1);
    // Nothing is recorded while the race start is showing. Otherwise these 30 frames would add at
    // least one more keyframe.
    r.stage.host().setState(SceneGame::STATE_RACE_START);
    r.frames(30);
    EXPECT_EQ(ghost->getKeyframeNum() - before, 1);
    r.stage.host().setState(0);
    // The new visual brings its keyframe in the same frame, without waiting for the next half
    // second.
    r.frames(1, P::GESTURE_RIGHT);  // a new visual at once
    EXPECT_EQ(ghost->getKeyframeNum() - before, 2);
    GhostKeyframe* last = ghost->getKeyframe(ghost->getKeyframeNum() - 1);
    EXPECT_EQ(last->m_visual, r.player().getVisual());
    // Only the mode differs in this stage, and in the story there is no recorder at all, so
    // callers have to expect a null pointer.
    Ready story(flat());
    EXPECT_EQ(story.player().getGhostAnimation(), nullptr);
}

}  // namespace

namespace {

// Two runners side by side in a multiplayer level that allows combat, both running fast.
struct Duel {
    Duel() : stage(LevelData::MODE_MULTIPLAYER_RACE, 2) {
        // Combat is allowed before the level is loaded, and both runners start in a level that
        // already permits it.
        stage.engine().getLevelData()->setMultiplayerCombatAllowed(true);
        content::LevelMap level = flat();
        // Both start at the same x and face the same way, 0.5 apart in the third coordinate, so
        // equal runs keep them next to each other.
        level.playerStarts = {{0, 0, 0, 1}, {0, 0, 0.5, 1}};
        EXPECT_TRUE(stage.load(level));
        EXPECT_TRUE(stage.skipIntro());
        for (int s = 0; s < 2; ++s)
            stage.player(s)->addGesture(P::GESTURE_RIGHT);
        for (int i = 0; i < 40; ++i)
            stage.frame();
    }
    PlayerStage stage;
};

TEST(PlayerCombat, TwoAttackersStrikeEachOtherAndNoBagChangesHands) {
    Duel d;
    P* a = d.stage.player(0);
    P* b = d.stage.player(1);
    // One bag each. If either strike moved a bag, or both took turns, the counts or their order of
    // change would show in the state after one frame.
    a->incNumCollectablesCollected();
    b->incNumCollectablesCollected();
    // Both swipes wait for the same frame, so neither runner is sliding before the other and both
    // count as attackers when they touch.
    a->addGesture(P::GESTURE_DOWN);
    b->addGesture(P::GESTURE_DOWN);
    // Side by side, both sliding: the map's collision pass strikes them.
    d.stage.frame();
    EXPECT_EQ(a->getState(), P::STATE_MELEED_IN_THE_FACE);
    EXPECT_EQ(b->getState(), P::STATE_MELEED_IN_THE_FACE);
    EXPECT_TRUE(a->isImmuneToOtherPlayer());
    EXPECT_TRUE(b->isImmuneToOtherPlayer());
    EXPECT_EQ(a->getNumCollectablesCollected(), 1);
    EXPECT_EQ(b->getNumCollectablesCollected(), 1);
}

TEST(PlayerCombat, AnAttackerTakesABagFromTheStruckRunnerOnce) {
    Duel d;
    P* a = d.stage.player(0);
    P* b = d.stage.player(1);
    b->incNumCollectablesCollected();
    // Only the first runner slides, which makes her the attacker and the other one the struck.
    a->addGesture(P::GESTURE_DOWN);
    d.stage.frame();
    EXPECT_EQ(b->getState(), P::STATE_MELEED_IN_THE_FACE);
    EXPECT_EQ(a->getState(), P::STATE_SLIDING);
    EXPECT_EQ(a->getNumCollectablesCollected(), 1);
    EXPECT_EQ(b->getNumCollectablesCollected(), 0);
    // Immune now: a second contact strikes nothing.
    b->incNumCollectablesCollected();
    // The contact is called by hand because the immunity must hold at any touch, not just at the
    // one found by the map.
    a->collidedWith(b);
    EXPECT_EQ(a->getNumCollectablesCollected(), 1);
    EXPECT_EQ(b->getNumCollectablesCollected(), 1);
}

}  // namespace
