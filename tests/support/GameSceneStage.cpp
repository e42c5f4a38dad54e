#include "support/GameSceneStage.h"

#include "UIWindows/WindowStore.h"
#include "game/ui/GameScreen.h"
#include "microedition/media/Manager.h"
#include "support/BuildPaths.h"
#include "support/GestureScripts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

GameSceneStage::GameSceneStage(GameFolders* folders, Launch launch)
    : m_ownFolders(folders ? nullptr : std::make_unique<GameFolders>()),
      m_folders(folders ? folders : m_ownFolders.get()) {
    std::filesystem::path const bundle(m_folders->bundle().path());
    // A bundle folder already made (the demo bundle linked, or unfolded with an Info.plist of
    // the test's own) is kept. Otherwise the demo bundle the build makes (tools/content): every
    // stage of the process, and every process, reads the same one instead of encoding its sounds
    // and pictures again.
    if (!std::filesystem::exists(bundle / "Info.plist")) {
        std::filesystem::remove_all(bundle);
        std::filesystem::create_directory_symlink(demoBundleFolder(), bundle);
    }
    m_screen = std::make_unique<GlesScreen>(platform::GlesApi::ES2_0, GlesScreen::Backing::Mesa);
    EXPECT_TRUE(m_screen->ok());
    if (!m_screen->ok())
        return;
    if (launch == Launch::APPLICATION) {
        m_app = static_cast<LanternApp*>(LanternApp::create());
        m_engine = m_app->getEngine();
    } else {
        m_engine = new AppEngine();
    }
    m_engine->setFrameClock(&m_clock);
    m_engine->seedRandom(AppEngine::LEVEL_SEED);
    m_engine->setLevelSeed(AppEngine::LEVEL_SEED);
    if (launch == Launch::ENGINE) {
        // The game options of a fresh install: the levels' tutorial texts show.
        m_engine->setTutorialBoxes(true);
        m_engine->getAnimationManager3D()->loadAnimFile(*m_engine->getResourceManager());
    }
    m_engine->start();
    m_hand = std::make_unique<GestureHand>(*this);
    // The start-up scene's splash, its loader and its hand-over.
    m_ok = runUntil(
        [this] {
            int const id = m_engine->getCurrentSceneId();
            return id == Scene::SCENE_MENU || id == Scene::SCENE_GAME;
        },
        600, 100);
    EXPECT_TRUE(m_ok) << "the start-up did not hand over";
}

GameSceneStage::~GameSceneStage() {
    m_hand.reset();
    if (m_app) {
        // The device's order at the program's exit: the pause, then the destroy, which ends the
        // engine; the engine goes with the application.
        m_app->pauseApp();
        m_app->destroyApp(true);
        m_engine->setFrameClock(nullptr);
        m_engine = nullptr;
        m_app = nullptr;
    }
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

bool GameSceneStage::loaded() {
    bool const done = runUntil(
        [this] {
            SceneGame* s = scene();
            return s && s->getLoadingMarker() == SceneGame::LOADING_DONE && !m_engine->isFading();
        },
        3000);
    EXPECT_TRUE(done) << "loading step " << (scene() ? scene()->getLoadingStep() : -1);
    return done;
}

bool GameSceneStage::loadAndTap() {
    if (!loaded())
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
    // (its texture uploads and first pass happen in drawing), else one frame in the play's or
    // the menu's interval.
    SceneGame* game = scene();
    bool const skipped =
        game ? game->getState() != SceneGame::STATE_LOADING && m_frames % m_playDrawInterval != 0
             : m_frames % m_menuDrawInterval != 0;
    if (skipped) {
        // What the screens see is still worked out every frame, as the program's drawing does:
        // it decides which runners and birds are posed and animated.
        if (game)
            game->render(nullptr);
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

ApplicationRun runApplication(GameFolders& folders,
                              std::function<void(GameSceneStage&)> const& whileRunning) {
    ApplicationRun run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        GameSceneStage stage(&folders, GameSceneStage::Launch::APPLICATION);
        run.handedOver = stage.ok();
        if (run.handedOver && whileRunning)
            whileRunning(stage);
    }
    run.said = testing::internal::GetCapturedStdout();
    run.said += testing::internal::GetCapturedStderr();
    return run;
}

GameObjectPlayer* playerOf(SceneGame* scene) {
    return scene ? GameObjectPlayer::fromObject(scene->getPlayerObject(0)) : nullptr;
}

std::string levelScriptName() {
    LevelData& levels = *AppEngine::getLevelData();
    Level const* level = levels.getCurrentLevelObject();
    if (!level || !level->getUniqueName())
        return {};
    std::string name = level->getUniqueName()->toUTF8();
    if (levels.getGameMode() == LevelData::MODE_SPEED_RUN)
        name += "_speed_run";
    return name;
}

bool resultsShow(GameSceneStage& stage) {
    SceneGame* scene = stage.scene();
    if (!scene)
        return false;
    if (scene->getState() == SceneGame::STATE_LEVEL_COMPLETE_SPLIT)
        return scene->getGameScreen(0)->getState() == GameScreen::STATE_MULTIPLAYER_RESULTS;
    return scene->getState() == SceneGame::STATE_LEVEL_COMPLETE &&
           stage.engine().getWindowStore()->getWindowCount() == 1;
}

void playToTheEnd(GameSceneStage& stage) {
    SceneGame* scene = stage.scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getState(), SceneGame::STATE_LOADING) << "the card waits for its tap";
    std::string const name = levelScriptName();
    std::vector<platform::ScriptEvent> const script = levelScript(name);
    ASSERT_FALSE(script.empty()) << name;
    EXPECT_TRUE(stage.hand().play(script, [&] { return resultsShow(stage); }))
        << name << ": no results window; state " << scene->getState() << ", runner at "
        << playerOf(scene)->getPosition().x << "," << playerOf(scene)->getPosition().y
        << " in state " << playerOf(scene)->getState() << ", screen state "
        << scene->getGameScreen(0)->getState();
    EXPECT_EQ(scene->getLevelCompletions(), 1) << name;
    EXPECT_GT(scene->getRaceTime(), 0) << name;
}

}  // namespace testsupport
