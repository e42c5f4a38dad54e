/*
 * Checks the behaviour that scene objects share: holding animation tracks, being found by user ID,
 * running animation passes, casting by class id and naming their class through a companion object.
 * A track ties a keyframe sequence to a controller; an animate call turns the tracks' weighted
 * values into property updates on the object and then runs a closing hook. ProbeGroup counts both
 * steps without changing their effect, and IdObject reports whatever class id it is given. Each
 * test builds its own objects, so no state passes from one test to the next.
 */
#include "microedition/m3g/World.h"
#include "support/SceneGraph.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using m3g::AnimationController;
using m3g::AnimationTrack;
using m3g::Group;
using m3g::Object3D;
using midp::ReferenceCountedPointer;
using testsupport::text;

namespace {

// A group that counts the hook calls of its animation passes.
class ProbeGroup : public Group {
public:
    // Counts the call and then forwards it, so the property still changes and a test can read the
    // result back from the node.
    void updateAnimationProperty(int property, midp::array<float> const& value) override {
        ++updates;
        Group::updateAnimationProperty(property, value);
    }
    void postAnimate(int time) override {
        ++postAnimates;
        Group::postAnimate(time);
    }
    // Both counters run from construction and are not reset by animate, so a second pass adds to
    // the totals of the first.
    int updates = 0;
    int postAnimates = 0;
};

// An object of any class id, for the downcast table.
class IdObject : public Object3D {
public:
    // The id is not checked against the C++ type, so an object can claim to be a mesh without
    // having any mesh data.
    explicit IdObject(int id) : m_id(id) {}
    int getM3GUniqueClassID() const override { return m_id; }

private:
    int m_id;
};

}  // namespace

TEST(Object3D, TracksAttachInOrderAndDetachFirstOccurrence) {
    ReferenceCountedPointer<m3g::Background> object(new m3g::Background());
    ReferenceCountedPointer<AnimationTrack> a(new AnimationTrack());
    ReferenceCountedPointer<AnimationTrack> b(new AnimationTrack());
    object->removeAnimationTrack(a);  // nothing attached yet
    object->addAnimationTrack(a);
    object->addAnimationTrack(b);
    object->addAnimationTrack(a);
    object->addAnimationTrack(nullptr);
    // The null track is ignored, while the repeated one takes a slot of its own: a, b, a.
    EXPECT_EQ(object->getAnimationTrackCount(), 3);
    // One reference belongs to the test's own pointer and one to each of the two slots that hold
    // a.
    EXPECT_EQ(a->getRefCount(), 3);

    // Only the slot at index 0 goes; b moves down from 1 to 0 and the later a from 2 to 1.
    object->removeAnimationTrack(a);
    ASSERT_EQ(object->getAnimationTrackCount(), 2);
    EXPECT_EQ(object->getAnimationTrack(0), b.get());
    EXPECT_EQ(object->getAnimationTrack(1), a.get());
    EXPECT_EQ(object->getAnimationTrack(2), nullptr);
    EXPECT_EQ(object->getAnimationTrack(-1), nullptr);

    // Sized for the two tracks that are left. Nothing else has been set on this background, so the
    // tracks are all it refers to, in attachment order.
    midp::array<Object3D*> refs(2);
    EXPECT_EQ(object->getReferences(refs), 2);
    EXPECT_EQ(refs[0], b.get());
}

TEST(Object3D, FindPrefersItselfThenTheLastAddedTrack) {
    ReferenceCountedPointer<m3g::Background> object(new m3g::Background());
    ReferenceCountedPointer<AnimationTrack> first(new AnimationTrack());
    ReferenceCountedPointer<AnimationTrack> second(new AnimationTrack());
    first->setUserID(4);
    second->setUserID(4);
    object->addAnimationTrack(first);
    object->addAnimationTrack(second);
    // Both tracks carry ID 4, and the one attached later wins. Once the object has the same ID, it
    // comes before either of them.
    EXPECT_EQ(object->find(4), second.get());
    object->setUserID(4);
    EXPECT_EQ(object->find(4), object.get());

    // A finder keeps its first match: second has the same ID but does not replace first. A null
    // argument leaves the result empty.
    m3g::Object3DFinder finder(4);
    finder.find(nullptr);
    EXPECT_EQ(finder.getFound(), nullptr);
    finder.find(first);
    finder.find(second);
    EXPECT_EQ(finder.getFound(), first.get());
}

