// The social UI root's sign-in hand-off, its own popups and the message composers.
#include "sdk/screens/TESSELUIMainViewController.h"

void TESSELUIMainViewController::showRegistrationUI() {}

void TESSELUIMainViewController::closeRegistrationUI() {}

bool TESSELUIMainViewController::isRegUIShowing() const {
    return false;
}

int TESSELUIMainViewController::getRegistrationCurrentScreen() const {
    return 0;
}

void TESSELUIMainViewController::authenticationDone(bool) {}

void TESSELUIMainViewController::showLogoMessageEnterPassword() {}

void TESSELUIMainViewController::handleAutoLoginDone(platform::Value const&) {}

void TESSELUIMainViewController::resultsLoadingCancelled() {}

void TESSELUIMainViewController::closePopupMessage() {}

void TESSELUIMainViewController::showPopupRegSuccess() {}

void TESSELUIMainViewController::closePopupRegSuccess() {}

void TESSELUIMainViewController::regSuccessPopupDismissed() {}

void TESSELUIMainViewController::showPopupRequiredSignIn() {}

void TESSELUIMainViewController::closePopupRequiredSignIn() {}

void TESSELUIMainViewController::popupDismissed() {}

void TESSELUIMainViewController::signInButtonPressed() {}

void TESSELUIMainViewController::showGmailLoginView(void*) {}

void TESSELUIMainViewController::closeGmailLoginView() {}

void TESSELUIMainViewController::disableButtonsWhileLoading() {}

void TESSELUIMainViewController::enableButtonsAfterLoading() {}

void TESSELUIMainViewController::enableCatBar(bool) {}

platform::ui::Rect TESSELUIMainViewController::getLoadingPopupRect(platform::ui::Rect popup) {
    return popup;
}

void TESSELUIMainViewController::addSubview(std::shared_ptr<platform::ui::View>) {}

void TESSELUIMainViewController::closeAllPopupMessages() {}

void TESSELUIMainViewController::closeReturnToGamePlayView() {}

void TESSELUIMainViewController::handleServerError(platform::Value const&) {}

void TESSELUIMainViewController::handleCustomServerErrorMessage(platform::Value const&) {}

bool TESSELUIMainViewController::errorPopupClickedButtonAtIndex(int) {
    return false;
}

void TESSELUIMainViewController::closePopupErrorMessage() {}

void TESSELUIMainViewController::showDisabledDialog() {}

void TESSELUIMainViewController::backToGamePressed() {}

void TESSELUIMainViewController::hideDisabledDialog() {}

void TESSELUIMainViewController::openSMSClient(std::optional<std::string> const&,
                                               std::optional<std::string> const&) {}

void TESSELUIMainViewController::openEmailClient(std::optional<std::string> const&,
                                                 std::optional<std::string> const&) {}

void TESSELUIMainViewController::messageComposeViewControllerDidFinishWithResult(
    platform::ComposeResult) {}

void TESSELUIMainViewController::mailComposeControllerDidFinishWithResult(platform::ComposeResult) {
}

std::string GetHTMLMessage() {
    return std::string();
}
