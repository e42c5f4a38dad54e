/*
 * Tests the level table and the player's progress on real files in the fixture's folders. The
 * table comes from bundle resource 200 and is taken whole or not at all, while progress comes from
 * a document and is taken piece by piece, so one bad chunk costs only what it describes. A test
 * picks a mode and a level first, because setLevelComplete works on the current level and the mode
 * decides what it records: bags and unlocks, a best time, or completion alone. Saved progress is
 * checked by loading it into a second, independent table.
 */
#include "game/LevelData.h"

#include "content/ByteWriter.h"
#include "content/ChunkFileWriter.h"
#include "content/LevelTableWriter.h"
#include "game/AppEngine.h"
#include "support/GameDataFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::GameFolders;

// An engine whose level table comes from the fixture table and the given progress file.
class LevelDataTest : public ::testing::Test {
protected:
    // The table has to be in the bundle before load() runs, since loadData reads it from there.
    void SetUp() override {
        testsupport::writeBundleResource(folders, 200, testsupport::levelTableBytes());
    }

    // An empty progress writes no document, so the table loads as on a first start. The reference
    // points into the fixture's engine and is good only as long as the test runs.
    LevelData& load(Bytes const& progress = {}) {
        if (!progress.empty())
            testsupport::writeDocument(folders, LevelData::PROGRESS_FILENAME, progress);
        LevelData& levels = *engine.getLevelData();
        levels.loadData();
        return levels;
    }

    // The progress as a second table reads it back.
    void reload() {
        // A new object is needed because a loaded table does not read its file again. It shares
        // nothing with the engine's table but the files, so whatever it knows was saved.
        engine2 = std::make_unique<LevelData>();
        engine2->loadData();
    }

    // Declared first, so the folders exist before the engine is made and outlast both tables.
    GameFolders folders;
    AppEngine engine;
    std::unique_ptr<LevelData> engine2;
};

midp::array<bool> picked(std::initializer_list<bool> flags) {
    midp::array<bool> result(static_cast<int>(flags.size()));
    int i = 0;
    for (bool flag : flags)
        result[i++] = flag;
    return result;
}

TEST_F(LevelDataTest, TheTableReadsBackWhatTheWriterWrote) {
    LevelData& levels = load();
    content::LevelTable const table = testsupport::levelTableFixture();
    ASSERT_EQ(levels.getLevelNum(), static_cast<int>(table.levels.size()));
    ASSERT_EQ(levels.getModelSetNum(), 3);

    Level* chapter = levels.getLevel(1);
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(chapter->getUniqueName()->equals("chapter_01"));
    EXPECT_EQ(chapter->getType(), 1);
    EXPECT_EQ(chapter->getName(), 2098);
    EXPECT_EQ(chapter->getObjective(), 2048);
    EXPECT_EQ(chapter->getMapResId(), 185);
    EXPECT_EQ(chapter->getSpeedRunRequirementMillis(1), 181000);
    EXPECT_EQ(chapter->getSpeedRunRequirementMillis(2), 121000);
    EXPECT_EQ(chapter->getSpeedRunRequirementMillis(3), 91000);
    // There are three limits, for one to three stars; a star count beyond them gives 0.
    EXPECT_EQ(chapter->getSpeedRunRequirementMillis(4), 0);
    EXPECT_EQ(chapter->getLoadingScreen(), 3);
    EXPECT_EQ(chapter->getStartMusicId(), 20);
    EXPECT_EQ(chapter->getIntroVessaAnim(1), 45);
    EXPECT_EQ(chapter->getIntroCamAnim(1), -1);
    EXPECT_EQ(chapter->getCompletionBackground(), 8);
    EXPECT_FALSE(chapter->isLevelComplete());
    // -1 means that no time was recorded, as 0 would count as a time.
    EXPECT_EQ(chapter->getBestSpeedRunTimeMillis(), -1);
    EXPECT_EQ(chapter->getNumTotalBags(), 0);

    // Multiplayer modes use the multiplayer map and each player's intro.
    levels.setCurrentLevelByIndex(LevelData::MODE_MULTIPLAYER_RACE, 1);
    // The same Level object now answers 208 where it said 185 before. These getters depend on the
    // table's current mode, so set the mode before asking for a map or an intro.
    EXPECT_EQ(chapter->getMapResId(), 208);
    EXPECT_EQ(chapter->getIntroVessaAnim(0), 40);
    EXPECT_EQ(chapter->getIntroVessaAnim(1), 41);
    EXPECT_EQ(chapter->getIntroCamAnim(1), 9);

    ModelSet* midday = levels.getModelSet(0);
    ASSERT_NE(midday, nullptr);
    EXPECT_EQ(midday->getModelId(0), 11);
    EXPECT_EQ(midday->getModelId(1), 7);
    EXPECT_EQ(midday->getUserId(0), 130);
    EXPECT_EQ(midday->getUserId(1), -1);
    EXPECT_EQ(midday->getUserId(2), -1);
    EXPECT_EQ(midday->getBackgroundFillColor(), 0x8FB8D8);
    EXPECT_FLOAT_EQ(midday->getRotateY(), 1.5f);
    EXPECT_FLOAT_EQ(midday->getRotateZ(), -0.25f);
    // Three sets have the indexes 0 to 2 and eight levels 0 to 7, so 3 and 8 are the first ones
    // past the end. Callers get null there, as for a negative index.
    EXPECT_EQ(levels.getModelSet(3), nullptr);
    EXPECT_EQ(levels.getLevel(8), nullptr);
    EXPECT_EQ(levels.getLevel(-1), nullptr);
}

