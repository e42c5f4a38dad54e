// The account module as the SDK core reaches it: start it, issue one of its operations by
// name, log it out, read its token, sign-in state and player record. The module queues its
// own requests and answers with its own events; a negative answer means it could not take
// the operation (-1 not started, -2 no signed-in user or no token). By default this is the
// account module itself (sdk/requests/MTXTESSEL.h); tests install scripted ones. Main thread
// only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/SocialInfo.h"

#include <optional>
#include <string>

namespace sdk {

inline constexpr int kModuleNotStarted = -1;
inline constexpr int kModuleNotLoggedIn = -2;

class AccountModule {
public:
    virtual ~AccountModule() = default;
    // Nothing when it is already started.
    virtual void start() = 0;
    // A request id, or the negative answer above. Operation names and argument keys are those
    // of the public social functions (sdk/core/SocialApi.cpp).
    virtual int call(std::string const& operation, platform::Value const& arguments) = 0;
    // Logs the module out; 1 when a user was signed in, else 0.
    virtual int logOut() = 0;
    // The signed-in account's token text; empty without one.
    virtual std::string authTokenString() const = 0;
    virtual bool isLoggedIn() const { return false; }
    // The own player's record; none before the module starts.
    virtual std::optional<SocialUser> currentUser() const { return std::nullopt; }
};

// The installed module; the account module itself when none is.
AccountModule& accountModule();
// Null puts the account module back. The caller keeps the module alive until then.
void installAccountModule(AccountModule* module);

}  // namespace sdk
