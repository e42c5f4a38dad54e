/*
 * Checks how a skinned mesh collects bones and weights, reduces them to a few influences per
 * vertex, and turns the bones' current pose into a matrix palette. Bones are groups under the
 * mesh's skeleton; attaching one records its rest pose and adds weight to a range of vertices. The
 * skinning engine then blends positions from the palette, the skin indices and the skin weights.
 * The influence arrays are fixed when first read, so weights have to be added before that, while
 * the pose may change between reads of the palette. Duplication, animation and ownership of the
 * skeleton are covered as well.
 */
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"
#include "support/Geometry.h"
#include "support/SceneGraph.h"
#include "support/SkinnedArm.h"

#include <gtest/gtest.h>

#include <limits>

#include <vector>

using m3g::Group;
using m3g::Node;
using m3g::SkinnedMesh;
using m3g::Transform;
using m3g::VertexArray;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::floatsOf;

namespace {

// A skinned mesh over `vertices` float positions (all zero) with a skeleton group attached.
struct Rig {
    explicit Rig(int vertices) : mesh(new SkinnedMesh()), skeleton(new Group()) {
        auto* buffer = new VertexBuffer();
        // A vector of this size starts out as zeros. Scale 1 and no bias leave the positions as
        // they are.
        buffer->setPositions(testsupport::floatArray(3, std::vector<float>(3 * vertices)), 1,
                             nullptr);
        // The buffer goes in before the skeleton because each bone, the skeleton included, has one
        // weight per vertex. The rig keeps no pointer to the buffer and reads it back through the
        // mesh.
        mesh->setVertexBuffer(buffer);
        mesh->setSkeleton(skeleton);
    }
    // A new bone group under the parent (the skeleton by default).
    Group* bone(Group* parent = nullptr) {
        // The new group is held by its parent, so the raw pointer is good for as long as the
        // skeleton tree lives. It does not count as a bone of the mesh until weight is attached to
        // it.
        auto* node = new Group();
        (parent ? parent : skeleton.get())->addChild(node);
        return node;
    }
    ReferenceCountedPointer<SkinnedMesh> mesh;
    ReferenceCountedPointer<Group> skeleton;
};

// The first read builds the influence arrays and later weights no longer reach them, so call this
// only after the attachments under test.
std::vector<int> skinIndicesOf(SkinnedMesh& mesh, int vertex) {
    midp::array<signed char> out(SkinnedMesh::INFLUENCES);
    mesh.getSkinIndices()->get(vertex, 1, out);
    return std::vector<int>(out.begin(), out.end());
}

std::vector<float> skinWeightsOf(SkinnedMesh& mesh, int vertex) {
    float out[SkinnedMesh::INFLUENCES];
    mesh.getSkinWeights()->get(vertex, 1, out);
    return std::vector<float>(out, out + SkinnedMesh::INFLUENCES);
}

// The mesh's positions blended by the skinning engine with the current palette.
std::vector<float> skinned(SkinnedMesh& mesh) {
    VertexArray* positions = mesh.getVertexBuffer()->getPositions(nullptr);
    int const vertices = positions->getVertexCount();
    // The engine is driven through static calls, so the palette and input must both be set before
    // processSkin; setting them each time keeps one mesh's data out of the next result.
    m3g::OptimizedSkinningEngine::setMatrixPalette(&mesh.getBoneTransforms());
    m3g::OptimizedSkinningEngine::setInput(positions, mesh.getSkinIndices(), mesh.getSkinWeights());
    ReferenceCountedPointer<nio::FloatBuffer> out(testsupport::floatBuffer(3 * vertices));
    m3g::OptimizedSkinningEngine::processSkin(out, vertices, SkinnedMesh::INFLUENCES);
    float const* data = out->lockBuffer();
    // The values are copied out while the buffer is still locked, because the pointer belongs to
    // that lock.
    std::vector<float> values(data, data + 3 * vertices);
    out->unlock();
    return values;
}

void expectNear(std::vector<float> const& actual, std::vector<float> const& expected) {
    // Guards the indexing below. A fatal failure here leaves only this helper; the calling test
    // carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "value " << i;
}

}  // namespace

TEST(SkinnedMesh, SkeletonIsBoneZeroWithNoWeight) {
    Rig rig(3);
    EXPECT_EQ(rig.skeleton->getParent(), rig.mesh.get());
    EXPECT_TRUE(rig.mesh->isLegacy());
    ASSERT_EQ(rig.mesh->getBoneCount(), 1);
    EXPECT_EQ(rig.mesh->getBoneArray()[0], rig.skeleton.get());
    // The skeleton gets a weight array although nothing was attached to it: one zero for each of
    // the three vertices.
    midp::array<int>* weights = rig.mesh->getWeights(rig.skeleton);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(std::vector<int>(weights->begin(), weights->end()), (std::vector<int>{0, 0, 0}));
}

