/*
 * Checks how separate vertex arrays are gathered in a buffer and, on commit, copied into one
 * interleaved block that the buffer's arrays then read as views. Before the commit the arrays can
 * be replaced; after it they are fixed, while the default colour and the point sizes can still
 * change. The GL buffer object comes later still: getBufferObject makes it from the committed
 * block on first use, and gives 0 where client memory is used instead. The GL tests judge this by
 * the recorded calls.
 */
#include "microedition/m3g/VertexBuffer.h"
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using m3g::VertexArray;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::floatArray;
using testsupport::floatsOf;
using testsupport::RecordingGlContext;
using testsupport::vertexArray;

namespace {

// n vertices with 3 float positions, 3 byte normals and 4 byte colours, every value distinct.
struct Arrays {
    explicit Arrays(int n) {
        std::vector<float> p;
        std::vector<signed char> normal;
        std::vector<signed char> colour;
        for (int v = 0; v < n; ++v) {
            p.insert(p.end(), {v + 0.5f, v + 1.5f, v + 2.5f});
            // v is stored in a signed byte, so it stays distinct and in range only up to n = 128;
            // the largest n used here is 100.
            normal.insert(normal.end(), {static_cast<signed char>(v), 1, -1});
            colour.insert(colour.end(), {static_cast<signed char>(v), 2, 3, 4});
        }
        positions = floatArray(3, p);
        normals = vertexArray(VertexArray::BYTE, 3, normal);
        colors = vertexArray(VertexArray::BYTE, 4, colour);
    }
    ReferenceCountedPointer<VertexArray> positions;
    ReferenceCountedPointer<VertexArray> normals;
    ReferenceCountedPointer<VertexArray> colors;
};

// The caller takes the new buffer into a counted pointer. Scale 0.5 and bias (1, 2, 3) are four
// different numbers, so a commit that lost or mixed them would show.
VertexBuffer* bufferOf(Arrays const& arrays) {
    auto* buffer = new VertexBuffer();
    float const bias[3] = {1, 2, 3};
    buffer->setPositions(arrays.positions, 0.5f, bias);
    buffer->setNormals(arrays.normals);
    buffer->setColors(arrays.colors);
    return buffer;
}

}  // namespace

TEST(VertexBuffer, VertexCountComesFromTheFirstPresentArray) {
    ReferenceCountedPointer<VertexBuffer> buffer(new VertexBuffer());
    EXPECT_EQ(buffer->getVertexCount(), 0);
    // 9 bytes in threes are 3 vertices.
    buffer->setNormals(vertexArray<signed char>(VertexArray::BYTE, 3, std::vector<signed char>(9)));
    EXPECT_EQ(buffer->getVertexCount(), 3);
    // These are 5 vertices, but the normals are still asked first.
    buffer->setTexCoords(0, floatArray(2, std::vector<float>(10)), 1, nullptr);
    EXPECT_EQ(buffer->getVertexCount(), 3);
    // Positions come before the normals: 6 floats in threes give 2, which is also the smallest of
    // 2, 3 and 5.
    buffer->setPositions(floatArray(3, std::vector<float>(6)), 1, nullptr);
    EXPECT_EQ(buffer->getVertexCount(), 2);
    EXPECT_EQ(buffer->getCommonVertexCount(), 2);
    // This is a single vertex, yet it lowers neither count, so point sizes take no part in them.
    buffer->setPointSizes(floatArray(2, std::vector<float>(2)));
    EXPECT_EQ(buffer->getVertexCount(), 2);
    EXPECT_EQ(buffer->getCommonVertexCount(), 2);
    buffer->setPositions(nullptr, 1, nullptr);
    buffer->setNormals(nullptr);
    // With positions and normals gone, the texture coordinates decide: 10 / 2 = 5.
    EXPECT_EQ(buffer->getVertexCount(), 5);
}

TEST(VertexBuffer, TextureUnitsOutsideZeroAndOneAreIgnored) {
    ReferenceCountedPointer<VertexBuffer> buffer(new VertexBuffer());
    ReferenceCountedPointer<VertexArray> coords(floatArray(2, {0, 0, 1, 1}));
    float const bias[2] = {0.25f, 0.5f};
    buffer->setTexCoords(2, coords, 2, bias);
    buffer->setTexCoords(1, coords, 2, bias);
    // The 9s show whether a call for an absent unit wrote to the output.
    float scaleBias[4] = {9, 9, 9, 9};
    EXPECT_EQ(buffer->getTexCoords(0, scaleBias), nullptr);
    EXPECT_EQ(buffer->getTexCoords(2, scaleBias), nullptr);
    EXPECT_EQ(scaleBias[0], 9);
    EXPECT_EQ(buffer->getTexCoords(1, scaleBias), coords.get());
    // The scale comes first, then the bias; a two-component array has no third bias, which reads
    // as 0.
    EXPECT_EQ(std::vector<float>(scaleBias, scaleBias + 4),
              (std::vector<float>{2, 0.25f, 0.5f, 0}));
    EXPECT_FALSE(m3g::verifyTextureUnit(-1));
}

