// What the social UI's small popups do on the tablet layout: while one shows, the navigation
// bar is dimmed and the popup covers its screen's whole height, so nothing behind it takes a
// touch. On every other layout they leave the bar and their frame alone.
#pragma once

#include "platform/ui/View.h"

class TESSELUIMainViewController;

namespace TESSEL_TabletPopup {

// The given root, or the core's root when none is given; null when there is none.
TESSELUIMainViewController* rootOr(TESSELUIMainViewController* given);
// Whether the root lays the social UI out for the tablet.
bool isTablet(TESSELUIMainViewController const* root);
// As the popup's view is about to show in its superview.
void willAppear(TESSELUIMainViewController* root, platform::ui::View& view);
// As the popup's view is about to leave.
void willDisappear(TESSELUIMainViewController* root);

}  // namespace TESSEL_TabletPopup
