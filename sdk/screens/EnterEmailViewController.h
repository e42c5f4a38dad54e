// The account flow's first screen: the player types an e-mail address, the servers say which
// accounts use it, and the player goes on to sign in or to sign up. It also shows the
// server's welcome message and keeps the sign-up form's opt-in text. Main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "sdk/screens/RegistrationProtocols.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class EnterEmailViewController : public RegistrationScreenController {
public:
    static std::string getNibName() { return "EnterEmailViewController"; }
    // The registration message types: the welcome message, the sign-up form's opt-in line.
    static constexpr int WELCOME_MESSAGE_TYPE = 10;
    static constexpr int OPT_IN_MESSAGE_TYPE = 11;

    std::shared_ptr<platform::ui::Label> m_lblPageTitle;
    std::shared_ptr<platform::ui::Label> m_lblEnterEmail;
    std::shared_ptr<platform::ui::Label> m_lblEmail;
    std::shared_ptr<platform::ui::TextField> m_txfEmail;
    std::shared_ptr<platform::ui::Button> m_btnContinue;
    std::shared_ptr<platform::ui::WebView> m_wvMessage;
    // Over the whole form: a tap outside the field puts the keyboard away.
    std::shared_ptr<platform::ui::Button> m_btnHideKeyboard;
    std::shared_ptr<platform::ui::ScrollView> m_ScrollView;
    platform::ui::Size mOriginalScrollViewContentSize;
    std::optional<std::string> registrationMessage;

    // 0 until the messages arrive, -1 when none of them was a welcome message.
    int messageId() const { return m_messageId; }
    void setMessageId(int id) { m_messageId = id; }

    void setParameters(platform::Value const& parameters) override;
    void viewWillAppear(bool animated) override;
    void orientationChanged() override;
    void setWelcomeMessage(std::string const& html);

    void actionOk();
    void actionCancel();
    void hideKeyboard();
    void didStartKeyboard();
    void touchDownRepeat();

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
    void setTexts();
    void registrationMessagesReceived(platform::Value const& data);
    void registrationMessagesFailed(platform::Value const& data);
    void usersFound(platform::Value const& data);

    int m_messageId = 0;
};