TEST_F(LevelDataTest, TheTableIsReadOnce) {
    LevelData& levels = load();
    content::LevelTable other = testsupport::levelTableFixture();
    other.levels.resize(5);
    testsupport::writeBundleResource(folders, 200, content::writeLevelTable(other).bytes);
    // The file now holds 5 levels, but the second loadData leaves the 8 already in memory. Level
    // pointers handed out earlier would otherwise be at risk.
    levels.loadData();
    EXPECT_EQ(levels.getLevelNum(), 8);
}

TEST_F(LevelDataTest, DamagedTablesGiveAnEmptyTable) {
    Bytes const good = testsupport::levelTableBytes();
    // The first record starts after the count: name length, then the name "tutorial".
    size_t const firstIndex = 2 + 1 + 8 + 1;  // the name's string index
    struct Case {
        char const* what;
        Bytes file;
    };
    Bytes moreLevels = good;
    // This is the low byte of the two-byte count. The file then promises 200 levels and runs out
    // of bytes after its real ones.
    moreLevels[1] = 200;
    Bytes badIndex = good;
    // The index is two bytes with the high one first, so 0 and 43 make 43. The valid indexes end
    // at 42.
    badIndex[firstIndex] = 0;
    badIndex[firstIndex + 1] = 43;  // one past the string table
    Bytes negativeName = good;
    // Setting the top bit turns the length negative when it is read as a signed number.
    negativeName[2] = 0x80;
    Bytes badModel = good;
    badModel[good.size() - 20] = 0x01;  // the first model index of the last set, now 256+
    Case const cases[] = {
        {"a level count past the end", moreLevels},
        {"a string index outside its table", badIndex},
        {"a negative name length", negativeName},
        {"a model index outside its table", badModel},
        {"cut in the model sets", Bytes(good.begin(), good.end() - 3)},
        {"cut in the levels", Bytes(good.begin(), good.begin() + 40)},
        {"only a count", Bytes{0}},
    };
    for (Case const& c : cases) {
        GameFolders own;
        testsupport::writeBundleResource(own, 200, c.file);
        LevelData levels;
        levels.loadData();
        // No partial table is kept: damage in the model sets, which come last, also drops the
        // levels that had already been read well.
        EXPECT_EQ(levels.getLevelNum(), 0) << c.what;
        EXPECT_EQ(levels.getModelSetNum(), 0) << c.what;
        EXPECT_EQ(levels.getCurrentLevelObject(), nullptr) << c.what;
    }
}

