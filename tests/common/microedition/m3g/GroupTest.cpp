/*
 * Checks the scene-graph nodes through their public calls: parent links, reference counts,
 * searching, animating and duplicating of groups, then world, camera and background. Objects
 * mostly sit in counted pointers, so an expected count is the local pointer plus one for each
 * owner in the graph. Steps within a test build on the state left by the steps before them.
 * Expected camera matrices are written out row by row.
 */
#include "microedition/m3g/World.h"
#include "support/SceneGraph.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

using m3g::Camera;
using m3g::Group;
using m3g::Transform;
using m3g::World;
using midp::ReferenceCountedPointer;
using testsupport::expectMatrixNear;
using testsupport::text;

// A node can be listed by two groups at once but has one parent link, set by the latest addChild.
// Removal by that parent clears the link and leaves the other group's entry alone, so child list
// and link can disagree.
TEST(Group, AddAndRemoveChildKeepParentLinks) {
    ReferenceCountedPointer<Group> first(new Group());
    ReferenceCountedPointer<Group> second(new Group());
    ReferenceCountedPointer<Group> node(new Group());

    EXPECT_EQ(first->getChildCount(), 0);
    second->removeChild(node);  // a group with no children still clears the link
    EXPECT_EQ(node->getParent(), nullptr);

    first->addChild(node);
    second->addChild(node);
    EXPECT_EQ(node->getParent(), second.get());
    EXPECT_EQ(first->getChild(0), node.get());
    EXPECT_EQ(second->getChild(0), node.get());
    // One count comes from the local pointer and one from each of the two child lists.
    EXPECT_EQ(node->getRefCount(), 3);

    second->removeChild(node);
    EXPECT_EQ(second->getChildCount(), 0);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(first->getChildCount(), 1);

    // One past the end and a negative index both give null, and a null child is ignored instead of
    // taking a slot.
    EXPECT_EQ(first->getChild(1), nullptr);
    EXPECT_EQ(first->getChild(-1), nullptr);
    first->addChild(nullptr);
    EXPECT_EQ(first->getChildCount(), 1);
}

// A child may outlive its parent, so the parent's end has to clear the link, which would otherwise
// dangle, and give back its reference.
TEST(Group, DestroyingAGroupDetachesAChildHeldElsewhere) {
    ReferenceCountedPointer<Group> child(new Group());
    {
        ReferenceCountedPointer<Group> parent(new Group());
        parent->addChild(child);
        EXPECT_EQ(child->getParent(), parent.get());
    }
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getRefCount(), 1);
}

// The return value is the full count, 1 track + 2 children = 3, whatever the array can hold. A
// caller can ask with an empty array first and size the real one from the answer.
TEST(Group, ReferencesAreTracksThenChildren) {
    ReferenceCountedPointer<Group> group(new Group());
    ReferenceCountedPointer<m3g::AnimationTrack> track(new m3g::AnimationTrack());
    ReferenceCountedPointer<Group> a(new Group());
    ReferenceCountedPointer<Group> b(new Group());
    group->addAnimationTrack(track);
    group->addChild(a);
    group->addChild(b);

    midp::array<m3g::Object3D*> none;
    EXPECT_EQ(group->getReferences(none), 3);
    midp::array<m3g::Object3D*> all(3);
    EXPECT_EQ(group->getReferences(all), 3);
    EXPECT_EQ(all[0], track.get());
    EXPECT_EQ(all[1], a.get());
    EXPECT_EQ(all[2], b.get());

    // A short array takes what fits.
    midp::array<m3g::Object3D*> two(2);
    EXPECT_EQ(group->getReferences(two), 3);
    EXPECT_EQ(two[1], a.get());
}

