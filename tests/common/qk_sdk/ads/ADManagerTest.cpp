// The ad glue over the recording ad client: how often a full-screen ad may show, where the
// banner sits, the back-button and two-player rules, a banner tap and the advertiser's page,
// the install date, and the game's pause for an ad while the frame thread waits on the main
// thread.
#include "qk_sdk/ads/ADManager.h"
#include "support/BuildPaths.h"

#include "game/AppEngine.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AdClient.h"
#include "platform/services/Reachability.h"
#include "qk_sdk/ads/AdBannerPlacement.h"
#include "qk_sdk/ads/GetInstallDate.h"
#include "support/EngineScenes.h"
#include "support/Eventually.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"
#include "support/RecordingAdClient.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using platform::ui::Rect;
using testsupport::AdGlue;
using testsupport::RecordingAdManager;
using Calls = std::vector<std::string>;

ADManager& ads() {
    return *ADManager::GetInstance();
}

// Asks for full-screen ads one by one, dismissing every one that shows; the request numbers
// (from 1) that showed one.
std::vector<int> requestsThatShow(AdGlue& glue, int requests, bool precached) {
    RecordingAdManager& ad = glue.interstitial();
    if (precached)
        ad.delegate->adDidPrecache();
    std::vector<int> shown;
    for (int i = 1; i <= requests; ++i) {
        ad.take();
        ads().ShowADInterstitial(false);
        if (ad.count("request") == 0)
            continue;
        shown.push_back(i);
        ad.delegate->adDidLoad();
        ad.delegate->adFullScreenOpening();
        ad.delegate->adFullScreenClosing();
    }
    return shown;
}

TEST(AdInterstitial, EveryRequestMayShowUntilOneIsDismissedThenEveryThird) {
    AdGlue glue;
    EXPECT_EQ(glue.interstitial().take(), (Calls{"precache"}));
    EXPECT_EQ(requestsThatShow(glue, 9, true), (std::vector<int>{1, 3, 6, 9}));
    EXPECT_TRUE(ads().getAlreadySawFirstLaunchAD());
}

TEST(AdInterstitial, UntilOneIsDismissedFiveRequestsAllTry) {
    AdGlue glue;
    glue.interstitial().delegate->adDidPrecache();
    for (int i = 0; i < 5; ++i)
        ads().ShowADInterstitial(false);
    EXPECT_EQ(glue.interstitial().count("request"), 5);
    EXPECT_FALSE(ads().getAlreadySawFirstLaunchAD());
}

// Without a precached ad nothing shows, yet the requests still count towards the third.
TEST(AdInterstitial, WithoutAPrecachedAdNothingShowsButTheRequestCounts) {
    AdGlue glue;
    ads().setAlreadySawFirstLaunchAD(true);
    EXPECT_TRUE(requestsThatShow(glue, 2, false).empty());
    EXPECT_EQ(glue.interstitial().count("request"), 0);
    EXPECT_EQ(requestsThatShow(glue, 1, true), (std::vector<int>{1}));
}

TEST(AdInterstitial, WithoutANetworkTheAdClosesAtOnceAndTheBannerComesBack) {
    AdGlue glue;
    ads().SetADBannerPosition(0);
    glue.interstitial().delegate->adDidPrecache();
    ads().NeedHideBanner();
    platform::setReachabilityOverride("N");
    glue.interstitial().take();
    ads().ShowADInterstitial(false);
    EXPECT_EQ(glue.interstitial().take(), (Calls{"unpause"}));
    EXPECT_FALSE(glue.interstitial().isShown());
    // Hidden for the ad, shown again when it closed.
    EXPECT_TRUE(glue.bannerShown());
}

TEST(AdInterstitial, TheBannerHiddenForAnAdReturnsUnlessTheAdWasTapped) {
    for (bool tapped : {false, true}) {
        ads().setAlreadySawFirstLaunchAD(false);
        AdGlue glue;
        RecordingAdManager& ad = glue.interstitial();
        ads().SetADBannerPosition(1);
        ad.delegate->adDidPrecache();
        ads().NeedHideBanner();
        ads().ShowADInterstitial(false);
        EXPECT_FALSE(glue.bannerShown()) << tapped;
        EXPECT_TRUE(ad.isShown()) << tapped;
        ad.delegate->adDidLoad();
        EXPECT_NE(ad.delegate->adViewControllerForModalPages(), nullptr) << tapped;
        if (tapped) {
            ad.delegate->adTapped();
            EXPECT_FALSE(ad.isShown());
        }
        ad.delegate->adFullScreenOpening();
        ad.delegate->adFullScreenClosing();
        EXPECT_FALSE(ad.isShown()) << tapped;
        EXPECT_EQ(glue.bannerShown(), !tapped) << tapped;
    }
}

