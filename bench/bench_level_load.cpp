// Loading the largest demo level map the way the game scene does: the file read, its shapes
// and x-section index built, the palette scene loaded, skinned and committed, the scenery
// chunks placed and every level object built, then the level freed again. The target is well
// under 300 ms.
#include "DemoLevelBench.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

void BM_LoadLargestDemoLevel(benchmark::State& state) {
    levelbench::DemoLevelWorld demo(BENCH_BUNDLE);
    int const map = demo.largestMap();
    if (map < 0) {
        state.SkipWithError("the demo bundle holds no level maps");
        return;
    }
    int shapes = 0;
    for (auto _ : state) {
        std::optional<SyloMap> level(std::in_place);
        demo.attach(*level);
        if (!level->loadMap(map, demo.world())) {
            state.SkipWithError("the level did not load");
            return;
        }
        shapes = level->getShapeCount();
        // Freeing the level is not part of the load.
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["map"] = map;
    state.counters["shapes"] = shapes;
}
BENCHMARK(BM_LoadLargestDemoLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
