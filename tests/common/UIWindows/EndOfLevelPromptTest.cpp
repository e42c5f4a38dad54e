// The end-of-level prompts after each mode: which of retry, next and menu they offer, the
// exit state and scene state a choice hands to the game scene, the times and the challenge
// verdict; and the end-of-game table of the story levels.
#include "UIWindows/EndOfLevelPrompt.h"

#include "UIWindows/WindowStore.h"
#include "support/GlesScreen.h"
#include "support/OnlineWindows.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::OnlineWindowEngine;
using UI::GameSceneLink;

// Checks what the end-of-level and end-of-game windows show and what a tap on them does, using a
// demo level table and a game object that records the choices. Tests of layout and text construct
// a window directly; tests of touches open one through the window store and drive it with
// update(). Progress, current level, race time and challenge time are put in place before the
// window is made, since its contents follow from them. A choice reaches the game in one frame and
// the window closes in the next, so touch tests run a further update before they read the result.
std::pair<int, int> centreOf(UI::WindowElement const& e) {
    return {e.getX() + e.getWidth() / 2, e.getY() + e.getHeight() / 2};
}

bool onScreen(UI::WindowElement const& e) {
    // The whole rectangle has to fit, and may touch the edges at 1024 and 768. The offer tests
    // count a button that fails this as not offered.
    return e.getX() >= 0 && e.getY() >= 0 && e.getX() + e.getWidth() <= 1024 &&
           e.getY() + e.getHeight() <= 768;
}

class EndOfLevel : public ::testing::Test {
protected:
    OnlineWindowEngine setup;

    // Opens the window of that type through the store and lets the store take it in.
    UI::Window* open(UI::WindowStore::WindowType type) {
        UI::Window* const window = setup.store().createWindow(type, 0, 0, 0, 0);
        // No time passes in this update, so the window is taken in without any of its timing
        // moving on.
        setup.store().update(0);
        return window;
    }
    void tap(int x, int y) {
        setup.store().pointerPressed(x, y, 0);
        setup.store().pointerReleased(x, y, 0);
        // The touches get a frame to take effect before the caller checks anything.
        setup.store().update(34);
    }
};

// The fields up to finishLastStory set up the run; the last three say which buttons must then be
// on the screen.
struct OfferCase {
    char const* name;
    LevelData::GameMode mode;
    int storyLevelsDone;  // completed in story mode before the run
    int level;
    bool finishLastStory;  // the run just finished the last story level for the first time
    bool retry;
    bool next;
    bool menu;
};

class EndOfLevelOffers : public EndOfLevel, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(EndOfLevelOffers, OfferTheButtonsOfTheRun) {
    OfferCase const& c = GetParam();
    // These steps depend on their order: the newly-completed mark is cleared after the earlier
    // levels are filled in, and before setLevelComplete() below may set it for the run itself.
    setup.completeStoryLevels(c.storyLevelsDone);
    // Finishing the story earlier is not finishing it now.
    setup.levels().setGameNotNewlyCompleted();
    setup.levels().setCurrentLevelByIndex(c.mode, c.level);
    // With 4 levels done and level 4 current, this completes the last of the story levels 0 to 4,
    // and the prompt offers next alone. With all 5 done beforehand the same level offers menu
    // alone.
    if (c.finishLastStory)
        setup.levels().setLevelComplete(70000, midp::array<bool>(2));
    std::unique_ptr<UI::EndOfLevelPrompt> prompt;
    if (c.mode == LevelData::MODE_STORY)
        prompt = std::make_unique<UI::StoryEndOfLevelPrompt>();
    else
        prompt = std::make_unique<UI::SpeedRunEndOfLevelPrompt>();
    EXPECT_EQ(onScreen(prompt->getRetryButton()), c.retry);
    // A speed run on level 1 offers next when 4 story levels are done, but not when 2 are, as
    // level 2 is then still locked. Level 8 is the last in the table and has no next.
    EXPECT_EQ(onScreen(prompt->getNextButton()), c.next);
    EXPECT_EQ(onScreen(prompt->getMenuButton()), c.menu);
    // Taken from the retry button even where that is off the screen, so next and menu pass just
    // when they come out on the line that its height gives.
    int const y = 768 - prompt->getRetryButton().getHeight() - 40;
    if (c.retry) {
        EXPECT_EQ(prompt->getRetryButton().getX(), 60);
    }
    if (c.next) {
        EXPECT_EQ(prompt->getNextButton().getX(), 1024 - prompt->getNextButton().getWidth() - 60);
        EXPECT_EQ(prompt->getNextButton().getY(), y);
    }
    if (c.menu) {
        // The width of next counts even where next is not offered, so menu keeps its place instead
        // of moving into the gap. 76 is the margin of 60 plus 16 between the buttons.
        EXPECT_EQ(prompt->getMenuButton().getX(), 1024 - prompt->getNextButton().getWidth() -
                                                      prompt->getMenuButton().getWidth() - 76);
        EXPECT_EQ(prompt->getMenuButton().getY(), y);
    }
}

