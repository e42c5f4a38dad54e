/*
 * Follows animation from its clock up to the scene. A controller turns world time into a sequence
 * position, a track samples its keyframes at that position and scales them by the controller's
 * weight, and World::animate applies the results to the nodes below it. The first tests take
 * controller and track alone; the last builds a small scene and checks it at two moments.
 */
#include "microedition/m3g/World.h"
#include "support/SceneGraph.h"

#include <gtest/gtest.h>

using m3g::AnimationController;
using m3g::AnimationTrack;
using m3g::Group;
using m3g::KeyframeSequence;
using m3g::Object3D;
using midp::ReferenceCountedPointer;
using testsupport::makeSequence;
using testsupport::makeTrack;

namespace {

std::vector<float> toVector(midp::array<float> const& values) {
    return std::vector<float>(values.begin(), values.end());
}

std::vector<float> translationOf(m3g::Transformable const& node) {
    std::vector<float> t(3);
    node.getTranslation(t.data());
    return t;
}

}  // namespace

// The position is the reference position plus speed times the world time passed since the
// reference time. Both setters move the reference point.
TEST(AnimationController, PositionFollowsReferencePointAndSpeed) {
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    EXPECT_FLOAT_EQ(controller->getPosition(700), 700);
    // Changing speed anchors the position reached so far: it stays 1000 at time 1000, then grows
    // twice as fast, giving 1000 + 2 * 100 = 1200 at 1100.
    controller->setSpeed(2.0f, 1000);
    EXPECT_FLOAT_EQ(controller->getPosition(1000), 1000);
    EXPECT_FLOAT_EQ(controller->getPosition(1100), 1200);

    // Speed 2 stays in force: 100 + 2 * 500 = 1100 at 5500. Times before the reference run
    // backwards: 100 - 2 * 1000 = -1900 at 4000.
    controller->setPosition(100, 5000);
    EXPECT_FLOAT_EQ(controller->getPosition(5500), 1100);
    EXPECT_FLOAT_EQ(controller->getPosition(4000), -1900);
    // World times at the ends of the range do not overflow.
    controller->setPosition(0, INT32_MIN);
    controller->setSpeed(1.0f, INT32_MIN);
    // The elapsed time, 2^32 - 1, does not fit a signed 32-bit integer, so the subtraction has to
    // be done in a wider type.
    EXPECT_FLOAT_EQ(controller->getPosition(INT32_MAX), 4294967295.0f);
}

TEST(AnimationController, DuplicateCopiesEveryField) {
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    ReferenceCountedPointer<AnimationTrack> track(new AnimationTrack());
    controller->setUserID(3);
    controller->addAnimationTrack(track);
    controller->setActiveInterval(10, 20);
    controller->setWeight(0.25f);
    controller->setPosition(50, 100);
    controller->setSpeed(3.0f, 100);

    ReferenceCountedPointer<AnimationController> copy(controller->duplicate());
    EXPECT_EQ(copy->getUserID(), 3);
    // The copy refers to the same track object; tracks are not cloned.
    EXPECT_EQ(copy->getAnimationTrack(0), track.get());
    EXPECT_EQ(copy->getWeight(), 0.25f);
    // Position 50 was set at time 100 and the speed changed at that same moment, so 50 + 3 * (200
    // - 100) = 350. Reference point and speed must both have been copied. Time 200 lies outside
    // the active interval, which getPosition does not consult.
    EXPECT_FLOAT_EQ(copy->getPosition(200), 350);
}

TEST(AnimationTrack, SampleIsWeightedAtTheControllersPosition) {
    ReferenceCountedPointer<KeyframeSequence> sequence(makeSequence(
        KeyframeSequence::LINEAR, KeyframeSequence::CONSTANT, 0, {0, 1000}, {{0, 0}, {10, 20}}));
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    ReferenceCountedPointer<AnimationTrack> track(
        makeTrack(AnimationTrack::TRANSLATION, sequence, nullptr));
    EXPECT_EQ(track->getSampleValue(500).length, 0) << "no controller, no sample";

    track->setController(controller);
    controller->setPosition(0, 1000);
    controller->setWeight(0.5f);
    // World time 1250 is position 250, a quarter of the way from {0, 0} to {10, 20}: {2.5, 5},
    // halved by the weight.
    EXPECT_EQ(toVector(track->getSampleValue(1250)), (std::vector<float>{1.25f, 2.5f}));

    // A sequence resized after it was attached is sampled at its new size.
    sequence->setKeyframeSize(1, 3);
    float const value[3] = {2, 4, 6};
    sequence->setKeyframe(0, 0, value);
    // Only keyframe 0 is left after the resize, so the range must start and end there.
    sequence->setValidRange(0, 0);
    // The single keyframe {2, 4, 6} at weight 0.5.
    EXPECT_EQ(toVector(track->getSampleValue(1000)), (std::vector<float>{1, 2, 3}));

    track->setKeyframeSequence(nullptr);
    EXPECT_EQ(track->getSampleValue(1000).length, 0);
}

TEST(AnimationTrack, ReferencesAreBaseThenSequenceThenController) {
    ReferenceCountedPointer<KeyframeSequence> sequence(new KeyframeSequence(1, 1, 0));
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    ReferenceCountedPointer<AnimationTrack> inner(new AnimationTrack());
    ReferenceCountedPointer<AnimationTrack> track(
        makeTrack(AnimationTrack::ALPHA, sequence, controller));
    track->addAnimationTrack(inner);

    midp::array<Object3D*> refs(3);
    EXPECT_EQ(track->getReferences(refs), 3);
    EXPECT_EQ(refs[0], inner.get());
    EXPECT_EQ(refs[1], sequence.get());
    EXPECT_EQ(refs[2], controller.get());

    // With one ID on all three, find() returns the first in reference order; clearing them one by
    // one exposes the next.
    inner->setUserID(8);
    sequence->setUserID(8);
    controller->setUserID(8);
    EXPECT_EQ(track->find(8), inner.get());
    inner->setUserID(0);
    EXPECT_EQ(track->find(8), sequence.get());
    sequence->setUserID(0);
    EXPECT_EQ(track->find(8), controller.get());
}

