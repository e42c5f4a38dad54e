#include "platform/services/SocialNetworkClient.h"

#include "platform/app/RunLoop.h"
#include "platform/ui/ImageView.h"

#include <set>

namespace platform {

SocialLoginButton::SocialLoginButton(ui::Rect frame) : ui::Button(ui::ButtonType::Custom, frame) {}

void SocialLoginButton::updateImage() {
    std::string const look = m_loggedIn ? "logout" : "login";
    setImage(ui::imageNamed("FBConnect_" + look + std::to_string(m_buttonType) + ".png"));
    setTitle(m_loggedIn ? "Log out" : "Log in");
}

namespace {

// No social network is reachable from here: every ask ends as a failure on a later pass.
class UnreachableClient : public SocialNetworkClient {
public:
    ~UnreachableClient() override { *m_alive = false; }

    std::optional<std::string> accessToken() const override { return m_token; }
    void setAccessToken(std::optional<std::string> token) override { m_token = std::move(token); }
    std::optional<double> expirationDate() const override { return m_expiry; }
    void setExpirationDate(std::optional<double> date) override { m_expiry = date; }
    // Nothing can vouch for a stored token here.
    bool isSessionValid() const override { return false; }

    void authorize(std::vector<std::string> const&, SocialSessionDelegate* delegate) override {
        later(delegate, [delegate] { delegate->socialDidNotLogin(false); });
    }
    void logout(SocialSessionDelegate* delegate) override {
        m_token.reset();
        m_expiry.reset();
        later(delegate, [delegate] { delegate->socialDidLogout(); });
    }
    bool handleOpenURL(std::string const&) override { return false; }
    void requestWithMethodName(std::string const&, Value const&, std::string const&,
                               SocialRequestDelegate* delegate) override {
        later(delegate, [delegate] { delegate->socialRequestFailed("network unreachable"); });
    }
    void dialog(std::string const&, Value const&, SocialDialogDelegate* delegate) override {
        later(delegate, [delegate] { delegate->socialDialogFailed("network unreachable"); });
    }
    void forgetDelegate(void const* delegate) override { m_forgotten.insert(delegate); }
    std::shared_ptr<SocialLoginButton> loginButton() override {
        if (!m_button)
            m_button = std::make_shared<SocialLoginButton>(ui::Rect{0, 0, 50, 50});
        return m_button;
    }

private:
    template <typename Task>
    void later(void const* delegate, Task task) {
        if (!delegate)
            return;
        std::shared_ptr<bool> const alive = m_alive;
        runOnMain(
            [this, alive, delegate, task] {
                if (*alive && !m_forgotten.count(delegate))
                    task();
            },
            false);
    }

    std::optional<std::string> m_token;
    std::optional<double> m_expiry;
    std::set<void const*> m_forgotten;
    std::shared_ptr<SocialLoginButton> m_button;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

SocialNetworkClientMaker& installedMaker() {
    static SocialNetworkClientMaker maker;
    return maker;
}

}  // namespace

std::unique_ptr<SocialNetworkClient> makeSocialNetworkClient(std::string const& appId) {
    if (installedMaker())
        return installedMaker()(appId);
    return std::make_unique<UnreachableClient>();
}

void setSocialNetworkClientMaker(SocialNetworkClientMaker maker) {
    installedMaker() = std::move(maker);
}

}  // namespace platform