// The demo table: levels 0 to 4 are the story, 5 to 8 the two-player levels.
INSTANTIATE_TEST_SUITE_P(
    Runs, EndOfLevelOffers,
    ::testing::Values(
        OfferCase{"StoryMidway", LevelData::MODE_STORY, 2, 2, false, false, true, true},
        OfferCase{"StoryLastAgain", LevelData::MODE_STORY, 5, 4, false, false, false, true},
        OfferCase{"StoryJustFinished", LevelData::MODE_STORY, 4, 4, true, false, true, false},
        OfferCase{"SpeedRunWithUnlockedNext", LevelData::MODE_SPEED_RUN, 4, 1, false, true, true,
                  true},
        OfferCase{"SpeedRunNextLocked", LevelData::MODE_SPEED_RUN, 2, 1, false, true, false, true},
        OfferCase{"SpeedRunLastLevel", LevelData::MODE_SPEED_RUN, 5, 8, false, true, false, true}),
    [](auto const& info) { return std::string(info.param.name); });

// The rows give both states as plain numbers, 15 for retry, 16 for next and 17 for menu, so
// renumbering a constant makes these tests fail.
struct ChoiceCase {
    char const* name;
    LevelData::GameMode mode;
    int exitState;
    int sceneState;
};

class EndOfLevelChoices : public EndOfLevel, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(EndOfLevelChoices, HandTheChoiceToTheSceneAndCloseOnTheNextFrame) {
    ChoiceCase const& c = GetParam();
    // Four finished levels unlock the level after level 1, which the speed run needs before it
    // offers next.
    setup.completeStoryLevels(4);
    setup.levels().setCurrentLevelByIndex(c.mode, 1);
    setup.game.raceTime = 95000;
    UI::WindowStore::WindowType const type =
        c.mode == LevelData::MODE_STORY       ? UI::WindowStore::STORY_END_OF_LEVEL_PROMPT
        : c.mode == LevelData::MODE_CHALLENGE ? UI::WindowStore::CHALLENGE_END_OF_LEVEL_PROMPT
                                              : UI::WindowStore::SPEED_RUN_END_OF_LEVEL_PROMPT;
    // A static_cast leaves a null pointer null, so the assertion below still catches a window that
    // was not made. It does not check the type, so the expression above must name a prompt.
    auto* const prompt = static_cast<UI::EndOfLevelPrompt*>(open(type));
    ASSERT_NE(prompt, nullptr);
    UI::MajorButton const& button =
        c.exitState == GameSceneLink::EXIT_RETRY  ? prompt->getRetryButton()
        : c.exitState == GameSceneLink::EXIT_NEXT ? prompt->getNextButton()
                                                  : prompt->getMenuButton();
    // The centre is held as plain numbers, so the later touches do not depend on where the button
    // is by then.
    auto const [x, y] = centreOf(button);
    setup.store().pointerPressed(x, y, 0);
    setup.store().update(34);
    EXPECT_TRUE(button.isPressed());
    // Sliding off lets go of the pressed look; coming back and releasing chooses.
    setup.store().pointerDragged(5, 5, 0);
    setup.store().update(34);
    EXPECT_FALSE(button.isPressed());
    // Sliding off has let go of the button, so choosing takes a new press. Press and release
    // arrive within one frame here, and the choice must still count.
    setup.store().pointerPressed(x, y, 0);
    setup.store().pointerReleased(x, y, 0);
    setup.store().update(34);
    // Comparing the whole list also proves that the first press and the slide away handed nothing
    // over.
    EXPECT_EQ(setup.game.exitStates, std::vector<int>{c.exitState});
    EXPECT_EQ(setup.game.transitions, std::vector<int>{c.sceneState});
    setup.store().update(34);
    // The store has let go of the window by now, so prompt and button must not be used from here
    // on.
    EXPECT_EQ(setup.store().getWindowCount(), 0);
    EXPECT_EQ(setup.store().getWindowResult(), UI::EndOfLevelPrompt::CLOSED_RESULT);
}

