// The table of the account flow's screen classes: the SDK's own screens by class name, and the
// makers that stand in for them.
#include "sdk/screens/RegistrationProtocols.h"

#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/RecoverPasswordViewController.h"
#include "sdk/screens/RegistrationViewController.h"
#include "sdk/screens/SetupAccountViewController.h"
#include "sdk/screens/SignInViewController.h"

#include <map>

namespace {

// A function-local static is built on first use, so a maker can be registered before this file's
// other statics would be ready.
std::map<std::string, RegistrationScreenMaker>& standIns() {
    static std::map<std::string, RegistrationScreenMaker> makers;
    return makers;
}

template <typename Screen>
std::shared_ptr<RegistrationScreenController> make() {
    return std::make_shared<Screen>();
}

// A name and a plain function pointer, which lets the table below be a compile-time constant.
struct OwnScreen {
    char const* className;
    std::shared_ptr<RegistrationScreenController> (*create)();
};

constexpr OwnScreen OWN_SCREENS[] = {
    {"EnterEmailViewController", make<EnterEmailViewController>},
    {"RegistrationViewController", make<RegistrationViewController>},
    {"SignInViewController", make<SignInViewController>},
    {"RecoverPasswordViewController", make<RecoverPasswordViewController>},
    {"SetupAccountViewController", make<SetupAccountViewController>},
};

}  // namespace

// Registering a name twice keeps the later maker, and erasing a name that has none does nothing.
void RegisterRegistrationScreenClass(std::string const& className, RegistrationScreenMaker maker) {
    if (maker)
        standIns()[className] = std::move(maker);
    else
        standIns().erase(className);
}

std::shared_ptr<RegistrationScreenController> MakeRegistrationScreen(std::string const& className) {
    if (auto const found = standIns().find(className); found != standIns().end())
        return found->second();
    for (OwnScreen const& own : OWN_SCREENS) {
        // The left side is a std::string, so this compares the characters and not the pointers.
        if (className == own.className)
            return own.create();
    }
    return nullptr;
}
