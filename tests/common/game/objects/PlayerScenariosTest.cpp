// The player's runner in small written levels: scripted gestures and tilt at given frames, and
// the states the per-frame trace must pass through and where it must end.
#include "game/world/GhostAnimation.h"
#include "support/PlayerStage.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

namespace {

using P = GameObjectPlayer;
using testsupport::boxShape;
using testsupport::floorShape;
using testsupport::PlayerInput;
using testsupport::PlayerStage;
using testsupport::PlayerTraceRow;
using testsupport::scenarioLevel;

constexpr int RIGHT = P::GESTURE_RIGHT;
constexpr int STOP = P::GESTURE_STOP;
constexpr int DOWN = P::GESTURE_DOWN;
constexpr int JUMP = P::GESTURE_JUMP;
constexpr int UP = P::GESTURE_UP;

// Shape kinds of the level file.
constexpr int RAMP_RISING_NEG_X = 1;

// A ramp is given by the corners of its box; the kind then decides which way the slope inside it
// rises.
content::LevelShape ramp(float x0, float y0, float x1, float y1, int kind) {
    content::LevelShape shape = boxShape(x0, y0, x1, y1);
    shape.kind = kind;
    return shape;
}

// The same gesture on every frame of [from, to).
std::vector<PlayerInput> every(int gesture, int from, int to) {
    // The end is left out: every(JUMP, 52, 54) presses on frames 52 and 53.
    std::vector<PlayerInput> script;
    for (int f = from; f < to; ++f)
        script.push_back({f, gesture});
    return script;
}

// The parts are put one after the other without sorting, so they have to be given in the order of
// their frames.
std::vector<PlayerInput> join(std::vector<std::vector<PlayerInput>> parts) {
    std::vector<PlayerInput> script;
    for (auto& part : parts)
        script.insert(script.end(), part.begin(), part.end());
    return script;
}

// An input that changes only the tilt. The flag tells it apart from an input whose tilt was left
// at 0.
PlayerInput tilt(int frame, float value, float velocity = 0.0f) {
    PlayerInput input{frame};
    input.setTilt = true;
    input.tilt = value;
    input.tiltVelocity = velocity;
    return input;
}

// One row of the table. The level is a function and not a value, so each run builds its own fresh
// map.
struct Scenario {
    char const* name;
    std::function<content::LevelMap()> level;
    std::vector<PlayerInput> script;
    int frames;
    // Other states may come between these, but the order has to hold.
    std::vector<int> passes;  // states the trace must show, in this order
    int endState;
    // Whatever else the scenario must show at its end.
    std::function<void(PlayerStage&, std::vector<PlayerTraceRow> const&)> check;
};

// A long floor at height 0.
content::LevelMap flat() {
    return scenarioLevel({floorShape(-20, 200)}, 0, 0);
}

// The frame numbers in the scripts are tuned to the runner's speed: a change to how fast she
// starts or sprints moves the spot at which each gesture lands.
Scenario const SCENARIOS[] = {
    {"RunAndStop",
     flat,
     {{0, RIGHT}, {60, STOP}},
     120,
     {P::STATE_RUNNING, P::STATE_STOPPING, P::STATE_IDLE},
     P::STATE_IDLE,
     [](PlayerStage&, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_EQ(trace.back().speed, 0.0f);
         EXPECT_NEAR(trace.back().y, 0.0f, 0.01f);
     }},
    {"JumpAGapAndLand",
     [] {
         // A gap of 3, from x 10 to 13, with both floors at height 0.
         return scenarioLevel({floorShape(-20, 10), floorShape(13, 200)}, 0, 0);
     },
     {{0, RIGHT}, {30, JUMP}},
     90,
     {P::STATE_RUNNING, P::STATE_FALLING_FORWARDS, P::STATE_RUNNING},
     P::STATE_RUNNING,
     [](PlayerStage&, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_GT(trace.back().x, 13.0f);
         EXPECT_NEAR(trace.back().y, 0.0f, 0.01f);
     }},
    {"FallShortIntoAFallBox",
     [] {
         // No floor follows after x 10, so only the fall box below can end the run. The runner is
         // still falling when it does.
         content::LevelMap level = scenarioLevel({floorShape(-20, 10)}, 0, 0);
         level.fallBoxes = {{10, -30, -10, 40, -5, 10}};
         return level;
     },
     {{0, RIGHT}},
     100,
     {P::STATE_RUNNING, P::STATE_FALLING_FORWARDS},
     P::STATE_FALLING_FORWARDS,
     [](PlayerStage& stage, std::vector<PlayerTraceRow> const&) {
         EXPECT_EQ(stage.host().getGameScreenState(0), SceneGame::SCREEN_STATE_FAILED);
     }},
    {"DieInAPainBox",
     [] {
         // The pain box begins at x 2, just past the start, and covers the rest of the way, so she
         // can't run out of it before she dies.
         content::LevelMap level = flat();
         level.painBoxes = {{2, 0, -5, 200, 3, 5}};
         return level;
     },
     {{0, RIGHT}},
     150,
     {P::STATE_DYING, P::STATE_DEAD},
     P::STATE_DEAD,
     [](PlayerStage& stage, std::vector<PlayerTraceRow> const&) {
         EXPECT_LE(stage.player()->getHealth(), 0.0f);
         EXPECT_EQ(stage.host().getGameScreenState(0), SceneGame::SCREEN_STATE_FAILED);
         // The damage comes in many small hits, more than 30 of them, and not as one blow.
         EXPECT_GT(stage.host().getPlayerHurtCount(0), 30);
     }},
    {"WallRun",
     [] {
         // The wall covers x 5 to 15 and the up swipe at frame 30 comes while she is beside it.
         // When the wall or the run ends she drops back to the floor and runs on.
         return scenarioLevel({floorShape(-20, 200), boxShape(5, 0, 15, 3, 1)}, 0, 0);
     },
     {{0, RIGHT}, {30, UP}},
     120,
     {P::STATE_RUNNING, P::STATE_WALL_RUN, P::STATE_FALLING_FORWARDS, P::STATE_RUNNING},
     P::STATE_RUNNING,
     nullptr},
    {"WallClimbAndWallJump",
     [] {
         // The wall is 8 high, too high to climb over. The jump at 44 takes her onto it and the
         // one at 52 and 53 pushes her off again, back to the left.
         return scenarioLevel({floorShape(-20, 200), boxShape(12, 0, 14, 8)}, 0, 0);
     },
     join({{{0, RIGHT}, {44, JUMP}}, every(JUMP, 52, 54)}),
     120,
     {P::STATE_FALLING_FORWARDS, P::STATE_WALL_CLIMB, P::STATE_FALLING_FORWARDS, P::STATE_RUNNING},
     P::STATE_RUNNING,
     [](PlayerStage& stage, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_EQ(stage.player()->getFacingDir(), P::FACING_LEFT);
         EXPECT_LT(trace.back().x, 11.0f);
     }},
    {"LedgeHangAndClimb",
     [] {
         // The up gesture at frames 70 and 71 climbs the ledge she hangs from, where a jump would
         // let her leave it.
         return scenarioLevel(
             {floorShape(-20, 10), floorShape(12, 40, 2.7f), floorShape(-20, 200, -10)}, 0, 0);
     },
     join({{{0, RIGHT}, {36, JUMP}}, every(UP, 70, 72)}),
     150,
     {P::STATE_FALLING_FORWARDS, P::STATE_HANG, P::STATE_HANG_CLAMBER, P::STATE_RUNNING},
     P::STATE_RUNNING,
     [](PlayerStage&, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_NEAR(trace.back().y, 2.7f, 0.02f);
     }},
    {"ClamberALowWall",
     [] {
         // She starts at x 1.5, half a unit before the box. Running into something only 1 high is
         // enough to climb it without an up swipe.
         return scenarioLevel({floorShape(-20, 200), boxShape(2, 0, 4, 1)}, 1.5f, 0);
     },
     {{0, RIGHT}},
     90,
     {P::STATE_CLAMBER, P::STATE_RUNNING},
     P::STATE_RUNNING,
     [](PlayerStage&, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_GT(trace.back().x, 4.0f);
     }},
    {"RampSlide",
     [] {
         // The ramp's high end meets the upper floor at x 10 and its low end the lower floor at
         // 16, so there is no step to fall off at either end.
         return scenarioLevel(
             {floorShape(-20, 10, 3), ramp(10, 0, 16, 3, RAMP_RISING_NEG_X), floorShape(16, 200)},
             0, 3);
     },
     {{0, RIGHT}},
     120,
     {P::STATE_RUNNING, P::STATE_RAMP_SLIDE, P::STATE_RUNNING},
     P::STATE_RUNNING,
     [](PlayerStage&, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_NEAR(trace.back().y, 0.0f, 0.02f);
     }},
    {"ZipLine",
     [] {
         content::LevelMap level =
             scenarioLevel({floorShape(-20, 6), floorShape(20, 200, -3)}, 3, 0);
         // The line drops from 2.4 at x 5 to -0.5 at x 25. She is let go at 24, before its end,
         // and comes to rest on the floor at -3.
         level.zipLines = {{5, 2.4, 25, -0.5, 1}};
         return level;
     },
     {{0, UP}},
     120,
     {P::STATE_ZIP_LINE_JUMP_TO, P::STATE_ZIP_LINE, P::STATE_ZIP_LINE_FAIL, P::STATE_IDLE},
     P::STATE_IDLE,
     [](PlayerStage&, std::vector<PlayerTraceRow> const& trace) {
         EXPECT_NEAR(trace.back().x, 24.0f, 0.01f);
         EXPECT_NEAR(trace.back().y, -3.0f, 0.02f);
     }},
    {"SwingAndRelease",
     [] {
         // The jump is pressed on each frame from 48 to 89, because the swing accepts it only
         // while it moves forward.
         content::LevelMap level = flat();
         level.objects = {{2, 10, 2.6, 0}};
         return level;
     },
     join({{{0, RIGHT}, {38, JUMP}}, every(JUMP, 48, 90)}),
     150,
     {P::STATE_FALLING_FORWARDS, P::STATE_SWINGING, P::STATE_FALLING_FORWARDS, P::STATE_RUNNING},
     P::STATE_RUNNING,
     nullptr},
    {"RollAfterAHighLanding",
     [] {
         // The same drop of 5 as in the crash scenario after this one. Only the down swipe held
         // over frames 30 to 44 turns the crash into a roll.
         return scenarioLevel({floorShape(-20, 5, 5), floorShape(-20, 200)}, 0, 5);
     },
     join({{{0, RIGHT}}, every(DOWN, 30, 45)}),
     120,
     {P::STATE_FALLING_FORWARDS, P::STATE_ROLLING, P::STATE_RUNNING},
     P::STATE_RUNNING,
     nullptr},
    {"CrashAfterAHighLanding",
     [] {
         return scenarioLevel({floorShape(-20, 5, 5), floorShape(-20, 200)}, 0, 5);
     },
     {{0, RIGHT}},
     120,
     {P::STATE_FALLING_FORWARDS, P::STATE_CRASH, P::STATE_IDLE},
     P::STATE_IDLE,
     nullptr},
    {"TiltThrowsTheRunnerOffABeam",
     [] {
         // The beam's top is 0.5 above the floor from x 3 on. By frame 40 she is balancing on it,
         // and a full tilt without any correction throws her off.
         return scenarioLevel({floorShape(-20, 200), boxShape(3, -0.5, 60, 0.5, 2)}, 0, 0);
     },
     {{0, RIGHT}, tilt(40, 0.25f)},
     120,
     {P::STATE_RUNNING, P::STATE_BALANCE_RUNNING, P::STATE_BALANCE_FELL},
     P::STATE_BALANCE_FELL,
     nullptr},
};

// gtest finds this by the argument's type and prints the name in its messages; without it a failed
// scenario would be shown as raw bytes.
void PrintTo(Scenario const& s, std::ostream* out) {
    *out << s.name;
}

class PlayerScenario : public testing::TestWithParam<Scenario> {};

TEST_P(PlayerScenario, PassesThroughItsStatesAndEndsWhereItShould) {
    Scenario const& s = GetParam();
    PlayerStage stage;
    ASSERT_TRUE(stage.load(s.level()));
    ASSERT_TRUE(stage.skipIntro());
    std::vector<PlayerTraceRow> const trace = stage.run(s.script, s.frames);
    std::string const seen = PlayerStage::states(trace);
    // The search goes on from the last match and never back, which is what enforces the order.
    // Once the trace runs out, each state left is reported as missing too.
    size_t at = 0;
    for (int state : s.passes) {
        while (at < trace.size() && trace[at].state != state)
            ++at;
        EXPECT_LT(at, trace.size()) << "never reached " << state << ": " << seen;
    }
    EXPECT_EQ(trace.back().state, s.endState) << seen;
    // A scenario without a check holds an empty function, and calling that would throw.
    if (s.check)
        s.check(stage, trace);
}

// A speed run of the scenario: its trace and its ghost file.
std::pair<std::vector<PlayerTraceRow>, std::vector<uint8_t>> speedRun(Scenario const& s) {
    // A new stage for each run, so nothing can carry over from the first to the second.
    PlayerStage stage(LevelData::MODE_SPEED_RUN);
    EXPECT_TRUE(stage.load(s.level()));
    EXPECT_TRUE(stage.skipIntro());
    std::vector<PlayerTraceRow> trace = stage.run(s.script, s.frames);
    GhostAnimationRecorder* ghost = stage.player()->getGhostAnimation();
    EXPECT_NE(ghost, nullptr);
    // A missing recorder gives an empty file instead of a crash: EXPECT only notes the failure,
    // and ASSERT can't be used in a function that returns a value.
    return {trace, ghost ? ghost->toBytes() : std::vector<uint8_t>()};
}

TEST_P(PlayerScenario, RunTwiceGivesTheSameTraceAndGhostFile) {
    auto const first = speedRun(GetParam());
    auto const second = speedRun(GetParam());
    EXPECT_TRUE(first.first == second.first);
    EXPECT_EQ(first.second, second.second);
    // Keyframes at least every half second of the run.
    EXPECT_GE(first.second.size(), 5u + 18u + 20u * (first.first.size() * 33 / 500 - 1));
}

// Landing a jump and running into a low box at once: the clamber shows its own animation and
// ends with it, instead of ending with the landing's and throwing the runner on.
TEST(PlayerClamber, AClamberStartedWhileALandingShowsClimbsAtItsOwnPace) {
    PlayerStage stage;
    // A gap from x 10 to 14 and then a box only 0.5 high at 17, so close behind the landing that
    // the animation is still running when she reaches it.
    ASSERT_TRUE(stage.load(scenarioLevel(
        {floorShape(-20, 10), floorShape(14, 100), boxShape(17, 0, 19, 0.5f)}, 8, 0)));
    ASSERT_TRUE(stage.skipIntro());
    P& runner = *stage.player();
    stage.frame({0, RIGHT});
    // Both loops share this counter, so the second one has what is left up to 200 frames and not
    // 200 of its own.
    int frames = 0;
    while (runner.getPosition().x < 9.5f && ++frames < 100)
        stage.frame();
    stage.frame({0, UP});
    while (runner.getState() != P::STATE_IDLE && ++frames < 200)
        stage.frame();
    ASSERT_EQ(runner.getState(), P::STATE_IDLE) << "stopped by the box";
    ASSERT_EQ(runner.getAnimState(), P::ANIM_STATE_LANDING) << "the landing still shows";
    // The swipe has to come on this very frame, while the landing still shows. The clamber must
    // then clear that animation at once.
    stage.frame({0, UP});
    EXPECT_EQ(runner.getState(), P::STATE_CLAMBER);
    EXPECT_EQ(runner.getAnimState(), P::ANIM_STATE_NONE);
    int climbing = 0;
    while (runner.getState() == P::STATE_CLAMBER && ++climbing < 100) {
        stage.frame();
        // Checked on each frame of the climb, because a short burst of speed would be gone again
        // by the end.
        EXPECT_LE(std::fabs(runner.getVelocity().x), 7.0f);
    }
    // A climb cut short by the end of the landing's animation would last only a few frames.
    EXPECT_GT(climbing, 5);
    EXPECT_EQ(runner.getState(), P::STATE_RUNNING);
    EXPECT_NEAR(runner.getPosition().y, 0.5f, 0.02f);
    EXPECT_LE(runner.getForwardSpeed(), 7.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerScenario, testing::ValuesIn(SCENARIOS),
                         [](testing::TestParamInfo<Scenario> const& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and consist of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
