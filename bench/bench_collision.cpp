// The swept collision on its own: a runner-sized box swept one frame's move through a field of
// 2,000 static level boxes, every box a candidate (no x-section preselection, which the level
// map adds on top). Figures are per sweep.
#include "DemoLevelBench.h"
#include "game/world/CollShape.h"
#include "game/world/SyloMap.h"
#include "support/OneSectionMap.h"

#include <benchmark/benchmark.h>

#include <vector>

using midp::ReferenceCountedPointer;

namespace {

constexpr int kBoxes = 2000;
// One frame of 34 ms at a sprint: 9 units per second forward, falling at 6.
constexpr float kFrame = 0.034f;

// Rooftops 3 units wide with 1-unit gaps, at heights stepping through 0 to 2, and a thin
// ledge above every fourth; the level's depth in z.
class Field {
public:
    Field() : m_shapes(kBoxes) {
        for (int i = 0; i < kBoxes; ++i) {
            float const x = static_cast<float>(i / 2) * 4.0f;
            CollShape* box =
                i % 2 == 0
                    ? new CollOrthoHexahedron(x, -5.0f, SyloMap::COLLISION_BOX_MIN, x + 3.0f,
                                              static_cast<float>(i % 3), SyloMap::COLLISION_BOX_MAX)
                    : new CollOrthoHexahedron(x + 0.5f, 4.0f, SyloMap::COLLISION_BOX_MIN, x + 2.5f,
                                              4.3f, SyloMap::COLLISION_BOX_MAX);
            m_held.emplace_back(box);
            m_shapes[i] = box;
        }
    }

    midp::array<CollShape*>& shapes() { return m_shapes; }

private:
    std::vector<ReferenceCountedPointer<CollShape>> m_held;
    midp::array<CollShape*> m_shapes;
};

ReferenceCountedPointer<CollShape> runner() {
    return new CollOrthoHexahedron(-0.35f, 0.0f, -0.3f, 0.35f, 1.8f, 0.3f);
}

// Sweeps the runner one frame from its start through every box of the field.
void sweepFrom(benchmark::State& state, MathVector const& start) {
    Field field;
    ReferenceCountedPointer<CollShape> body = runner();
    MathVector const move(9.0f * kFrame, -6.0f * kFrame, 0.0f);
    int hits = 0;
    for (auto _ : state) {
        MathVector position = start;
        body->setPosition(position + move);
        float t = 0.0f;
        CollShape* hit = nullptr;
        MathVector normal;
        hits +=
            CollShape::moveShape(body, position, move, field.shapes(), 0, kBoxes, t, &hit, normal);
        benchmark::DoNotOptimize(position);
    }
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

// Through the air above the rooftops: every candidate is rejected.
void BM_SweepThroughField(benchmark::State& state) {
    sweepFrom(state, MathVector(2001.0f, 2.0f, 0.0f));
}
BENCHMARK(BM_SweepThroughField);

// Landing on the rooftop at x 2000 (height 1): the contact, then the seam test against every
// candidate.
void BM_SweepLandingOnRoof(benchmark::State& state) {
    sweepFrom(state, MathVector(2001.0f, 1.1f, 0.0f));
}
BENCHMARK(BM_SweepLandingOnRoof);

// The level map's physical move with every box in one section: landing, the slide that
// follows, and the step cap.
void BM_PhysicsMoveOneSection(benchmark::State& state) {
    Field field;
    SyloMap map;
    midp::array<short> start(4);
    midp::array<short> end(4);
    for (int a = 0; a < 4; ++a) {
        start[a] = static_cast<short>(a == 0 ? 0 : kBoxes);
        end[a] = static_cast<short>(kBoxes);
    }
    if (!map.setCollisionShapes(field.shapes(), -10.0f, 4010.0f, 4020.0f, start, end)) {
        state.SkipWithError("map refused the shapes");
        return;
    }
    ReferenceCountedPointer<CollShape> body = runner();
    body->setBounce(0.0f);
    int flags = 0;
    for (auto _ : state) {
        MathVector position(2001.0f, 1.1f, 0.0f);
        MathVector velocity(9.0f, -6.0f, 0.0f);
        CollShape* hit = nullptr;
        MathVector normal;
        flags |= map.moveObjectPhysics(position, velocity, kFrame, body, &hit, normal);
        benchmark::DoNotOptimize(position);
    }
    state.counters["flags"] = flags;
}
BENCHMARK(BM_PhysicsMoveOneSection);

// The level map's own queries on the longest demo level: a frame's worth of what the runners
// ask at 256 places along the level (points, downward probes, lines of sight, shape overlaps
// and a physical move), through the level's x-section index (everyShape 0) and through a pass
// over all of its shapes (everyShape 1). The index is to win by at least ten times.
void BM_LevelQueries(benchmark::State& state) {
    levelbench::DemoLevelWorld demo(BENCH_BUNDLE);
    SyloMap level;
    if (demo.loadLongestMap(level) < 0) {
        state.SkipWithError("the demo bundle holds no level maps");
        return;
    }
    SyloMap everything;
    testsupport::copyShapesInOneSection(level, everything);
    SyloMap& map = state.range(0) ? everything : level;
    ReferenceCountedPointer<CollShape> body = runner();
    body->setBounce(0.0f);
    std::vector<MathVector> places;
    for (int i = 0; i < 256; ++i) {
        float const x = level.getMinX() + (level.getMaxX() - level.getMinX()) * (i + 0.5f) / 256;
        float t = 0;
        // Just above the roof (or where one would be) at this x.
        bool const ground = level.calculateCollision(MathLine(x, 20, 0, 0, -60, 0), t, 0);
        places.emplace_back(x, ground ? 20 - 60 * t + 0.5f : 0.0f, 0.0f);
    }
    int hits = 0;
    for (auto _ : state) {
        for (MathVector const& p : places) {
            float t = 0;
            float tMin = 0;
            float tMax = 1;
            hits += map.intersects(p, 0) + map.intersects(p, 1) + map.intersects(p, 3);
            hits += map.calculateCollision(MathLine(p, 0, -3, 0), t, 0);
            hits += map.getAttributeShapeAt(MathLine(p, 0, -3, 0), 0) != nullptr;
            hits += map.intersects(MathLine(p.x, p.y + 1.2f, 0, 6, 0.5f, 0), 0, tMin, tMax);
            body->setPosition(p);
            hits += map.intersects(body.get(), 0);
            MathVector position = p;
            MathVector velocity(9.0f, -6.0f, 0.0f);
            CollShape* hit = nullptr;
            MathVector normal;
            hits += map.moveObjectPhysics(position, velocity, kFrame, body, &hit, normal) != 0;
        }
    }
    state.counters["shapes"] = level.getShapeCount();
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelQueries)->ArgName("everyShape")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
