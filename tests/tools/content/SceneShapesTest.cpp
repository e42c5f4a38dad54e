/*
 * Checks the geometry of the ready-made box and quad, and that they fit into a whole scene. The
 * shapes are not rendered: the tests fetch the vertex arrays and strips back from the writer
 * through the shape's references and test them with small vector helpers. One shared check covers
 * position, normal, texture corners and winding of each face, and the quad tests add what it
 * cannot tell. The last test builds a world with a textured and a skinned mesh and compares the
 * order of record types in the written file.
 */
#include "content/SceneShapes.h"
#include "support/SceneFileFraming.h"

#include <gtest/gtest.h>

#include <array>

using content::SceneWriter;
using content::scene::addBox;
using content::scene::addQuad;
using content::scene::AnimationController;
using content::scene::AnimationTrack;
using content::scene::Appearance;
using content::scene::Camera;
using content::scene::Group;
using content::scene::Image2D;
using content::scene::KeyframeSequence;
using content::scene::Ref;
using content::scene::Shape;
using content::scene::Texture2D;
using content::scene::TriangleStripArray;
using content::scene::VertexArray;
using content::scene::VertexBuffer;
using content::scene::World;

namespace {

using Vector = std::array<double, 3>;

// Values lie flat, three to a vertex, so vertex 4 is values 12 to 14. The array must have three
// components and the index must be in range, as neither is checked.
Vector vertex(VertexArray const& array, size_t i) {
    return {array.values[3 * i], array.values[3 * i + 1], array.values[3 * i + 2]};
}
Vector minus(Vector a, Vector b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// For two edges of a triangle the product points towards the side from which its corners run
// counter-clockwise. The winding checks depend on this sign.
Vector cross(Vector a, Vector b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(Vector a, Vector b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Checks that every 4-vertex strip lies on its face, faces outwards and is wound
// counter-clockwise seen from outside.
void expectOutwardStrips(SceneWriter& writer, Shape const& shape, Vector half, size_t faces) {
    // get() gives null for a wrong type or number, so each pointer is asserted before it is used.
    // A failed ASSERT leaves only this helper; the calling test carries on.
    VertexBuffer const* buffer = writer.get<VertexBuffer>(shape.vertexBuffer);
    ASSERT_NE(buffer, nullptr);
    VertexArray const* positions = writer.get<VertexArray>(buffer->positions);
    VertexArray const* normals = writer.get<VertexArray>(buffer->normals);
    // Must hold before element 0 is read below.
    ASSERT_EQ(buffer->texCoords.size(), 1u);
    VertexArray const* texCoords = writer.get<VertexArray>(buffer->texCoords[0].array);
    TriangleStripArray const* strips = writer.get<TriangleStripArray>(shape.indexBuffer);
    ASSERT_TRUE(positions && normals && texCoords && strips);
    // Faces share no vertices, since each needs its own normal and texture corners: a box has 6 *
    // 4 = 24 vertices and 72 position values.
    ASSERT_EQ(shape.vertexCount, faces * 4);
    ASSERT_EQ(positions->values.size(), faces * 12);
    EXPECT_EQ(normals->componentSize, VertexArray::BYTE);
    EXPECT_EQ(strips->stripLengths, std::vector<uint32_t>(faces, 4));
    for (size_t face = 0; face < faces; ++face) {
        size_t const v = face * 4;
        Vector const normal = vertex(*normals, v);
        // Normals are stored as bytes with 127 standing for 1, so the squared length is 127 * 127
        // and dividing by 127 gives the unit normal used below.
        EXPECT_EQ(dot(normal, normal), 127.0 * 127.0);
        Vector const n = {normal[0] / 127, normal[1] / 127, normal[2] / 127};
        double corners[2] = {0, 0};  // texture coordinates seen at 0 and 1
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(vertex(*normals, v + k), normal);
            Vector const p = vertex(*positions, v + k);
            // In each axis a corner lies at plus or minus half the size. For a quad the z half is
            // 0, so its corners must lie in the plane z = 0.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::abs(p[axis]), half[axis]);
            // Compares the corner's distance along the normal with the half size in that
            // direction. With halves {1, 2, 3} and normal (0, -1, 0), a corner at y = -2 gives 2
            // as expected, while one at y = 2 gives -2 and fails.
            EXPECT_EQ(dot(p, n), dot(half, {std::abs(n[0]), std::abs(n[1]), std::abs(n[2])}));
            corners[0] += texCoords->values[2 * (v + k)];
            corners[1] += texCoords->values[2 * (v + k) + 1];
        }
        // With the whole image on a face, each coordinate is 0 at two corners and 1 at the other
        // two, so each sum is 2.
        EXPECT_EQ(corners[0], 2);
        EXPECT_EQ(corners[1], 2);
        // Strip triangles (0, 1, 2) and (2, 1, 3) keep one winding.
        Vector const p0 = vertex(*positions, v), p1 = vertex(*positions, v + 1),
                     p2 = vertex(*positions, v + 2), p3 = vertex(*positions, v + 3);
        // Strictly greater than zero also rules out a triangle without area, whose cross product
        // is zero.
        EXPECT_GT(dot(cross(minus(p1, p0), minus(p2, p0)), n), 0) << "face " << face;
        EXPECT_GT(dot(cross(minus(p1, p2), minus(p3, p2)), n), 0) << "face " << face;
    }
}

}  // namespace

TEST(SceneShapes, BoxFacesPointOutwardsWithWholeImageOnEach) {
    SceneWriter writer;
    Shape const box = addBox(writer, 2, 4, 6);
    // The helper takes half sizes: a box of 2 by 4 by 6 reaches 1, 2 and 3 from its centre.
    expectOutwardStrips(writer, box, {1, 2, 3}, 6);
}

TEST(SceneShapes, QuadFacesPlusZAtTheOrigin) {
    SceneWriter writer;
    Shape const quad = addQuad(writer, 4, 2);
    expectOutwardStrips(writer, quad, {2, 1, 0}, 1);
    // The shared check would pass a quad facing either way, because its depth is 0 and the winding
    // is judged against its own normal. The direction therefore needs this explicit test.
    VertexArray const* normals =
        writer.get<VertexArray>(writer.get<VertexBuffer>(quad.vertexBuffer)->normals);
    EXPECT_EQ(vertex(*normals, 0), (Vector{0, 0, 127}));
}

TEST(SceneShapes, QuadTakesTheTextureWindowItIsGiven) {
    SceneWriter writer;
    // A window whose rows run upwards, as a picture stored bottom row first needs.
    Shape const quad = addQuad(writer, 4, 2, {0.25f, 0.9f, 0.75f, 0.4f});
    VertexBuffer const* buffer = writer.get<VertexBuffer>(quad.vertexBuffer);
    VertexArray const* positions = writer.get<VertexArray>(buffer->positions);
    VertexArray const* texCoords = writer.get<VertexArray>(buffer->texCoords[0].array);
    for (size_t k = 0; k < 4; ++k) {
        Vector const p = vertex(*positions, k);
        // The window is given as left, top, right, bottom. Corners with negative x take 0.25 and
        // the others 0.75; upper corners take 0.9 and lower ones 0.4.
        EXPECT_FLOAT_EQ(texCoords->values[2 * k], p[0] < 0 ? 0.25 : 0.75);
        EXPECT_FLOAT_EQ(texCoords->values[2 * k + 1], p[1] > 0 ? 0.9 : 0.4);
    }
}

TEST(SceneShapes, WorldWithTexturedAndSkinnedMeshesTakesADozenLines) {
    SceneWriter w;
    Ref const camera = w.add(Camera::perspective(60, 4.0f / 3, 1, 100));
    Ref const texture =
        w.add(Texture2D::of(w.add(Image2D::rgb(2, 2, std::vector<uint8_t>(12, 200)))));
    Ref const look = w.add(Appearance::textured(texture));
    // The box adds its five records before the mesh made from it, so they are objects 6 to 10 and
    // the mesh is 11.
    Ref const crate = w.add(addBox(w, 1, 1, 1).mesh(look));
    Ref const controller = w.add(AnimationController{});
    Ref const wave = w.add(
        KeyframeSequence::of(KeyframeSequence::LINEAR, 1000, {{0, {0, 0, 0}}, {500, {0, 1, 0}}}));
    Group tip;
    tip.animationTracks = {
        w.add(AnimationTrack::of(wave, controller, AnimationTrack::TRANSLATION))};
    Ref const tipBone = w.add(tip);
    Ref const rootBone = w.add(Group::of({tipBone}));
    Ref const skeleton = w.add(Group::of({rootBone}));
    // A box has 24 vertices, split evenly here: the first 12 follow the root bone and the last 12
    // the tip.
    Ref const arm =
        w.add(addBox(w, 0.5f, 2, 0.5f)
                  .skinnedMesh(look, skeleton, {{rootBone, 0, 12, 1}, {tipBone, 12, 12, 1}}));
    w.add(World::of({camera, crate, arm}, camera));

    SceneWriter::Output const output = w.write();
    ASSERT_TRUE(output) << output.error;
    testsupport::FramedFile file;
    ASSERT_TRUE(testsupport::splitSceneFile(output.bytes, file));
    std::vector<int> types;
    for (testsupport::FramedRecord const& record : file.records)
        types.push_back(record.type);
    EXPECT_EQ(types, (std::vector<int>{0,  5, 10, 17, 3, 20, 20, 20, 21, 11, 14, 1,
                                       19, 2, 9,  9,  9, 20, 20, 20, 21, 11, 16, 22}));
    // The second box takes 18 to 22, so the skinned mesh is 23 and the world 24.
    EXPECT_EQ(arm.index, 23u);
}