TEST(AdInterstitial, AllNetworksFailingClosesTheAdItAskedFor) {
    AdGlue glue;
    RecordingAdManager& ad = glue.interstitial();
    ad.delegate->adDidPrecache();
    ads().ShowADInterstitial(false);
    ASSERT_TRUE(ad.isShown());
    ad.take();
    ad.delegate->adAllNetworksFailed(true);
    EXPECT_EQ(ad.take(), (Calls{"pause"}));
    EXPECT_FALSE(ad.isShown());
}

// The program's own client serves no ad: what it was asked for fails on a later pass.
TEST(AdInterstitial, TheProgramsClientFailsEveryRequestLater) {
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    platform::setAdClient(nullptr);
    struct Delegate : platform::AdClientDelegate {
        std::string adPublisherId() override { return ""; }
        std::string adZoneId() override { return ""; }
        std::string adTargetingText() override {
            ++targetingAsks;
            return "";
        }
        int adAnchorCode() override { return 0; }
        platform::ui::Point adAnchorPoint() override { return {}; }
        platform::ui::ViewController* adViewControllerForModalPages() override { return nullptr; }
        int adCurrentOrientation() override { return 3; }
        bool adAllowsOrientation(int) override { return true; }
        void adAllNetworksFailed(bool timedOut) override { failures.push_back(timedOut); }
        std::vector<bool> failures;
        int targetingAsks = 0;
    } delegate;
    std::unique_ptr<platform::AdClientManager> manager =
        platform::adClient().createManager(&delegate);
    manager->requestFreshAd();
    manager->precacheAd();
    EXPECT_TRUE(delegate.failures.empty());
    screen.loop.runPending();
    EXPECT_EQ(delegate.failures, (std::vector<bool>{false, false}));
    // Each request is made with the targeting text, as a real client's: the install date is
    // settled at the first launch.
    EXPECT_EQ(delegate.targetingAsks, 2);
    manager->requestFreshAd();
    manager->clearDelegate();
    screen.loop.runPending();
    EXPECT_EQ(delegate.failures.size(), 2u);
}

// The demo bundle names the publisher and the two zones; the full-screen zone is the one of
// ad type 3.
TEST(AdConfiguration, TheControllersReadTheirIdentifiersFromTheBundle) {
    platform::Folders const previous = platform::folders();
    platform::setFolders({testsupport::demoBundleFolder(), "", ""});
    platform::reloadBundleInfo();
    {
        AdGlue glue;
        EXPECT_EQ(glue.banner().delegate->adPublisherId(), "skyvault-demo-publisher");
        EXPECT_EQ(glue.banner().delegate->adZoneId(), "skyvault-demo-banner");
        EXPECT_EQ(glue.interstitial().delegate->adPublisherId(), "skyvault-demo-publisher");
        EXPECT_EQ(glue.interstitial().delegate->adZoneId(), "skyvault-demo-interstitial");
        EXPECT_EQ(glue.interstitial().delegate->adAnchorCode(), 15);
        EXPECT_EQ(glue.interstitial().delegate->adAnchorPoint(), (platform::ui::Point{160, 240}));
    }
    platform::setFolders(previous);
    platform::reloadBundleInfo();
}

TEST(AdBannerPlacement, TheTableOnTheLandscapeScreen) {
    struct Case {
        AdBannerScreen screen;
        float x;
        float y;
    };
    Case const cases[] = {{0, 148, 678},  {1, 296, 166}, {7, 296, 166}, {2, 0, 678},
                          {8, 0, 678},    {9, 0, 678},   {10, 0, 678},  {3, 296, 0},
                          {11, 296, 0},   {4, 296, 294}, {5, 0, 588},   {6, 296, 512},
                          {12, 148, 678}, {-1, 148, 678}};
    for (Case const& c : cases) {
        platform::ui::Point const at = adplacement::landscapeOrigin(c.screen);
        EXPECT_EQ(at, (platform::ui::Point{c.x, c.y})) << c.screen;
        // The window form turns back into the same box in the kit's interface points.
        for (int orientation : {3, 4}) {
            Rect const inWindow = adplacement::windowFrame(c.screen, orientation);
            EXPECT_EQ(adplacement::interfaceFrame(inWindow, orientation), (Rect{c.x, c.y, 728, 90}))
                << c.screen << " " << orientation;
        }
    }
    EXPECT_EQ(adplacement::windowFrame(0, 3), (Rect{0, 148, 90, 728}));
    EXPECT_EQ(adplacement::windowFrame(0, 4), (Rect{678, 148, 90, 728}));
}

