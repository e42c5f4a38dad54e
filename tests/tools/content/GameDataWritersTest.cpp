/*
 * Compares the bytes of the game data writers with layouts spelled out by hand. A test fills a
 * plain structure, passes it to its writer and checks the result whole, or its size and both ends
 * for the achievement save. The level and achievement table writers return FileBytes, which
 * converts to false and carries an error text when a value cannot be written; the save and
 * settings writers return the bytes directly. Numbers are stored high byte first, and many
 * resource and text ids are replaced by an index into a table, so the expected bytes differ from
 * the values set.
 */
#include "content/AchievementWriter.h"
#include "content/LevelTableWriter.h"
#include "content/SettingsWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// The values are chosen to differ so that a swapped field shows. The numbers beside them are the
// table indexes expected in the file; -1 is a valid entry in some tables and gets an index of its
// own, such as 4 for the first player's camera.
TEST(GameDataWritersTest, ALevelRecordIsLaidOutAsTheGameReadsIt) {
    content::LevelTable table;
    content::LevelEntry level;
    level.uniqueName = "ab";
    level.type = -2;
    level.name = 2097;                   // index 1
    level.objective = 2228;              // 3
    level.mapResource = 225;             // 8
    level.multiplayerMapResource = 208;  // 15
    level.speedRunSeconds = {125, 61, 7};
    level.loadingScreen = 1;                    // 11
    level.startMusic = 6;                       // 5
    level.introAnim = 44;                       // 1
    level.introCamera = 20;                     // 17
    level.multiplayerIntroAnims = {40, 0};      // 2, 6
    // The file does not keep the two lists apart: it stores animation and camera for the first
    // player, then for the second, giving 2, 4, 6, 12.
    level.multiplayerIntroCameras = {-1, 226};  // 4, 12
    level.completionBackground = 34;            // 17
    table.levels.push_back(level);
    content::ModelSetEntry set;
    set.modelIds = {7, 20};   // 1, 15
    set.userIds = {131, -1};  // 3, 4
    // In 16.16 fixed point 0.5 is 00 00 80 00 and -1 is FF FF 00 00.
    set.rotateY = 0.5;
    set.rotateZ = -1;
    set.backgroundFillColor = 0x123456;
    table.modelSets.push_back(set);

    content::FileBytes const file = content::writeLevelTable(table);
    ASSERT_TRUE(file) << file.error;
    Bytes const expected = {0, 1,                                    // one level
                            2, 'a',  'b',  0xFE,                     // name, type
                            0, 1,    0,    3,    0,    0,            // name, objective, date
                            0, 8,    0,    15,                       // maps
                            2, 5,    1,    1,    0,    7,            // 2:05, 1:01, 0:07
                            0, 11,   0,    5,                        // loading screen, music
                            0, 1,    0,    17,                       // intro animation and camera
                            0, 2,    0,    4,    0,    6,    0, 12,  // per player
                            0, 17,                                   // completion background
                            0, 1,                                    // one model set
                            0, 1,    0,    15,   0,    3,    0, 4,   // models and user ids
                            0, 0,    0x80, 0,    0xFF, 0xFF, 0, 0,   // rotations in 16.16
                            0, 0x12, 0x34, 0x56};                    // colour
    EXPECT_EQ(file.bytes, expected);
}

TEST(GameDataWritersTest, ValuesTheTablesLackAreRefused) {
    struct Case {
        char const* what;
        std::function<void(content::LevelTable&)> change;
    };
    // Each change spoils one value. The name of 128 characters and the time of 128 minutes are one
    // past 127, the largest value of a signed byte.
    Case const cases[] = {
        {"a text id", [](content::LevelTable& t) { t.levels[0].name = 9999; }},
        {"a map", [](content::LevelTable& t) { t.levels[0].mapResource = 100; }},
        {"an intro animation", [](content::LevelTable& t) { t.levels[0].introAnim = 1; }},
        {"a quad group", [](content::LevelTable& t) { t.levels[0].completionBackground = -1; }},
        {"a long name", [](content::LevelTable& t) { t.levels[0].uniqueName.assign(128, 'x'); }},
        {"a time", [](content::LevelTable& t) { t.levels[0].speedRunSeconds[0] = 128 * 60; }},
        {"a model", [](content::LevelTable& t) { t.modelSets[0].modelIds[0] = 1; }},
    };
    for (Case const& c : cases) {
        content::LevelTable table;
        table.levels.resize(1);
        table.modelSets.resize(1);
        // Proves that the untouched defaults can be written, so a refusal after the change is due
        // to that change alone.
        ASSERT_TRUE(content::writeLevelTable(table));
        c.change(table);
        content::FileBytes const file = content::writeLevelTable(table);
        EXPECT_FALSE(file) << c.what;
        // A refused table must yield no bytes at all, so that a half-written one cannot be used by
        // mistake.
        EXPECT_TRUE(file.bytes.empty()) << c.what;
    }
    content::AchievementEntry bad;
    bad.name = 2048;
    EXPECT_FALSE(content::writeAchievementTable({bad}));
    // Resets the entry first, or the bad name would still cause the refusal. 40000 is above 32767,
    // the limit of a signed 16-bit value.
    bad = {};
    bad.p2 = 40000;
    EXPECT_FALSE(content::writeAchievementTable({bad}));
}

