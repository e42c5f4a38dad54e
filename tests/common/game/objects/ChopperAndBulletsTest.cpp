// Bullets and the helicopter in small written levels: a bullet's life, tracer and hits; the
// helicopter flying its path, pacing the runner and firing bursts.
#include "game/objects/GameObjectBullet.h"
#include "game/objects/GameObjectChopper.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

namespace {

using P = GameObjectPlayer;
using testsupport::firstOf;
using testsupport::floorShape;
using testsupport::objectsOf;
using testsupport::PlayerStage;
using testsupport::scenarioLevel;

// Goes in the first field of a level object record; a record with this value is what makes the
// loader put a helicopter on the map.
constexpr int RECORD_CHOPPER = 1;

// The player starts at x = 0 on a floor that reaches far both ways, so a bullet or a helicopter
// meets no other geometry. An object record names its path by index in its last field, which is
// why the lists of objects and paths are passed together.
content::LevelMap flatLevel(std::vector<content::LevelObject> objects = {},
                            std::vector<content::LevelPath> paths = {}, int facing = 1) {
    content::LevelMap level = scenarioLevel({floorShape(-60, 300)}, 0, 0, facing);
    level.objects = std::move(objects);
    level.paths = std::move(paths);
    return level;
}

// Adds the bullet to the map the way a shooter would, without needing one. A caller that wants to
// look at the bullet after its end must take a hard reference, because the map lets go of dead
// bullets.
GameObjectBullet* fire(PlayerStage& stage, MathVector const& at, MathVector const& velocity) {
    auto* bullet = new GameObjectBullet(&stage.map(), at.x, at.y, at.z, velocity);
    stage.map().addObject(bullet);
    return bullet;
}

TEST(Bullet, FliesFourSecondsAndStretchesItsTracer) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(flatLevel()));
    // Away from the player, above the floor.
    GameObjectBullet* bullet = fire(stage, {5, 3, 0}, {12, 0, 0});
    // The checks at the end read the bullet after it has left the map; this reference keeps it
    // alive until then.
    midp::ReferenceCountedHardReference hold(bullet);
    stage.frame({}, 100);
    // The tracer grows by half a unit per 100 ms here: 0.5 after the first frame, 1.0 after the
    // second.
    EXPECT_FLOAT_EQ(bullet->getTracerLength(), 0.5f);
    stage.frame({}, 100);
    EXPECT_FLOAT_EQ(bullet->getTracerLength(), 1.0f);
    EXPECT_NEAR(bullet->getPosition().x, 5.0f + 2.4f, 1e-4f);
    // Two frames have already run and this loop adds 37 (t = 200 to 3800), so the bullet is 3900
    // ms old and still flying when it ends. The next frame brings it to 4000 ms.
    for (int t = 200; t < 3900; t += 100)
        stage.frame({}, 100);
    EXPECT_TRUE(bullet->isActive());
    stage.frame({}, 100);
    EXPECT_FALSE(bullet->isActive());
    // The place is that of 3.9 seconds of flight, 5 + 46.8 = 51.8, and not of 4.0: the frame that
    // ends the bullet does not move it.
    EXPECT_NEAR(bullet->getPosition().x, 5.0f + 12.0f * 3.9f, 1e-3f);
    EXPECT_TRUE(objectsOf<GameObjectBullet>(stage.map()).empty());
    EXPECT_EQ(stage.player()->getHealth(), P::MAX_HEALTH);
}

TEST(Bullet, SpawnedInsideGeometryVanishesWithoutHurting) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(flatLevel()));
    // The start lies below the floor's surface and the bullet heads for the player at x = 0, so
    // full health at the end shows that the floor stopped it first.
    GameObjectBullet* bullet = fire(stage, {0.5f, -1, 0}, {-12, 0, 0});
    midp::ReferenceCountedHardReference hold(bullet);
    stage.frame();
    stage.frame();
    EXPECT_FALSE(bullet->isActive());
    EXPECT_EQ(stage.player()->getHealth(), P::MAX_HEALTH);
}

