// Software skinning: the skinning engine's blend of a 2,000-vertex mesh with four bone
// influences per vertex, as a skinned draw runs it every frame.
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"
#include "nio/ByteBuffer.h"

#include <benchmark/benchmark.h>

#include <vector>

using midp::ReferenceCountedPointer;

namespace {

// Measures the skinning engine's processSkin on a made-up mesh. The setup builds a palette of 24
// bone transforms and the position, index and weight arrays, then hands them to the engine through
// static setters before the timed loop starts. The loop itself only calls processSkin, which
// writes to a direct float buffer, and the result is also reported as vertices per second.
constexpr int VERTICES = 2000;
constexpr int BONES = 24;

void BM_ProcessSkin(benchmark::State& state) {
    std::vector<m3g::Transform> bones(BONES);
    midp::array<m3g::Transform*> palette(BONES);
    for (int b = 0; b < BONES; ++b) {
        bones[b].postTranslate(0.1f * b, 0.2f * b, -0.05f * b);
        bones[b].postRotate(7.0f * b, 0.3f, 1, 0.2f);
        // The palette holds bare pointers into bones, so that vector must keep its size and
        // outlive the loop.
        palette[b] = &bones[b];
    }
    ReferenceCountedPointer<m3g::VertexArray> positions(
        new m3g::VertexArray(VERTICES, 3, m3g::VertexArray::FLOAT));
    ReferenceCountedPointer<m3g::VertexArray> indices(
        new m3g::VertexArray(VERTICES, 4, m3g::VertexArray::BYTE));
    ReferenceCountedPointer<m3g::VertexArray> weights(
        new m3g::VertexArray(VERTICES, 4, m3g::VertexArray::FLOAT));
    for (int v = 0; v < VERTICES; ++v) {
        float const p[3] = {0.01f * v, 1.0f - 0.002f * v, 0.5f};
        // The offsets 0, 5, 11 and 17 differ modulo 24, so each vertex gets four different bones:
        // vertex 20 gets 20, 1, 7 and 13. The highest index, 23, fits a signed char.
        signed char const i[4] = {static_cast<signed char>(v % BONES),
                                  static_cast<signed char>((v + 5) % BONES),
                                  static_cast<signed char>((v + 11) % BONES),
                                  static_cast<signed char>((v + 17) % BONES)};
        // The four weights add up to 1, so the blend is a weighted average of the bones' results.
        float const w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
        positions->set(v, 1, p);
        indices->set(v, 1, i);
        weights->set(v, 1, w);
    }
    // Three floats of four bytes for each vertex: 24,000 bytes.
    nio::ByteBuffer* bytes = nio::ByteBuffer::allocateDirect(VERTICES * 3 * 4);
    bytes->order(nio::ByteOrder::nativeOrder());
    ReferenceCountedPointer<nio::FloatBuffer> out(bytes->asFloatBuffer());

    m3g::OptimizedSkinningEngine::setMatrixPalette(&palette);
    m3g::OptimizedSkinningEngine::setInput(positions, indices, weights);
    for (auto _ : state) {
        m3g::OptimizedSkinningEngine::processSkin(out, VERTICES, 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * VERTICES);
    // kIsRate divides the total by the elapsed time.
    state.counters["vertices_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * VERTICES,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProcessSkin);

}  // namespace

BENCHMARK_MAIN();