TEST(SkinnedMesh, SkinIndicesKeepTheFourHeaviestBonesInOrder) {
    Rig rig(4);
    std::vector<Group*> bones;
    for (int i = 0; i < 6; ++i) {
        bones.push_back(rig.bone());
        // Bones are numbered in order of first attachment, after the skeleton at 0, so attaching
        // them all up front with an empty range fixes the numbers the checks rely on.
        rig.mesh->addTransform(bones.back(), 0, 0, 0);  // bone index i + 1, no weight
    }
    // Vertex 0: 30 on bone index 2 and 10 on bone index 5.
    rig.mesh->addTransform(bones[1], 30, 0, 1);
    rig.mesh->addTransform(bones[4], 10, 0, 1);
    // Vertex 2: six bones; the four largest magnitudes are kept, earlier bone first on a tie.
    int const weights[6] = {5, -40, 20, 20, 1, 15};
    for (int i = 0; i < 6; ++i)
        rig.mesh->addTransform(bones[i], weights[i], 2, 1);

    // Heaviest first, with the weights divided by their sum: 30/40 and 10/40. Unused slots hold
    // index 0 and weight 0, so they add nothing.
    EXPECT_EQ(skinIndicesOf(*rig.mesh, 0), (std::vector<int>{2, 5, 0, 0}));
    EXPECT_EQ(skinWeightsOf(*rig.mesh, 0), (std::vector<float>{0.75f, 0.25f, 0, 0}));
    // No weight at all: the skeleton group alone.
    EXPECT_EQ(skinIndicesOf(*rig.mesh, 1), (std::vector<int>{0, 0, 0, 0}));
    // A vertex without weights still needs a transform, so the skeleton takes it at full weight
    // instead of leaving it with an all-zero blend.
    EXPECT_EQ(skinWeightsOf(*rig.mesh, 1), (std::vector<float>{1, 0, 0, 0}));
    // By magnitude the order is 40, 20, 20, 15, which are bones 2, 3, 4 and 6; the bones with 5
    // and 1 drop out.
    EXPECT_EQ(skinIndicesOf(*rig.mesh, 2), (std::vector<int>{2, 3, 4, 6}));
    // Shifted by the lowest weight (-40) and divided by the sum of magnitudes (95).
    expectNear(skinWeightsOf(*rig.mesh, 2), {0, 60.0f / 95, 60.0f / 95, 55.0f / 95});
    // The arrays are built once.
    VertexArray* indices = rig.mesh->getSkinIndices();
    rig.mesh->addTransform(bones[5], 100, 1, 1);
    EXPECT_EQ(rig.mesh->getSkinIndices(), indices);
    EXPECT_EQ(skinIndicesOf(*rig.mesh, 1), (std::vector<int>{0, 0, 0, 0}));
}

TEST(SkinnedMesh, RepeatedAttachmentAccumulatesAndKeepsTheFirstRestPose) {
    Rig rig(3);
    Group* bone = rig.bone();
    bone->setTranslation(1, 0, 0);
    // Even a call with no weight and no vertices registers the bone and takes its rest pose, here
    // at x = 1.
    EXPECT_TRUE(rig.mesh->addTransform(bone, 0, 0, 0));
    EXPECT_EQ(rig.mesh->getBoneCount(), 2);
    EXPECT_EQ((*rig.mesh->getWeights(bone))[0], 0);
    rig.mesh->addTransform(bone, 4, 0, 2);
    bone->setTranslation(5, 0, 0);
    // The ranges overlap at vertex 1: 4 on vertices 0 and 1, then 3 on vertices 1 and 2, gives 4,
    // 7, 3.
    rig.mesh->addTransform(bone, 3, 1, 2);
    midp::array<int>* weights = rig.mesh->getWeights(bone);
    EXPECT_EQ(std::vector<int>(weights->begin(), weights->end()), (std::vector<int>{4, 7, 3}));
    EXPECT_EQ(rig.mesh->getBoneCount(), 2);
    Transform expected;
    // The inverse of the pose at the first attachment. Had the second or third call taken it
    // again, the move to x = 5 would have made this -5.
    expected.postTranslate(-1, 0, 0);
    testsupport::expectMatrixNear(*rig.mesh->getBoneTransform(bone),
                                  testsupport::matrixOf(expected));
}

