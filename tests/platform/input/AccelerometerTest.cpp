/*
 * Drives the accelerometer on a hand-moved clock and checks the samples its delegate receives.
 * Sampling needs both a delegate and an update interval, after which the run loop delivers samples
 * as time passes. Held arrow keys tilt the reported gravity, and a scripted sample overrides them
 * until it is cleared.
 */
#include "platform/input/Accelerometer.h"
#include "support/ManualClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using platform::Accelerometer;

namespace {

class AccelerometerTest : public testing::Test {
protected:
    testsupport::ManualClock clock;
    // The loop is built on the clock and the accelerometer on the loop, so this declaration order
    // matters.
    platform::RunLoop loop{clock};
    Accelerometer accelerometer{&loop};
    std::vector<Accelerometer::Sample> samples;

    void startSampling() {
        accelerometer.setDelegate([this](Accelerometer::Sample const& s) { samples.push_back(s); });
        accelerometer.setUpdateInterval(1.0 / 30.0);
    }
    void runFor(long ms) {
        // Moves in single milliseconds and runs the loop after each, so a timer comes due close to
        // its own moment instead of after one big jump.
        for (long t = 0; t < ms; ++t) {
            clock.advanceMs(1);
            loop.runPending();
        }
    }
};

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

}  // namespace

TEST_F(AccelerometerTest, SamplesThirtyTimesASecondWhileItHasADelegate) {
    startSampling();
    runFor(1000);
    EXPECT_EQ(samples.size(), 30u);
    EXPECT_EQ(samples.front().z, -1.0);
    accelerometer.setDelegate(nullptr);
    runFor(100);
    EXPECT_EQ(samples.size(), 30u);
}

TEST_F(AccelerometerTest, NoSamplesWithoutAnInterval) {
    accelerometer.setDelegate([this](Accelerometer::Sample const& s) { samples.push_back(s); });
    runFor(200);
    EXPECT_TRUE(samples.empty());
}

TEST_F(AccelerometerTest, ArrowKeysTiltWhileHeld) {
    startSampling();
    EXPECT_TRUE(accelerometer.handleEvent(key(SDL_KEYDOWN, SDLK_LEFT)));
    // One interval is 33.3 ms, so 34 ms is enough for a new sample.
    runFor(34);
    ASSERT_FALSE(samples.empty());
    EXPECT_DOUBLE_EQ(samples.back().y, 0.5);
    // Gravity keeps its length of one: with y at 0.5, z is -sqrt(1 - 0.25) = -0.8660254, a tilt of
    // 30 degrees.
    EXPECT_NEAR(samples.back().z, -0.8660254, 1e-6);
    accelerometer.handleEvent(key(SDL_KEYUP, SDLK_LEFT));
    accelerometer.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN));
    runFor(34);
    EXPECT_DOUBLE_EQ(samples.back().y, 0.0);
    EXPECT_DOUBLE_EQ(samples.back().x, -0.5);
    EXPECT_FALSE(accelerometer.handleEvent(key(SDL_KEYDOWN, SDLK_a)));
}

TEST_F(AccelerometerTest, ScriptedSampleWinsUntilCleared) {
    startSampling();
    accelerometer.handleEvent(key(SDL_KEYDOWN, SDLK_RIGHT));
    accelerometer.setScriptedSample(Accelerometer::Sample{0.1, 0.2, -0.9});
    runFor(34);
    EXPECT_DOUBLE_EQ(samples.back().y, 0.2);
    accelerometer.setScriptedSample(std::nullopt);
    runFor(34);
    // The right arrow was held all along, so its tilt returns without a new key press.
    EXPECT_DOUBLE_EQ(samples.back().y, -0.5);
}
