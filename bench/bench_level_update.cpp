// One frame of the world's update on the busiest demo level (the one with the most objects
// updated every frame): every object's update and animation (officers, rivals, helicopter,
// bullets, bags, checkpoints, pigeons, effects and their particles, the player's runner), then
// the object collisions; nothing is drawn. The player's runner is led along the level's ground
// at a runner's pace so that the objects meet her, and the level starts again at its end.
// The target is under 1 ms a frame (about 3% of the 34 ms frame).
#include "DemoLevelBench.h"

#include "game/objects/GameObjectPlayer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int FRAME_MS = 33;
constexpr float PACE = 10.0f;

void BM_LevelUpdate(benchmark::State& state) {
    levelbench::DemoLevelWorld demo(BENCH_BUNDLE);
    AppEngine* engine = AppEngine::getCanvas();
    engine->getAnimationManager3D()->loadAnimFile(*engine->getResourceManager());
    AppEngine::getGameObjectRunnerData()->loadData();
    AppEngine::getAnimationBlenderData()->loadData();
    testsupport::RecordingHost* scene = &demo.host();
    SyloMap map;
    demo.attach(map);
    int busiest = -1;
    int most = -1;
    for (int id : demo.levelMaps()) {
        if (map.loadMap(id, demo.world()) && map.getUpdateObjects().size() > most) {
            most = map.getUpdateObjects().size();
            busiest = id;
        }
        scene->releasePlayerObjects();
    }
    if (busiest < 0 || !map.loadMap(busiest, demo.world())) {
        state.SkipWithError("the demo bundle holds no level that loads");
        return;
    }
    scene->setState(SceneGame::STATE_PLAYING);
    GameObjectPlayer* player = GameObjectPlayer::fromObject(scene->getPlayerObject(0));
    if (!player) {
        state.SkipWithError("the level has no player");
        return;
    }
    std::srand(3);
    MathVector const start = player->getPosition();
    MathVector at = start;
    int completions = 0;
    auto restart = [&] {
        map.resetLevel();
        at = start;
        completions = scene->getLevelCompletions();
    };
    restart();
    int frames = 0;
    int runs = 0;
    for (auto _ : state) {
        at.x += PACE * FRAME_MS * 0.001f;
        // Along the ground below, when there is one.
        MathVector from(at.x, at.y + 2.5f, 0.0f);
        float t = 0.0f;
        if (!map.intersects(from, SyloMap::ATTRIBUTE_SOLID) &&
            map.calculateCollision(MathLine(from, 0.0f, -1.0f, 0.0f), t, SyloMap::ATTRIBUTE_SOLID))
            at.y = from.y - t;
        player->getPosition() = at;
        player->getVelocity().set(PACE, 0.0f, 0.0f);
        map.updateObjects(FRAME_MS);
        map.updateObjectCollisions();
        ++frames;
        if (at.x > map.getMaxX() || scene->getLevelCompletions() > completions) {
            state.PauseTiming();
            restart();
            ++runs;
            state.ResumeTiming();
        }
    }
    state.counters["map"] = busiest;
    state.counters["objects"] = most;
    state.counters["runs"] = runs;
    scene->releasePlayerObjects();
}
BENCHMARK(BM_LevelUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
