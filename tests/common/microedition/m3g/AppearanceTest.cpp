/*
 * Checks the appearance component of the scene graph and the two mode objects it can hold, without
 * a renderer or a target. Each test builds its own objects, changes them through setters and reads
 * the result back through getters, duplicate(), find(), animate() or the list of references. Heap
 * objects start unowned, so a test either wraps them in a counted pointer or hands them to an
 * owner that counts them. No state is shared between tests, so they can run in any order.
 */
#include "microedition/m3g/Appearance.h"
#include "support/Geometry.h"
#include "support/SceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>

using m3g::Appearance;
using m3g::CompositingMode;
using m3g::Object3D;
using m3g::PolygonMode;
using m3g::Texture2D;
using midp::ReferenceCountedPointer;

namespace {

// The engine never makes fogs or materials itself; scene code could.
struct TestFog : m3g::Fog {
    int getM3GUniqueClassID() const override { return m3g::ClassID::FOG; }
};
struct TestMaterial : m3g::Material {
    int getM3GUniqueClassID() const override { return m3g::ClassID::MATERIAL; }
};

// A track that moves its target to (x, y, z) whatever the time.
m3g::AnimationTrack* translationTo(m3g::AnimationController* controller, float x, float y,
                                   float z) {
    // The sequence has a single keyframe at time 0. STEP holds its value without interpolating and
    // CONSTANT keeps it beyond the end, so the sampled time has no influence on the result.
    return testsupport::makeTrack(
        m3g::AnimationTrack::TRANSLATION,
        testsupport::makeSequence(m3g::KeyframeSequence::STEP, m3g::KeyframeSequence::CONSTANT,
                                  1000, {0}, {{x, y, z}}),
        controller);
}

}  // namespace

TEST(Appearance, NewAppearanceAndModesHaveTheDefaults) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    EXPECT_EQ(appearance->getLayer(), 0);
    EXPECT_EQ(appearance->getCompositingMode(), nullptr);
    EXPECT_EQ(appearance->getPolygonMode(), nullptr);
    EXPECT_EQ(appearance->getTexture(0), nullptr);
    EXPECT_EQ(appearance->getTexture(1), nullptr);
    EXPECT_EQ(appearance->getTexture(2), nullptr);
    EXPECT_EQ(appearance->getM3GUniqueClassID(), 3);

    ReferenceCountedPointer<CompositingMode> compositing(new CompositingMode());
    EXPECT_EQ(compositing->getBlending(), CompositingMode::REPLACE);
    EXPECT_TRUE(compositing->isDepthTestEnabled());
    EXPECT_TRUE(compositing->isDepthWriteEnabled());
    EXPECT_TRUE(compositing->isColorWriteEnabled());
    EXPECT_TRUE(compositing->isAlphaWriteEnabled());
    EXPECT_EQ(compositing->getAlphaThresholdx(), 0);

    ReferenceCountedPointer<PolygonMode> polygon(new PolygonMode());
    EXPECT_EQ(polygon->getCulling(), PolygonMode::CULL_BACK);
    EXPECT_EQ(polygon->getWinding(), PolygonMode::WINDING_CCW);
    EXPECT_EQ(polygon->getShading(), PolygonMode::SHADE_SMOOTH);
    EXPECT_FALSE(polygon->isTwoSidedLightingEnabled());
}