TEST(AnimationTrack, DuplicateSharesSequenceAndController) {
    ReferenceCountedPointer<KeyframeSequence> sequence(new KeyframeSequence(1, 4, 0));
    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    ReferenceCountedPointer<AnimationTrack> track(
        makeTrack(AnimationTrack::ORIENTATION, sequence, controller));
    ReferenceCountedPointer<Object3D> copy(track->duplicate());
    // duplicate() returns the base type. The cast pointer does not own the object; copy keeps it
    // alive.
    auto* trackCopy = static_cast<AnimationTrack*>(copy.get());
    ASSERT_TRUE(trackCopy);
    EXPECT_NE(trackCopy, track.get());
    EXPECT_EQ(trackCopy->getKeyframeSequence(), sequence.get());
    EXPECT_EQ(trackCopy->getController(), controller.get());
    EXPECT_EQ(trackCopy->getTargetProperty(), AnimationTrack::ORIENTATION);
}

TEST(Animation, WorldAnimateMovesNodesByTheirTracks) {
    using KS = KeyframeSequence;
    ReferenceCountedPointer<m3g::World> world(new m3g::World());
    ReferenceCountedPointer<Group> mover(new Group());
    ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    world->addChild(mover);
    mover->addChild(camera);
    world->setActiveCamera(camera);

    ReferenceCountedPointer<AnimationController> controller(new AnimationController());
    ReferenceCountedPointer<AnimationController> half(new AnimationController());
    half->setWeight(0.5f);
    // Sine and cosine of 45 degrees, so the quaternion {0, 0, s, s} is a 90 degree turn about z.
    float const s = 0.70710678f;
    mover->addAnimationTrack(makeTrack(
        AnimationTrack::TRANSLATION,
        makeSequence(KS::LINEAR, KS::CONSTANT, 0, {0, 1000}, {{0, 0, 0}, {10, 0, 0}}), controller));
    // A second track on the same property: contributions are weighted and added, so this one
    // supplies y while the first supplies x.
    mover->addAnimationTrack(makeTrack(
        AnimationTrack::TRANSLATION,
        makeSequence(KS::LINEAR, KS::CONSTANT, 0, {0, 1000}, {{0, 0, 0}, {0, 8, 0}}), half));
    mover->addAnimationTrack(
        makeTrack(AnimationTrack::ORIENTATION,
                  makeSequence(KS::SLERP, KS::CONSTANT, 0, {0, 1000}, {{0, 0, 0, 1}, {0, 0, s, s}}),
                  controller));
    // The loop lasts 1000 but the last keyframe is at 500, so time 250 is halfway from 1 to 3.
    mover->addAnimationTrack(makeTrack(
        AnimationTrack::SCALE,
        makeSequence(KS::LINEAR, KS::LOOP, 1000, {0, 500}, {{1, 1, 1}, {3, 3, 3}}), controller));
    mover->addAnimationTrack(
        makeTrack(AnimationTrack::ALPHA,
                  makeSequence(KS::LINEAR, KS::CONSTANT, 0, {0, 1000}, {{1}, {0}}), controller));
    // STEP holds a keyframe's value until the next one: visible before 600, hidden from then on.
    camera->addAnimationTrack(
        makeTrack(AnimationTrack::VISIBILITY,
                  makeSequence(KS::STEP, KS::CONSTANT, 0, {0, 600}, {{1}, {0}}), controller));

    EXPECT_EQ(world->animate(250), 0);
    // x is a quarter of 10; y is a quarter of 8, halved by the weight.
    EXPECT_EQ(translationOf(*mover), (std::vector<float>{2.5f, 1, 0}));
    float scale[3];
    mover->getScale(scale);
    EXPECT_FLOAT_EQ(scale[0], 2);
    // Alpha 0.75 in 16.16 fixed point: 0.75 * 65536 = 49152.
    EXPECT_EQ(mover->getAlphaFactorx(), 49152);
    EXPECT_TRUE(camera->isRenderingEnabled());

    EXPECT_EQ(world->animate(1000), 0);
    EXPECT_EQ(translationOf(*mover), (std::vector<float>{10, 4, 0}));
    int quat[4];
    mover->getOrientationQuatx(quat);
    // 0.70710678 * 65536 is about 46340.95, so the conversion truncates; rounding would give
    // 46341.
    EXPECT_EQ(std::vector<int>(quat, quat + 4), (std::vector<int>{0, 0, 46340, 46340}));
    EXPECT_EQ(mover->getAlphaFactorx(), 0);
    EXPECT_FALSE(camera->isRenderingEnabled());

    // The camera rides on the animated node.
    m3g::Transform cameraToWorld;
    ASSERT_TRUE(camera->getTransformTo(world, &cameraToWorld));
    // With w = 1 the translation applies. Rotation and scale leave the origin where it is, so the
    // result is the mover's translation alone.
    float origin[4] = {0, 0, 0, 1};
    cameraToWorld.transform(origin, 4);
    EXPECT_FLOAT_EQ(origin[0], 10);
    EXPECT_FLOAT_EQ(origin[1], 4);
}
