#include "support/WholeOnlineShop.h"

#include "game/AppEngine.h"
#include "generic/QuadIds.h"
#include "peers/CatalogueFake.h"
#include "platform/foundation/Json.h"
#include "platform/services/Browser.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WebView.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/MTXStoreLayout.h"
#include "sdk/screens/MTXStoreViewController.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXImageLoader.h"
#include "sdk/screens/PRXViewController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "support/MenuSteps.h"
#include "support/QuadManager.h"
#include "support/RecordingStore.h"
#include "support/StoreScreen.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace testsupport {

namespace {

// The game's SDK events as its bridge hears them, seen on the way.
std::vector<int>* g_gameEvents = nullptr;

void gameEventSeen(int eventId, int requestId, MTX_Payload const& payload) {
    if (g_gameEvents)
        g_gameEvents->push_back(eventId);
    qk::QKTallyManager::MTXEventCallBack(eventId, requestId, payload);
}

// While it lives, the game's SDK events are counted on their way to the game's bridge.
class GameEventsSeen {
public:
    GameEventsSeen() {
        g_gameEvents = &events;
        RegisterHandler(gameEventSeen);
    }
    ~GameEventsSeen() {
        RegisterHandler(&qk::QKTallyManager::MTXEventCallBack);
        g_gameEvents = nullptr;
    }
    GameEventsSeen(GameEventsSeen const&) = delete;
    GameEventsSeen& operator=(GameEventsSeen const&) = delete;
    std::vector<int> events;
};

// While it lives, the platform's opener records each link and whether the tracking backend
// already held the link's usage event when the link was handed over.
class LinksAfterTheirPost {
public:
    LinksAfterTheirPost(OnlineRun const& run, std::string event) : m_event(std::move(event)) {
        platform::setProgramLauncher([this, &run](std::vector<std::string> const& argv) {
            std::vector<std::string> const posted = postedEvents(run);
            opened.push_back(argv.empty() ? std::string() : argv.back());
            postedFirst.push_back(std::find(posted.begin(), posted.end(), m_event) != posted.end());
            return true;
        });
    }
    ~LinksAfterTheirPost() { platform::setProgramLauncher({}); }
    LinksAfterTheirPost(LinksAfterTheirPost const&) = delete;
    LinksAfterTheirPost& operator=(LinksAfterTheirPost const&) = delete;

    std::vector<std::string> opened;
    std::vector<bool> postedFirst;

private:
    std::string m_event;
};

// While it lives, the SDK's own catalogue answers for the store on the recording platform
// store; the tracking table stays the run's.
class CreatorsStore {
public:
    explicit CreatorsStore(OnlineRun& run)
        : m_run(run), m_platform(run.sdk.loop), m_before(platform::currentStore()) {
        sdk::installCoreHooks(
            sdk::CoreHooks{nullptr, nullptr, nullptr, nullptr, &run.sdk.signIn, &run.sdk.social});
        platform::setCurrentStore(&m_platform);
        SBRegisterHandler(routeStoreEvent, kStoreClient);
    }
    ~CreatorsStore() {
        leaveStore([this] { m_run.framesUntil([] { return true; }); });
        SBUnRegisterHandler(kStoreClient);
        platform::setCurrentStore(m_before);
        sdk::installCoreHooks(sdk::CoreHooks{nullptr, nullptr, &m_run.sdk.store, nullptr,
                                             &m_run.sdk.signIn, &m_run.sdk.social});
    }
    CreatorsStore(CreatorsStore const&) = delete;
    CreatorsStore& operator=(CreatorsStore const&) = delete;