TEST_F(LevelDataTest, StarsFollowTheLimitsInclusively) {
    Level* level = load().getLevel(0);  // limits 180, 120, 90 s
    struct Case {
        int time;
        int stars;
    };
    // -1 stands for no time and earns nothing, while 0 is a time and earns three stars. The other
    // rows take each limit at its last passing millisecond and at the next one: 120000 still gives
    // 2 stars, 120001 gives 1.
    Case const cases[] = {{-1, 0},     {0, 3},      {90000, 3},  {90001, 2},
                          {120000, 2}, {120001, 1}, {180000, 1}, {180001, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(level->getMinStarsWithTime(c.time), c.stars) << c.time;
}

TEST_F(LevelDataTest, StoryCompletionRecordsBagsAndUnlocksTheNextLevel) {
    LevelData& levels = load();
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
    // The result tells whether a new best time was set, so a story run gives false even when it
    // completes the level for the first time.
    EXPECT_FALSE(levels.setLevelComplete(50000, picked({true, false, false})));
    Level* level = levels.getLevel(1);
    EXPECT_TRUE(level->isLevelComplete());
    EXPECT_EQ(level->getNumTotalBags(), 3);
    EXPECT_TRUE(level->isBagFound(0));
    EXPECT_FALSE(level->isBagFound(1));
    // Only the indexes 0 to 2 exist here; asking past the end gives false.
    EXPECT_FALSE(level->isBagFound(3));
    EXPECT_EQ(level->getBestSpeedRunTimeMillis(), -1);  // story runs set no best time
    // Completing index 1 makes the count 1 + 1 = 2, which makes level 2 the next one to play.
    // Level 0 need not be completed for that.
    EXPECT_EQ(levels.getNumUnlockedLevels(), 2);

    // A second run adds the bags it found to the ones found before.
    levels.setLevelComplete(50000, picked({false, false, true}));
    // The first run found bag 0 and this one bag 2. Lists of equal length are merged flag by flag,
    // so bag 0 stays found although this run missed it.
    EXPECT_EQ(level->getNumBagsFound(), 2);
    // A list of another length replaces the flags.
    levels.setLevelComplete(50000, picked({false, true}));
    EXPECT_EQ(level->getNumTotalBags(), 2);
    EXPECT_EQ(level->getNumBagsFound(), 1);
    EXPECT_EQ(levels.getNumUnlockedLevels(), 2);

    // Earlier levels never lower the unlocked count.
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 0);
    // Level 0 alone would give a count of 1, but the higher 2 stays.
    levels.setLevelComplete(1, picked({}));
    EXPECT_EQ(levels.getNumUnlockedLevels(), 2);
}

TEST_F(LevelDataTest, FinishingTheLastStoryLevelFirstCompletesTheGameOnce) {
    LevelData& levels = load();
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 2);
    EXPECT_FALSE(levels.isCurrentLevelLastStory());
    levels.nextStoryLevel();
    EXPECT_EQ(levels.getCurrentLevelIndex(), 3);
    EXPECT_TRUE(levels.isCurrentLevelLastStory());
    levels.nextStoryLevel();  // none follows: unchanged
    EXPECT_EQ(levels.getCurrentLevelIndex(), 3);

    // Levels 0 to 2 were not completed in this test, so finishing the last story level is enough
    // to complete the game. The flag stays up until setGameNotNewlyCompleted clears it, and a
    // repeat of the same level does not raise it again.
    levels.setLevelComplete(1000, picked({}));
    EXPECT_TRUE(levels.isGameNewlyCompleted());
    levels.setGameNotNewlyCompleted();
    levels.setLevelComplete(1000, picked({}));
    EXPECT_FALSE(levels.isGameNewlyCompleted());
    EXPECT_TRUE(levels.isStoryLevelComplete());
}

TEST_F(LevelDataTest, SpeedRunsKeepTheBestTimeAndAlwaysSave) {
    LevelData& levels = load();
    levels.setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 1);
    // The first time is always a new best. Level 1 has the limits 181, 121 and 91 s, so 100000 ms
    // misses the third and earns the 2 stars expected below; the other levels have no time and add
    // none.
    EXPECT_TRUE(levels.setLevelComplete(100000, picked({true})));
    EXPECT_EQ(levels.getLevel(1)->getBestSpeedRunTimeMillis(), 100000);
    EXPECT_EQ(levels.getLevel(1)->getNumTotalBags(), 0);  // bags count in story runs only
    EXPECT_EQ(levels.getNumUnlockedLevels(), 0);
    EXPECT_EQ(levels.calculateNumCollectedStars(), 2);

    std::string const saved = folders.documents().file(LevelData::PROGRESS_FILENAME);
    // Removing the file makes its return proof of a save. The slower run that follows changes no
    // best time, yet it must write the progress again.
    std::filesystem::remove(saved);
    EXPECT_FALSE(levels.setLevelComplete(100001, picked({})));
    EXPECT_EQ(levels.getLevel(1)->getBestSpeedRunTimeMillis(), 100000);
    EXPECT_TRUE(std::filesystem::exists(saved));
    // 80000 ms is within the 91 s limit, so the level's stars rise from 2 to 3. They follow the
    // best time and are not added up over runs.
    EXPECT_TRUE(levels.setLevelComplete(80000, picked({})));
    EXPECT_EQ(levels.calculateNumCollectedStars(), 3);
}

