#include "sdk/core/AccountModule.h"

namespace sdk {

namespace {

class NotStartedModule : public AccountModule {
public:
    void start() override {}
    int call(std::string const&, platform::Value const&) override { return kModuleNotStarted; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
};

AccountModule*& installed() {
    static AccountModule* module = nullptr;
    return module;
}

}  // namespace

AccountModule& accountModule() {
    static NotStartedModule standIn;
    return installed() ? *installed() : standIn;
}

void installAccountModule(AccountModule* module) {
    installed() = module;
}

}  // namespace sdk
