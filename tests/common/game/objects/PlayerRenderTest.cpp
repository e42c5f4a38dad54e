// The player's runner in a demo level drawn on Mesa: mid-jump above the level's floor, seen by
// the follow camera. The runner's pixels are found by drawing the frame with and without her.
#include "content/BundleBuilder.h"
#include "content/demo/LevelMaps.h"
#include "game/world/GameCamera.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/World.h"
#include "support/BuildPaths.h"
#include "support/PlayerStage.h"
#include "support/RunnerStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using P = GameObjectPlayer;
using testsupport::MesaView3D;
using testsupport::SurfaceBox;

// One frame's worth of milliseconds, handed to the camera so that it advances by the same time as
// the stage does on each step.
constexpr int FRAME = testsupport::PlayerStage::FRAME_MS;

// The box of pixels that differ between two frames.
SurfaceBox differenceBox(std::vector<uint8_t> const& a, std::vector<uint8_t> const& b) {
    // The box starts inside out, with left and bottom at their largest and right and top at 0, so
    // that the first differing pixel sets all four sides. When no pixel differs it stays inside
    // out.
    SurfaceBox box{MesaView3D::WIDTH, MesaView3D::HEIGHT, 0, 0};
    for (int y = 0; y < MesaView3D::HEIGHT; ++y) {
        for (int x = 0; x < MesaView3D::WIDTH; ++x) {
            // Four bytes a pixel, rows one after the other. Only the first three bytes are
            // compared, so a change in the fourth alone goes unnoticed.
            size_t const i = (static_cast<size_t>(y) * MesaView3D::WIDTH + x) * 4;
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(a[i + c] - b[i + c]));
            // A largest channel difference of 12 or less out of 255 counts as the same colour, so
            // slight shading noise can't stretch the box.
            if (diff <= 12)
                continue;
            box.left = std::min(box.left, x);
            box.bottom = std::min(box.bottom, y);
            // Right and top lie one past the last pixel: a single differing pixel at x 5 gives
            // left 5 and right 6, a width of 1.
            box.right = std::max(box.right, x + 1);
            box.top = std::max(box.top, y + 1);
        }
    }
    return box;
}

TEST(PlayerRender, MidJumpInADemoLevelTheRunnerShowsAboveWhereSheStood) {
    MesaView3D view;
    ASSERT_TRUE(view.ready());
    testsupport::PlayerStage stage;
    stage.writeDemoPalettes();
    std::vector<content::demo::DemoLevel> levels;
    {
        // The folder and the bundle live only for this block; the levels are declared outside it
        // because the stage loads from them afterwards.
        testsupport::TempDir out;
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
        levels = content::demo::buildDemoLevels(bundle);
    }
    ASSERT_FALSE(levels.empty());
    content::demo::DemoLevel const& level = levels.front();
    ASSERT_TRUE(stage.load(level.map, level.resourceIds.front()));

    m3g::World* world = stage.host().getM3GWorld();
    midp::ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    // M3G renders only through a camera that is part of the world, so it joins the scene graph as
    // well as becoming the active one.
    world->addChild(camera);
    world->setActiveCamera(camera);
    auto* background = new m3g::Background();
    background->setColor(static_cast<int>(0xFF8FB8D8u));
    world->setBackground(background);
    midp::ReferenceCountedPointer<GameCamera> follow(
        new GameCamera(false, stage.engine().getLevelServices(), &stage.host()));
    follow->setM3GCamera(camera);
    follow->setClipping(1, 200);
    follow->startSmoothTracking(stage.player(), true);

    ASSERT_TRUE(stage.skipIntro());
    float const groundY = stage.player()->getPosition().y;
    // The player moves first and the camera second, so that the camera follows the position of
    // this frame and not that of the last.
    auto step = [&](int gestures) {
        stage.frame({0, gestures});
        follow->update(FRAME, 0);
    };
    step(P::GESTURE_RIGHT);
    for (int i = 0; i < 20; ++i)
        step(0);
    step(P::GESTURE_JUMP);
    for (int i = 0; i < 8; ++i)
        step(0);
    // Both airborne states cover the rise as well as the drop, so either one means that she is
    // still in the air nine frames after the jump.
    ASSERT_TRUE(stage.player()->getState() == P::STATE_FALLING_FORWARDS ||
                stage.player()->getState() == P::STATE_FALLING_VERTICALLY)
        << stage.player()->getState();
    EXPECT_GT(stage.player()->getPosition().y, groundY + 0.5f);

    // Nothing is stepped between the two draws, so the world is the same in both and only her body
    // can make pixels differ.
    view.draw(world);
    std::vector<uint8_t> const with = view.pixels();
    m3g::Node* body = stage.player()->getObjectNode();
    ASSERT_NE(body, nullptr);
    body->setRenderingEnable(false);
    view.draw(world);
    std::vector<uint8_t> const without = view.pixels();
    body->setRenderingEnable(true);

    SurfaceBox const runner = differenceBox(with, without);
    ASSERT_FALSE(runner.empty());
    // The follow camera keeps her near the middle of the view, a figure taller than wide.
    int const centreX = (runner.left + runner.right) / 2;
    EXPECT_GT(centreX, MesaView3D::WIDTH / 4);
    EXPECT_LT(centreX, MesaView3D::WIDTH * 3 / 4);
    // The bounds are loose on purpose of the pose: they reject a speck or a figure filling the
    // view, not a changed stride.
    EXPECT_GT(runner.height(), 40);
    EXPECT_LT(runner.height(), MesaView3D::HEIGHT / 2);
}

}  // namespace