TEST_F(LevelDataTest, ChallengeAndMultiplayerRunsOnlyMarkTheLevelComplete) {
    LevelData& levels = load();
    for (auto mode : {LevelData::MODE_CHALLENGE, LevelData::MODE_MULTIPLAYER_RACE,
                      LevelData::MODE_MULTIPLAYER_TIME_LIMIT}) {
        levels.setCurrentLevelByIndex(mode, 2);
        // False even on the first run, since these modes keep no best time to beat.
        EXPECT_FALSE(levels.setLevelComplete(1000, picked({true})));
    }
    EXPECT_TRUE(levels.getLevel(2)->isLevelComplete());
    EXPECT_EQ(levels.getLevel(2)->getBestSpeedRunTimeMillis(), -1);
    EXPECT_EQ(levels.getNumUnlockedLevels(), 0);
}

TEST_F(LevelDataTest, ProgressSurvivesASaveAndALoad) {
    LevelData& levels = load();
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 0);
    levels.setLevelComplete(1000, picked({true, true}));
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
    // More bags than the old reader took: every one is kept.
    midp::array<bool> many(25);
    // Sets the even indexes 0 to 24, which is 13 flags. The odd ones are left as the new array
    // made them, unset.
    for (int i = 0; i < 25; i += 2)
        many[i] = true;
    levels.setLevelComplete(1000, many);
    levels.setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 2);
    levels.setLevelComplete(95000, picked({}));

    reload();
    LevelData& again = *engine2;
    // Story level 1 was the highest one finished, so the count is 2. The speed run on level 2
    // marked that level complete but unlocked nothing, which is why continue still leads to level
    // 2.
    EXPECT_EQ(again.getNumUnlockedLevels(), 2);
    EXPECT_EQ(again.calcNextContinueLevel(), 2);
    EXPECT_TRUE(again.getLevel(0)->isLevelComplete());
    EXPECT_EQ(again.getLevel(0)->getNumBagsFound(), 2);
    EXPECT_EQ(again.getLevel(1)->getNumTotalBags(), 25);
    EXPECT_EQ(again.getLevel(1)->getNumBagsFound(), 13);
    EXPECT_TRUE(again.getLevel(2)->isLevelComplete());
    EXPECT_EQ(again.getLevel(2)->getBestSpeedRunTimeMillis(), 95000);
    EXPECT_FALSE(again.getLevel(3)->isLevelComplete());
}

