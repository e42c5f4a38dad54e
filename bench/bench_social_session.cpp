// The social UI as a signed-in player meets it over the game, against the backend and account
// fakes on loopback ports (the tests' SocialUiStage: the SDK, the phone layout, the social
// pictures and English texts), on Mesa llvmpipe (OpenGL ES 2.0, 768x1024).
// - The floating logo tapped, to the News screen drawn with the fake's stories in its rows: the
//   screen's fetches go out on the SDK's own ticks and come back through the real data
//   manager, and the time ends with the overlay composited over a game frame. The SDK's clock
//   follows the wall clock, so its 1/6 s ticks cost what they cost in the game. The first
//   opening (the window, the bars and the screen made) is reported apart; before each later
//   one the SDK is left to send what the last one asked for, as while the player plays on.
//   No bare baseline exists: the target is under 1 s.
// - The News list scrolled a few points a frame while the social UI shows: each frame paints
//   the game (six full-screen blended layers), moves the list, runs the main loop's due work
//   (the SDK's tick, the kit's displays) and composites the overlay, against the 34 ms frame
//   budget: the frames over it, and the overlay's share (the kit's pass and the composite,
//   everything but the game's picture) with the worst overlay of one frame.
// Figures only, never asserted. The stories carry no picture address, so no download runs
// while measured.
#include "GameFrameSurface.h"
#include "platform/net/HttpTransport.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Window.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_NewsViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "support/SocialUiStage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int STORIES = 60;
constexpr float STEP = 4;
constexpr double FRAME_MS = 34.0;
// Rivals with devices of their own, whose stories fill the feed.
constexpr char const* RIVAL_IDS[] = {"60011", "60012", "60013"};

double msOf(Clock::duration spent) {
    return std::chrono::duration<double, std::milli>(spent).count();
}

// The backend's feed answer: STORIES score and achievement stories of the rivals.
std::string feedAnswer() {
    std::string items;
    for (int i = 0; i < STORIES; ++i) {
        std::string const actor = RIVAL_IDS[i % std::size(RIVAL_IDS)];
        if (i > 0)
            items += ",";
        items += R"({"newsFeedId":"s-)" + std::to_string(i) +
                 R"(","productId":7,"sellId":7,"actor":")" + actor + R"(","owner":")" + actor +
                 R"(","categoryLabel":")" + (i % 3 ? "corvid_score" : "corvid_achievement") +
                 R"(","message":"ran level )" + std::to_string(i % 40 + 1) +
                 R"( faster than ever","title":"Rival )" + actor + R"(","createdDate":)" +
                 std::to_string(1765000000000LL - i * 3600000LL) + "}";
    }
    return R"({"resultCode":0,"newsFeed":[)" + items + "]}";
}

// The stage with the player signed in, the rivals' stories on the backend, the root over the
// game with its floating logo, and the GL view's framebuffer the overlay goes over.
struct SessionBench {
    SessionBench() {
        if (!ui.stage.started || !ui.signInAsPlayer())
            return;
        // A returning player's cache knows the friends, so the logo opens on News.
        for (char const* id : RIVAL_IDS)
            ui.stage.accounts->befriend(
                ui.stage.own, ui.stage.accounts->addAccount(
                                  {0, id, std::string("r") + id + "@example.com", "rivalpass",
                                   std::string("r") + id, std::string("Rival ") + id, ""}));
        ui.stage.answerTo(SBGetFriendList(false, MTXClient::RegistrationScreens));
        if (!HasFriendsImmediate())
            return;
        ui.stage.sdk.backend.replace("getUserFeedsForAllGames", feedAnswer());
        ui.root = std::make_shared<TESSELUIMainViewController>(&ui.utilities);
        ui.root->setTESSELUIMode(CORVID_UI_MODE_PORTRAIT_PHONE);
        ui.root->setGameWindow(&ui.game);
        ui.game.makeKeyAndVisible();
        ui.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        ready = surface.open();
    }
    ~SessionBench() {
        if (ui.root)
            ui.root->exitAndGoToGamePlay();
        ui.stage.sdk.loop.runPending();
    }

