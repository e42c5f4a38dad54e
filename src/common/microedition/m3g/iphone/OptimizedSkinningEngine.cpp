/*
 * Blends vertex positions on the processor in three steps that pass data through static state. The
 * palette and the three source arrays are set first, then processSkin reads them and writes packed
 * xyz floats into the caller's buffer. The source arrays are held as plain pointers, so they must
 * stay alive until processSkin returns.
 */
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"

#include <algorithm>
#include <cstring>

namespace m3g {

// Room for 24 matrices, 384 floats, before setMatrixPalette has to allocate a larger array.
midp::array<float> OptimizedSkinningEngine::s_matrixPalette(24 * 16);
VertexArray const* OptimizedSkinningEngine::s_sourcePositions = nullptr;
VertexArray const* OptimizedSkinningEngine::s_sourceIndices = nullptr;
VertexArray const* OptimizedSkinningEngine::s_sourceWeights = nullptr;

namespace {

// Copies the bits instead of casting the pointer, which would break the aliasing rules of C++.
int32_t bitsOf(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void OptimizedSkinningEngine::uploadTransposed(Transform const* transform, float* matrix) {
    transform->get(matrix);
    // Only the elements above the diagonal are visited: going over all sixteen would swap each
    // pair twice and undo the transpose.
    for (int r = 0; r < 4; ++r) {
        for (int c = r + 1; c < 4; ++c)
            std::swap(matrix[4 * r + c], matrix[4 * c + r]);
    }
}

void OptimizedSkinningEngine::setMatrixPalette(midp::array<Transform*> const* palette) {
    if (!palette)
        return;
    int const count = palette->length;
    // Growing replaces the array without carrying over its old matrices. Below, a null transform
    // leaves whatever its slot holds.
    if (16 * count > s_matrixPalette.length)
        s_matrixPalette = midp::array<float>(16 * count);
    for (int i = 0; i < count; ++i) {
        if ((*palette)[i])
            uploadTransposed((*palette)[i], s_matrixPalette.begin() + 16 * i);
    }
}

void OptimizedSkinningEngine::setInput(VertexArray const* positions, VertexArray const* indices,
                                       VertexArray const* weights) {
    s_sourcePositions = positions;
    s_sourceIndices = indices;
    s_sourceWeights = weights;
}

void OptimizedSkinningEngine::processSkin(nio::FloatBuffer* output, unsigned int vertexCount,
                                          unsigned int) {
    VertexArray const* positions = s_sourcePositions;
    VertexArray const* indices = s_sourceIndices;
    VertexArray const* weights = s_sourceWeights;
    if (!output || !positions || !indices || !weights)
        return;
    // Each vertex reads 3 position floats, 4 index bytes and 4 weight floats: any other
    // layout would read into the next vertex or past the last one.
    if (positions->getComponentType() != VertexArray::FLOAT || positions->getComponentCount() < 3 ||
        indices->getComponentType() != VertexArray::BYTE || indices->getComponentCount() < 4 ||
        weights->getComponentType() != VertexArray::FLOAT || weights->getComponentCount() < 4)
        return;
    int64_t count = vertexCount;
    for (VertexArray const* array : {positions, indices, weights})
        count = std::min<int64_t>(count, array->getVertexCount());
    // Whole vertices only: a capacity of 10 floats gives room for 3 vertices and leaves the last
    // float alone.
    count = std::min<int64_t>(count, output->capacity() / 3);

    float* out = output->lockBuffer();
    auto const* position = static_cast<unsigned char const*>(positions->getData());
    auto const* index = static_cast<unsigned char const*>(indices->getData());
    auto const* weight = static_cast<unsigned char const*>(weights->getData());
    int const positionStride = positions->getDataStride();
    int const indexStride = indices->getDataStride();
    int const weightStride = weights->getDataStride();
    float const* palette = s_matrixPalette.begin();

    for (int64_t v = 0; v < count; ++v) {
        float p[3];
        float w[4];
        signed char bone[4];
        // The strides step through bytes, so the values are copied out and need no float alignment
        // in the source.
        std::memcpy(p, position, sizeof p);
        std::memcpy(bone, index, sizeof bone);
        std::memcpy(w, weight, sizeof w);
        float o[4];
        // The first bone assigns all of o and the others add to it, so it runs even for a zero
        // weight. Weights must be packed to the front: 0.6, 0, 0.4, 0 uses the first bone alone.
        vfpTransformBeta(p, o, w[0], palette + 16 * bone[0]);
        if (!isZeroWeight(bitsOf(w[1]))) {
            vfpTransformBetaAccumulate(p, o, w[1], palette + 16 * bone[1]);
            if (!isZeroWeight(bitsOf(w[2]))) {
                vfpTransformBetaAccumulate(p, o, w[2], palette + 16 * bone[2]);
                if (!isZeroWeight(bitsOf(w[3])))
                    vfpTransformBetaAccumulate(p, o, w[3], palette + 16 * bone[3]);
            }
        }
        out[0] = o[0];
        out[1] = o[1];
        out[2] = o[2];
        out += 3;
        position += positionStride;
        index += indexStride;
        weight += weightStride;
    }
    output->unlock();
}

}  // namespace m3g
