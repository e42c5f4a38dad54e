// What an account screen asks of the registration controller and of the social UI's root,
// recorded for tests that drive one screen on its own: the screens it goes to with their
// parameters, its alerts, loading popups, network errors, funnel events and cancels; and a
// root that answers the UI mode, the main rect and its own view.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"
#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/TESSEL_RootPieces.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingRegistrationRoot : public TESSEL_RegistrationDelegate {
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

class RecordingRegistration : public RegistrationViewControllerProtocol {
public:
    struct Screen {
        int number = -1;
        platform::Value parameters;
    };
    struct Alert {
        std::optional<std::string> message;
        std::optional<std::string> title;
        bool operator==(Alert const&) const = default;
    };
    struct Loading {
        std::string title;
        int requestId = -1;
    };
    struct FunnelEvent {
        std::string name;
        int step = 0;
        std::string label;
        // The funnel type set when the event was logged.
        int type = 0;
        bool operator==(FunnelEvent const&) const = default;
    };

    void gotoScreen(int screen, platform::Value const& parameters) override {
        screens.push_back({screen, parameters});
        // The real controller destroys the screen on show here.
        if (onGoto)
            onGoto();
    }
    void showAlert(std::string const& message) override { showAlert(message, std::nullopt); }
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
        validated.push_back(text);
        // A stand-in for the controller's own check: one "@" after a non-empty name, no space,
        // a dot in the domain.
        size_t const at = text.find('@');
        return at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos &&
               text.find(' ') == std::string::npos && text.find('.', at) != std::string::npos &&
               text.back() != '.';
    }
    void cancelRegistration() override { ++cancels; }
    std::string getTesselSource() const override { return source; }
    void setTESSELTrackingFunnelType(int type) override { funnelType = type; }
    void logTESSELTrackingFunnelEvent(std::string const& name, int step,
                                      std::string const& label) override {
        funnelEvents.push_back({name, step, label, funnelType});
    }
    TESSEL_RegistrationDelegate* delegate() const override { return root; }

    // The last alert's message; empty when none was shown.
    std::string lastAlert() const {
        return alerts.empty() ? std::string() : alerts.back().message.value_or("");
    }
    int lastLoadingId() const { return loadings.empty() ? -1 : loadings.back().requestId; }

    TESSEL_RegistrationDelegate* root = nullptr;
    std::string source = "Logo";
    std::function<void()> onGoto;

    std::vector<Screen> screens;
    std::vector<Alert> alerts;
    std::vector<Loading> loadings;
    std::vector<std::string> validated;
    std::vector<FunnelEvent> funnelEvents;
    bool loadingShown = false;
    int dismissals = 0;
    int networkErrors = 0;
    int cancels = 0;
    int funnelType = 0;
};

}  // namespace testsupport
