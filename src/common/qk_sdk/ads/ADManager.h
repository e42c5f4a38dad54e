// The game's advertising facade over the ad-mediation client. Placeholder until the
// advertising glue lands: the calls the host makes at launch and on rotation do nothing, and
// the banner calls of the game's windows only remember the placement asked for (no banner is
// ever shown), so that the windows' requests can be checked.
#pragma once

#include <atomic>

// A banner placement of the ad glue; the windows use 2, 9 and 11.
using AdBannerScreen = int;

class ADManager {
public:
    virtual ~ADManager() = default;

    static ADManager* GetInstance();

    void InitializeBanner() {}
    void InitializeInterstitial() {}
    // Selects the configured interstitial ad type (3).
    void SetInterstitialConfiguredAd() {}
    void precacheAdInterstitial(bool /*onlyWhenPending*/) {}
    void CloseADBanner() { m_bannerHidden.store(true); }
    // The platform interface orientation the main view is asked to rotate to.
    void SetDeviceOrientation(int /*orientation*/) {}

    void HideADBanner() { m_bannerHidden.store(true); }
    void ShowADBanner() { m_bannerHidden.store(false); }
    // Whether the multiplayer screen is open (remembered only).
    void OpenMultiPlayer(bool open) { m_multiPlayerOpen.store(open); }
    bool isMultiPlayerOpen() const { return m_multiPlayerOpen.load(); }
    // No interstitial is ever shown here: false puts one up, true only while the pending
    // value is 0, which it never is, since no ad client precaches one. Counted.
    void ShowADInterstitial(bool onlyWhenPending) {
        if (!onlyWhenPending)
            m_interstitials.fetch_add(1);
    }
    int getInterstitialCount() const { return m_interstitials.load(); }
    // The interstitial hides the banner while it shows; none ever shows here.
    void NeedHideBanner() {}
    // Whether the next back navigation closes the banner.
    void CloseAdBannerAfterBackButton(bool close) { m_closeAfterBack.store(close); }
    void SetADBannerPosition(AdBannerScreen screen) {
        m_bannerScreen.store(screen);
        m_bannerHidden.store(false);
    }
    AdBannerScreen GetCurrentADBannerscreen() const { return m_bannerScreen.load(); }
    bool isBannerHidden() const { return m_bannerHidden.load(); }
    bool getCloseAfterBackButton() const { return m_closeAfterBack.load(); }

private:
    std::atomic<AdBannerScreen> m_bannerScreen{0};
    std::atomic<bool> m_bannerHidden{true};
    std::atomic<bool> m_closeAfterBack{false};
    std::atomic<bool> m_multiPlayerOpen{false};
    std::atomic<int> m_interstitials{0};
};
