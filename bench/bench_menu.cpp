// One frame of the main menu on Mesa llvmpipe at 768x1024 through the game's OpenGL ES 2.0
// view, over the demo bundle the build made, split into its three parts: the update (the
// engine's frame with the menu scene: the camera's path over the cityscape, the ribbons' sway,
// scrolling and selection bar, the tickers and the fade), the 3D drawing (the animated
// cityscape through the menu's camera) and the 2D drawing (the ribbons, their labels and the
// menu's texts, over a cityscape whose nodes are switched off). The options ribbon stays open,
// so its item labels are drawn too. The game's frame is 34 ms.
#include "GlBench.h"

#include "game/AppEngine.h"
#include "game/SceneMenu.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/World.h"
#include "support/MenuData.h"
#include "support/QuadManager.h"
#include "text/LocaleManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using platform::gl;

namespace {

constexpr int FRAME_MS = 34;
constexpr int OPEN_RIBBON = 1;

// Time as the frames say: the engine's waits take none.
class FrameCountClock : public FrameClock {
public:
    int64_t currentTimeMillis() override { return m_now; }
    void sleep(long ms) override { m_now += ms; }

private:
    int64_t m_now = 0;
};

struct Menu {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    FrameCountClock clock;
    midp::ReferenceCountedPointer<AppEngine> engine;
    SceneMenu* scene = nullptr;

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        glbench::installRuntime(view);
        // The player's settings and progress start afresh every run, in the build folder.
        std::string const home = std::string(BENCH_HOME);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/Documents");
        std::filesystem::create_directories(home + "/Caches");
        platform::setFolders({BENCH_BUNDLE, home + "/Documents", home + "/Caches"});
        LocaleManager::reload();

        engine = new AppEngine();
        testsupport::loadMenuData(*engine);
        engine->setFrameClock(&clock);
        engine->setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            return id == Scene::SCENE_MENU ? scene = new SceneMenu(owner) : nullptr;
        });

        // The menu's loading done on this thread, then frames until it rests in the main menu.
        engine->changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU);
        frame();
        if (!scene)
            return false;
        for (int step = 0; step < 4; ++step)
            scene->updateLoadingState();
        for (int i = 0; i < 300 && !atRest(); ++i)
            frame();
        if (!atRest() || !scene->getWorld())
            return false;
        scene->getMainMenu().activateSubMenu(OPEN_RIBBON, 0);
        for (int i = 0; i < 100; ++i)
            frame();
        return scene->getMainMenu().getSubMenu(OPEN_RIBBON)->isActive();
    }

    bool atRest() const {
        return scene->getCurrentState() == SceneMenu::MAIN_MENU &&
               scene->getPhase() == SceneMenu::PHASE_ACTIVE;
    }

    void update() { engine->update(FRAME_MS); }

    // Everything the display shows, as the frame thread has the engine paint it.
    void drawAll() {
        graphics->bind2D();
        scene->render(graphics);
        engine->getWindowStore()->render(graphics);
        engine->getQuadManager()->render(graphics, 4);
        engine->paint(nullptr);
    }

    void frame() {
        update();
        if (scene)
            drawAll();
    }

    // The cityscape through the menu's camera, as the scene draws it.
    void draw3D() {
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g3d->bindTarget(graphics);
        g3d->setViewport(0, 0, engine->getWidth(), engine->getHeight());
        g3d->render(scene->getWorld());
        g3d->releaseTarget();
    }

    // The whole frame with the cityscape's nodes switched off: what stays is the world's
    // clear and the menu over it.
    void draw2D() {
        m3g::World* world = scene->getWorld();
        int const n = world->getChildCount();
        for (int i = 0; i < n; ++i)
            world->getChild(i)->setRenderingEnable(false);
        drawAll();
        for (int i = 0; i < n; ++i)
            world->getChild(i)->setRenderingEnable(true);
    }
};

Menu* menu(benchmark::State& state) {
    return glbench::standIn<Menu>(
        state, "no OpenGL ES 2.0 view or the menu did not come to rest in its main menu");
}

void BM_MenuUpdate(benchmark::State& state) {
    Menu* m = menu(state);
    if (!m)
        return;
    for (auto _ : state)
        m->update();
    state.counters["state"] = m->scene->getCurrentState();
}
BENCHMARK(BM_MenuUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);

void BM_MenuDraw3D(benchmark::State& state) {
    if (Menu* m = menu(state))
        glbench::timeDrawing(state, *m, &Menu::draw3D);
}
BENCHMARK(BM_MenuDraw3D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MenuDraw2D(benchmark::State& state) {
    if (Menu* m = menu(state))
        glbench::timeDrawing(state, *m, &Menu::draw2D);
}
BENCHMARK(BM_MenuDraw2D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The three together as the frame thread runs them.
void BM_MenuWhole(benchmark::State& state) {
    Menu* m = menu(state);
    if (!m)
        return;
    for (auto _ : state) {
        m->frame();
        gl().glFinish();
    }
}
BENCHMARK(BM_MenuWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
