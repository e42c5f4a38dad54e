// The News screen's Updates tab with 200 rows scrolled a few points a frame over the playing
// game, on Mesa llvmpipe (OpenGL ES 2.0, 768x1024). One frame: the game's picture (six
// full-screen blended layers), the table moved 4 points and laid out (rows that come on screen
// taken from the reuse queue and filled), the view kit's pass over the game's window and the
// overlay's upload and blend, waited for with glFinish. Against the 34 ms frame budget: the
// frames over it are counted and the kit's share (everything but the game's picture) is
// reported, with the frames where new rows appeared apart from the others. Figures only,
// never asserted. The rows carry no picture address, so no download runs while measured. The
// demo bundle gives the layouts' pictures and the texts.
#include "BenchSdk.h"
#include "GameFrameSurface.h"
#include "platform/app/AppWindow.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/Screen.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/Window.h"
#include "sdk/screens/TESSEL_NewsViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ROWS = 200;
constexpr float STEP = 4;
constexpr double FRAME_MS = 34.0;

// The Updates answer: 200 items cycling through the feed types with their own rows.
platform::Value updatesAnswer() {
    static constexpr int TYPES[] = {0, 3, 4, 7, 8, 9, 10, 12, 42};
    platform::Value list = platform::Value::array();
    for (int i = 0; i < ROWS; ++i) {
        TESSEL_NewsFeed item;
        item.mFeedType = TYPES[i % std::size(TYPES)];
        item.mNewsFeedId = "story-" + std::to_string(i);
        item.mMeridianId = "m-" + std::to_string(i % 17);
        item.mTitle = "Story " + std::to_string(i + 1);
        item.mMessage = "Reached the vault's level " + std::to_string(i % 40 + 1) +
                        " with a run worth telling about";
        item.mCreatedTime = "Dec 17, 2026";
        item.mSellId = std::to_string(100 + i % 5);
        item.mProductId = std::to_string(200 + i % 5);
        list.append(item.encodeWithCoder().object());
    }
    platform::Value answer = platform::Value::dictionary();
    answer.set("fetchNewsUpdates", std::move(list));
    return answer;
}

SocialUser cachedUser(std::optional<std::string> const& meridianId) {
    SocialUser user;
    user.displayname = "Runner " + meridianId.value_or("?");
    user.is_friend = 2;
    return user;
}

// The screen's calls with nothing behind them: no request leaves.
TESSEL_NewsCalls quietCalls() {
    TESSEL_NewsCalls calls = TESSEL_NewsCalls::sdk();
    calls.fetchNewsUpdatesBatch = [] {};
    calls.fetchBanner = [](int) {};
    calls.fetchNewsInvitesBatch = [](bool) {};
    calls.deleteStory = [](std::string const&) {};
    calls.cancelAllPendingNetworkRequests = [] {};
    calls.fetchNewsInvitesBadgeCount = [] { return 2; };
    calls.resetNewsInvitesBadgeCount = [] {};
    calls.getChallengesBadgeCount = [] { return 0; };
    calls.setChallengesBadgeCount = [](int) {};
    calls.getGameActionType = [](int sellId, int, int) { return sellId % 5; };
    calls.currentUser = [] { return std::optional<SocialUser>(cachedUser("self")); };
    calls.getUserImmediate = [](std::optional<std::string> const& id) {
        return std::optional<SocialUser>(cachedUser(id));
    };
    calls.getUserImmediateByQuarryId = [](std::optional<std::string> const&) {
        return std::optional<SocialUser>();
    };
    calls.isCurrentApp = [](int, int) { return false; };
    calls.clearReceivedInvites = [] {};
    calls.updateNewsBadgeCounter = [](TESSELUIMainViewController*) {};
    calls.uiMode = [](TESSELUIMainViewController*) {
        return static_cast<int>(CORVID_UI_MODE_PORTRAIT_PHONE);
    };
    calls.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
    calls.catBarHeight = [](TESSELUIMainViewController*) { return 49.0f; };
    calls.mainRect = [](TESSELUIMainViewController*) { return platform::ui::Rect{0, 0, 320, 480}; };
    calls.resizeBGImage = [](TESSELUIMainViewController*, float wanted) { return wanted; };
    calls.isLandscape = [] { return false; };
    calls.scheduleTimer = [](double, std::function<void()>) {
        return platform::RunLoop::TimerId(0);
    };
    calls.cancelTimer = [](platform::RunLoop::TimerId) {};
    return calls;
}

