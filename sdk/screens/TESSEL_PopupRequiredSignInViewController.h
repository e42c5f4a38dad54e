// The popup that asks the player to sign in before an action that needs an account. The root
// shows it, sets its texts and is its delegate.
#pragma once

#include "sdk/screens/TESSEL_TitledPopupViewController.h"

// Hears the popup's buttons; an operation it leaves as it is does nothing on that button.
class TESSEL_PopupRequiredSignInDelegate {
public:
    virtual void signInButtonPressed() {}
    virtual void popupDismissed() {}

protected:
    ~TESSEL_PopupRequiredSignInDelegate() = default;
};

class TESSEL_PopupRequiredSignInViewController : public TESSEL_TitledPopupViewController {
public:
    static std::string getNibName() { return "TESSEL_PopupRequiredSignInViewController"; }
    TESSEL_PopupRequiredSignInViewController() : TESSEL_TitledPopupViewController(getNibName()) {}

    // Not retained: the root owns the popup.
    TESSEL_PopupRequiredSignInDelegate* delegate = nullptr;

    void button1Pressed() override {
        if (delegate)
            delegate->signInButtonPressed();
    }
    void dismissPopup() override {
        if (delegate)
            delegate->popupDismissed();
    }
};
