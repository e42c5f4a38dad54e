/*
 * Checks how AchievementData turns game events into completed achievements, and how it reads its
 * table and saves and restores progress. Each test builds a World, which writes the table files
 * and perhaps a save into its own folders, then starts an engine that loads them. The engine's
 * listener appends the index of each reported completion to World::completed, and the tests
 * compare that record with the expected indices, the badge count or the save file. The files must
 * be in place before start(), because loading happens there. Resetting the engine plays the end of
 * the game, and a second start() the next launch on the same folders.
 */
#include "game/AchievementData.h"

#include "content/AchievementWriter.h"
#include "game/AppEngine.h"
#include "support/GameDataFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::GameFolders;

// An engine with the fixture level table and achievement table (see GameDataFixtures.h for
// the kind at each index), recording every completion it is told about.
struct World {
    explicit World(Bytes const& save = {},
                   Bytes const& table = testsupport::achievementTableBytes()) {
        testsupport::writeBundleResource(folders, 200, testsupport::levelTableBytes());
        testsupport::writeBundleResource(folders, 181, table);
        // An empty save means no file at all, as on a first launch, so a damaged save has to hold
        // at least one byte to be written here.
        if (!save.empty())
            testsupport::writeDocument(folders, AchievementData::SAVE_FILENAME, save);
        start();
    }

    void start() {
        engine = std::make_unique<AppEngine>();
        // The listener is set before the data loads, so a completion wrongly reported while a save
        // is restored would show up in completed.
        engine->setAchievementListener(
            [this](Achievement* achievement) { completed.push_back(achievement->getIdx()); });
        levels().loadData();
        achievements().loadData();
    }

    LevelData& levels() { return *engine->getLevelData(); }
    AchievementData& achievements() { return *engine->getAchievementData(); }
    // Drops order and repeats. A test that must catch a double report also compares the size of
    // completed itself.
    std::set<int> completedSet() const { return {completed.begin(), completed.end()}; }
    std::string savePath() const {
        return folders.documents().file(AchievementData::SAVE_FILENAME);
    }

    // Declared before the engine and so destroyed after it: the engine writes a save as it ends
    // and still needs the folders then.
    GameFolders folders;
    std::unique_ptr<AppEngine> engine;
    std::vector<int> completed;
};

// Marks a story level complete with every one of its bags found.
void completeWithAllBags(World& world, int level, int bags) {
    // setLevelComplete takes no level and works on the current one, so the level is chosen first.
    // It stays current afterwards, and a case that goes on with another level must select that one
    // itself.
    world.levels().setCurrentLevelByIndex(LevelData::MODE_STORY, level);
    midp::array<bool> picked(bags);
    for (bool& flag : picked)
        flag = true;
    world.levels().setLevelComplete(1000, picked);
}

TEST(AchievementDataTest, TheTableMakesAnAchievementOfEachRecord) {
    World world;
    AchievementData& data = world.achievements();
    ASSERT_EQ(data.getAchievementNum(), 27);
    EXPECT_EQ(data.getBadgeCount(), 0);
    // The lookup goes by level, not by index: level 1 has the achievement at index 0, and level 2
    // has none, which gives null.
    ASSERT_NE(data.getLevelAchievement(1), nullptr);
    EXPECT_EQ(data.getLevelAchievement(1)->getIdx(), 0);
    EXPECT_EQ(data.getLevelAchievement(2), nullptr);
    ASSERT_NE(data.getTimedLevelAchievement(1), nullptr);
    EXPECT_EQ(data.getTimedLevelAchievement(1)->getTime(), 100000);
    // The casts are unchecked. They hold only while the fixture table keeps a bags-per-level
    // record at index 2 and a count record at index 18.
    EXPECT_EQ(static_cast<BagsPerLevelAchievement*>(data.getAchievement(2))->getBags(), 3);
    EXPECT_EQ(static_cast<CountAchievement*>(data.getAchievement(18))->getCount(), 3);
    // Texts are string ids of the achievement string table.
    EXPECT_EQ(data.getAchievement(0)->getNameId(), 2336);
    EXPECT_EQ(data.getAchievement(0)->getDescriptionId(), 2335);
    EXPECT_EQ(data.getAchievement(24)->getNameId(), 2215);
    // Valid indices run from 0 to 26, so 27 is the first one past the end.
    EXPECT_EQ(data.getAchievement(27), nullptr);
    EXPECT_EQ(data.getAchievement(-1), nullptr);
}

