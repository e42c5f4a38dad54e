// The demo bundle's level and achievement tables, built from content/demo and read by the game.
#include "content/demo/DemoBundle.h"
#include "game/AppEngine.h"
#include "support/BuildPaths.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace {

class DemoGameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the two tables: the rest of the bundle (sounds above all) takes long to make.
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
        for (content::demo::BundlePart const& part : content::demo::bundleParts()) {
            if (part.name == "level_data.bin" || part.name == "achievement_data.bin")
                part.build(bundle);
        }
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        engine.getLevelData()->loadData();
        engine.getAchievementData()->loadData();
    }

    testsupport::GameFolders folders;
    AppEngine engine;
};

TEST_F(DemoGameDataTest, TheLevelTableHoldsTutorialsChaptersAndTwoPlayerLevels) {
    LevelData& levels = *engine.getLevelData();
    ASSERT_GE(levels.getLevelNum(), 8);
    EXPECT_TRUE(levels.getLevel(0)->getUniqueName()->equals("tutorial"));
    EXPECT_EQ(levels.getLevel(0)->getMapResId(), 225);  // "tutorial.bin"
    int chapters = 0;
    for (int i = 0; i < levels.getLevelNum(); ++i)
        chapters += levels.getLevel(i)->getType() == 1 ? 1 : 0;
    EXPECT_GE(chapters, 3);
    // The two-player levels close the table, which the all-bags achievement relies on.
    for (int i = levels.getLevelNum() - 4; i < levels.getLevelNum(); ++i)
        EXPECT_EQ(levels.getLevel(i)->getType(), 2) << i;
    // Every story level has a map for each kind of game.
    for (int i = 0; i < levels.getLevelNum() - 4; ++i) {
        Level* level = levels.getLevel(i);
        EXPECT_GE(level->getMapResId(), 0) << i;
        EXPECT_GT(level->getSpeedRunRequirementMillis(1), level->getSpeedRunRequirementMillis(3));
    }
    levels.setCurrentLevelByIndex(LevelData::MODE_MULTIPLAYER_RACE, 2);
    EXPECT_EQ(levels.getLevel(2)->getMapResId(), 208);  // "multiplayer_chapter_01.bin"
    ASSERT_GE(levels.getModelSetNum(), 1);
    EXPECT_EQ(levels.getModelSet(0)->getUserId(0), 130);  // the midday reflection texture
}

TEST_F(DemoGameDataTest, TheAchievementTableHasEveryKindInItsPlace) {
    std::string text;
    content::BundleBuilder sources(testsupport::demoSourcesFolder(), folders.caches().path());
    ASSERT_TRUE(sources.readSource("achievements.json", text));
    nlohmann::json const table = nlohmann::json::parse(text, nullptr, false)["achievements"];
    ASSERT_TRUE(table.is_array());
    std::set<int> kinds;
    for (auto const& entry : table)
        kinds.insert(entry["kind"].get<int>());
    for (int kind = 0; kind <= 24; ++kind)
        EXPECT_TRUE(kinds.count(kind) || (kind == 24 && *kinds.rbegin() >= 24)) << kind;
    EXPECT_GE(table[3]["kind"].get<int>(), 24);
    EXPECT_GE(table[6]["kind"].get<int>(), 24);
    EXPECT_EQ(table[25]["kind"].get<int>(), 22);

    AchievementData& achievements = *engine.getAchievementData();
    ASSERT_EQ(achievements.getAchievementNum(), static_cast<int>(table.size()));
    // The achievements addressed by index behave as the game expects of them.
    achievements.registerZiplineDrop();
    achievements.registerKill(0);
    EXPECT_TRUE(achievements.getAchievement(25)->isComplete());
    achievements.registerGameEnd();
    EXPECT_TRUE(achievements.getAchievement(3)->isComplete());
}

}  // namespace
