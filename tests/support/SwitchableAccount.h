// An account module that is signed in or not, as the test says, and records nothing else:
// for screens that only ask whether a player is signed in.
#pragma once

#include "sdk/core/AccountModule.h"

#include <string>

namespace testsupport {

class SwitchableAccount : public sdk::AccountModule {
public:
    SwitchableAccount() { sdk::installAccountModule(this); }
    ~SwitchableAccount() override { sdk::installAccountModule(nullptr); }
    SwitchableAccount(SwitchableAccount const&) = delete;
    SwitchableAccount& operator=(SwitchableAccount const&) = delete;

    void start() override {}
    int call(std::string const&, platform::Value const&) override { return -1; }
    int logOut() override { return 1; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return loggedIn; }

    bool loggedIn = false;
};

}  // namespace testsupport
