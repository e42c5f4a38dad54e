// The leaderboard service's requests made for the player's session: the player looked up by
// device or social-network id or registered under a display name, a session token fetched for
// the user, one challenge with its game data (the menu's challenge launch), and the game
// scene's uploads of a speed-run time or a challenge with its ghost. As with the other
// requests (OnlineServices.h), each starts at once on a worker of the client and the frame
// thread polls GetResult. The client behind SessionService is the online services' own; until
// it exists the offline one fails every request at once (the player has no network). Tests
// install a fake.
#pragma once

#include "game/OnlineServices.h"

#include <memory>
#include <string>
#include <vector>

namespace Pylon {
// Apart from the leaderboard client's own classes of the same names until the game uses them.
inline namespace standin {

// A request answered with one service user.
class UserRequest : public Request {
public:
    // The user; an invalid one until done.
    User GetUser() const;

    void complete(User user);

private:
    User m_user;
};

// The service user found by a lookup.
class GetUserRequest : public UserRequest {
public:
    GetUserRequest(bool bySocialId, long long socialId, bool idOnly)
        : m_bySocialId(bySocialId), m_socialId(socialId), m_idOnly(idOnly) {}

    bool isBySocialId() const { return m_bySocialId; }
    long long getSocialId() const { return m_socialId; }
    bool isIdOnly() const { return m_idOnly; }

private:
    bool m_bySocialId;
    long long m_socialId;
    bool m_idOnly;
};

// A new service user registered under the display name the player chose.
class PostUserRequest : public UserRequest {
public:
    explicit PostUserRequest(std::string displayName) : m_displayName(std::move(displayName)) {}
    std::string const& getDisplayName() const { return m_displayName; }

private:
    std::string m_displayName;
};

// A session token being fetched for a service user: empty until done.
class TokenRequest : public Request {
public:
    explicit TokenRequest(std::string userId) : m_userId(std::move(userId)) {}

    // Done with a session that has not expired.
    bool IsValid() const;
    // The session; empty until done.
    Token GetToken() const;
    std::string const& getUserId() const { return m_userId; }

    void complete(Token token);
    // The service let the session lapse.
    void expire();
    // Running again, for the client to fetch a new session.
    void restart();

private:
    std::string m_userId;
    Token m_token;
    bool m_expired = false;
};

// One challenge: the level as a stat type code, the time to beat and the ghost.
class GetChallenge : public Request {
public:
    GetChallenge(std::string userId, std::string challengeId)
        : m_userId(std::move(userId)), m_challengeId(std::move(challengeId)) {}

    // The decoded game data; its length, -1 when there is none.
    int GetDecodedData(std::vector<uint8_t>& data) const;
    std::string GetStatTypeCode() const;
    long long GetValue() const;
    std::string const& getUserId() const { return m_userId; }
    std::string const& getChallengeId() const { return m_challengeId; }

    void complete(std::string statTypeCode, long long value, std::vector<uint8_t> data);

private:
    std::string m_userId;
    std::string m_challengeId;
    std::string m_statTypeCode;
    long long m_value = 0;
    std::vector<uint8_t> m_data;
};

// A score posted to the board its stat type code names. The service may refuse it with an
// error type ("POSTED_SCORE_IS_NOT_HIGHER" when the board holds a better one).
class PostStatRequest : public Request {
public:
    // Empty unless refused.
    std::string GetErrorType() const;

    void complete();
    // Failed, with the service's error type.
    void refuse(std::string errorType);

private:
    std::string m_errorType;
};

// A challenge (the time to beat and the ghost) sent to another service user.
class PostChallenge : public Request {
public:
    void complete();
};

// Where the session's requests start.
class SessionService {
public:
    virtual ~SessionService() = default;
    // By device id (bySocialId false) or by the social-network id.
    virtual std::shared_ptr<GetUserRequest> requestUser(bool bySocialId, long long socialId,
                                                        bool idOnly) = 0;
    // A new session for the user; the social-network token may be empty.
    virtual std::shared_ptr<TokenRequest> requestToken(std::string const& userId,
                                                       std::string const& socialToken) = 0;
    // Starts the request again.
    virtual void refreshToken(std::shared_ptr<TokenRequest> const& token) = 0;
    virtual std::shared_ptr<GetChallenge> requestChallenge(Token const& token,
                                                           std::string const& userId,
                                                           std::string const& challengeId) = 0;
    // Registers a new service user under the display name.
    virtual std::shared_ptr<PostUserRequest> requestRegistration(
        std::string const& displayName) = 0;
    // The user's score for the board, with the ghost recording as the game data.
    virtual std::shared_ptr<PostStatRequest> postStat(Token const& token, std::string const& userId,
                                                      std::string const& statTypeCode, int value,
                                                      std::vector<uint8_t> const& data) = 0;
    // A challenge of the user's race time on the level to the target user, with a comment.
    virtual std::shared_ptr<PostChallenge> postChallenge(Token const& token,
                                                         std::string const& userId,
                                                         std::string const& statTypeCode,
                                                         std::string const& targetUserId,
                                                         int raceTime, std::string const& comment,
                                                         std::vector<uint8_t> const& data) = 0;

    // The process's service: the offline one unless another is installed (not owned; null
    // restores the offline one).
    static SessionService* get();
    static void install(SessionService* service);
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

}  // namespace standin
}  // namespace Pylon