    RecordingStore& platformStore() { return m_platform; }

private:
    OnlineRun& m_run;
    RecordingStore m_platform;
    platform::Store* m_before;
};

bool storeWaitsForNothing() {
    return m_controller && m_controller->loadingState == kStoreWaitingNothing &&
           !m_controller->storeView->msgView;
}

// A point inside the title area of the row's panel, in window points.
platform::ui::Point panelPoint(int row) {
    platform::ui::TableViewCell* const cell =
        m_controller->storeView->itemsView->cellForRow({0, row});
    EXPECT_NE(cell, nullptr);
    platform::ui::Rect const frame = cell ? cell->windowFrame() : platform::ui::Rect{};
    return {frame.x + 30, frame.y + 30};
}

// The social UI closed by its bar's logo, as a player closes it: the game's window takes the
// keys back, its frames run and its main menu takes taps again.
void closeTheSocialUi(WholeOnlineStage& whole) {
    OnlineRun& run = *whole.run;
    auto* root = dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->isTESSELUIShowing());
    platform::ui::Window* const social = platform::ui::Window::key();
    ASSERT_NE(social, nullptr);
    platform::ui::UiDriver driver(*social);
    driver.settle();
    ASSERT_TRUE(driver.tap("Logo")) << driver.dump();
    ASSERT_TRUE(run.framesUntil([&] { return !root->isTESSELUIShowing(); })) << driver.dump();
    EXPECT_EQ(platform::ui::Window::key(), whole.window->views());
    ASSERT_TRUE(run.framesUntil([&] {
        SceneMenu* menu = run.menu();
        return menu && menu->getPhase() == SceneMenu::PHASE_ACTIVE &&
               (menu->getCurrentState() == SceneMenu::MAIN_MENU ||
                menu->getCurrentState() == SceneMenu::MAIN_MENU_RETURN);
    })) << "menu state "
        << (run.menu() ? run.menu()->getCurrentState() : -1);
    run.atScreen("main_menu_after_social");
}

// The menu's more-games entry: the catalogue's page from its server with its pictures, a game's
// link tapped (its usage event posted before the link leaves), and the catalogue left by its
// back button, the game's window and menu back.
void throughTheCatalogue(WholeOnlineStage& whole, ShopVisit& visit) {
    OnlineRun& run = *whole.run;
    GameEventsSeen game;
    QuadManager* const quads = run.stage->engine().getQuadManager();
    ASSERT_NE(quads, nullptr);
    run.stage->tap(quads->getMeshX(quadmeshes::MORE_GAMES),
                   quads->getMeshY(quadmeshes::MORE_GAMES));
    ASSERT_TRUE(run.framesUntil([] {
        return gpPRXController && gpPRXController->prxView->webView() &&
               !gpPRXController->prxView->webView()->isLoading();
    }));
    ASSERT_TRUE(run.framesUntil([] { return !gpImgLoader || gpImgLoader->isIdle(); }));
    platform::ui::Window* const window = gpPRXController->window.get();
    ASSERT_EQ(platform::ui::Window::key(), window);
    platform::ui::UiDriver driver(*window);
    driver.settle();
    // The online page as the web view shows it: its text and links (its pictures are fetched
    // for the offline copy, which shows them).
    EXPECT_NE(gpPRXController->prxView->webView()->accessibleText().find("Rooftop Rush"),
              std::string::npos);
    run.atScreen("catalogue");

    constexpr char LINK[] = "Get Rooftop Rush";
    std::string const linkEvent = "30017 12=4201 13=new";
    visit.catalogueEvents.push_back(linkEvent);
    {
        LinksAfterTheirPost links(run, linkEvent);
        ASSERT_TRUE(gpPRXController->prxView->webView()->followLink(LINK))
            << ::testing::PrintToString(gpPRXController->prxView->webView()->linkTexts());
        ASSERT_TRUE(run.framesUntil([&] { return !links.opened.empty(); }));
        ASSERT_EQ(links.opened.size(), 1u);
        EXPECT_TRUE(links.opened[0].starts_with(whole.catalogue.url("/game"))) << links.opened[0];
        EXPECT_TRUE(links.postedFirst[0]) << "the link left before its usage event was posted";
    }
    driver.settle();
    ASSERT_TRUE(driver.tap("Back")) << driver.dump();
    ASSERT_TRUE(run.framesUntil([&] {
        return std::count(game.events.begin(), game.events.end(), MTXEvent::CatalogueClosed) > 0;
    }));
    EXPECT_EQ(std::count(game.events.begin(), game.events.end(), MTXEvent::CatalogueClosed), 1);
    ASSERT_TRUE(run.framesUntil([] { return !gpPRXController; }));
    EXPECT_EQ(platform::ui::Window::key(), whole.window->views());
    ASSERT_TRUE(run.framesUntil([&] {
        SceneMenu* menu = run.menu();
        return menu && menu->getPhase() == SceneMenu::PHASE_ACTIVE &&
               menu->getCurrentState() == SceneMenu::MAIN_MENU;
    })) << "menu state "
        << (run.menu() ? run.menu()->getCurrentState() : -1);
}

