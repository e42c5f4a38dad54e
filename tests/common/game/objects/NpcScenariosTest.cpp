// The computer-driven runners in small written levels: the NPC base's turning, police officers
// patrolling, spotting, aiming, firing, striking, knocked down and disarmed, and rivals racing
// their paths, jumping, climbing, sliding, wall-running and clambering, and a boss beaten.
#include "game/objects/GameObjectBullet.h"
#include "game/objects/GameObjectPolice.h"
#include "game/objects/GameObjectRival.h"
#include "game/world/CollShape.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

using P = GameObjectPlayer;
using Cop = GameObjectPolice;
using Rival = GameObjectRival;
using testsupport::boxShape;
using testsupport::firstOf;
using testsupport::floorShape;
using testsupport::objectsOf;
using testsupport::PlayerStage;
using testsupport::runUntil;
using testsupport::scenarioLevel;

// Facings are angles in radians: 0.5 pi looks along -x and 1.5 pi along +x, so a facing below pi
// is to the left and one above it to the right.
constexpr float PI = std::numbers::pi_v<float>;
// Object record types of the level file.
constexpr int RECORD_POLICE_LIGHT = 4;
// Boss and ordinary rival are both loaded as a GameObjectRival; the record type alone sets them
// apart in these levels.
constexpr int RECORD_RIVAL_BOSS = 5;
constexpr int RECORD_RIVAL = 7;

// A long floor, the player at x = 0 facing +x, and the objects.
content::LevelMap levelWith(std::vector<content::LevelObject> objects,
                            std::vector<content::LevelPath> paths = {},
                            std::vector<content::LevelShape> extra = {}) {
    // The extra shapes come on top of the long floor, which cannot be left out. A level that needs
    // a gap or an edge has to be built with scenarioLevel directly.
    std::vector<content::LevelShape> shapes = {floorShape(-30, 200)};
    shapes.insert(shapes.end(), extra.begin(), extra.end());
    content::LevelMap level = scenarioLevel(shapes, 0, 0);
    level.objects = std::move(objects);
    level.paths = std::move(paths);
    return level;
}

// The player's script: off to the right at once, then the gesture once when the object stands
// nearer than the distance ahead of her.
std::function<int(int)> runAtThen(PlayerStage& stage, GameObject* object, float distance,
                                  int gesture) {
    // The flag is part of the function object, so a script works for one gesture only, and a
    // second attempt needs a new one. It keeps a reference to the stage and a plain pointer to the
    // object, and both must outlive it.
    return [&stage, object, distance, gesture, done = false](int f) mutable {
        if (f == 0)
            return P::GESTURE_RIGHT;
        // The difference is signed, so it also holds once the object is behind her. With an object
        // at 14 and a distance of 4, the gesture comes when she has passed x = 10.
        if (!done && object->getPosition().x - stage.player()->getPosition().x < distance) {
            done = true;
            return gesture;
        }
        return 0;
    };
}

// The NPC base's turning step and its aim at the player.

struct TurnCase {
    char const* name;
    float from;
    float target;
    int frames;  // of 34 ms
    float expected;
};

class NpcTurn : public ::testing::TestWithParam<TurnCase> {};

// Calls the turning step directly instead of running frames, so the officer's brain cannot choose
// another target in between.
TEST_P(NpcTurn, TurnsAtItsSpeedAndStopsOnTheTarget) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, 10, 0, 0}})));
    Cop* cop = firstOf<Cop>(stage.map());
    ASSERT_NE(cop, nullptr);
    // The base's own speed: one turn a second.
    cop->setTurnSpeed(GameObjectNPC::DEFAULT_TURN_SPEED);
    TurnCase const& c = GetParam();
    cop->setFacing(c.from);
    cop->setTargetFacing(c.target);
    for (int f = 0; f < c.frames; ++f)
        cop->updateFacing(34);
    EXPECT_NEAR(cop->getFacing(), c.expected, 1e-4f);
}

