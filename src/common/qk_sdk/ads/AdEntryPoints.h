// The ad glue's entry points behind ADManager: the full-screen ad's (IPhoneADInterstitial...)
// and the banner's (IPhoneADBanner...). Callable from any thread: flags and counters change
// on the calling thread, view and ad-client work is posted to the main thread, never waited
// for. Before its controller is made, an entry point does nothing (and reads 0).
#pragma once

#include "qk_sdk/ads/ADManager.h"

void IPhoneADInterstitialCreateView();
void IPhoneADInterstitialSetAdType(int adType);
void IPhoneADInterstitialPrecacheView();
void IPhoneADInterstitialHideBanner();
// The frequency rule; a request it lets through tries to show an ad.
void IPhoneADInterstitialShowView();
// Main thread.
void IPhoneADInterstitialCloseView();

void IPhoneADBannerCreateView();
void IPhoneADBannerShowView();
void IPhoneADBannerHideView();
void IPhoneADBannerCloseView();
void IPhoneADBannerChangePosition(AdBannerScreen screen);
AdBannerScreen IPhoneADBannerGetCurrentScreen();
void IPhoneADBannerCloseViewAfterBack(bool close);
void IPhoneADBannerOpenMultipleer(bool open);
void IPhoneADBannerSetOrientation(int orientation);
