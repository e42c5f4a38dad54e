// The account flow's two sides: what an account screen calls on the registration controller,
// and what the controller calls on the one screen it shows. Also the screen numbers, the keys
// of the parameters the screens pass each other, and the table of screen classes the
// controller makes its screens from. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/CoreEventIds.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TESSEL_RegistrationDelegate;

// The screens of the flow, as gotoScreen numbers them; any other number shows none.
enum RegistrationScreenNumber {
    REGISTRATION_SCREEN_DONE = 0,
    REGISTRATION_SCREEN_ENTER_EMAIL = 1,
    REGISTRATION_SCREEN_SIGN_UP = 2,
    REGISTRATION_SCREEN_SIGN_IN = 3,
    REGISTRATION_SCREEN_RECOVER_PASSWORD = 5,
    REGISTRATION_SCREEN_SETUP_ACCOUNT = 6,
};

// The account screens' SDK client: every request they start is answered through it.
inline constexpr int REGISTRATION_CLIENT = MTXClient::RegistrationScreens;

// Keys of the parameter dictionaries the screens hand on.
namespace RegistrationParameter {
inline constexpr char EMAIL[] = "email";
inline constexpr char REG_MESSAGE[] = "regMessage";
inline constexpr char IS_QUARRY_ONLY[] = "isQuarryOnly";
inline constexpr char DISPLAY_NAME[] = "displayname";
inline constexpr char QUARRY_ID[] = "quarryId";
inline constexpr char PASSWORD[] = "password";
inline constexpr char NEW_USER[] = "newuser";
inline constexpr char ERROR_DICTIONARY[] = "errorDictionary";
}  // namespace RegistrationParameter

// Tracking: the funnels' event types and the key type of their texts.
inline constexpr int REGISTRATION_FUNNEL_SIGN_UP = 80034;
inline constexpr int REGISTRATION_FUNNEL_SIGN_IN = 80037;
inline constexpr int REGISTRATION_FUNNEL_RECOVER_PASSWORD = 80053;
inline constexpr int REGISTRATION_TRACK_TEXT = 15;

// What a screen calls on the registration controller.
class RegistrationViewControllerProtocol {
public:
    // Replaces the screen on show; parameters is a dictionary, or null for none.
    virtual void gotoScreen(int screen, platform::Value const& parameters) = 0;
    // The shared error popup; without a title the default error title.
    virtual void showAlert(std::string const& message) = 0;
    virtual void showAlert(std::optional<std::string> const& message,
                           std::optional<std::string> const& title) = 0;
    // The shared loading popup, waiting for the request; a cancel cancels the request.
    virtual void showLoadingAlert(std::string const& title, int requestId) = 0;
    virtual void dismissLoadingAlert() = 0;
    // The generic network error; the code is not shown.
    virtual void showGenericNetworkAlertWithErrorCode(platform::Value const& code) = 0;
    virtual bool validateEmail(std::string const& text) = 0;
    // Leaves the social UI for the game.
    virtual void cancelRegistration() = 0;
    virtual std::string getTesselSource() const = 0;
    virtual void setTESSELTrackingFunnelType(int type) = 0;
    virtual void logTESSELTrackingFunnelEvent(std::string const& name, int step,
                                              std::string const& label) = 0;
    // The social UI's root, or null when the flow runs without one.
    virtual TESSEL_RegistrationDelegate* delegate() const = 0;

protected:
    ~RegistrationViewControllerProtocol() = default;
};

// What the registration controller calls on the screen it shows.
class RegistrationProtocol {
public:
    // Not retained: the controller outlives its screen.
    virtual void setRootControllerDelegate(RegistrationViewControllerProtocol* delegate) = 0;
    // A dictionary, or null for none.
    virtual void setParameters(platform::Value const& parameters) = 0;
    virtual void orientationChanged() = 0;
    // An SDK event of the account screens' client while this screen shows.
    virtual void handleEventCallBackWithEvent(int event, int requestId,
                                              platform::Value const& data) = 0;

protected:
    ~RegistrationProtocol() = default;
};

// The account screens' base: a controller loaded from its layout that the registration
// controller drives through RegistrationProtocol.
class RegistrationScreenController : public platform::ui::ViewController,
                                     public platform::ui::LayoutOwner,
                                     public RegistrationProtocol {
public:
    void setRootControllerDelegate(RegistrationViewControllerProtocol* delegate) override {
        rootControllerDelegate = delegate;
    }
    void orientationChanged() override {}

    RegistrationViewControllerProtocol* rootControllerDelegate = nullptr;
};

// Makes a screen of the flow.
using RegistrationScreenMaker = std::function<std::shared_ptr<RegistrationScreenController>()>;
// The maker stands in for the class's own (a test's recording screens); an empty maker puts the
// class's own back.
void RegisterRegistrationScreenClass(std::string const& className, RegistrationScreenMaker maker);
// A screen of the class: from the maker standing in for it, else the SDK's own screen; null for
// a class the SDK does not have yet.
std::shared_ptr<RegistrationScreenController> MakeRegistrationScreen(std::string const& className);
