// A runner's frame and a particle effect's frame. The runner: the demo's Vessa in her running
// blend, her three channels re-weighted from the speed, the blender fading and posing her
// skeleton at its clock, then her skinning palette and the software skinning of her body (what
// a skinned draw costs on the CPU). The effect: a 500-particle quad emitter, stepped a 34 ms
// frame at a time with every slot busy. The demo bundle's parts are built into a temporary
// folder by the content writers.
#include "content/BundleBuilder.h"
#include "content/demo/DemoRunners.h"
#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameObjectRunner.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"
#include "nio/ByteBuffer.h"
#include "particles/ParticleEffect.h"
#include "platform/foundation/Paths.h"
#include "util/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using midp::ReferenceCountedPointer;

namespace {

constexpr int FRAME_MS = 34;

// The demo's runners in a temporary bundle, read by an engine, removed at the end of the run.
class RunnerBench {
public:
    RunnerBench() : m_previous(platform::folders()) {
        char pattern[] = "/tmp/skyvault-bench-XXXXXX";
        m_path = ::mkdtemp(pattern) ? pattern : "/tmp";
        platform::setFolders({m_path, m_path + "/documents", m_path + "/caches"});
        content::BundleBuilder bundle(SKYVAULT_DEMO_SOURCES, m_path);
        content::demo::writeRunnerBundle(bundle);
        m_engine = std::make_unique<AppEngine>();
        m_engine->getGameObjectData()->loadData();
        AppEngine::getM3GAssets()->loadData();
        m_engine->getAnimationManager3D()->loadAnimFile(*m_engine->getResourceManager());
        AppEngine::getGameObjectRunnerData()->loadData();
        AppEngine::getAnimationBlenderData()->loadData();
        m_scene.setM3GWorld(new m3g::World());
        m_map.attach(m_engine->getLevelServices(), &m_scene);
    }
    ~RunnerBench() {
        m_engine.reset();
        platform::setFolders(m_previous);
        std::filesystem::remove_all(m_path);
    }

    // An empty level map reaching the engine and the scene's world.
    SyloMap& map() { return m_map; }

private:
    std::string m_path;
    platform::Folders m_previous;
    std::unique_ptr<AppEngine> m_engine;
    SceneGame m_scene;
    SyloMap m_map;
};

m3g::SkinnedMesh* findSkinned(m3g::Node* node) {
    if (auto* skinned = m3g::m3g_cast<m3g::SkinnedMesh>(node))
        return skinned;
    if (auto* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i) {
            if (m3g::SkinnedMesh* found = findSkinned(group->getChild(i)))
                return found;
        }
    }
    return nullptr;
}

void BM_RunnerFrame(benchmark::State& state) {
    RunnerBench bench;
    ReferenceCountedPointer<GameObjectRunner> runner(
        new GameObjectRunner(&bench.map(), 0, 0, 0, 0));
    runner->setVisualAssets(assetmodels::VESSA_MIDDAY, 0);
    runner->setFacingDir(GameObjectRunner::FACING_RIGHT);
    runner->setVisual(GameObjectRunner::VISUAL_3WAY_BLEND, 0);
    m3g::SkinnedMesh* body = findSkinned(runner->getModelNode());
    if (!body) {
        state.SkipWithError("the runner has no skinned body");
        return;
    }
    int const vertices = body->getVertexBuffer()->getVertexCount();
    nio::ByteBuffer* bytes = nio::ByteBuffer::allocateDirect(vertices * 3 * 4);
    bytes->order(nio::ByteOrder::nativeOrder());
    ReferenceCountedPointer<nio::FloatBuffer> skinned(bytes->asFloatBuffer());
    float positionScaleBias[4];
    m3g::VertexArray* positions = body->getVertexBuffer()->getPositions(positionScaleBias);
    int frame = 0;
    for (auto _ : state) {
        // Speeding up and slowing down between jog and sprint.
        runner->set3WayAnimationBlendWeights(std::sin(0.05f * static_cast<float>(frame++)));
        runner->updateAnimation(FRAME_MS);
        m3g::OptimizedSkinningEngine::setMatrixPalette(&body->getBoneTransforms());
        m3g::OptimizedSkinningEngine::setInput(positions, body->getSkinIndices(),
                                               body->getSkinWeights());
        m3g::OptimizedSkinningEngine::processSkin(skinned, static_cast<unsigned>(vertices), 4);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = vertices;
    state.counters["bones"] = body->getBoneCount();
    state.counters["channels"] = runner->getBlender()->getChannelCount();
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleEffect500(benchmark::State& state) {
    ReferenceCountedPointer<particles::ParticleMode> mode(
        new particles::ParticleMode(new m3g::Appearance()));
    mode->setMeanTimeToLive(1000, 0);
    auto* scale = new m3g::KeyframeSequence(2, 1, m3g::KeyframeSequence::LINEAR);
    float const small = 0.2f;
    float const large = 1.0f;
    scale->setKeyframe(0, 0, &small);
    scale->setKeyframe(1, 1000, &large);
    scale->setDuration(1001);
    mode->setScale(scale);
    auto* colour = new m3g::KeyframeSequence(2, 4, m3g::KeyframeSequence::LINEAR);
    float const opaque[4] = {1, 1, 1, 1};
    float const clear[4] = {1, 1, 1, 0};
    colour->setKeyframe(0, 0, opaque);
    colour->setKeyframe(1, 1000, clear);
    colour->setDuration(1001);
    mode->setColor(colour);
    ReferenceCountedPointer<particles::EmissionMode> emission(new particles::EmissionMode());
    emission->setRate(1000);  // faster than the slots free up: every slot stays busy
    emission->setSpeed(2, 1);
    float const gravity[3] = {0, -9.8f, 0};
    emission->setAcceleration(gravity);
    particles::Emitter* emitter =
        particles::Emitter::createEmitter(particles::Emitter::QUADS, 500, mode, emission);
    emitter->setRandomGenerator(new util::JRandom(1));
    ReferenceCountedPointer<particles::ParticleEffect> effect(
        new particles::ParticleEffect(emitter));
    for (int warm = 0; warm < 60; ++warm)
        effect->updateStep(FRAME_MS, nullptr, nullptr);
    for (auto _ : state) {
        effect->updateStep(FRAME_MS, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["alive"] = emitter->getParticles()->getAliveCount();
}
BENCHMARK(BM_ParticleEffect500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
