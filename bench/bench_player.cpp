// One frame of the player's runner on the largest demo level: gestures applied, the state
// rules, the speed law, the physics step against the level's shapes with its contact handling,
// the animation set-up and blend, and the object collisions of the map. The runner runs from
// the level's start, jumping now and then, and starts again when she stops, falls or fails.
// The target is under 100 us a frame.
#include "DemoLevelBench.h"

#include "game/objects/GameObjectPlayer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int FRAME_MS = 33;
constexpr int RUN_FRAMES = 240;

void BM_PlayerFrame(benchmark::State& state) {
    levelbench::DemoLevelWorld demo(BENCH_BUNDLE);
    AppEngine* engine = AppEngine::getCanvas();
    engine->getAnimationManager3D()->loadAnimFile(*engine->getResourceManager());
    AppEngine::getGameObjectRunnerData()->loadData();
    AppEngine::getAnimationBlenderData()->loadData();
    SyloMap map;
    demo.attach(map);
    int const id = demo.largestMap();
    if (id < 0 || !map.loadMap(id, demo.world())) {
        state.SkipWithError("the demo bundle holds no level that loads");
        return;
    }
    testsupport::RecordingHost* scene = &demo.host();
    GameObjectPlayer* player = GameObjectPlayer::fromObject(scene->getPlayerObject(0));
    if (!player) {
        state.SkipWithError("the level has no player");
        return;
    }
    auto frame = [&](int gestures) {
        player->addGesture(gestures);
        player->update(FRAME_MS);
        player->updateAnimation(FRAME_MS);
        map.updateObjectCollisions();
    };
    auto restart = [&] {
        map.resetLevel();
        scene->setGameScreenState(0, 0);
        for (int i = 0; i < 400 && player->getState() != GameObjectPlayer::STATE_IDLE; ++i)
            frame(0);
        frame(GameObjectPlayer::GESTURE_RIGHT);
    };
    restart();
    int frames = 0;
    int runs = 0;
    for (auto _ : state) {
        frame(frames % 45 == 30 ? GameObjectPlayer::GESTURE_JUMP : 0);
        ++frames;
        bool const over = frames >= RUN_FRAMES ||
                          player->getState() == GameObjectPlayer::STATE_IDLE ||
                          scene->getGameScreenState(0) != 0;
        if (over) {
            state.PauseTiming();
            restart();
            frames = 0;
            ++runs;
            state.ResumeTiming();
        }
    }
    state.counters["map"] = id;
    state.counters["runs"] = runs;
    state.counters["shapes"] = map.getShapeCount();
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
