/*
 * Checks how a mesh holds, commits, animates, copies and searches its vertex buffer and its
 * per-submesh index buffers and appearances. Small builders make zero-filled vertex buffers and
 * single triangles, and each test assembles a mesh from them and then reads it back through the
 * getters. Pointer comparisons tell a shared object from a replaced one, and reference counts show
 * whether the mesh let go of it. Commit is the main turning point: setters work before it, while
 * afterwards the tests expect them to change nothing.
 */
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/TriangleStripArray.h"
#include "support/Geometry.h"
#include "support/SceneGraph.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <vector>

using m3g::Appearance;
using m3g::IndexBuffer;
using m3g::Mesh;
using m3g::Object3D;
using m3g::VertexArray;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::floatArray;
using testsupport::floatsOf;

namespace {

// Remembers the world time of its last animation pass.
struct WatchedVertexBuffer : VertexBuffer {
    void postAnimate(int time) override { animatedAt = time; }
    // Stays at -1 until a pass arrives; the test animates at 40 and 80, so a real time cannot be
    // mistaken for it.
    int animatedAt = -1;
};

// Only the vertex count matters to the callers, so the coordinates are all zero, with scale 1 and
// no bias. The result is a raw new object that the caller must hand to a counted pointer or a
// mesh.
VertexBuffer* bufferWithVertices(int count) {
    auto* buffer = new VertexBuffer();
    buffer->setPositions(floatArray(3, std::vector<float>(3 * count)), 1, nullptr);
    return buffer;
}

// Makes an explicit list of one triangle. The indices go in unchecked, so a test can name a vertex
// that its buffer lacks, or repeat one as in (0, 0, 0).
IndexBuffer* triangle(int a, int b, int c) {
    midp::array<int> indices(3);
    indices[0] = a;
    indices[1] = b;
    indices[2] = c;
    return new IndexBuffer(IndexBuffer::TRIANGLES, 1, indices);
}

}  // namespace

// With two submeshes the valid indices are 0 and 1, so -1 and 2 sit just outside each end.
TEST(Mesh, SubmeshAccessOutsideTheRangeDoesNothing) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<Mesh> mesh(new Mesh(2, 0));
    EXPECT_EQ(mesh->getSubmeshCount(), 2);
    for (int index : {-1, 2}) {
        mesh->setAppearance(index, appearance);
        mesh->setIndexBuffer(index, triangle(0, 1, 2));
        EXPECT_EQ(mesh->getAppearance(index), nullptr);
        EXPECT_EQ(mesh->getIndexBuffer(index), nullptr);
    }
    // The local pointer is the only holder left: a rejected set must not take a reference.
    EXPECT_EQ(appearance->getRefCount(), 1);
    // The last valid index still works, so the nulls above come from the range check and not from
    // a setter that ignores everything.
    mesh->setAppearance(1, appearance);
    EXPECT_EQ(mesh->getAppearance(1), appearance.get());
}

// Changing the count empties every slot, including those that would still be in range. Going from
// 3 to 2 also clears submeshes 0 and 1, so a caller has to set its entries again afterwards.
TEST(Mesh, SetSubmeshCountReleasesEveryEntry) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<IndexBuffer> indices(triangle(0, 1, 2));
    ReferenceCountedPointer<Mesh> mesh(new Mesh(3, 0));
    for (int i = 0; i < 3; ++i) {
        mesh->setAppearance(i, appearance);
        mesh->setIndexBuffer(i, indices);
    }
    mesh->setSubmeshCount(2);
    EXPECT_EQ(mesh->getSubmeshCount(), 2);
    EXPECT_EQ(mesh->getAppearance(0), nullptr);
    EXPECT_EQ(mesh->getIndexBuffer(1), nullptr);
    // Three slots referred to the same object, so a release missed for any one of them would leave
    // a count above 1.
    EXPECT_EQ(appearance->getRefCount(), 1);
    EXPECT_EQ(indices->getRefCount(), 1);
}