TEST(CompositingMode, FloatSettingsAreCutTowardZeroInFixedPoint) {
    struct Case {
        float value;
        int fixed;
    };
    // The fixed format has 16 fraction bits: 0.5 becomes 0.5 * 65536 = 32768, and 0.99999 becomes
    // about 65535.34, which is cut to 65535. A value too large for the format saturates and NaN
    // becomes 0; a plain C++ cast to int would be undefined for both.
    for (Case c : {Case{0.5f, 32768}, Case{0.99999f, 65535}, Case{-0.5f, -32768},
                   Case{1e20f, INT32_MAX}, Case{NAN, 0}}) {
        CompositingMode mode;
        mode.setAlphaThreshold(c.value);
        EXPECT_EQ(mode.getAlphaThresholdx(), c.fixed) << c.value;
        // The units get the opposite sign, so a factor taken from the wrong argument would show up
        // as a wrong sign.
        mode.setDepthOffset(c.value, -c.value);
        EXPECT_EQ(mode.getDepthOffsetFactorx(), c.fixed) << c.value;
    }
    CompositingMode mode;
    // Both numbers are exact with 16 fraction bits, so the trip to fixed point and back loses
    // nothing.
    mode.setDepthOffset(2.5f, -1.25f);
    EXPECT_FLOAT_EQ(mode.getDepthOffsetFactor(), 2.5f);
    EXPECT_FLOAT_EQ(mode.getDepthOffsetUnits(), -1.25f);
    mode.setAlphaThresholdx(16384);
    EXPECT_FLOAT_EQ(mode.getAlphaThreshold(), 0.25f);
}

TEST(CompositingMode, DuplicateCopiesEverythingButTheAlphaWriteFlag) {
    ReferenceCountedPointer<CompositingMode> mode(new CompositingMode());
    mode->setUserID(7);
    mode->setBlending(CompositingMode::ALPHA_ADD);
    mode->setAlphaThresholdx(100);
    mode->setDepthTestEnable(false);
    mode->setDepthWriteEnable(false);
    mode->setColorWriteEnable(false);
    // Set away from the constructor's true, so that the true expected in the copy can come from
    // nothing but the copy's own default.
    mode->setAlphaWriteEnable(false);
    // These are raw fixed-point numbers, stored without scaling. They differ so that a copy with
    // factor and units swapped would be noticed.
    mode->setDepthOffsetx(3, 4);

    ReferenceCountedPointer<Object3D> object(mode->duplicate());
    auto* copy = static_cast<CompositingMode*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getM3GUniqueClassID(), m3g::ClassID::COMPOSITING_MODE);
    EXPECT_EQ(copy->getUserID(), 7);
    EXPECT_EQ(copy->getBlending(), CompositingMode::ALPHA_ADD);
    EXPECT_EQ(copy->getAlphaThresholdx(), 100);
    EXPECT_FALSE(copy->isDepthTestEnabled());
    EXPECT_FALSE(copy->isDepthWriteEnabled());
    EXPECT_FALSE(copy->isColorWriteEnabled());
    EXPECT_TRUE(copy->isAlphaWriteEnabled());
    EXPECT_EQ(copy->getDepthOffsetFactorx(), 3);
    EXPECT_EQ(copy->getDepthOffsetUnitsx(), 4);
}

// Culling, winding, shading and two-sided lighting get values other than the defaults checked
// above, so a duplicate that merely kept its constructor's settings would fail on them.
TEST(PolygonMode, DuplicateCopiesAllSixSettings) {
    ReferenceCountedPointer<PolygonMode> mode(new PolygonMode());
    mode->setCulling(PolygonMode::CULL_NONE);
    mode->setWinding(PolygonMode::WINDING_CW);
    mode->setShading(PolygonMode::SHADE_FLAT);
    mode->setTwoSidedLightingEnable(true);
    mode->setLocalCameraLightingEnable(true);
    mode->setPerspectiveCorrectionEnable(true);

    ReferenceCountedPointer<Object3D> object(mode->duplicate());
    auto* copy = static_cast<PolygonMode*>(object.get());
    EXPECT_EQ(copy->getCulling(), PolygonMode::CULL_NONE);
    EXPECT_EQ(copy->getWinding(), PolygonMode::WINDING_CW);
    EXPECT_EQ(copy->getShading(), PolygonMode::SHADE_FLAT);
    EXPECT_TRUE(copy->isTwoSidedLightingEnabled());
    EXPECT_TRUE(copy->isLocalCameraLightingEnabled());
    EXPECT_TRUE(copy->isPerspectiveCorrectionEnabled());
}

