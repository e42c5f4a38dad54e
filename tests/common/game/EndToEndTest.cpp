// The game from launch to the end of the story, headless on the demo bundle: the start-up hands
// over to the title, the menu's own taps start a new game, both tutorials and every chapter
// level are played to their results by their gesture scripts alone, with the end-of-level
// prompt's "next" leading on, the end of the story and the menu's end-of-game results are seen,
// a speed run is chosen on its level select and run by its script, and the game quits. A second
// launch over the same folders finds the progress, the achievements and the ghost its speed run
// races. Twice, from fresh folders, the race times and the ghost files are the same byte for
// byte. A two-player race is won by its script too, twice the same.
#include "UIWindows/ChapterSelectWindow.h"
#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/GenericToGameAccess.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/SceneMenu.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/GhostAnimation.h"
#include "microedition/iphone/MyView.h"
#include "support/GameSceneStage.h"
#include "support/MenuSteps.h"
#include "support/TextBundle.h"
#include "text/StringConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::GameFolders;
using testsupport::GameSceneStage;
using testsupport::menuOf;
using testsupport::settleIn;
using testsupport::tapOn;
using testsupport::throughTheTitle;
using testsupport::windowOpen;

// The first chapter level, and the first two-player level.
constexpr int SPEED_RUN_LEVEL = 2;
constexpr int TWO_PLAYER_LEVEL = 5;
// Play frames to one drawn: every level is still drawn dozens of times along its run, and the
// drawing on the software rasteriser is most of these tests' time.
constexpr int PLAY_DRAW_INTERVAL = 64;
constexpr int MENU_DRAW_INTERVAL = 8;

// What one play of the story leaves behind.
struct StoryRun {
    std::vector<int> levels;
    std::vector<int> raceTimes;
    int badges = 0;
    std::map<std::string, std::vector<uint8_t>> ghosts;
};

// Opens the play ribbon and chooses its item as a finger does.
void choosePlayItem(GameSceneStage& stage, int item) {
    ASSERT_NO_FATAL_FAILURE(testsupport::chooseRibbonItem(stage, 0, item));
}

// The speed runs' level select, its arrows to the level and its select button: the level
// loads and its first tap starts it.
void speedRunFromTheLevelSelect(GameSceneStage& stage, int level) {
    ASSERT_NO_FATAL_FAILURE(choosePlayItem(stage, StringConstants::MENU_SPEED_RUN));
    ASSERT_TRUE(settleIn(stage, SceneMenu::LEVEL_SELECT_SPEEDRUN));
    auto* select = windowOpen<UI::ChapterSelectSpeedrunWindow>(stage);
    ASSERT_NE(select, nullptr);
    Level const* wanted = AppEngine::getLevelData()->getLevel(level);
    for (int i = 0; i < 10 && select->getSelectedLevel() != wanted; ++i) {
        tapOn(stage, *select, select->getRightArrow());
        stage.runUntil([] { return false; }, 15);
    }
    ASSERT_EQ(select->getSelectedLevel(), wanted);
    tapOn(stage, *select, select->getSelectButton());
    ASSERT_TRUE(stage.runUntil([&] { return stage.scene() != nullptr; }, 600));
    EXPECT_EQ(AppEngine::getLevelData()->getCurrentLevelIndex(), level);
    EXPECT_EQ(AppEngine::getLevelData()->getGameMode(), LevelData::MODE_SPEED_RUN);
    ASSERT_TRUE(stage.loaded());
}