// The searched group tests itself too, and children are tried from the last added to the first. ID
// 7 sits on both b and aChild: from root the later child b wins, while from a only aChild is in
// reach.
TEST(Group, FindSearchesDepthFirstFromTheLastChild) {
    ReferenceCountedPointer<Group> root(new Group());
    ReferenceCountedPointer<Group> a(new Group());
    ReferenceCountedPointer<Group> aChild(new Group());
    ReferenceCountedPointer<Group> b(new Group());
    root->addChild(a);
    a->addChild(aChild);
    root->addChild(b);
    root->setUserID(1);
    aChild->setUserID(7);
    b->setUserID(7);
    a->setUserID(3);

    EXPECT_EQ(root->find(1), root.get());
    EXPECT_EQ(root->find(7), b.get());
    EXPECT_EQ(root->find(3), a.get());
    EXPECT_EQ(a->find(7), aChild.get());
    EXPECT_EQ(root->find(99), nullptr);
}

TEST(Group, DisabledGroupDoesNotAnimateItsChildren) {
    // The single key at time 0 holds (4, 5, 6), so a node whose track has run reads 4 in x and a
    // skipped one keeps its initial 0.
    ReferenceCountedPointer<m3g::KeyframeSequence> sequence(testsupport::makeSequence(
        m3g::KeyframeSequence::STEP, m3g::KeyframeSequence::CONSTANT, 0, {0}, {{4, 5, 6}}));
    ReferenceCountedPointer<m3g::AnimationController> controller(new m3g::AnimationController());
    ReferenceCountedPointer<Group> parent(new Group());
    ReferenceCountedPointer<Group> child(new Group());
    parent->addChild(child);
    child->addAnimationTrack(
        testsupport::makeTrack(m3g::AnimationTrack::TRANSLATION, sequence, controller));
    parent->addAnimationTrack(
        testsupport::makeTrack(m3g::AnimationTrack::TRANSLATION, sequence, controller));

    // With rendering disabled, animate does not go down to the children. Enabling it again is
    // enough for the next call, at the same time 0, to reach them.
    parent->setRenderingEnable(false);
    parent->animate(0);
    float t[3];
    child->getTranslation(t);
    EXPECT_EQ(t[0], 0);
    parent->getTranslation(t);
    EXPECT_EQ(t[0], 4) << "the group's own tracks still run";

    parent->setRenderingEnable(true);
    parent->animate(0);
    child->getTranslation(t);
    EXPECT_EQ(t[0], 4);
}

TEST(Group, DuplicateCopiesTheSubtreeAndSharesTracks) {
    ReferenceCountedPointer<World> world(new World());
    ReferenceCountedPointer<Camera> camera(new Camera());
    ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    ReferenceCountedPointer<Group> child(new Group());
    ReferenceCountedPointer<Group> grandchild(new Group());
    ReferenceCountedPointer<m3g::AnimationTrack> track(new m3g::AnimationTrack());
    world->setUserID(10);
    world->setActiveCamera(camera);
    world->setBackground(background);
    world->addChild(camera);
    world->addChild(child);
    child->addChild(grandchild);
    child->setUserID(11);
    grandchild->setUserID(12);
    grandchild->addAnimationTrack(track);

    ReferenceCountedPointer<m3g::Object3D> copy(world->duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getM3GUniqueClassID(), m3g::ClassID::GROUP)
        << "a world duplicates into a group";
    EXPECT_EQ(copy->getUserID(), 10);
    auto* group = m3g::m3g_cast<Group>(copy.get());
    ASSERT_TRUE(group);
    // The camera's class makes no instances, so it has no duplicate to add.
    ASSERT_EQ(group->getChildCount(), 1);
    // The world listed the camera first and the child second; with the camera left out, the
    // child's copy moves up to index 0.
    auto* childCopy = m3g::m3g_cast<Group>(group->getChild(0));
    ASSERT_TRUE(childCopy);
    EXPECT_NE(childCopy, child.get());
    EXPECT_EQ(childCopy->getParent(), group);
    EXPECT_EQ(childCopy->getUserID(), 11);
    auto* grandchildCopy = group->find(12);
    ASSERT_TRUE(grandchildCopy);
    EXPECT_NE(grandchildCopy, grandchild.get());
    EXPECT_EQ(grandchildCopy->getAnimationTrack(0), track.get());
    // The local pointer, the original grandchild and its copy hold one reference each.
    EXPECT_EQ(track->getRefCount(), 3);
}