// Events through the hooks complete exactly the achievements whose rule they meet.
TEST(AchievementDataTest, EventsCompleteTheAchievementsOfEveryKind) {
    struct Case {
        char const* what;
        std::function<void(World&)> events;
        std::set<int> completed;
    };
    // Builds the events of one distance case from a hook. The two calls add up to 100, and the
    // first must complete nothing, which shows that the fraction is kept between calls: 99 + 0
    // would never get there.
    auto distance = [](void (AchievementData::*hook)(float)) {
        // The hook is captured by value because the returned function runs after this call has
        // ended.
        return [hook](World& w) {
            (w.achievements().*hook)(99.9f);  // 99 after truncation: not yet 100
            EXPECT_TRUE(w.completed.empty());
            (w.achievements().*hook)(0.1f);
        };
    };
    Case const cases[] = {
        {"kind 0: finishing the level",
         [](World& w) {
             w.achievements().registerLevelStart(1);
             w.achievements().registerLevelComplete();
         },
         {0}},
        {"kind 1: a speed run under the limit",
         [](World& w) {
             w.levels().setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 1);
             w.achievements().registerLevelStart(1);
             // One below the limit of 100000, so the timed achievement comes along with the plain
             // one for finishing the level.
             w.achievements().update(99999);
             w.achievements().registerLevelComplete();
         },
         {0, 1}},
        {"kind 1: a time equal to the limit is not below it",
         [](World& w) {
             w.levels().setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 1);
             w.achievements().registerLevelStart(1);
             w.achievements().update(100000);
             w.achievements().registerLevelComplete();
         },
         {0}},
        {"kind 1: only speed runs count",
         [](World& w) {
             w.achievements().registerLevelStart(1);
             w.achievements().update(10);
             w.achievements().registerLevelComplete();
         },
         {0}},
        {"kind 2: bags in one run of the level",
         [](World& w) {
             // Three bags are just what the achievement at index 2 asks for.
             w.achievements().registerLevelStart(1);
             for (int i = 0; i < 3; ++i)
                 w.achievements().registerBag();
         },
         {2}},
        {"kind 3: bags found in all",
         [](World& w) {
             w.levels().setCurrentLevelByIndex(LevelData::MODE_STORY, 2);
             w.achievements().registerLevelStart(2);
             w.engine->setRunCollectables(2, 10);
             w.achievements().registerBag();
         },
         {4}},
        {"index 6: every bag of the story levels found",
         [](World& w) {
             completeWithAllBags(w, 0, 2);
             completeWithAllBags(w, 2, 3);
             completeWithAllBags(w, 3, 1);
             // The helper leaves level 3 current, so level 1 is selected again before its run
             // starts.
             w.levels().setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
             w.achievements().registerLevelStart(1);
             // Levels 0, 2 and 3 are already complete with all their bags, so the bags of the
             // running level 1 are the last ones needed. Index 4 completes on the way, as the next
             // case shows without index 6.
             w.engine->setRunCollectables(4, 4);
             w.achievements().registerBag();
         },
         {4, 6}},
        {"index 6: a story level not finished yet",
         [](World& w) {
             completeWithAllBags(w, 0, 2);
             completeWithAllBags(w, 2, 3);
             // Level 3 was left out above. The run itself is the same as in the case before, so
             // that level alone holds back index 6.
             w.levels().setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
             w.achievements().registerLevelStart(1);
             w.engine->setRunCollectables(4, 4);
             w.achievements().registerBag();
         },
         {4}},
        {"kind 4: stars collected",
         [](World& w) {
             w.levels().setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 1);
             // No achievement hook is called in this case: finishing the level through LevelData
             // is enough to complete index 5.
             w.levels().setLevelComplete(80000, midp::array<bool>());
         },
         {5}},
        {"index 3 and kinds 5 and 6 at the end of the game",
         [](World& w) {
             w.achievements().registerLevelStart(1);
             for (int i = 0; i < 3; ++i)
                 w.achievements().registerDeath();
             w.achievements().registerBadLanding();
             w.achievements().registerBadLanding();
             // Moves the run's deaths and bad landings into the totals, which kinds 5 and 6 look
             // at. It has to come before registerGameEnd.
             w.achievements().registerLevelEnd();
             w.achievements().registerGameEnd();
         },
         {3, 7, 8}},
        {"kinds 5 and 6 count the totals only",
         [](World& w) {
             w.achievements().registerLevelStart(1);
             for (int i = 0; i < 3; ++i)
                 w.achievements().registerDeath();
             // Without registerLevelEnd the three deaths are still only in the run, so index 3
             // completes but neither 7 nor 8 does.
             w.achievements().registerGameEnd();
         },
         {3}},
        {"kind 8: run distance", distance(&AchievementData::registerRunDist), {10}},
        {"kind 9: wall-run distance", distance(&AchievementData::registerWallRunDist), {11}},
        {"kind 10: climb distance", distance(&AchievementData::registerClimbDist), {12}},
        {"kind 11: zip-line distance", distance(&AchievementData::registerZiplineDist), {13}},
        {"kind 12: slide distance", distance(&AchievementData::registerSlideDist), {14}},
        {"kind 13: balance distance", distance(&AchievementData::registerBalanceDist), {15}},
        {"kind 14: fall distance", distance(&AchievementData::registerFallDist), {16}},
        {"kind 15: sprinting for the duration",
         [](World& w) {
             w.achievements().registerSprintOn(0);
             // The duration is 4 * 1024 = 4096 in the units of the argument: 4095 is too short,
             // and exactly 4096 is enough.
             w.achievements().registerSprintOn(4 * 1024 - 1);
             EXPECT_TRUE(w.completed.empty());
             w.achievements().registerSprintOn(4 * 1024);
         },
         {17}},
        {"kind 15: a break starts the count again",
         [](World& w) {
             w.achievements().registerSprintOn(0);
             w.achievements().registerSprintOff();
             w.achievements().registerSprintOn(4 * 1024);
             // The sprint now counts from 4096, so 7168 - 4096 = 3072 falls short of 4096. Counted
             // from 0 it would have been long enough.
             w.achievements().registerSprintOn(7 * 1024);
         },
         {}},
        {"kind 16: kills",
         [](World& w) {
             // Three kills meet the count of index 18, but they lie 20 apart from first to last,
             // too far for the window of kind 20.
             for (int t : {0, 10, 20})
                 w.achievements().registerKill(t);
         },
         {18}},
        {"kind 17: disarms",
         [](World& w) {
             w.achievements().registerDisarm();
             w.achievements().registerDisarm();
         },
         {19}},
        {"kind 18: enemy falls",
         [](World& w) {
             w.achievements().registerEnemyFall();
             w.achievements().registerEnemyFall();
         },
         {20}},
        {"kind 19: kills within one attack",
         [](World& w) {
             w.achievements().registerAttackStart();
             w.achievements().registerKill(0);
             // A repeated start must not clear the kill already counted, or the second kill would
             // be the attack's first and index 21 would not complete.
             w.achievements().registerAttackStart();  // still the same attack
             w.achievements().registerKill(50);
         },
         {21}},
        {"kind 19: kills outside an attack do not count",
         [](World& w) {
             // This kill comes before the attack, which leaves one kill inside it, and index 21
             // needs more than that.
             w.achievements().registerKill(0);
             w.achievements().registerAttackStart();
             w.achievements().registerKill(50);
             w.achievements().registerAttackEnd();
         },
         {}},
        {"kind 20: kills within the window",
         [](World& w) {
             // The kills at 10 and 11 are close but only two, and the one at 0 is too old to make
             // a third. The kill at 12 gives three within 2.
             for (int t : {0, 10, 11})
                 w.achievements().registerKill(t);
             EXPECT_EQ(w.completedSet(), std::set<int>{18});
             w.achievements().registerKill(12);
         },
         {18, 22}},
        {"kind 20: a new level forgets earlier kills",
         [](World& w) {
             w.achievements().registerKill(0);
             w.achievements().registerKill(1);
             w.achievements().registerLevelStart(2);  // the run's kills start again too
             // The times 0, 1 and 2 would fit the window, and three kills would also complete
             // index 18. The level start in between prevents both.
             w.achievements().registerKill(2);
         },
         {}},
        {"kind 21: rival kills",
         [](World& w) {
             w.achievements().registerRivalKill(0);
             w.achievements().registerRivalKill(50 * 1024);
         },
         {23}},
        {"kind 23: the popup box of that name",
         [](World& w) {
             // 2336 is the name of the achievement at index 0, which is of another kind, so the
             // popup box completes nothing and the hook returns false.
             EXPECT_FALSE(w.achievements().registerPopupBox(2336));
             EXPECT_TRUE(w.achievements().registerPopupBox(2215));
         },
         {24}},
        {"index 25: a kill after a zip-line drop",
         [](World& w) {
             w.achievements().registerZiplineDrop();
             w.achievements().registerKill(0);
         },
         {25}},
        {"index 25: landing ends the drop",
         [](World& w) {
             w.achievements().registerZiplineDrop();
             // The drop lasts until the player touches the map, so a kill after this no longer
             // counts for index 25.
             w.achievements().registerMapCollision();
             w.achievements().registerKill(0);
         },
         {}},
        {"no bags count in two-player modes",
         [](World& w) {
             w.levels().setCurrentLevelByIndex(LevelData::MODE_MULTIPLAYER_RACE, 1);
             w.achievements().registerLevelStart(1);
             // Five bags would be more than enough for index 2, which needs three in a run of
             // level 1. The run's bag count stays at 0 instead.
             for (int i = 0; i < 5; ++i)
                 w.achievements().registerBag();
             EXPECT_EQ(w.achievements().getRunMetrics().bags, 0);
         },
         {}},
    };
    for (Case const& c : cases) {
        // A new world for each case, so no totals or completions carry over from the one before.
        World world;
        c.events(world);
        EXPECT_EQ(world.completedSet(), c.completed) << c.what;
        // Each completion is reported once.
        EXPECT_EQ(world.completed.size(), c.completed.size()) << c.what;
        EXPECT_EQ(world.achievements().getBadgeCount(), static_cast<int>(c.completed.size()))
            << c.what;
    }
}

