// The game against the fake backend, in process: the host's launch starting the SDK, the
// lifecycle's session events and a launch link reaching the backend's tracking endpoint; the
// main menu showing the backend's banner (probed on screen) and tickers, a ticker tap opening its
// link, a banner link that would run script opening nothing; a death and a pause posted to the
// backend.
#include "content/PngWriter.h"
#include "game/AppEngine.h"
#include "game/LanternApp.h"
#include "game/SceneMenu.h"
#include "game/TallyManager.h"
#include "microedition/iphone/RuntimeAppDelegate.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/app/AppDriver.h"
#include "platform/foundation/Base64.h"
#include "platform/services/Browser.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/BridgeSdk.h"
#include "support/EngineScenes.h"
#include "support/GlesScreen.h"
#include "support/HostRelease.h"
#include "support/MenuEngine.h"
#include "support/MesaGl.h"
#include "support/PlayScreenStage.h"
#include "support/RecordedLinks.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::BridgeSdk;
using testsupport::TrackedEvent;

// Every event the backend's tracking endpoint received, in arrival order.
std::vector<int> postedIds(BridgeSdk const& sdk) {
    std::vector<int> ids;
    for (nlohmann::json const& post : sdk.posts()) {
        if (!post.is_object() || !post.contains("events"))
            continue;
        for (nlohmann::json const& event : post["events"]) {
            nlohmann::json const type = event.value("eventType", nlohmann::json());
            if (type.is_string())
                ids.push_back(std::atoi(type.get<std::string>().c_str()));
            else if (type.is_number_integer())
                ids.push_back(type.get<int>());
        }
    }
    return ids;
}

