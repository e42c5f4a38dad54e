// The demo's runner drawn on Mesa through the game's path: her registry model on a runner,
// posed by the blender at its own clock, seen by the follow camera. Mid-stride her feet are far
// apart where, half a step later, they pass each other; mid-jump her arms reach above her
// standing height as she takes off, and her tucked feet leave the ground below her.
#include "content/demo/DemoRunners.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObjectRunner.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Node.h"
#include "support/RunnerStage.h"

#include <gtest/gtest.h>

namespace {

using midp::ReferenceCountedPointer;
using testsupport::SurfaceBox;

constexpr int STEP = 40;
// Visuals of the demo's runner data.
constexpr int BLEND_RUN = 0;
// The run cycle lasts 640 ms: a quarter of it in, the legs are furthest apart.
constexpr int RUN_CYCLE = 640;
constexpr int JUMP_MS = 16 * 40;

class RunnerRenderTest : public testing::Test {
protected:
    RunnerRenderTest() {
        m_runner = new GameObjectRunner(&m_stage.map(), 0, 0, 0, 0);
        m_runner->setVisualAssets(assetmodels::VESSA_MIDDAY, 0);
        // As the player wears her: without the rivals' hood and mask.
        M3GAssets::orphanNode(m3g::m3g_cast<m3g::Node>(m_runner->getObjectNode()->find(103)));
        M3GAssets::orphanNode(m3g::m3g_cast<m3g::Node>(m_runner->getObjectNode()->find(104)));
        m_runner->setFacingDir(GameObjectRunner::FACING_RIGHT);
        m_camera = new GameCamera(false, m_stage.engine().getLevelServices(), &m_stage.host());
        m_camera->setM3GCamera(m_stage.camera());
        m_camera->setClipping(1, 100);
        m_camera->startSmoothTracking(m_runner, true);
        for (int t = 0; t < 6000; t += 34)
            m_camera->update(34, 0);
    }

    // Plays the visual from now for ms, then draws and returns the figure's box, and that of its
    // lowest fifth.
    std::pair<SurfaceBox, SurfaceBox> playAndDraw(int kind, int index, float blend, int ms) {
        m_runner->setVisual(kind, index);
        if (kind == GameObjectRunner::VISUAL_3WAY_BLEND)
            m_runner->set3WayAnimationBlendWeights(blend);
        for (int t = 0; t < ms; t += STEP)
            m_runner->updateAnimation(STEP);
        m_view.draw(m_stage.world());
        std::vector<uint8_t> const pixels = m_view.pixels();
        SurfaceBox const body =
            testsupport::figureBox(pixels, testsupport::RunnerStage::BACKGROUND);
        SurfaceBox const feet =
            testsupport::figureBox(pixels, testsupport::RunnerStage::BACKGROUND, body.bottom,
                                   body.bottom + std::max(1, body.height() / 5));
        return {body, feet};
    }

    // Redness somewhere in the box's middle: her jacket.
    bool jacketShows(std::vector<uint8_t> const& pixels, SurfaceBox const& box) const {
        for (int y = box.bottom + box.height() / 2; y < box.top; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                uint8_t const* p = &pixels[(static_cast<size_t>(y) * 768 + x) * 4];
                if (p[0] > 140 && p[1] < 60 && p[2] < 60)
                    return true;
            }
        }
        return false;
    }

    testsupport::RunnerStage m_stage;
    testsupport::MesaView3D m_view;
    ReferenceCountedPointer<GameObjectRunner> m_runner;
    ReferenceCountedPointer<GameCamera> m_camera;
};

TEST_F(RunnerRenderTest, MidStrideHerFeetAreApartAndHalfAStepLaterTheyPass) {
    ASSERT_TRUE(m_view.ready());
    auto const [standing, standingFeet] = playAndDraw(0, runnersolos::IDLE, 0, 1000);
    ASSERT_FALSE(standing.empty());
    // She stands about 1.75 units tall, some 170 pixels at the camera's distance.
    EXPECT_GT(standing.height(), 140);
    EXPECT_LT(standing.height(), 210);
    EXPECT_TRUE(jacketShows(m_view.pixels(), standing));

    // Sprinting, a cycle and a quarter after the start (the blend has long settled).
    auto const [stride, strideFeet] = playAndDraw(2, BLEND_RUN, 1.0f, RUN_CYCLE + RUN_CYCLE / 4);
    auto const [passing, passingFeet] = playAndDraw(2, BLEND_RUN, 1.0f, RUN_CYCLE / 4);
    EXPECT_GT(strideFeet.width(), standingFeet.width() * 2);
    EXPECT_GT(strideFeet.width(), passingFeet.width() * 3 / 2);
    // The body runs in place: the object has not moved, her bones have.
    EXPECT_FLOAT_EQ(m_runner->getPosition().x, 0.0f);
    EXPECT_NEAR((stride.left + stride.right) / 2, (standing.left + standing.right) / 2, 60);
}

TEST_F(RunnerRenderTest, MidJumpSheStretchesUpThenTucksHerFeetOffTheGround) {
    ASSERT_TRUE(m_view.ready());
    auto const [standing, standingFeet] = playAndDraw(0, runnersolos::IDLE, 0, 1000);
    // Two fifths of the boosted jump in: stretched out, arms thrown up above her head.
    auto const [stretched, stretchedFeet] =
        playAndDraw(0, runnersolos::JUMP_BOOSTED, 0, JUMP_MS * 2 / 5);
    EXPECT_GT(stretched.top, standing.top + 15);
    // Seven tenths in: knees to her chest, feet well above where she stood.
    auto const [tucked, tuckedFeet] =
        playAndDraw(0, runnersolos::JUMP_BOOSTED, 0, JUMP_MS * 3 / 10);
    EXPECT_GT(tucked.bottom, standing.bottom + 35);
    EXPECT_LT(tucked.height(), standing.height() * 3 / 4);
    EXPECT_TRUE(jacketShows(m_view.pixels(), tucked));
}

}  // namespace