TEST(AdBanner, IsPlacedWhereItsScreenWantsItAndAnswersTheAnchorItself) {
    AdGlue glue;
    RecordingAdManager& banner = glue.banner();
    EXPECT_EQ(banner.take(), (Calls{"log level 0"}));
    EXPECT_FALSE(glue.bannerShown());
    ads().SetADBannerPosition(0);
    EXPECT_EQ(banner.take(), (Calls{"layout", "request", "unpause"}));
    EXPECT_TRUE(glue.bannerShown());
    EXPECT_EQ(banner.lastAnchor, (platform::ui::Point{0, 0}));
    EXPECT_EQ(banner.bannerView->windowFrame(), (Rect{148, 678, 728, 90}));
    EXPECT_EQ(banner.delegate->adAnchorCode(), 6);
    EXPECT_EQ(banner.delegate->adDefaultSessionLife(), 20);
    EXPECT_TRUE(std::regex_match(banner.delegate->adTargetingText(),
                                 std::regex(R"(date=[0-9]+\.[0-9]{6})")));
    // Later placements, in window form, for either landscape orientation.
    ads().SetDeviceOrientation(4);
    ads().SetADBannerPosition(1);
    EXPECT_EQ(banner.take(), (Calls{"layout"}));
    EXPECT_EQ(banner.bannerView->windowFrame(), (Rect{296, 166, 728, 90}));
    EXPECT_EQ(ads().GetCurrentADBannerscreen(), 1);
    // Portrait orientations are not taken.
    ads().SetDeviceOrientation(1);
    EXPECT_EQ(banner.delegate->adCurrentOrientation(), 4);
    EXPECT_FALSE(banner.delegate->adAllowsOrientation(1));
}

TEST(AdBanner, HiddenAndClosedItComesBackOnlyWhenShown) {
    AdGlue glue;
    ads().SetADBannerPosition(2);
    ads().HideADBanner();
    EXPECT_FALSE(glue.bannerShown());
    ads().ShowADBanner();
    EXPECT_TRUE(glue.bannerShown());
    ads().CloseADBanner();
    EXPECT_FALSE(glue.bannerShown());
    // Closed, the next show asks for no new ad: the first one keeps coming back.
    glue.banner().take();
    ads().ShowADBanner();
    EXPECT_EQ(glue.banner().take(), (Calls{"layout", "layout", "unpause"}));
    EXPECT_TRUE(glue.bannerShown());
}

TEST(AdBanner, WithoutANetworkTheBannerRequestPausesTheClient) {
    AdGlue glue;
    platform::setReachabilityOverride("N");
    ads().SetADBannerPosition(2);
    EXPECT_EQ(glue.banner().take(), (Calls{"log level 0", "layout", "pause"}));
    glue.banner().delegate->adDidLoad();
    EXPECT_EQ(glue.banner().take(), (Calls{"layout", "pause"}));
}

TEST(AdBanner, AfterTheBackButtonTheNextPlacementShowsNothingAndTheOneAfterDoes) {
    AdGlue glue;
    ads().SetADBannerPosition(9);
    ads().HideADBanner();
    ads().CloseAdBannerAfterBackButton(true);
    ads().SetADBannerPosition(3);
    EXPECT_EQ(ads().GetCurrentADBannerscreen(), 3);
    EXPECT_FALSE(glue.bannerShown());
    ads().SetADBannerPosition(11);
    EXPECT_TRUE(glue.bannerShown());
    // Cleared again before a placement, the rule does not hold.
    ads().HideADBanner();
    ads().CloseAdBannerAfterBackButton(true);
    ads().CloseAdBannerAfterBackButton(false);
    ads().SetADBannerPosition(2);
    EXPECT_TRUE(glue.bannerShown());
}

TEST(AdBanner, WhileTheTwoPlayerScreenIsOpenTheBannerIsNotShown) {
    AdGlue glue;
    ads().OpenMultiPlayer(true);
    glue.banner().take();
    ads().ShowADBanner();
    ads().SetADBannerPosition(2);
    EXPECT_FALSE(glue.bannerShown());
    EXPECT_TRUE(glue.banner().take().empty());
    ads().OpenMultiPlayer(false);
    ads().ShowADBanner();
    EXPECT_TRUE(glue.bannerShown());
}