TEST(Mesh, CommitSwapsInCommittedBuffersOnce) {
    // The strip below starts at vertex 3 and is 4 long, so it uses vertices 3 to 6 and needs
    // exactly these seven.
    ReferenceCountedPointer<VertexBuffer> vertices(bufferWithVertices(7));
    midp::array<int> lengths(1);
    lengths[0] = 4;
    ReferenceCountedPointer<m3g::TriangleStripArray> strips(
        new m3g::TriangleStripArray(3, lengths));
    ReferenceCountedPointer<IndexBuffer> plain(triangle(0, 1, 2));
    ReferenceCountedPointer<Mesh> mesh(new Mesh(vertices, strips, nullptr));
    mesh->setSubmeshCount(2);
    mesh->setVertexBuffer(vertices);
    // The entry given to the constructor was dropped by the count change, so the strip has to be
    // set again.
    mesh->setIndexBuffer(0, strips);
    mesh->setIndexBuffer(1, plain);

    mesh->commit();
    EXPECT_FALSE(mesh->isMutable());
    VertexBuffer* committed = mesh->getVertexBuffer();
    // Commit puts a different, immutable buffer into the mesh and leaves the caller's own buffer
    // mutable.
    ASSERT_NE(committed, vertices.get());
    EXPECT_FALSE(committed->isMutable());
    EXPECT_TRUE(vertices->isMutable());
    // An explicit triangle list is kept as the same object; only the strip is replaced.
    EXPECT_EQ(mesh->getIndexBuffer(1), plain.get());
    IndexBuffer* list = mesh->getIndexBuffer(0);
    ASSERT_NE(list, strips.get());
    EXPECT_FALSE(list->isImplicit());
    // A strip of 4 vertices makes 4 - 2 = 2 triangles, which as a plain list takes 2 * 3 = 6
    // indices.
    EXPECT_EQ(list->getIndexCount(), 6);

    // A second commit must not swap again, and the setters after it are ignored: the count stays 2
    // instead of becoming 5, and both buffers keep their identity.
    mesh->commit();
    EXPECT_EQ(mesh->getVertexBuffer(), committed);
    mesh->setVertexBuffer(vertices);
    mesh->setSubmeshCount(5);
    mesh->setIndexBuffer(1, strips);
    EXPECT_EQ(mesh->getVertexBuffer(), committed);
    EXPECT_EQ(mesh->getSubmeshCount(), 2);
    EXPECT_EQ(mesh->getIndexBuffer(1), plain.get());
}

// A submesh is drawable only if each index has data in every array of the vertex buffer, so the
// shortest array sets the limit. Here 4 positions and 3 normals leave indices 0 to 2 usable.
TEST(Mesh, IndicesPastTheVertexDataAreNeverDrawn) {
    ReferenceCountedPointer<VertexBuffer> vertices(bufferWithVertices(4));
    // Normals for three vertices only: index 3 has positions but no normal.
    vertices->setNormals(floatArray(3, std::vector<float>(9)));
    ReferenceCountedPointer<Mesh> mesh(new Mesh(3, 0));
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(0, triangle(0, 1, 2));
    mesh->setIndexBuffer(1, triangle(0, 1, 3));
    // This implicit triangle starts at index 1 and so covers 1, 2 and 3, which goes past the
    // normals just like the explicit one before it.
    mesh->setIndexBuffer(2, new IndexBuffer(IndexBuffer::TRIANGLES, 1, 1));
    EXPECT_TRUE(mesh->isSubmeshDrawable(0));
    EXPECT_FALSE(mesh->isSubmeshDrawable(1));
    EXPECT_FALSE(mesh->isSubmeshDrawable(2));
    // Submesh 3 does not exist, and the query answers false for it.
    EXPECT_FALSE(mesh->isSubmeshDrawable(3));

    // Commit drops the index buffers that failed the check, so an undrawable submesh reads back as
    // null while submesh 0 keeps one.
    mesh->commit();
    EXPECT_NE(mesh->getIndexBuffer(0), nullptr);
    EXPECT_EQ(mesh->getIndexBuffer(1), nullptr);
    EXPECT_EQ(mesh->getIndexBuffer(2), nullptr);

    // Without a vertex buffer not even (0, 0, 0) can be drawn, and commit leaves the mesh mutable
    // so that it can still be completed.
    ReferenceCountedPointer<Mesh> bare(new Mesh(1, 0));
    bare->setIndexBuffer(0, triangle(0, 0, 0));
    EXPECT_FALSE(bare->isSubmeshDrawable(0));
    bare->commit();
    EXPECT_TRUE(bare->isMutable());
}

