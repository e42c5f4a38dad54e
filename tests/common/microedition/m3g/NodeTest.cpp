/*
 * Checks the transform, animation and hierarchy behaviour that nodes share, using groups as the
 * concrete type. Transform setters and animation samples go in, and composite matrices or 16.16
 * fixed-point getters, where 65536 is 1, show what was stored. A small fixed tree serves the tests
 * that walk parent links to find a path or a transform between two nodes. Those walks use a static
 * node list and lock, so the tests also check that the list is empty again afterwards, even with
 * two threads at work.
 */
#include "microedition/m3g/Group.h"
#include "support/SceneGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using m3g::AnimationTrack;
using m3g::Group;
using m3g::Transform;
using midp::ReferenceCountedPointer;
using testsupport::expectMatrixNear;
using testsupport::Matrix;
using testsupport::matrixOf;
using testsupport::transformOf;

namespace {

// Two steps of 16.16 fixed point, since one step is 1/65536. Matrix checks allow four times as
// much because scale and translation enlarge the rounding of the orientation.
constexpr float kFixedTolerance = 1.0f / 32768;

// Matrices are written row by row, so elements 3, 7 and 11 hold the translation.
Matrix const kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

midp::array<float> values(std::initializer_list<float> list) {
    midp::array<float> out(static_cast<int>(list.size()));
    std::copy(list.begin(), list.end(), out.begin());
    return out;
}

// Reads the quaternion as x, y, z, w in 16.16, so that tests can compare exact integers.
std::array<int, 4> orientationOf(m3g::Transformable const& t) {
    std::array<int, 4> q;
    t.getOrientationQuatx(q.data());
    return q;
}

// root -> a -> b, root -> c, and an unrelated root.
struct Tree {
    // The groups already exist here, because the member initialisers below run before this body. A
    // point in b is scaled by 2 and moved by (0, 2, 0), then turned 90 degrees about z and moved
    // by (1, 0, 0), so b's origin lands at (-1, 0, 0) in root.
    Tree() {
        root->addChild(a);
        a->addChild(b);
        root->addChild(c);
        a->setTranslation(1, 0, 0);
        a->setOrientation(90, 0, 0, 1);
        b->setTranslation(0, 2, 0);
        b->setScale(2, 2, 2);
        c->setTranslation(5, 0, 0);
    }
    ReferenceCountedPointer<Group> root{new Group()};
    ReferenceCountedPointer<Group> a{new Group()};
    ReferenceCountedPointer<Group> b{new Group()};
    ReferenceCountedPointer<Group> c{new Group()};
    // Never attached to root, so no chain of parents joins it to the other groups.
    ReferenceCountedPointer<Group> other{new Group()};
};

}  // namespace

