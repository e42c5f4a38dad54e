// The player platform's window and logo as the host game drives them: ShowCorvidUI by logo
// switch, open flag and screen against a recording root controller, the calls that pass
// through to it, and the more-games catalogue's requests (each ends with its own event 33,
// also when no catalogue can be made).
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "support/RecordingCorvidUI.h"
#include "support/SdkStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingRoot;
using testsupport::SdkEvent;
using testsupport::SdkStartup;

// The SDK started, with a recording root made on first need.
struct CorvidUIStage {
    CorvidUIStage() {
        CheckMTXController();
        SetCorvidUIFactory([this] {
            auto made = std::make_unique<RecordingRoot>(calls);
            root = made.get();
            return made;
        });
    }
    ~CorvidUIStage() {
        ReleaseCorvidUI();
        SetCorvidUIFactory(nullptr);
    }

    SdkStartup sdk;
    std::vector<std::string> calls;
    RecordingRoot* root = nullptr;
};

TEST(ShowCorvidUI, ByLogoSwitchOpenFlagAndScreen) {
    using Calls = std::vector<std::string>;
    struct Case {
        char const* name;
        bool logoDisabled;
        bool open;
        char const* screen;
        int result;
        Calls calls;
    };
    Calls const opens = {"setLogoPosition 2", "firstTimeOrientation 3", "setShowUIFullExpand yes",
                         "tesselLogoPressed"};
    Calls lands = opens;
    lands.push_back("landOnTESSELScreen profile");
    Case const cases[] = {
        {"logo placed",
         false,
         false,
         nullptr,
         1,
         {"showLogoButton 2", "setLogoOffset 2 100 800", "setLogoPosition 2",
          "firstTimeOrientation 3", "setShowUIFullExpand no"}},
        {"logo switched off", true, false, nullptr, 0, {}},
        {"opened", false, true, nullptr, 1, opens},
        {"opened with the logo off", true, true, nullptr, 1, opens},
        {"a screen", false, false, "profile", 1, lands},
        {"a screen with the logo off", true, false, "profile", 1, lands},
        {"a screen, opened", false, true, "profile", 1, lands},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CorvidUIStage stage;
        GameOrientationChanged(3);
        UpdateIfNewer_CorvidLogoDisabled(c.logoDisabled, 1e9);
        CheckTESSELUIViewController();
        stage.calls.clear();
        EXPECT_EQ(ShowCorvidUI(2, 2, nullptr, c.open, c.screen, 100, 800), c.result);
        // Every call sets the colour (a missing one is grey) and the mode first.
        Calls want = {"setCustomTextColor 50", "setTESSELUIMode 2"};
        want.insert(want.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(stage.calls, want);

        std::vector<SdkEvent> refused;
        for (SdkEvent const& e : stage.sdk.recorder.events)
            if (e.eventId == MTXEvent::PlatformUiRefused)
                refused.push_back(e);
        ASSERT_EQ(refused.size(), c.result == 0 ? 1u : 0u);
        if (c.result == 0) {
            EXPECT_EQ(refused[0].requestId, 0);
            EXPECT_EQ(*refused[0].payload.find("errorCode")->asString(), std::string("-1012"));
            EXPECT_EQ(*refused[0].payload.find("errorReason")->asString(),
                      std::string("Corvid has been disabled by the server"));
            EXPECT_EQ(*refused[0].payload.find("errorType")->asString(), std::string());
        }
    }
}

TEST(CorvidUI, TheRootIsMadeOnFirstNeedWithTheGameWindowAndPassesCallsOn) {
    CorvidUIStage stage;
    // Before a root exists: the window and orientation are kept, lookups answer none.
    auto* const window = reinterpret_cast<platform::AppWindow*>(&stage);
    SetGameWindow(window);
    GameOrientationChanged(4);
    EXPECT_EQ(GetTESSELUIMainViewController(), nullptr);
    EXPECT_FALSE(IsLogoMessageDisplaying());
    EXPECT_EQ(DismissCorvidMessage(), 0);
    EXPECT_EQ(HideCorvidUI(), 1);
    EXPECT_TRUE(stage.calls.empty());

    SetCustomLogoIcon("logo.png", "logo_pressed.png");
    ASSERT_NE(stage.root, nullptr);
    EXPECT_EQ(GetGameWindow(), window);
    GameOrientationChanged(3);
    stage.root->messageShowing = true;
    EXPECT_TRUE(IsLogoMessageDisplaying());
    EXPECT_EQ(DismissCorvidMessage(), 1);
    EXPECT_EQ(DismissCorvidMessage(), 0);
    EXPECT_EQ(HideCorvidUI(), 1);
    EXPECT_EQ(SBExitTesselUI(), 1);
    SetGameWindow(nullptr);
    EXPECT_EQ(stage.calls,
              (std::vector<std::string>{
                  "setGameWindow", "setCustomLogoIcon logo.png logo_pressed.png",
                  "changeLogoOrientation 3 all", "closeLogoMessage", "exitAndGoToGamePlay",
                  "hideTesselLogo", "exitAndGoToGamePlay", "setGameWindow none"}));
}

TEST(CorvidUI, TheStandInKeepsWhatTheCoreReadsBack) {
    SdkStartup sdk;
    CheckMTXController();
    ShowCorvidUI(1, 2, nullptr, false, nullptr, 0, 0);
    TESSELUIMainViewController* const root = GetTESSELUIMainViewController();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isLogoButtonShowing());
    EXPECT_FALSE(root->isTESSELUIShowing());
    ShowCorvidUI(1, 2, nullptr, true, nullptr, 0, 0);
    EXPECT_TRUE(root->isTESSELUIShowing());
    HideCorvidUI();
    EXPECT_FALSE(root->isLogoButtonShowing());
    EXPECT_FALSE(root->isTESSELUIShowing());
    ReleaseCorvidUI();
}

