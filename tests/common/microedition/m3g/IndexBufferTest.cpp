/*
 * Checks how index buffers expand strips into triangle lists, how far a draw reads into the
 * vertices, and when indices move into a GL buffer object. The tests build a buffer from a list of
 * ints, read it back through getIndices and compare the result. Strip lengths are checked against
 * what the buffer already holds, so indices or a first index must be set before setStripLengths.
 * The last test works on recorded GL calls, which show when data is loaded.
 */
#include "microedition/m3g/TriangleStripArray.h"
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <vector>

using m3g::IndexBuffer;
using m3g::TriangleStripArray;
using midp::ReferenceCountedPointer;
using testsupport::RecordingGlContext;

namespace {

// The array is exactly as long as the list; an empty list gives length zero, which stands for "no
// strips" below.
midp::array<int> ints(std::vector<int> const& values) {
    midp::array<int> array(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), array.begin());
    return array;
}

// getIndices writes into an array sized beforehand by getIndexCount. Implicit and explicit buffers
// are read the same way, so the tests compare expanded indices whatever the storage.
std::vector<int> indicesOf(IndexBuffer const& buffer) {
    midp::array<int> out(buffer.getIndexCount());
    buffer.getIndices(out);
    return std::vector<int>(out.begin(), out.end());
}

}  // namespace

TEST(IndexBuffer, ConsecutiveStripsBecomeTrianglesKeepingTheirWinding) {
    ReferenceCountedPointer<TriangleStripArray> strips(new TriangleStripArray(10, ints({4, 3})));
    EXPECT_EQ(strips->getPrimitiveType(), IndexBuffer::TRIANGLES);
    EXPECT_EQ(strips->getPrimitiveCount(), 3);
    // The first strip covers vertices 10 to 13. Its second triangle is 12, 11, 13 and not 11, 12,
    // 13, because odd triangles of a strip would otherwise face the other way. The second strip
    // starts afresh at 14.
    EXPECT_EQ(indicesOf(*strips), (std::vector<int>{10, 11, 12, 12, 11, 13, 14, 15, 16}));
    EXPECT_EQ(strips->getFirstIndex(), 10);
    EXPECT_TRUE(strips->isImplicit());
    EXPECT_FALSE(strips->isStripped());
    EXPECT_EQ(strips->getM3GUniqueClassID(), m3g::ClassID::TRIANGLE_STRIP_ARRAY);
}

