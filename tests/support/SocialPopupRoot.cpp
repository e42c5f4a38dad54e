/*
 * Puts a full-window container into a test's window and registers itself as the popups' root until
 * it is destroyed.
 */
#include "support/SocialPopupRoot.h"

namespace testsupport {

using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr float WINDOW_WIDTH = 1024;
constexpr float WINDOW_HEIGHT = 768;

}  // namespace

SocialPopupRoot::SocialPopupRoot(View& window, int currentScreen)
    : container(std::make_shared<View>(Rect{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT})),
      mCurrentScreen(currentScreen) {
    window.addSubview(container);
    SetTESSELPopupRootController(this);
}

// Unregisters before taking the container out, so the popups no longer have this root when its
// view goes.
SocialPopupRoot::~SocialPopupRoot() {
    SetTESSELPopupRootController(nullptr);
    container->removeFromSuperview();
}

// Centres the popup and keeps its size: 200 by 100 lands at x = 412, y = 334.
Rect SocialPopupRoot::getLoadingPopupRect(Rect popup) {
    return {(WINDOW_WIDTH - popup.width) / 2, (WINDOW_HEIGHT - popup.height) / 2, popup.width,
            popup.height};
}

bool SocialPopupRoot::errorPopupClickedButtonAtIndex(int) {
    TESSEL_PopupMessageManager::getSharedInstance()->closePopupErrorMessage();
    return true;
}

}  // namespace testsupport