TEST(Transformable, CompositeIsTranslateRotateScaleThenMatrix) {
    ReferenceCountedPointer<Group> node(new Group());
    node->setTranslation(1, 2, 3);
    node->setOrientation(90, 0, 0, 1);
    node->setScale(2, 2, 2);
    // The general matrix applies first to a point: its shift (1, 0, 0) is scaled to (2, 0, 0),
    // turned to (0, 2, 0) and added to (1, 2, 3), which gives the expected translation (1, 4, 3).
    Transform general;
    general.postTranslate(1, 0, 0);
    node->setTransform(&general);

    Transform composite;
    node->getCompositeTransform(&composite);
    expectMatrixNear(composite, {0, -2, 0, 1, 2, 0, 0, 4, 0, 0, 2, 3, 0, 0, 0, 1},
                     4 * kFixedTolerance);

    // Null stands for identity, so the extra shift goes away and y falls from 4 back to 2.
    node->setTransform(nullptr);
    node->getCompositeTransform(&composite);
    expectMatrixNear(composite, {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
                     4 * kFixedTolerance);

    // The cumulative form multiplies the node's composite onto the right of what is already there,
    // so x becomes 10 + 1 = 11. The opposite order would send the shift through the rotation and
    // scale and change y instead.
    Transform cumulative;
    cumulative.postTranslate(10, 0, 0);
    node->getCompositeTransformCumulative(&cumulative);
    expectMatrixNear(cumulative, {0, -2, 0, 11, 2, 0, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1},
                     4 * kFixedTolerance);
}

TEST(Transformable, OrientationPassesThroughFixedPoint) {
    ReferenceCountedPointer<Group> node(new Group());
    EXPECT_EQ(orientationOf(*node), (std::array<int, 4>{0, 0, 0, 65536}));
    node->setOrientation(90, 0, 0, 1);
    // The sine and cosine of 45 degrees are 0.70710678, or 46340.95 in 16.16, and the fraction is
    // cut off, not rounded up.
    EXPECT_EQ(orientationOf(*node), (std::array<int, 4>{0, 0, 46340, 46340}));

    Transform composite;
    node->getCompositeTransform(&composite);
    // A point on the x axis must land on the y axis, which fixes the direction of the turn as well
    // as its size.
    float v[4] = {1, 0, 0, 1};
    composite.transform(v, 4);
    EXPECT_NEAR(v[0], 0, kFixedTolerance);
    EXPECT_NEAR(v[1], 1, kFixedTolerance);

    // The quaternion is normalised on the way in, so a w of 2 is stored as 1.
    node->setOrientationQuat(0, 0, 0, 2);
    EXPECT_EQ(orientationOf(*node), (std::array<int, 4>{0, 0, 0, 65536}));
}

// 1e-6 times 65536 is about 0.07, which becomes 0 in fixed point. Such a quaternion has no length
// to normalise by, just like the all-zero one, so the earlier orientation stays.
TEST(Transformable, QuaternionTooSmallForFixedPointKeepsOrientation) {
    ReferenceCountedPointer<Group> node(new Group());
    node->setOrientation(90, 0, 0, 1);
    node->setOrientationQuat(0, 0, 0, 0);
    node->setOrientationQuat(1e-6f, 0, 0, 0);
    EXPECT_EQ(orientationOf(*node), (std::array<int, 4>{0, 0, 46340, 46340}));
}

TEST(Transformable, TranslationAndScaleSetters) {
    ReferenceCountedPointer<Group> node(new Group());
    node->setTranslation(1, 2, 3);
    // Translate adds to the current value, (1, 2, 3) + (1, 1, 1), while a zero step leaves it
    // alone.
    node->translate(1, 1, 1);
    node->translate(0, 0, 0);
    float t[3];
    node->getTranslation(t);
    EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{2, 3, 4}));

    // An array with fewer than three elements is left untouched instead of being partly filled.
    midp::array<float> tooShort = values({9, 9});
    node->getTranslation(tooShort);
    EXPECT_EQ(tooShort[1], 9);

    // These are 16.16 values: 131072 / 65536 = 2, then 1, then 0.5.
    node->setScalex(131072, 65536, 32768);
    float s[3];
    node->getScale(s);
    EXPECT_EQ(std::vector<float>(s, s + 3), (std::vector<float>{2, 1, 0.5f}));
}

TEST(Transformable, AnimatedPropertiesTakeTheSumOfTheirSamples) {
    ReferenceCountedPointer<Group> node(new Group());
    node->setScale(3, 3, 3);
    // Samples only collect until postAnimate applies their sum, here (1, 0, 0) + (0, 2, 0) = (1,
    // 2, 0). The sum replaces the node's value, which is why the later pass gives (0, 0, 5) and
    // not (1, 2, 5).
    node->updateAnimationProperty(AnimationTrack::TRANSLATION, values({1, 0, 0}));
    node->updateAnimationProperty(AnimationTrack::TRANSLATION, values({0, 2, 0}));
    // Opposite-sign quaternions for one rotation blend to it instead of cancelling.
    node->updateAnimationProperty(AnimationTrack::ORIENTATION,
                                  values({0, 0, 0.35355339f, 0.35355339f}));
    // Each sample is half of the 90 degree quaternion. Flipping the second one's sign before
    // adding gives the whole of it, whereas a plain sum would be zero.
    node->updateAnimationProperty(AnimationTrack::ORIENTATION,
                                  values({0, 0, -0.35355339f, -0.35355339f}));
    node->postAnimate(0);

    float t[3];
    node->getTranslation(t);
    EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{1, 2, 0}));
    float s[3];
    node->getScale(s);
    EXPECT_EQ(s[0], 3) << "a property no track touched keeps its value";
    EXPECT_EQ(orientationOf(*node), (std::array<int, 4>{0, 0, 46340, 46340}));

    // The sums start again from zero in the next pass.
    node->updateAnimationProperty(AnimationTrack::TRANSLATION, values({0, 0, 5}));
    node->postAnimate(0);
    node->getTranslation(t);
    EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{0, 0, 5}));
}