// Story choices lead to scene state 25, speed-run and challenge choices to 20, whichever button is
// tapped.
INSTANTIATE_TEST_SUITE_P(
    Modes, EndOfLevelChoices,
    ::testing::Values(ChoiceCase{"StoryNext", LevelData::MODE_STORY, 16, 25},
                      ChoiceCase{"StoryMenu", LevelData::MODE_STORY, 17, 25},
                      ChoiceCase{"SpeedRunRetry", LevelData::MODE_SPEED_RUN, 15, 20},
                      ChoiceCase{"SpeedRunNext", LevelData::MODE_SPEED_RUN, 16, 20},
                      ChoiceCase{"ChallengeRetry", LevelData::MODE_CHALLENGE, 15, 20},
                      ChoiceCase{"ChallengeMenu", LevelData::MODE_CHALLENGE, 17, 20}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(EndOfLevel, TapsBesideTheButtonsChooseNothing) {
    setup.levels().setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 0);
    open(UI::WindowStore::SPEED_RUN_END_OF_LEVEL_PROMPT);
    tap(512, 300);
    // A choice would need one frame to be handed over and another to close the window; both have
    // passed once this returns.
    setup.store().update(34);
    EXPECT_TRUE(setup.game.exitStates.empty());
    EXPECT_EQ(setup.store().getWindowCount(), 1);
}

TEST_F(EndOfLevel, StoryPromptCountsTheBagsFound) {
    setup.levels().setCurrentLevelByIndex(LevelData::MODE_STORY, 2);
    midp::array<bool> bags(5);
    bags[1] = bags[3] = true;
    // Has to come before the prompt is built, which takes its count from the finished level: two
    // bags of five.
    setup.levels().setLevelComplete(80000, bags);
    UI::StoryEndOfLevelPrompt prompt;
    std::string const text = prompt.getBagsText()->toUTF8();
    // Looks for the digits alone, so the wording around them is free to change.
    EXPECT_NE(text.find('2'), std::string::npos) << text;
    EXPECT_NE(text.find('5'), std::string::npos) << text;
}

TEST_F(EndOfLevel, SpeedRunPromptShowsTheRunAndTheBestTime) {
    setup.completeStoryLevels(3);
    setup.levels().setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 2);
    setup.levels().setLevelComplete(83450, midp::array<bool>());
    // Slower than the stored best, so a prompt that swapped the two times would fail.
    setup.game.raceTime = 91230;
    UI::SpeedRunEndOfLevelPrompt prompt;
    // 91230 ms is 1 minute and 31.23 seconds, and 83450 ms is 1 minute and 23.45 seconds; both are
    // shown to the hundredth.
    EXPECT_EQ(prompt.getTimeText()->toUTF8(), "01:31.23");
    EXPECT_EQ(prompt.getBestTimeText()->toUTF8(), "01:23.45");
    // The challenge button is never on screen.
    EXPECT_FALSE(onScreen(prompt.getChallengeButton()));
}

struct VerdictCase {
    int raceTime;
    int challengeTime;
    bool beaten;
};

