// The chapter-select screens over the fixture's level table (0 tutorial, 1 to 3 chapters, 4 to
// 7 two-player levels): which levels each lists for a progress, what selecting writes into the
// level table and asks of the menu scene, the speed-run stars of the level shown, and the
// two-player modes and time boxes.
#include "UIWindows/ChapterSelectWindow.h"

#include "game/LevelData.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/GameDataFixtures.h"
#include "support/GlesScreen.h"
#include "support/MenuScreens.h"
#include "support/RecordingAdClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::centreOf;
using testsupport::run;
using testsupport::tap;

// Each entry gives a level's index, whether it is complete, its best time in milliseconds (-1 for
// none) and its flags. Levels without an entry have no result yet.
content::LevelProgress progressOf(int unlocked, std::vector<content::LevelProgressEntry> levels) {
    content::LevelProgress progress;
    progress.unlockedLevels = unlocked;
    progress.levels = std::move(levels);
    return progress;
}

// An item of another class, or a missing one, becomes "?" instead of being skipped, so the other
// names keep their positions and the comparison fails visibly.
std::vector<std::string> levelNames(UI::NotchedSlider const& slider) {
    std::vector<std::string> names;
    for (int i = 0; i < slider.getItemCount(); ++i) {
        auto const* item = dynamic_cast<UI::ChapterSelectItem const*>(slider.getItem(i));
        names.push_back(item ? item->getLevelObject()->getUniqueName()->toUTF8() : "?");
    }
    return names;
}

class ChapterSelect : public ::testing::Test {
protected:
    // The table is a parameter so that a derived fixture can bring its own. The default argument
    // keeps the constructor callable without arguments, which TEST_F needs.
    explicit ChapterSelect(std::vector<uint8_t> const& levelTable = testsupport::levelTableBytes())
        : screens(false, levelTable) {}

    testsupport::MenuScreens screens;
    // Declared after screens on purpose: the reference is fetched from the engine once the screens
    // have been set up.
    LevelData& levels = *AppEngine::getLevelData();

    std::string currentLevel() const {
        return levels.getCurrentLevelObject()->getUniqueName()->toUTF8();
    }
};

TEST_F(ChapterSelect, StoryListsTheLevelsUpToTheFirstLocked) {
    struct Case {
        int unlocked;
        std::vector<std::string> names;
    };
    // The unlocked number is the index of the last level open, counted from 0, so 2 lists three
    // levels.
    Case const cases[] = {
        {0, {"tutorial"}},
        {2, {"tutorial", "chapter_01", "chapter_02"}},
        // Every story level unlocked: the two-player levels behind them are never listed.
        {7, {"tutorial", "chapter_01", "chapter_02", "chapter_03"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.unlocked);
        // Progress has to be loaded before the window is built, since the window fills its slider
        // in the constructor.
        screens.loadLevels(progressOf(c.unlocked, {}));
        UI::ChapterSelectStoryWindow window;
        EXPECT_EQ(levelNames(window.getSlider()), c.names);
        // Without a loop the list has two ends, which is what lets an arrow be switched off there.
        EXPECT_FALSE(window.getSlider().isLooped());
    }
}

TEST_F(ChapterSelect, StorySelectStartsTheChosenChapter) {
    screens.loadLevels(progressOf(2, {{1, true, 100000, {true, false}}}));
    UI::ChapterSelectStoryWindow window;
    // The arrows are read after a first update, at notch 0, where only the right one has somewhere
    // to go.
    window.update(34);
    EXPECT_FALSE(window.getLeftArrow().isEnabled());
    EXPECT_TRUE(window.getRightArrow().isEnabled());
    // The second tap comes before the first slide has had time to finish and must still count: 0
    // to 1 to 2. The run after it lets the slider settle on the last notch.
    tap(window, window.getRightArrow());
    tap(window, window.getRightArrow());
    run(window, 2000);
    EXPECT_EQ(window.getSlider().getSelectedNotch(), 2);
    EXPECT_FALSE(window.getRightArrow().isEnabled());
    EXPECT_TRUE(window.getLeftArrow().isEnabled());

    // The banner is put up first, so that its going away can be seen.
    testsupport::AdGlue ads;
    ADManager::GetInstance()->SetADBannerPosition(2);
    ASSERT_TRUE(ads.bannerShown());
    auto const [x, y] = centreOf(window.getSelectButton());
    // Press and release are sent separately because they do different things: the press takes the
    // banner down, and only the release closes the window and starts the level.
    window.pointerPressed(x, y, 0);
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_FALSE(window.isClosed());
    window.pointerReleased(x, y, 0);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.getWindowResult(), 0);
    EXPECT_EQ(currentLevel(), "chapter_02");
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_STORY);
    EXPECT_EQ(screens.requestedState(), SceneMenu::STATE_START_LEVEL);
    EXPECT_TRUE(screens.menu().getFadeFlag());
}

