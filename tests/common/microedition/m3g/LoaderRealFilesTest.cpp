// The loader on three scene files written by real exporting tools (read in place from the
// shared fixtures): what each file's records become and how they are linked.
#include "content/SceneWriter.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"
#include "support/Fixtures.h"
#include "support/SceneLoading.h"

#include <gtest/gtest.h>

#include <map>

using m3g::ClassID::ANIMATION_CONTROLLER;
using m3g::ClassID::ANIMATION_TRACK;
using m3g::ClassID::APPEARANCE;
using m3g::ClassID::CAMERA;
using m3g::ClassID::GROUP;
using m3g::ClassID::IMAGE_2D;
using m3g::ClassID::KEYFRAME_SEQUENCE;
using m3g::ClassID::MESH;
using m3g::ClassID::POLYGON_MODE;
using m3g::ClassID::SKINNED_MESH;
using m3g::ClassID::TEXTURE_2D;
using m3g::ClassID::TRIANGLE_STRIP_ARRAY;
using m3g::ClassID::VERTEX_ARRAY;
using m3g::ClassID::VERTEX_BUFFER;
using m3g::ClassID::WORLD;
using testsupport::fixturePath;
using testsupport::LoadedScene;

namespace {

// The objects the loader made from the file's records, counted by class.
std::map<int, int> createdByClass(std::string const& name) {
    // The state keeps the object of each record, not just the roots, so it can show objects that
    // no root reaches.
    m3g::LoaderState state;
    midp::String* path = midp::String::fromUTF8(fixturePath(name));
    // Keeps a reference to the path beyond the read, independent of the stream that is given it.
    midp::ReferenceCountedHardReference holdPath(path);
    bool const loaded = m3g::Loader::read(new midp::FileInputStreamIPhone(path), state);
    // An ASSERT would not compile in a function that returns a value. After a failed load the
    // counts are still returned, and the caller's comparison fails as well.
    EXPECT_TRUE(loaded) << name;
    std::map<int, int> counts;
    for (int i = 0; i < state.objects.size(); ++i) {
        // Null entries, such as those for records that were passed over, are left out of the
        // counts.
        if (auto* object = static_cast<m3g::Object3D*>(state.objects.elementAt(i)))
            ++counts[object->getM3GUniqueClassID()];
    }
    return counts;
}

// A failed check here does not stop the test, so callers assert that the pointer is not null
// before using it. They also keep the scene in a local for as long as they use the world.
m3g::World* onlyWorld(LoadedScene const& scene) {
    EXPECT_EQ(scene.classIds(), std::vector<int>{WORLD});
    return scene.as<m3g::World>(0, WORLD);
}

}  // namespace

TEST(LoaderRealFiles, SimpleFileReadsItsSupportedRecordsAndPassesOverTheRest) {
    // Stands first in each of these tests, since everything after it needs the fixture files.
    SKIP_WITHOUT_FIXTURES();
    // Background, light and material records are passed over.
    EXPECT_EQ(createdByClass("simple.m3g"), (std::map<int, int>{{APPEARANCE, 1},
                                                                {CAMERA, 1},
                                                                {POLYGON_MODE, 1},
                                                                {TRIANGLE_STRIP_ARRAY, 1},
                                                                {MESH, 1},
                                                                {VERTEX_ARRAY, 2},
                                                                {VERTEX_BUFFER, 1},
                                                                {WORLD, 1}}));
    // A second load, this time as a scene: the counts above show what was made, the scene shows
    // how it is linked.
    LoadedScene scene(testsupport::loadFile(fixturePath("simple.m3g")));
    m3g::World* world = onlyWorld(scene);
    ASSERT_NE(world, nullptr);
    // Children: the mesh, the light (null, so not added) and the camera.
    ASSERT_EQ(world->getChildCount(), 2);
    // The skipped light leaves no gap between the children, so the camera has index 1 and not 2.
    EXPECT_EQ(world->getChild(0)->getM3GUniqueClassID(), MESH);
    EXPECT_EQ(world->getChild(1), world->getActiveCamera());
    // The background record was passed over, so the world's link to it is null.
    EXPECT_EQ(world->getBackground(), nullptr);
    auto* mesh = static_cast<m3g::Mesh*>(world->getChild(0));
    ASSERT_EQ(mesh->getSubmeshCount(), 1);
    EXPECT_TRUE(mesh->isSubmeshDrawable(0));
    m3g::VertexBuffer* vertices = mesh->getVertexBuffer();
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->getVertexCount(), 24);
    // The cast selects the overload that takes a float pointer; a null one is passed because only
    // the array is wanted here. It is checked first because the next line reads through it.
    ASSERT_NE(vertices->getPositions(static_cast<float*>(nullptr)), nullptr);
    EXPECT_EQ(vertices->getPositions(static_cast<float*>(nullptr))->getComponentType(),
              m3g::VertexArray::SHORT);
    ASSERT_NE(vertices->getNormals(), nullptr);
    // Positions are stored as shorts but normals as bytes; the loader keeps the component type of
    // each array.
    EXPECT_EQ(vertices->getNormals()->getComponentType(), m3g::VertexArray::BYTE);
    // The cast relies on the submesh having an appearance, which the record counts above show the
    // file to contain.
    auto* appearance = static_cast<m3g::Appearance*>(mesh->getAppearance(0));
    EXPECT_NE(appearance->getPolygonMode(), nullptr);
    EXPECT_EQ(appearance->getMaterial(), nullptr);  // materials are not read
}

