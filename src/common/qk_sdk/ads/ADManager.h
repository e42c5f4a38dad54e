// The game's advertising facade over the ad-mediation client. Placeholder until the
// advertising glue lands: the calls the host makes at launch and on rotation do nothing.
#pragma once

class ADManager {
public:
    virtual ~ADManager() = default;

    static ADManager* GetInstance();

    void InitializeBanner() {}
    void InitializeInterstitial() {}
    // Selects the configured interstitial ad type (3).
    void SetInterstitialConfiguredAd() {}
    void precacheAdInterstitial(bool /*onlyWhenPending*/) {}
    // The platform interface orientation the main view is asked to rotate to.
    void SetDeviceOrientation(int /*orientation*/) {}
};
