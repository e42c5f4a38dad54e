// The player platform's window and logo as the host game drives them: ShowCorvidUI by logo
// switch, open flag and screen against a recording root controller, the calls that pass
// through to it, and the more-games catalogue's requests (each ends with its own event 33,
// also when no catalogue can be made), and the social screens' root driven by the core.
#include "platform/app/AppWindow.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/screens/TESSELUIMainViewController.h"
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

// Records the root's calls on the screen it shows.
class LoggingScreen : public TESSELUIViewController {
public:
    explicit LoggingScreen(std::vector<std::string>& log) : m_log(log) {}
    void openingView() override { m_log.push_back("openingView"); }
    void pausingView() override { m_log.push_back("pausingView"); }
    void updateView() override { m_log.push_back("updateView"); }

protected:
    void loadView() override {
        setView(std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 320, 400}));
    }

private:
    std::vector<std::string>& m_log;
};

constexpr char const* SCREENS[] = {"TESSEL_NewsViewController", "TESSEL_FriendsViewController",
                                   "TESSEL_ProfileViewController"};

class SignedIn : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, platform::Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return true; }
};

// Without a factory the core drives the social screens' root: the logo in the game's window,
// the window opened and left, the background and foreground hooks and the platform's links.
TEST(CorvidUI, TheSocialScreensRootIsDrivenByTheCoreAndItsHooks) {
    SdkStartup sdk;
    CheckMTXController();
    SignedIn account;
    sdk::installAccountModule(&account);
    std::vector<std::string> log;
    for (char const* screen : SCREENS)
        RegisterTESSELScreenClass(
            screen, [&log](std::string const&) { return std::make_shared<LoggingScreen>(log); });
    platform::AppWindow game(768, 1024);
    game.makeKeyAndVisible();
    SetGameWindow(&game);

    EXPECT_EQ(ShowCorvidUI(1, 2, nullptr, false, nullptr, 0, 0), 1);
    auto* const root = dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameWindow(), &game);
    EXPECT_TRUE(root->isLogoButtonShowing());
    ASSERT_NE(root->mTESSELLogoIcon, nullptr);
    EXPECT_EQ(root->mTESSELLogoIcon->superview(), game.views());
    EXPECT_FALSE(root->isTESSELUIShowing());
    // Closed, the hooks leave the root alone.
    SendTQMSIntoBackground();
    BringTQMSIntoForeground();
    EXPECT_TRUE(log.empty());

    ShowCorvidUI(1, 2, nullptr, true, nullptr, 0, 0);
    EXPECT_TRUE(root->isTESSELUIShowing());
    EXPECT_EQ(root->getCurrentScreen(), TESSEL_SCREEN_FRIENDS);
    log.clear();
    SendTQMSIntoBackground();
    EXPECT_EQ(log, (std::vector<std::string>{"pausingView"}));
    BringTQMSIntoForeground();
    EXPECT_TRUE(root->isTESSELUIShowing());

    EXPECT_EQ(ExitTesselUI(), 1);
    EXPECT_FALSE(root->isTESSELUIShowing());
    // A link of the platform opens its screen.
    EXPECT_TRUE(OpenURLFromTQMS(std::string("qkcorvid://profile/myprofile")));
    EXPECT_TRUE(root->isTESSELUIShowing());
    EXPECT_EQ(root->getCurrentScreen(), TESSEL_SCREEN_PROFILE);

    EXPECT_EQ(HideCorvidUI(), 1);
    EXPECT_FALSE(root->isTESSELUIShowing());
    EXPECT_FALSE(root->isLogoButtonShowing());
    EXPECT_TRUE(game.views()->subviews().empty());
    ReleaseCorvidUI();
    for (char const* screen : SCREENS)
        RegisterTESSELScreenClass(screen, nullptr);
    sdk::installAccountModule(nullptr);
    ReleaseCorvidState();
}

}  // namespace