// One step is 0.034 * 2 pi = 0.2136 radians. A quarter turn is 1.5708: seven steps make 1.495, and
// the eighth would overshoot to 1.709 and so stops on the target. From 6.2 the short way to 0
// leads up through 2 pi, only 0.083 away, and must end on 0 and not on 2 pi.
INSTANTIATE_TEST_SUITE_P(Turns, NpcTurn,
                         ::testing::Values(
                             // Half a turn away goes the positive way: 34 ms at 2 pi/s.
                             TurnCase{"HalfTurnGoesPositive", 0.0f, PI, 1, 0.034f * 2.0f * PI},
                             TurnCase{"QuarterTurnInEightFrames", 0.0f, PI / 2.0f, 8, PI / 2.0f},
                             TurnCase{"QuarterTurnNotReachedInSeven", 0.0f, PI / 2.0f, 7,
                                      7 * 0.034f * 2.0f * PI},
                             TurnCase{"ThroughTwoPiOntoZero", 6.2f, 0.0f, 1, 0.0f},
                             TurnCase{"NegativeWay", PI / 2.0f, 0.0f, 8, 0.0f}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(NpcBase, AnglesTowardThePlayer) {
    // The arguments are the way from the NPC to its target, so a target on the +x side gives 1.5
    // pi and one on the -x side 0.5 pi.
    EXPECT_NEAR(GameObjectNPC::angleToward(1.0f, 0.0f), 1.5f * PI, 1e-5f);
    EXPECT_NEAR(GameObjectNPC::angleToward(-1.0f, 0.0f), 0.5f * PI, 1e-5f);
    PlayerStage stage;
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, -5, 0, 0}})));
    Cop* cop = firstOf<Cop>(stage.map());
    // Sets the facing he is to turn to; the turn itself takes frames, so the target is what gets
    // checked.
    cop->updateFacePlayer(0);
    EXPECT_NEAR(cop->getTargetFacing(), 1.5f * PI, 1e-5f);  // the player on his right
}

// Police officers.

class PoliceScenario : public ::testing::Test {
protected:
    // A fixed seed makes whatever draws on rand repeat from run to run.
    void SetUp() override { std::srand(7); }

    // The officer's brain states in order of appearance while running frames.
    std::vector<int> brainTrace(Cop* cop, int frames, std::function<int(int)> gestures = {}) {
        // Holds a state once for as long as it lasts. The first entry is the state after the first
        // frame, so the one set at loading shows only if it outlasts that frame.
        std::vector<int> trace;
        for (int f = 0; f < frames; ++f) {
            testsupport::PlayerInput input{f};
            if (gestures)
                input.gestures = gestures(f);
            stage.frame(input);
            if (trace.empty() || trace.back() != cop->getBrainState())
                trace.push_back(cop->getBrainState());
        }
        return trace;
    }

    // True if the wanted states occur in this order, with others allowed in between: a trace of 1,
    // 2, 2, 3 contains 1, 3 but not 3, 1.
    static bool contains(std::vector<int> const& trace, std::vector<int> const& wanted) {
        size_t i = 0;
        for (int s : trace) {
            if (i < wanted.size() && s == wanted[i])
                ++i;
        }
        return i == wanted.size();
    }

    PlayerStage stage;
};

TEST_F(PoliceScenario, PatrolsSpotsAimsAndFiresBulletsThatHurt) {
    // Walking away first (the player behind him, out of his back range), then back.
    ASSERT_TRUE(
        stage.load(levelWith({{RECORD_POLICE_LIGHT, 10, 0, 0, 0}}, {{{{13, 0, 0}, {5, 0, 0}}}})));
    Cop* cop = firstOf<Cop>(stage.map());
    ASSERT_NE(cop, nullptr);
    float const startX = cop->getPosition().x;
    // Twenty frames are about two thirds of a second. At 1 unit per second he is then still short
    // of the point at 13 and has his back to the player.
    std::vector<int> trace = brainTrace(cop, 20);
    EXPECT_EQ(trace, std::vector<int>{Cop::BRAIN_PATROL});
    EXPECT_GT(cop->getPosition().x, startX);  // toward the first point, 1 unit per second
    EXPECT_EQ(cop->getState(), Cop::STATE_WALKING);
    ASSERT_TRUE(stage.skipIntro());

    int bullets = 0;
    bool hurt = false;
    // He has 3 units to walk to the first point before he turns round and can see her, which alone
    // takes some three seconds. The limit leaves room for that, the aiming and the bullet's
    // flight.
    for (int f = 0; f < 400 && !hurt; ++f) {
        stage.frame();
        for (GameObjectBullet* b : objectsOf<GameObjectBullet>(stage.map()))
            bullets += b->getAge() == 0 ? 1 : 0;
        hurt = stage.player()->getHealth() < P::MAX_HEALTH;
        // Adds the state of every frame, repeats included, which the search for an ordered
        // sequence below does not mind.
        trace.push_back(cop->getBrainState());
    }
    EXPECT_TRUE(contains(trace, {Cop::BRAIN_PATROL, Cop::BRAIN_AIM, Cop::BRAIN_FIRE}));
    EXPECT_GE(bullets, 1);
    EXPECT_TRUE(hurt) << "no bullet reached the player";
    EXPECT_LT(cop->getPosition().x, 13.0f);
    EXPECT_LT(cop->getFacing(), PI);  // turned to face the player on his left
}