TEST_F(ChapterSelect, SelectSlidOffAndLiftedElsewhereDoesNotSelect) {
    screens.loadLevels(progressOf(1, {}));
    UI::ChapterSelectStoryWindow window;
    auto const [x, y] = centreOf(window.getSelectButton());
    window.pointerPressed(x, y, 0);
    EXPECT_TRUE(window.getSelectButton().isPressed());
    // Sliding off the button drops its pressed state, so the release that follows has nothing to
    // select.
    window.pointerDragged(x, 20, 0);
    EXPECT_FALSE(window.getSelectButton().isPressed());
    window.pointerReleased(x, 20, 0);
    EXPECT_FALSE(window.isClosed());
    EXPECT_EQ(screens.requestedState(), SceneMenu::STATE_NONE);
    // Back closes with result 1 and selects nothing.
    tap(window, window.getBackButton());
    window.update(34);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.getWindowResult(), 1);
    EXPECT_EQ(screens.requestedState(), SceneMenu::STATE_NONE);
}

TEST_F(ChapterSelect, SpeedRunShowsTheStarsOfTheLevelItLists) {
    // Level 1 unlocked, chapter 3 already complete: the slider lists tutorial and chapter_03,
    // so notch 1 is level 3, not the table's level 1.
    screens.loadLevels(progressOf(1, {{3, true, 92000, {}}}));
    UI::ChapterSelectSpeedrunWindow window;
    // Completed levels are listed even beyond the unlocked one, which leaves gaps. A notch
    // therefore has to be turned into a level through its item and not used as a level index.
    ASSERT_EQ(levelNames(window.getSlider()), (std::vector<std::string>{"tutorial", "chapter_03"}));
    QuadManager& quads = screens.widgets().quads();
    EXPECT_TRUE(quads.getGroup(72)->node->isRenderingEnabled());

    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    midp::Graphics* g = screen.graphics();
    g->setClip(0, 0, 1024, 768);
    // Meshes 149 to 151 are the stars won and 152 to 154 their counterparts for stars not won.
    // Exactly one of each pair may be visible, so two stars show two of the first three and one of
    // the second.
    auto starsShown = [&] {
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(quads.getMeshVisible(149 + i), quads.getMeshVisible(152 + i));
            shown += quads.getMeshVisible(149 + i) ? 1 : 0;
        }
        return shown;
    };
    window.update(34);
    window.render(g);
    // The tutorial has no time recorded, so no star is won.
    EXPECT_EQ(starsShown(), 0);
    tap(window, window.getRightArrow());
    // The slide has to end before the selected level, and with it the stars, belongs to the new
    // notch.
    run(window, 2000);
    window.render(g);
    ASSERT_EQ(window.getSelectedLevel()->getUniqueName()->toUTF8(), "chapter_03");
    // 92 s beats the 3-star limit of 93 s.
    EXPECT_EQ(starsShown(), 3);

    tap(window, window.getSelectButton());
    EXPECT_EQ(currentLevel(), "chapter_03");
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_SPEED_RUN);
}