class ChallengeVerdict : public EndOfLevel, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(ChallengeVerdict, OnlyAStrictlyFasterRunBeatsTheChallenge) {
    setup.levels().setCurrentLevelByIndex(LevelData::MODE_CHALLENGE, 2);
    setup.game.raceTime = GetParam().raceTime;
    setup.engine().setChallengeTime(GetParam().challengeTime);
    UI::ChallengeEndOfLevelPrompt prompt;
    EXPECT_EQ(prompt.isBeaten(), GetParam().beaten);
    // A challenge offers no next level, whether it was won or lost.
    EXPECT_FALSE(onScreen(prompt.getNextButton()));
    EXPECT_TRUE(onScreen(prompt.getRetryButton()));
}

// One millisecond on either side of 60000, and the tie, which counts as not beaten.
INSTANTIATE_TEST_SUITE_P(Times, ChallengeVerdict,
                         ::testing::Values(VerdictCase{59999, 60000, true},
                                           VerdictCase{60000, 60000, false},
                                           VerdictCase{60001, 60000, false}));

TEST_F(EndOfLevel, EndOfGameResultsListTheStoryLevelsAndContinue) {
    // Levels 5 to 8 of the demo table are for two players and are left out of this count.
    EXPECT_EQ(UI::EndOfGameResultsWindow::storyLevelCount(), 5);
    auto* const results =
        static_cast<UI::EndOfGameResultsWindow*>(open(UI::WindowStore::END_OF_GAME_RESULTS));
    ASSERT_NE(results, nullptr);
    UI::MajorButton const& button = results->getContinueButton();
    EXPECT_EQ(button.getX(), 1024 - button.getWidth() - 50);
    EXPECT_EQ(button.getY(), 768 - button.getHeight() - 50);
    auto const [x, y] = centreOf(button);
    tap(x, y);
    // tap() has already run the frame that takes the touch; this one lets the window close and
    // leave its result.
    setup.store().update(34);
    EXPECT_EQ(setup.store().getWindowResult(), UI::EndOfGameResultsWindow::CONTINUE_RESULT);
}

// Each result window drawn on the GL back end over Mesa: texts land where they belong.
TEST_F(EndOfLevel, ResultScreensDrawTheirTexts) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa);
    ASSERT_TRUE(screen.ok());
    midp::Graphics* const g = screen.graphics();
    setup.completeStoryLevels(5);
    // Counts the lit pixels of a rectangle whose right and bottom edges are excluded. Each call
    // fetches the frame again and so sees what has been drawn up to then. The screen must have
    // been cleared to black, or older drawing would be counted too.
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        std::vector<uint8_t> const frame = screen.frame();
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Four bytes to a pixel and 1024 pixels to a row, with y counted from the top.
                size_t const i = (static_cast<size_t>(y) * 1024 + x) * 4;
                // The bytes are widened to int before they are added, so the sum can reach 765
                // without wrapping. Pixels at 60 or less count as background.
                ink += frame[i] + frame[i + 1] + frame[i + 2] > 60 ? 1 : 0;
            }
        }
        return ink;
    };
    setup.levels().setCurrentLevelByIndex(LevelData::MODE_SPEED_RUN, 2);
    setup.game.raceTime = 91230;
    {
        screen.clearToBlack();
        g->setClip(0, 0, 1024, 768);
        UI::SpeedRunEndOfLevelPrompt prompt;
        prompt.render(g);
        // The headline at the top left and the time at the top right.
        EXPECT_GT(inkIn(40, 40, 400, 120), 0);
        EXPECT_GT(inkIn(878, 0, 1024, 60), 0);
    }
    {
        screen.clearToBlack();
        // Without the clearing above, the prompt from the previous block would still be in the
        // frame and could spoil the check for an empty strip.
        g->setClip(0, 0, 1024, 768);
        UI::EndOfGameResultsWindow results;
        results.render(g);
        // A row per story level under the headers, and the total.
        EXPECT_GT(inkIn(110, 230, 400, 250 + 27 * 4), 0);
        // Five rows of 27 from y 250 end at 385, so the strip from 390 to 420 must be black; a
        // sixth row would leave ink there.
        EXPECT_EQ(inkIn(110, 250 + 27 * 5 + 5, 400, 420), 0);
        EXPECT_GT(inkIn(820, 220, 940, 260), 0);
    }
}

}  // namespace
