// The leaderboard service's requests the menu scene makes for the player's session and for a
// challenge launch: the player looked up by device or social-network id, a session token
// fetched for the found user, and one challenge with its game data. As with the other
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

// The service user found by a lookup.
class GetUserRequest : public Request {
public:
    GetUserRequest(bool bySocialId, long long socialId, bool idOnly)
        : m_bySocialId(bySocialId), m_socialId(socialId), m_idOnly(idOnly) {}

    // The found user; an invalid one until done.
    User GetUser() const;
    bool isBySocialId() const { return m_bySocialId; }
    long long getSocialId() const { return m_socialId; }
    bool isIdOnly() const { return m_idOnly; }

    void complete(User user);

private:
    bool m_bySocialId;
    long long m_socialId;
    bool m_idOnly;
    User m_user;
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

    // The process's service: the offline one unless another is installed (not owned; null
    // restores the offline one).
    static SessionService* get();
    static void install(SessionService* service);
};

}  // namespace Pylon