// The store as a creator opens it over the game: its catalogue from the backend, a category
// chosen on its bar, back to the new items and an item's panel opened; then left by its exit.
void throughTheStore(WholeOnlineStage& whole, ShopVisit& visit) {
    OnlineRun& run = *whole.run;
    GameEventsSeen game;
    platform::ui::Window* const gameWindow = platform::ui::Window::key();
    ASSERT_EQ(gameWindow, whole.window->views());
    CreatorsStore creator(run);
    std::vector<uint8_t> const pack = screenshotPack(0x808080);
    serveCatalogue(run.sdk.backend,
                   {pictureEntry(5, true, 0xC04040), pictureEntry(6, false, 0x40C040),
                    pictureEntry(7, false, 0x4040C0), pictureEntry(8, true, 0xC0C040)});
    for (int id : {6, 7})
        creator.platformStore().addProduct(
            {"com.qk.mtx." + std::to_string(id), "Item", "About", 0.99, "USD", "$"});
    enterStore("en", 0, "menu");
    ASSERT_TRUE(m_controller);
    ASSERT_EQ(platform::ui::Window::key(), m_controller->window.get());
    platform::ui::UiDriver driver(*m_controller->window);
    ASSERT_TRUE(run.framesUntil(storeWaitsForNothing)) << driver.dump();
    driver.settle();
    ASSERT_EQ(m_controller->storeView->itemsView->numberOfRows(0), 4) << driver.dump();

    // The category bar's first slot: the player's own items.
    platform::ui::Point const myStuff{10, 740};
    ASSERT_TRUE(driver.tap(myStuff));
    ASSERT_TRUE(run.framesUntil(storeWaitsForNothing)) << driver.dump();
    EXPECT_EQ(mtxStoreInfo->m_CurrCat, "MyStuff");
    visit.storeEvents.push_back("40001 3=MyStuff");
    driver.settle();
    run.atScreen("store_category");

    // Back to the new items; the first item's panel opened.
    platform::ui::Point const newItems{float(BUTTON_WIDTH) + 10, 740};
    ASSERT_TRUE(driver.tap(newItems));
    ASSERT_TRUE(run.framesUntil(storeWaitsForNothing)) << driver.dump();
    EXPECT_EQ(mtxStoreInfo->m_CurrCat, "New");
    driver.settle();
    ASSERT_EQ(m_controller->storeView->itemsView->numberOfRows(0), 4) << driver.dump();
    ASSERT_TRUE(driver.tap(panelPoint(0)));
    EXPECT_EQ(m_controller->storeView->selection, (platform::ui::IndexPath{0, 0}));
    visit.storeEvents.push_back("40002 2=5 3=New");
    run.framesUntil([] { return true; });
    driver.settle();
    run.atScreen("store_item_panel");

    // The exit tells the game, which takes the keys back as it gave them.
    ASSERT_TRUE(driver.tap("ExitImg")) << driver.dump();
    EXPECT_FALSE(m_controller);
    ASSERT_TRUE(run.framesUntil([&] {
        return std::count(game.events.begin(), game.events.end(), MTXEvent::StoreLeft) > 0;
    }));
    gameWindow->makeKey();
    run.framesUntil([] { return true; });
    EXPECT_EQ(platform::ui::Window::key(), whole.window->views());
}

}  // namespace

std::vector<std::string> postedEvents(OnlineRun const& run) {
    std::vector<std::string> lines;
    auto const text = [](nlohmann::json const& event, char const* key) {
        nlohmann::json const value = event.value(key, nlohmann::json());
        return value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
    };
    for (nlohmann::json const& post : run.sdk.posts()) {
        if (!post.is_object() || !post.contains("events"))
            continue;
        for (nlohmann::json const& event : post["events"]) {
            std::string line = text(event, "eventType") + " " + text(event, "eventKeyType01") +
                               "=" + text(event, "eventValue01");
            if (std::string const second = text(event, "eventKeyType02");
                !second.empty() && second != "0")
                line += " " + second + "=" + text(event, "eventValue02");
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void throughTheCatalogueAndStore(WholeOnlineStage& whole, ShopVisit& visit) {
    ASSERT_NO_FATAL_FAILURE(closeTheSocialUi(whole));
    ASSERT_NO_FATAL_FAILURE(throughTheCatalogue(whole, visit));
    ASSERT_NO_FATAL_FAILURE(throughTheStore(whole, visit));
    whole.run->atScreen("main_menu_after_shop");
}

}  // namespace testsupport
