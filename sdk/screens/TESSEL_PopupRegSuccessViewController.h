// The popup that tells a new player the account was made and they are signed in. The root
// shows it, sets its texts and is its delegate; its button and its close mark both end it.
#pragma once

#include "sdk/screens/TESSEL_TitledPopupViewController.h"

// Hears either button; one that leaves it as it is makes the buttons do nothing.
class TESSEL_PopupRegSuccessDelegate {
public:
    virtual void regSuccessPopupDismissed() {}

protected:
    ~TESSEL_PopupRegSuccessDelegate() = default;
};

class TESSEL_PopupRegSuccessViewController : public TESSEL_TitledPopupViewController {
public:
    static std::string getNibName() { return "TESSEL_PopupRegSuccessViewController"; }
    TESSEL_PopupRegSuccessViewController() : TESSEL_TitledPopupViewController(getNibName()) {}

    // Not retained: the root owns the popup.
    TESSEL_PopupRegSuccessDelegate* delegate = nullptr;

    void button1Pressed() override { dismissed(); }
    void dismissPopup() override { dismissed(); }

protected:
    void viewDidLoad() override;

private:
    void dismissed() {
        if (delegate)
            delegate->regSuccessPopupDismissed();
    }
};