TEST(LoaderRealFiles, AnimatedFileLinksSequencesTracksAndControllers) {
    SKIP_WITHOUT_FIXTURES();
    // Maps are compared whole, so an unexpected class fails the test just as a wrong count does.
    // Controllers, tracks and sequences come in equal numbers, 23 of each.
    EXPECT_EQ(createdByClass("test.m3g"), (std::map<int, int>{{ANIMATION_CONTROLLER, 23},
                                                              {ANIMATION_TRACK, 23},
                                                              {APPEARANCE, 3},
                                                              {CAMERA, 1},
                                                              {POLYGON_MODE, 1},
                                                              {GROUP, 40},
                                                              {IMAGE_2D, 2},
                                                              {TRIANGLE_STRIP_ARRAY, 3},
                                                              {MESH, 2},
                                                              {SKINNED_MESH, 1},
                                                              {TEXTURE_2D, 2},
                                                              {KEYFRAME_SEQUENCE, 23},
                                                              {VERTEX_ARRAY, 9},
                                                              {VERTEX_BUFFER, 3},
                                                              {WORLD, 1}}));
    LoadedScene scene(testsupport::loadFile(fixturePath("test.m3g")));
    m3g::World* world = onlyWorld(scene);
    ASSERT_NE(world, nullptr);
    // Found by following links from the loaded roots, unlike the counts above, which come from the
    // list of records.
    std::vector<m3g::Object3D*> const objects = testsupport::reachableObjects(scene);
    int tracks = 0;
    for (m3g::Object3D* object : objects) {
        if (object->getM3GUniqueClassID() != ANIMATION_TRACK)
            continue;
        auto* track = static_cast<m3g::AnimationTrack*>(object);
        ++tracks;
        // Asserted rather than expected, because the sequence is used two lines below.
        ASSERT_NE(track->getKeyframeSequence(), nullptr);
        ASSERT_NE(track->getController(), nullptr);
        EXPECT_GT(track->getKeyframeSequence()->getKeyframeCount(), 0);
    }
    // The same number as were made from the records, so no track was left unattached. The loop
    // would also pass with no tracks at all without this check.
    EXPECT_EQ(tracks, 23);
    EXPECT_EQ(testsupport::classCounts(objects)[KEYFRAME_SEQUENCE], 23);
    // Runs the linked tracks through the whole world once, at a time of 500.
    EXPECT_EQ(world->animate(500), 0);
}

TEST(LoaderRealFiles, SkinnedMeshIsBoundToItsSkeletonsBones) {
    SKIP_WITHOUT_FIXTURES();
    LoadedScene scene(testsupport::loadFile(fixturePath("test.m3g")));
    m3g::World* world = onlyWorld(scene);
    ASSERT_NE(world, nullptr);
    m3g::SkinnedMesh* skinned = nullptr;
    // The search keeps the last match, which is enough because the file has a single skinned mesh,
    // as the class counts in the test above show.
    for (m3g::Object3D* object : testsupport::reachableObjects(scene)) {
        if (object->getM3GUniqueClassID() == SKINNED_MESH)
            skinned = static_cast<m3g::SkinnedMesh*>(object);
    }
    ASSERT_NE(skinned, nullptr);
    m3g::Group* skeleton = skinned->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    // The skeleton hangs below the mesh itself, not below the world, so a walk over the world's
    // children alone would miss it.
    EXPECT_EQ(skeleton->getParent(), skinned);
    // 37 distinct bones of the file, plus the skeleton group itself in legacy mode.
    EXPECT_EQ(skinned->getBoneCount(), 38);
    // One transform per bone: 37 + 1 = 38, the skeleton group included.
    EXPECT_EQ(skinned->getBoneTransforms().length, 38);
    EXPECT_TRUE(skinned->isLegacy());
    EXPECT_EQ(skinned->getVertexBuffer()->getVertexCount(), 1657);
    m3g::VertexArray* indices = skinned->getSkinIndices();
    ASSERT_NE(indices, nullptr);
    // Skinning looks up bones per vertex, so this array must have as many entries as the vertex
    // buffer has vertices, 1657 in both.
    EXPECT_EQ(indices->getVertexCount(), 1657);
}

