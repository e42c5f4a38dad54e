#include "sdk/screens/TESSEL_PopupRegSuccessViewController.h"

#include "sdk/screens/TESSEL_StringManager.h"

void TESSEL_PopupRegSuccessViewController::viewDidLoad() {
    // The popup's own words until its opener gives the message it wants.
    mMessageLblView->setText(TESSEL_StringManager::getSharedInstance()->getStringWithKey(
        TESSEL_STRING_CORVID_ACCOUNT_CREATED_AND_LOGGEDIN_STR));
}
