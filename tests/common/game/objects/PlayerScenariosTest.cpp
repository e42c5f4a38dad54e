// The player's runner in small written levels: scripted gestures and tilt at given frames, and
// the states the per-frame trace must pass through and where it must end.
#include "support/PlayerStage.h"

#include <gtest/gtest.h>

namespace {

using P = GameObjectPlayer;
using testsupport::boxShape;
using testsupport::floorShape;
using testsupport::PlayerInput;
using testsupport::PlayerStage;
using testsupport::scenarioLevel;

constexpr int RIGHT = P::GESTURE_RIGHT;
constexpr int JUMP = P::GESTURE_JUMP;

TEST(PlayerBasics, StandsOnTheFloorAfterItsIntro) {
    PlayerStage stage;
    ASSERT_TRUE(stage.load(scenarioLevel({floorShape(-20, 200)}, 0, 0)));
    EXPECT_EQ(stage.player()->getState(), P::STATE_INTRO);
    ASSERT_TRUE(stage.skipIntro()) << stage.player()->getState();
    auto trace = stage.run({{0, RIGHT}}, 60);
    EXPECT_TRUE(PlayerStage::passesThrough(trace, P::STATE_RUNNING)) << PlayerStage::states(trace);
    EXPECT_NEAR(trace.back().y, 0.0f, 0.01f);
    EXPECT_GT(trace.back().x, 5.0f);
    (void)JUMP;
    (void)boxShape;
}

}  // namespace