// A tap on the main menu's banner hides the player platform's logo button; when the
// advertiser's page closes the button returns and the banner follows 0.7 s later.
TEST(AdBanner, ATapHidesTheLogoButtonWhichReturnsWithTheBannerAfterTheAdvertisersPage) {
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    AdGlue glue;
    std::vector<std::string> logo;
    setAdLogoButton({[&](int id) { logo.push_back("show " + std::to_string(id)); },
                     [&] { logo.push_back("hide"); }});
    ads().SetADBannerPosition(1);
    glue.settle();
    ASSERT_TRUE(glue.bannerShown());
    // Until an ad has loaded, the empty banner lets the touch through to the game.
    EXPECT_FALSE(screen.driver->tap(platform::ui::Point{500, 200}));
    EXPECT_TRUE(logo.empty());
    glue.banner().deliverAd();
    ASSERT_TRUE(screen.driver->tap(platform::ui::Point{500, 200}));
    EXPECT_EQ(logo, (std::vector<std::string>{"hide"}));
    glue.banner().delegate->adFullScreenOpening();
    glue.banner().delegate->adFullScreenClosing();
    EXPECT_EQ(logo, (std::vector<std::string>{"hide", "show 1"}));
    EXPECT_FALSE(glue.bannerShown());
    screen.advanceMs(699);
    EXPECT_FALSE(glue.bannerShown());
    screen.advanceMs(1);
    EXPECT_TRUE(glue.bannerShown());
    setAdLogoButton({});
}

TEST(AdBanner, ATapOffTheLogoScreensOrWithoutANetworkLeavesTheLogoButton) {
    struct Case {
        AdBannerScreen screen;
        char const* reachability;
        std::vector<std::string> logo;
    };
    std::vector<Case> const cases = {{1, "W", {"hide", "show 1"}},  {4, "W", {"hide", "show 2"}},
                                     {8, "W", {"hide", "show 4"}},  {9, "W", {"hide", "show 5"}},
                                     {10, "W", {"hide", "show 3"}}, {2, "W", {}},
                                     {1, "N", {"show 1"}}};
    for (Case const& c : cases) {
        AdGlue glue;
        std::vector<std::string> logo;
        setAdLogoButton({[&](int id) { logo.push_back("show " + std::to_string(id)); },
                         [&] { logo.push_back("hide"); }});
        ads().SetADBannerPosition(c.screen);
        platform::setReachabilityOverride(c.reachability);
        glue.banner().delegate->adTapped();
        glue.banner().delegate->adFullScreenClosing();
        EXPECT_EQ(logo, c.logo) << c.screen << " " << c.reachability;
        setAdLogoButton({});
    }
}

TEST(AdInstallDate, TheFirstLaunchWritesItAndLaterLaunchesKeepIt) {
    testsupport::TempDir documents;
    double const first = GetInstallDate::readOrWrite(documents.path(), 1700000000);
    EXPECT_EQ(testsupport::readFile(documents.file("installTimestamp.txt")), "1700000000");
    EXPECT_GT(first, 0);
    EXPECT_EQ(GetInstallDate::readOrWrite(documents.path(), 1800000000), first);
    EXPECT_EQ(testsupport::readFile(documents.file("installTimestamp.txt")), "1700000000");
    // No folder to write in: no date.
    EXPECT_EQ(GetInstallDate::readOrWrite(documents.path() + "/missing", 1700000000), 0);
    EXPECT_EQ(GetInstallDate::readOrWrite("", 1700000000), 0);
}

// The banner's advertiser page pauses the game on the main thread while the frame thread,
// in its paint, waits for the main thread: the pause serves that wait and neither hangs.
TEST(AdPause, TheGamePausesForAPageWhileThePaintingFrameThreadWaitsForTheMainThread) {
    testsupport::GameFolders folders;
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    AdGlue glue;
    testsupport::GlesScreen gl(platform::GlesApi::ES2_0,
                               testsupport::GlesScreen::Backing::Recording);
    ASSERT_TRUE(gl.ok());
    testsupport::ManualFrameClock clock;
    midp::ReferenceCountedPointer<AppEngine> engine{new AppEngine()};
    testsupport::RecordingScenes scenes{*engine};
    engine->setFrameClock(&clock);
    engine->changeScene(2, 7);
    engine->update(0);
    ASSERT_EQ(scenes.count(), 1);
    std::atomic<bool> armed{true};
    std::atomic<bool> inPaint{false};
    std::atomic<bool> served{false};
    scenes.last()->setOnRender([&] {
        if (!armed.exchange(false))
            return;
        inPaint.store(true);
        platform::runOnMain([&] { served.store(true); }, true);
    });
    screen.driver->settle();
    ASSERT_EQ(screen.loop.pendingTaskCount(), 0u);
    gl.display()->setCurrent(engine.get());
    engine->resumeGame();
    engine->startThread();
    // The frame thread is in its paint and has handed the main thread its task.
    ASSERT_TRUE(testsupport::eventually(
        [&] { return inPaint.load() && screen.loop.pendingTaskCount() > 0; },
        std::chrono::seconds(20)));
    glue.banner().delegate->adFullScreenOpening();
    EXPECT_TRUE(served.load());
    EXPECT_TRUE(engine->isPaused());
    glue.banner().delegate->adFullScreenClosing();
    EXPECT_FALSE(engine->isPaused());
    engine->end();
    gl.display()->setCurrent(nullptr);
    engine->setFrameClock(nullptr);
}

}  // namespace