// Launch, a new game through the menu, every story level to the finish, the end of the story
// and its results, a speed run; the game quits when the stage goes.
void playTheStory(GameFolders& folders, StoryRun& run) {
    GameSceneStage stage(&folders);
    ASSERT_TRUE(stage.ok());
    stage.setPlayDrawInterval(PLAY_DRAW_INTERVAL);
    stage.setMenuDrawInterval(MENU_DRAW_INTERVAL);
    ASSERT_NO_FATAL_FAILURE(throughTheTitle(stage));
    ASSERT_NO_FATAL_FAILURE(choosePlayItem(stage, StringConstants::MENU_NEW_GAME));
    ASSERT_TRUE(settleIn(stage, SceneMenu::GAME_INTRO));
    ASSERT_TRUE(
        stage.runUntil([&] { return !stage.engine().getQuadManager()->isAnimating(0); }, 600));
    stage.tap(512, 384);
    ASSERT_TRUE(stage.runUntil([&] { return stage.scene() != nullptr; }, 600));

    LevelData& levels = *AppEngine::getLevelData();
    for (;;) {
        int const level = levels.getCurrentLevelIndex();
        SCOPED_TRACE(level);
        run.levels.push_back(level);
        ASSERT_TRUE(stage.loaded());
        ASSERT_NO_FATAL_FAILURE(testsupport::playToTheEnd(stage));
        run.raceTimes.push_back(stage.scene()->getRaceTime());
        EXPECT_TRUE(levels.getLevel(level)->isLevelComplete());
        bool const last = levels.isCurrentLevelLastStory();
        auto* prompt = windowOpen<UI::StoryEndOfLevelPrompt>(stage);
        ASSERT_NE(prompt, nullptr);
        tapOn(stage, *prompt, prompt->getNextButton());
        if (last)
            break;
        ASSERT_TRUE(stage.runUntil(
            [&] {
                return levels.getCurrentLevelIndex() != level && stage.scene() &&
                       stage.scene()->getState() == SceneGame::STATE_LOADING;
            },
            300));
    }

    // The end of the story: its screen, a tap once its prompt shows, then the results.
    ASSERT_TRUE(stage.runUntil(
        [&] { return stage.scene()->getState() == SceneGame::STATE_END_OF_STORY; }, 300));
    ASSERT_TRUE(stage.runUntil([&] { return !stage.engine().isFading(); }, 300));
    stage.runUntil([] { return false; }, 3000 / GameSceneStage::FRAME_MS + 2);
    stage.tap(512, 384);
    // The results answer while they enter: no resting there.
    ASSERT_TRUE(stage.runUntil(
        [&] {
            return menuOf(stage) &&
                   menuOf(stage)->getCurrentState() == SceneMenu::GAME_COMPLETE_RESULTS;
        },
        600));
    auto* results = windowOpen<UI::EndOfGameResultsWindow>(stage);
    ASSERT_NE(results, nullptr);
    tapOn(stage, *results, results->getContinueButton());
    ASSERT_TRUE(settleIn(stage, SceneMenu::MAIN_MENU));

    // With the story done, a speed run: its time and its ghost are kept.
    ASSERT_NO_FATAL_FAILURE(speedRunFromTheLevelSelect(stage, SPEED_RUN_LEVEL));
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::path(folders.documents().path()) /
        GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData())))
        << "never run: no ghost to race";
    ASSERT_NO_FATAL_FAILURE(testsupport::playToTheEnd(stage));
    run.raceTimes.push_back(stage.scene()->getRaceTime());
    EXPECT_TRUE(stage.scene()->isNewBestTime());
    run.badges = AppEngine::getAchievementData()->getBadgeCount();

    for (auto const& entry : std::filesystem::directory_iterator(folders.documents().path())) {
        std::string const name = entry.path().filename().string();
        if (name.starts_with("Ghost") || name == SceneGame::LAST_GHOST_ANIMATION_FILENAME)
            run.ghosts[name] = testsupport::readBytes(entry.path().string());
    }
}

