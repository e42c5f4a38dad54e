// The play screens drawn on Mesa over the busiest demo level: one full screen in a speed run
// counting down with its heads-up display, the pause menu over play, and the split screen,
// each half in its own turned viewport with the black strip between them. The world's own
// pixels are found by drawing it alone through the same camera.
#include "generic/QuadIds.h"
#include "microedition/MIDlet.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/World.h"
#include "support/GlesScreen.h"
#include "support/MesaGl.h"
#include "support/PlayScreenStage.h"
#include "support/QuadManager.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

using S = GameScreen;
using Frame = std::vector<uint8_t>;
using testsupport::landscapePixel;

constexpr int W = 1024;
constexpr int H = 768;
constexpr int L = S::HALF_WIDTH;
constexpr unsigned SKY = 0xFF3080C0u;

class QuietMIDlet : public midp::MIDlet {
public:
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
    void receivedNotification(std::map<std::string, std::string>) override {}
};

struct Box {
    int x, y, width, height;
};

int apart(std::array<uint8_t, 4> const& a, std::array<uint8_t, 4> const& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Pixels of the box that differ between two frames.
int changed(Frame const& a, Frame const& b, Box box, int distance = 60) {
    int count = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x)
            count += apart(landscapePixel(a, x, y), landscapePixel(b, x, y)) > distance ? 1 : 0;
    }
    return count;
}

int brightness(std::array<uint8_t, 4> const& p) {
    return p[0] + p[1] + p[2];
}

class GameScreenMesa : public ::testing::Test {
protected:
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    midp::Graphics* g = screen.graphics();
    midp::ReferenceCountedPointer<testsupport::PlainRuntime> runtime{
        new testsupport::PlainRuntime()};
    midp::ReferenceCountedPointer<QuietMIDlet> midlet{new QuietMIDlet()};

    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        // The 3D viewports are given in landscape pixels: the current screen turns them.
        midp::Runtime::setRuntime(runtime);
        runtime->setMIDlet(midlet, screen.display());
    }
    void TearDown() override { midp::Runtime::setRuntime(nullptr); }

    void start(testsupport::PlayScreenStage& stage) {
        stage.loadWidgetData();
        ASSERT_TRUE(stage.loadBusiestDemoLevel());
        auto* sky = new m3g::Background();
        sky->setColor(static_cast<int>(SKY));
        stage.scene().getM3GWorld()->setBackground(sky);
        ASSERT_TRUE(stage.stage().skipIntro());
        for (int i = 0; i < 5; ++i)
            stage.frame();
    }

    Frame drawScene(testsupport::PlayScreenStage& stage) {
        g->setClip(0, 0, W, H);
        stage.scene().renderGame(g);
        return screen.frame();
    }

    // The world alone through a screen's camera, in its viewport.
    Frame drawWorld(testsupport::PlayScreenStage& stage, int screenIndex = 0) {
        GameScreen& s = stage.screen(screenIndex);
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        s.getViewport(x, y, w, h);
        g->setClip(0, 0, W, H);
        m3g::World* world = stage.scene().getM3GWorld();
        world->setActiveCamera(s.getM3GCamera());
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g->setClip(x, y, w, h);
        g3d->bindTarget(g);
        g3d->setViewport(x, y, w, h);
        g3d->render(world);
        g3d->releaseTarget();
        g->setClip(0, 0, W, H);
        return screen.frame();
    }
};

TEST_F(GameScreenMesa, ASpeedRunCountsDownOverTheLevelWithItsTime) {
    testsupport::PlayScreenStage stage(LevelData::MODE_SPEED_RUN, 1);
    start(stage);
    stage.engine().getQuadManager()->setGroupVisible(quadgroups::RACE_HUD, true);
    stage.scene().setRaceTime(12345);
    S& s = stage.screen();
    s.stateTransition(S::STATE_COUNTDOWN_3);
    Frame const world = drawWorld(stage);
    Frame const frame = drawScene(stage);
    // The level fills the screen: the sky and something in front of it.
    int sky = 0;
    for (int x = 0; x < W; x += 16)
        sky += apart(landscapePixel(world, x, 700), landscapePixel(world, x, 20)) < 30 ? 1 : 0;
    EXPECT_LT(sky, W / 16) << "the level's floor shows below";
    // The countdown's "3" over the middle, its baseline at 132.
    EXPECT_GT(changed(world, frame, {W / 2 - 40, 60, 80, 72}), 20);
    // The race time right of the race plate's star, the target time below it.
    QuadManager& quads = *stage.engine().getQuadManager();
    int const textX = quads.getMeshRight(quadmeshes::RACE_STAR) + 10;
    EXPECT_GT(changed(world, frame, {textX, 10, 140, 26}), 40);
    EXPECT_GT(changed(world, frame, {textX, 40, 140, 20}), 20);
    // Far from the heads-up display the frame is the world.
    EXPECT_EQ(changed(world, frame, {W / 2 - 100, 500, 200, 150}), 0);

    // When the countdown ends the "3" goes.
    for (int i = 0; i < 100 && s.isInRaceStart(); ++i)
        stage.frame();
    ASSERT_EQ(s.getState(), S::STATE_GAME);
    // The flash of the start covers the screen, then fades.
    Frame const flash = drawScene(stage);
    EXPECT_GT(brightness(landscapePixel(flash, W / 2, H / 2)), 3 * 240);
    for (int i = 0; i < 20; ++i)
        stage.frame();
    Frame const world2 = drawWorld(stage);
    Frame const playing = drawScene(stage);
    EXPECT_LT(changed(world2, playing, {W / 2 - 40, 60, 80, 72}), 10);
}