// An orientation sum of zero has no direction, and samples with too few values, two for a
// translation or three for an orientation, are skipped. After the pass the node therefore keeps
// what the setters gave it.
TEST(Transformable, ZeroOrientationSumAndShortSamplesChangeNothing) {
    ReferenceCountedPointer<Group> node(new Group());
    node->setOrientation(90, 0, 0, 1);
    node->setTranslation(1, 1, 1);
    node->updateAnimationProperty(AnimationTrack::ORIENTATION, values({0, 0, 0, 0}));
    node->updateAnimationProperty(AnimationTrack::TRANSLATION, values({7, 7}));
    node->updateAnimationProperty(AnimationTrack::ORIENTATION, values({1, 0, 0}));
    node->postAnimate(0);
    EXPECT_EQ(orientationOf(*node), (std::array<int, 4>{0, 0, 46340, 46340}));
    float t[3];
    node->getTranslation(t);
    EXPECT_EQ(t[0], 1);
}

TEST(Node, AlphaAndVisibilitySamples) {
    ReferenceCountedPointer<Group> node(new Group());
    // The cases run in order on one node and build on each other: the visibility rows expect the
    // alpha left by the row before them, and the last row expects rendering to be still enabled.
    struct Case {
        int property;
        float sample;
        bool enabled;
        int alpha;
    } const cases[] = {
        {AnimationTrack::ALPHA, 1.0f, true, 65536},
        {AnimationTrack::ALPHA, 0.25f, true, 16384},
        {AnimationTrack::VISIBILITY, 0.5f, false, 16384},
        {AnimationTrack::VISIBILITY, 0.51f, true, 16384},
        {AnimationTrack::ALPHA, 1e12f, true, INT32_MAX},
    };
    // Unlike the transform properties, these samples take effect at once, with no postAnimate
    // call. An alpha of 0.25 becomes 16384, and 1e12 is clamped to the largest int instead of
    // overflowing.
    for (auto const& c : cases) {
        node->updateAnimationProperty(c.property, values({c.sample}));
        EXPECT_EQ(node->isRenderingEnabled(), c.enabled) << c.property << " " << c.sample;
        EXPECT_EQ(node->getAlphaFactorx(), c.alpha) << c.property << " " << c.sample;
    }
    // An empty sample is ignored, so the clamped alpha remains.
    node->updateAnimationProperty(AnimationTrack::ALPHA, midp::array<float>());
    EXPECT_EQ(node->getAlphaFactorx(), INT32_MAX);

    // Integer samples are already in 16.16 and are used without conversion. The visibility limit
    // differs slightly from the float path: 32768, which is 0.5, enables rendering here, while the
    // float sample 0.5 disables it.
    midp::array<int> fixed(1);
    fixed[0] = 32767;
    node->updateAnimationProperty(AnimationTrack::VISIBILITY, fixed);
    EXPECT_FALSE(node->isRenderingEnabled());
    fixed[0] = 32768;
    node->updateAnimationProperty(AnimationTrack::VISIBILITY, fixed);
    EXPECT_TRUE(node->isRenderingEnabled());
    fixed[0] = 1234;
    node->updateAnimationProperty(AnimationTrack::ALPHA, fixed);
    EXPECT_EQ(node->getAlphaFactorx(), 1234);

    node->setAlphaFactor(0.5f);
    EXPECT_EQ(node->getAlphaFactorx(), 32768);
    EXPECT_FLOAT_EQ(node->getAlphaFactor(), 0.5f);
}

TEST(Node, GetTransformToFollowsTheParentChain) {
    Tree tree;
    // The linear part is a 90 degree turn about z times 2, and the translation is (1, 0, 0) plus
    // the turned (0, 2, 0), so (-1, 0, 0). Going from root to b gives the inverse, with scale 0.5
    // and translation (0, -0.5, 0).
    Matrix const bToRoot = {0, -2, 0, -1, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    struct Case {
        char const* name;
        m3g::Node* from;
        m3g::Node* to;
        bool found;
        Matrix expected;
    } const cases[] = {
        {"child to grandparent", tree.b, tree.root, true, bToRoot},
        {"grandparent to child",
         tree.root,
         tree.b,
         true,
         {0, 0.5f, 0, 0, -0.5f, 0, 0, -0.5f, 0, 0, 0.5f, 0, 0, 0, 0, 1}},
        {"child to parent", tree.b, tree.a, true, {2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 0, 0, 0, 0, 1}},
        {"node to itself", tree.b, tree.b, true, kIdentity},
        {"siblings' branches", tree.b, tree.c, false, {}},
        {"sibling to sibling", tree.c, tree.a, false, {}},
        {"unrelated trees", tree.b, tree.other, false, {}},
    };
    // A transform is found only when one node is an ancestor of the other, or both are the same.
    // Two branches that meet at root count as not found, just like separate trees.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Transform out;
        EXPECT_EQ(c.from->getTransformTo(c.to, &out), c.found);
        // A failed lookup promises nothing about its output, so the empty matrices in the table
        // are not compared.
        if (c.found)
            expectMatrixNear(out, c.expected, 4 * kFixedTolerance);
    }
    // Successful and failed lookups alike must empty the shared list and release its lock, or the
    // next call would start from stale nodes.
    EXPECT_EQ(m3g::Node::s_nodeList->size(), 0);
    EXPECT_FALSE(m3g::Node::s_nodeListLocked.load());
    EXPECT_FALSE(tree.b->getTransformTo(nullptr, nullptr));
}