TEST(EndToEnd, TheStoryFromLaunchToItsEndSavedAndFoundAgainTheSameEveryRun) {
    StoryRun first;
    GameFolders folders;
    ASSERT_NO_FATAL_FAILURE(playTheStory(folders, first));
    // The tutorial and every chapter level, in the table's order.
    std::vector<int> const story = {0, 1, 2, 3, 4};
    EXPECT_EQ(first.levels, story);
    ASSERT_EQ(first.raceTimes.size(), story.size() + 1);
    for (int time : first.raceTimes)
        EXPECT_GT(time, 0);
    std::filesystem::path const documents(folders.documents().path());
    EXPECT_TRUE(std::filesystem::exists(documents / LevelData::PROGRESS_FILENAME));
    EXPECT_TRUE(std::filesystem::exists(documents / AchievementData::SAVE_FILENAME));
    EXPECT_GT(first.badges, 0);
    // The speed run's ghost, and the last run's.
    EXPECT_EQ(first.ghosts.size(), 2u);

    {
        // A second launch over the same folders finds the progress, the achievements and the
        // ghost: the speed run races it.
        GameSceneStage again(&folders);
        ASSERT_TRUE(again.ok());
        LevelData& levels = *AppEngine::getLevelData();
        for (int level : story)
            EXPECT_TRUE(levels.getLevel(level)->isLevelComplete()) << level;
        EXPECT_TRUE(levels.isStoryLevelComplete());
        EXPECT_EQ(levels.getLevel(SPEED_RUN_LEVEL)->getBestSpeedRunTimeMillis(),
                  first.raceTimes.back());
        EXPECT_EQ(AppEngine::getAchievementData()->getBadgeCount(), first.badges);
        ASSERT_NO_FATAL_FAILURE(throughTheTitle(again));
        ASSERT_NO_FATAL_FAILURE(speedRunFromTheLevelSelect(again, SPEED_RUN_LEVEL));
        again.tap(512, 384);
        ASSERT_TRUE(again.runUntil(
            [&] { return again.scene()->getState() != SceneGame::STATE_LOADING; }, 200));
        GameObjectGhost* ghost = again.scene()->getGhostRunner();
        ASSERT_NE(ghost, nullptr);
        EXPECT_GT(ghost->getDuration(), 0);
    }

    StoryRun second;
    GameFolders fresh;
    ASSERT_NO_FATAL_FAILURE(playTheStory(fresh, second));
    EXPECT_EQ(second.levels, first.levels);
    EXPECT_EQ(second.raceTimes, first.raceTimes);
    EXPECT_EQ(second.badges, first.badges);
    ASSERT_EQ(second.ghosts.size(), first.ghosts.size());
    for (auto const& [name, bytes] : first.ghosts)
        EXPECT_TRUE(second.ghosts[name] == bytes) << name;
}

// The first two-player level as a race: the first player's gestures on the left half win it,
// the second player standing at the start; twice from fresh folders, the same race.
TEST(EndToEnd, ATwoPlayerRaceIsWonByGesturesTheSameEveryRun) {
    struct Race {
        int time = 0;
        float winnerX = 0.0f;
        float otherX = 0.0f;
    };
    Race races[2];
    for (Race& race : races) {
        GameSceneStage stage;
        ASSERT_TRUE(stage.ok());
        stage.setPlayDrawInterval(PLAY_DRAW_INTERVAL);
        EXPECT_FALSE(isMultiplayerGameRunning());
        stage.chooseLevel(LevelData::MODE_MULTIPLAYER_RACE, TWO_PLAYER_LEVEL);
        ASSERT_TRUE(stage.loaded());
        // The device does not turn the screen under two players.
        EXPECT_TRUE(isMultiplayerGameRunning());
        EXPECT_FALSE(
            MyView().shouldAutorotateToInterfaceOrientation(MyView::ORIENTATION_LANDSCAPE_LEFT));
        ASSERT_NO_FATAL_FAILURE(testsupport::playToTheEnd(stage));
        SceneGame& scene = *stage.scene();
        auto* first = GameObjectPlayer::fromObject(scene.getPlayerObject(0));
        auto* second = GameObjectPlayer::fromObject(scene.getPlayerObject(1));
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->isVictorious());
        EXPECT_FALSE(second->isVictorious());
        race = {scene.getRaceTime(), first->getPosition().x, second->getPosition().x};
    }
    EXPECT_EQ(races[1].time, races[0].time);
    EXPECT_EQ(races[1].winnerX, races[0].winnerX);
    EXPECT_EQ(races[1].otherX, races[0].otherX);
}

}  // namespace
