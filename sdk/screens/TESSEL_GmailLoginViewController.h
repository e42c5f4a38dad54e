// The small dialog in which the player types the user name and password of the contacts
// service's account, so the Friends screen can look for that account's contacts. The root
// shows and closes it; the dialog checks and keeps nothing: both texts go to its delegate.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// Hears done and cancel; an operation it leaves as it is makes that button do nothing.
class TESSEL_GmailLoginDelegate {
public:
    virtual void gmailLoginDoneSelected(std::string const& /*user*/,
                                        std::string const& /*password*/) {}
    virtual void gmailLoginCancelSelected() {}

protected:
    ~TESSEL_GmailLoginDelegate() = default;
};

class TESSEL_GmailLoginViewController : public platform::ui::ViewController,
                                        public platform::ui::LayoutOwner,
                                        public platform::ui::TextFieldDelegate {
public:
    static std::string getNibName() { return "TESSEL_GoogleLoginViewController"; }
    static constexpr float WIDTH = 280;
    static constexpr float HEIGHT = 250;
    // How far the dialog moves up out of the keyboard's way.
    static constexpr float MOVE_UP = 55;
    // The bundle's Info.plist setting of the contacts service's mail domain.
    static constexpr char MAIL_DOMAIN_KEY[] = "ContactsMailDomain";
    static constexpr char DEFAULT_MAIL_DOMAIN[] = "gmail.com";

    // "@" and the contacts service's mail domain: the bundle's setting when it is a plain
    // domain name, else the default.
    static std::string mailDomainSuffix();
    // The user name as the contacts service takes it: a name of more than three characters
    // without any "@" gets the suffix; anything else is passed as typed.
    static std::string fullUserName(std::string const& typed);

    // Not retained: the screen that asked for the dialog outlives it.
    TESSEL_GmailLoginDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Label> mUsernameLblView;
    std::shared_ptr<platform::ui::Label> mPasswordLblView;
    std::shared_ptr<platform::ui::Button> mCancelBtnView;
    std::shared_ptr<platform::ui::Button> mDoneBtnView;
    std::shared_ptr<platform::ui::TextField> mUsernameTxfView;
    std::shared_ptr<platform::ui::TextField> mPasswordTxfView;
    bool movedUp = false;

    void setMessage(std::string const& text);
    void donePressed();
    void cancelPressed();
    // The keyboard went away: the dialog goes back down when it was up.
    void moveDown();

    // TextFieldDelegate
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void moveBy(float dy);
};