TEST(Mesh, ReferencesListSubmeshesPresentThenTheVertexBufferAlways) {
    ReferenceCountedPointer<Mesh> mesh(new Mesh(2, 0));
    ReferenceCountedPointer<Appearance> first(new Appearance());
    ReferenceCountedPointer<Appearance> second(new Appearance());
    ReferenceCountedPointer<IndexBuffer> indices(triangle(0, 1, 2));
    ReferenceCountedPointer<m3g::AnimationTrack> track(new m3g::AnimationTrack());
    mesh->addAnimationTrack(track);
    mesh->setAppearance(0, first);
    mesh->setAppearance(1, second);
    mesh->setIndexBuffer(1, indices);
    // Submesh 0 has no index buffer and adds no entry for it, whereas the missing vertex buffer
    // still takes the last place as a null. That gives five entries, with the animation track
    // first.
    EXPECT_EQ(testsupport::referencesOf(*mesh),
              (std::vector<Object3D*>{track, first, second, indices, nullptr}));
    ReferenceCountedPointer<VertexBuffer> vertices(bufferWithVertices(3));
    mesh->setVertexBuffer(vertices);
    EXPECT_EQ(testsupport::referencesOf(*mesh).back(), vertices.get());
}

TEST(Mesh, FindSearchesTheVertexBufferThenAppearancesThenIndexBuffers) {
    ReferenceCountedPointer<Mesh> mesh(new Mesh(1, 0));
    ReferenceCountedPointer<VertexBuffer> vertices(bufferWithVertices(3));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<IndexBuffer> indices(triangle(0, 1, 2));
    mesh->setVertexBuffer(vertices);
    mesh->setAppearance(0, appearance);
    mesh->setIndexBuffer(0, indices);
    // Sharing ID 3 between the objects makes the result depend on search order alone: the
    // appearance wins over the index buffer, and later the vertex buffer wins over both.
    indices->setUserID(3);
    appearance->setUserID(3);
    EXPECT_EQ(mesh->find(3), appearance.get());
    vertices->setUserID(3);
    EXPECT_EQ(mesh->find(3), vertices.get());
}

TEST(Mesh, AnimatesItsVertexBufferOnlyWhileRendered) {
    ReferenceCountedPointer<m3g::AnimationController> controller(new m3g::AnimationController());
    ReferenceCountedPointer<WatchedVertexBuffer> vertices(new WatchedVertexBuffer());
    // One key of value 1 at time 0 in a constant sequence; the test looks only at the time the
    // buffer receives, not at the sampled alpha.
    vertices->addAnimationTrack(testsupport::makeTrack(
        m3g::AnimationTrack::ALPHA,
        testsupport::makeSequence(m3g::KeyframeSequence::STEP, m3g::KeyframeSequence::CONSTANT, 10,
                                  {0}, {{1}}),
        controller));
    ReferenceCountedPointer<Mesh> mesh(new Mesh(vertices, nullptr, nullptr));
    mesh->setRenderingEnable(false);
    mesh->animate(40);
    // With rendering off, the pass at 40 stops at the mesh and never reaches the buffer.
    EXPECT_EQ(vertices->animatedAt, -1);
    mesh->setRenderingEnable(true);
    mesh->animate(80);
    EXPECT_EQ(vertices->animatedAt, 80);
}

TEST(Mesh, DuplicateSharesBuffersAndKeepsTheCommittedState) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<Mesh> mesh(
        new Mesh(bufferWithVertices(3), triangle(0, 1, 2), appearance));
    mesh->setUserID(12);
    // Committing first means the copy has a committed state to inherit. It may also replace
    // buffers, so the checks below compare with what the mesh holds now, not with what it was
    // built from.
    mesh->commit();
    ReferenceCountedPointer<Object3D> object(mesh->duplicate());
    auto* copy = m3g::m3g_cast<Mesh>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getM3GUniqueClassID(), m3g::ClassID::MESH);
    EXPECT_EQ(copy->getUserID(), 12);
    EXPECT_FALSE(copy->isMutable());
    EXPECT_EQ(copy->getVertexBuffer(), mesh->getVertexBuffer());
    EXPECT_EQ(copy->getIndexBuffer(0), mesh->getIndexBuffer(0));
    EXPECT_EQ(copy->getAppearance(0), appearance.get());
}