TEST(VertexBuffer, CommitInterleavesAtAlignedOffsets) {
    Arrays arrays(3);
    ReferenceCountedPointer<VertexBuffer> buffer(bufferOf(arrays));
    buffer->commit();
    EXPECT_FALSE(buffer->isMutable());
    VertexArray* positions = buffer->getPositions(nullptr);
    // The commit puts views on the block in place of the arrays that were set, so a pointer
    // fetched before it is no longer the buffer's.
    ASSERT_NE(positions, arrays.positions.get());
    // Positions take bytes 0 to 11 and normals 12 to 14. Byte 15 is padding, so the colours start
    // at 16, a multiple of 4, and the vertex ends at 20.
    EXPECT_EQ(positions->getDataOffset(), 0);
    EXPECT_EQ(buffer->getNormals()->getDataOffset(), 12);
    EXPECT_EQ(buffer->getColors()->getDataOffset(), 16);
    EXPECT_EQ(positions->getDataStride(), 20);
    EXPECT_EQ(buffer->getColors()->getData(),
              static_cast<void const*>(buffer->getInterleavedData() + 16));
    EXPECT_EQ(floatsOf(positions), floatsOf(arrays.positions));
    EXPECT_EQ(floatsOf(buffer->getNormals()), floatsOf(arrays.normals));
    EXPECT_EQ(floatsOf(buffer->getColors()), floatsOf(arrays.colors));
    float scaleBias[4];
    buffer->getPositions(scaleBias);
    EXPECT_EQ(std::vector<float>(scaleBias, scaleBias + 4), (std::vector<float>{0.5f, 1, 2, 3}));

    // Two short texture coordinates go after the colours.
    ReferenceCountedPointer<VertexBuffer> textured(bufferOf(arrays));
    ReferenceCountedPointer<VertexArray> coords(
        vertexArray<short>(VertexArray::SHORT, 2, {1, 2, 3, 4, 5, 6}));
    float const bias[2] = {0.5f, 0.75f};
    textured->setTexCoords(0, coords, 4, bias);
    textured->commit();
    float texScaleBias[4];
    VertexArray* committedCoords = textured->getTexCoords(0, texScaleBias);
    // Two shorts take bytes 20 to 23, which brings the stride from 20 to 24.
    EXPECT_EQ(committedCoords->getDataOffset(), 20);
    EXPECT_EQ(committedCoords->getDataStride(), 24);
    EXPECT_EQ(floatsOf(committedCoords), floatsOf(coords));
    EXPECT_EQ(std::vector<float>(texScaleBias, texScaleBias + 3),
              (std::vector<float>{4, 0.5f, 0.75f}));
}

TEST(VertexBuffer, ArraysLongerThanTheVertexCountStopAtTheBlock) {
    Arrays three(3);
    Arrays eight(8);
    ReferenceCountedPointer<VertexBuffer> buffer(new VertexBuffer());
    buffer->setPositions(three.positions, 1, nullptr);
    buffer->setNormals(eight.normals);
    // The shortest array sets the length of the block: min(3, 8) = 3, and the remaining five
    // normals are not copied.
    EXPECT_EQ(buffer->getCommonVertexCount(), 3);
    buffer->commit();
    EXPECT_EQ(buffer->getNormals()->getVertexCount(), 3);
    std::vector<float> expected = floatsOf(eight.normals);
    expected.resize(9);
    EXPECT_EQ(floatsOf(buffer->getNormals()), expected);
}

TEST(VertexBuffer, CommittedBufferKeepsItsArrays) {
    Arrays arrays(2);
    ReferenceCountedPointer<VertexBuffer> buffer(bufferOf(arrays));
    buffer->commit();
    VertexArray* positions = buffer->getPositions(nullptr);
    // Setters for the interleaved arrays are ignored from here on, the one for texture coordinates
    // too, although this buffer had none. A change would leave the block and the arrays describing
    // different vertices.
    buffer->setPositions(arrays.positions, 1, nullptr);
    buffer->setNormals(nullptr);
    buffer->setColors(nullptr);
    buffer->setTexCoords(0, arrays.positions, 1, nullptr);
    EXPECT_EQ(buffer->getPositions(nullptr), positions);
    EXPECT_NE(buffer->getNormals(), nullptr);
    EXPECT_EQ(buffer->getTexCoords(0, nullptr), nullptr);
    // Neither of these is part of the block, so both can still be set.
    buffer->setDefaultColor(0x10203040);
    buffer->setPointSizes(arrays.positions);
    EXPECT_EQ(buffer->getDefaultColor(), 0x10203040);
    EXPECT_EQ(buffer->getPointSizes(), arrays.positions.get());
    // A second commit changes nothing.
    buffer->commit();
    EXPECT_EQ(buffer->getPositions(nullptr), positions);
}

