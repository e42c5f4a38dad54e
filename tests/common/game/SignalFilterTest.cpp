#include "game/SignalFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The one-pole decay per 30 ms step for a parameter.
float decay(float parameter) {
    return std::exp(std::log(0.1f) * 30.0f / parameter);
}

TEST(SignalFilterTest, ALowPassMovesNinetyPercentInItsTime) {
    SignalFilter filter(SignalFilter::ONE_POLE_LOW_PASS, 300, 0);
    filter.setTargetValue(1);
    filter.update(300);  // ten steps
    // Right after a step the value is the previous step's output ...
    float const p = decay(300);
    EXPECT_NEAR(filter.getFilteredValue(), 1 - std::pow(p, 9.0f), 1e-5);
    // ... and just before the next one almost the last step's, 90 % of the way.
    filter.update(29);
    float const t = 29.0f / 30.0f;
    EXPECT_NEAR(filter.getFilteredValue(), 0.9f * t + (1 - std::pow(p, 9.0f)) * (1 - t), 1e-5);
    filter.update(1);
    filter.update(0);
    EXPECT_NEAR(filter.getFilteredValue(), 0.9f, 1e-5);
}

TEST(SignalFilterTest, AHighPassDecaysAConstantInputToZero) {
    float const v = 2.0f;
    SignalFilter filter(SignalFilter::ONE_POLE_HIGH_PASS, 500, v);
    float const p = decay(500);
    filter.update(30);
    filter.update(30);  // the value now shows the first step
    EXPECT_NEAR(filter.getFilteredValue(), p * v, 1e-5);
    filter.update(30);
    EXPECT_NEAR(filter.getFilteredValue(), p * p * v, 1e-5);
    for (int i = 0; i < 200; ++i)
        filter.update(30);
    EXPECT_NEAR(filter.getFilteredValue(), 0, 1e-4);
}

TEST(SignalFilterTest, AShortFirWindowStillHasFourTapsWithZeroEnds) {
    // 100 ms is 3 steps, made 4: taps 0, 0.5, 0.5, 0.
    SignalFilter filter(SignalFilter::SMOOTHSTEP_FIR, 100, 0);
    filter.setTargetValue(1);
    // The value after each step is the output of the step before it.
    std::vector<float> values;
    for (int step = 0; step < 5; ++step) {
        filter.update(30);
        values.push_back(filter.getFilteredValue());
    }
    // Step outputs: 0 (the newest input meets the zero tap), 0.5, 1, 1.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f, 1.0f}));
}

TEST(SignalFilterTest, ShortFramesAccumulateUntilAStepIsDue) {
    SignalFilter filter(SignalFilter::ONE_POLE_LOW_PASS, 300, 0);
    filter.setTargetValue(1);
    filter.update(29);
    EXPECT_EQ(filter.getFilteredValue(), 0.0f);  // no step yet, and both outputs are 0
    filter.update(1);                            // the step runs ...
    filter.update(15);                           // ... and the value moves halfway to it
    EXPECT_NEAR(filter.getFilteredValue(), 0.5f * (1 - decay(300)), 1e-6);
}

TEST(SignalFilterTest, SteadyStateRestsTheFilterAtAValue) {
    SignalFilter filter(SignalFilter::SMOOTHSTEP_FIR, 600, 0);
    filter.setSteadyState(3);
    for (int i = 0; i < 40; ++i) {
        filter.update(17);
        EXPECT_NEAR(filter.getFilteredValue(), 3.0f, 1e-5);
    }
    EXPECT_FLOAT_EQ(SignalFilter::smoothStep(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SignalFilter::smoothStep(1.0f), 1.0f);
}

TEST(SignalFilterTest, AnUnknownTypeIsInert) {
    SignalFilter filter(7, 300, 1.25f);
    filter.setTargetValue(9);
    filter.update(1000);
    EXPECT_EQ(filter.getFilteredValue(), 1.25f);
}

// The same targets at the same times give the same values whatever the frame length: the
// filter steps at a fixed 30 ms, and a 1 ms reference run is sampled at each frame's time.
TEST(SignalFilterTest, EveryKindGivesTheSameCurveAtAnyFrameRate) {
    auto targetAt = [](int ms) { return ms < 1020 ? 1.0f : ms < 2040 ? -0.5f : 0.25f; };
    for (int type : {SignalFilter::SMOOTHSTEP_FIR, SignalFilter::ONE_POLE_LOW_PASS,
                     SignalFilter::ONE_POLE_HIGH_PASS}) {
        SignalFilter reference(type, 400, 0);
        std::vector<float> curve;  // the value at every ms
        for (int ms = 0; ms <= 3060; ++ms) {
            curve.push_back(reference.getFilteredValue());
            reference.setTargetValue(targetAt(ms));
            reference.update(1);
        }
        for (int frame : {17, 34, 60}) {
            SignalFilter filter(type, 400, 0);
            for (int ms = 0; ms + frame <= 3060; ms += frame) {
                ASSERT_EQ(filter.getFilteredValue(), curve[static_cast<size_t>(ms)])
                    << "type " << type << ", " << frame << " ms frames, at " << ms << " ms";
                // Targets change at multiples of 1020 ms, which every frame length reaches.
                filter.setTargetValue(targetAt(ms));
                filter.update(frame);
            }
        }
    }
}

}  // namespace