TEST_F(LevelDataTest, DamagedProgressKeepsWhatReadsAndResetsTheRest) {
    auto level = [](int index, bool complete, int best, std::vector<bool> bags) {
        return content::LevelProgressEntry{index, complete, best, std::move(bags)};
    };
    struct Case {
        char const* what;
        Bytes file;
        int unlocked;
        bool level0Complete;
        bool level1Complete;
    };
    content::LevelProgress good;
    good.unlockedLevels = 2;
    good.lastCompletedStoryLevel = 1;
    good.levels = {level(0, true, 90000, {true}), level(1, true, -1, {})};

    content::LevelProgress otherVersion = good;
    otherVersion.version = 3;
    // The table has 8 levels, so 9 cannot be right. The count falls back to 0, while the level
    // chunks of the same file are still used.
    content::LevelProgress tooManyUnlocked = good;
    tooManyUnlocked.unlockedLevels = 9;
    content::LevelProgress strayIndexes = good;
    strayIndexes.levels.push_back(level(8, true, 1, {}));
    strayIndexes.levels.push_back(level(-1, true, 1, {}));

    // A level chunk's body: index, complete, best time, bag count (and no flags).
    auto levelBody = [](content::ByteWriter& body, int index, int count) {
        body.i16(static_cast<int16_t>(index));
        body.boolean(true);
        body.i32(5000);
        body.u8(static_cast<uint8_t>(count));
    };
    // "PROG" with one byte, a level chunk cut after its index and complete flag, one with
    // only an index, then a whole one for level 0.
    content::ChunkFileWriter shortBodies;
    shortBodies.chunk("VERS").i32(2);
    shortBodies.chunk("PROG").u8(2);
    content::ByteWriter& cut = shortBodies.chunk("LEVL");
    cut.i16(1);
    // The flag is there and says complete, yet level 1 is expected to stay incomplete: a level
    // takes nothing from a chunk until its whole body has been read.
    cut.boolean(true);
    shortBodies.chunk("LEVL").i16(0);
    // This whole chunk comes after three short ones, so it is found only if a short body does not
    // end the reading.
    levelBody(shortBodies.chunk("LEVL"), 0, 0);
    // A bag count that claims more flags than the chunk holds resets only that level.
    content::ChunkFileWriter lying;
    lying.chunk("VERS").i32(2);
    content::ByteWriter& bad = lying.chunk("LEVL");
    // The body claims 30 flags and one follows. Without a PROG chunk in this file the unlocked
    // count stays 0.
    levelBody(bad, 1, 30);
    bad.boolean(true);
    levelBody(lying.chunk("LEVL"), 0, 0);

    Bytes truncated = content::writeLevelProgress(good);
    // The last chunk describes level 1 with a body of 2 + 1 + 4 + 1 = 8 bytes. With 3 bytes gone
    // its length reaches past the end of the file, so the reader drops the chunk, and the unlocked
    // count and level 0 before it stand.
    truncated.resize(truncated.size() - 3);

    Case const cases[] = {
        {"the written progress", content::writeLevelProgress(good), 2, true, true},
        {"another version", content::writeLevelProgress(otherVersion), 0, false, false},
        {"more unlocked levels than the table", content::writeLevelProgress(tooManyUnlocked), 0,
         true, true},
        {"levels outside the table", content::writeLevelProgress(strayIndexes), 2, true, true},
        {"short bodies", shortBodies.finish(), 0, true, false},
        {"a bag count past the chunk", lying.finish(), 0, true, false},
        {"the last chunk cut", truncated, 2, true, false},
        {"not a chunk file", Bytes{1, 2, 3}, 0, false, false},
    };
    for (Case const& c : cases) {
        // Each case has its own folders, so no case sees progress left by another.
        GameFolders own;
        testsupport::writeBundleResource(own, 200, testsupport::levelTableBytes());
        testsupport::writeDocument(own, LevelData::PROGRESS_FILENAME, c.file);
        LevelData levels;
        levels.loadData();
        ASSERT_EQ(levels.getLevelNum(), 8) << c.what;
        EXPECT_EQ(levels.getNumUnlockedLevels(), c.unlocked) << c.what;
        EXPECT_EQ(levels.getLevel(0)->isLevelComplete(), c.level0Complete) << c.what;
        EXPECT_EQ(levels.getLevel(1)->isLevelComplete(), c.level1Complete) << c.what;
        // A chunk for level 8 must not add a level to the table.
        EXPECT_FALSE(levels.getLevel(8)) << c.what;
    }
}

TEST_F(LevelDataTest, ALastCompletedLevelOutsideTheTableIsIgnored) {
    content::LevelProgress progress;
    progress.unlockedLevels = 4;  // every story level: continue goes by the last completed
    progress.lastCompletedStoryLevel = -20;
    LevelData& levels = load(content::writeLevelProgress(progress));
    EXPECT_EQ(levels.getNumUnlockedLevels(), 4);
    // -1 means that there is nothing to continue. Counting on from the stored -20 would give -19,
    // an index outside the table.
    EXPECT_EQ(levels.calcNextContinueLevel(), -1);
}

TEST_F(LevelDataTest, ContinueFollowsTheUnlockedAndCompletedLevels) {
    // The rows follow one rule. While the unlocked count is from 1 to 3, it is itself the next
    // index, as 3 gives 3. From 4 on there is no new story level, so the one after the last
    // completed is taken: 1 gives 2, but 3 gives -1 because level 4 is no story level. With
    // nothing unlocked or nothing completed the result is -1 too.
    struct Case {
        int unlocked;
        int lastCompleted;
        int next;
    };
    // Story levels are 0 to 3; 4 to 7 are two-player levels.
    Case const cases[] = {{0, -1, -1}, {1, 0, 1}, {3, 2, 3}, {4, 3, -1}, {4, 1, 2}, {8, -1, -1}};
    for (Case const& c : cases) {
        GameFolders own;
        testsupport::writeBundleResource(own, 200, testsupport::levelTableBytes());
        content::LevelProgress progress;
        progress.unlockedLevels = c.unlocked;
        progress.lastCompletedStoryLevel = c.lastCompleted;
        testsupport::writeDocument(own, LevelData::PROGRESS_FILENAME,
                                   content::writeLevelProgress(progress));
        LevelData levels;
        levels.loadData();
        EXPECT_EQ(levels.calcNextContinueLevel(), c.next) << c.unlocked << " " << c.lastCompleted;
    }
}

