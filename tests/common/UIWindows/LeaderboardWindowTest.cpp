// The leaderboard window against the leaderboard fake: boards asked for as the level slider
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
#include "support/RecordingAdClient.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace {

constexpr char BOARD1[] = "highscore_level1";
constexpr char BOARD2[] = "highscore_level2";

class Leaderboard : public ::testing::Test {
protected:
    testsupport::OnlineWindowEngine setup;
    UI::LeaderboardWindow* window = nullptr;

    void SetUp() override {
        // Levels 0 to 2 done: the slider lists them and level 3, the next to play.
        setup.completeStoryLevels(3);
        // The first board stays running until a case lets it answer.
        setup.hold("statList");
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
    // The boards asked for so far (their stats steps).
    std::vector<testsupport::PeerRequest> boards() {
        std::vector<testsupport::PeerRequest> asked;
        for (auto& request : setup.peer.requestsTo("/stats")) {
            if (request.path == "/stats")
                asked.push_back(std::move(request));
        }
        return asked;
    }
    // The ghosts asked for (one stat each).
    std::vector<testsupport::PeerRequest> ghostFetches() {
        return setup.peer.requestsTo("/stats/");
    }
    // Lets the held boards answer and runs frames until the board on show has its list or
    // its failure.
    void answerBoards() {
        setup.peer.fake().clearKnobs();
        setup.peer.fake().release();
        ASSERT_TRUE(
            setup.framesUntil([&] { return lists().getCurrentList() || lists().hasFailed(); }));
    }
    // Frames until the board shown is no longer asked for.
    void awaitBoard(int index, bool friends = false) {
        ASSERT_TRUE(setup.framesUntil([&] { return !lists().isRequestRunning(index, friends); }));
    }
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
    ASSERT_TRUE(setup.peer.fake().waitForHeld(1));
    std::vector<testsupport::PeerRequest> const asked = boards();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("statTypeCode"), BOARD1);
    EXPECT_EQ(asked[0].queryValue("count"), "29");
    EXPECT_EQ(asked[0].header("py_session_key"), setup.session->GetTokenString());
    EXPECT_TRUE(lists().isRequestRunning(0, false));
    EXPECT_TRUE(setup.store().getNetworkWaitEffect()->isAnimating());
    EXPECT_FALSE(window->getLeftArrow().isEnabled());
    EXPECT_TRUE(window->getRightArrow().isEnabled());
}

TEST_F(Leaderboard, SixtyEntriesShowTheFirst29AndScroll) {
    std::vector<std::string> const rivals = setup.seedBoard(BOARD1, 60, 7);
    answerBoards();
    EXPECT_FALSE(setup.store().getNetworkWaitEffect()->isAnimating());
    UI::LeaderboardList* const list = lists().getCurrentList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRowCount(), 29);
    EXPECT_EQ(list->getHeight(), 29 * 35);
    EXPECT_EQ(list->getStatId(28), setup.statIdOf(rivals[28], BOARD1));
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
    EXPECT_TRUE(ghostFetches().empty());
}

TEST_F(Leaderboard, MovingTheSliderAsksForEachBoardOnceAndFailuresAskAgain) {
    setup.seedBoard(BOARD1, 3);
    answerBoards();
    setup.fail("statList");
    window->getSlider().next();
    settle();
    EXPECT_EQ(window->getCurrentNotch(), 1);
    awaitBoard(1);
    std::vector<testsupport::PeerRequest> asked = boards();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].queryValue("statTypeCode"), BOARD2);
    EXPECT_TRUE(lists().hasFailed());
    EXPECT_EQ(lists().getCurrentList(), nullptr);
    // Back to the first level: its list at once, at the top, without a request.
    setup.peer.fake().clearKnobs();
    window->getSlider().prev();
    settle();
    EXPECT_EQ(window->getCurrentNotch(), 0);
    EXPECT_FALSE(lists().hasFailed());
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_EQ(lists().getClientOffsetY(), 0);
    EXPECT_EQ(boards().size(), 2u);
    // The failed board is asked for again.
    window->getSlider().next();
    settle();
    awaitBoard(1);
    asked = boards();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].queryValue("statTypeCode"), BOARD2);
}

TEST_F(Leaderboard, AFailureOfABoardPassedOnTheWayDoesNotHideTheBoardShown) {
    ASSERT_TRUE(setup.peer.fake().waitForHeld(1));
    setup.seedBoard(BOARD2, 4);
    setup.peer.fake().clearKnobs();
    window->getSlider().next();
    settle();
    awaitBoard(1);
    // The first board's held reply now fails.
    setup.fail("statList");
    setup.peer.fake().release();
    awaitBoard(0);
    EXPECT_EQ(boards().size(), 2u);
    EXPECT_FALSE(lists().hasFailed());
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_EQ(lists().getCurrentList()->getRowCount(), 4);
}

TEST_F(Leaderboard, AnEmptyBoardShowsNoRows) {
    answerBoards();
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_EQ(lists().getCurrentList()->getRowCount(), 0);
    EXPECT_EQ(lists().getCurrentList()->getHeight(), 0);
}

TEST_F(Leaderboard, FriendsBoardsWithoutAConnectionFinishAtOnceEmpty) {
    lists().SetListIdx(0, true);
    frame();
    // No friend is looked up and no user list asked for.
    for (testsupport::PeerRequest const& request : setup.peer.fake().requests()) {
        EXPECT_NE(request.path, "/users");
        EXPECT_NE(request.path.rfind("/userlist", 0), 0u) << request.path;
    }
    ASSERT_NE(lists().getCurrentList(), nullptr);
    EXPECT_TRUE(lists().isFriends());
    EXPECT_EQ(lists().getCurrentList()->getRowCount(), 0);
}