    TESSEL_NewsViewController* news() const {
        return ui.root ? dynamic_cast<TESSEL_NewsViewController*>(ui.root->currentViewController())
                       : nullptr;
    }
    // The News screen shows its stories: the loading popup gone, the rows laid out on screen.
    bool newsDrawn() const {
        TESSEL_NewsViewController* const screen = news();
        return screen && screen->mMainTableView &&
               screen->mMainTableView->numberOfRows(0) >= STORIES &&
               !screen->mMainTableView->indexPathsForVisibleRows().empty() &&
               !TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController();
    }

    // What the screen shows, for a run that did not reach the rows.
    std::string shown() const {
        TESSEL_NewsViewController* const screen = news();
        std::string text = ui.root && ui.root->isTESSELUIShowing() ? "UI shown" : "UI hidden";
        if (!screen)
            return text + ", no News screen" +
                   (ui.root && ui.root->currentViewController()
                        ? std::string(" but ") + typeid(*ui.root->currentViewController()).name()
                        : std::string()) +
                   (ui.root && ui.root->mainWindow()
                        ? "\n" + platform::ui::UiDriver(*ui.root->mainWindow()).dump()
                        : std::string());
        if (screen->mMainTableView)
            text += ", " + std::to_string(screen->mMainTableView->numberOfRows(0)) + " rows, " +
                    std::to_string(screen->mMainTableView->indexPathsForVisibleRows().size()) +
                    " on screen";
        if (TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController())
            text += ", a popup open";
        return text + ", " +
               std::to_string(ui.stage.sdk.requestsTo("getUserFeedsForAllGames").size()) +
               " feed requests";
    }