TEST_F(LevelDataTest, ResetsForgetProgressAsEachSays) {
    LevelData& levels = load();
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
    levels.setLevelComplete(1000, picked({true}));
    levels.setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 1);
    levels.setLevelComplete(1000, picked({}));

    levels.resetLevelData();  // a new game: bags and unlocks go, completion and times stay
    EXPECT_EQ(levels.getNumUnlockedLevels(), 0);
    EXPECT_EQ(levels.calcNextContinueLevel(), -1);
    EXPECT_EQ(levels.getLevel(1)->getNumTotalBags(), 0);
    EXPECT_TRUE(levels.getLevel(1)->isLevelComplete());
    EXPECT_EQ(levels.getLevel(1)->getBestSpeedRunTimeMillis(), 1000);
    // Only getters ran since the reset, so the second table shows that resetLevelData saved the
    // new state itself.
    reload();
    EXPECT_TRUE(engine2->getLevel(1)->isLevelComplete());
    EXPECT_EQ(engine2->getNumUnlockedLevels(), 0);

    // This reset is the counterpart: it clears the best times and leaves completion alone.
    // Completion goes only with the level's own resetRms(true) below.
    levels.resetRmsData();
    EXPECT_EQ(levels.getLevel(1)->getBestSpeedRunTimeMillis(), -1);
    EXPECT_TRUE(levels.getLevel(1)->isLevelComplete());
    levels.getLevel(1)->resetRms(true);
    EXPECT_FALSE(levels.getLevel(1)->isLevelComplete());
}

TEST_F(LevelDataTest, LevelsAreFoundByUniqueName) {
    LevelData& levels = load();
    midp::ReferenceCountedPointer<midp::String> name(new midp::String("chapter_02"));
    levels.setCurrentLevelByUID(LevelData::MODE_CHALLENGE, name);
    EXPECT_EQ(levels.getCurrentLevelIndex(), 2);
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_CHALLENGE);
    EXPECT_TRUE(levels.isRaceMode());
    EXPECT_FALSE(levels.isMultiplayerMode());

    midp::ReferenceCountedPointer<midp::String> unknown(new midp::String("nowhere"));
    levels.setCurrentLevelByUID(LevelData::MODE_SPEED_RUN, unknown);
    // An unknown name leaves the current level where it was, but the mode changes all the same. A
    // caller cannot tell from the mode that the level was found.
    EXPECT_EQ(levels.getCurrentLevelIndex(), 2);
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_SPEED_RUN);
}

TEST_F(LevelDataTest, LoadingScreensFollowTheMode) {
    LevelData& levels = load();
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
    EXPECT_EQ(levels.getCurrentLoadingScreen(), 3);
    levels.setCurrentLevelByIndex(LevelData::MODE_MULTIPLAYER_RACE, 1);
    // Level 1's own loading screen is 3, as in story mode. The multiplayer modes pass it over,
    // each with a screen of its own.
    EXPECT_EQ(levels.getCurrentLoadingScreen(), 15);
    levels.setCurrentLevelByIndex(LevelData::MODE_MULTIPLAYER_TIME_LIMIT, 1);
    EXPECT_EQ(levels.getCurrentLoadingScreen(), 16);
    EXPECT_TRUE(levels.isMultiplayerMode());
    // The time limit mode is multiplayer but no race, so neither question can stand in for the
    // other.
    EXPECT_FALSE(levels.isRaceMode());
}

TEST_F(LevelDataTest, NothingIsSavedWhileStorageIsFull) {
    LevelData& levels = load();
    // Set after loading, on the engine that owns this table. The run below still changes the
    // progress in memory, and only the write is left out.
    engine.setStorageFull(true);
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 0);
    levels.setLevelComplete(1000, picked({}));
    EXPECT_TRUE(levels.getLevel(0)->isLevelComplete());
    // load() was called without progress and so wrote no document; a file found here could only
    // come from setLevelComplete.
    EXPECT_FALSE(std::filesystem::exists(folders.documents().file(LevelData::PROGRESS_FILENAME)));
}

}  // namespace
