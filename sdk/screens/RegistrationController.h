// The account flow inside the social UI's window: shows one account screen at a time, owns
// the loading and error popups the screens share, is the account screens' SDK client (every
// event of that client goes to the screen on show) and logs the sign-up and sign-in funnels.
// The root makes it, starts it and hears when the flow ends. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"
#include "sdk/screens/TESSEL_RootPieces.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class RegistrationController : public TESSEL_RegistrationUI,
                               public RegistrationViewControllerProtocol,
                               public TESSEL_PopupResultsLoadingDelegate,
                               public TESSEL_PopupErrorMessageDelegate {
public:
    // Longer addresses are refused before the pattern runs.
    static constexpr size_t MAX_EMAIL_LENGTH = 254;
    // The address pattern validateEmail matches the whole text against (ICU syntax).
    static std::string_view emailPattern();

    RegistrationController();
    ~RegistrationController() override;

    // TESSEL_RegistrationUI
    // Becomes the active controller and the account screens' event client, then shows
    // e-mail entry.
    void start(std::string const& source) override;
    bool isLoading() const override { return m_LoadingView != nullptr; }
    // Presses the loading popup's cancel, as the player would.
    void cancelLoading() override;
    void orientationChanged() override;
    int getCurrentScreen() const override { return m_eCurrentScreen; }
    void viewWillAppear(bool animated) override;

    // RegistrationViewControllerProtocol
    void gotoScreen(int screen, platform::Value const& parameters) override;
    void showAlert(std::string const& message) override;
    void showAlert(std::optional<std::string> const& message,
                   std::optional<std::string> const& title) override;
    void showLoadingAlert(std::string const& title, int requestId) override;
    void dismissLoadingAlert() override { closeLoadingView(); }
    void showGenericNetworkAlertWithErrorCode(platform::Value const& code) override;
    bool validateEmail(std::string const& text) override;
    void cancelRegistration() override;
    std::string getTesselSource() const override { return mTESSELUISource; }
    void setTESSELTrackingFunnelType(int type) override;
    void logTESSELTrackingFunnelEvent(std::string const& name, int step,
                                      std::string const& label) override;
    TESSEL_RegistrationDelegate* delegate() const override { return mDelegate; }

    void closeLoadingView();
    void closeErrorView();
    RegistrationScreenController* getSubState() const { return m_CurrentViewController.get(); }
    TESSEL_RegistrationDelegate* getDelegate() const { return mDelegate; }
    int getTESSELTrackingFunnelStep() const { return mTESSELTrackingFunnelStep; }
    void incrementTESSELTrackingFunnelStep() { ++mTESSELTrackingFunnelStep; }
    void resetTESSELTrackingFunnelStep() { mTESSELTrackingFunnelStep = 0; }
    int getTESSELTrackingFunnelType() const { return mTESSELTrackingFunnelType; }

    // The account screens' events while no screen shows: the automatic login's results.
    void handleEventCallBackWithEvent(int event, int requestId, platform::Value const& data);

    // Popup delegates.
    void resultsLoadingCancelled() override;
    bool errorPopupClickedButtonAtIndex(int index) override;

    // What the tests look at.
    TESSEL_PopupResultsLoadingViewController* loadingView() const { return m_LoadingView.get(); }
    TESSEL_PopupErrorMessageViewController* errorView() const { return m_ErrorView.get(); }
    int waitingRequestId() const { return m_WaitingRequestId; }
    bool isNetworkError() const { return networkError; }
    platform::Value const& screenParameters() const { return m_ScreenParameters; }

protected:
    void loadView() override;

private:
    // The view the popups are placed over, and which stops taking touches while one shows.
    void enableCurrentScreen(bool enable);
    // Keeps this controller until the current pass of the main loop ends: the root may let
    // it go from inside the call that tells it the flow ended.
    void keepUntilThisPassEnds();

    platform::Value m_ScreenParameters;
    int m_eCurrentScreen = REGISTRATION_SCREEN_DONE;
    std::shared_ptr<RegistrationScreenController> m_CurrentViewController;
    std::shared_ptr<TESSEL_PopupResultsLoadingViewController> m_LoadingView;
    std::shared_ptr<TESSEL_PopupErrorMessageViewController> m_ErrorView;
    int m_WaitingRequestId = -1;
    bool networkError = false;
    std::string mTESSELUISource;
    int mTESSELTrackingFunnelStep = 0;
    int mTESSELTrackingFunnelType = 0;
    platform::ui::Rect mOriginalLoadingViewRect;
};

// The started controller still alive, or null.
RegistrationController* GetGlobalViewController();
