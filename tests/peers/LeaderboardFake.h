// The leaderboard service as the game's client and the SDK's "/py" requests speak to it:
// users and their lookup and registration, session keys, best values with their ghosts (the
// stats), stat and user lists, challenges (each leaves a push in the outbox), achievements and
// the location of an address. Requests carry their values in the path, the query, session
// headers and a body of key=value lines (the game) or "&"-joined percent-encoded pairs (the
// "/py" paths); replies are XML, refusals the protocol's error element. It checks the
// session key and the score checksum; other values it takes as sent.
#pragma once

#include "peers/Outbox.h"
#include "support/LoopbackServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace peers {

class LeaderboardFake : public testsupport::LoopbackServer {
public:
    struct User {
        std::string id;  // the service's user id; given out by addUser when empty
        std::string displayName;
        std::string deviceId;     // signs in with py_auth_method "iphone"
        std::string socialId;     // the social network's user id ("facebook")
        std::string socialToken;  // the social network's access token that signs in
        std::string backendId;    // the backend's user id ("meridian")
    };

    explicit LeaderboardFake(Outbox& outbox, Transport transport = Transport::Http);
    ~LeaderboardFake() override { stop(); }

    // Returns the user's id.
    std::string addUser(User user);
    // Stores a best value with its ghost (Base64 text) as if the user had posted it.
    void setStat(std::string const& userId, std::string const& statTypeCode, int32_t value,
                 std::string gamedata = {});
    std::optional<int32_t> statValue(std::string const& userId,
                                     std::string const& statTypeCode) const;
    // The id of the user's stat of that type (the last piece of its "statURI").
    std::optional<std::string> statId(std::string const& userId,
                                      std::string const& statTypeCode) const;
    // A challenge as if the challenger had sent it (no push is left); returns its id.
    std::string addChallenge(std::string const& challenger, std::string const& challengedTo,
                             std::string const& statTypeCode, int32_t value,
                             std::string gamedata = {});
    // The rivals of the demo levels ("highscore_level1" to 5), with their values and ghosts.
    void seedRivals();
    // How long a session key lasts; a day unless set.
    void setSessionLifetime(int seconds);
    void setCountry(std::string country);
    // Ids given out from now on start at first (1001 unless set). The game's user and stat
    // caches live as long as the process: tests that start a fake each give it ids of its own.
    void setFirstId(uint64_t first);

    // Users, stats, challenges and achievements (not the session keys), for skyvault-peers.
    nlohmann::json saveState() const;
    void loadState(nlohmann::json const& state);

    // "d:h:mm:ss", the service's way of writing a key's lifetime.
    static std::string lifetimeText(int seconds);
    // The score checksum: MD5 of the session key followed by the value in decimal, as 32
    // lower-case hexadecimal digits.
    static std::string scoreChecksum(std::string const& sessionKey, int32_t value);

private:
    struct Stat {
        std::string id;
        std::string userId;
        std::string statTypeCode;
        int32_t value = 0;
        std::string stringValue;
        std::string gamedata;
        std::string updated;
    };
    struct Challenge {
        std::string id;
        std::string challenger;
        std::string challengedTo;
        int32_t value = 0;
        std::string statTypeCode;
        std::string comment;
        std::string gamedata;
    };
    struct Session {
        std::string userId;
        int64_t expires = 0;
    };
    using Reply = testsupport::PeerReply;
    using Request = testsupport::PeerRequest;

    Reply token(Request const& request);
    Reply lookUpUser(Request const& request);
    Reply registerUser(Request const& request);
    Reply user(Request const& request);
    Reply postStat(Request const& request);
    Reply stat(Request const& request);
    Reply statList(Request const& request);
    Reply userStats(Request const& request);
    Reply userList(Request const& request);
    Reply postChallenge(Request const& request);
    Reply challenge(Request const& request);
    Reply achievements(Request const& request);
    Reply postAchievement(Request const& request);
    Reply achievementTypes(Request const& request);
    Reply ipLocation(Request const& request);

    // Under m_lock.
    User* findUser(std::string const& id);
    User* findByIdentity(std::string const& application, std::string const& id);
    std::string newId();
    // The user whose session the request's headers name, when its key is valid.
    std::optional<std::string> sessionUser(Request const& request) const;
    Stat* findStat(std::string const& userId, std::string const& statTypeCode);
    int rankOf(Stat const& stat) const;
    std::string statElement(Stat const& stat, bool withGamedata) const;
    std::string userElement(User const& user, std::string const& application) const;

    Outbox& m_outbox;
    mutable std::mutex m_lock;
    std::map<std::string, User> m_users;
    std::map<std::string, Stat> m_stats;
    std::map<std::string, Challenge> m_challenges;
    std::map<std::string, Session> m_sessions;
    // user id → achievement type id → count
    std::map<std::string, std::map<int, int>> m_achievements;
    uint64_t m_nextId = 1001;
    int m_sessionLifetime = 86400;
    std::string m_country = "US";
};

}  // namespace peers