TEST(SkinnedMesh, RangesPastTheVerticesAndBonesPastTheByteAreRefused) {
    Rig rig(3);
    Group* bone = rig.bone();
    // A range must end by the vertex count: 2 + 2 is past 3, while 2 + 1 below just fits. A
    // refused call must not leave the bone registered, which the unchanged bone count confirms.
    EXPECT_FALSE(rig.mesh->addTransform(bone, 1, 2, 2));
    EXPECT_FALSE(rig.mesh->addTransform(bone, 1, -1, 1));
    EXPECT_FALSE(rig.mesh->addWeight(bone, 1, 3, 1));
    EXPECT_EQ(rig.mesh->getBoneCount(), 1);
    EXPECT_EQ(rig.mesh->getWeights(bone), nullptr);
    EXPECT_TRUE(rig.mesh->addTransform(bone, 1, 2, 1));
    // A negative count from the lowest first vertex adds nothing (and does not overflow).
    EXPECT_TRUE(rig.mesh->addWeight(bone, 1, std::numeric_limits<int>::min(), -1));

    for (int i = rig.mesh->getBoneCount(); i < SkinnedMesh::MAX_BONES; ++i)
        ASSERT_TRUE(rig.mesh->addTransform(rig.bone(), 1, 0, 1));
    Group* extra = rig.bone();
    EXPECT_FALSE(rig.mesh->addTransform(extra, 1, 0, 1));
    EXPECT_FALSE(rig.mesh->addBone(extra));
    EXPECT_EQ(rig.mesh->getBoneCount(), SkinnedMesh::MAX_BONES);
    EXPECT_EQ(rig.mesh->getWeights(extra), nullptr);
    // The limit applies to new bones only; one that is already registered still takes more weight
    // when the list is full.
    EXPECT_TRUE(rig.mesh->addTransform(bone, 1, 0, 1));
}

TEST(SkinnedMesh, TwoBoneMeshSkinsToHandComputedPositions) {
    // Positions as a scene file stores them: shorts with scale 0.5. Vertex 3 is on no bone.
    auto* buffer = new VertexBuffer();
    buffer->setPositions(testsupport::vertexArray<short>(VertexArray::SHORT, 3,
                                                         {2, 0, 0, 6, 0, 0, 6, 0, 0, 14, 14, 14}),
                         0.5f, nullptr);
    testsupport::SkinnedArm arm(buffer);

    // In the rest pose the bones change nothing, so only the scale shows: 2 becomes 1, 6 becomes 3
    // and 14 becomes 7.
    expectNear(skinned(*arm.mesh), {1, 0, 0, 3, 0, 0, 3, 0, 0, 7, 7, 7});

    // Pose: the upper bone moves up 1, the lower bone turns 90 degrees about z at its joint
    // (x = 2), and the whole skeleton moves 5 along z.
    arm.upper->setTranslation(0, 1, 0);
    // This leaves the bone's translation alone, so the turn is about the joint: (3, 0, 0) lies (1,
    // 0, 0) from it, which turns into (0, 1, 0).
    arm.lower->setOrientation(90, 0, 0, 1);
    arm.skeleton->setTranslation(0, 0, 5);
    // Vertex 0: (1, 0, 0) + (0, 1, 5). Vertex 2: (3, 0, 0) turned about the joint is (2, 1, 0),
    // plus (0, 1, 5). Vertex 1: halfway between (3, 1, 5) and (2, 2, 5). Vertex 3: + (0, 0, 5).
    expectNear(skinned(*arm.mesh), {1, 1, 5, 2.5f, 1.5f, 5, 2, 2, 5, 7, 7, 12});
}

TEST(SkinnedMesh, PaletteIsThePoseTimesTheRestTransform) {
    Rig rig(1);
    Group* bone = rig.bone();
    bone->setTranslation(3, 0, 0);
    rig.mesh->addTransform(bone, 1, 0, 1);
    bone->setScale(2, 2, 2);
    midp::array<Transform*> const& palette = rig.mesh->getBoneTransforms();
    ASSERT_EQ(palette.length, 2);
    Transform expected;
    // Read from right to left: move the bone's rest position to the origin, scale, move back. A
    // point at x = 3 stays put, and one at x = 4 goes to 1, then 2, then 5.
    expected.postTranslate(3, 0, 0);
    expected.postScale(2, 2, 2);
    expected.postTranslate(-3, 0, 0);
    testsupport::expectMatrixNear(*palette[1], testsupport::matrixOf(expected));
    // The transforms are reused from call to call.
    Transform* first = palette[1];
    // The next call writes into the same objects, so a caller that needs an older palette has to
    // copy it.
    EXPECT_EQ(rig.mesh->getBoneTransforms()[1], first);
}

