// How the leaderboard client's requests read their reply trees, one reader per reply kind.
// Each returns false or none when the reply lacks what the request reads, and the request
// then fails; the requests and the fuzz tests share them.
#pragma once

#include "generic/PylonRecords.h"
#include "generic/PylonXML.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pylon {

class Challenge;

// The value of the text's leading decimal digits with an optional sign, saturated to 32 bits;
// 0 when there are none (and for no text).
int32_t readInteger(std::optional<std::string_view> text);

// "days:hours:minutes:seconds" as seconds; missing numbers count as 0, each number is bounded
// so the sum cannot overflow.
int32_t lifetimeFromExpiration(std::string_view text);

// The third piece of "/users/<id>" split at "/"; none with fewer pieces or an empty id.
std::optional<std::string> userIdFromURI(std::string_view uri);

UserInfo readUserInfo(XMLElement const& element);
// Reads a "User" element into the cache in place (under defaultId when it has no
// "pylonUserId") and points user at the record; nothing is cached without an id.
void readUser(XMLElement const& element, std::string const& defaultId, User& user);
// Reads a "Stat" element into the cache in place, its texts keeping their storage, and
// points stat at the record; false (nothing cached) when a required child ("game", "userId",
// "statTypeId", "value", "statURI", "lastUpdatedTime") is missing. Blanks of "binaryData"
// read as "+".
bool readStat(XMLElement const& element, Stat& stat);

struct TokenReply {
    std::string sessionKey;
    int32_t lifetime = 0;
};
// Root "Token" with "sessionKey" (required) and "expirationDate".
std::optional<TokenReply> readTokenReply(XMLParser const& reply);
// Root "Resources" with "URI": the user id.
std::optional<std::string> readResourceUserId(XMLParser const& reply);
// Root "User" into the cache and the handle.
bool readUserReply(XMLParser const& reply, std::string const& defaultId, User& user);
// Root "Stat" into the cache and the handle.
bool readStatReply(XMLParser const& reply, Stat& stat);
// The "Stat" children of root "Resources", in order; none when a child lacks a required one.
std::optional<std::vector<Stat>> readStatListReply(XMLParser const& reply);
// Every "User" child of root "UserList" into the cache.
bool readUserListReply(XMLParser const& reply);
// Root "Challenge" into the record.
bool readChallengeReply(XMLParser const& reply, Challenge& challenge);

}  // namespace Pylon