TEST(Object3D, AnimateWithoutTracksSkipsPostAnimateButAnimatesChildren) {
    ReferenceCountedPointer<ProbeGroup> parent(new ProbeGroup());
    ReferenceCountedPointer<ProbeGroup> child(new ProbeGroup());
    parent->addChild(child);
    ReferenceCountedPointer<m3g::KeyframeSequence> sequence(testsupport::makeSequence(
        m3g::KeyframeSequence::LINEAR, m3g::KeyframeSequence::CONSTANT, 0, {0}, {{1, 2, 3}}));
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    // The only track hangs on the child, so whatever the child counts must have come down through
    // the parent's animate call.
    child->addAnimationTrack(testsupport::makeTrack(AnimationTrack::SCALE, sequence, controller));

    EXPECT_EQ(parent->animate(100), 0);
    EXPECT_EQ(parent->postAnimates, 0);
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(child->postAnimates, 1);
}

TEST(Object3D, TracksWithoutControllerOrWithZeroWeightContributeNothing) {
    ReferenceCountedPointer<ProbeGroup> node(new ProbeGroup());
    ReferenceCountedPointer<m3g::KeyframeSequence> sequence(testsupport::makeSequence(
        m3g::KeyframeSequence::LINEAR, m3g::KeyframeSequence::CONSTANT, 0, {0}, {{1}}));
    // Not exactly zero, but 1e-20 lies below the limit of 2 to the minus 63 (about 1.08e-19), so
    // the track counts as having no weight.
    ReferenceCountedPointer<AnimationController> tiny(new AnimationController());
    tiny->setWeight(1e-20f);
    ReferenceCountedPointer<AnimationController> negative(new AnimationController());
    negative->setWeight(-1);
    node->addAnimationTrack(testsupport::makeTrack(AnimationTrack::ALPHA, sequence, nullptr));
    node->addAnimationTrack(testsupport::makeTrack(AnimationTrack::ALPHA, sequence, tiny));
    node->animate(0);
    // With no contributing track the property is not written at all, rather than being set to
    // zero, so alpha stays at 65536, which is 1.0 in 16.16. The closing hook still runs because
    // tracks are attached.
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(node->postAnimates, 1);
    EXPECT_EQ(node->getAlphaFactorx(), 65536);

    // A negative weight does contribute: the value 1 times -1 gives -1. The three alpha tracks
    // together cause a single update.
    node->addAnimationTrack(testsupport::makeTrack(AnimationTrack::ALPHA, sequence, negative));
    node->animate(0);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(node->getAlphaFactorx(), -65535);  // trunc(-65536 + 0.5)
}

// The limit itself, 2 to the minus 63, already counts as non-zero. The -1 row rules out a plain
// "less than the limit" test, since negative weights have to stay active.
TEST(AnimationController, ZeroWeightIsBelowTwoToTheMinus63) {
    struct Case {
        float weight;
        bool zero;
    } const cases[] = {
        {0.0f, true},
        {-0.0f, true},
        {std::numeric_limits<float>::denorm_min(), true},
        {1e-20f, true},
        {std::ldexp(1.0f, -64), true},
        {std::ldexp(1.0f, -63), false},
        {1e-18f, false},
        {-1.0f, false},
        {1.0f, false},
    };
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    for (auto const& c : cases) {
        controller->setWeight(c.weight);
        EXPECT_EQ(controller->isZeroWeight(), c.zero) << c.weight;
    }
}

