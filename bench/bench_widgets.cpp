// The widget toolkit's frame on Mesa through the OpenGL ES 2.0 2D back end, with the build
// bundle's fonts, texts and widget quads: one window of the window store holding a list of 50
// labelled button rows (3,000 px of content in a 600 px window), scrolled by a finger moving
// 8 px a frame. Each frame hands the store the drag, updates it by 34 ms and draws it.
// Measured twice: the store's own work (touch hand-over, updates, the clipped draw walk and
// the quad and text calls, GL going nowhere) and the whole frame with GL finished.
#include "GlBench.h"
#include "UIWindows/Button.h"
#include "UIWindows/WindowStore.h"
#include "game/AppEngine.h"
#include "platform/gl/GlFunctions.h"
#include "text/LocaleManager.h"
#include "text/TextManager.h"

#include <benchmark/benchmark.h>

#include <memory>

using platform::gl;

namespace {

constexpr int ROWS = 50;
constexpr int ROW_PITCH = 60;
constexpr int FRAME_MS = 34;
constexpr int STEP = 8;
// The finger lies right of the buttons, so that every drag scrolls the list.
constexpr int FINGER_X = 740;
// The group holding the widgets' quad groups.
constexpr int WIDGET_GROUPS = 4;

struct Screen {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    std::unique_ptr<AppEngine> engine;
    UI::WindowStore* store = nullptr;
    UI::Window* list = nullptr;
    int fingerY = 600;
    int direction = -1;

    bool make() {
        graphics = glbench::openDisplay(view, BENCH_BUNDLE);
        if (!graphics)
            return false;
        LocaleManager::reload();
        engine = std::make_unique<AppEngine>();
        engine->getTextManager()->init();
        AppEngine::getM3GAssets()->loadData();
        QuadManager& quads = *engine->getQuadManager();
        quads.loadQuadData(ResourceManager::loadBinaryFile(220), platform::LANDSCAPE_WIDTH,
                           platform::LANDSCAPE_HEIGHT);
        quads.loadQuads(WIDGET_GROUPS);
        store = engine->getWindowStore();
        list = store->createWindow(UI::WindowStore::WINDOW_WITH_BACKGROUND, 212, 84, 600, 600);
        if (!list)
            return false;
        int const labels[] = {StringConstants::MENU_NEW_GAME,     StringConstants::MENU_CONTINUE,
                              StringConstants::MENU_LEVEL_SELECT, StringConstants::MENU_SPEED_RUN,
                              StringConstants::MENU_MULTIPLAYER,  StringConstants::MENU_OPTIONS,
                              StringConstants::MENU_SOUND,        StringConstants::MENU_HELP,
                              StringConstants::MENU_ABOUT,        StringConstants::MENU_LANGUAGE};
        for (int row = 0; row < ROWS; ++row) {
            // Placed before it is added: the content grows to hold it as it comes in.
            auto* button = new UI::MajorButton(labels[row % 10]);
            button->setPosition(20, row * ROW_PITCH);
            list->addElement(button);
        }
        store->update(FRAME_MS);  // opens the window
        store->pointerPressed(FINGER_X, fingerY, 0);
        frame();
        return store->getWindowCount() == 1 && list->getClientMaxY() > 1000;
    }

    // The store's part of a frame: the finger moves on (turning at the list's ends), the store
    // updates and draws.
    void storeWork() {
        int const offset = list->getClientOffsetY();
        if ((direction < 0 && offset <= -list->getClientMaxY()) || (direction > 0 && offset >= 0))
            direction = -direction;
        fingerY += direction * STEP;
        store->pointerDragged(FINGER_X, fingerY, 0);
        store->update(FRAME_MS);
        store->render(graphics);
    }

    void frame() {
        graphics->bind2D();
        graphics->setColor(0, 0, 0);
        graphics->fillRect(0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
        storeWork();
        gl().glFinish();
    }
};

Screen* screen(benchmark::State& state) {
    return glbench::standIn<Screen>(state, "no OpenGL ES 2.0 view or no widget quads");
}

// The store's own work per frame with GL calls going nowhere.
void BM_WindowStoreWork(benchmark::State& state) {
    Screen* s = screen(state);
    if (!s)
        return;
    platform::setGl(&platform::emptyGl());
    for (auto _ : state)
        s->storeWork();
    platform::setGl(nullptr);
}
BENCHMARK(BM_WindowStoreWork)->Unit(benchmark::kMicrosecond);

// The whole frame on Mesa: clear, the store's update and drawing, GL finished.
void BM_WindowStoreFrame(benchmark::State& state) {
    Screen* s = screen(state);
    if (!s)
        return;
    for (auto _ : state)
        s->frame();
}
BENCHMARK(BM_WindowStoreFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