TEST(AchievementDataTest, ACompletionIsReportedAndSavedOnce) {
    World world;
    AchievementData& data = world.achievements();
    EXPECT_TRUE(data.registerAchievementComplete(9));
    EXPECT_EQ(world.completed, std::vector<int>{9});
    EXPECT_TRUE(data.getAchievement(9)->isComplete());
    ASSERT_TRUE(std::filesystem::exists(world.savePath()));

    // With the file gone, a second save would be visible as a new file. Repeating a completion or
    // passing an index outside the table returns false, reports nothing and writes nothing.
    std::filesystem::remove(world.savePath());
    EXPECT_FALSE(data.registerAchievementComplete(9));
    EXPECT_FALSE(data.registerAchievementComplete(27));
    EXPECT_FALSE(data.registerAchievementComplete(-1));
    EXPECT_EQ(world.completed, std::vector<int>{9});
    EXPECT_FALSE(std::filesystem::exists(world.savePath()));
}

TEST(AchievementDataTest, CompletionsAndTotalsSurviveASaveAndARestore) {
    World world;
    AchievementData& data = world.achievements();
    data.registerLevelStart(1);
    data.update(1500);
    data.registerKill(0);
    data.registerKill(100);
    data.registerRunDist(60.5f);
    data.registerPopupBox(2215);
    data.registerLevelEnd();
    EXPECT_FALSE(data.isLevelRunning());
    data.update(1000);  // no level runs: not counted

    // The old engine has to end before start() reads the save. The record is cleared as well,
    // since index 24 was reported in the first session.
    world.engine.reset();  // the engine's end saves too
    world.completed.clear();
    world.start();
    AchievementData& again = world.achievements();
    EXPECT_TRUE(again.getAchievement(24)->isComplete());
    EXPECT_EQ(again.getBadgeCount(), 1);
    EXPECT_EQ(again.getTotalMetrics().kills, 2);
    EXPECT_FLOAT_EQ(again.getTotalMetrics().runDistance, 60.5f);
    EXPECT_EQ(again.getTotalMetrics().time, 1500);
    EXPECT_TRUE(world.completed.empty());  // restoring reports nothing

    // The totals keep counting across runs: one more kill reaches 3.
    again.registerLevelStart(2);
    // Two kills from the restored totals and one from the new run make 3, without waiting for
    // registerLevelEnd. In the same way 60.5 + 39.5 reaches the 100 of index 10.
    again.registerKill(5000);
    EXPECT_EQ(world.completedSet(), std::set<int>{18});
    again.registerRunDist(39.5f);
    EXPECT_EQ(world.completedSet(), (std::set<int>{10, 18}));
}