TEST(Object3D, DowncastsFollowTheClassIdSets) {
    struct Case {
        int id;
        bool node, group, mesh, skinned, image, controller;
    } const cases[] = {
        {m3g::ClassID::CAMERA, true, false, false, false, false, false},
        {m3g::ClassID::GROUP, true, true, false, false, false, false},
        {m3g::ClassID::WORLD, true, true, false, false, false, false},
        {m3g::ClassID::LIGHT, true, false, false, false, false, false},
        {m3g::ClassID::SPRITE, true, false, false, false, false, false},
        {m3g::ClassID::MESH, true, false, true, false, false, false},
        {m3g::ClassID::SKINNED_MESH, true, false, true, true, false, false},
        {m3g::ClassID::IMAGE_2D, false, false, false, false, true, false},
        {m3g::ClassID::ANIMATION_CONTROLLER, false, false, false, false, false, true},
        {m3g::ClassID::KEYFRAME_SEQUENCE, false, false, false, false, false, false},
    };
    using m3g::M3GCastIDs;
    // The check takes only an id, so the table needs no objects. An id may satisfy several
    // targets: a skinned mesh is also a mesh and a node, but not a group.
    for (auto const& c : cases) {
        EXPECT_EQ(M3GCastIDs<m3g::Node>::accepts(c.id), c.node) << c.id;
        EXPECT_EQ(M3GCastIDs<Group>::accepts(c.id), c.group) << c.id;
        EXPECT_EQ(M3GCastIDs<m3g::Mesh>::accepts(c.id), c.mesh) << c.id;
        EXPECT_EQ(M3GCastIDs<m3g::SkinnedMesh>::accepts(c.id), c.skinned) << c.id;
        EXPECT_EQ(M3GCastIDs<m3g::Image2D>::accepts(c.id), c.image) << c.id;
        EXPECT_EQ(M3GCastIDs<AnimationController>::accepts(c.id), c.controller) << c.id;
    }

    ReferenceCountedPointer<m3g::World> world(new m3g::World());
    EXPECT_EQ(m3g::m3g_cast<m3g::Node>(world.get()), world.get());
    // The same cast has to work from a pointer to const.
    Object3D const* constWorld = world.get();
    EXPECT_EQ(m3g::m3g_cast<Group>(constWorld), world.get());
    ReferenceCountedPointer<IdObject> mesh(new IdObject(m3g::ClassID::MESH));
    EXPECT_EQ(m3g::m3g_cast<Group>(mesh.get()), nullptr);
    // A bare nullptr has no object type to cast from, so it is given one first; the null then
    // passes through as null.
    EXPECT_EQ(m3g::m3g_cast<Group>(static_cast<Object3D*>(nullptr)), nullptr);
}

TEST(Object3D, CompanionsNameTheClassAndMakeWhatTheyCan) {
    struct Case {
        // A raw pointer: the counted pointers declared below keep the objects alive while the
        // table is in use.
        Object3D* object;
        char const* name;
        bool makes;
    };
    ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    ReferenceCountedPointer<m3g::KeyframeSequence> sequence(new m3g::KeyframeSequence());
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    ReferenceCountedPointer<AnimationTrack> track(new AnimationTrack());
    Case const cases[] = {
        {camera, "javax.microedition.m3g.Object3D", false},
        {background, "javax.microedition.m3g.Object3D", false},
        {sequence, "javax.microedition.m3g.Object3D", false},
        {controller, "javax.microedition.m3g.Object3D", false},
        {track, "javax.microedition.m3g.AnimationTrack", true},
    };
    for (auto const& c : cases) {
        ReferenceCountedPointer<midp::Class> companion(c.object->getClass());
        EXPECT_EQ(text(companion->getName()), c.name);
        // A class that reports the general Object3D name can neither create an instance nor
        // duplicate itself, and both calls give null. AnimationTrack names itself and does both.
        ReferenceCountedPointer<midp::Object> made(companion->newInstance());
        EXPECT_EQ(made != nullptr, c.makes) << c.name;
        ReferenceCountedPointer<Object3D> copy(c.object->duplicate());
        EXPECT_EQ(copy != nullptr, c.makes) << c.name;
    }
}
