/*
 * Checks how a timed interpolation takes a float or a vector from a start to an end value as
 * milliseconds are handed to it. Each test calls start with both values, a duration and a curve,
 * then advances with update and reads the current value and the finished state. Elapsed time adds
 * up over the updates, so a test can split one duration into several calls and look at points in
 * between.
 */
#include "game/world/InterpolationTimed.h"

#include <gtest/gtest.h>

namespace {

using Type = InterpolationTimed::InterpolationType;

TEST(InterpolationTimedTest, EasingCurvesHalfway) {
    struct Case {
        Type type;
        float eased;
    } const cases[] = {
        {InterpolationTimed::LINEAR, 0.5f},
        {InterpolationTimed::EASE_IN_QUADRATIC, 0.25f},
        {InterpolationTimed::EASE_OUT_QUADRATIC, 0.75f},
        {InterpolationTimed::EASE_IN_CUBIC, 0.125f},
        {InterpolationTimed::EASE_OUT_CUBIC, 0.875f},
    };
    for (Case const& c : cases) {
        InterpolationFloatTimed f;
        f.start(10.0f, 20.0f, 100, c.type);
        EXPECT_EQ(f.getCurrentValue(), 10.0f);  // the start value before any update
        // Half of the 100 ms has passed: quadratic ease-in gives 0.5 * 0.5 = 0.25, so 12.5, and
        // cubic ease-out gives 1 - 0.125 = 0.875, so 18.75.
        f.update(50);
        EXPECT_FLOAT_EQ(f.getCurrentValue(), 10.0f + 10.0f * c.eased) << c.type;
        EXPECT_FALSE(f.isFinished());
        f.update(50);
        EXPECT_EQ(f.getCurrentValue(), 20.0f) << c.type;
        EXPECT_TRUE(f.isFinished());
    }
}

TEST(InterpolationTimedTest, EndsExactlyAtTheEndValue) {
    InterpolationFloatTimed fresh;
    EXPECT_TRUE(fresh.isFinished());  // nothing started: finished

    InterpolationFloatTimed overshoot;
    overshoot.start(0.0f, 1.0f, 100, InterpolationTimed::EASE_OUT_CUBIC);
    overshoot.update(90);
    overshoot.update(500);  // past the duration: exactly the end value, never beyond
    EXPECT_EQ(overshoot.getCurrentValue(), 1.0f);
    EXPECT_TRUE(overshoot.isFinished());

    InterpolationFloatTimed instant;
    // A zero duration still shows the start value until an update comes, and an update of 0 ms is
    // enough to end it.
    instant.start(3.0f, -3.0f, 0, InterpolationTimed::LINEAR);
    EXPECT_EQ(instant.getCurrentValue(), 3.0f);
    instant.update(0);
    EXPECT_EQ(instant.getCurrentValue(), -3.0f);
    EXPECT_TRUE(instant.isFinished());

    InterpolationFloatTimed stopped;
    stopped.start(0.0f, 8.0f, 1000, InterpolationTimed::LINEAR);
    stopped.update(100);
    // Stopping jumps to the end value instead of freezing at the 0.8 reached after 100 of 1000 ms.
    stopped.stop();
    EXPECT_EQ(stopped.getCurrentValue(), 8.0f);
    EXPECT_TRUE(stopped.isFinished());
}

TEST(InterpolationTimedTest, AnUnknownCurveHoldsUntilTheEnd) {
    InterpolationFloatTimed f;
    f.start(5.0f, 15.0f, 100, static_cast<Type>(7));
    f.update(40);
    EXPECT_EQ(f.getCurrentValue(), 5.0f);
    // This makes 99 ms in total, the last moment at which the start value must still hold.
    f.update(59);
    EXPECT_EQ(f.getCurrentValue(), 5.0f);
    f.update(1);
    EXPECT_EQ(f.getCurrentValue(), 15.0f);
}

TEST(InterpolationTimedTest, VectorsMoveComponentByComponent) {
    InterpolationVectorTimed v;
    v.start(MathVector(0, 10, -4), MathVector(10, 20, 4), 200, InterpolationTimed::LINEAR);
    EXPECT_EQ(v.getCurrentValue().y, 10.0f);
    v.update(50);
    EXPECT_FLOAT_EQ(v.getCurrentValue().x, 2.5f);
    EXPECT_FLOAT_EQ(v.getCurrentValue().y, 12.5f);
    EXPECT_FLOAT_EQ(v.getCurrentValue().z, -2.0f);
    EXPECT_EQ(v.getStartValue().z, -4.0f);
    EXPECT_EQ(v.getEndValue().x, 10.0f);
    // Restarting reuses the object from the new start.
    v.start(MathVector(1, 1, 1), MathVector(3, 3, 3), 100, InterpolationTimed::EASE_IN_QUADRATIC);
    // Time counts from the restart: half of 100 ms eases to 0.25, so x is 1 + 2 * 0.25 = 1.5.
    v.update(50);
    EXPECT_FLOAT_EQ(v.getCurrentValue().x, 1.5f);
    v.update(60);
    EXPECT_EQ(v.getCurrentValue().z, 3.0f);
}

}  // namespace
