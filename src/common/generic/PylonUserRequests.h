// The player's identity at the leaderboard service: looking up the service user id of this
// device (or of a social-network id), optionally with the user's record, and registering the
// device's player under a display name.
#pragma once

#include "generic/PylonRecords.h"
#include "generic/PylonRequest.h"

#include <cstdint>
#include <string>

namespace Pylon {

// A request that answers with one user: the User part is the fetched record.
class UserRequest : public User, public Request {
public:
    using User::IsValid;
    // Done with an id found or assigned.
    bool IsValid() { return GetResult() == RESULT_DONE && !GetPylonID().empty(); }

protected:
    // The exchange of a lookup or a registration: the user id of the reply's "URI" into id;
    // false with the result set to failed otherwise.
    bool ExchangeForUserId(HTTPRequest& http, std::string& id);
};

class GetUserRequest : public UserRequest {
public:
    // The user of a social-network id; idOnly stops after the id is found.
    GetUserRequest(int64_t socialId, bool idOnly);
    // The user of this device.
    explicit GetUserRequest(bool idOnly);
    ~GetUserRequest() override;

    // The id the lookup found.
    std::string GetPylonID() const override { return pylonId; }

    void run() override;

protected:
    // Starts nothing (the non-threaded form).
    GetUserRequest();

    std::string pylonId;
    int64_t socialId = -1;
    bool idOnly = false;
    std::string deviceId;
};

// The lookup run in the constructor on the caller's thread.
class GetUserRequestNonThreaded : public GetUserRequest {
public:
    GetUserRequestNonThreaded(int64_t socialId, bool idOnly);
};

class PostUserRequest : public UserRequest {
public:
    // Registers this device's player under the display name.
    explicit PostUserRequest(std::string displayName);
    ~PostUserRequest() override;

    // The id the service assigned.
    std::string GetPylonID() const override { return pylonId; }

    void run() override;

private:
    std::string pylonId;
    std::string displayName;
    // Taken on the owner's thread: the device's identifier, the sell id and the locale.
    std::string deviceId;
    std::string sellId;
    std::string locale;
};

}  // namespace Pylon