TEST(LoaderRealFiles, TexturesCarryTheirImages) {
    SKIP_WITHOUT_FIXTURES();
    LoadedScene scene(testsupport::loadFile(fixturePath("test.m3g")));
    int textures = 0;
    for (m3g::Object3D* object : testsupport::reachableObjects(scene)) {
        if (object->getM3GUniqueClassID() != TEXTURE_2D)
            continue;
        ++textures;
        m3g::Image2D* image = static_cast<m3g::Texture2D*>(object)->getImage();
        ASSERT_NE(image, nullptr);
        // The format, size and level checks are made on both textures, as the loop does not stop
        // at the first.
        EXPECT_EQ(image->getFormat(), m3g::Image2D::RGB);
        EXPECT_EQ(image->getWidth(), 64);
        EXPECT_EQ(image->getHeight(), 64);
        EXPECT_FALSE(image->isMutable());
        // A full chain from 64 down to 1: 64, 32, 16, 8, 4, 2, 1.
        EXPECT_EQ(image->getNumMipMapLevels(), 7);
    }
    // Without the count, a scene with no reachable textures would pass the loop unnoticed.
    EXPECT_EQ(textures, 2);
}

TEST(LoaderRealFiles, CharacterMeshHasFourteenTexturedSubmeshes) {
    SKIP_WITHOUT_FIXTURES();
    // Fourteen appearances and fourteen strip arrays, one pair per submesh, but a single texture
    // and a single image that the submeshes have to share.
    EXPECT_EQ(createdByClass("kitune-miko.m3g"), (std::map<int, int>{{APPEARANCE, 14},
                                                                     {CAMERA, 1},
                                                                     {IMAGE_2D, 1},
                                                                     {TRIANGLE_STRIP_ARRAY, 14},
                                                                     {MESH, 1},
                                                                     {TEXTURE_2D, 1},
                                                                     {VERTEX_ARRAY, 3},
                                                                     {VERTEX_BUFFER, 1},
                                                                     {WORLD, 1}}));
    LoadedScene scene(testsupport::loadFile(fixturePath("kitune-miko.m3g")));
    m3g::World* world = onlyWorld(scene);
    ASSERT_NE(world, nullptr);
    m3g::Mesh* mesh = nullptr;
    // Looked up by class, so the test does not depend on whether the mesh or the camera comes
    // first.
    for (int i = 0; i < world->getChildCount(); ++i) {
        if (world->getChild(i)->getM3GUniqueClassID() == MESH)
            mesh = static_cast<m3g::Mesh*>(world->getChild(i));
    }
    ASSERT_NE(mesh, nullptr);
    // Asserted because the loop below uses 14 as its bound.
    ASSERT_EQ(mesh->getSubmeshCount(), 14);
    m3g::Image2D* image = nullptr;
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(mesh->isSubmeshDrawable(i)) << i;
        auto* appearance = static_cast<m3g::Appearance*>(mesh->getAppearance(i));
        ASSERT_NE(appearance, nullptr);
        // A submesh without a texture is let through. The last image found is kept, and as the
        // file holds just one image, it does not matter which submesh it came from.
        if (m3g::Texture2D* texture = appearance->getTexture(0))
            image = texture->getImage();
    }
    // Fails if none of the fourteen appearances led to an image.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 512);
    EXPECT_EQ(image->getHeight(), 512);
    EXPECT_EQ(mesh->getVertexBuffer()->getVertexCount(), 3176);
}

TEST(LoaderRealFiles, GzipWrappedRealFileLoadsTheSameObjects) {
    SKIP_WITHOUT_FIXTURES();
    std::vector<uint8_t> const plain = testsupport::fixtureBytes("test.m3g");
    // An empty file would make both scenes empty, and their class counts would then agree without
    // proving anything.
    ASSERT_FALSE(plain.empty());
    // The same bytes packed in memory; the loader is given no hint that they are compressed and
    // has to notice it from the data.
    std::vector<uint8_t> const packed =
        content::SceneWriter::gzip(plain, {"test.m3g", "", {}, false});
    LoadedScene fromPlain(testsupport::loadBytes(plain));
    LoadedScene fromPacked(testsupport::loadBytes(packed));
    // The two loads make separate objects, so the comparison is by class counts and not by
    // pointers.
    EXPECT_EQ(testsupport::classCounts(testsupport::reachableObjects(fromPacked)),
              testsupport::classCounts(testsupport::reachableObjects(fromPlain)));
    // The counts do not say which object is the root; this does.
    EXPECT_EQ(fromPacked.classIds(), std::vector<int>{WORLD});
}