TEST_F(PoliceScenario, WithoutAPathIdlesAndAimsOnSight) {
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, 5, 0, 0, -1}})));
    Cop* cop = firstOf<Cop>(stage.map());
    // Read before any frame has run: the path index -1 means no path, and such an officer starts
    // idle.
    EXPECT_EQ(cop->getBrainState(), Cop::BRAIN_IDLE);
    std::vector<int> trace = brainTrace(cop, 10);
    EXPECT_EQ(cop->getPosition().x, 5.0f);
    ASSERT_FALSE(trace.empty());
    // The trace begins after the first frame, so aiming as its first entry means that he went
    // there from idle at once.
    EXPECT_EQ(trace.front(), Cop::BRAIN_AIM) << "straight to aiming, not alert";
}

TEST_F(PoliceScenario, APlayerOutOfRangeBehindIsNotSighted) {
    // A light officer's back range is 1: the player 5 units behind him is not seen.
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, 5, 0, 0, -1}})));
    Cop* cop = firstOf<Cop>(stage.map());
    cop->setFacing(1.5f * PI);  // looking along +x, away from the player
    // The target is set along with the facing; otherwise the frame would begin to turn him back
    // toward the old target.
    cop->setTargetFacing(1.5f * PI);
    stage.frame();
    EXPECT_FALSE(cop->sightedPlayer());
    // The sight test uses the facing as it is now, so the answer changes without another frame.
    cop->setFacing(0.5f * PI);
    EXPECT_TRUE(cop->sightedPlayer());
}

TEST_F(PoliceScenario, StrikesARunnerWhoComesClose) {
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, 12, 0, 0, -1}})));
    ASSERT_TRUE(stage.skipIntro());
    Cop* cop = firstOf<Cop>(stage.map());
    bool struck = false;
    // The script is called before each frame, so it doubles as a look at the state the player was
    // left in by the frame before.
    std::vector<int> trace = brainTrace(cop, 150, [&](int f) {
        struck = struck || stage.player()->getState() == P::STATE_MELEED_IN_THE_FACE;
        return f == 0 ? P::GESTURE_RIGHT : 0;
    });
    EXPECT_TRUE(contains(trace, {Cop::BRAIN_MELEE}));
    EXPECT_TRUE(struck);
}

TEST_F(PoliceScenario, ASlideKnocksHimDownAndHeGetsUpAfterFiveSeconds) {
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, 14, 0, 0, -1}})));
    ASSERT_TRUE(stage.skipIntro());
    Cop* cop = firstOf<Cop>(stage.map());
    // The slide begins a little under 4 units from him, so she is still sliding when she reaches
    // him.
    auto const gestures = runAtThen(stage, cop, 4.0f, P::GESTURE_DOWN);
    ASSERT_TRUE(runUntil(
        stage, [&] { return cop->getBrainState() == Cop::BRAIN_KNOCKED_DOWN; }, 200, gestures));
    // He stays on the map while he lies there but counts as inactive.
    EXPECT_FALSE(cop->isActive());
    int frames = 0;
    // The script gives no gesture and only counts: it is called once per frame, so the count is
    // the time he spends on the ground.
    runUntil(
        stage, [&] { return cop->getBrainState() != Cop::BRAIN_KNOCKED_DOWN; }, 300,
        [&](int) {
            ++frames;
            return 0;
        });
    // 5000 ms are about 152 frames. Both ends are seen only at frame borders, hence the two frames
    // of tolerance.
    EXPECT_NEAR(frames * PlayerStage::FRAME_MS, 5000, 2 * PlayerStage::FRAME_MS);
    EXPECT_EQ(cop->getBrainState(), Cop::BRAIN_GETTING_UP);
    // Having been hit he comes back alert, not idle as he was at the start.
    EXPECT_TRUE(runUntil(
        stage, [&] { return cop->getBrainState() == Cop::BRAIN_ALERT; }, 200));
}