TEST(SkinnedMesh, DuplicateDrivesItsOwnBones) {
    Rig rig(2);
    Group* upper = rig.bone();
    Group* lower = rig.bone(upper);
    lower->setTranslation(1, 0, 0);
    rig.mesh->addTransform(upper, 2, 0, 1);
    rig.mesh->addTransform(lower, 5, 1, 1);
    upper->setTranslation(0, 4, 0);  // posed before duplication

    // The vertex buffer is shared, but the skeleton tree is cloned and the bone list points at the
    // matching clones in the same order.
    ReferenceCountedPointer<m3g::Object3D> object(rig.mesh->duplicate());
    auto* copy = m3g::m3g_cast<SkinnedMesh>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getVertexBuffer(), rig.mesh->getVertexBuffer());
    Group* copySkeleton = copy->getSkeleton();
    ASSERT_NE(copySkeleton, nullptr);
    EXPECT_NE(copySkeleton, rig.skeleton.get());
    EXPECT_EQ(copySkeleton->getParent(), copy);
    midp::array<Node*> const& bones = copy->getBoneArray();
    ASSERT_EQ(bones.length, 3);
    Node* copyUpper = copySkeleton->getChild(0);
    Node* copyLower = static_cast<Group*>(copyUpper)->getChild(0);
    EXPECT_EQ(bones[0], copySkeleton);
    EXPECT_EQ(bones[1], copyUpper);
    EXPECT_EQ(bones[2], copyLower);
    EXPECT_EQ((*copy->getWeights(copyUpper))[0], 2);
    EXPECT_EQ((*copy->getWeights(copyLower))[1], 5);
    // Weights are looked up by node, and the original has no entry for a node of the copy.
    EXPECT_EQ(rig.mesh->getWeights(copyUpper), nullptr);

    // The pose at duplication is the copy's rest pose: its palette starts as identities and
    // follows only its own bones.
    upper->setTranslation(9, 9, 9);
    for (Transform* transform : copy->getBoneTransforms())
        testsupport::expectMatrixNear(*transform, testsupport::matrixOf(Transform()));
    copyLower->setTranslation(1, 0, 3);
    Transform moved;
    // The lower bone went from (1, 0, 0) to (1, 0, 3). The upper bone's offset of 4 along y is in
    // the rest pose too and cancels, which leaves 3 along z.
    moved.postTranslate(0, 0, 3);
    testsupport::expectMatrixNear(*copy->getBoneTransforms()[2], testsupport::matrixOf(moved));
}

TEST(SkinnedMesh, SkeletonAnimatesOnlyWhileRendered) {
    Rig rig(1);
    ReferenceCountedPointer<m3g::AnimationController> controller(new m3g::AnimationController());
    rig.skeleton->addAnimationTrack(testsupport::makeTrack(
        m3g::AnimationTrack::TRANSLATION,
        testsupport::makeSequence(m3g::KeyframeSequence::STEP, m3g::KeyframeSequence::CONSTANT, 10,
                                  {0}, {{0, 6, 0}}),
        controller));
    float translation[3];
    rig.mesh->setRenderingEnable(false);
    // The track sits on the skeleton but the mesh is animated, so the value arrives only if the
    // mesh passes the call on.
    rig.mesh->animate(5);
    rig.skeleton->getTranslation(translation);
    EXPECT_EQ(translation[1], 0);
    rig.mesh->setRenderingEnable(true);
    rig.mesh->animate(5);
    rig.skeleton->getTranslation(translation);
    EXPECT_EQ(translation[1], 6);
}

TEST(SkinnedMesh, ReferencesEndWithTheSkeletonWhichOutlivesTheMesh) {
    ReferenceCountedPointer<Group> skeleton;
    {
        Rig rig(1);
        skeleton = rig.skeleton;
        midp::array<m3g::Object3D*> none;
        // An empty array is enough to ask for the count; the second call fills an array of that
        // size.
        int const count = rig.mesh->getReferences(none);
        EXPECT_EQ(count, 2);  // the vertex buffer, then the skeleton
        midp::array<m3g::Object3D*> all(count);
        rig.mesh->getReferences(all);
        EXPECT_EQ(all[1], skeleton.get());
        skeleton->setUserID(4);
        EXPECT_EQ(rig.mesh->find(4), skeleton.get());
    }
    // The rig and its mesh are gone and only the outer pointer holds the skeleton. Its parent link
    // must have been cleared, or it would point at a destroyed mesh.
    EXPECT_EQ(skeleton->getParent(), nullptr);
}