TEST_F(Leaderboard, ATapBelowTheLastRowPicksNothing) {
    setup.seedBoard(BOARD1, 3);
    answerBoards();
    auto const [x, y] = rowPoint(5);
    tap(x, y);
    UI::LeaderboardList* const list = lists().getCurrentList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPickedRow(), -1);
    // Handed to the list itself, a point past its rows is refused there too.
    EXPECT_FALSE(list->pointerReleased(10, 35 * 3 + 5, 0));
    EXPECT_FALSE(list->pointerReleased(10, -3, 0));
    EXPECT_EQ(list->getPickedRow(), -1);
    EXPECT_TRUE(ghostFetches().empty());
}

TEST_F(Leaderboard, APickedEntrysGhostIsStoredBeforeTheChallengeQuestion) {
    int const limit = setup.levels().getLevel(0)->getSpeedRunRequirementMillis(1);
    std::vector<std::string> const rivals = setup.seedBoard(BOARD1, 10, 3);
    // "AQAAAAIqBw==" is the ghost 1 0 0 0 2 42 7.
    std::vector<uint8_t> const ghost = {1, 0, 0, 0, 2, 42, 7};
    setup.peer.fake().setStat(rivals[2], BOARD1, 98000, "AQAAAAIqBw==");
    answerBoards();
    UI::LeaderboardList* const list = lists().getCurrentList();
    ASSERT_NE(list, nullptr);
    setup.hold("stat");
    // The boards' own held replies count too: wait for one more, the ghost's.
    int const heldBefore = setup.peer.fake().heldArrivals();
    auto const [x, y] = rowPoint(2);
    tap(x, y);
    ASSERT_TRUE(setup.peer.fake().waitForHeld(heldBefore + 1));
    std::vector<testsupport::PeerRequest> fetches = ghostFetches();
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].path, "/stats/" + setup.statIdOf(rivals[2], BOARD1));
    EXPECT_EQ(list->getPickedRow(), 2);
    // Further taps are ignored while the ghost comes.
    auto const [x4, y4] = rowPoint(4);
    tap(x4, y4);
    EXPECT_EQ(ghostFetches().size(), 1u);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    setup.store().render(g);
    EXPECT_TRUE(setup.store().getButtonEffect()->isAnimating());
    setup.finishFlash();
    setup.store().render(g);
    EXPECT_TRUE(setup.menu.transitions.empty());
    setup.peer.fake().clearKnobs();
    setup.peer.fake().release();
    ASSERT_TRUE(setup.framesUntil([&] {
        setup.store().render(g);
        return !setup.menu.transitions.empty();
    }));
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
    setup.seedBoard(BOARD1, 2);
    answerBoards();
    auto const [x, y] = rowPoint(0);
    tap(x, y);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    setup.store().render(g);
    setup.finishFlash();
    ASSERT_TRUE(setup.framesUntil([&] {
        setup.store().render(g);
        return !setup.menu.transitions.empty();
    }));
    EXPECT_EQ(ghostFetches().size(), 1u);
    EXPECT_TRUE(documentsFile(GhostAnimation::CHALLENGE_GHOST_FILENAME).empty());
    EXPECT_EQ(setup.menu.transitions, std::vector<int>{28});
}

TEST_F(Leaderboard, AFailedGhostLeavesTheWindowOpenWithTheEntryPicked) {
    setup.seedBoard(BOARD1, 2);
    answerBoards();
    setup.fail("stat");
    auto const [x, y] = rowPoint(1);
    tap(x, y);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    setup.store().render(g);
    setup.finishFlash();
    ASSERT_TRUE(setup.framesUntil([&] {
        setup.store().render(g);
        return lists().getCurrentList()->getGhostResult() == Pylon::RESULT_FAILED;
    }));
    frame();
    EXPECT_EQ(setup.store().getWindowCount(), 1);
    EXPECT_EQ(lists().getCurrentList()->getPickedRow(), 1);
    EXPECT_TRUE(setup.menu.transitions.empty());
}

TEST_F(Leaderboard, BackClosesAndHidesTheBanner) {
    testsupport::AdGlue ads;
    ADManager::GetInstance()->SetADBannerPosition(9);
    ASSERT_TRUE(ads.bannerShown());
    UI::MajorButton const& back = window->getBackButton();
    tap(back.getX() + back.getWidth() / 2, back.getY() + back.getHeight() / 2);
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::LeaderboardWindow::CLOSED_RESULT);
    EXPECT_FALSE(ads.bannerShown());
    // Closed through its back button: the menu's next placement leaves the banner hidden.
    ADManager::GetInstance()->SetADBannerPosition(2);
    EXPECT_FALSE(ads.bannerShown());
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
    setup.seedBoard(BOARD1, 4);
    answerBoards();
    screen.clearToBlack();
    g->setClip(0, 0, 1024, 768);
    setup.store().render(g);
    std::vector<uint8_t> shown = screen.frame();
    // The rows' bands stand out from the panel under them; the two bands differ.
    int const top = lists().getClientY();
    auto const panel = pixel(shown, 70, top + 4 * 35 + 40);
    EXPECT_NE(pixel(shown, 70, top + 17), panel);
    EXPECT_NE(pixel(shown, 70, top + 17), pixel(shown, 70, top + 35 + 17));

    setup.fail("statList");
    window->getSlider().next();
    settle();
    awaitBoard(1);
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