TEST_F(GameScreenMesa, ThePauseMenuDimsTheLevelUnderItsRibbons) {
    testsupport::PlayScreenStage stage(LevelData::MODE_STORY, 1);
    start(stage);
    stage.scene().stateTransition(SceneGame::STATE_PAUSED);
    S& s = stage.screen();
    ASSERT_EQ(s.getState(), S::STATE_PAUSE_MENU);
    Frame const world = drawWorld(stage);
    Frame const frame = drawScene(stage);
    // The pale backdrop over everything.
    for (auto [x, y] : {std::pair{20, 700}, {1000, 20}, {W / 2, H - 10}})
        EXPECT_GT(brightness(landscapePixel(frame, x, y)), brightness(landscapePixel(world, x, y)))
            << x << "," << y;
    // Each ribbon's title button with its label.
    ASSERT_NE(s.getPauseMenu(), nullptr);
    QuadManager& quads = *stage.engine().getQuadManager();
    for (int i = 0; i < Menu::RIBBON_COUNT; ++i) {
        Box box{};
        quads.getMeshBounds(s.getPauseMenu()->getSubMenu(i)->getButtonMesh(), box.x, box.y,
                            box.width, box.height);
        ASSERT_GT(box.width * box.height, 0) << i;
        EXPECT_GT(changed(world, frame, box), box.width * box.height / 2) << i;
        std::array<uint8_t, 4> const corner = landscapePixel(frame, box.x + 4, box.y + 4);
        int ink = 0;
        for (int y = box.y + 4; y < box.y + box.height - 4; ++y) {
            for (int x = box.x + 4; x < box.x + box.width - 4; ++x)
                ink += apart(landscapePixel(frame, x, y), corner) > 150 ? 1 : 0;
        }
        EXPECT_GT(ink, 30) << i;
    }
}

TEST_F(GameScreenMesa, TheOpenOptionsRibbonHidesTheBagCounter) {
    testsupport::PlayScreenStage stage(LevelData::MODE_STORY, 1);
    start(stage);
    stage.scene().stateTransition(SceneGame::STATE_PAUSED);
    S& s = stage.screen();
    QuadManager& quads = *stage.engine().getQuadManager();
    drawScene(stage);
    EXPECT_TRUE(quads.getMeshVisible(quadmeshes::STORY_COUNTER));
    MenuMainSubMenu const& options = *s.getPauseMenu()->getSubMenu(3);
    int const mesh = options.getButtonMesh();
    ASSERT_TRUE(stage.tap(quads.getMeshX(mesh), quads.getMeshY(mesh)));
    stage.frame();
    ASSERT_TRUE(options.isAnimating() || options.isActive());
    drawScene(stage);
    EXPECT_FALSE(quads.getMeshVisible(quadmeshes::STORY_COUNTER));
}

TEST_F(GameScreenMesa, TheSplitScreenDrawsEachHalfInItsOwnTurnedViewport) {
    testsupport::PlayScreenStage stage(LevelData::MODE_MULTIPLAYER_RACE, 2);
    start(stage);
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    stage.screen(0).getViewport(x, y, w, h);
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{0, 0, L, H}));
    stage.screen(1).getViewport(x, y, w, h);
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{L + 10, 0, L, H}));

    // Each screen alone over a magenta frame touches only its half.
    for (int i = 0; i < 2; ++i) {
        g->setClip(0, 0, W, H);
        g->setColor(static_cast<int>(0xFFFF00FFu));
        g->fillRect(0, 0, W, H);
        stage.screen(i).render(g);
        Frame const one = screen.frame();
        auto magenta = [&one](int px, int py) {
            std::array<uint8_t, 4> const p = landscapePixel(one, px, py);
            return p[0] > 200 && p[1] < 60 && p[2] > 200;
        };
        int const mine = i == 0 ? L / 2 : L + 10 + L / 2;
        int const theirs = i == 0 ? L + 10 + L / 2 : L / 2;
        EXPECT_FALSE(magenta(mine, H / 2)) << "screen " << i;
        EXPECT_TRUE(magenta(theirs, H / 2)) << "screen " << i;
        // The strip between the halves: left alone by the left half, black from the right.
        if (i == 0)
            EXPECT_TRUE(magenta(L + 5, H / 2));
        else
            EXPECT_LT(brightness(landscapePixel(one, L + 5, H / 2)), 10);
    }

    for (int i = 0; i < 2; ++i)
        stage.screen(i).stateTransition(S::STATE_COUNTDOWN_3);
    Frame const frame = drawScene(stage);
    // The black strip between the halves.
    for (int px = L + 1; px < L + 9; ++px)
        EXPECT_LT(brightness(landscapePixel(frame, px, H / 3)), 10) << px;
    // Each half's "3": centred across the half's local width (the display's height) and above
    // local y 132, which is toward the divider on the left half and toward it on the right.
    Frame const left = drawWorld(stage, 0);
    Frame const right = drawWorld(stage, 1);
    EXPECT_GT(changed(left, frame, {L - 132, H / 2 - 40, 70, 80}), 20);
    EXPECT_GT(changed(right, frame, {L + 10 + 132 - 70, H / 2 - 40, 70, 80}), 20);
    // Below their baselines (toward the outer edges) the halves show their worlds.
    EXPECT_EQ(changed(left, frame, {40, H / 2 - 40, 100, 80}), 0);
    EXPECT_EQ(changed(right, frame, {W - 140, H / 2 - 40, 100, 80}), 0);
}

}  // namespace
