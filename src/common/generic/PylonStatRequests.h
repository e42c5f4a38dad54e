// Stats at the leaderboard service: a value with its game data (the ghost recording) posted
// in the player's session, one stat fetched by id (answered from the stat cache when it can),
// and lists of stats of one type, the top entries or those of given users.
#pragma once

#include "generic/PylonRecords.h"
#include "generic/PylonRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pylon {

class PostStatRequest : public Stat, public Request {
public:
    // Base64-encodes the length bytes at data and starts the upload.
    PostStatRequest(Token* token, std::string userId, std::string statTypeCode, int32_t value,
                    int32_t length, void const* data);
    ~PostStatRequest() override;

    void run() override;

private:
    std::string statTypeCode;
    std::string userId;
    int32_t value;
    std::string gameData;
};

class GetStatRequest : public Stat, public Request {
public:
    // Done at once, with no exchange, when the stat is cached and either no game data is
    // asked for or the cached record has some.
    GetStatRequest(std::string statId, bool withGameData);
    ~GetStatRequest() override;

    void run() override;

private:
    std::string statId;
    bool withGameData;
};

class GetStatListRequest : public Request {
public:
    // Starts nothing (the non-threaded form sets what to ask and runs).
    explicit GetStatListRequest(Token* token);
    ~GetStatListRequest() override;

    int32_t Size() const { return static_cast<int32_t>(stats.size()); }
    // An empty handle outside the list.
    Stat GetPylonStat(int32_t index) const;
    Stat operator[](int32_t index) const { return GetPylonStat(index); }

    void run() override;

protected:
    void RequestForStatCode();
    void RequestForUsers();
    // The exchange of either form and its reply into the list.
    void Fetch(std::string const& url);

    std::string statTypeCode;
    int32_t count = 2147483647;
    std::vector<std::string> userIds;
    std::vector<Stat> stats;
};

class GetStatListRequestNonThreaded : public GetStatListRequest {
public:
    // The top count entries of the type.
    GetStatListRequestNonThreaded(Token* token, std::string statTypeCode, int32_t count);
    // The entries of those users.
    GetStatListRequestNonThreaded(Token* token, std::string statTypeCode,
                                  std::vector<std::string> userIds);
};

// Adds the session headers of the token (py_session_key, py_uid = userId).
void AddSessionHeaders(HTTPRequest& http, Token const& token, std::string const& userId);

}  // namespace Pylon
