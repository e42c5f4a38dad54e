// The leaderboard window against the fake service: boards asked for as the level slider
// moves, lists built from finished requests (at most 29 rows, scrolled by dragging), cached
// boards shown again without a request, failures shown and retried, and a tapped entry whose
// ghost is stored before the challenge question.
#include "UIWindows/LeaderboardWindow.h"

#include "UIWindows/WindowStore.h"
#include "game/world/GhostAnimation.h"
#include "microedition/InputStream.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/GlesScreen.h"
#include "support/ImageProbe.h"
#include "support/OnlineWindows.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace {

using testsupport::FakePylonService;

class Leaderboard : public ::testing::Test {
protected:
    testsupport::OnlineWindowEngine setup;
    UI::LeaderboardWindow* window = nullptr;

    void SetUp() override {
        // Levels 0 to 2 done: the slider lists them and level 3, the next to play.
        setup.completeStoryLevels(3);
        window = static_cast<UI::LeaderboardWindow*>(
            setup.store().createWindow(UI::WindowStore::LEADERBOARD, 0, 0, 0, 0));
        ASSERT_NE(window, nullptr);
        frame();
    }
    void frame() { setup.store().update(34); }
    // Frames until the slider has reached its target and rests (bounded).
    void settle() {
        UI::NotchedSlider& slider = window->getSlider();
        for (int i = 0; i < 300 && (slider.getTargetNotch() != -1 || !slider.isIdle()); ++i)
            frame();
    }
    UI::LeaderboardListWindow& lists() { return window->getListWindow(); }
    // Screen point of a list row.
    std::pair<int, int> rowPoint(int row) {
        UI::LeaderboardListWindow& l = lists();
        return {l.getClientX() + 100, l.getClientY() + l.getClientOffsetY() + 35 * row + 17};
    }
    void tap(int x, int y) {
        setup.store().pointerPressed(x, y, 0);
        setup.store().pointerReleased(x, y, 0);
        frame();
    }
    std::vector<uint8_t> documentsFile(char const* name) {
        std::ifstream in(setup.widgets.folders().documents().path() + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(Leaderboard, ListsThePlayableLevelsAndAsksForTheFirstBoard) {
    EXPECT_EQ(UI::LeaderboardWindow::getItemCount(), 3);
    EXPECT_EQ(window->getSlider().getItemCount(), 3);
    ASSERT_EQ(setup.service.leaderboards.size(), 1u);
    EXPECT_EQ(setup.service.leaderboards[0].board, "highscore_level1");
    EXPECT_EQ(setup.service.leaderboards[0].count, 29);
    EXPECT_EQ(setup.service.lastSession, std::optional<std::string>("session"));
    EXPECT_TRUE(setup.store().getNetworkWaitEffect()->isAnimating());
    EXPECT_FALSE(window->getLeftArrow().isEnabled());
    EXPECT_TRUE(window->getRightArrow().isEnabled());
}

TEST_F(Leaderboard, SixtyEntriesShowTheFirst29AndScroll) {
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(60, 7));
    frame();
    EXPECT_FALSE(setup.store().getNetworkWaitEffect()->isAnimating());
    UI::LeaderboardList* const list = lists().getCurrentList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRowCount(), 29);
    EXPECT_EQ(list->getHeight(), 29 * 35);
    EXPECT_EQ(list->getStatId(28), "stat28");
    ASSERT_NE(list->getRowsImage(), nullptr);
    // Light blue and white bands, half transparent, alternate.
    uint32_t const even = testsupport::pixelAt(*list->getRowsImage(), 3, 2);
    uint32_t const odd = testsupport::pixelAt(*list->getRowsImage(), 3, 35 + 2);
    EXPECT_NE(even, odd);
    EXPECT_GT(lists().getClientMaxY(), 0);
    // Dragging up scrolls to further rows; a dragged tap picks nothing.
    auto const [x, y] = rowPoint(5);
    setup.store().pointerPressed(x, y, 0);
    setup.store().pointerDragged(x, y - 200, 0);
    setup.store().pointerReleased(x, y - 200, 0);
    frame();
    EXPECT_LT(lists().getClientOffsetY(), 0);
    EXPECT_EQ(list->getPickedRow(), -1);
    EXPECT_TRUE(setup.service.stats.empty());
}

TEST_F(Leaderboard, MovingTheSliderAsksForEachBoardOnceAndFailuresAskAgain) {
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(3));
    frame();
    window->getSlider().next();
    settle();
    EXPECT_EQ(window->getCurrentNotch(), 1);
    ASSERT_EQ(setup.service.leaderboards.size(), 2u);
    EXPECT_EQ(setup.service.leaderboards[1].board, "highscore_level2");
    setup.service.leaderboards[1].request->fail();
    frame();
    EXPECT_TRUE(lists().hasFailed());
    EXPECT_EQ(lists().getCurrentList(), nullptr);
    // Back to the first level: its list at once, at the top, without a request.
    window->getSlider().prev();
    settle();
    EXPECT_EQ(window->getCurrentNotch(), 0);
    EXPECT_FALSE(lists().hasFailed());
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_EQ(lists().getClientOffsetY(), 0);
    EXPECT_EQ(setup.service.leaderboards.size(), 2u);
    // The failed board is asked for again.
    window->getSlider().next();
    settle();
    ASSERT_EQ(setup.service.leaderboards.size(), 3u);
    EXPECT_EQ(setup.service.leaderboards[2].board, "highscore_level2");
}

