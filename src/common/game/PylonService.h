// What the game scene uses of the leaderboard service: the request objects it polls once a
// frame (session token, user look-up and registration, time post, challenge post) and the
// factory that starts them. The leaderboard client proper implements the factory; until it
// exists the engine holds the offline stand-in, which answers as a signed-out player without a
// network: every request has failed from the start and no token is valid. Tests give the
// engine a fake factory.
//
// Threads: requests are made and polled on the frame thread; a real request works on its own
// worker thread and publishes its result under its own lock.
#pragma once

#include "microedition/ReferenceCounted.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pylon {

class ServiceRequest : public midp::ReferenceCounted {
public:
    static constexpr int RESULT_RUNNING = 0;
    static constexpr int RESULT_DONE = 1;
    static constexpr int RESULT_FAILED = 2;

    ~ServiceRequest() override = default;
    // 0 running, 1 done, 2 failed.
    virtual int GetResult() const = 0;
    // The error type the service named in a refusal ("POSTED_SCORE_IS_NOT_HIGHER"); empty
    // when none.
    virtual std::string GetErrorType() const { return {}; }
};

// The session token: fetched at once when made.
class TokenRequest : public ServiceRequest {
public:
    // True when the session key is not empty and has not expired.
    virtual bool IsValid() const = 0;
    // Back to running while a new token is fetched.
    virtual void Refresh() = 0;
};

// A look-up of the player's service user (by device id) or a registration under a display name.
class UserRequest : public ServiceRequest {
public:
    // Whether the answer names a service user; false while running or after a failure.
    virtual bool IsUserValid() const = 0;
    // The found or registered user's service id; empty without one.
    virtual std::string GetPylonID() const = 0;
};

class PostStatRequest : public ServiceRequest {};
class PostChallenge : public ServiceRequest {};

// Starts requests; each is returned with count 0 for the caller to hold.
class UploadService {
public:
    virtual ~UploadService() = default;
    virtual TokenRequest* newToken(std::string const& userId, std::string const& socialToken) = 0;
    // idOnly: stop once the service id is known.
    virtual UserRequest* newGetUserRequest(bool idOnly) = 0;
    virtual UserRequest* newPostUserRequest(std::string const& displayName) = 0;
    virtual PostStatRequest* newPostStatRequest(TokenRequest* token, std::string const& userId,
                                                std::string const& statTypeCode, int value,
                                                std::vector<uint8_t> const& data) = 0;
    virtual PostChallenge* newPostChallenge(TokenRequest* token, std::string const& userId,
                                            std::string const& statTypeCode,
                                            std::string const& targetUserId, int value,
                                            std::string const& comment,
                                            std::vector<uint8_t> const& data) = 0;

    // The stand-in of a signed-out player without a network (one per process).
    static UploadService* offline();
};

// Checks of texts that come from outside (the player's typing, the network, notifications)
// before they reach a request: a service user id is 1 to 64 letters, digits, '-' or '_'; a
// display name 1 to 32 bytes and a comment up to 140 bytes of valid UTF-8 without control
// characters.
bool isValidUserId(std::string const& id);
bool isValidDisplayName(std::string const& name);
bool isValidComment(std::string const& comment);

// The stat type codes "highscore_level%d" and "challenge_level%d" (level index + 1).
std::string highscoreStatType(int levelIndex);
std::string challengeStatType(int levelIndex);
// The level index a challenge's stat type code names, checked against the number of levels
// of the table: -1 unless the code is exactly "challenge_level" followed by a number from 1 to
// levelCount.
int levelIndexOfChallenge(std::string const& statTypeCode, int levelCount);

}  // namespace Pylon