TEST(IndexBuffer, ExplicitStripsReadThroughTheirIndices) {
    ReferenceCountedPointer<TriangleStripArray> strips(new TriangleStripArray());
    strips->setIndices(ints({7, 3, 9, 4, 20, 21, 22}));
    ASSERT_TRUE(strips->setStripLengths(ints({4, 3})));
    // Length 4 takes 7, 3, 9, 4 and length 3 takes 20, 21, 22; the swap applies to positions in
    // the list, giving 9, 3, 4.
    EXPECT_EQ(indicesOf(*strips), (std::vector<int>{7, 3, 9, 9, 3, 4, 20, 21, 22}));
    EXPECT_EQ(strips->getPrimitiveCount(), 3);

    // Strips shorter than three make nothing but still take their vertices.
    ReferenceCountedPointer<IndexBuffer> shortStrips(new IndexBuffer(0, ints({2, 3, 1}), 5));
    // Counting starts at 5: length 2 uses up 5 and 6, length 3 makes 7, 8, 9, and length 1 uses up
    // 10.
    EXPECT_EQ(indicesOf(*shortStrips), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(shortStrips->getPrimitiveCount(), 1);
    EXPECT_FALSE(shortStrips->isImplicit());
}

TEST(IndexBuffer, StripsThatCannotBeReadAreRefused) {
    ReferenceCountedPointer<TriangleStripArray> strips(new TriangleStripArray());
    strips->setIndices(ints({0, 1, 2, 3}));
    // 3 + 2 needs five indices, but four are set.
    EXPECT_FALSE(strips->setStripLengths(ints({3, 2})));
    EXPECT_FALSE(strips->setStripLengths(ints({-1})));
    // A refused call leaves the list as it was.
    EXPECT_EQ(indicesOf(*strips), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(strips->setStripLengths(ints({4})));
    EXPECT_EQ(strips->getPrimitiveCount(), 2);
}

TEST(IndexBuffer, ConsecutiveStripsNeedAFirstIndexAndStayWithinSixteenBits) {
    // Lengths alone would size the triangle list by whatever a file declares.
    ReferenceCountedPointer<TriangleStripArray> strips(new TriangleStripArray());
    // There are neither indices nor a first index to count from.
    EXPECT_FALSE(strips->setStripLengths(ints({3})));
    EXPECT_TRUE(strips->setStripLengths(ints({})));
    strips->setFirstIndex(65533);
    // 65533 + 3 - 1 = 65535, the largest 16-bit index; a length of 4 would reach 65536.
    EXPECT_TRUE(strips->setStripLengths(ints({3})));
    EXPECT_EQ(indicesOf(*strips), (std::vector<int>{65533, 65534, 65535}));
    EXPECT_FALSE(strips->setStripLengths(ints({4})));
    EXPECT_FALSE(strips->setStripLengths(ints({50'000'000})));
    // Still the one triangle from the last accepted lengths.
    EXPECT_EQ(strips->getPrimitiveCount(), 1);
}

TEST(IndexBuffer, IndicesAreCutToSixteenBits) {
    ReferenceCountedPointer<IndexBuffer> buffer(
        new IndexBuffer(IndexBuffer::LINES, 1, ints({70000, 65535})));
    // 70000 - 65536 = 4464, while 65535 just fits.
    EXPECT_EQ(indicesOf(*buffer), (std::vector<int>{4464, 65535}));
    EXPECT_FALSE(buffer->isImplicit());
    // The limit is one past the highest index, so it can itself exceed sixteen bits.
    EXPECT_EQ(buffer->getVertexLimit(), 65536);
    ReferenceCountedPointer<IndexBuffer> empty(new IndexBuffer());
    EXPECT_EQ(empty->getFirstIndex(), -1);
    EXPECT_EQ(empty->getPrimitiveCount(), -1);
    EXPECT_EQ(empty->getPrimitiveType(), 0);
    EXPECT_EQ(empty->getVertexLimit(), 0);
}

TEST(IndexBuffer, VertexLimitCoversWhatADrawReads) {
    struct Case {
        IndexBuffer* buffer;
        int limit;
    };
    // Implicit limits are first index plus vertices used: 10 + 4 * 3 = 22 for triangles, 0 + 2 * 2
    // = 4 for lines. Explicit limits are the highest index plus one: 9 + 1 = 10.
    Case const cases[] = {
        {new IndexBuffer(IndexBuffer::TRIANGLES, 4, 10), 22},
        {new IndexBuffer(IndexBuffer::LINES, 2, 0), 4},
        {new IndexBuffer(10, 5, 3), 8},
        {new IndexBuffer(IndexBuffer::TRIANGLES, 1, ints({4, 9, 2})), 10},
        // Two triangles from three indices would read past the list.
        {new IndexBuffer(IndexBuffer::TRIANGLES, 2, ints({4, 9, 2})), -1},
        {new IndexBuffer(IndexBuffer::TRIANGLES, 0, ints({4, 9, 2})), 0},
    };
    for (Case const& c : cases) {
        // The table holds raw pointers, so each buffer gets its owner here.
        ReferenceCountedPointer<IndexBuffer> hold(c.buffer);
        EXPECT_EQ(c.buffer->getVertexLimit(), c.limit);
    }
}

TEST(IndexBuffer, CommitDuplicateOfAStripArrayIsAnExplicitList) {
    ReferenceCountedPointer<IndexBuffer> plain(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<IndexBuffer> same(plain->commitDuplicate());
    EXPECT_EQ(same.get(), plain.get());

    ReferenceCountedPointer<TriangleStripArray> strips(new TriangleStripArray(10, ints({4, 3})));
    ReferenceCountedPointer<IndexBuffer> list(strips->commitDuplicate());
    ASSERT_NE(list.get(), strips.get());
    EXPECT_EQ(list->getM3GUniqueClassID(), m3g::ClassID::INDEX_BUFFER);
    EXPECT_EQ(list->getPrimitiveType(), IndexBuffer::TRIANGLES);
    EXPECT_EQ(list->getPrimitiveCount(), 3);
    EXPECT_FALSE(list->isImplicit());
    EXPECT_EQ(indicesOf(*list), indicesOf(*strips));
    // The strips use 4 + 3 vertices from 10 on, so the limit is 17 for the copied list too.
    EXPECT_EQ(list->getVertexLimit(), 17);
}

TEST(IndexBuffer, ElementBufferOnlyUnderOpenGles20AboveSixtyFourIndices) {
    struct Case {
        bool es20;
        int indices;
        bool bufferObject;
    };
    // 64 and 65 sit on both sides of the threshold; the third case has enough indices but the
    // wrong GL version.
    for (Case c : {Case{true, 64, false}, Case{true, 65, true}, Case{false, 65, false}}) {
        RecordingGlContext context(c.es20);
        ReferenceCountedPointer<IndexBuffer> buffer(
            new IndexBuffer(IndexBuffer::TRIANGLES, 1, midp::array<int>(c.indices)));
        // Construction makes no GL call; the buffer object is made at the first getBufferObject.
        EXPECT_TRUE(context.gl.calls().empty());
        int const name = buffer->getBufferObject();
        EXPECT_EQ(name != 0, c.bufferObject) << c.indices;
        if (!c.bufferObject) {
            EXPECT_TRUE(context.gl.calls().empty());
            continue;
        }
        auto const data = context.gl.callsTo("glBufferData");
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].ints,
                  (std::vector<long long>{GL_ELEMENT_ARRAY_BUFFER, 2 * c.indices, GL_STATIC_DRAW}));
        EXPECT_EQ(data[0].pointers[0], buffer->getExplicitIndices().data());
        // The binding is back at 0 after loading, so later draws from client memory are not
        // affected.
        EXPECT_EQ(context.gl.callsTo("glBindBuffer").back().ints,
                  (std::vector<long long>{GL_ELEMENT_ARRAY_BUFFER, 0}));
        // New indices are loaded into the same buffer at the next use.
        buffer->setIndices(midp::array<int>(70));
        EXPECT_EQ(buffer->getBufferObject(), name);
        EXPECT_EQ(context.gl.count("glGenBuffers"), 1);
        EXPECT_EQ(context.gl.count("glBufferData"), 2);
    }
}
