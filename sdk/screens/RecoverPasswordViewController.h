// The account flow's password recovery: the player confirms the address of the account, the
// screen asks whether an account uses it and, when one does, has the servers mail a new
// password; then it shows the e-mail-sent page, or the no-account page with the ways on
// (another address, a new account, back to the game).
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class RecoverPasswordViewController : public RegistrationScreenController,
                                      public platform::ui::TextFieldDelegate {
public:
    static std::string getNibName() { return "RecoverPasswordViewController"; }
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 367;

    RecoverPasswordViewController() = default;
    ~RecoverPasswordViewController() override;

    std::shared_ptr<platform::ui::TextField> m_txtEmail;
    std::shared_ptr<platform::ui::Label> m_lblEmail;
    std::shared_ptr<platform::ui::Button> m_btnNextStep;
    std::shared_ptr<platform::ui::Button> m_btnCreateAccount;
    std::shared_ptr<platform::ui::Button> m_btnEnterEmail;
    std::shared_ptr<platform::ui::Button> m_btnReturnToGame;
    std::shared_ptr<UnderlinedLabel> m_btnCancel;
    std::shared_ptr<platform::ui::Label> m_labelSentEmailTo_01;
    std::shared_ptr<platform::ui::Label> m_labelSentEmailTo_02;
    std::shared_ptr<platform::ui::Label> m_labelEnterEmail;
    std::shared_ptr<platform::ui::Label> m_labelNoAccountExists;
    std::shared_ptr<platform::ui::Label> m_labelWhatWouldLikeToDo;
    std::shared_ptr<platform::ui::Label> m_labelAnEmailSent;
    std::shared_ptr<platform::ui::Label> m_labelWithInstructions;
    std::shared_ptr<platform::ui::Label> m_lblRecoverPassword;
    std::shared_ptr<platform::ui::Label> m_lblRecoverPasswordEmailSent;
    std::shared_ptr<platform::ui::Label> m_lblRecoverPasswordDoesNotExist;
    std::shared_ptr<platform::ui::View> m_ViewEmailSent;
    std::shared_ptr<platform::ui::View> m_ViewAccountDoesNotExists;
    std::shared_ptr<platform::ui::View> m_ViewEnterEmail;
    std::shared_ptr<platform::ui::Label> m_labelSentEmailTo;
    // The e-mail-sent page's way back to signing in with the new password.
    std::shared_ptr<platform::ui::Button> m_btnSignInAgain;

    // RegistrationProtocol
    void setParameters(platform::Value const& parameters) override;
    void handleEventCallBackWithEvent(int event, int requestId,
                                      platform::Value const& data) override;

    void viewWillAppear(bool animated) override;

    void actionRecoverPassword();
    void actionCreateAccount();
    void actionEnterNewEmail();
    void actionReturnToGame();
    void actionCancel();
    void hideKeyBoard(platform::ui::TextField& field);

    // The page on show: the enter-address page, the e-mail-sent page or the no-account page.
    platform::ui::View* shownPage() const;

    // TextFieldDelegate
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // The screen's labels and buttons, one list for the layout's check and its stand-in.
    std::array<std::shared_ptr<platform::ui::Label>*, 12> labels();
    std::array<std::shared_ptr<platform::ui::Button>*, 5> buttons();
    void showPage(platform::ui::View* page);
    void showSentText();
};
