// The player's own profile with 40 game tiles, from the profile answer to its drawn frame. The
// layout's share: the data manager's DM_PROFILE_DATA_RETRIEVED post handled by the screen (the
// games sorted, the table reloaded) and the table's layout (the rows on screen made and
// filled, the 40 tiles made from their layout and placed). The drawing's share: the window's
// display (what is left of its layout pass, the drawing and the overlay's commit). No bare
// baseline exists, so against one 34 ms frame; the shares are reported as counters, never
// asserted. The
// games carry no picture address: the pictures come from the picture cache on later turns and
// are no part of this frame, so no download runs while it is measured. The demo bundle gives
// the layouts' pictures and the texts.
#include "BenchSdk.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"
#include "sdk/screens/TESSEL_UILayout.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int GAME_TILES = 40;
constexpr double FRAME_MS = 34.0;
constexpr char OWN_ID[] = "50001";

SocialUser ownUser() {
    SocialUser user;
    user.qkmobileUserId = OWN_ID;
    user.quarryId = "70001";
    user.displayname = "Demo Runner";
    user.first_name = "Demo";
    user.last_name = "Runner";
    user.email = "demo.runner@example.com";
    user.mobileNumber = "+1 555 0100";
    user.gender = 0;
    user.lastLogin = 1.7e9;
    return user;
}

// The batch's answer as the data manager posts it: the own profile and 40 owned games, every
// third one launchable on the device.
platform::Value profileAnswer() {
    TESSEL_MyProfile const profile(ownUser());
    platform::Value games = platform::Value::array();
    for (int i = 0; i < GAME_TILES; ++i) {
        GameInfo game;
        game.m_sellId = 6000 + i;
        game.m_productId = 7000 + i;
        game.m_title = "Game " + std::to_string(i + 1);
        games.append(game.encodeWithCoder().object());
    }
    platform::Value answer = platform::Value::dictionary();
    answer.set("fetchUserProfile", profile.encodeWithCoder().object());
    answer.set("fetchOwnedGames", std::move(games));
    return answer;
}

// The screen's calls with nothing behind them: no request leaves, the texts are fixed.
TESSEL_ProfileCalls quietCalls() {
    TESSEL_ProfileCalls calls = TESSEL_ProfileCalls::sdk();
    calls.fetchProfileBatch = [](SocialUser const&) {};
    calls.fetchBanner = [](int) {};
    calls.fetchDocument = [](std::string const&) {};
    calls.deleteFriend = [](SocialUser const&) {};
    calls.blockUser = [](std::string const&) {};
    calls.reportUserWithMessage = [](std::string const&, std::string const&) {};
    calls.userLogout = [] {};
    calls.fbLogout = [] {};
    calls.cancelAllPendingNetworkRequests = [] {};
    calls.getLastLoginString = [](std::optional<double>) { return std::string("Today"); };
    calls.getFullnameString = [](SocialUser const&) { return std::string("Demo Runner"); };
    calls.getMoreGamesLink = [] { return std::string("https://example.com/more"); };
    calls.getProductLink = [](int id) { return "https://example.com/" + std::to_string(id); };
    calls.currentUser = [] { return std::optional<SocialUser>(ownUser()); };
    calls.isAppLaunchableOnDevice = [](int sellId, int) { return sellId % 3 == 0; };
    calls.gameName = [] { return std::string("Skyvault"); };
    calls.isConnectedToNetwork = [] { return true; };
    calls.openURL = [](std::string const&) { return true; };
    calls.logQKServer = [](int, int, std::string const&, int, std::string const&) {};
    calls.goToProfileSettings = [](TESSELUIMainViewController*, std::shared_ptr<TESSEL_MyProfile>) {
    };
    calls.goBackToPreviousScreen = [](TESSELUIMainViewController*) {};
    calls.exitAndGoToGamePlay = [](TESSELUIMainViewController*) {};
    calls.goToFriends = [](TESSELUIMainViewController*) {};
    calls.goToFriendsWithForceToMyFriends = [](TESSELUIMainViewController*, bool) {};
    calls.uiMode = [](TESSELUIMainViewController*) {
        return static_cast<int>(CORVID_UI_MODE_PORTRAIT_PHONE);
    };
    calls.navBarHeight = [](TESSELUIMainViewController*) { return 44.0f; };
    calls.mainRect = [](TESSELUIMainViewController*) { return platform::ui::Rect{0, 0, 320, 480}; };
    calls.resizeBGImage = [](TESSELUIMainViewController*, float wanted) { return wanted; };
    calls.isLandscape = [] { return false; };
    return calls;
}

struct ProfileBench {
    ProfileBench() {
        std::filesystem::path const home = std::filesystem::temp_directory_path() / "bench_profile";
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Caches");
        platform::setFolders(
            {BENCH_BUNDLE, (home / "Documents").string(), (home / "Caches").string()});
        platform::RunLoop::setMain(&sdk.loop);
        window = std::make_unique<platform::ui::Window>(sdk.loop);
        window->makeKey();
        screen = std::make_shared<TESSEL_ProfileViewController>(
            TESSEL_ProfileViewController::LAYOUT_NAME, quietCalls());
        window->addSubview(screen->view());
        screen->viewWillAppear(false);
    }
    ~ProfileBench() {
        screen->closingView();
        screen->view()->removeFromSuperview();
        screen.reset();
        window.reset();
        sdk.loop.runPending();
        TESSEL_PopupMessageManager::freeSharedInstance();
        TESSEL_DataManager::releaseSharedInstance();
        platform::RunLoop::setMain(nullptr);
    }

    // The screen opened again, its games row empty and drawn, waiting for the answer.
    void reopen() {
        screen->openingView();
        sdk.loop.runPending();
        window->displayIfNeeded();
    }

    BenchSdk sdk;
    std::unique_ptr<platform::ui::Window> window;
    std::shared_ptr<TESSEL_ProfileViewController> screen;
};

double msOf(Clock::duration spent) {
    return std::chrono::duration<double, std::milli>(spent).count();
}

void BM_OwnProfileAnswerToDrawnFrame(benchmark::State& state) {
    ProfileBench bench;
    platform::Value const answer = profileAnswer();
    Clock::duration handled{};
    Clock::duration drawn{};
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.reopen();
        state.ResumeTiming();
        Clock::time_point const start = Clock::now();
        platform::NotificationCenter::defaultCenter().post(DM_PROFILE_DATA_RETRIEVED, answer);
        bench.screen->mMainTableView->layoutSubviews();
        Clock::time_point const middle = Clock::now();
        bench.window->displayIfNeeded();
        Clock::time_point const end = Clock::now();
        handled += middle - start;
        drawn += end - middle;
        ++frames;
        if (!bench.screen->mGames || bench.screen->mGames->size() != GAME_TILES + 1)
            state.SkipWithError("the answer's games did not reach the screen");
    }
    if (frames == 0)
        return;
    double const layout = msOf(handled) / static_cast<double>(frames);
    double const drawing = msOf(drawn) / static_cast<double>(frames);
    state.counters["layout_ms"] = layout;
    state.counters["drawing_ms"] = drawing;
    state.counters["total_ms"] = layout + drawing;
    state.counters["of_frame_34ms"] = (layout + drawing) / FRAME_MS;
    state.counters["views_drawn"] =
        static_cast<double>(bench.window->lastDisplayStats().viewsDrawn);
}
BENCHMARK(BM_OwnProfileAnswerToDrawnFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