TEST(Node, GetPathToParentListsTheNodesBelowTheAncestor) {
    Tree tree;
    ReferenceCountedPointer<util::VectorSE<m3g::Node>> path(new util::VectorSE<m3g::Node>());
    // The path runs upwards from the starting node and leaves out the ancestor itself, which gives
    // b, then a.
    EXPECT_TRUE(m3g::getPathToParent(tree.b, tree.root, path));
    ASSERT_EQ(path->size(), 2);
    EXPECT_EQ(path->elementAt(0), tree.b.get());
    EXPECT_EQ(path->elementAt(1), tree.a.get());
    // Cleared so that the next size counts only the second walk.
    path->removeAllElements();
    EXPECT_FALSE(m3g::getPathToParent(tree.b, tree.c, path));
    // A failed walk leaves what it visited, namely b, a and root, so a caller that reuses the path
    // must clear it.
    EXPECT_EQ(path->size(), 3);
}

// Each thread has its own tree, so what they share is the static list and its lock. One looks
// upwards and the other downwards, and a mix-up between them would show as a failed lookup or a
// wrong matrix.
TEST(Node, GetTransformToIsSafeFromTwoThreads) {
    Tree first;
    Tree second;
    Transform expectedFirst;
    Transform expectedSecond;
    // The expected results are computed before any thread starts. Repeating the same calculation
    // must give the same floats, so the workers compare exactly, without a tolerance.
    ASSERT_TRUE(first.b->getTransformTo(first.root, &expectedFirst));
    ASSERT_TRUE(second.root->getTransformTo(second.b, &expectedSecond));
    std::atomic<int> mismatches{0};
    auto worker = [&mismatches](m3g::Node* from, m3g::Node* to, Transform const& expected) {
        for (int i = 0; i < 300; ++i) {
            Transform out;
            if (!from->getTransformTo(to, &out) || matrixOf(out) != matrixOf(expected)) {
                mismatches.fetch_add(1);
            }
        }
    };
    // std::thread copies its arguments, and cref passes the expected transform by reference
    // instead. That is valid because both threads are joined before these locals go away.
    std::thread one(worker, first.b.get(), first.root.get(), std::cref(expectedFirst));
    std::thread two(worker, second.root.get(), second.b.get(), std::cref(expectedSecond));
    one.join();
    two.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(m3g::Node::s_nodeList->size(), 0);
}

// User ID, alpha and transform carry over, while rendering, scope and parent return to their
// defaults of enabled, -1 and none. The source gets a different value for each of these, so copied
// and reset fields can be told apart.
TEST(Node, DuplicateIsAnEnabledRootWithCopiedTransform) {
    ReferenceCountedPointer<Group> parent(new Group());
    ReferenceCountedPointer<Group> node(new Group());
    parent->addChild(node);
    node->setUserID(42);
    node->setRenderingEnable(false);
    node->setScope(5);
    node->setAlphaFactorx(1000);
    node->setTranslation(1, 2, 3);
    node->setScale(2, 2, 2);
    node->setOrientation(90, 0, 0, 1);
    Transform general;
    general.postTranslate(0, 0, 9);
    node->setTransform(&general);

    ReferenceCountedPointer<Group> copy(static_cast<Group*>(node->duplicate()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getUserID(), 42);
    EXPECT_TRUE(copy->isRenderingEnabled());
    EXPECT_EQ(copy->getScope(), -1);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getAlphaFactorx(), 1000);
    Transform expected;
    Transform actual;
    node->getCompositeTransform(&expected);
    copy->getCompositeTransform(&actual);
    EXPECT_EQ(matrixOf(actual), matrixOf(expected));

    // The general matrix is copied, not shared.
    node->setTransform(nullptr);
    copy->getCompositeTransform(&actual);
    EXPECT_EQ(matrixOf(actual), matrixOf(expected));
}
