// One whole game frame of the busiest demo level (the largest map file) on Mesa llvmpipe at
// 768x1024 through the game's OpenGL ES 2.0 view, split into its three parts: the update (the
// play screen's effects, touches and camera, the level's objects, their collisions and the
// chunk visibility, the screen's overlay state), the 3D drawing (the level culled for the
// screen's view and the world drawn in its viewport) and the 2D drawing (the heads-up quads,
// the race time and target texts and the effect quads, over a world whose nodes are switched
// off). The runner runs from the start in a speed run, jumping now and then, and starts again
// when she stops or fails. The game's frame is 34 ms. The whole frame also reports the
// process's peak resident memory so far (the level, its textures and Mesa's buffers).
#include "DemoLevelBench.h"
#include "GlBench.h"

#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "generic/QuadIds.h"
#include "microedition/MIDlet.h"
#include "microedition/Runtime.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "platform/gl/Screen.h"
#include "support/QuadManager.h"
#include "text/LocaleManager.h"
#include "text/TextManager.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

using platform::gl;

namespace {

constexpr int FRAME_MS = 34;
constexpr int RUN_FRAMES = 240;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Game {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    std::unique_ptr<levelbench::DemoLevelWorld> demo;
    SyloMap map;
    SceneGame* scene = nullptr;
    GameScreen* screen = nullptr;
    GameObjectPlayer* player = nullptr;
    int frames = 0;
    int runs = 0;
    int mapId = -1;

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        glbench::installRuntime(view);

        demo = std::make_unique<levelbench::DemoLevelWorld>(BENCH_BUNDLE);
        AppEngine* engine = AppEngine::getCanvas();
        LocaleManager::reload();
        engine->getTextManager()->init();
        QuadManager& quads = *engine->getQuadManager();
        quads.loadQuadData(ResourceManager::loadBinaryFile(220), platform::LANDSCAPE_WIDTH,
                           platform::LANDSCAPE_HEIGHT);
        for (int group : {quadgroups::GAME_SCENE, quadgroups::RUN, quadgroups::TWO_PLAYER})
            quads.loadQuads(group);
        quads.setGroupVisible(quadgroups::RACE_HUD, true);
        engine->getAnimationManager3D()->loadAnimFile(*engine->getResourceManager());
        AppEngine::getGameObjectRunnerData()->loadData();
        AppEngine::getAnimationBlenderData()->loadData();
        LevelData* levels = engine->getLevelData();
        levels->setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 0);

        mapId = demo->largestMap();
        demo->attachToScene(map);
        if (mapId < 0 || !map.loadMap(mapId, demo->world()))
            return false;
        scene = &demo->scene();
        auto* sky = new m3g::Background();
        sky->setColor(static_cast<int>(0xFF3080C0u));
        demo->world()->setBackground(sky);
        scene->setMap(&map);
        scene->createGameScreens();
        screen = scene->getGameScreen(0);
        player = GameObjectPlayer::fromObject(scene->getPlayerObject(0));
        if (!screen || !player)
            return false;
        restart();
        return true;
    }

    void restart() {
        map.resetLevel();
        screen->resetLevel();
        screen->stateTransition(GameScreen::STATE_GAME);
        scene->setState(SceneGame::STATE_PLAYING);
        scene->setRaceTime(0);
        for (int i = 0; i < 400 && player->getState() != GameObjectPlayer::STATE_IDLE; ++i)
            step();
        player->addGesture(GameObjectPlayer::GESTURE_RIGHT);
        step();
        frames = 0;
        ++runs;
    }

    // The frame's update as the game scene runs it while playing; the run starts again when
    // it is over.
    void update() {
        step();
        bool const over = frames >= RUN_FRAMES ||
                          player->getState() == GameObjectPlayer::STATE_IDLE ||
                          screen->getState() != GameScreen::STATE_GAME;
        if (over)
            restart();
    }

    void step() {
        scene->updateScreensBeforeWorld(FRAME_MS);
        if (frames % 45 == 30)
            player->addGesture(GameObjectPlayer::GESTURE_JUMP);
        map.updateObjects(FRAME_MS);
        map.updateObjectCollisions();
        map.updateChunkVisibility(FRAME_MS);
        scene->updateScreensAfterWorld(FRAME_MS);
        scene->setRaceTime(scene->getRaceTime() + FRAME_MS);
        ++frames;
    }

    // The world culled for the screen and drawn through its camera in its viewport.
    void draw3D() {
        map.cullView(screen->getCameraFrustum());
        map.updateObjectCulling(0, screen->getCameraFrustum());
        m3g::World* world = demo->world();
        world->setActiveCamera(screen->getM3GCamera());
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        graphics->setClip(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        g3d->bindTarget(graphics);
        g3d->setViewport(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        g3d->render(world);
        g3d->releaseTarget();
    }

    // The whole screen drawn with the level's nodes switched off: what stays is the world's
    // clear and the 2D layer.
    void draw2D() {
        m3g::World* world = demo->world();
        int const n = world->getChildCount();
        for (int i = 0; i < n; ++i)
            world->getChild(i)->setRenderingEnable(false);
        scene->renderGame(graphics);
        for (int i = 0; i < n; ++i)
            world->getChild(i)->setRenderingEnable(true);
    }

    void drawAll() { scene->renderGame(graphics); }
};

Game* game(benchmark::State& state) {
    return glbench::standIn<Game>(state, "no OpenGL ES 2.0 view or no demo level");
}

void BM_FrameUpdate(benchmark::State& state) {
    Game* g = game(state);
    if (!g)
        return;
    for (auto _ : state)
        g->update();
    state.counters["map"] = g->mapId;
    state.counters["shapes"] = g->map.getShapeCount();
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_FrameDraw3D(benchmark::State& state) {
    if (Game* g = game(state))
        glbench::timeDrawing(state, *g, &Game::draw3D);
}
BENCHMARK(BM_FrameDraw3D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_FrameDraw2D(benchmark::State& state) {
    if (Game* g = game(state))
        glbench::timeDrawing(state, *g, &Game::draw2D);
}
BENCHMARK(BM_FrameDraw2D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The three together as the game runs them.
void BM_FrameWhole(benchmark::State& state) {
    Game* g = game(state);
    if (!g)
        return;
    for (auto _ : state) {
        g->update();
        g->drawAll();
        gl().glFinish();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_FrameWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
