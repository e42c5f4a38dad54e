/*
 * Carries answers from a client's worker thread to the thread that polls for them. A request
 * starts as RUNNING; the client calls complete or fail, and whichever takes the lock first settles
 * it, later calls changing nothing. The requests' getters take the same lock and return copies,
 * with empty values until the result is DONE. Service::get hands out the installed client, or an
 * offline one whose requests come back already failed.
 */
#include "game/OnlineServices.h"

#include <atomic>

namespace Pylon {
// Apart from the leaderboard client's own classes of the same names until the game uses them.
inline namespace standin {

// Replaces whatever `data` held, so a stat without game data leaves it empty and gives 0.
int Stat::GetDecodedData(std::vector<uint8_t>& data) const {
    data = m_data;
    return static_cast<int>(data.size());
}

int Request::GetResult() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result;
}

void Request::fail() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result == RUNNING)
        m_result = FAILED;
}

// The caller already holds m_lock; std::mutex is not recursive, so it must not be locked again
// here. A failed request stays failed.
void Request::setDone() {
    if (m_result == RUNNING)
        m_result = DONE;
}

int GetLeaderboardRequest::Size() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result == DONE ? static_cast<int>(m_entries.size()) : 0;
}

User GetLeaderboardRequest::GetUser(int i) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != DONE || i < 0 || i >= static_cast<int>(m_entries.size()))
        return {};
    return m_entries[static_cast<size_t>(i)].user;
}

Stat GetLeaderboardRequest::GetStat(int i) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != DONE || i < 0 || i >= static_cast<int>(m_entries.size()))
        return {};
    return m_entries[static_cast<size_t>(i)].stat;
}

void GetLeaderboardRequest::complete(std::vector<Entry> entries) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != RUNNING)
        return;
    // The entries go in before the result turns DONE, under one lock, so a reader that sees DONE
    // also sees them all. They do not change afterwards, which lets Size, GetUser and GetStat lock
    // separately and still agree.
    m_entries = std::move(entries);
    setDone();
}

Stat GetStatRequest::GetStat() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result == DONE ? m_stat : Stat();
}

void GetStatRequest::complete(Stat stat) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != RUNNING)
        return;
    m_stat = std::move(stat);
    setDone();
}

User UserList::GetPylonUser(int i) const {
    if (i < 0 || i >= Size())
        return {};
    return m_users[static_cast<size_t>(i)];
}

UserList GetUserListRequest::GetUserList() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result == DONE ? m_users : UserList();
}

void GetUserListRequest::complete(UserList users) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != RUNNING)
        return;
    m_users = std::move(users);
    setDone();
}

std::shared_ptr<GetLeaderboardRequest> Service::requestLeaderboard(
    Token const* token, std::string const& board, std::vector<long long> const& friendIds) {
    // The empty list is settled here, before the virtual call, so the rule holds whichever client
    // is installed: the result is DONE with Size 0 rather than FAILED, even offline.
    if (friendIds.empty()) {
        auto request = std::make_shared<GetLeaderboardRequest>();
        request->complete({});
        return request;
    }
    return requestFriendsLeaderboard(token, board, friendIds);
}

namespace {

// No network: every request fails as it starts.
class OfflineService : public Service {
public:
    std::shared_ptr<GetLeaderboardRequest> requestLeaderboard(Token const*, std::string const&,
                                                              int) override {
        return failed<GetLeaderboardRequest>();
    }
    std::shared_ptr<GetStatRequest> requestStat(std::string const&, bool) override {
        return failed<GetStatRequest>();
    }
    std::shared_ptr<GetUserListRequest> requestUserList(std::vector<long long> const&) override {
        return failed<GetUserListRequest>();
    }

protected:
    std::shared_ptr<GetLeaderboardRequest> requestFriendsLeaderboard(
        Token const*, std::string const&, std::vector<long long> const&) override {
        return failed<GetLeaderboardRequest>();
    }

private:
    template <typename T>
    static std::shared_ptr<T> failed() {
        auto request = std::make_shared<T>();
        request->fail();
        return request;
    }
};

OfflineService offline;
// Null stands for the offline client. The pointer is not owned: whoever installs a client keeps it
// alive for as long as it may be in use.
std::atomic<Service*> installed{nullptr};

}  // namespace

Service* Service::get() {
    Service* const service = installed.load();
    return service ? service : &offline;
}

void Service::install(Service* service) {
    installed.store(service);
}

}  // namespace standin
}  // namespace Pylon
