// Save files damaged as a player's device may leave them: each file of the documents folder the
// start-up reads in turn cut in half, emptied or overwritten with noise (the ghosts, read only
// when a race starts, with noise), among the other saves of a player some way into the game.
// The game, launched as the application on the demo bundle, starts, reaches the hand-over to the
// title menu and exits, puts back the defaults where it rewrites the file, and leaves every other
// save exactly as it was.
#include "content/AchievementWriter.h"
#include "content/GhostFileWriter.h"
#include "content/LevelTableWriter.h"
#include "content/SettingsWriter.h"
#include "game/SceneMenu.h"
#include "game/world/GhostAnimation.h"
#include "support/BuildPaths.h"
#include "support/GameFolders.h"
#include "support/GameSceneStage.h"
#include "support/MenuSteps.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string text(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The demo's achievement count: a save for another count is not the table's.
int32_t demoAchievementCount() {
    std::ifstream in(std::string(testsupport::demoSourcesFolder()) + "/achievements.json");
    nlohmann::json const table = nlohmann::json::parse(in, nullptr, false);
    return table.is_object() ? static_cast<int32_t>(table["achievements"].size()) : 0;
}

std::vector<uint8_t> ghost(float start) {
    return content::writeGhostFile({{0, {start, 2, 3}, 8, 0},
                                    {500, {start + 2, 2, 3}, 5, 0.5f},
                                    {700, {start + 5, 2.5f, 3}, 1, 0}});
}

// The saves of a player two chapters in, none of them at its default, made by the writers of
// the content pipeline.
std::map<std::string, std::string> playerSaves() {
    content::GameOptions options;
    options.tutorialBoxes = false;
    options.thirdOption = false;
    content::AppSettings settings;
    settings.flag = false;
    settings.effectVolume = 0.25f;
    settings.musicVolume = 0.5f;
    settings.text = "12.1";
    content::PendingChallenges pending;
    pending.challenges = {{"1234", "Race me!"}};
    content::LevelProgress progress;
    progress.unlockedLevels = 4;
    progress.lastCompletedStoryLevel = 3;
    progress.levels = {{0, true, 95000, {}}, {2, true, 121000, {true, false, true}}};
    content::AchievementSave achievements;
    achievements.count = demoAchievementCount();
    achievements.counts = {3, 7, 1, 2, 0, 9, 4, 0};
    achievements.distances = {500.5f, 10, 0, 99.5f, 0, 0, 1};
    achievements.timeMillis = 600000;
    achievements.complete.assign(static_cast<size_t>(achievements.count), false);
    achievements.complete[0] = true;
    return {
        {"gopt.bin", text(content::writeGameOptions(options))},
        {"gamesett", text(content::writeAppSettings(settings))},
        {"pendingChallenges", text(content::writePendingChallenges(pending))},
        {"LevelProgress", text(content::writeLevelProgress(progress))},
        {"achievements_data", text(content::writeAchievementSave(achievements))},
        {"GhostS02", text(ghost(1))},
        {GhostAnimation::CHALLENGE_GHOST_FILENAME, text(ghost(2))},
        {GhostAnimation::LAST_GHOST_FILENAME, text(ghost(3))},
        {"LevelAutoStart", std::string("\xFF\xFF", 2)},  // disarmed
    };
}

enum class Damage { CUT, EMPTIED, NOISE };

std::string damaged(std::string const& bytes, Damage damage) {
    switch (damage) {
        case Damage::CUT:
            return bytes.substr(0, bytes.size() / 2);
        case Damage::EMPTIED:
            return {};
        case Damage::NOISE: {
            // The same noise every run, as long as the file and never starting with the
            // bytes of a real save.
            std::string noise(std::max<size_t>(bytes.size(), 16), '\0');
            uint32_t state = 0x2545F491u;
            for (char& c : noise) {
                state = state * 1664525u + 1013904223u;
                c = static_cast<char>(state >> 24);
            }
            noise[0] = static_cast<char>(~bytes.front());
            return noise;
        }
    }
    return {};
}

// What the game leaves of the damaged file.
enum class Outcome {
    KEPT,       // read as absent and left alone until the game next saves it
    REWRITTEN,  // the reader's defaults written in its place, whole
    DISARMED,   // removed, or left as it was when it does not read as armed
};

struct Case {
    char const* file;
    Outcome outcome;
    // For REWRITTEN: the first bytes of the rewritten file.
    std::string header;
    // Read by the start-up. The others (the ghosts, read when a race starts) only have to be
    // left alone, once; their reader has its own test below.
    bool readAtLaunch = true;
};

