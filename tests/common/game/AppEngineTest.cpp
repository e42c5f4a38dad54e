/*
 * Tests the engine's static accessors against its lifetime, and its random numbers against their
 * ranges and seeds. Each test builds its own engine on the stack, so the static canvas and level
 * data are null again once it goes. The sequence tests record draws after a seed, seed again and
 * expect the same numbers. The repeatable-run setting is static too and outlives an engine, so the
 * test that sets it must clear it.
 */
#include "game/AppEngine.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Five values are possible, so 2000 draws all but surely reach both 3 and 7, and the fixed
    // seed makes the outcome the same on each run.
    for (int i = 0; i < 2000; ++i) {
        int value = engine.rand(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 7);
        sawMin |= value == 3;
        sawMax |= value == 7;
        int percent = engine.randPercent();
        ASSERT_GE(percent, 0);
        // Percentages stop at 99 and floats stay below their upper bound, unlike the integer
        // range, which includes its 7.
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

// Whether a sound is picked can hang on the audio device; the world's numbers must not.
TEST(AppEngineTest, SoundPicksLeaveTheWorldsNumbersAlone) {
    AppEngine engine;
    engine.seedRandom(7);
    std::vector<int> world;
    for (int i = 0; i < 5; ++i)
        world.push_back(engine.rand(0, 1000));
    engine.seedRandom(7);
    for (int i = 0; i < 5; ++i) {
        // Drawn before each world number: a pick taken from the world's generator would shift even
        // the first comparison.
        int const sound = engine.randSound(0, 3);
        EXPECT_GE(sound, 0);
        EXPECT_LE(sound, 3);
        EXPECT_EQ(engine.rand(0, 1000), world[size_t(i)]);
    }
    EXPECT_EQ(engine.randSound(4, 4), 4);
}

// An engine made for a repeatable run starts from the level seed, and starts every level from
// it too.
TEST(AppEngineTest, ARepeatableRunsEngineStartsFromTheLevelSeed) {
    AppEngine plain;
    EXPECT_FALSE(plain.getLevelSeed().has_value());
    plain.seedRandom(AppEngine::LEVEL_SEED);
    std::vector<int> seeded;
    for (int i = 0; i < 5; ++i)
        seeded.push_back(plain.rand(0, 1000));

    // Must precede the next engine's construction, which is then expected to seed itself without a
    // seedRandom call.
    AppEngine::setRepeatableRun([](AppEngine&, int64_t) {});
    EXPECT_TRUE(AppEngine::isRepeatableRun());
    {
        AppEngine repeatable;
        EXPECT_EQ(repeatable.getLevelSeed(), AppEngine::LEVEL_SEED);
        for (int value : seeded)
            EXPECT_EQ(repeatable.rand(0, 1000), value);
    }
    AppEngine::setRepeatableRun(nullptr);
    EXPECT_FALSE(AppEngine::isRepeatableRun());
}

}  // namespace