TEST(Bullet, HurtsThePlayerOnceAndIsGone) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(flatLevel()));
    ASSERT_TRUE(stage.skipIntro());
    // Four units at 12 units per second take a third of a second, about ten frames. The remaining
    // twenty or so give a second hit time to show if the bullet outlived the first.
    GameObjectBullet* bullet = fire(stage, {4, 1.2f, 0}, {-12, 0, 0});
    midp::ReferenceCountedHardReference hold(bullet);
    for (int f = 0; f < 30; ++f)
        stage.frame();
    EXPECT_FALSE(bullet->isActive());
    // The tolerance allows for a small change of health in the frames after the hit, while a
    // second hit would take off another whole point and fail.
    EXPECT_NEAR(stage.player()->getHealth(), P::MAX_HEALTH - 1.0f, 0.05f) << "hurt once";
}

// The helicopter.

struct PaceCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    char const* name;
    float startX;  // the helicopter's, the player standing at 0
    int facing;
    // The expected speed factor after one frame; 1 means that the helicopter flies at its path's
    // own speed.
    float pacing;
    float pathDirection = 1.0f;  // the way it flies along x
};

class ChopperPacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ChopperPacing, HoldsBackAheadOfTheRunnerAndHurriesBehind) {
    PaceCase const& c = GetParam();
    PlayerStage stage;
    // Both path points lie on the same side of the start, 40 and 80 units away, so the direction
    // of flight is plain from the first frame. With startX 15 and pathDirection -1 they are at -25
    // and -65.
    ASSERT_TRUE(stage.load(flatLevel({{RECORD_CHOPPER, c.startX, 0, 0, 0}},
                                     {{{{c.startX + 40 * c.pathDirection, 0, 0, 0, 6},
                                        {c.startX + 80 * c.pathDirection, 0, 0, 0, 6}}}},
                                     c.facing)));
    GameObjectChopper* chopper = firstOf<GameObjectChopper>(stage.map());
    ASSERT_NE(chopper, nullptr);
    // A single frame is enough to set the pacing, and the helicopter has hardly moved, so the
    // distance is still the one in the case.
    stage.frame();
    EXPECT_NEAR(chopper->getPacing(), c.pacing, 1e-3f);
}

// The paced cases fit 1 - (d - 5) / 20 for a helicopter d units ahead: 15 gives 0.5 and 24 gives
// 0.05. Behind, the same amount is added, so 15 units give 1.5.
INSTANTIATE_TEST_SUITE_P(
    Pacing, ChopperPacing,
    ::testing::Values(PaceCase{"FifteenAheadHalfSpeed", 15, 1, 0.5f},
                      PaceCase{"TwentyFourAheadAlmostStill", 24, 1, 0.05f},
                      PaceCase{"FifteenBehindOneAndAHalf", -15, 1, 1.5f},
                      PaceCase{"WithinFiveUnpaced", 4, 1, 1.0f},
                      PaceCase{"RunnerFacingAwayUnpaced", 15, -1, 1.0f},
                      // Its way of travel counts, not where it stands: ahead of the runner but
                      // flying back toward her, it is not paced.
                      PaceCase{"FlyingTowardTheRunnerUnpaced", 15, 1, 1.0f, -1.0f}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Chopper, FliesItsPathAndFiresBurstsWhileThePlayerIsInRange) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(
        flatLevel({{RECORD_CHOPPER, 0, 8, -5, 0}}, {{{{10, 8, -5, 0, 2}, {-10, 8, -5, 0, 2}}}})));
    GameObjectChopper* chopper = firstOf<GameObjectChopper>(stage.map());
    ASSERT_NE(chopper, nullptr);
    std::vector<int> shotFrames;
    for (int f = 0; f < 300; ++f) {
        stage.frame();
        for (GameObjectBullet* b : objectsOf<GameObjectBullet>(stage.map())) {
            // A bullet has age 0 only in the frame in which it was fired, so each shot is noted
            // once although the bullet stays on the map for many frames.
            if (b->getAge() == 0)
                shotFrames.push_back(f);
        }
    }
    // Must stop the test on failure, since the first two entries are read below.
    ASSERT_GE(shotFrames.size(), 2u);
    // After the first pause, bursts of a shot every 150 ms (5 frames of 33 ms) for 2000 ms
    // alternate with 2000 ms of pause.
    int const first = shotFrames.front();
    EXPECT_NEAR(first, 2000 / PlayerStage::FRAME_MS, 2);
    EXPECT_EQ(shotFrames[1] - first, 5);
    // Counts the shots in the half-open range of frames from `from` up to but not including `to`.
    auto shotsIn = [&](int from, int to) {
        return static_cast<int>(std::count_if(shotFrames.begin(), shotFrames.end(),
                                              [&](int f) { return f >= from && f < to; }));
    };
    // 2000 ms are about 61 frames, and a shot every 5 frames from 0 to 60 makes 13. The ranges
    // below leave a frame or two free at each change between burst and pause, where rounding to
    // whole frames may shift a shot.
    EXPECT_NEAR(shotsIn(first, first + 61), 13, 1);
    EXPECT_EQ(shotsIn(first + 63, first + 120), 0);
    EXPECT_GT(shotsIn(first + 122, 300), 0);
    EXPECT_GT(chopper->getDistance(), 0.0f);
    EXPECT_NE(chopper->getPosition().x, 0.0f);
}