std::string bigEndian(int32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

Case const CASES[] = {
    {"gopt.bin", Outcome::REWRITTEN, std::string("\x04\x01\x01\x01", 4)},
    {"gamesett", Outcome::REWRITTEN, bigEndian(59) + "\x01"},
    // The queue is written back at the end as read: empty.
    {"pendingChallenges", Outcome::REWRITTEN, bigEndian(2) + bigEndian(0)},
    {"LevelProgress", Outcome::KEPT, {}},
    // Written back at the end with the table's count and nothing achieved.
    {"achievements_data", Outcome::REWRITTEN, bigEndian(demoAchievementCount()) + bigEndian(0)},
    {"LevelAutoStart", Outcome::DISARMED, {}},
    {"GhostS02", Outcome::KEPT, {}, false},
    {GhostAnimation::CHALLENGE_GHOST_FILENAME, Outcome::KEPT, {}, false},
    {GhostAnimation::LAST_GHOST_FILENAME, Outcome::KEPT, {}, false},
};

struct DamagedSave {
    Case save;
    Damage damage;
};

void PrintTo(DamagedSave const& c, std::ostream* out) {
    *out << c.save.file << "/" << static_cast<int>(c.damage);
}

std::vector<DamagedSave> allDamagedSaves() {
    std::vector<DamagedSave> all;
    for (Case const& c : CASES) {
        for (Damage d : {Damage::CUT, Damage::EMPTIED, Damage::NOISE}) {
            if (c.readAtLaunch || d == Damage::NOISE)
                all.push_back({c, d});
        }
    }
    return all;
}

class DamagedSaveFile : public testing::TestWithParam<DamagedSave> {};

TEST_P(DamagedSaveFile, TheGameStartsAndLosesNoOtherSave) {
    DamagedSave const& c = GetParam();
    std::map<std::string, std::string> const saves = playerSaves();
    ASSERT_EQ(saves.size(), std::size(CASES));
    testsupport::GameFolders folders;
    testsupport::TempDir const& documents = folders.documents();
    std::string const bad = damaged(saves.at(c.save.file), c.damage);
    for (auto const& [name, bytes] : saves)
        documents.write(name, name == c.save.file ? bad : bytes);

    // Launch, the splash, the hand-over and the title at rest, then the exit; what the menu
    // says it opens is the line the program prints.
    bool atTitle = false;
    testsupport::ApplicationRun const run =
        testsupport::runApplication(folders, [&](testsupport::GameSceneStage& stage) {
            atTitle = testsupport::settleIn(stage, SceneMenu::TITLE);
        });
    ASSERT_TRUE(run.handedOver && atTitle) << run.said;
    EXPECT_NE(run.said.find("Menu scene: opening state 2"), std::string::npos) << run.said;

    for (auto const& [name, bytes] : saves) {
        if (name != c.save.file) {
            EXPECT_EQ(testsupport::readFile(documents.file(name)), bytes) << name;
        }
    }
    std::string const path = documents.file(c.save.file);
    std::string const after = testsupport::readFile(path);
    switch (c.save.outcome) {
        case Outcome::KEPT:
            EXPECT_EQ(after, bad);
            break;
        case Outcome::REWRITTEN:
            EXPECT_EQ(after.substr(0, c.save.header.size()), c.save.header);
            break;
        case Outcome::DISARMED:
            EXPECT_TRUE(!fs::exists(path) || after.substr(0, 2) != std::string(2, '\0'));
            break;
    }
}

// Ghosts are read when a race starts, not at launch: their reader refuses the damaged one and
// still plays the others.
TEST(DamagedGhost, IsRefusedWhileTheOtherGhostsStillPlay) {
    char const* const ghosts[] = {"GhostS02", GhostAnimation::CHALLENGE_GHOST_FILENAME,
                                  GhostAnimation::LAST_GHOST_FILENAME};
    std::map<std::string, std::string> const saves = playerSaves();
    for (char const* damagedGhost : ghosts) {
        for (Damage d : {Damage::CUT, Damage::EMPTIED, Damage::NOISE}) {
            SCOPED_TRACE(std::string(damagedGhost) + " " + std::to_string(static_cast<int>(d)));
            testsupport::GameFolders folders;
            for (char const* name : ghosts) {
                std::string const& bytes = saves.at(name);
                folders.documents().write(
                    name, name == std::string(damagedGhost) ? damaged(bytes, d) : bytes);
            }
            for (char const* name : ghosts) {
                midp::ReferenceCountedPointer<GhostAnimationPlayback> playback(
                    GhostAnimationPlayback::createFromFile(new midp::String(name)));
                EXPECT_EQ(playback.get() != nullptr, name != std::string(damagedGhost)) << name;
            }
        }
    }
}

std::string caseName(testing::TestParamInfo<DamagedSave> const& info) {
    static char const* const DAMAGES[] = {"Cut", "Emptied", "Noise"};
    std::string name = info.param.save.file;
    std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
    return name + DAMAGES[static_cast<int>(info.param.damage)];
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSaveFile, testing::ValuesIn(allDamagedSaves()), caseName);

}  // namespace
