// The table of the account flow's screen classes: each screen's own code registers its maker
// under its class name, and the registration controller makes its screens from it.
#include "sdk/screens/RegistrationProtocols.h"

#include <map>

namespace {

std::map<std::string, RegistrationScreenMaker>& screenMakers() {
    static std::map<std::string, RegistrationScreenMaker> makers;
    return makers;
}

}  // namespace

void RegisterRegistrationScreenClass(std::string const& className, RegistrationScreenMaker maker) {
    if (maker)
        screenMakers()[className] = std::move(maker);
    else
        screenMakers().erase(className);
}

std::shared_ptr<RegistrationScreenController> MakeRegistrationScreen(std::string const& className) {
    auto const found = screenMakers().find(className);
    if (found == screenMakers().end())
        return nullptr;
    return found->second();
}

void RegisterBuiltInRegistrationScreens() {
    // Empty on purpose: the account screens add their classes here as each one is built.
    // Until then the flow shows no screen for a class, as it does for an unknown number.
}
