// The social UI's root opened from the floating logo over the game, in the tablet layout, as
// the game sees it: from the press (tesselLogoPressed) to the first overlay commit of the open
// root, for the first opening (the window, the bars' layouts, the screens and the pictures
// made) and for a later one (all kept, only shown again). No bare baseline exists, so against
// absolute targets: under 100 ms for the first opening, under 20 ms for a later one. The demo
// bundle gives the pictures and texts.
#include "BenchSdk.h"
#include "platform/app/AppWindow.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/AccountModule.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// A signed-in player, so the opening lands on a screen.
class SignedIn : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, platform::Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return true; }
};

struct RootBench {
    RootBench() {
        std::filesystem::path const home =
            std::filesystem::temp_directory_path() / "bench_social_root";
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Caches");
        platform::setFolders(
            {BENCH_BUNDLE, (home / "Documents").string(), (home / "Caches").string()});
        platform::RunLoop::setMain(&sdk.loop);
        sdk::installAccountModule(&account);
        // The game's views need the main run loop.
        game = std::make_unique<platform::AppWindow>(platform::SURFACE_WIDTH,
                                                     platform::SURFACE_HEIGHT);
        game->makeKeyAndVisible();
    }
    ~RootBench() {
        game.reset();
        sdk::installAccountModule(nullptr);
        platform::RunLoop::setMain(nullptr);
    }

    std::shared_ptr<TESSELUIMainViewController> makeRoot() {
        auto root = std::make_shared<TESSELUIMainViewController>(&utilities);
        root->setTESSELUIMode(CORVID_UI_MODE_IPAD);
        root->setGameWindow(game.get());
        root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        return root;
    }
    // The press, then the window's display, which commits the overlay.
    static bool open(TESSELUIMainViewController& root) {
        root.tesselLogoPressed();
        if (!root.mainWindow())
            return false;
        root.mainWindow()->displayIfNeeded();
        return root.isTESSELUIShowing();
    }

    BenchSdk sdk;
    SignedIn account;
    TESSEL_UniversalUtilities utilities;
    std::unique_ptr<platform::AppWindow> game;
};

void BM_FirstOpening(benchmark::State& state) {
    RootBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<TESSELUIMainViewController> root = bench.makeRoot();
        state.ResumeTiming();
        if (!RootBench::open(*root))
            state.SkipWithError("the root did not open");
        state.PauseTiming();
        root->exitAndGoToGamePlay();
        root.reset();
        bench.sdk.loop.runPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond);

void BM_LaterOpening(benchmark::State& state) {
    RootBench bench;
    std::shared_ptr<TESSELUIMainViewController> root = bench.makeRoot();
    RootBench::open(*root);
    root->exitAndGoToGamePlay();
    for (auto _ : state) {
        if (!RootBench::open(*root))
            state.SkipWithError("the root did not open");
        state.PauseTiming();
        root->exitAndGoToGamePlay();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaterOpening)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
