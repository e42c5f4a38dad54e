// Scene-graph hot paths: a frame's animate pass over a model-sized tree, and the node to
// node transforms that cameras and skinning ask for.
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/World.h"

#include <benchmark/benchmark.h>

using midp::ReferenceCountedPointer;

namespace {

using KS = m3g::KeyframeSequence;

m3g::KeyframeSequence* loopedSequence(int interpolation, int components, int keyframes, int seed) {
    auto* sequence = new KS(keyframes, components, interpolation);
    float value[4];
    for (int k = 0; k < keyframes; ++k) {
        for (int c = 0; c < components; ++c)
            value[c] = static_cast<float>((seed + k * 7 + c) % 11);
        if (components == 4)
            value[3] += 1;  // keep quaternions away from zero
        sequence->setKeyframe(k, k * 100, value);
    }
    sequence->setRepeatMode(KS::LOOP);
    sequence->setDuration(keyframes * 100);
    return sequence;
}

m3g::AnimationTrack* track(int property, m3g::KeyframeSequence* sequence,
                           m3g::AnimationController* controller) {
    auto* t = new m3g::AnimationTrack();
    t->setKeyframeSequence(sequence);
    t->setController(controller);
    t->setProperty(property);
    return t;
}

// A world of 20 groups with 9 children each (200 nodes); every node has a translation
// track and an orientation track (400 tracks) on 12-keyframe looping sequences.
void BM_AnimateTree(benchmark::State& state) {
    ReferenceCountedPointer<m3g::World> world(new m3g::World());
    ReferenceCountedPointer<m3g::AnimationController> controller(new m3g::AnimationController());
    int nodes = 0;
    auto animateNode = [&](m3g::Node* node) {
        node->addAnimationTrack(track(m3g::AnimationTrack::TRANSLATION,
                                      loopedSequence(KS::SPLINE, 3, 12, nodes), controller));
        node->addAnimationTrack(track(m3g::AnimationTrack::ORIENTATION,
                                      loopedSequence(KS::SLERP, 4, 12, nodes), controller));
        ++nodes;
    };
    for (int g = 0; g < 20; ++g) {
        auto* group = new m3g::Group();
        world->addChild(group);
        animateNode(group);
        for (int c = 0; c < 9; ++c) {
            auto* child = new m3g::Group();
            group->addChild(child);
            animateNode(child);
        }
    }
    int time = 0;
    for (auto _ : state) {
        world->animate(time);
        time += 34;
    }
    state.counters["nodes"] = nodes;
    state.counters["tracks"] = 2 * nodes;
}
BENCHMARK(BM_AnimateTree);

// A chain of 10 nodes below a root, each moved, turned and scaled.
struct Chain {
    Chain() {
        m3g::Group* parent = root;
        for (int i = 0; i < 10; ++i) {
            auto* node = new m3g::Group();
            node->setTranslation(1, static_cast<float>(i), 0);
            node->setOrientation(15, 0, 1, 1);
            node->setScale(1.1f, 1.1f, 1.1f);
            parent->addChild(node);
            parent = node;
        }
        leaf = parent;
    }
    ReferenceCountedPointer<m3g::Group> root{new m3g::Group()};
    m3g::Node* leaf;
};

// Argument 0: leaf to root (a product of composites); 1: root to leaf (the same product,
// then inverted).
void BM_GetTransformTo(benchmark::State& state) {
    Chain chain;
    m3g::Node* from = state.range(0) == 0 ? chain.leaf : chain.root.get();
    m3g::Node* to = state.range(0) == 0 ? chain.root.get() : chain.leaf;
    m3g::Transform out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from->getTransformTo(to, &out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GetTransformTo)->ArgName("rootToLeaf")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