    // One pass of the main loop with the SDK's clock moved on by the wall clock's time since
    // the last pass, waiting at most maxWait for a task (a reply the network thread posts).
    void mainLoopPass(std::chrono::microseconds maxWait) {
        Clock::time_point const now = Clock::now();
        ui.stage.sdk.clock.advance(
            std::chrono::duration_cast<std::chrono::microseconds>(now - m_lastPass));
        m_lastPass = now;
        ui.stage.sdk.loop.runOnce(maxWait);
        for (platform::ui::Window* window : platform::ui::Window::stack())
            window->displayIfNeeded();
    }
    // Passes until done or ten seconds went by.
    bool runUntil(std::function<bool()> const& done) {
        Clock::time_point const limit = Clock::now() + std::chrono::seconds(10);
        m_lastPass = Clock::now();
        while (!done()) {
            if (Clock::now() > limit)
                return false;
            mainLoopPass(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The overlay over the game's new frame, finished on the GPU.
    void composite() {
        renderer.composite(surface.framebuffer, true);
        platform::gl().glFinish();
    }

    // From the logo's press to the frame that shows the News rows; negative when they never
    // came.
    double openToNews() {
        Clock::time_point const start = Clock::now();
        ui.root->tesselLogoPressed();
        if (!runUntil([this] { return newsDrawn(); }))
            return -1;
        surface.paintGame();
        composite();
        return msOf(Clock::now() - start);
    }
    // Back to the game until the SDK has sent and handled everything the screens asked for
    // (the avatars, the invitations), as while the player plays on: the next opening starts
    // from an idle SDK, not behind the last one's backlog.
    void closeToGame() {
        ui.root->exitAndGoToGamePlay();
        runUntil([] {
            return mtxController && mtxController->requestsQ.empty() &&
                   mtxController->responseQ.empty() &&
                   mtxController->transport().activeCount() == 0;
        });
        ui.stage.sdk.loop.runPending();
    }

    testsupport::SocialUiStage ui;
    GameFrameSurface surface;
    platform::ui::OverlayRenderer renderer{platform::GlesApi::ES2_0};
    bool ready = false;

private:
    Clock::time_point m_lastPass = Clock::now();
};

void BM_LogoTapToNewsRows(benchmark::State& state) {
    SessionBench bench;
    if (!bench.ready) {
        state.SkipWithError("the stage did not start, sign in, list friends or get a GL context");
        return;
    }
    double first = -1;
    double worst = 0;
    double total = 0;
    int64_t later = 0;
    size_t const feedsBefore = bench.ui.stage.sdk.requestsTo("getUserFeedsForAllGames").size();
    for (auto _ : state) {
        double const ms = bench.openToNews();
        if (ms < 0) {
            state.SkipWithError(
                ("the News rows were not drawn within 10 s: " + bench.shown()).c_str());
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        if (first < 0) {
            first = ms;
        } else {
            total += ms;
            worst = std::max(worst, ms);
            ++later;
        }
        bench.closeToGame();
    }
    state.counters["first_opening_ms"] = first;
    state.counters["later_opening_ms"] = later ? total / static_cast<double>(later) : 0.0;
    state.counters["later_worst_ms"] = worst;
    state.counters["feed_requests"] = static_cast<double>(
        bench.ui.stage.sdk.requestsTo("getUserFeedsForAllGames").size() - feedsBefore);
}
BENCHMARK(BM_LogoTapToNewsRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

void BM_SocialUiScrollOverGame(benchmark::State& state) {
    SessionBench bench;
    if (!bench.ready || bench.openToNews() < 0) {
        state.SkipWithError(("the News screen did not show its rows: " + bench.shown()).c_str());
        return;
    }
    platform::ui::TableView& table = *bench.news()->mMainTableView;
    struct Parts {
        Clock::duration game{};
        Clock::duration kit{};
        Clock::duration composite{};
    } all;
    double worstFrameMs = 0;
    double worstOverlayMs = 0;
    int64_t frames = 0;
    int64_t overBudget = 0;
    for (auto _ : state) {
        Clock::time_point const start = Clock::now();
        bench.surface.paintGame();
        platform::gl().glFinish();
        Clock::time_point const gameDone = Clock::now();
        // Back to the top when the end is near, so that every frame scrolls.
        float const end = table.contentSize().height - table.frame().height;
        float const y = table.contentOffset().y + STEP;
        table.setContentOffset({0, y > end ? 0 : y});
        table.layoutSubviews();
        bench.mainLoopPass(std::chrono::microseconds(0));
        Clock::time_point const kitDone = Clock::now();
        bench.composite();
        Clock::time_point const done = Clock::now();

        all.game += gameDone - start;
        all.kit += kitDone - gameDone;
        all.composite += done - kitDone;
        double const frameMs = msOf(done - start);
        worstFrameMs = std::max(worstFrameMs, frameMs);
        worstOverlayMs = std::max(worstOverlayMs, msOf(done - gameDone));
        ++frames;
        overBudget += frameMs > FRAME_MS ? 1 : 0;
    }
    double const count = static_cast<double>(std::max<int64_t>(frames, 1));
    Clock::duration const overlay = all.kit + all.composite;
    Clock::duration const whole = all.game + overlay;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_over_34ms"] = static_cast<double>(overBudget);
    state.counters["frame_ms"] = msOf(whole) / count;
    state.counters["worst_frame_ms"] = worstFrameMs;
    state.counters["game_ms"] = msOf(all.game) / count;
    state.counters["kit_ms"] = msOf(all.kit) / count;
    state.counters["composite_ms"] = msOf(all.composite) / count;
    state.counters["overlay_share"] = frames ? msOf(overlay) / msOf(whole) : 0.0;
    state.counters["worst_overlay_ms"] = worstOverlayMs;
}
BENCHMARK(BM_SocialUiScrollOverGame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
