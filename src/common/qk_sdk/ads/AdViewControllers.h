// The two view controllers of the ad glue, each owning one manager of the ad client and acting
// as its delegate: the banner's, placed per screen and orientation, and the full-screen ad's.
// One of each is made at start-up (AdEntryPoints.h) and kept for the run. Their fields that the
// entry points change on the calling thread are atomics; the rest is the main thread's.
#pragma once

#include "platform/services/AdClient.h"
#include "platform/ui/ViewController.h"
#include "qk_sdk/ads/ADManager.h"

#include <atomic>
#include <memory>
#include <string>

// The three identifiers from the bundle's Info.plist.
struct AdConfiguration {
    std::string publisherId;
    std::string bannerZoneId;
    std::string interstitialZoneId;

    static AdConfiguration fromBundle();
};

class AdControllerBase : public platform::ui::ViewController, public platform::AdClientDelegate {
public:
    ~AdControllerBase() override;

    platform::AdClientManager* manager() const { return m_manager.get(); }

    std::string adPublisherId() override { return m_configuration.publisherId; }
    std::string adTargetingText() override;
    int adCurrentOrientation() override;
    bool adAllowsOrientation(int orientation) override {
        return orientation == 3 || orientation == 4;
    }

protected:
    // Makes the manager, puts its view into this controller's and reads the identifiers.
    void viewDidLoad() override;
    // Shows or hides this controller's view and the manager's.
    void setBothHidden(bool hidden);

    std::unique_ptr<platform::AdClientManager> m_manager;
    AdConfiguration m_configuration;
};

class AdInterstitialViewController : public AdControllerBase {
public:
    void showAd();
    void closeView();

    std::string adZoneId() override;
    int adAnchorCode() override { return 15; }
    platform::ui::Point adAnchorPoint() override { return {160, 240}; }
    platform::ui::ViewController* adViewControllerForModalPages() override;
    void adDidLoad() override;
    void adDidPrecache() override;
    void adAllNetworksFailed(bool timedOut) override;
    void adTapped() override;
    void adFullScreenOpening() override;
    void adFullScreenClosing() override;

    std::atomic<int> adType{3};
    std::atomic<int> interstitialCounter{0};
    std::atomic<bool> adPrecached{false};
    std::atomic<bool> canShowAd{true};
    std::atomic<bool> hideBanner{false};
    bool ourCall = false;
    bool isLoaded = false;
    bool wasClick = false;
    bool wasPresentFullAfterClick = false;
    bool adTimedOut = false;
    bool wasCallPrecashedAd = false;
};

class AdBannerViewController : public AdControllerBase {
public:
    void createView();
    void requestAd();
    void updateAdPossition();
    void closeAd();
    void hideAd();

    std::string adZoneId() override { return m_configuration.bannerZoneId; }
    int adAnchorCode() override { return 6; }
    // Places the banner itself (frame and turn) and answers (0, 0).
    platform::ui::Point adAnchorPoint() override;
    platform::ui::ViewController* adViewControllerForModalPages() override { return this; }
    int adDefaultSessionLife() override { return 20; }
    int adCurrentOrientation() override { return curBannerOrientation.load(); }
    void adDidLoad() override;
    void adTapped() override;
    void adFullScreenOpening() override;
    void adFullScreenClosing() override;

    std::atomic<AdBannerScreen> currentScreen{adbanner::TITLE};
    std::atomic<bool> openMultiPlayer{false};
    std::atomic<bool> isRequestedAd{false};
    std::atomic<bool> wasClosedAfterBack{false};
    std::atomic<bool> adClicked{false};
    std::atomic<int> adClickedOrientation{0};
    std::atomic<int> curBannerOrientation{0};
    bool staticAdTimerScheduled = false;
    bool dissmissFullScreen = false;
    int startBannerOrientation = 0;
    float rotateMult = 0;
    bool needRotate = false;
    // The turn the device's window would give the view (radians); the banner is turned against
    // the key window's own turn instead, so this is kept for the log only.
    float rotation = 0;
};
