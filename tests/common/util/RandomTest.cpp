/*
 * Pins the generator to exact outputs for fixed seeds, so a change in its arithmetic shows up as a
 * different number. Each draw moves the state on, which makes the order of calls part of the
 * expected values.
 */
#include "util/Random.h"

#include <gtest/gtest.h>

#include <vector>

using util::JRandom;

// Reference sequences of the 48-bit generator with these constants.
TEST(JRandom, ExactSequences) {
    JRandom r42(42);
    std::vector<int> tens;
    for (int i = 0; i < 8; ++i) tens.push_back(r42.nextInt(10));
    EXPECT_EQ(tens, (std::vector<int>{0, 3, 8, 4, 0, 5, 5, 8}));

    JRandom r0(0);  // powers of two take the top bits
    EXPECT_EQ(r0.nextInt(16), 11);
    EXPECT_EQ(r0.nextInt(16), 13);
    EXPECT_EQ(r0.nextInt(16), 3);

    JRandom r123(123);
    // All 32 bits are returned as a signed int, so results can be negative.
    EXPECT_EQ(r123.next(32), -1188957731);
    EXPECT_EQ(r123.next(32), 1018954901);
    EXPECT_EQ(r123.nextInt(1000), 176);
    EXPECT_EQ(r123.nextInt(1 << 30), 323812394);

    JRandom rNegative(-5);
    EXPECT_EQ(rNegative.nextInt(7), 5);
    EXPECT_EQ(rNegative.nextInt(7), 6);
    EXPECT_EQ(rNegative.nextInt(0x7fffffff), 717457953);

    JRandom r7(7);
    EXPECT_FLOAT_EQ(r7.nextFloat(), 0.730699f);
}

TEST(JRandom, SameSeedSameSequenceAndFloatsBelowOne) {
    JRandom a(99);
    // Starts from another seed so that setSeed has to replace the state.
    JRandom b(1);
    b.setSeed(99);
    for (int i = 0; i < 1000; ++i) {
        float const f = a.nextFloat();
        EXPECT_LT(f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_EQ(f, b.nextFloat());
    }
}