TEST(AchievementDataTest, DamagedSavesLeaveTheDefaults) {
    content::AchievementSave good;
    good.count = 27;
    // The first count is the one read back as deaths, so 5 in a case below means that the totals
    // were accepted.
    good.counts = {5, 2, 0, 0, 0, 0, 0, 0};
    good.complete.assign(27, false);
    good.complete[9] = true;

    struct Case {
        char const* what;
        Bytes file;
        int deaths;
        bool complete9;
    };
    content::AchievementSave otherTable = good;
    // The flags shrink with the count, so this save is consistent in itself and is refused only
    // because the loaded table has 27 achievements.
    otherTable.count = 26;
    otherTable.complete.resize(26);
    Bytes const whole = content::writeAchievementSave(good);
    Case const cases[] = {
        {"the written save", whole, 5, true},
        {"another table's count", content::writeAchievementSave(otherTable), 0, false},
        {"cut in the totals", Bytes(whole.begin(), whole.begin() + 40), 0, false},
        {"cut in the flags", Bytes(whole.begin(), whole.end() - 1), 5, false},
        {"only part of the count", Bytes{0, 0, 0}, 0, false},
    };
    // The totals and the flags are each taken whole or not at all. With the last byte missing the
    // totals survive, but index 9 is dropped although the cut is at the very end.
    for (Case const& c : cases) {
        World world(c.file);
        EXPECT_EQ(world.achievements().getTotalMetrics().deaths, c.deaths) << c.what;
        EXPECT_EQ(world.achievements().getAchievement(9)->isComplete(), c.complete9) << c.what;
    }
}

