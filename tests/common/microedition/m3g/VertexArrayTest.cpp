/*
 * Checks typed vertex storage by writing elements and reading them back as floats, both where the
 * array has its own storage and where it is a view on a caller's block. Ranges, element types and
 * formats that do not fit must be refused with a false return. Many readings go through floatsOf,
 * so one comparison covers conversion, offset and stride together.
 */
#include "microedition/m3g/VertexArray.h"
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using m3g::VertexArray;
using midp::ReferenceCountedPointer;
using testsupport::floatsOf;
using testsupport::vertexArray;

TEST(VertexArray, HalfValuesFollowTheIeeeRules) {
    struct Case {
        uint16_t half;
        float value;
    };
    // A half has 1 sign bit, 5 exponent bits with bias 15 and 10 fraction bits. 0x3555 has
    // exponent 13 and fraction 341, so it is (1 + 341/1024) / 4 = 0.333251953125. 0x0001 and
    // 0x03FF are subnormals, counted in steps of 2^-24.
    for (Case c :
         {Case{0x3C00, 1.0f}, Case{0xC000, -2.0f}, Case{0x0001, std::ldexp(1.0f, -24)},
          Case{0x03FF, 1023 * std::ldexp(1.0f, -24)}, Case{0x7BFF, 65504.0f},
          Case{0x3555, 0.333251953125f}, Case{0x7C00, INFINITY}, Case{0xFC00, -INFINITY}}) {
        EXPECT_EQ(m3g::halfToFloat(c.half), c.value) << std::hex << c.half;
    }
    // Negative zero compares equal to zero and NaN to nothing, so these two need their own tests.
    EXPECT_TRUE(std::signbit(m3g::halfToFloat(0x8000)));
    EXPECT_TRUE(std::isnan(m3g::halfToFloat(0x7E00)));
}

TEST(VertexArray, GetConvertsEveryTypeToFloats) {
    ReferenceCountedPointer<VertexArray> bytes(
        vertexArray<signed char>(VertexArray::BYTE, 2, {-3, 127}));
    EXPECT_EQ(floatsOf(bytes), (std::vector<float>{-3, 127}));
    ReferenceCountedPointer<VertexArray> shorts(
        vertexArray<short>(VertexArray::SHORT, 2, {-32768, 500}));
    EXPECT_EQ(floatsOf(shorts), (std::vector<float>{-32768, 500}));
    // Fixed point is 16.16: 0x18000 / 65536 = 1.5.
    ReferenceCountedPointer<VertexArray> fixed(
        vertexArray<int>(VertexArray::FIXED, 2, {0x18000, -0x8000}));
    EXPECT_EQ(floatsOf(fixed), (std::vector<float>{1.5f, -0.5f}));
    ReferenceCountedPointer<VertexArray> floats(testsupport::floatArray(2, {0.25f, -7}));
    EXPECT_EQ(floatsOf(floats), (std::vector<float>{0.25f, -7}));
    ReferenceCountedPointer<VertexArray> halves(
        vertexArray<short>(VertexArray::HALF, 2, {0x3C00, short(0xC000)}));
    EXPECT_EQ(floatsOf(halves), (std::vector<float>{1, -2}));
    EXPECT_EQ(halves->getVertexDataSize(), 4);
    EXPECT_EQ(halves->getComponentStride(), 2);
}

TEST(VertexArray, RangesAndTypesOutsideTheArrayAreRefused) {
    ReferenceCountedPointer<VertexArray> array(new VertexArray(2, 3, VertexArray::SHORT));
    short values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(array->set(1, 1, values));
    EXPECT_FALSE(array->set(1, 2, values));
    EXPECT_FALSE(array->set(-1, 1, values));
    EXPECT_FALSE(array->set(0, -1, values));
    // Elements of another size would be written past the storage.
    int const ints[6] = {};
    EXPECT_FALSE(array->set(0, 2, ints));
    signed char bytes[6];
    EXPECT_FALSE(array->get(0, 2, bytes));
    // Two vertices of three components need 6 elements, so 5 are too few.
    midp::array<short> shortOut(5);
    EXPECT_FALSE(array->get(0, 2, shortOut));
    midp::array<short> exactOut(6);
    EXPECT_TRUE(array->get(0, 2, exactOut));
    // Vertex 1 starts at element 3 and still holds what the first set wrote; the refused zeros did
    // not reach it.
    EXPECT_EQ(exactOut[3], 1);
    EXPECT_EQ(exactOut[5], 3);
    float floats[6];
    EXPECT_FALSE(array->get(1, 2, floats));
}

TEST(VertexArray, FormatsThatCannotBeHeldLeaveAnEmptyArray) {
    struct Case {
        int vertices;
        int components;
        int type;
    };
    // The last case asks for 2^30 components, a count that fits an int although four bytes for
    // each would be 2^32 and wrap to 0 in 32 bits.
    for (Case c : {Case{4, 3, 0}, Case{4, 3, 6}, Case{-1, 3, 4}, Case{4, -3, 4},
                   Case{1 << 20, 1 << 10, 4}}) {
        // Starts from a usable format, so a refusal has to clear it and not merely keep it.
        VertexArray array(2, 2, VertexArray::FLOAT);
        EXPECT_FALSE(array.setFormat(c.vertices, c.components, c.type));
        EXPECT_EQ(array.getVertexCount(), 0);
        EXPECT_EQ(array.getComponentStride(), 0);
        float out[2];
        EXPECT_FALSE(array.get(0, 1, out));
    }
    VertexArray array;
    EXPECT_TRUE(array.setFormat(3, 2, VertexArray::FIXED));
    EXPECT_EQ(array.getDataStride(), 8);
    EXPECT_EQ(array.getComponentStride(), 2);
}

TEST(VertexArray, ViewsReadThroughTheirOffsetAndStride) {
    // Two vertices of 8 bytes: a short pair at offset 4 of each.
    alignas(4) short block[8] = {0, 0, 10, 11, 0, 0, 20, 21};
    ReferenceCountedPointer<VertexArray> view(
        new VertexArray(2, 2, VertexArray::SHORT, block, 4, 8));
    EXPECT_EQ(view->getData(), static_cast<void*>(block + 2));
    EXPECT_EQ(view->getDataOffset(), 4);
    EXPECT_EQ(view->getComponentStride(), 4);
    EXPECT_EQ(floatsOf(view), (std::vector<float>{10, 11, 20, 21}));
    short const values[2] = {-1, -2};
    // Vertex 1 starts at byte 4 + 8 = 12, which is block[6]; block[4] lies between the pairs and
    // must stay 0.
    EXPECT_TRUE(view->set(1, 1, values));
    EXPECT_EQ(block[6], -1);
    EXPECT_EQ(block[4], 0);
    EXPECT_FALSE(view->setFormat(4, 2, VertexArray::SHORT));
}
