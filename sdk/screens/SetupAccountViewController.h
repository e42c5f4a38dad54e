// The account flow's set-up: the password was right but the account still lacks its player
// profile, so the player picks a user name (the servers' proposal filled in, each name checked
// with them), accepts the licence and the screen completes the account and signs in with it.
// The address and password it was given live only as long as the screen and are never logged.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "sdk/screens/HTMLDocumentViewController.h"
#include "sdk/screens/RegistrationProtocols.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SetupAccountViewController : public RegistrationScreenController,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::WebViewDelegate {
public:
    static std::string getNibName() { return "SetupAccountViewController"; }
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 367;
    // The link of the licence line that opens the licence instead of loading.
    static constexpr char LICENSE_LINK[] = "http://eula/";
    // The licence line: the words and the link the servers' agreement expects.
    static std::string licenseLineHtml();

    SetupAccountViewController() = default;
    ~SetupAccountViewController() override;

    std::shared_ptr<platform::ui::TextField> m_txtUsername;
    std::shared_ptr<platform::ui::ImageView> m_imvUsernameOk;
    std::shared_ptr<platform::ui::Label> m_lblSetupAccountTitle;
    std::shared_ptr<platform::ui::Label> m_lblSetupAccountMessage;
    std::shared_ptr<platform::ui::Label> m_lblSetupAccountMessageBottom;
    std::shared_ptr<platform::ui::Button> m_btnCompleteSetup;
    std::shared_ptr<platform::ui::Label> m_lblQKID;
    std::shared_ptr<platform::ui::Label> m_lblAllowText;
    std::shared_ptr<platform::ui::Button> m_BtnTOS;
    std::shared_ptr<platform::ui::WebView> m_TOSWebView;
    int m_MostRecentIsUsernameAvailableRequestId = -1;
    std::optional<std::string> m_UsernameBeingChecked;
    std::optional<std::string> m_QuarryId;
    std::optional<std::string> m_LicenseText;
    bool tosOn = true;
    bool m_UsernameHasBeenEditedByUser = false;
    std::shared_ptr<HTMLDocumentViewController> webViewController;

    // RegistrationProtocol
    void setParameters(platform::Value const& parameters) override;
    void handleEventCallBackWithEvent(int event, int requestId,
                                      platform::Value const& data) override;

    void actionSetupAccount();
    void actionUsernameEditDidBegin();
    void actionUsernameEditDidFinish();
    void tosClicked();
    void actionLicense();
    void hideKeyboard();

    void callIsUsernameAvailable(std::string const& name);
    void callGetAvailableUsername(std::string const& quarryId);
    void usernameIsAvailable();
    void usernameIsNotAvailable(std::string const& name);
    // The licence over the whole account UI, in the root's view.
    void displayHTMLModalView(std::string const& html);

    // Whether the screen still holds a password from its parameters; for tests of its going.
    bool holdsPassword() const { return !m_Password.empty(); }

    // WebViewDelegate
    bool shouldStartLoad(platform::ui::WebView& view, std::string const& url,
                         int navigationType) override;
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
    void proposalFailed();
    void showTos();

    std::string m_Password;
    std::string m_Email;
};