TEST_F(ChapterSelect, SpeedRunWindowHidesTheStarRowWhenItGoes) {
    screens.loadLevels(progressOf(0, {}));
    QuadManager& quads = screens.widgets().quads();
    {
        // The inner block ends the window's life before the last check. The star row belongs to
        // the shared quads and outlives the window, so the destructor has to switch it off or it
        // would stay on over the next screen.
        UI::ChapterSelectSpeedrunWindow window;
        EXPECT_TRUE(quads.getGroup(72)->node->isRenderingEnabled());
    }
    EXPECT_FALSE(quads.getGroup(72)->node->isRenderingEnabled());
}

TEST_F(ChapterSelect, TwoPlayerRaceLevelsFollowProgress) {
    struct Case {
        int unlocked;
        std::vector<content::LevelProgressEntry> levels;
        std::vector<std::string> race;
    };
    // An unlocked level is offered only when it lies below the unlocked number: 3 gives chapters 1
    // and 2 but not 3. A completed level is offered in any case, as the last row shows, and the
    // tutorial appears in none of them.
    Case const cases[] = {
        // The first chapter is always there to race on.
        {0, {}, {"chapter_01"}},
        {3, {}, {"chapter_01", "chapter_02"}},
        {0, {{3, true, -1, {}}}, {"chapter_01", "chapter_03"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.unlocked);
        screens.loadLevels(progressOf(c.unlocked, c.levels));
        UI::ChapterSelectMultiplayerWindow window;
        EXPECT_EQ(levelNames(window.getRaceLevelScroller().getSlider()), c.race);
        // A slider with a single level has nowhere to go round to, so it loops only from two
        // levels up.
        EXPECT_EQ(window.getRaceLevelScroller().getSlider().isLooped(), c.race.size() > 1);
        // The two-player levels do not depend on progress: all four are there in each case.
        EXPECT_EQ(levelNames(window.getRivalLevelScroller().getSlider()),
                  (std::vector<std::string>{"mp_01", "mp_02", "mp_03", "mp_04"}));
        EXPECT_EQ(window.getModeScroller().getItemCount(), 4);
        EXPECT_TRUE(window.isRaceMode());
    }
}

TEST_F(ChapterSelect, TwoPlayerRaceStartsTheRaceLevel) {
    testsupport::AdGlue ads;
    screens.loadLevels(progressOf(3, {}));
    UI::ChapterSelectMultiplayerWindow window;
    window.update(34);
    ASSERT_TRUE(window.isRaceMode());
    // In race mode the level arrows move the race levels.
    tap(window, window.getRaceLevelScroller().getRightArrow());
    run(window, 2000);
    // Combat starts out allowed, so one tap on the box turns it off.
    tap(window, window.getCombatBox());
    EXPECT_FALSE(window.getCombatAllowed());
    tap(window, window.getSelectButton());
    // The window is closed but still exists until the test ends, which is what keeps the banner
    // away in the check further down.
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(currentLevel(), "chapter_02");
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_MULTIPLAYER_RACE);
    EXPECT_FALSE(levels.isMultiplayerCombatAllowed());
    // The two-player screen is open: the banner stays away.
    ADManager::GetInstance()->ShowADBanner();
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_EQ(screens.requestedState(), SceneMenu::STATE_START_LEVEL);
}