TEST_F(PoliceScenario, KnockedDownOverAnEdgeHeFallsAndIsOutForTheLevel) {
    // Two floors that meet at x = 20, the right one 5 units lower, so that an officer moved past
    // the edge has air beneath him and a place to land.
    content::LevelMap level = scenarioLevel({floorShape(-30, 20), floorShape(20, 200, -5)}, 0, 0);
    level.objects = {{RECORD_POLICE_LIGHT, 14, 0, 0, -1}};
    ASSERT_TRUE(stage.load(level));
    ASSERT_TRUE(stage.skipIntro());
    Cop* cop = firstOf<Cop>(stage.map());
    auto const gestures = runAtThen(stage, cop, 4.0f, P::GESTURE_DOWN);
    ASSERT_TRUE(runUntil(
        stage, [&] { return cop->getBrainState() == Cop::BRAIN_KNOCKED_DOWN; }, 200, gestures));
    // Pushed off the edge while down.
    cop->getPosition().x = 24.0f;
    // He counts as out as soon as he falls, before he has landed; the landing is waited for
    // separately below.
    ASSERT_TRUE(runUntil(
        stage, [&] { return cop->getBrainState() == Cop::BRAIN_OUT; }, 100));
    // There are two falling animations, and either is right.
    EXPECT_TRUE(cop->getAnimState() == Cop::ANIM_FALLING_A ||
                cop->getAnimState() == Cop::ANIM_FALLING_B);
    // The fall is counted in the metrics of the run, and once only.
    EXPECT_EQ(AppEngine::getAchievementData()->getRunMetrics().enemyFalls, 1);
    ASSERT_TRUE(runUntil(
        stage, [&] { return cop->getAnimState() == Cop::ANIM_LANDED; }, 100));
    EXPECT_NEAR(cop->getPosition().y, -5.0f, 0.05f);
    // The condition never holds, so all 250 frames run. That is over 8 seconds, longer than the 5
    // after which a knocked-down officer gets up.
    runUntil(
        stage, [] { return false; }, 250);
    EXPECT_EQ(cop->getBrainState(), Cop::BRAIN_OUT);
    EXPECT_EQ(cop->getState(), Cop::STATE_OUT);
    EXPECT_GT(cop->getOutTime(), 5000);
}

TEST_F(PoliceScenario, IsDisarmedByARunnerTurningOnHimAtFullPace) {
    ASSERT_TRUE(stage.load(levelWith({{RECORD_POLICE_LIGHT, 14, 0, 0, -1}})));
    ASSERT_TRUE(stage.skipIntro());
    Cop* cop = firstOf<Cop>(stage.map());
    // The same approach as for the slide, but with a second gesture to the right and from closer
    // by; this is what turns the meeting into a disarming.
    auto const gestures = runAtThen(stage, cop, 2.5f, P::GESTURE_RIGHT);
    ASSERT_TRUE(runUntil(
        stage, [&] { return cop->getBrainState() == Cop::BRAIN_DISARMED; }, 200, gestures))
        << "brain " << cop->getBrainState() << ", player state " << stage.player()->getState();
    // Both sides must agree: he is disarmed in the same frame in which she is in the matching
    // state.
    EXPECT_EQ(stage.player()->getState(), P::STATE_DISARMING_COP);
    // Disarmed for good until the level resets.
    runUntil(
        stage, [] { return false; }, 200);
    EXPECT_EQ(cop->getBrainState(), Cop::BRAIN_DISARMED);
    // The reset takes back what lasted through the 200 frames above: he is active again and,
    // having no path, idle.
    stage.map().resetLevel();
    EXPECT_EQ(cop->getBrainState(), Cop::BRAIN_IDLE);
    EXPECT_TRUE(cop->isActive());
}

