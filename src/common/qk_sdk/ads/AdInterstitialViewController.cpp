/*
 * Decides when the full-screen ad may appear and follows it from request to dismissal. The entry
 * points at the end work on one shared controller; building its view, precaching and showing are
 * handed to the main thread. The ad client answers through the delegate methods, and the flags
 * they share with showAd tell adFullScreenOpening which situation it is in. A show request does
 * nothing until the controller has been created and adDidPrecache has been reported.
 */
#include "microedition/System.h"
#include "platform/app/RunLoop.h"
#include "platform/ui/Window.h"
#include "qk_sdk/ads/AdEntryPoints.h"
#include "qk_sdk/ads/AdViewControllers.h"
#include "qk_sdk/ads/GetInstallDate.h"

#include <mutex>

namespace {

// Guards the pointer alone, not the controller behind it.
std::mutex g_interstitialLock;
std::shared_ptr<AdInterstitialViewController> g_interstitial;

// Returns a copy of the shared pointer, so the controller outlives the call even if another
// creation replaces the global meanwhile. It is null before IPhoneADInterstitialCreateView, hence
// the tests in the entry points.
std::shared_ptr<AdInterstitialViewController> interstitialController() {
    std::lock_guard<std::mutex> hold(g_interstitialLock);
    return g_interstitial;
}

}  // namespace

std::string AdInterstitialViewController::adZoneId() {
    return adType.load() == 3 ? m_configuration.interstitialZoneId : std::string();
}

void AdInterstitialViewController::showAd() {
    if (!canShowAd.load() || !adPrecached.load())
        return;
    // hideBanner stays set after this, so that closeView knows it has a banner to bring back.
    if (hideBanner.load())
        ADManager::GetInstance()->HideADBanner();
    setBothHidden(false);
    // The callbacks choose their branch by these flags, so they are reset before the request: a
    // leftover adTimedOut would make adFullScreenOpening close the new ad at once.
    ourCall = true;
    wasClick = false;
    adTimedOut = false;
    wasPresentFullAfterClick = false;
    m_manager->unpause();
    if (isInternetConnectionAvailable())
        m_manager->requestFreshAd();
    else
        closeView();
}

void AdInterstitialViewController::closeView() {
    setBothHidden(true);
    // After a tap the banner is not brought back here. The request is cleared either way, so a
    // repeated closeView does not show the banner again.
    if (hideBanner.load() && !wasClick)
        ADManager::GetInstance()->ShowADBanner();
    hideBanner.store(false);
}

platform::ui::ViewController* AdInterstitialViewController::adViewControllerForModalPages() {
    if (ourCall || wasClick)
        return this;
    // Good for one answer: the flag is used up by the query that follows a tap's full-screen page.
    if (wasPresentFullAfterClick) {
        wasPresentFullAfterClick = false;
        return this;
    }
    return nullptr;
}

void AdInterstitialViewController::adDidLoad() {
    if (ourCall)
        m_manager->layoutView();
    isLoaded = true;
}

void AdInterstitialViewController::adDidPrecache() {
    adPrecached.store(true);
    wasCallPrecashedAd = false;
}

void AdInterstitialViewController::adAllNetworksFailed(bool /*timedOut*/) {
    midp::System::debug("interst all networks failed, ourCall = %d", ourCall ? 1 : 0);
    // Kept even when no show is in progress; the next showAd clears it.
    adTimedOut = true;
    if (ourCall) {
        m_manager->pause();
        closeView();
    }
}

void AdInterstitialViewController::adTapped() {
    setBothHidden(true);
    wasClick = true;
}

void AdInterstitialViewController::adFullScreenOpening() {
    // The order matters. A failed request comes first, then the ad that showAd asked for, which
    // clears ourCall so that a later opening caused by a tap reaches the wasClick branch.
    if (adTimedOut) {
        m_manager->pause();
        closeView();
    } else if (ourCall && isLoaded) {
        InterstitialAppControl::pauseApp();
        canShowAd.store(false);
        ourCall = false;
    } else if (wasClick) {
        canShowAd.store(false);
        wasClick = false;
        wasPresentFullAfterClick = true;
    } else if (isLoaded) {
        canShowAd.store(true);
        m_manager->pause();
    }
    isLoaded = false;
}

void AdInterstitialViewController::adFullScreenClosing() {
    // While a tap is still waiting for its page to open, the app stays paused.
    if (!wasClick)
        InterstitialAppControl::resumeApp();
    closeView();
    // From here on IPhoneADInterstitialShowView lets only every third call through.
    ADManager::GetInstance()->setAlreadySawFirstLaunchAD(true);
}

// ---------------------------------------------------------------------------------------------
// The full-screen ad's entry points

void IPhoneADInterstitialCreateView() {
    auto const interstitial = std::make_shared<AdInterstitialViewController>();
    {
        std::lock_guard<std::mutex> hold(g_interstitialLock);
        g_interstitial = interstitial;
    }
    platform::runOnMain(
        [interstitial] {
            // manager() hands out the pointer that viewDidLoad fills, so the view is asked for
            // first.
            std::shared_ptr<platform::ui::View> const& own = interstitial->view();
            own->setUserInteractionEnabled(true);
            if (std::shared_ptr<platform::ui::View> const adView = interstitial->manager()->view())
                adView->setUserInteractionEnabled(true);
            interstitial->closeView();
            if (platform::ui::Window* const window = platform::ui::Window::key()) {
                window->addSubview(own);
                // Over the whole landscape screen, turned onto the portrait key window.
                window->placeUpright(*own);
            }
        },
        false);
}

void IPhoneADInterstitialSetAdType(int adType) {
    if (std::shared_ptr<AdInterstitialViewController> const interstitial = interstitialController())
        interstitial->adType.store(adType);
}

void IPhoneADInterstitialPrecacheView() {
    std::shared_ptr<AdInterstitialViewController> interstitial = interstitialController();
    if (!interstitial)
        return;
    platform::runOnMain(
        [interstitial = std::move(interstitial)] {
            interstitial->wasCallPrecashedAd = true;
            interstitial->manager()->precacheAd();
        },
        false);
}

void IPhoneADInterstitialHideBanner() {
    std::shared_ptr<AdInterstitialViewController> const interstitial = interstitialController();
    // Without a precached ad showAd returns early, and nothing would use up the request.
    if (interstitial && interstitial->adPrecached.load())
        interstitial->hideBanner.store(true);
}

void IPhoneADInterstitialShowView() {
    std::shared_ptr<AdInterstitialViewController> interstitial = interstitialController();
    if (!interstitial)
        return;
    int const counter = interstitial->interstitialCounter.fetch_add(1) + 1;
    bool const sawOne = ADManager::GetInstance()->getAlreadySawFirstLaunchAD();
    // Once an ad has been seen, calls counted 1 and 2 are dropped; the third passes and resets the
    // counter to 0.
    if (sawOne && counter <= 2)
        return;
    if (sawOne)
        interstitial->interstitialCounter.store(0);
    // An earlier full-screen opening may have cleared this, and showAd tests it.
    interstitial->canShowAd.store(true);
    platform::runOnMain([interstitial = std::move(interstitial)] { interstitial->showAd(); },
                        false);
}

void IPhoneADInterstitialCloseView() {
    if (std::shared_ptr<AdInterstitialViewController> const interstitial = interstitialController())
        interstitial->closeView();
}