bool contains(std::vector<int> const& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Asks the SDK to post what it holds and ticks until every id reached the backend.
bool postedToBackend(BridgeSdk& sdk, std::vector<int> const& wanted) {
    PostEventsByCount(1000);
    return sdk.tickUntil([&] {
        std::vector<int> const posted = postedIds(sdk);
        return std::all_of(wanted.begin(), wanted.end(),
                           [&](int id) { return contains(posted, id); });
    });
}

// The game as the program makes it, its scenes recording and its frames on a clock that
// their sleeps move.
struct GameParts {
    testsupport::ManualFrameClock clock;
    std::unique_ptr<testsupport::RecordingScenes> scenes;
};
GameParts* g_game = nullptr;

midp::MIDlet* makeGame() {
    auto* app = static_cast<LanternApp*>(LanternApp::create());
    g_game->scenes = std::make_unique<testsupport::RecordingScenes>(*app->getEngine());
    app->getEngine()->setFrameClock(&g_game->clock);
    return app;
}

// The whole host on a headless GL surface with the game, launched by the driver on the SDK's loop
// and clock: the bundle configures the SDK ("dev", whose director is the backend fake) and the
// bridge.
class OnlineHost : public testing::Test {
protected:
    void SetUp() override {
        platform::Value info = BridgeSdk::bridgeInfo();
        info.set("EAGLRenderingAPI", "OpenGLES2");
        sdk.writeInfo(info);
        midp::Runtime::setRuntime(runtime);
        platform::AudioSession::setShared(&session);
        g_game = &game;
        midp::setMIDletFactory(&makeGame);
    }
    void TearDown() override {
        // The game goes with its engine and frame thread.
        driver.terminate();
        testsupport::releaseHost(runtime);
        CleanTQMS();
    }

    BridgeSdk sdk;
    GameParts game;
    testsupport::Trace trace;
    testsupport::RecordingAudioSession session{trace};
    midp::ReferenceCountedPointer<midp::RuntimeIPhone> runtime{new midp::RuntimeIPhone()};
    midp::RuntimeAppDelegate delegate;
    platform::AppDriver driver{sdk.loop, delegate};
};

TEST_F(OnlineHost, TheLaunchStartsTheSdkAndTheLifecycleAndALaunchLinkReachTheBackend) {
    driver.launch({});
    // The launch started the SDK; the director at the "dev" address answered with the ids.
    ASSERT_TRUE(sdk.tickUntil(
        [] { return mtxUserInfo && mtxUserInfo->m_iHWID > 0 && !mtxUserInfo->m_QKUID.empty(); }));
    EXPECT_FALSE(sdk.requestsTo("getDirectionByBundle").empty());
    EXPECT_EQ(mtxUserInfo->m_iAppSellId, BridgeSdk::SELL_ID);

    // The background logs the session's end: its last event (20003) and the closing record
    // (20000), kept in the cache under the old session; the foreground withdraws that record,
    // since the session goes on, and opens a new session (10004).
    auto closingRecords = [] {
        int found = 0;
        if (platform::Value::Dictionary const* cache = mtxUserInfo->m_TrackingData.asDictionary())
            for (auto const& [key, record] : *cache)
                found += key.rfind("20000-", 0) == 0 ? 1 : 0;
        return found;
    };
    driver.enterBackground();
    EXPECT_EQ(closingRecords(), 1);
    driver.enterForeground();
    EXPECT_EQ(closingRecords(), 0);
    // The background's post and the foreground's may be in flight together, so they may
    // arrive in either order; each event carries its own session and step.
    ASSERT_TRUE(postedToBackend(sdk, {20003, 10004})) << ::testing::PrintToString(postedIds(sdk));
    EXPECT_FALSE(contains(postedIds(sdk), 20000));

    // Another of the maker's games opens this one: the link is logged with its source.
    EXPECT_TRUE(driver.openUrl("qk" + std::to_string(BridgeSdk::PRODUCT_ID) +
                               "://launch?corvidLaunch=true&corvidLaunchSourceUI=feed"
                               "&corvidLaunchSourceAppProdId=77"));
    std::vector<TrackedEvent> const tracked = sdk.tracked();
    auto launch = std::find_if(tracked.begin(), tracked.end(),
                               [](TrackedEvent const& e) { return e.eventId == 20004; });
    ASSERT_NE(launch, tracked.end()) << ::testing::PrintToString(tracked);
    EXPECT_EQ(launch->value, "feed");
    EXPECT_TRUE(postedToBackend(sdk, {20004}));
}

// The SDK started against the backend serving the menu's promotions, with its tracking table
// made in the SDK's folders before the game's stage takes others, and the bridge configured.
struct OnlineSdk {
    // beforeStart may change the backend's replies before the SDK first asks.
    explicit OnlineSdk(std::function<void(BridgeSdk&)> const& beforeStart = {}) {
        sdk.backend.serveMenuPromotions();
        if (beforeStart)
            beforeStart(sdk);
        qk::QKTallyManager::getInstance()->setLanguage("en");
        sdk.startAndSettle();
        sdk.tracked();
    }
    BridgeSdk sdk;
};

TEST(OnlineGame, TheMainMenuShowsTheBackendsBannerAndTickersAndATickerOpensItsLink) {
    OnlineSdk online;
    BridgeSdk& sdk = online.sdk;
    // The platform's opener hands links to the launcher: recorded here.
    testsupport::RecordedLinks links;
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    ASSERT_TRUE(screen.ok());
    testsupport::MenuEngine m;
    qk::QKTallyManager& bridge = *qk::QKTallyManager::getInstance();
    m.open(SceneMenu::MAIN_MENU);
    // The menu's first ask fetched the tickers; its frames start them once they are in.
    ASSERT_TRUE(sdk.tickUntil([&] {
        m.frame();
        return m.menu->getTickerIndex() == 0;
    })) << m.menu->getTickerIndex()
        << " " << bridge.getTickerCount() << " " << sdk.requestsTo("getTickers").size();
    ASSERT_EQ(bridge.getTickerCount(), 3);
    char const* const lines[] = {"Welcome to Skyvault", "New rooftops every week",
                                 "Race your friends' ghosts"};
    for (int i = 0; i < 3; ++i) {
        qk::QKTallyManager::TickerParts const ticker = bridge.getTicker(i);
        ASSERT_NE(ticker.text, nullptr) << i;
        EXPECT_EQ(ticker.text->toUTF8(), lines[i]);
    }
    // The banner the menu paints, with the link that belongs to it.
    ASSERT_TRUE(sdk.tickUntil([&] { return bridge.getBannerImage() != nullptr; }));
    qk::QKTallyManager::BannerParts const banner = bridge.getBanner();
    ASSERT_NE(banner.image, nullptr);
    EXPECT_EQ(banner.image->getWidth(), 256);
    EXPECT_EQ(banner.image->getHeight(), 96);
    ASSERT_NE(banner.url, nullptr);
    EXPECT_EQ(banner.url->toUTF8(), "https://example.com/skyvault");
    // On screen: the menu takes the picture on one paint and draws it from the next; the
    // picture's dark band shows only then.
    auto paint = [&] {
        screen.graphics()->bind2D();
        m.menu->render(screen.graphics());
        return screen.frame();
    };
    auto bandPixels = [](std::vector<uint8_t> const& shot) {
        int found = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                found +=
                    testsupport::pixelNear(testsupport::landscapePixel(shot, x, y), {20, 40, 90}, 6)
                        ? 1
                        : 0;
        return found;
    };
    EXPECT_EQ(bandPixels(paint()), 0);
    // The band's 32 rows, over at least a hundred columns (the menu clips the picture to the
    // more-games column).
    EXPECT_GE(bandPixels(paint()), 32 * 100);

    // A tap along the top opens the ticker's link and is logged.
    m.menu->pointerReleased(300, 10, 0);
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.com/news/1"}));
    EXPECT_TRUE(contains(sdk.trackedIds(), qk::QKTallyManager::EVENT_TICKER_TAPPED));
    EXPECT_TRUE(postedToBackend(sdk, {qk::QKTallyManager::EVENT_TICKER_TAPPED}));
}

// The banner's link comes from the backend: one that would run script reaches no opener,
// though the tap lands on the banner and is counted.
TEST(OnlineGame, ABannerLinkThatRunsScriptOpensNothing) {
    char const* const link = " JavaScript:alert(document.cookie)";
    OnlineSdk online([&](BridgeSdk& sdk) {
        // The backend's banner with that link, on a small plain picture.
        std::vector<uint8_t> const png =
            content::writePng(16, 8, std::vector<uint8_t>(16 * 8 * 4, 200));
        sdk.backend.replace(
            "getBanner", nlohmann::json{{"resultCode", 0},
                                        {"bannerId", 1},
                                        {"title", "Skyvault"},
                                        {"url", link},
                                        {"type", 1},
                                        {"image", platform::base64Encode(png.data(), png.size())}}
                             .dump());
    });
    testsupport::RecordedLinks links;
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    ASSERT_TRUE(screen.ok());
    testsupport::MenuEngine m;
    qk::QKTallyManager& bridge = *qk::QKTallyManager::getInstance();
    m.open(SceneMenu::MAIN_MENU);
    ASSERT_TRUE(online.sdk.tickUntil([&] {
        m.frame();
        return bridge.getBannerImage() != nullptr && m.menu->getTickerIndex() == 0;
    }));
    qk::QKTallyManager::BannerParts const banner = bridge.getBanner();
    ASSERT_NE(banner.url, nullptr);
    EXPECT_EQ(banner.url->toUTF8(), link);
    // A tap in the middle of the banner, below the more-games button.
    QuadManager* quads = m.engine().getQuadManager();
    int const x = quads->getMeshX(quadmeshes::MORE_GAMES);
    int const y = quads->getMeshY(quadmeshes::MORE_GAMES) +
                  quads->getMeshHeight(quadmeshes::MORE_GAMES) / 2 + 135;
    m.menu->pointerReleased(x, y, 0);
    EXPECT_TRUE(contains(online.sdk.trackedIds(), qk::QKTallyManager::EVENT_BANNER_TAPPED));
    EXPECT_TRUE(links.opened.empty()) << links.opened.front();
}

TEST(OnlineGame, ADeathAndAPauseReachTheBackend) {
    OnlineSdk online;
    testsupport::PlayScreenStage stage;
    stage.loadWidgetData();
    ASSERT_TRUE(stage.load(testsupport::playScreenLevel(1)));
    GameScreen& screen = stage.screen();
    stage.player()->playerFail();
    ASSERT_EQ(screen.getState(), GameScreen::STATE_DEATH_FADE);
    for (int frames = 0; screen.getState() == GameScreen::STATE_DEATH_FADE && frames < 200;
         ++frames)
        stage.frame();
    ASSERT_EQ(screen.getState(), GameScreen::STATE_GAME);
    // Two fingers swiped down pause the game.
    stage.press(500, 300, 0);
    stage.press(600, 300, 1);
    for (int f = 0; f < 3; ++f) {
        if (f == 1) {
            stage.drag(500, 340, 0);
            stage.drag(600, 340, 1);
        }
        screen.updatePointers(testsupport::PlayScreenStage::FRAME_MS);
        screen.applyGestures();
    }
    ASSERT_EQ(stage.scene().getState(), SceneGame::STATE_PAUSED);
    EXPECT_TRUE(
        postedToBackend(online.sdk, {TallyManager::VESSA_KILLED, TallyManager::GAME_PAUSED}))
        << ::testing::PrintToString(postedIds(online.sdk));
}

}  // namespace