TEST_F(PoliceScenario, APathWithoutPointsIsIgnored) {
    // The loader refuses such a path; an officer given one (or none) all the same stands.
    ASSERT_TRUE(stage.load(levelWith({})));
    // Path index 3 does not exist in this level. Added by hand, since a level file with such a
    // path would not load.
    auto* cop = new GameObjectPoliceLight(&stage.map(), 30, 0, 0, 3);
    stage.map().addObject(cop);
    midp::ReferenceCountedHardReference hold(cop);
    brainTrace(cop, 30);
    // An index was given, so he takes up patrolling and not idling, but without points to walk to
    // he stays where he is.
    EXPECT_EQ(cop->getBrainState(), Cop::BRAIN_PATROL);
    EXPECT_NEAR(cop->getPosition().x, 30.0f, 1e-4f);
}

TEST_F(PoliceScenario, TwoPlayersEachHaveAnOfficerToReactTo) {
    // A stage of its own for two players; the fixture's stage stays unloaded.
    PlayerStage two(LevelData::MODE_STORY, 2);
    content::LevelMap level = levelWith({{RECORD_POLICE_LIGHT, 5, 0, 0, -1}});
    // The second runner is 35 units from the officer and the first is 5, on opposite sides, so the
    // way he turns shows which one he chose.
    level.playerStarts.push_back({40, 0, 0.5, -1});
    ASSERT_TRUE(two.load(level));
    Cop* cop = firstOf<Cop>(two.map());
    for (int f = 0; f < 30; ++f)
        two.frame();
    // The nearer runner (at 0) is the one he aims at.
    EXPECT_GE(cop->getBrainState(), Cop::BRAIN_AIM);
    EXPECT_NEAR(cop->getTargetFacing(), 0.5f * PI, 1e-4f);
}

// Rivals.

content::LevelPathPoint point(float x, float y, int kind, int value = 9500) {
    // The value is the speed in thousandths of a unit per second, so 9500 is 9.5. Of the kinds
    // used here, 0 is plain running, 1 a jump, 3 a climb, 4 a slide and 5 a wall run, each
    // beginning at that point and leading to the next.
    return {x, y, 0, kind, value};
}

class RivalScenario : public ::testing::Test {
protected:
    void SetUp() override { std::srand(7); }

    // Places the rival at x = 1, just ahead of the player and near enough to be live, on the
    // level's only path. Gives null if the level does not load.
    Rival* load(std::vector<content::LevelPathPoint> points,
                std::vector<content::LevelShape> shapes = {}, int record = RECORD_RIVAL) {
        if (!stage.load(levelWith({{record, 1, 0, 0, 0}}, {{points}}, shapes)))
            return nullptr;
        return firstOf<Rival>(stage.map());
    }

    // Brain states (in order of change) while running frames; the highest y seen.
    std::vector<int> run(Rival* rival, int frames, float* top = nullptr) {
        // Starts with the state before the first frame, unlike the officers' trace, so the state
        // set at loading is part of what the tests compare.
        std::vector<int> trace{rival->getBrainState()};
        for (int f = 0; f < frames; ++f) {
            stage.frame();
            if (trace.back() != rival->getBrainState())
                trace.push_back(rival->getBrainState());
            // The value is only ever raised, so the caller has to set it before the call.
            if (top)
                *top = std::max(*top, rival->getPosition().y);
        }
        return trace;
    }

    PlayerStage stage;
};

TEST_F(RivalScenario, RacesItsPathAtThePointsSpeed) {
    // The first point is 3 units from the start, half a second at this speed, so the 30 frames
    // take him past it and well into the second stretch.
    Rival* rival = load({point(4, 0, 0, 6000), point(18, 0, 0, 6000)});
    ASSERT_NE(rival, nullptr);
    run(rival, 30);
    EXPECT_EQ(rival->getBrainState(), Rival::BRAIN_FOLLOW_PATH);
    EXPECT_EQ(rival->getAnimState(), Rival::ANIM_RUN);
    EXPECT_FLOAT_EQ(rival->getRunSpeed(), 6.0f);  // from the first point on
    EXPECT_GT(rival->getPosition().x, 6.0f);
    EXPECT_GT(rival->getFacing(), PI);  // running toward +x
}

