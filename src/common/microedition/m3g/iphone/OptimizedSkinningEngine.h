// The fast software path that blends skinned vertex positions on the processor: float
// positions, four bone indices and four float weights per vertex against a palette of
// column-major matrices, written packed into a float buffer the renderer draws from.
#pragma once

#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "nio/FloatBuffer.h"

#include <cstdint>

namespace m3g {

// Static state used from the frame thread only: one skinned draw is processed completely
// before the next one sets its input, so nothing here is shared between threads.
class OptimizedSkinningEngine {
public:
    OptimizedSkinningEngine() = delete;

    // Stores each transform transposed (column-major); the palette grows, never shrinks.
    static void setMatrixPalette(midp::array<Transform*> const* palette);
    // Positions (3 floats), bone indices (4 signed bytes) and weights (4 floats) per vertex.
    static void setInput(VertexArray const* positions, VertexArray const* indices,
                         VertexArray const* weights);
    // Blends the vertices into the buffer, 3 floats each: the first bone always, then each
    // further bone until the first zero weight. Stops at the end of the shortest input or
    // the buffer's capacity, and writes nothing for inputs of another layout. The last
    // argument is not used.
    static void processSkin(nio::FloatBuffer* output, unsigned int vertexCount, unsigned int);

    // Transform::get into the 16 floats, then transposed in place.
    static void uploadTransposed(Transform const* transform, float* matrix);

    // 16 floats per matrix, element (row r, column c) of matrix i at 16 i + 4 c + r.
    static midp::array<float> s_matrixPalette;
    static VertexArray const* s_sourcePositions;
    static VertexArray const* s_sourceIndices;
    static VertexArray const* s_sourceWeights;
};

// o = (M (p0, p1, p2, 1)) w for a column-major M, all four lanes.
inline void vfpTransformBeta(float const* p, float* o, float w, float const* m) {
    for (int r = 0; r < 4; ++r)
        o[r] = (m[12 + r] + m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2]) * w;
}

// o += (M (p0, p1, p2, 1)) w.
inline void vfpTransformBetaAccumulate(float const* p, float* o, float w, float const* m) {
    for (int r = 0; r < 4; ++r)
        o[r] += (m[12 + r] + m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2]) * w;
}

// True for a weight whose three top exponent bits are clear: +-0, subnormals and every
// magnitude below 2^-95. Takes the float's bit pattern.
inline bool isZeroWeight(int32_t bits) {
    return (bits & 0x70000000) == 0;
}

}  // namespace m3g