TEST(Chopper, FarFromThePlayerItDoesNothing) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(flatLevel({{RECORD_CHOPPER, 60, 8, -5, 0}}, {{{{80, 8, -5, 0, 6}}}})));
    GameObjectChopper* chopper = firstOf<GameObjectChopper>(stage.map());
    for (int f = 0; f < 30; ++f)
        stage.frame();
    // Exact comparison is right here: the values must be untouched, not merely close.
    EXPECT_EQ(chopper->getDistance(), 0.0f);
    EXPECT_EQ(chopper->getPosition().x, 60.0f);
    EXPECT_TRUE(objectsOf<GameObjectBullet>(stage.map()).empty());
}

TEST(Chopper, WithoutPathPointsItHoversAndNeverFires) {
    PlayerStage stage;
    // The loader refuses such a path; a helicopter given one (or none) all the same hovers.
    ASSERT_TRUE(stage.load(flatLevel()));
    // The last argument is a path index, and this level has no paths, so index 3 leads nowhere.
    auto* chopper = new GameObjectChopper(&stage.map(), 0, 8, -5, 3);
    stage.map().addObject(chopper);
    midp::ReferenceCountedHardReference hold(chopper);
    for (int f = 0; f < 60; ++f)
        stage.frame();
    EXPECT_EQ(chopper->getPosition().x, 0.0f);
    EXPECT_TRUE(objectsOf<GameObjectBullet>(stage.map()).empty());
}

TEST(Chopper, StartsAgainFromItsStartAtTheEndOfTheSpline) {
    PlayerStage stage;
    // The path is one point 6 units from the start, short enough for the helicopter to reach its
    // end well within 200 frames.
    ASSERT_TRUE(stage.load(flatLevel({{RECORD_CHOPPER, 0, 8, -5, 0}}, {{{{6, 8, -5, 0, 20}}}})));
    GameObjectChopper* chopper = firstOf<GameObjectChopper>(stage.map());
    float last = 0.0f;
    bool wrapped = false;
    for (int f = 0; f < 200 && !wrapped; ++f) {
        stage.frame();
        // The distance along the spline grows from frame to frame, so a smaller value than the
        // last one means it went back to the start.
        wrapped = chopper->getDistance() < last;
        last = chopper->getDistance();
        EXPECT_LT(chopper->getDistance(), chopper->getSplineLength());
    }
    EXPECT_TRUE(wrapped);
    // The wrap leaves the helicopter a little way along the spline; the reset must bring it back
    // to exactly the start.
    stage.map().resetLevel();
    EXPECT_EQ(chopper->getDistance(), 0.0f);
    EXPECT_EQ(chopper->getPosition().x, 0.0f);
}

}  // namespace
