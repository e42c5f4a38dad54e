#include "support/GameSceneStage.h"

#include "game/objects/GameObjectCheckpoint.h"
#include "game/ui/GameScreen.h"
#include "microedition/media/Manager.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

namespace {

// The demo bundle the build makes (tools/content): every stage of the process, and every process,
// reads the same one instead of encoding its sounds and pictures again.
constexpr char const* DEMO_BUNDLE = SKYVAULT_DEMO_BUNDLE;

}  // namespace

GameSceneStage::GameSceneStage(GameFolders* folders)
    : m_ownFolders(folders ? nullptr : std::make_unique<GameFolders>()),
      m_folders(folders ? folders : m_ownFolders.get()) {
    std::filesystem::path const bundle(m_folders->bundle().path());
    if (!std::filesystem::is_symlink(bundle)) {
        std::filesystem::remove_all(bundle);
        std::filesystem::create_directory_symlink(DEMO_BUNDLE, bundle);
    }
    m_screen = std::make_unique<GlesScreen>(platform::GlesApi::ES2_0, GlesScreen::Backing::Mesa);
    EXPECT_TRUE(m_screen->ok());
    if (!m_screen->ok())
        return;
    m_engine = new AppEngine();
    m_engine->setFrameClock(&m_clock);
    m_engine->seedRandom(28);
    m_engine->getAnimationManager3D()->loadAnimFile(*m_engine->getResourceManager());
    m_engine->start();
    // The start-up scene's splash, its loader and its hand-over to the menu.
    m_ok =
        runUntil([this] { return m_engine->getCurrentSceneId() == Scene::SCENE_MENU; }, 600, 100);
    EXPECT_TRUE(m_ok) << "the start-up did not hand over";
}

GameSceneStage::~GameSceneStage() {
    if (m_engine) {
        m_engine->end();
        m_engine->setFrameClock(nullptr);
        m_engine = nullptr;
    }
    m_screen.reset();
}

SceneGame* GameSceneStage::scene() const {
    if (!m_engine || m_engine->getCurrentSceneId() != Scene::SCENE_GAME)
        return nullptr;
    // The engine holds the scene for as long as it is current.
    return static_cast<SceneGame*>(m_engine->getCurrentScene().get());
}

void GameSceneStage::chooseLevel(LevelData::GameMode mode, int index) {
    AppEngine::getLevelData()->setCurrentLevelByIndex(mode, index);
    m_engine->changeScene(Scene::SCENE_GAME);
    frame();
}

bool GameSceneStage::loadAndTap() {
    bool const loaded = runUntil(
        [this] {
            SceneGame* s = scene();
            return s && s->getLoadingMarker() == SceneGame::LOADING_DONE && !m_engine->isFading();
        },
        3000);
    EXPECT_TRUE(loaded) << "loading step " << (scene() ? scene()->getLoadingStep() : -1);
    if (!loaded)
        return false;
    tap(512, 384);
    bool const started = runUntil(
        [this] { return scene() && scene()->getState() != SceneGame::STATE_LOADING; }, 200);
    EXPECT_TRUE(started);
    return started;
}

void GameSceneStage::frame(int ms) {
    m_clock.advance(ms);
    m_engine->update(ms);
    // The media timer's work: closed sound players leave the media manager.
    midp::Manager::update();
    ++m_frames;
    // Drawing on the software rasteriser is the slow part: every frame while a level loads
    // (its texture uploads and first pass happen in drawing), else one frame in 16.
    SceneGame* game = scene();
    if (game && game->getState() != SceneGame::STATE_LOADING && m_frames % 16 != 0) {
        m_engine->paint(nullptr);
        return;
    }
    // The engine draws its scene only while its own frame thread runs: the scene is drawn
    // here, then the engine's layers over it.
    m_screen->graphics()->bind2D();
    if (midp::ReferenceCountedPointer<Scene> const scene = m_engine->getCurrentScene())
        scene->render(m_screen->graphics());
    m_engine->paint(m_screen->graphics());
}

bool GameSceneStage::runUntil(std::function<bool()> const& condition, int maxFrames, int ms) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition())
            return true;
        frame(ms);
    }
    return condition();
}

void GameSceneStage::tap(int x, int y, int id) {
    m_engine->pointerPressed(x, y, id, 1);
    m_engine->pointerReleased(x, y, id);
}

namespace {

constexpr float PACE = 10.0f;  // units per second

}  // namespace

GameObjectPlayer* playerOf(SceneGame* scene) {
    return scene ? GameObjectPlayer::fromObject(scene->getPlayerObject(0)) : nullptr;
}

bool leadTo(GameSceneStage& stage, float toX, std::function<bool()> const& done, int maxFrames,
            std::optional<float> endY) {
    std::optional<MathVector> at;
    for (int f = 0; f < maxFrames; ++f) {
        if (done())
            return true;
        SceneGame* scene = stage.scene();
        GameObjectPlayer* player = playerOf(scene);
        if (!player || !scene->getMap())
            return false;
        // A tutorial text over play goes with a tap once it has been up a second.
        if (scene->getState() == SceneGame::STATE_POPUP_BOX && f % 40 == 39)
            stage.tap(512, 384);
        if (scene->getState() == SceneGame::STATE_PLAYING) {
            if (!at)
                at = player->getPosition();
            at->x = std::min(at->x + PACE * GameSceneStage::FRAME_MS * 0.001f, toX);
            float ground = at->y;
            if (groundAt(*scene->getMap(), at->x, at->y, ground))
                at->y = ground;
            if (at->x >= toX && endY)
                at->y = *endY;
            player->getPosition() = *at;
            player->getVelocity().set(PACE, 0.0f, 0.0f);
        }
        stage.frame();
    }
    return done();
}

void playToTheEnd(GameSceneStage& stage) {
    SceneGame* scene = stage.scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getState(), SceneGame::STATE_INTRO_CAMERA);
    ASSERT_TRUE(stage.runUntil([&] { return scene->getState() == SceneGame::STATE_PLAYING; }, 600))
        << "state " << scene->getState();
    GameObjectFinish* finish = firstOf<GameObjectFinish>(*scene->getMap());
    ASSERT_NE(finish, nullptr);
    MathVector const goal = finish->getPosition();
    ASSERT_TRUE(leadTo(
        stage, goal.x, [&] { return scene->getLevelCompletions() > 0; }, 6000, goal.y + 0.5f))
        << "the finish at " << goal.x << "," << goal.y << " was not reached: state "
        << scene->getState() << ", runner at " << playerOf(scene)->getPosition().x << ","
        << playerOf(scene)->getPosition().y << " in state " << playerOf(scene)->getState()
        << ", screen state " << scene->getGameScreen(0)->getState();
    EXPECT_EQ(scene->getState(), SceneGame::STATE_FADE_OUT);
    ASSERT_TRUE(
        stage.runUntil([&] { return scene->getState() == SceneGame::STATE_LEVEL_COMPLETE; }, 200));
    EXPECT_GT(scene->getRaceTime(), 0);
}

}  // namespace testsupport
