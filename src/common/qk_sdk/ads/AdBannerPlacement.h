// Where the ad banner sits for each banner placement: its box on the landscape screen, and the
// form the device's portrait key window gives it once the banner has been placed once.
#pragma once

#include "platform/ui/Geometry.h"
#include "qk_sdk/ads/ADManager.h"

namespace adplacement {

inline constexpr float BANNER_WIDTH = 728;
inline constexpr float BANNER_HEIGHT = 90;

// The banner's top-left corner on the landscape screen (1024 x 768); an unknown placement
// sits as the title screen's, bottom centre.
platform::ui::Point landscapeOrigin(AdBannerScreen screen);

// The banner's frame in the portrait key window (768 wide, 1024 high) for an interface
// orientation: 90 wide, 728 high. Orientations other than 3 and 4 are taken as 3, the one
// this host shows.
platform::ui::Rect windowFrame(AdBannerScreen screen, int orientation);

// A window-form frame turned back into the box of the landscape screen it covers.
platform::ui::Rect interfaceFrame(platform::ui::Rect windowFrame, int orientation);

}  // namespace adplacement
