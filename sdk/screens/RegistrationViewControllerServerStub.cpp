// Placeholder bodies of the sign-up form's server flow until it is built: no request is sent,
// no event is taken, and every registration error reads as the generic one.
// RegistrationViewControllerServer.cpp takes the place of this file (remove this one with it).
#include "sdk/screens/RegistrationViewController.h"

void RegistrationViewController::sendRegistration(std::string const&) {}

bool RegistrationViewController::handleServerFlowEvent(int, int, platform::Value const&) {
    return false;
}

void RegistrationViewController::handleRegisterTesselUserError(platform::Value const&) {}

std::string RegistrationViewController::getRegisterTesselUserErrorString(
    platform::Value const&) const {
    return {};
}

void RegistrationViewController::setDefaultPrivacy() {}
