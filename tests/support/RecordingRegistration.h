// A registration controller that records what an account screen asks of it (screens, alerts,
// the loading popup, funnel events), so a screen can be driven alone; and a root that answers
// the UI mode and the main rect a screen lays itself out by.
#pragma once

#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/TESSEL_RootPieces.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingRegistrationRoot : public TESSEL_RegistrationDelegate {
public:
    void authenticationDone(bool) override {}
    void exitFromCorvid() override {}
    void showLogoMessageEnterPassword() override {}
    int getTESSELUIMode() const override { return mode; }
    platform::ui::Rect getMainRect() const override { return mainRect; }
    platform::ui::View* registrationHostView() override { return nullptr; }

    int mode = 2;
    platform::ui::Rect mainRect{0, 0, 320, 367};
};

class RecordingRegistration : public RegistrationViewControllerProtocol {
public:
    struct Screen {
        int number = 0;
        platform::Value parameters;
    };
    struct Alert {
        std::optional<std::string> message;
        std::optional<std::string> title;
        bool operator==(Alert const&) const = default;
    };
    struct Loading {
        std::string title;
        int requestId = 0;
    };
    struct FunnelEvent {
        std::string name;
        int step = 0;
        std::string label;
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
        // A stand-in for the controller's own check: one "@" between two non-empty parts, a
        // dot in the domain.
        size_t const at = text.find('@');
        return at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos &&
               text.find('.', at) != std::string::npos && text.back() != '.';
    }
    void cancelRegistration() override { ++cancels; }
    std::string getTesselSource() const override { return source; }
    void setTESSELTrackingFunnelType(int type) override { funnelType = type; }
    void logTESSELTrackingFunnelEvent(std::string const& name, int step,
                                      std::string const& label) override {
        funnelEvents.push_back({name, step, label});
    }
    TESSEL_RegistrationDelegate* delegate() const override { return root; }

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