// Each baked component is value * scale + bias: (100, 200, -300) becomes (2, 2, -3) and (0, 0, 50)
// becomes (1, 0, 0.5). The buffer's own scale and bias must then turn into 1 and 0, or they would
// be applied twice.
TEST(Mesh, PreparingForSkinningBakesScaleAndBiasIntoFloats) {
    ReferenceCountedPointer<VertexBuffer> vertices(new VertexBuffer());
    ReferenceCountedPointer<VertexArray> shorts(
        testsupport::vertexArray<short>(VertexArray::SHORT, 3, {100, 200, -300, 0, 0, 50}));
    float const bias[3] = {1, 0, 0};
    vertices->setPositions(shorts, 0.01f, bias);
    ReferenceCountedPointer<Mesh> mesh(new Mesh(vertices, nullptr, nullptr));
    mesh->preparePositionsForSkinning();
    // Element 0 receives the scale and elements 1 to 3 the bias.
    float scaleBias[4];
    VertexArray* baked = vertices->getPositions(scaleBias);
    ASSERT_NE(baked, shorts.get());
    EXPECT_EQ(baked->getComponentType(), VertexArray::FLOAT);
    EXPECT_EQ(std::vector<float>(scaleBias, scaleBias + 4), (std::vector<float>{1, 0, 0, 0}));
    std::vector<float> const values = floatsOf(baked);
    std::vector<float> const expected = {0.01f * 100 + 1, 0.01f * 200, 0.01f * -300, 1, 0,
                                         0.01f * 50};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(values[i], expected[i]) << i;

    // Plain float positions stay as they are.
    mesh->preparePositionsForSkinning();
    EXPECT_EQ(vertices->getPositions(nullptr), baked);
}

TEST(Mesh, CompanionsNameTheirClassesAndMakeThem) {
    struct Case {
        Object3D* object;
        char const* name;
    };
    Case const cases[] = {
        {new Mesh(), "javax.microedition.m3g.Mesh"},
        {new m3g::SkinnedMesh(), "javax.microedition.m3g.Mesh"},
        {new Appearance(), "javax.microedition.m3g.Appearance"},
        {new m3g::CompositingMode(), "javax.microedition.m3g.CompositingMode"},
        {new m3g::PolygonMode(), "javax.microedition.m3g.PolygonMode"},
        {new m3g::Image2D(), "javax.microedition.m3g.Image2D"},
        {new m3g::Texture2D(), "javax.microedition.m3g.Texture2D"},
        {new VertexBuffer(), "javax.microedition.m3g.VertexBuffer"},
    };
    // SkinnedMesh reports the name of Mesh, so a name does not identify a class by itself. The
    // class ID of the made instance is therefore compared with that of the object the companion
    // came from.
    for (Case const& c : cases) {
        // The table holds raw new objects; this takes over each one for its turn in the loop.
        ReferenceCountedPointer<Object3D> hold(c.object);
        ReferenceCountedPointer<midp::Class> companion(c.object->getClass());
        ReferenceCountedPointer<midp::String> name(companion->getName());
        EXPECT_EQ(testsupport::text(name), c.name);
        ReferenceCountedPointer<Object3D> made(static_cast<Object3D*>(companion->newInstance()));
        ASSERT_NE(made.get(), nullptr) << c.name;
        EXPECT_EQ(made->getM3GUniqueClassID(), c.object->getM3GUniqueClassID());
    }
    // Vertex arrays and index buffers make no instances, so they are never duplicated.
    ReferenceCountedPointer<IndexBuffer> indices(new IndexBuffer());
    ReferenceCountedPointer<Object3D> noCopy(indices->duplicate());
    EXPECT_EQ(noCopy.get(), nullptr);
}