TEST_F(ChapterSelect, TwoPlayerTimeBoxesAreARadioGroup) {
    screens.loadLevels(progressOf(0, {}));
    UI::ChapterSelectMultiplayerWindow window;
    // Over to the bag hunt, the second mode.
    tap(window, window.getModeScroller().getRightArrow());
    run(window, 2000);
    ASSERT_FALSE(window.isRaceMode());
    // The second box is the one set at the start: 180000 ms, or three minutes.
    EXPECT_EQ(window.getRivalTimeMillis(), 180000);
    // Tapping the box that is already checked must not clear it, or no time would be chosen at
    // all.
    tap(window, window.getTimeBox(1));
    EXPECT_EQ(window.getRivalTimeMillis(), 180000);
    EXPECT_TRUE(window.getTimeBox(1).getChecked());
    tap(window, window.getTimeBox(2));
    EXPECT_EQ(window.getRivalTimeMillis(), 300000);
    EXPECT_FALSE(window.getTimeBox(0).getChecked());
    EXPECT_FALSE(window.getTimeBox(1).getChecked());
    tap(window, window.getTimeBox(0));
    EXPECT_EQ(window.getRivalTimeMillis(), 120000);

    // The two-player levels loop, so going left from mp_01 arrives at mp_04.
    tap(window, window.getRivalLevelScroller().getLeftArrow());
    run(window, 2000);
    tap(window, window.getSelectButton());
    EXPECT_EQ(currentLevel(), "mp_04");
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_MULTIPLAYER_TIME_LIMIT);
    // The time picked last, two minutes, is written into the level table together with the level
    // and the mode.
    EXPECT_EQ(levels.getLevelTimeLimitMillis(), 120000);
    EXPECT_TRUE(levels.isMultiplayerCombatAllowed());
}

// A table of two-player levels only.
std::vector<uint8_t> twoPlayerLevelsOnly() {
    content::LevelTable table = testsupport::levelTableFixture();
    // The first four entries are the tutorial and the three chapters; what remains is mp_01 to
    // mp_04, now starting at index 0.
    table.levels.erase(table.levels.begin(), table.levels.begin() + 4);
    // Written back to bytes because the fixture loads its table from the file form.
    return content::writeLevelTable(table).bytes;
}

class ChapterSelectWithoutRaceLevels : public ChapterSelect {
protected:
    ChapterSelectWithoutRaceLevels() : ChapterSelect(twoPlayerLevelsOnly()) {}
};

TEST_F(ChapterSelectWithoutRaceLevels, TwoPlayerOffersOnlyTheBagHunt) {
    UI::ChapterSelectMultiplayerWindow window;
    EXPECT_FALSE(window.hasRaceLevels());
    // With race levels there are four modes; without them only the bag hunt is left, and the
    // window has to open in it instead of in race mode.
    EXPECT_EQ(window.getModeScroller().getItemCount(), 1);
    EXPECT_FALSE(window.isRaceMode());
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    screen.graphics()->setClip(0, 0, 1024, 768);
    window.update(34);
    // Drawing must cope with a race list that has no items.
    window.render(screen.graphics());
}

TEST_F(ChapterSelect, ItemsDrawTheirNamesAndStats) {
    // Level 1 gets a time and a mix of set and unset flags, so that its item has both kinds to
    // draw.
    screens.loadLevels(progressOf(3, {{1, true, 100000, {true, false, true}}}));
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording);
    midp::Graphics* g = screen.graphics();
    g->setClip(0, 0, 1024, 768);
    UI::ChapterSelectStoryWindow story;
    UI::ChapterSelectSpeedrunWindow speed;
    ASSERT_EQ(story.getSlider().getItemCount(), 4);
    // Both windows are moved along together and given time to slide, so that different items are
    // drawn in the selected position.
    for (int notch = 0; notch < 4; ++notch) {
        story.getSlider().setTargetNotch(notch);
        speed.getSlider().setTargetNotch(notch);
        run(story, 1000);
        run(speed, 1000);
        story.render(g);
        speed.render(g);
    }
    auto const* chapter = dynamic_cast<UI::ChapterSelectItem const*>(story.getSlider().getItem(1));
    ASSERT_NE(chapter, nullptr);
    // The expected name is taken from the text table and put in capitals, as the item keeps it, so
    // the check does not hang on the wording.
    midp::ReferenceCountedPointer<midp::String> upper(
        screens.widgets().text().getString(2098)->toUpperCase());
    EXPECT_TRUE(chapter->getName()->equals(upper.get()));
}

}  // namespace