TEST(AchievementDataTest, DamagedTablesGiveNoAchievementsAndSaveNothing) {
    Bytes const good = testsupport::achievementTableBytes();
    Bytes negative = good;
    // The table opens with a two-byte count, high byte first. Setting its top bit makes the count
    // negative.
    negative[0] = 0x80;
    Bytes pastTheEnd = good;
    // One more than the 27 records that the table holds, so reading runs out of data.
    pastTheEnd[1] = 28;
    Bytes badText = good;
    badText[2 + 1] = 0;
    badText[2 + 2] = 56;  // the first name index, one past the string table
    Bytes const cut(good.begin(), good.end() - 4);
    for (Bytes const& table : {negative, pastTheEnd, badText, cut}) {
        World world({}, table);
        // One bad record or a wrong count rejects the whole table; the records that could be read
        // are not kept.
        EXPECT_EQ(world.achievements().getAchievementNum(), 0);
        // With no achievements loaded the hooks must still be callable, and the engine's end must
        // leave no save behind.
        world.achievements().registerKill(0);
        world.engine.reset();
        EXPECT_FALSE(std::filesystem::exists(world.savePath()));
    }
}

TEST(AchievementDataTest, NothingIsSavedWhileStorageIsFull) {
    World world;
    world.engine->setStorageFull(true);
    // The completion still counts in memory and returns true; full storage only keeps it from
    // being written.
    EXPECT_TRUE(world.achievements().registerAchievementComplete(3));
    world.achievements().registerLevelEnd();
    world.engine.reset();  // nor when the engine goes
    EXPECT_FALSE(std::filesystem::exists(world.savePath()));
}

TEST(AchievementDataTest, ATableIsReadOnce) {
    World world;
    world.achievements().registerAchievementComplete(0);
    // This table has a count of 1, so reading it would change the number of achievements. The
    // second loadData must keep the 27 already there, together with their completion state.
    testsupport::writeBundleResource(world.folders, 181, Bytes{0, 1, 30, 0, 0, 0, 0, 0, 0, 0, 0});
    world.achievements().loadData();
    EXPECT_EQ(world.achievements().getAchievementNum(), 27);
    EXPECT_TRUE(world.achievements().getAchievement(0)->isComplete());
}

}  // namespace
