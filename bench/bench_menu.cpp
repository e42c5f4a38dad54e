// One frame of the main menu on Mesa llvmpipe at 768x1024 through the game's OpenGL ES 2.0
// view, over the demo bundle the build made, split into its three parts: the update (the
// engine's frame with the menu scene: the camera's path over the cityscape, the ribbons' sway,
// scrolling and selection bar, the tickers and the fade), the 3D drawing (the animated
// cityscape through the menu's camera) and the 2D drawing (the ribbons, their labels and the
// menu's texts, over a cityscape whose nodes are switched off). The options ribbon stays open,
// so its item labels are drawn too. The game's frame is 34 ms.
#include "MenuBench.h"

#include <benchmark/benchmark.h>

using platform::gl;

namespace {

constexpr int OPEN_RIBBON = 1;
using menubench::Menu;

// The options ribbon open, the player's folders in the build folder.
struct OpenMenu : Menu {
    bool make() { return Menu::make(BENCH_BUNDLE, BENCH_HOME, OPEN_RIBBON); }
};

Menu* menu(benchmark::State& state) {
    return glbench::standIn<OpenMenu>(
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