TEST_F(Leaderboard, AFailureOfABoardPassedOnTheWayDoesNotHideTheBoardShown) {
    window->getSlider().next();
    settle();
    ASSERT_EQ(setup.service.leaderboards.size(), 2u);
    setup.service.leaderboards[1].request->complete(FakePylonService::entries(4));
    setup.service.leaderboards[0].request->fail();
    frame();
    EXPECT_FALSE(lists().hasFailed());
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_EQ(lists().getCurrentList()->getRowCount(), 4);
}

TEST_F(Leaderboard, AnEmptyBoardShowsNoRows) {
    setup.service.leaderboards[0].request->complete({});
    frame();
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_EQ(lists().getCurrentList()->getRowCount(), 0);
    EXPECT_EQ(lists().getCurrentList()->getHeight(), 0);
}

TEST_F(Leaderboard, FriendsBoardsWithoutAConnectionFinishAtOnceEmpty) {
    lists().SetListIdx(0, true);
    frame();
    EXPECT_EQ(setup.service.leaderboards.size(), 1u);
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_TRUE(lists().isFriends());
    EXPECT_EQ(lists().getCurrentList()->getRowCount(), 0);
}

TEST_F(Leaderboard, ATapBelowTheLastRowPicksNothing) {
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(3));
    frame();
    auto const [x, y] = rowPoint(5);
    tap(x, y);
    UI::LeaderboardList* const list = lists().getCurrentList();
    EXPECT_EQ(list->getPickedRow(), -1);
    // Handed to the list itself, a point past its rows is refused there too.
    EXPECT_FALSE(list->pointerReleased(10, 35 * 3 + 5, 0));
    EXPECT_FALSE(list->pointerReleased(10, -3, 0));
    EXPECT_EQ(list->getPickedRow(), -1);
    EXPECT_TRUE(setup.service.stats.empty());
}

TEST_F(Leaderboard, APickedEntrysGhostIsStoredBeforeTheChallengeQuestion) {
    int const limit = setup.levels().getLevel(0)->getSpeedRunRequirementMillis(1);
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(10, 3));
    frame();
    UI::LeaderboardList* const list = lists().getCurrentList();
    auto const [x, y] = rowPoint(2);
    tap(x, y);
    ASSERT_EQ(setup.service.stats.size(), 1u);
    EXPECT_EQ(setup.service.stats[0].statId, "stat2");
    EXPECT_TRUE(setup.service.stats[0].withGameData);
    EXPECT_EQ(list->getPickedRow(), 2);
    // Further taps are ignored while the ghost comes.
    auto const [x4, y4] = rowPoint(4);
    tap(x4, y4);
    EXPECT_EQ(setup.service.stats.size(), 1u);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    setup.store().render(g);
    EXPECT_TRUE(setup.store().getButtonEffect()->isAnimating());
    setup.finishFlash();
    setup.store().render(g);
    EXPECT_TRUE(setup.menu.transitions.empty());
    std::vector<uint8_t> const ghost = {1, 0, 0, 0, 2, 42, 7};
    setup.service.stats[0].request->complete(Pylon::Stat("stat2", 98000, ghost));
    setup.store().render(g);
    EXPECT_EQ(documentsFile(GhostAnimation::CHALLENGE_GHOST_FILENAME), ghost);
    EXPECT_EQ(setup.levels().getGameMode(), LevelData::MODE_CHALLENGE);
    EXPECT_EQ(setup.levels().getCurrentLevelIndex(), 0);
    EXPECT_EQ(setup.menu.transitions, std::vector<int>{28});
    EXPECT_EQ(setup.engine().getChallengeTime(), limit - 98000);
    frame();
    EXPECT_EQ(setup.store().getWindowCount(), 0);
    EXPECT_EQ(setup.store().getWindowResult(), UI::LeaderboardWindow::CLOSED_RESULT);
}

