// The account flow's sign-in screen: the address has an account, the player types its
// password, and the screen signs in, sends an account that still lacks its mobile id or user
// name to the set-up, or shows the wrong-password page. Also leads to password recovery and
// back to the e-mail entry. The password lives only in its field and the request (and the
// set-up's parameters); it is never logged. Main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SignInViewController : public RegistrationScreenController {
public:
    static std::string getNibName() { return "SignInViewController"; }
    // The password's length limits, in characters.
    static constexpr size_t SHORTEST_PASSWORD = 4;
    static constexpr size_t LONGEST_PASSWORD = 16;
    // The server's refusal codes of a sign-in.
    static constexpr int CODE_LOCKED_OUT = -20090;
    static constexpr int CODE_UNKNOWN_USER = -20022;
    static constexpr int CODE_WRONG_PASSWORD = -20017;
    static constexpr int CODE_LOGIN_DISABLED = -1013;

    std::shared_ptr<platform::ui::Label> m_lblPageTitle;
    std::shared_ptr<platform::ui::Label> m_lblPageTitleError;
    std::shared_ptr<platform::ui::Label> m_lblGreeting;
    std::shared_ptr<platform::ui::Label> m_lblLoginFailedInfo;
    std::shared_ptr<platform::ui::Label> m_lblEmail;
    std::shared_ptr<platform::ui::Label> m_lblEmailId;
    std::shared_ptr<platform::ui::Label> m_lblPassword;
    std::shared_ptr<platform::ui::TextField> m_txfPassword;
    std::shared_ptr<platform::ui::Label> m_lblContinueBtn;
    std::shared_ptr<platform::ui::Label> m_lblEmailBadPassword;
    std::shared_ptr<platform::ui::Label> m_lblAllowText;
    std::shared_ptr<platform::ui::Label> m_lblSomethingWrong;
    std::shared_ptr<platform::ui::Label> m_lblPasswordNotCorrect;
    std::shared_ptr<platform::ui::Label> m_lblHavingTrouble;
    std::shared_ptr<platform::ui::Button> m_btnHideKeyboard;
    std::shared_ptr<platform::ui::Button> m_btnLogin;
    std::shared_ptr<platform::ui::Button> m_btnTryAgain;
    // The two pages: the login page is the controller's view, the wrong-password page lies
    // over it while shown.
    std::shared_ptr<platform::ui::View> m_viewBadPassword;
    std::shared_ptr<platform::ui::View> m_viewLogin;
    std::shared_ptr<platform::ui::Button> m_btnBack;
    std::shared_ptr<UnderlinedLabel> m_btnForgotPassword;
    std::shared_ptr<UnderlinedLabel> m_btnCreateAccount;
    std::shared_ptr<UnderlinedLabel> m_btnRecoverPassword;
    bool m_isQuarryAccount = false;
    std::optional<std::string> m_QuarryId;
    // Holds the back button's picture; m_btnBack lies over it for the touches.
    std::shared_ptr<platform::ui::View> m_BackView;
    platform::ui::Rect mPageTitleOrigFrame;

    void setParameters(platform::Value const& parameters) override;
    void viewWillAppear(bool animated) override;
    // True while the wrong-password page shows.
    bool isShowingBadPasswordPage() const;

    void actionContinue();
    void actionReenterPassword();
    void actionCreateAccount();
    void actionRecoverPassword();
    void actionBack();
    void hideKeyboard();
    void didStartKeyboard();
    void backTouchDown();
    void backTouchUp();

    void handleEventCallBackWithEvent(int event, int requestId,
                                      platform::Value const& data) override;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void setBackButton(bool pressed);
    void placePageTitle();
    void showBadPasswordPage(bool shown);
    void signedIn(platform::Value const& data);
    void signInFailed(platform::Value const& data);
    // The set-up screen's parameters: the address, the typed password and the account id.
    platform::Value setupParameters() const;
    std::string email() const;
};