TEST_F(RivalScenario, JumpsAtAJumpPointAndLandsRunning) {
    Rival* rival = load({point(3, 0, 0), point(6, 0, 1), point(14, 0, 0), point(30, 0, 0)});
    float top = 0.0f;
    std::vector<int> trace = run(rival, 60, &top);
    // The whole trace is compared: one jump, then running again, with no other state in between.
    EXPECT_EQ(trace, (std::vector<int>{Rival::BRAIN_FOLLOW_PATH, Rival::BRAIN_JUMP,
                                       Rival::BRAIN_FOLLOW_PATH}));
    // The jump covers about 8 units at 9.5 units per second. By the formula tested below, t = 8 /
    // 9 s gives an upward speed of about 4.36 and a peak near 0.97; if the distance is cut to 7,
    // the peak is still about 0.74.
    EXPECT_GT(top, 0.5f);
    EXPECT_NEAR(rival->getPosition().y, 0.0f, 0.05f);
}

TEST_F(RivalScenario, JumpTimeFromTruncatedDistanceAndSpeed) {
    // 5.6 units at 9.5 units/s: t = 5 / 9 s.
    EXPECT_NEAR(Rival::jumpUpVelocity(5.6f, 9.5f), 0.5f * 9.8f * 5.0f / 9.0f, 1e-4f);
    // A jump to the left has both values negative, and the signs cancel: the result is the same
    // upward speed of about 2.72.
    EXPECT_NEAR(Rival::jumpUpVelocity(-5.6f, -9.5f), 0.5f * 9.8f * 5.0f / 9.0f, 1e-4f);
    // Slower than one unit per second: no jump rather than a division by zero.
    EXPECT_EQ(Rival::jumpUpVelocity(5.6f, 0.7f), 0.0f);
}

TEST_F(RivalScenario, ClimbsAWallAndRunsOnAlongTheTop) {
    // The wall's face is at x = 8 and its top at y = 3. The climb point lies just before the face
    // and the next point just above and behind the edge, so the climb ends over the top.
    Rival* rival = load({point(3, 0, 0), point(7.4f, 0, 3), point(8.2f, 3.6f, 0), point(20, 3, 0)},
                        {boxShape(8, -1, 30, 3)});
    std::vector<int> trace = run(rival, 90);
    // Only asks that he climbed at some time; which states he passes through on reaching the top
    // is left open.
    EXPECT_TRUE(std::find(trace.begin(), trace.end(), Rival::BRAIN_CLIMB) != trace.end());
    EXPECT_GT(rival->getPosition().y, 2.9f);
    EXPECT_GT(rival->getPosition().x, 9.0f);
}

TEST_F(RivalScenario, SlidesFromASlidePointToTheNext) {
    Rival* rival = load({point(3, 0, 0), point(6, 0, 4), point(12, 0, 0), point(30, 0, 0)});
    bool lowShape = false;
    std::vector<int> trace;
    for (int f = 0; f < 60; ++f) {
        stage.frame();
        if (trace.empty() || trace.back() != rival->getBrainState())
            trace.push_back(rival->getBrainState());
        // Measured only while he slides: his collision shape must then end below 1 unit, low
        // enough to pass under things, and the running shape must not count toward it.
        if (rival->getBrainState() == Rival::BRAIN_SLIDE)
            lowShape = lowShape || rival->getShape()->getLocalBounds().max.y < 1.0f;
    }
    EXPECT_EQ(trace, (std::vector<int>{Rival::BRAIN_FOLLOW_PATH, Rival::BRAIN_SLIDE,
                                       Rival::BRAIN_FOLLOW_PATH}));
    EXPECT_TRUE(lowShape);
    EXPECT_EQ(rival->getState(), Rival::STATE_RUNNING);
}

TEST_F(RivalScenario, WallRunsOnRailsToTheNextPoint) {
    // No wall is added to the level. The wall run follows the line between the two points, so it
    // works by the path alone and must lift him toward y = 2.5.
    Rival* rival = load({point(3, 0, 0), point(6, 0, 5), point(12, 2.5f, 0), point(30, 0, 0)});
    float top = 0.0f;
    std::vector<int> trace = run(rival, 60, &top);
    EXPECT_EQ(trace, (std::vector<int>{Rival::BRAIN_FOLLOW_PATH, Rival::BRAIN_WALL_RUN,
                                       Rival::BRAIN_FOLLOW_PATH}));
    EXPECT_GT(top, 1.8f);
}

