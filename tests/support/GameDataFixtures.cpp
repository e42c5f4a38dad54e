/*
 * Describes a small level table and achievement table in memory, turns them into file bytes with
 * the content writers, and moves bytes between a test and its GameFolders. Bundle files are
 * addressed by resource id and stored under res/, documents directly by name.
 */
#include "support/GameDataFixtures.h"

#include "generic/ResourceNames.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

content::LevelTable levelTableFixture() {
    content::LevelTable table;
    auto level = [&](char const* name, int type, int map, int multiplayerMap) {
        content::LevelEntry entry;
        entry.uniqueName = name;
        entry.type = type;
        entry.mapResource = map;
        entry.multiplayerMapResource = multiplayerMap;
        // Taken before the push, so this is the new level's own index: the tutorial gets
        // 180/120/90 and mp_04, at index 7, gets 187/127/97. Levels can thus be told apart by
        // their limits.
        int const extra = static_cast<int>(table.levels.size());
        entry.speedRunSeconds = {180 + extra, 120 + extra, 90 + extra};
        entry.introAnim = 45;
        entry.multiplayerIntroAnims = {40, 41};
        entry.multiplayerIntroCameras = {-1, 9};
        table.levels.push_back(entry);
    };
    // Chapters have a second map for two players, the mp levels repeat the same one, and the
    // tutorial has -1 there.
    level("tutorial", 0, 225, -1);
    level("chapter_01", 1, 185, 208);
    level("chapter_02", 1, 187, 210);
    level("chapter_03", 1, 189, 212);
    level("mp_01", 2, 204, 204);
    level("mp_02", 2, 205, 205);
    level("mp_03", 2, 206, 206);
    level("mp_04", 2, 207, 207);
    table.levels[1].name = 2098;
    table.levels[1].loadingScreen = 3;
    table.levels[1].startMusic = 20;
    table.levels[1].completionBackground = 8;
    content::ModelSetEntry midday;
    // Midday keeps the default model ids and night the default user ids, so the sets cover either
    // list being left alone as well as both being given.
    midday.userIds = {130, -1};
    midday.backgroundFillColor = 0x8FB8D8;
    midday.rotateY = 1.5;
    midday.rotateZ = -0.25;
    content::ModelSetEntry dusk;
    dusk.modelIds = {12, 8};
    dusk.userIds = {129, -1};
    content::ModelSetEntry night;
    night.modelIds = {13, 9};
    table.modelSets = {midday, dusk, night};
    return table;
}

std::vector<content::AchievementEntry> achievementTableFixture() {
    struct Rule {
        int kind, p1, p2;
    };
    // A row's position is the achievement's index, and kinds are not in order: index 3 has kind 24
    // and index 24 has kind 23. A row inserted early would shift the later ones, including the one
    // named below.
    Rule const rules[] = {
        {0, 1, 0},    {1, 1, 100},  {2, 1, 3},    {24, 0, 0},   {3, 2, 0},    {4, 2, 0},
        {25, 0, 0},   {5, 2, 0},    {6, 1, 0},    {7, 1, 0},    {8, 100, 0},  {9, 100, 0},
        {10, 100, 0}, {11, 100, 0}, {12, 100, 0}, {13, 100, 0}, {14, 100, 0}, {15, 4, 0},
        {16, 3, 0},   {17, 2, 0},   {18, 2, 0},   {19, 2, 0},   {20, 3, 4},   {21, 2, 0},
        {23, 0, 0},   {22, 0, 0},   {30, 0, 0},
    };
    std::vector<content::AchievementEntry> table;
    for (Rule const& rule : rules) {
        content::AchievementEntry entry;
        entry.kind = rule.kind;
        entry.p1 = rule.p1;
        entry.p2 = rule.p2;
        table.push_back(entry);
    }
    // The popup box is named by its name id.
    table[24].name = 2215;
    return table;
}

std::vector<uint8_t> levelTableBytes() {
    content::FileBytes file = content::writeLevelTable(levelTableFixture());
    // EXPECT_TRUE marks the test as failed but does not stop it, so the bytes are still returned.
    EXPECT_TRUE(file) << file.error;
    return file.bytes;
}

std::vector<uint8_t> achievementTableBytes() {
    content::FileBytes file = content::writeAchievementTable(achievementTableFixture());
    EXPECT_TRUE(file) << file.error;
    return file.bytes;
}

void writeBundleResource(GameFolders const& folders, int resourceId,
                         std::vector<uint8_t> const& bytes) {
    // Built from iterators rather than a C string, so zero bytes in the data are kept.
    folders.bundle().write(std::string("res/") + resources::resourceFileName(resourceId),
                           std::string(bytes.begin(), bytes.end()));
}

void writeDocument(GameFolders const& folders, char const* name,
                   std::vector<uint8_t> const& bytes) {
    folders.documents().write(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> readDocument(GameFolders const& folders, char const* name) {
    std::string const bytes = readFile(folders.documents().file(name));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace testsupport
