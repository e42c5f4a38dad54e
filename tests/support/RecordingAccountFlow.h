// What an account screen asks of the registration controller and of the social UI's root,
// recorded for tests that drive one screen on its own: the screens it goes to with their
// parameters, its alerts, loading popups, network errors, funnel events and cancels. The
// address check accepts a plain "name@domain.tld" and nothing with a space.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"
#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/TESSEL_RootPieces.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingAccountFlow : public RegistrationViewControllerProtocol {
public:
    struct Screen {
        int number = -1;
        platform::Value parameters;
    };
    struct Alert {
        std::optional<std::string> message;
        std::optional<std::string> title;
    };
    struct Loading {
        std::string title;
        int requestId = -1;
    };
    struct Funnel {
        int type = 0;
        std::string name;
        int step = 0;
        std::string label;
    };

    void gotoScreen(int screen, platform::Value const& parameters) override {
        screens.push_back({screen, parameters});
    }
    void showAlert(std::string const& message) override { alerts.push_back({message, {}}); }
    void showAlert(std::optional<std::string> const& message,
                   std::optional<std::string> const& title) override {
        alerts.push_back({message, title});
    }
    void showLoadingAlert(std::string const& title, int requestId) override {
        loadings.push_back({title, requestId});
        loadingShown = true;
    }
    void dismissLoadingAlert() override {
        ++dismissals;
        loadingShown = false;
    }
    void showGenericNetworkAlertWithErrorCode(platform::Value const&) override { ++networkErrors; }
    bool validateEmail(std::string const& text) override {
        size_t const at = text.find('@');
        return at != std::string::npos && at > 0 && text.find(' ') == std::string::npos &&
               text.find('.', at) != std::string::npos && text.back() != '.';
    }
    void cancelRegistration() override { ++cancels; }
    std::string getTesselSource() const override { return "Test"; }
    void setTESSELTrackingFunnelType(int type) override { funnelType = type; }
    void logTESSELTrackingFunnelEvent(std::string const& name, int step,
                                      std::string const& label) override {
        funnels.push_back({funnelType, name, step, label});
    }
    TESSEL_RegistrationDelegate* delegate() const override { return root; }

    // The last alert's message; empty when none was shown.
    std::string lastAlert() const {
        return alerts.empty() ? std::string() : alerts.back().message.value_or("");
    }
    int lastLoadingId() const { return loadings.empty() ? -1 : loadings.back().requestId; }

    std::vector<Screen> screens;
    std::vector<Alert> alerts;
    std::vector<Loading> loadings;
    bool loadingShown = false;
    int dismissals = 0;
    int networkErrors = 0;
    int cancels = 0;
    int funnelType = 0;
    std::vector<Funnel> funnels;
    TESSEL_RegistrationDelegate* root = nullptr;
};

// The root as the account screens see it: its mode, main rect and own view.
class RecordingAccountRoot : public TESSEL_RegistrationDelegate {
public:
    void authenticationDone(bool newAccount) override { done.push_back(newAccount); }
    void exitFromCorvid() override { ++exits; }
    void showLogoMessageEnterPassword() override {}
    int getTESSELUIMode() const override { return mode; }
    platform::ui::Rect getMainRect() const override { return mainRect; }
    platform::ui::View* registrationHostView() override { return host.get(); }

    int mode = 2;
    platform::ui::Rect mainRect{0, 0, 1024, 748};
    std::shared_ptr<platform::ui::View> host =
        std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 1024, 768});
    std::vector<bool> done;
    int exits = 0;
};

}  // namespace testsupport