TEST(Appearance, ReferencesListModesThenFogThenTexturesPresent) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<CompositingMode> compositing(new CompositingMode());
    ReferenceCountedPointer<PolygonMode> polygon(new PolygonMode());
    ReferenceCountedPointer<TestFog> fog(new TestFog());
    ReferenceCountedPointer<TestMaterial> material(new TestMaterial());
    ReferenceCountedPointer<Texture2D> texture(new Texture2D());
    // The polygon mode is set before the compositing mode on purpose: the expected list has them
    // the other way round, which shows that the order follows the slots and not the calls.
    appearance->setPolygonMode(polygon);
    appearance->setCompositingMode(compositing);
    appearance->setFog(fog);
    appearance->setTexture(1, texture);
    EXPECT_EQ(testsupport::referencesOf(*appearance),
              (std::vector<Object3D*>{compositing, polygon, fog, texture}));

    appearance->setMaterial(material);
    // The same texture now sits in units 0 and 1 and must be listed twice, once per unit. The list
    // is not freed of duplicates.
    appearance->setTexture(0, texture);
    EXPECT_EQ(testsupport::referencesOf(*appearance),
              (std::vector<Object3D*>{compositing, polygon, material, fog, texture, texture}));
}

TEST(Appearance, SettingTheSameTextureAgainKeepsItAlive) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    // Held by a raw pointer, so the appearance is the sole owner. If setTexture released the old
    // texture before counting the new one, the second identical call would drop the count from 1
    // to 0 and destroy the object being set.
    auto* texture = new Texture2D();
    appearance->setTexture(0, texture);
    appearance->setTexture(0, texture);
    EXPECT_EQ(texture->getRefCount(), 1);
    // There is no unit 5; the call must be ignored without taking a reference, so the count stays
    // 1.
    appearance->setTexture(5, texture);
    EXPECT_EQ(texture->getRefCount(), 1);
    // This gives up the last reference, so the raw pointer must not be used from here on.
    appearance->setTexture(0, nullptr);
    EXPECT_EQ(appearance->getTexture(0), nullptr);
}

TEST(Appearance, FindSkipsTheModesAndDuplicateSharesEveryComponent) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<CompositingMode> compositing(new CompositingMode());
    ReferenceCountedPointer<TestFog> fog(new TestFog());
    ReferenceCountedPointer<Texture2D> first(new Texture2D());
    ReferenceCountedPointer<Texture2D> second(new Texture2D());
    // The mode and the fog share ID 5, and the two textures share ID 9. The first pair shows that
    // find() passes over the mode, the second that the lower texture unit wins.
    compositing->setUserID(5);
    fog->setUserID(5);
    first->setUserID(9);
    second->setUserID(9);
    appearance->setLayer(-3);
    appearance->setCompositingMode(compositing);
    appearance->setFog(fog);
    appearance->setTexture(0, first);
    appearance->setTexture(1, second);
    EXPECT_EQ(appearance->find(5), fog.get());
    EXPECT_EQ(appearance->find(9), first.get());

    ReferenceCountedPointer<Object3D> object(appearance->duplicate());
    auto* copy = static_cast<Appearance*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayer(), -3);
    // Pointer equality is the point here: the duplicate refers to the same components, so a later
    // change to one of them is seen through both appearances.
    EXPECT_EQ(copy->getCompositingMode(), compositing.get());
    EXPECT_EQ(copy->getFog(), fog.get());
    EXPECT_EQ(copy->getTexture(0), first.get());
    EXPECT_EQ(copy->getTexture(1), second.get());
}

TEST(Appearance, AnimatingMovesTheTextureTransforms) {
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    ReferenceCountedPointer<m3g::AnimationController> controller(new m3g::AnimationController());
    ReferenceCountedPointer<Texture2D> texture(new Texture2D());
    texture->addAnimationTrack(translationTo(controller, 0.5f, 0.25f, 0));
    // Unit 0 stays empty, so animate() has to go on past an empty unit to reach this texture.
    appearance->setTexture(1, texture);
    appearance->animate(10);
    float translation[3];
    texture->getTranslation(translation);
    EXPECT_FLOAT_EQ(translation[0], 0.5f);
    EXPECT_FLOAT_EQ(translation[1], 0.25f);
}
