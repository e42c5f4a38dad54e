// The popup manager's root for a screen driven on its own: the popups' container is a view of
// the test's window, the loading popup is centred on the landscape screen, and the root's own
// error popups close themselves when answered.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"

#include <memory>

namespace testsupport {

class ScreenPopupRoot : public TESSEL_PopupRootController {
public:
    explicit ScreenPopupRoot(platform::ui::View& window, int currentScreen = 3)
        : container(std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 1024, 768})),
          m_currentScreen(currentScreen) {
        window.addSubview(container);
        SetTESSELPopupRootController(this);
    }
    ~ScreenPopupRoot() override {
        SetTESSELPopupRootController(nullptr);
        container->removeFromSuperview();
    }
    platform::ui::View* popupContainerView() override { return container.get(); }
    platform::ui::Rect getLoadingPopupRect(platform::ui::Rect popup) override {
        return {(1024 - popup.width) / 2, (768 - popup.height) / 2, popup.width, popup.height};
    }
    void disableButtonsWhileLoading() override {}
    void closePopupMessage() override {}
    void closePopupErrorMessage() override {}
    bool isRegUIShowing() const override { return false; }
    int getRegistrationCurrentScreen() const override { return 0; }
    int getCurrentScreen() const override { return m_currentScreen; }
    bool errorPopupClickedButtonAtIndex(int) override {
        TESSEL_PopupMessageManager::getSharedInstance()->closePopupErrorMessage();
        return true;
    }

    std::shared_ptr<platform::ui::View> container;

private:
    int m_currentScreen;
};

}  // namespace testsupport