// The world holds counted references to both objects, yet being the active camera or background
// does not make an object a child, so getReferences and find pass them by.
TEST(World, HoldsCameraAndBackgroundOutsideTheReferenceProtocol) {
    ReferenceCountedPointer<World> world(new World());
    ReferenceCountedPointer<Camera> camera(new Camera());
    camera->setUserID(5);
    auto* background = new m3g::Background();
    world->setActiveCamera(camera);
    world->setBackground(background);
    EXPECT_EQ(world->getActiveCamera(), camera.get());
    EXPECT_EQ(camera->getRefCount(), 2);
    EXPECT_EQ(background->getRefCount(), 1);
    midp::array<m3g::Object3D*> none;
    EXPECT_EQ(world->getReferences(none), 0);
    EXPECT_EQ(world->find(5), nullptr);

    // Setting the camera already in place must neither add a reference nor drop the one held; null
    // then gives it back.
    world->setActiveCamera(camera);
    EXPECT_EQ(camera->getRefCount(), 2);
    world->setActiveCamera(nullptr);
    EXPECT_EQ(camera->getRefCount(), 1);
}

TEST(Camera, ProjectionsAsHandComputed) {
    ReferenceCountedPointer<Camera> camera(new Camera());
    Transform projection;
    EXPECT_EQ(camera->getProjection(nullptr), Camera::GENERIC);

    // Half of 60 degrees gives 1/tan(30) = 1.7320508 for y, and dividing by the aspect 4/3 gives
    // 1.2990381 for x. Near 1 and far 100 give -(100 + 1)/99 and -2 * 100 * 1/99 in the third row.
    camera->setPerspective(60, 4.0f / 3.0f, 1, 100);
    EXPECT_EQ(camera->getProjection(&projection), Camera::PERSPECTIVE);
    expectMatrixNear(projection, {1.2990381f, 0, 0, 0, 0, 1.7320508f, 0, 0, 0, 0, -101.0f / 99,
                                  -200.0f / 99, 0, 0, -1, 0});

    // Height 1024 and aspect 0.75 make the width 768. Depth from -10 to 10 gives -2/20 = -0.1,
    // with no offset because the range is centred on 0.
    camera->setParallel(1024, 0.75f, -10, 10);
    EXPECT_EQ(camera->getProjection(&projection), Camera::PARALLEL);
    expectMatrixNear(projection,
                     {2.0f / 768, 0, 0, 0, 0, 2.0f / 1024, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 1});

    Transform generic;
    generic.postScale(3, 4, 5);
    camera->setGeneric(&generic);
    EXPECT_EQ(camera->getProjection(&projection), Camera::GENERIC);
    expectMatrixNear(projection, {3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1});
}

TEST(Background, ClearsColourAndDepthToTransparentBlack) {
    ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    EXPECT_EQ(background->getColor(), 0);
    EXPECT_TRUE(background->isColorClearEnabled());
    EXPECT_TRUE(background->isDepthClearEnabled());
    // The colour is ARGB in a signed int; alpha 0xff sets the top bit, hence the cast from an
    // unsigned constant.
    background->setColor(static_cast<int>(0xff102030u));
    background->setColorClearEnable(false);
    background->setDepthClearEnable(false);
    EXPECT_EQ(background->getColor(), static_cast<int>(0xff102030u));
    EXPECT_FALSE(background->isColorClearEnabled());
    EXPECT_FALSE(background->isDepthClearEnabled());
}

TEST(Group, SharesOneStaticCompanion) {
    ReferenceCountedPointer<World> world(new World());
    ReferenceCountedPointer<Group> group(new Group());
    midp::Class* fromWorld = world->getClass();
    EXPECT_EQ(fromWorld, group->getClass());
    // Each of the two getClass calls handed out a reference, so two are given back. The object is
    // still used below, which relies on a reference kept elsewhere.
    midp::DECREF(fromWorld);
    midp::DECREF(fromWorld);
    EXPECT_EQ(text(fromWorld->getName()), "javax.microedition.m3g.Group");
    ReferenceCountedPointer<midp::Object> made(fromWorld->newInstance());
    EXPECT_EQ(static_cast<Group*>(made.get())->getM3GUniqueClassID(), m3g::ClassID::GROUP);
}
