#include "game/AppEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(AppEngineTest, TheLatestEngineIsTheCanvasUntilItGoes) {
    EXPECT_EQ(AppEngine::getCanvas(), nullptr);
    EXPECT_EQ(AppEngine::getLevelData(), nullptr);
    EXPECT_EQ(AppEngine::getAchievementData(), nullptr);
    {
        AppEngine engine;
        EXPECT_EQ(AppEngine::getCanvas(), &engine);
        EXPECT_NE(engine.getResourceManager(), nullptr);
        EXPECT_NE(AppEngine::getLevelData(), nullptr);
        EXPECT_NE(AppEngine::getAchievementData(), nullptr);
    }
    EXPECT_EQ(AppEngine::getCanvas(), nullptr);
    EXPECT_EQ(AppEngine::getLevelData(), nullptr);
}

TEST(AppEngineTest, RandomRangesIncludeBothEnds) {
    AppEngine engine;
    engine.seedRandom(42);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int value = engine.rand(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 7);
        sawMin |= value == 3;
        sawMax |= value == 7;
        int percent = engine.randPercent();
        ASSERT_GE(percent, 0);
        ASSERT_LT(percent, 100);
        float f = engine.randFloat(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // Empty or reversed ranges give their lower end instead of asking for a bound of 0.
    EXPECT_EQ(engine.rand(5, 5), 5);
    EXPECT_EQ(engine.rand(5, 2), 5);
    EXPECT_EQ(engine.rand(0), 0);
}

TEST(AppEngineTest, TheSameSeedGivesTheSameSequence) {
    AppEngine first;
    first.seedRandom(7);
    std::vector<int> a;
    for (int i = 0; i < 10; ++i)
        a.push_back(first.rand(0, 1000));
    first.seedRandom(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(first.rand(0, 1000), a[i]);
}

}  // namespace
