// The social platform's floating logo with a badge of 3 over the playing game, on Mesa
// llvmpipe (OpenGL ES 2.0, 768x1024): one game frame (six full-screen blended layers, as a 2D
// game's backdrop and sprites stack up, then the view kit's pass over the game's window and
// the overlay's upload and blend, waited for with glFinish) with the logo shown against the
// same frame with the logo hidden. Both are measured in the same run, in alternating blocks,
// and the ratio is reported (target: within 1.05). Frames where nothing changed in the game's
// window are counted with the overlay's bytes uploaded (target: none). The demo bundle gives
// the logo and badge pictures.
#include "BenchSdk.h"
#include "GameFrameSurface.h"
#include "platform/app/AppWindow.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/Screen.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/Window.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

// The GL view's framebuffer and the game's frame in it.
using GameSurface = GameFrameSurface;

// The game's window with the root's floating logo at the top left, turned for a landscape
// game, its badge showing 3.
struct LogoScene {
    LogoScene() {
        std::filesystem::path const home =
            std::filesystem::temp_directory_path() / "bench_logo_overlay";
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Caches");
        platform::setFolders(
            {BENCH_BUNDLE, (home / "Documents").string(), (home / "Caches").string()});
        platform::RunLoop::setMain(&sdk.loop);
        game = std::make_unique<platform::AppWindow>(platform::SURFACE_WIDTH,
                                                     platform::SURFACE_HEIGHT);
        game->makeKeyAndVisible();
        root = std::make_shared<TESSELUIMainViewController>(&utilities);
        root->setTESSELUIMode(CORVID_UI_MODE_IPAD);
        root->setGameWindow(game.get());
        tesselData().setInvitesBadgeCounter(3);
        root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        root->setLogoOffset(CORVID_LOGO_TOP_LEFT, 0, 0);
        root->setLogoPosition(CORVID_LOGO_TOP_LEFT);
        root->setShowCorvidUIFirstTimeOrientation(3);
        root->updateNewsBadgeCounter();
    }
    ~LogoScene() {
        root.reset();
        game.reset();
        tesselData().setInvitesBadgeCounter(0);
        platform::RunLoop::setMain(nullptr);
    }
    bool ready() const { return root->mTESSELLogoIcon && root->mTESSELLogoCounter; }
    void showLogo(bool shown) { root->mTESSELLogoIcon->setHidden(!shown); }

    // One frame: the game's picture, the kit's pass over the game's window, the overlay.
    void frame(GameSurface const& surface, platform::ui::OverlayRenderer& renderer) {
        surface.paintGame();
        game->views()->displayIfNeeded();
        renderer.composite(surface.framebuffer, true);
        platform::gl().glFinish();
    }

    BenchSdk sdk;
    TESSEL_UniversalUtilities utilities;
    std::unique_ptr<platform::AppWindow> game;
    std::shared_ptr<TESSELUIMainViewController> root;
};

// The surface open and the logo made, or the benchmark skipped with the reason.
bool prepared(benchmark::State& state, GameSurface& surface, LogoScene const& scene) {
    if (!surface.open()) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return false;
    }
    if (!scene.ready()) {
        state.SkipWithError("the logo or its badge was not made");
        return false;
    }
    return true;
}

void gameFrames(benchmark::State& state, bool logoShown) {
    GameSurface surface;
    LogoScene scene;
    if (!prepared(state, surface, scene))
        return;
    scene.showLogo(logoShown);
    platform::ui::OverlayRenderer renderer(platform::GlesApi::ES2_0);
    scene.frame(surface, renderer);
    int64_t uploaded = 0;
    for (auto _ : state) {
        scene.frame(surface, renderer);
        uploaded += renderer.lastStats().bytesUploaded;
    }
    state.counters["bytes_uploaded"] = static_cast<double>(uploaded);
    state.counters["overlay_drawn"] = renderer.lastStats().shown ? 1 : 0;
}

void BM_GameFrame_WithoutLogo(benchmark::State& state) {
    gameFrames(state, false);
}
BENCHMARK(BM_GameFrame_WithoutLogo)->Unit(benchmark::kMillisecond);

void BM_GameFrame_WithLogoAndBadge(benchmark::State& state) {
    gameFrames(state, true);
}
BENCHMARK(BM_GameFrame_WithLogoAndBadge)->Unit(benchmark::kMillisecond);

// Both frames in one run, in alternating blocks so that the machine's drift falls on both
// alike. The first frame of each block (the logo shown or hidden: a change to upload) is left
// out of the times and counted apart; every other frame is a still one.
void BM_LogoOverlay_Ratio(benchmark::State& state) {
    constexpr int BLOCK = 40;
    GameSurface surface;
    LogoScene scene;
    if (!prepared(state, surface, scene))
        return;
    platform::ui::OverlayRenderer renderer(platform::GlesApi::ES2_0);
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[2] = {};
    int64_t frames[2] = {};
    int64_t stillFrames = 0;
    int64_t stillFramesUploading = 0;
    int64_t stillBytes = 0;
    for (auto _ : state) {
        for (int shown = 0; shown < 2; ++shown) {
            scene.showLogo(shown == 1);
            scene.frame(surface, renderer);
            for (int i = 1; i < BLOCK; ++i) {
                Clock::time_point const start = Clock::now();
                scene.frame(surface, renderer);
                spent[shown] += Clock::now() - start;
                ++frames[shown];
                int64_t const bytes = renderer.lastStats().bytesUploaded;
                ++stillFrames;
                stillBytes += bytes;
                stillFramesUploading += bytes > 0 ? 1 : 0;
            }
        }
    }
    auto msPerFrame = [&](int shown) {
        return frames[shown] ? std::chrono::duration<double, std::milli>(spent[shown]).count() /
                                   static_cast<double>(frames[shown])
                             : 0.0;
    };
    double const without = msPerFrame(0);
    double const with = msPerFrame(1);
    state.counters["ms_without"] = without;
    state.counters["ms_with"] = with;
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.counters["still_frames"] = static_cast<double>(stillFrames);
    state.counters["still_frames_uploading"] = static_cast<double>(stillFramesUploading);
    state.counters["still_bytes_uploaded"] = static_cast<double>(stillBytes);
}
BENCHMARK(BM_LogoOverlay_Ratio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