// The game's window with the News screen over it, its Updates tab answered with 200 rows.
struct NewsScene {
    NewsScene() {
        std::filesystem::path const home =
            std::filesystem::temp_directory_path() / "bench_news_scroll";
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Caches");
        platform::setFolders(
            {BENCH_BUNDLE, (home / "Documents").string(), (home / "Caches").string()});
        platform::RunLoop::setMain(&sdk.loop);
        game = std::make_unique<platform::AppWindow>(platform::SURFACE_WIDTH,
                                                     platform::SURFACE_HEIGHT);
        game->makeKeyAndVisible();
        screen = std::make_shared<TESSEL_NewsViewController>(TESSEL_NewsViewController::LAYOUT_NAME,
                                                             quietCalls());
        game->views()->addSubview(screen->view());
        screen->viewWillAppear(false);
        screen->openingView();
        screen->leftTabPressed(nullptr);
        platform::NotificationCenter::defaultCenter().post(DM_NEWS_UPDATES_DATA_RETRIEVED,
                                                           updatesAnswer());
        // The loading popup and the banner's request are no part of the scrolling.
        TESSEL_PopupMessageManager::getSharedInstance()->closePopupMessage();
        sdk.loop.runPending();
    }
    ~NewsScene() {
        screen->closingView();
        screen->view()->removeFromSuperview();
        screen.reset();
        game.reset();
        sdk.loop.runPending();
        TESSEL_PopupMessageManager::freeSharedInstance();
        TESSEL_DataManager::releaseSharedInstance();
        platform::RunLoop::setMain(nullptr);
    }

    bool ready() const {
        return screen->mMainTableView && screen->mMainTableView->numberOfRows(0) == ROWS;
    }
    platform::ui::TableView& table() const { return *screen->mMainTableView; }
    // Back to the top when the end is near, so that every frame scrolls.
    void scrollOn() {
        platform::ui::TableView& t = table();
        float const end = t.contentSize().height - t.frame().height;
        float y = t.contentOffset().y + STEP;
        if (y > end)
            y = 0;
        t.setContentOffset({0, y});
        t.layoutSubviews();
    }
    std::vector<platform::ui::IndexPath> visible() const {
        return table().indexPathsForVisibleRows();
    }

    BenchSdk sdk;
    std::unique_ptr<platform::AppWindow> game;
    std::shared_ptr<TESSEL_NewsViewController> screen;
};

double msOf(Clock::duration spent) {
    return std::chrono::duration<double, std::milli>(spent).count();
}

void BM_NewsUpdatesScroll(benchmark::State& state) {
    GameFrameSurface surface;
    if (!surface.open()) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    NewsScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the 200 updates did not reach the table");
        return;
    }
    platform::ui::OverlayRenderer renderer(platform::GlesApi::ES2_0);
    surface.paintGame();
    scene.game->views()->displayIfNeeded();
    renderer.composite(surface.framebuffer, true);
    platform::gl().glFinish();

    struct Share {
        Clock::duration kit{};
        Clock::duration frame{};
        double worstMs = 0;
        int64_t frames = 0;
    };
    Share plain;
    Share newRows;
    int64_t overBudget = 0;
    std::vector<platform::ui::IndexPath> before = scene.visible();
    for (auto _ : state) {
        Clock::time_point const start = Clock::now();
        surface.paintGame();
        platform::gl().glFinish();
        Clock::time_point const gameDone = Clock::now();
        scene.scrollOn();
        scene.game->views()->displayIfNeeded();
        renderer.composite(surface.framebuffer, true);
        platform::gl().glFinish();
        Clock::time_point const end = Clock::now();

        std::vector<platform::ui::IndexPath> after = scene.visible();
        Share& share = after != before ? newRows : plain;
        before = std::move(after);
        double const frameMs = msOf(end - start);
        share.kit += end - gameDone;
        share.frame += end - start;
        share.worstMs = std::max(share.worstMs, frameMs);
        ++share.frames;
        overBudget += frameMs > FRAME_MS ? 1 : 0;
    }
    auto mean = [](Clock::duration spent, int64_t frames) {
        return frames ? msOf(spent) / static_cast<double>(frames) : 0.0;
    };
    int64_t const frames = plain.frames + newRows.frames;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_over_34ms"] = static_cast<double>(overBudget);
    state.counters["frame_ms"] = mean(plain.frame + newRows.frame, frames);
    state.counters["kit_ms"] = mean(plain.kit + newRows.kit, frames);
    state.counters["kit_share"] =
        frames ? msOf(plain.kit + newRows.kit) / msOf(plain.frame + newRows.frame) : 0.0;
    state.counters["new_row_frames"] = static_cast<double>(newRows.frames);
    state.counters["new_row_frame_ms"] = mean(newRows.frame, newRows.frames);
    state.counters["new_row_kit_ms"] = mean(newRows.kit, newRows.frames);
    state.counters["new_row_worst_ms"] = newRows.worstMs;
    state.counters["still_row_frame_ms"] = mean(plain.frame, plain.frames);
    state.counters["still_row_worst_ms"] = plain.worstMs;
}
BENCHMARK(BM_NewsUpdatesScroll)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
