/*
 * Drives midp::AccelerometerIPhone with a scripted sample source on a hand-moved clock, so a
 * sample arrives only when the clock advances and the loop runs.
 */
#include "microedition/iphone/AccelerometerIPhone.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

TEST(AccelerometerIPhone, StoresEachSampleAndReadsLevelBeforeTheFirst) {
    testsupport::ManualClock clock;
    platform::RunLoop loop(clock);
    platform::Accelerometer source(&loop);
    midp::AccelerometerIPhone accelerometer(source);
    EXPECT_DOUBLE_EQ(source.updateInterval(), 1.0 / 30.0);
    float x = 1, y = 1, z = 1;
    accelerometer.getRawXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.0f);
    source.setScriptedSample(platform::Accelerometer::Sample{0.25, -0.5, -0.75});
    // The interval is 1/30 s, about 33.3 ms, so 34 ms is just enough for one sample to fall due.
    clock.advanceMs(34);
    loop.runPending();
    accelerometer.getRawXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, -0.5f);
    EXPECT_EQ(z, -0.75f);
}

TEST(AccelerometerIPhone, StopsListeningWhenDestroyed) {
    testsupport::ManualClock clock;
    platform::RunLoop loop(clock);
    platform::Accelerometer source(&loop);
    { midp::AccelerometerIPhone accelerometer(source); }
    // A timer still pending here would mean that the source is still sampling.
    EXPECT_FALSE(loop.timeUntilNextTimer().has_value());
}