// Opens whatever it is asked to and closes on the test's word.
class RecordingCatalogue : public MoreGamesCatalogue {
public:
    bool enterMoreGames(int requestId, int hardwareId, int productId, int sellId,
                        std::string const& language, std::string const& version, int moreGamesId,
                        std::string const& context) override {
        opened.push_back(requestId);
        arguments = std::to_string(hardwareId) + " " + std::to_string(productId) + " " +
                    std::to_string(sellId) + " " + language + " " + version + " " +
                    std::to_string(moreGamesId) + " " + context;
        return true;
    }
    void sendLogin(int moreGamesId) override {
        hooks.push_back("login " + std::to_string(moreGamesId));
    }
    void updateIds(int hardwareId, int, int, std::string const&, int) override {
        hooks.push_back("ids " + std::to_string(hardwareId));
    }
    void startUp() override { hooks.push_back("startUp"); }
    void enterBackground() override { hooks.push_back("background"); }
    void enterForeground() override { hooks.push_back("foreground"); }
    void cleanUp() override { hooks.push_back("cleanUp"); }
    void pause() override { hooks.push_back("pause"); }
    void resume() override { hooks.push_back("resume"); }
    std::vector<int> opened;
    std::string arguments;
    std::vector<std::string> hooks;
};

std::vector<SdkEvent> closings(SdkStartup const& sdk) {
    std::vector<SdkEvent> closed;
    for (SdkEvent const& e : sdk.recorder.events)
        if (e.eventId == MTXEvent::CatalogueClosed)
            closed.push_back(e);
    return closed;
}

TEST(ShowMoreGames, TwiceGivesTwoRequestsEachEndingWithItsOwnEvent33) {
    SdkStartup sdk;
    CheckMTXController();
    mtxUserInfo->m_iHWID = 7001;
    mtxUserInfo->m_iAppProdId = 4102;
    mtxUserInfo->m_iAppSellId = 4101;
    mtxUserInfo->m_iPRXId = 12;
    mtxUserInfo->m_AppVersion = "1.0.0";
    sdk.recorder.registerClient(3);
    RecordingCatalogue catalogue;
    SetMoreGamesCatalogue(&catalogue);
    int const first = ShowMoreGames("menu");
    int const second = SBShowMoreGames("store", 3);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(catalogue.opened, (std::vector<int>{first, second}));
    EXPECT_EQ(catalogue.arguments, "7001 4102 4101 en 1.0.0 12 store");

    MTXPRX_CatalogueClosed(second);
    MTXPRX_CatalogueClosed(first);
    std::vector<SdkEvent> const closed = closings(sdk);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].requestId, second);
    EXPECT_EQ(closed[0].client, 3);
    EXPECT_EQ(closed[1].requestId, first);
    EXPECT_EQ(closed[1].client, 0);
    EXPECT_FALSE(mtxController->networkRequests.contains(first));
    EXPECT_FALSE(mtxController->networkRequests.contains(second));
    SetMoreGamesCatalogue(nullptr);
}

TEST(ShowMoreGames, WithoutACatalogueTheRequestEndsAfterTheCallerHasItsId) {
    SdkStartup sdk;
    CheckMTXController();
    SetMoreGamesCatalogue(nullptr);
    int const id = ShowMoreGames("menu");
    ASSERT_GE(id, 0);
    EXPECT_TRUE(closings(sdk).empty());
    ASSERT_TRUE(sdk.tickUntil([&] { return !closings(sdk).empty(); }));
    EXPECT_EQ(closings(sdk)[0].requestId, id);
    EXPECT_FALSE(mtxController->networkRequests.contains(id));
}

TEST(MoreGamesCatalogue, HearsTheStartTheDirectorAndTheLifecycle) {
    SdkStartup sdk;
    RecordingCatalogue catalogue;
    SetMoreGamesCatalogue(&catalogue);
    sdk.start();
    // The fake director hands out more-games id 1.
    ASSERT_TRUE(sdk.tickUntil([&] { return catalogue.hooks.size() >= 2; }));
    EXPECT_EQ(catalogue.hooks, (std::vector<std::string>{"startUp", "login 1"}));
    catalogue.hooks.clear();
    // An open catalogue also gets the new ids and the foreground.
    bShowingMoreGames = true;
    gGetDirectionUpdateTime.reset();  // the director is asked again
    BringTQMSIntoForeground();
    ASSERT_TRUE(sdk.tickUntil([&] { return catalogue.hooks.size() >= 3; }));
    std::string const ids = "ids " + std::to_string(mtxUserInfo->m_iHWID);
    SendTQMSIntoBackground();
    CleanTQMS();
    EXPECT_EQ(catalogue.hooks,
              (std::vector<std::string>{"foreground", "login 1", ids, "background", "cleanUp"}));
    EXPECT_FALSE(bShowingMoreGames);
    SetMoreGamesCatalogue(nullptr);
}

}  // namespace
