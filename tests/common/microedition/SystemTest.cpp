/*
 * Exercises the static helpers of midp::System: array copies within one array, the wall clock, and
 * the stderr text of debug and printf, which both add the newline themselves.
 */
#include "microedition/System.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

TEST(System, ArraycopyHandlesOverlapBothWays) {
    int32_t up[5] = {1, 2, 3, 4, 5};
    // The last two arguments are the element count and the element size in bytes. Copying upwards
    // one element at a time from the front would give 1, 1, 1, 1, 5.
    midp::System::arraycopy(up, 0, up, 1, 3, 4);
    EXPECT_EQ((std::vector<int32_t>(up, up + 5)), (std::vector<int32_t>{1, 1, 2, 3, 5}));

    int32_t down[5] = {1, 2, 3, 4, 5};
    midp::System::arraycopy(down, 1, down, 0, 3, 4);
    EXPECT_EQ((std::vector<int32_t>(down, down + 5)), (std::vector<int32_t>{2, 3, 4, 4, 5}));

    float floats[4] = {1, 2, 3, 4};
    midp::System::arraycopy(floats, 0, floats, 1, 3);
    EXPECT_EQ((std::vector<float>(floats, floats + 4)), (std::vector<float>{1, 1, 2, 3}));
}

TEST(System, CurrentTimeMillisIsEpochTime) {
    int64_t const now = midp::System::currentTimeMillis();
    // A clock that counted seconds, or milliseconds since boot, would fall far below this bound.
    EXPECT_GT(now, int64_t{1600000000000});
}

TEST(System, DebugLinesAreWrittenOnlyWithTheDebugLogOn) {
    ::unsetenv("SKYVAULT_DEBUG");
    testing::internal::CaptureStderr();
    midp::System::debug("quiet %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::setenv("SKYVAULT_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    midp::System::debug("said %d", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "said 2\n");
    ::unsetenv("SKYVAULT_DEBUG");
}

TEST(System, PrintfTakesFormatAndArgumentsApart) {
    testing::internal::CaptureStderr();
    midp::System::printf("%s=%d", "%n%s", 3);  // data with format characters stays data
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "%n%s=3\n");
}