TEST_F(RivalScenario, ClambersOntoACrateInItsWay) {
    // The path has plain running points only, so the clambering comes from the crate itself, one
    // unit high and standing between them.
    Rival* rival = load({point(3, 0, 0), point(30, 0, 0)}, {boxShape(8, 0, 9, 1)});
    float top = 0.0f;
    std::vector<int> trace = run(rival, 90, &top);
    EXPECT_TRUE(std::find(trace.begin(), trace.end(), Rival::BRAIN_CLAMBER) != trace.end());
    EXPECT_GE(top, 1.0f);
    // Beyond the crate's far side at x = 9, so he did not stop on top of it or in front of it.
    EXPECT_GT(rival->getPosition().x, 9.0f);
}

TEST_F(RivalScenario, FarFromThePlayerItDoesNotMove) {
    if (!stage.load(levelWith({{RECORD_RIVAL, 40, 0, 0, 0}}, {{{point(60, 0, 0)}}})))
        FAIL();
    Rival* rival = firstOf<Rival>(stage.map());
    run(rival, 20);
    EXPECT_EQ(rival->getPosition().x, 40.0f);
}

TEST_F(RivalScenario, ASlidingPlayerKnocksAGeneralRivalDownForGood) {
    // Two points 0.2 apart at half a unit per second hold the rival near x = 12, where the player
    // can catch up with him.
    Rival* rival = load({point(12, 0, 0, 500), point(12.2f, 0, 0, 500)});
    ASSERT_TRUE(stage.skipIntro());
    auto const gestures = runAtThen(stage, rival, 4.0f, P::GESTURE_DOWN);
    ASSERT_TRUE(runUntil(
        stage, [&] { return rival->getBrainState() == Rival::BRAIN_KNOCKED_DOWN; }, 200, gestures));
    EXPECT_EQ(rival->getHitCount(), 1);
    // A rival counts under his own metric, apart from the falls of officers.
    EXPECT_EQ(AppEngine::getAchievementData()->getRunMetrics().rivalKills, 1);
    // Gives him time to get up, which this kind of rival must not do.
    run(rival, 120);
    EXPECT_EQ(rival->getBrainState(), Rival::BRAIN_KNOCKED_DOWN);
}

// The knock-downs are played one after another in the same level, so the hit count has to carry
// over each time the boss gets up.
TEST_F(RivalScenario, TheBossKnockedDownThreeTimesEndsTheLevel) {
    Rival* boss = load({point(12, 0, 0, 500), point(12.2f, 0, 0, 500)}, {}, RECORD_RIVAL_BOSS);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(stage.skipIntro());
    stage.host().setState(SceneGame::STATE_PLAYING);
    for (int hit = 1; hit <= 3; ++hit) {
        // The player runs at the boss from 8 units and slides into him.
        stage.player()->getPosition().x = boss->getPosition().x - 8.0f;
        // A new script for each round, because the one before has already used up its gesture.
        auto const gestures = runAtThen(stage, boss, 4.0f, P::GESTURE_DOWN);
        ASSERT_TRUE(runUntil(
            stage, [&] { return boss->getHitCount() == hit; }, 200, gestures))
            << "knock-down " << hit;
        // After the first two knock-downs he must return to his path with the level still open.
        // After the third he is not waited for, since the level ends instead.
        if (hit < 3) {
            EXPECT_TRUE(runUntil(
                stage, [&] { return boss->getBrainState() == Rival::BRAIN_FOLLOW_PATH; }, 200))
                << "the boss gets up after knock-down " << hit;
            EXPECT_EQ(stage.host().getLevelCompletions(), 0);
        }
    }
    // The completion may follow the last knock-down by some frames, so it is waited for rather
    // than checked at once.
    EXPECT_TRUE(runUntil(
        stage, [&] { return stage.host().getLevelCompletions() > 0; }, 200));
}

}  // namespace
