/*
 * Checks skinning on the processor, where a vertex is moved by up to four bones and the results
 * are summed by weight. The engine keeps its palette and inputs in static state, so
 * setMatrixPalette and setInput have to come before processSkin, and what one test leaves there is
 * seen by the next. The output goes to a float buffer that is read between lockBuffer and unlock.
 */
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using m3g::OptimizedSkinningEngine;
using m3g::Transform;
using m3g::VertexArray;
using midp::ReferenceCountedPointer;

namespace {

// Two translation bones: +x 1 and +y 10.
struct Palette {
    Palette() : transforms(2) {
        first.postTranslate(1, 0, 0);
        second.postTranslate(0, 10, 0);
        // The array points at this object's own members, so a copied Palette would still use the
        // bones of the first.
        transforms[0] = &first;
        transforms[1] = &second;
    }
    Transform first;
    Transform second;
    midp::array<Transform*> transforms;
};

// Skins one vertex at (1, 2, 3) with bones (0, 1, 1, 1) and the weights.
std::vector<float> skinOne(std::vector<float> const& weights) {
    // Bone 0 moves the vertex to (2, 2, 3) and bone 1 to (1, 12, 3); the expected positions in the
    // test are weighted sums of these two.
    Palette palette;
    OptimizedSkinningEngine::setMatrixPalette(&palette.transforms);
    ReferenceCountedPointer<VertexArray> positions(testsupport::floatArray(3, {1, 2, 3}));
    ReferenceCountedPointer<VertexArray> indices(
        testsupport::vertexArray<signed char>(VertexArray::BYTE, 4, {0, 1, 1, 1}));
    ReferenceCountedPointer<VertexArray> weightArray(testsupport::floatArray(4, weights));
    OptimizedSkinningEngine::setInput(positions, indices, weightArray);
    ReferenceCountedPointer<nio::FloatBuffer> out(testsupport::floatBuffer(3));
    OptimizedSkinningEngine::processSkin(out, 1, 4);
    float const* data = out->lockBuffer();
    std::vector<float> result(data, data + 3);
    out->unlock();
    return result;
}

int32_t bitsOf(float value) {
    // memcpy reads the bits without breaking the aliasing rules.
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace

TEST(OptimizedSkinningEngine, BlendingStopsAtTheFirstZeroWeightAfterTheFirst) {
    struct Case {
        std::vector<float> weights;
        std::vector<float> position;
    };
    // In the first case the zero ends the blend at bone 0's (2, 2, 3); going on would add bone 1
    // in full and give (3, 14, 6). Weights are not normalised, so four zeros give the origin. In
    // the third, 0.5 x (2, 2, 3) + 0.5 x (1, 12, 3) = (1.5, 7, 3). The weight 1e-30 counts as zero
    // and hides the 1 after it, while 1e-28 is used but too small to change floats of this size.
    Case const cases[] = {
        {{1, 0, 0.5f, 0.5f}, {2, 2, 3}},
        {{0, 0, 0, 0}, {0, 0, 0}},
        {{0.5f, 0.5f, 0, 0}, {1.5f, 7, 3}},
        {{0.5f, 0.25f, 0.25f, 0}, {1.5f, 7, 3}},
        // The first weight is used whatever its value.
        {{0, 1, 0, 0}, {1, 12, 3}},
        {{1, 1e-30f, 1, 0}, {2, 2, 3}},
        {{1, 1e-28f, 0, 0}, {2, 2, 3}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(skinOne(c.weights), c.position) << c.weights[0] << " " << c.weights[1];
}

TEST(OptimizedSkinningEngine, ZeroWeightTestLooksAtTheTopExponentBits) {
    EXPECT_TRUE(m3g::isZeroWeight(bitsOf(0.0f)));
    EXPECT_TRUE(m3g::isZeroWeight(bitsOf(-0.0f)));
    EXPECT_TRUE(m3g::isZeroWeight(bitsOf(1e-30f)));
    // 2^-96 has biased exponent 31, whose top three bits are clear; 2^-95 has 32, which sets one
    // of them. The sign does not count.
    EXPECT_TRUE(m3g::isZeroWeight(bitsOf(std::ldexp(1.0f, -96))));
    EXPECT_FALSE(m3g::isZeroWeight(bitsOf(std::ldexp(1.0f, -95))));
    EXPECT_FALSE(m3g::isZeroWeight(bitsOf(1e-28f)));
    EXPECT_FALSE(m3g::isZeroWeight(bitsOf(-0.5f)));
}

TEST(OptimizedSkinningEngine, PaletteIsColumnMajorAndOnlyGrows) {
    float const rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Transform transform;
    transform.set(rows);
    float columns[16];
    OptimizedSkinningEngine::uploadTransposed(&transform, columns);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(columns[4 * c + r], rows[4 * r + c]);
    }

    // Room for 24 matrices of 16 floats. The check holds only if no earlier test in the process
    // loaded a larger palette.
    EXPECT_EQ(OptimizedSkinningEngine::s_matrixPalette.length, 384);
    std::vector<Transform> bones(30);
    midp::array<Transform*> many(30);
    for (int i = 0; i < 30; ++i)
        many[i] = &bones[i];
    bones[29].set(rows);
    OptimizedSkinningEngine::setMatrixPalette(&many);
    EXPECT_EQ(OptimizedSkinningEngine::s_matrixPalette.length, 480);
    // Bone 29 starts at 16 x 29 = 464; 4 further on is the top of its second column, which is
    // rows[1] = 2.
    EXPECT_EQ(OptimizedSkinningEngine::s_matrixPalette[16 * 29 + 4], 2);
    midp::array<Transform*> few(10);
    for (int i = 0; i < 10; ++i)
        few[i] = &bones[i];
    OptimizedSkinningEngine::setMatrixPalette(&few);
    EXPECT_EQ(OptimizedSkinningEngine::s_matrixPalette.length, 480);
}

TEST(OptimizedSkinningEngine, StopsAtTheShortestInputAndRefusesOtherLayouts) {
    Palette palette;
    OptimizedSkinningEngine::setMatrixPalette(&palette.transforms);
    ReferenceCountedPointer<VertexArray> positions(
        testsupport::floatArray(3, {1, 1, 1, 2, 2, 2, 3, 3, 3}));
    ReferenceCountedPointer<VertexArray> indices(
        testsupport::vertexArray<signed char>(VertexArray::BYTE, 4, std::vector<signed char>(12)));
    ReferenceCountedPointer<VertexArray> weights(
        testsupport::floatArray(4, {1, 0, 0, 0, 1, 0, 0, 0}));
    ReferenceCountedPointer<nio::FloatBuffer> out(testsupport::floatBuffer(12));
    float* data = out->lockBuffer();
    // The -1 marks floats that were not written.
    std::fill(data, data + 12, -1.0f);
    out->unlock();

    OptimizedSkinningEngine::setInput(positions, indices, weights);
    // Asks for 4 vertices, but the weights cover only 2, so the third keeps its marks. The indices
    // are all 0, which adds 1 to x.
    OptimizedSkinningEngine::processSkin(out, 4, 4);
    data = out->lockBuffer();
    EXPECT_EQ(std::vector<float>(data, data + 9),
              (std::vector<float>{2, 1, 1, 3, 2, 2, -1, -1, -1}));
    out->unlock();

    // Two weights per vertex would make each vertex read the next one's.
    ReferenceCountedPointer<VertexArray> pairs(testsupport::floatArray(2, {1, 0, 1, 0, 1, 0}));
    OptimizedSkinningEngine::setInput(positions, indices, pairs);
    data = out->lockBuffer();
    std::fill(data, data + 12, -1.0f);
    out->unlock();
    OptimizedSkinningEngine::processSkin(out, 3, 2);
    data = out->lockBuffer();
    EXPECT_EQ(data[0], -1.0f);
    out->unlock();
}
