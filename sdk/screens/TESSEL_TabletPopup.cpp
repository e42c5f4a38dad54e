/*
 * Dims the navigation bar and stretches a popup on the tablet layout. willAppear and willDisappear
 * belong together: without the second call the bar stays dimmed. Both accept a null root, because
 * isTablet turns it away before dimBar dereferences it.
 */
#include "sdk/screens/TESSEL_TabletPopup.h"

#include "sdk/screens/TESSELUIMainViewController.h"

namespace TESSEL_TabletPopup {
namespace {

void dimBar(TESSELUIMainViewController* root, bool dimmed) {
    if (root->mNavBar && root->mNavBar->mDisabledImgView)
        root->mNavBar->mDisabledImgView->setHidden(!dimmed);
}

}  // namespace

TESSELUIMainViewController* rootOr(TESSELUIMainViewController* given) {
    if (given)
        return given;
    return dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
}

bool isTablet(TESSELUIMainViewController const* root) {
    return root && root->getTESSELUIMode() == CORVID_UI_MODE_IPAD;
}

void willAppear(TESSELUIMainViewController* root, platform::ui::View& view) {
    if (!isTablet(root))
        return;
    dimBar(root, true);
    if (platform::ui::View* const over = view.superview()) {
        // Only the height changes, and willDisappear does not put it back.
        platform::ui::Rect frame = view.frame();
        frame.height = over->frame().height;
        view.setFrame(frame);
    }
}

void willDisappear(TESSELUIMainViewController* root) {
    if (isTablet(root))
        dimBar(root, false);
}

}  // namespace TESSEL_TabletPopup