TEST_F(Leaderboard, AnEntryWithoutAGhostStillLeadsToTheQuestion) {
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(2));
    frame();
    auto const [x, y] = rowPoint(0);
    tap(x, y);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    setup.store().render(g);
    setup.finishFlash();
    ASSERT_EQ(setup.service.stats.size(), 1u);
    setup.service.stats[0].request->complete(Pylon::Stat("stat0", 100000));
    setup.store().render(g);
    EXPECT_TRUE(documentsFile(GhostAnimation::CHALLENGE_GHOST_FILENAME).empty());
    EXPECT_EQ(setup.menu.transitions, std::vector<int>{28});
}

TEST_F(Leaderboard, AFailedGhostLeavesTheWindowOpenWithTheEntryPicked) {
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(2));
    frame();
    auto const [x, y] = rowPoint(1);
    tap(x, y);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    setup.store().render(g);
    setup.finishFlash();
    setup.service.stats[0].request->fail();
    setup.store().render(g);
    frame();
    EXPECT_EQ(setup.store().getWindowCount(), 1);
    EXPECT_EQ(lists().getCurrentList()->getPickedRow(), 1);
    EXPECT_TRUE(setup.menu.transitions.empty());
}

TEST_F(Leaderboard, BackClosesAndHidesTheBanner) {
    ADManager::GetInstance()->SetADBannerPosition(9);
    UI::MajorButton const& back = window->getBackButton();
    tap(back.getX() + back.getWidth() / 2, back.getY() + back.getHeight() / 2);
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::LeaderboardWindow::CLOSED_RESULT);
    EXPECT_TRUE(ADManager::GetInstance()->isBannerHidden());
    EXPECT_TRUE(ADManager::GetInstance()->getCloseAfterBackButton());
}

// The window drawn on Mesa: the loaded board's rows in the list, and after a failure the
// failure text in their place.
TEST_F(Leaderboard, DrawsTheRowsOrTheFailure) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa);
    ASSERT_TRUE(screen.ok());
    midp::Graphics* const g = screen.graphics();
    auto pixel = [](std::vector<uint8_t> const& frame, int x, int y) {
        size_t const i = (static_cast<size_t>(y) * 1024 + x) * 4;
        return std::array<int, 3>{frame[i], frame[i + 1], frame[i + 2]};
    };
    setup.service.leaderboards[0].request->complete(FakePylonService::entries(4));
    frame();
    screen.clearToBlack();
    g->setClip(0, 0, 1024, 768);
    setup.store().render(g);
    std::vector<uint8_t> shown = screen.frame();
    // The rows' bands stand out from the panel under them; the two bands differ.
    int const top = lists().getClientY();
    auto const panel = pixel(shown, 70, top + 4 * 35 + 40);
    EXPECT_NE(pixel(shown, 70, top + 17), panel);
    EXPECT_NE(pixel(shown, 70, top + 17), pixel(shown, 70, top + 35 + 17));

    window->getSlider().next();
    settle();
    setup.service.leaderboards[1].request->fail();
    frame();
    screen.clearToBlack();
    g->setClip(0, 0, 1024, 768);
    setup.store().render(g);
    shown = screen.frame();
    EXPECT_EQ(pixel(shown, 70, top + 17), panel);
    // The failure text across the middle of the panel.
    int ink = 0;
    for (int x = 200; x < 800; ++x) {
        for (int y = 425; y < 460; ++y)
            ink += pixel(shown, x, y) != panel ? 1 : 0;
    }
    EXPECT_GT(ink, 50);
}

}  // namespace
