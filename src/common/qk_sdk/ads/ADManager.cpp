/*
 * Forwards the game's banner and interstitial requests to the ad entry points, pauses and resumes
 * the game around an ad's full-screen page, and hands out the pair of functions that show and hide
 * the logo. The forwarding methods hold no state, so InitializeBanner and InitializeInterstitial
 * must run before the other requests have an effect. The logo pair is shared between threads and
 * has its own lock.
 */
#include "qk_sdk/ads/ADManager.h"

#include "game/AppEngine.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/AdEntryPoints.h"

#include <mutex>

ADManager* ADManager::GetInstance() {
    static ADManager instance;
    return &instance;
}

void ADManager::InitializeBanner() {
    IPhoneADBannerCreateView();
}

void ADManager::InitializeInterstitial() {
    IPhoneADInterstitialCreateView();
}

void ADManager::SetInterstitialConfiguredAd() {
    IPhoneADInterstitialSetAdType(3);
}

void ADManager::precacheAdInterstitial(bool /*onlyWhenPending*/) {
    IPhoneADInterstitialPrecacheView();
}

void ADManager::ShowADInterstitial(bool /*onlyWhenPending*/) {
    IPhoneADInterstitialShowView();
}

void ADManager::NeedHideBanner() {
    IPhoneADInterstitialHideBanner();
}

void ADManager::ShowADBanner() {
    IPhoneADBannerShowView();
}

void ADManager::HideADBanner() {
    IPhoneADBannerHideView();
}

void ADManager::CloseADBanner() {
    IPhoneADBannerCloseView();
}

void ADManager::SetADBannerPosition(AdBannerScreen screen) {
    IPhoneADBannerChangePosition(screen);
}

AdBannerScreen ADManager::GetCurrentADBannerscreen() const {
    return IPhoneADBannerGetCurrentScreen();
}

void ADManager::CloseAdBannerAfterBackButton(bool close) {
    IPhoneADBannerCloseViewAfterBack(close);
}

void ADManager::OpenMultiPlayer(bool open) {
    IPhoneADBannerOpenMultipleer(open);
}

void ADManager::SetDeviceOrientation(int orientation) {
    IPhoneADBannerSetOrientation(orientation);
}

namespace InterstitialAppControl {

// AppEngine::pauseGame waits while the frame thread paints; a painting frame thread that waits
// for the main thread (the SDK bridge's calls) is served during that wait (AppEngine.cpp).
void pauseApp() {
    AppEngine* const engine = AppEngine::getCanvas();
    if (engine && !engine->isPaused())
        engine->pauseGame();
}

void resumeApp() {
    AppEngine* const engine = AppEngine::getCanvas();
    if (engine && engine->isPaused())
        engine->resumeGame();
}

}  // namespace InterstitialAppControl

namespace {

std::mutex g_logoLock;
AdLogoButton g_logoButton;

}  // namespace

void setAdLogoButton(AdLogoButton button) {
    std::lock_guard<std::mutex> hold(g_logoLock);
    g_logoButton = std::move(button);
}

// Returns a copy, so the caller runs the functions after the lock is released; one of them may
// then call setAdLogoButton without a deadlock.
AdLogoButton adLogoButton() {
    {
        std::lock_guard<std::mutex> hold(g_logoLock);
        // Both halves must be set. A pair with only one of them counts as empty, so a custom show
        // is never mixed with the bridge's hide.
        if (g_logoButton.show && g_logoButton.hide)
            return g_logoButton;
    }
    return {[](int screenId) { qk::QKTallyManager::getInstance()->showCorvid(screenId); },
            [] { qk::QKTallyManager::getInstance()->hideCorvid(); }};
}
