// The social popups' container in a test window, registered as the popups' root for its life,
// for any social screen test that shows its popups.
#pragma once

#include "platform/ui/View.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"

#include <memory>

namespace testsupport {

// A stand-in for the root as the popups see it; its own error popups close themselves.
class SocialPopupRoot : public TESSEL_PopupRootController {
public:
    // currentScreen: the root's screen number the popups are told (2 Friends, 3 Profile).
    explicit SocialPopupRoot(platform::ui::View& window, int currentScreen = 2);
    ~SocialPopupRoot() override;
    platform::ui::View* popupContainerView() override { return container.get(); }
    platform::ui::Rect getLoadingPopupRect(platform::ui::Rect popup) override;
    void disableButtonsWhileLoading() override {}
    void closePopupMessage() override {}
    void closePopupErrorMessage() override {}
    bool isRegUIShowing() const override { return false; }
    int getRegistrationCurrentScreen() const override { return 0; }
    int getCurrentScreen() const override { return mCurrentScreen; }
    bool errorPopupClickedButtonAtIndex(int) override;

    std::shared_ptr<platform::ui::View> container;
    int mCurrentScreen;
};

}  // namespace testsupport
