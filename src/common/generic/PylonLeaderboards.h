// Leaderboards and user lists of the leaderboard service. A leaderboard runs up to three
// steps one after another on its own worker, through the non-threaded requests: the friends'
// social-network ids to service ids, the stats (of those users, or the top entries), the
// stats' owners; then its rows, best value first. A user list turns social-network ids or
// service ids into user handles, one per id in order (an empty handle for an unknown one).
#pragma once

#include "generic/PylonRecords.h"
#include "generic/PylonRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pylon {

class GetUserListRequest : public UserList, public Request {
public:
    // The users of those social-network ids; starts the worker.
    explicit GetUserListRequest(std::vector<int64_t> socialIds);
    ~GetUserListRequest() override;

    // Sizes the list to the ids (empty handles), points each slot whose user is cached at
    // the record; the number of ids not cached.
    int32_t AddUserIDs(std::vector<std::string> const& ids);

    void run() override;

protected:
    // Starts nothing (the non-threaded forms).
    GetUserListRequest();

    void IndirectRequest();
    void DirectRequest();

    std::vector<int64_t> socialIds;
    // Service id i belongs to user slot i (empty for a social id without a service user).
    std::vector<std::string> pylonIds;
};

class GetUserListRequestNonThreaded : public GetUserListRequest {
public:
    explicit GetUserListRequestNonThreaded(std::vector<int64_t> socialIds);
    // Done at once, with no exchange, when every user is cached; otherwise only the others
    // are asked for.
    explicit GetUserListRequestNonThreaded(std::vector<std::string> const& pylonIds);
};

class GetLeaderboardRequest : public Request {
public:
    // The friends' board: done at once with no rows for no friends; a board of friends none
    // of whom has a service account is empty too.
    GetLeaderboardRequest(Token* token, std::string statTypeCode, std::vector<int64_t> socialIds);
    // The best count entries.
    GetLeaderboardRequest(Token* token, std::string statTypeCode, int32_t count);
    ~GetLeaderboardRequest() override;

    int32_t Size() const { return static_cast<int32_t>(rows.size()); }
    // The row's user and stat in sorted order; empty handles outside the rows.
    User const& GetUser(int32_t index) const;
    Stat const& GetStat(int32_t index) const;

    void run() override;

private:
    // Each false when the step failed (the result is then set).
    bool RequestUsersFromFBIDs();
    bool RequestStats();
    bool RequestUsersForStats();

    std::string statTypeCode;
    int32_t count = 2147483647;
    std::vector<std::string> pylonIds;
    std::vector<int64_t> socialIds;
    std::vector<std::unique_ptr<UserStatTuple>> rows;
    std::vector<Stat> stats;
    std::vector<User> users;
};

}  // namespace Pylon