TEST(VertexBuffer, DuplicateSharesArraysAndStartsMutable) {
    Arrays arrays(2);
    ReferenceCountedPointer<VertexBuffer> buffer(bufferOf(arrays));
    buffer->setDefaultColor(0x7F000000);
    buffer->setTexCoords(1, arrays.positions, 3, nullptr);
    buffer->commit();
    ReferenceCountedPointer<m3g::Object3D> object(buffer->duplicate());
    auto* copy = static_cast<VertexBuffer*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isMutable());
    EXPECT_EQ(copy->getInterleavedData(), nullptr);
    // The copy's arrays are the views that the committed buffer made, while the block itself and
    // the buffer object are not carried over.
    EXPECT_EQ(copy->getPositions(nullptr), buffer->getPositions(nullptr));
    EXPECT_EQ(copy->getNormals(), buffer->getNormals());
    EXPECT_EQ(copy->getTexCoords(1, nullptr), buffer->getTexCoords(1, nullptr));
    EXPECT_EQ(copy->getDefaultColor(), 0x7F000000);
    EXPECT_EQ(copy->getVertexCount(), 2);
    EXPECT_EQ(copy->getBufferObject(), 0);
}

TEST(VertexBuffer, BufferObjectIsMadeOnFirstUseOnTheGlThread) {
    RecordingGlContext context(true);
    // Deletions an earlier test of the process left waiting go first, so that only this
    // buffer's is counted below.
    midp::OpenGLESManager::flushDeletedTextures();
    context.gl.clear();
    std::thread::id const glThread = std::this_thread::get_id();
    bool offThread = false;
    // Watches the thread of the GL calls from here on, since GL works only on a thread where the
    // context is current.
    context.gl.onCall([&](testsupport::GlCall const&) {
        offThread = offThread || std::this_thread::get_id() != glThread;
    });
    Arrays arrays(13);  // 13 x 20 = 260 bytes
    ReferenceCountedPointer<VertexBuffer> buffer(bufferOf(arrays));
    // A commit on another thread may build the block but must not touch GL.
    std::thread([&] { buffer->commit(); }).join();
    EXPECT_TRUE(context.gl.calls().empty());

    int const name = buffer->getBufferObject();
    EXPECT_NE(name, 0);
    EXPECT_FALSE(offThread);
    // The last bind is to 0. With a buffer left bound, GL would take later client pointers as
    // offsets into it.
    EXPECT_EQ(context.gl.names(), (std::vector<std::string>{"glGenBuffers", "glBindBuffer",
                                                            "glBufferData", "glBindBuffer"}));
    auto const data = context.gl.callsTo("glBufferData")[0];
    EXPECT_EQ(data.ints, (std::vector<long long>{GL_ARRAY_BUFFER, 260, GL_STATIC_DRAW}));
    EXPECT_EQ(data.pointers[0], buffer->getInterleavedData());
    EXPECT_EQ(context.gl.callsTo("glBindBuffer")[1].ints,
              (std::vector<long long>{GL_ARRAY_BUFFER, 0}));

    context.gl.clear();
    EXPECT_EQ(buffer->getBufferObject(), name);
    EXPECT_TRUE(context.gl.calls().empty());
    // Dropping the last reference only queues the name; the flush, which handles buffers as well
    // as textures, sends the delete from this thread.
    buffer = nullptr;
    midp::OpenGLESManager::flushDeletedTextures();
    ASSERT_EQ(context.gl.count("glDeleteBuffers"), 1);
    EXPECT_EQ(context.gl.callsTo("glDeleteBuffers")[0].ints.back(), name);
}

TEST(VertexBuffer, SmallBuffersAndOpenGles11UseClientMemory) {
    // 240 bytes under ES 2.0 stay in client memory while the 260 of the test above get a buffer,
    // so the limit lies between them. Under ES 1.1 even 100 x 20 = 2000 bytes get none.
    for (auto [es20, vertices] : {std::pair{true, 12}, std::pair{false, 100}}) {
        RecordingGlContext context(es20);
        Arrays arrays(vertices);  // 12 x 20 = 240 bytes
        ReferenceCountedPointer<VertexBuffer> buffer(bufferOf(arrays));
        buffer->commit();
        EXPECT_EQ(buffer->getBufferObject(), 0);
        EXPECT_TRUE(context.gl.calls().empty());
    }
}