TEST(GameDataWritersTest, AchievementFilesAreLaidOutAsTheGameReadsThem) {
    content::AchievementEntry entry;
    entry.kind = 20;
    entry.name = 2335;         // index 1
    entry.description = 2220;  // 55
    entry.p1 = 3;
    entry.p2 = -2;
    content::FileBytes const table = content::writeAchievementTable({entry});
    ASSERT_TRUE(table) << table.error;
    // A two-byte count, the kind in one byte, then name index, description index, p1 and p2 in two
    // bytes each; -2 becomes FF FE.
    EXPECT_EQ(table.bytes, (Bytes{0, 1, 20, 0, 1, 0, 55, 0, 3, 0xFF, 0xFE}));

    content::AchievementSave save;
    save.count = 2;
    save.counts[0] = 5;
    save.distances[6] = 1.0f;
    save.timeMillis = 258;
    save.complete = {false, true};
    Bytes const bytes = content::writeAchievementSave(save);
    // Four bytes of count, sixteen four-byte values, and one byte for each of the two completion
    // flags. Checked first because the ranges below need that many bytes.
    ASSERT_EQ(bytes.size(), 4u + 64u + 2u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 0, 2, 0, 0, 0, 5}));
    // Byte 60 is where distances[6] starts, with 1.0f as 3F 80 00 00. The time follows, 258 being
    // 1 * 256 + 2, and then the two flags.
    EXPECT_EQ(Bytes(bytes.begin() + 60, bytes.end()), (Bytes{0x3F, 0x80, 0, 0, 0, 0, 1, 2, 0, 1}));
}

TEST(GameDataWritersTest, SettingsFilesAreLaidOutAsTheGameReadsThem) {
    content::GameOptions options;
    options.uploadScores = false;
    options.language = 258;
    // The single 0 among the flags is uploadScores; the language fills the last four bytes.
    EXPECT_EQ(content::writeGameOptions(options), (Bytes{4, 1, 0, 1, 1, 0, 0, 1, 2}));

    content::AppSettings settings;
    settings.flag = false;
    settings.effectVolume = 0.5f;
    settings.text = "é";
    // The text length counts UTF-8 bytes, not characters, so the one letter gives 2. The volume
    // 0.5f is 3F 00 00 00.
    EXPECT_EQ(content::writeAppSettings(settings),
              (Bytes{0, 0, 0, 59, 0, 0x3F, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 2, 0xC3, 0xA9}));

    content::PendingChallenges pending;
    pending.challenges = {{"12", "Hi"}};
    EXPECT_EQ(content::writePendingChallenges(pending),
              (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 0, 2, '1', '2', 0, 2, 'H', 'i'}));

    content::LevelProgress progress;
    progress.unlockedLevels = 3;
    progress.levels = {{1, true, 70000, {true, false, true}}};
    // Each section has a four-letter tag, a four-byte length and its content. The 11 bytes of LEVL
    // are a two-byte number, a flag, the time 70000 as 00 01 11 70, the count 3 and three flags.
    // The closing 0 is not part of that length.
    EXPECT_EQ(content::writeLevelProgress(progress),
              (Bytes{'V', 'E', 'R', 'S', 0, 0, 0, 4,  0, 0, 0,    2,                    //
                     'P', 'R', 'O', 'G', 0, 0, 0, 4,  0, 3, 0xFF, 0xFF,                 //
                     'L', 'E', 'V', 'L', 0, 0, 0, 11, 0, 1, 1,    0,    1, 0x11, 0x70,  //
                     3,   1,   0,   1,   0}));
}

}  // namespace
