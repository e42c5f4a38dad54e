// A popup root for a screen tested on its own: the popups go into a container over the
// window (or host view) and a pressed error popup button closes the popup, as the social UI's
// root does. Installed for the object's life.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"

#include <memory>

namespace testsupport {

class PopupContainerRoot : public TESSEL_PopupRootController {
public:
    PopupContainerRoot(platform::ui::View& window, int currentScreen)
        : container(std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 1024, 768})),
          m_currentScreen(currentScreen) {
        window.addSubview(container);
        SetTESSELPopupRootController(this);
    }
    ~PopupContainerRoot() override {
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
