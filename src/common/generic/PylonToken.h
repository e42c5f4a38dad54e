// The player's session with the leaderboard service: a session key and its lifetime for a
// service user id, fetched on a worker like any request. Requests that act in the player's
// name send the key. The key and its times are kept under the request's mutex, so the game
// thread may ask IsValid while a Refresh runs.
#pragma once

#include "generic/PylonRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pylon {

class Token : public Request {
public:
    // Starts fetching at once; an empty social token signs in with the device's identifier.
    Token(std::string pylonId, std::string socialToken);
    ~Token() override;

    // Fetches a new key; only once the earlier run has ended.
    void Refresh();
    // Never fetched, failed, or its lifetime over (a negative lifetime included).
    bool IsExpired() const;
    // A key that has not expired.
    bool IsValid() const;
    std::string const& GetPylonID() const { return pylonId; }
    // The session key (sent as py_session_key); empty until a run succeeded.
    std::string GetTokenString() const;

    void run() override;

private:
    std::string pylonId;
    std::string socialToken;
    std::string sessionKey;
    int64_t issueTime = 0;
    int32_t lifetime = -1;
    // Taken on the owner's thread at each start: the device's identifier and push token.
    std::string deviceId;
    std::vector<uint8_t> pushToken;
};

}  // namespace Pylon
