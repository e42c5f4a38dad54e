// From choosing a level in the loaded menu to its first frame of play, headless on Mesa
// through the game's OpenGL ES 2.0 view: the scene change, the loading thread's steps, the frame
// thread's texture uploads, shader warm-up and first pass, the tap, the fade and the level's
// start. The level is the demo's largest (by map file), in a speed run. Frames run back to
// back; the loading thread works beside them as in the game. The target is under 1 s.
// paced_ms is the same road at the game loop's pace, where no frame is shorter than 34 ms: it
// adds the fades' own length (the loading screen's fade in, which the loader waits for, and the
// fade after the tap).
#include "GlBench.h"

#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/SceneMenu.h"
#include "platform/foundation/Paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int FRAME_MS = 34;

struct Game {
    midp::EAGLView view;
    midp::Graphics* graphics = nullptr;
    midp::ReferenceCountedPointer<AppEngine> engine;
    std::string temp;
    int level = -1;
    // Frames of the last start, all of them and those that waited for the loading.
    int frames = 0;
    int loadingFrames = 0;
    // The most images waiting for the GPU at once: one loading frame each.
    int images = 0;
    // The start's time had each frame lasted at least FRAME_MS, as in the game loop.
    double pacedMs = 0;

    ~Game() {
        if (engine)
            engine->end();
        engine = nullptr;
        if (!temp.empty())
            std::filesystem::remove_all(temp);
    }

    void frame(int ms = FRAME_MS) {
        ++frames;
        auto const begin = std::chrono::steady_clock::now();
        engine->update(ms);
        // Without its frame thread the engine leaves its scene to the caller to draw.
        if (midp::ReferenceCountedPointer<Scene> const scene = engine->getCurrentScene())
            scene->render(graphics);
        engine->paint(graphics);
        if (SceneGame const* game = scene())
            images = std::max(images, game->getUploadQueueSize());
        std::chrono::duration<double, std::milli> const took =
            std::chrono::steady_clock::now() - begin;
        pacedMs += std::max<double>(FRAME_MS, took.count());
    }

    template <typename Condition>
    bool until(Condition condition, int frames, int ms = FRAME_MS) {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            frame(ms);
        }
        return condition();
    }

    SceneGame* scene() const {
        if (engine->getCurrentSceneId() != Scene::SCENE_GAME)
            return nullptr;
        return static_cast<SceneGame*>(engine->getCurrentScene().get());
    }

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        char pattern[] = "/tmp/bench_level_start.XXXXXX";
        temp = ::mkdtemp(pattern) ? pattern : "";
        if (temp.empty())
            return false;
        platform::Folders folders = platform::folders();
        folders.documents = temp + "/Documents";
        folders.caches = temp + "/Caches";
        std::filesystem::create_directories(folders.documents);
        std::filesystem::create_directories(folders.caches);
        platform::setFolders(folders);
        glbench::installRuntime(view);

        engine = new AppEngine();
        engine->getAnimationManager3D()->loadAnimFile(*engine->getResourceManager());
        engine->start();
        if (!until([this] { return menuReady(); }, 1200, 100))
            return false;
        LevelData* levels = AppEngine::getLevelData();
        long biggest = -1;
        for (int i = 0; i < levels->getLevelNum(); ++i) {
            midp::ReferenceCountedPointer<midp::InputStream> file(
                ResourceManager::loadBinaryFile(levels->getLevel(i)->getMapResId()));
            if (file && file->size() > biggest) {
                biggest = file->size();
                level = i;
            }
        }
        return level >= 0;
    }

    // The menu has loaded and shows its screen: where a player chooses a level.
    bool menuReady() const {
        SceneMenu const* menu = engine->getSceneMenu();
        return engine->getCurrentSceneId() == Scene::SCENE_MENU && menu &&
               !menu->hasLoadingThread() && menu->getCurrentState() != SceneMenu::LOADING &&
               menu->getPhase() == SceneMenu::PHASE_ACTIVE;
    }

    // The measured road: choose, load, tap, first frame of play.
    bool start() {
        frames = 0;
        images = 0;
        pacedMs = 0;
        AppEngine::getLevelData()->setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, level);
        engine->changeScene(Scene::SCENE_GAME);
        frame();
        if (!until(
                [this] {
                    SceneGame* s = scene();
                    return s && s->getLoadingMarker() == SceneGame::LOADING_DONE &&
                           !engine->isFading();
                },
                5000))
            return false;
        loadingFrames = frames;
        // A tap in the middle of the screen starts the level.
        int const x = platform::LANDSCAPE_WIDTH / 2;
        int const y = platform::LANDSCAPE_HEIGHT / 2;
        engine->pointerPressed(x, y, 0, 1);
        engine->pointerReleased(x, y, 0);
        bool const started = until(
            [this] { return scene() && scene()->getState() != SceneGame::STATE_LOADING; }, 500);
        if (started)
            frame();
        return started;
    }
};

void BM_LevelStart(benchmark::State& state) {
    Game game;
    if (!game.make()) {
        state.SkipWithError("no view, no demo bundle or no level");
        return;
    }
    for (auto _ : state) {
        if (!game.start()) {
            state.SkipWithError("the level did not start");
            return;
        }
        // Each loading frame sleeps 40 ms for the loader and sends at most one image to the
        // GPU: the frames of the start explain most of its time.
        state.counters["frames"] = game.frames;
        state.counters["loading_frames"] = game.loadingFrames;
        state.counters["images"] = game.images;
        state.counters["paced_ms"] = game.pacedMs;
        // Back to the menu between runs, not measured.
        state.PauseTiming();
        game.engine->changeScene(Scene::SCENE_MENU, 2);
        if (!game.until([&game] { return game.menuReady(); }, 1200)) {
            state.SkipWithError("the menu did not come back");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["level"] = game.level;
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
