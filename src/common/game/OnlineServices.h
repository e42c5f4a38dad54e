// The online game services as the game's windows and scenes use them: the leaderboard
// service's users, stats and requests, and the client that starts requests. Each request runs
// on a worker thread of the client; the frame thread polls GetResult once a frame and reads
// the request's answer only after it reports done. The client behind Service is the online
// services' own (Service::get); tests install a fake.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pylon {
// Apart from the leaderboard client's own classes of the same names until the game uses them.
inline namespace standin {

// The signed-in player's session with the service, as the client issues it.
class Token {
public:
    Token() = default;
    explicit Token(std::string session) : m_session(std::move(session)) {}
    std::string const& getSession() const { return m_session; }

private:
    std::string m_session;
};

class User {
public:
    User() = default;
    User(std::string pylonId, std::string displayName, bool valid = true)
        : m_pylonId(std::move(pylonId)), m_displayName(std::move(displayName)), m_valid(valid) {}

    // Empty when the service has no name for the user.
    std::string const& GetDisplayName() const { return m_displayName; }
    std::string const& GetPylonID() const { return m_pylonId; }
    // The id names a service user.
    bool IsValid() const { return m_valid; }

private:
    std::string m_pylonId;
    std::string m_displayName;
    bool m_valid = false;
};

// One score on a board, with the game data (a ghost recording) when it was fetched.
class Stat {
public:
    Stat() = default;
    Stat(std::string statId, long long value, std::vector<uint8_t> data = {})
        : m_statId(std::move(statId)), m_value(value), m_data(std::move(data)) {}

    long long GetValue() const { return m_value; }
    std::string const& GetStatID() const { return m_statId; }
    // Copies the decoded game data into `data`; its length, 0 when there is none.
    int GetDecodedData(std::vector<uint8_t>& data) const;

private:
    std::string m_statId;
    long long m_value = 0;
    std::vector<uint8_t> m_data;
};

// A request's answer arrives on the client's worker thread: everything it carries is read
// and written under the request's lock.
class Request {
public:
    static constexpr int RUNNING = 0;
    static constexpr int DONE = 1;
    static constexpr int FAILED = 2;

    Request() = default;
    virtual ~Request() = default;
    Request(Request const&) = delete;
    Request& operator=(Request const&) = delete;

    int GetResult() const;
    // The client's side: the request failed (an answer already given stays).
    void fail();

protected:
    // Under the lock: publishes the answer.
    void setDone();

    mutable std::mutex m_lock;
    int m_result = RUNNING;
};

// The best entries of a board, sorted by value, best first.
class GetLeaderboardRequest : public Request {
public:
    struct Entry {
        User user;
        Stat stat;
    };

    // 0 until done.
    int Size() const;
    // An empty user and stat for an index outside the entries.
    User GetUser(int i) const;
    Stat GetStat(int i) const;

    // The client's side: the entries, then done.
    void complete(std::vector<Entry> entries);

private:
    std::vector<Entry> m_entries;
};

// One stat, with its game data when asked for.
class GetStatRequest : public Request {
public:
    // An empty stat until done.
    Stat GetStat() const;
    void complete(Stat stat);

private:
    Stat m_stat;
};

// The service users behind social-network ids, one per id in the order sent (ids that are no
// service user give an invalid user).
class UserList {
public:
    UserList() = default;
    explicit UserList(std::vector<User> users) : m_users(std::move(users)) {}
    int Size() const { return static_cast<int>(m_users.size()); }
    // An invalid user for an index outside the list.
    User GetPylonUser(int i) const;

private:
    std::vector<User> m_users;
};

class GetUserListRequest : public Request {
public:
    // An empty list until done.
    UserList GetUserList() const;
    void complete(UserList users);

private:
    UserList m_users;
};

// The client: every request starts at once on a worker thread of its own and is shared
// between the client's thread and the caller.
class Service {
public:
    virtual ~Service() = default;

    // The client the game asks; until the online services' own exists, an offline one that
    // fails every request at once (the player has no network). Tests install a fake; null
    // puts the offline one back.
    static Service* get();
    static void install(Service* service);

    // The best `count` entries of the board.
    virtual std::shared_ptr<GetLeaderboardRequest> requestLeaderboard(Token const* token,
                                                                      std::string const& board,
                                                                      int count) = 0;
    // The entries of the board of those social-network friends; with no friends the request
    // is done at once, with no entries, and the client is not asked.
    std::shared_ptr<GetLeaderboardRequest> requestLeaderboard(
        Token const* token, std::string const& board, std::vector<long long> const& friendIds);
    virtual std::shared_ptr<GetStatRequest> requestStat(std::string const& statId,
                                                        bool withGameData) = 0;
    virtual std::shared_ptr<GetUserListRequest> requestUserList(
        std::vector<long long> const& friendIds) = 0;

protected:
    virtual std::shared_ptr<GetLeaderboardRequest> requestFriendsLeaderboard(
        Token const* token, std::string const& board, std::vector<long long> const& friendIds) = 0;
};

}  // namespace standin
}  // namespace Pylon
