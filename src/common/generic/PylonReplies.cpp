#include "generic/PylonReplies.h"

#include "generic/PylonChallenges.h"

#include <algorithm>

namespace Pylon {

namespace {

std::string textOf(XMLElement const& element, char const* child) {
    std::string const* text = element.childText(child);
    return text ? *text : std::string();
}

bool hasChild(XMLElement const& element, char const* child) {
    return element.firstChild(child) != nullptr;
}

}  // namespace

int32_t readInteger(std::string const* text) {
    if (!text)
        return 0;
    size_t i = 0;
    bool negative = false;
    if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+'))
        negative = (*text)[i++] == '-';
    int64_t value = 0;
    for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + ((*text)[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

int32_t lifetimeFromExpiration(std::string const& text) {
    // Days, hours, minutes, seconds; each part bounded to ten years' worth of its unit.
    static constexpr int64_t UNITS[] = {86400, 3600, 60, 1};
    static constexpr int64_t TEN_YEARS = 3650LL * 86400;
    int64_t lifetime = 0;
    size_t start = 0;
    for (int64_t unit : UNITS) {
        if (start > text.size())
            break;
        size_t const colon = std::min(text.find(':', start), text.size());
        std::string const part = text.substr(start, colon - start);
        int64_t const limit = TEN_YEARS / unit;
        lifetime += std::clamp<int64_t>(readInteger(&part), -limit, limit) * unit;
        start = colon + 1;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(lifetime, INT32_MIN, INT32_MAX));
}

std::optional<std::string> userIdFromURI(std::string const& uri) {
    // Pieces split at every "/": "", "users", id, …
    size_t const first = uri.find('/');
    if (first == std::string::npos)
        return std::nullopt;
    size_t const second = uri.find('/', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    size_t const third = uri.find('/', second + 1);
    std::string id =
        uri.substr(second + 1, third == std::string::npos ? third : third - second - 1);
    if (id.empty())
        return std::nullopt;
    return id;
}

UserInfo readUserInfo(XMLElement const& element) {
    UserInfo info;
    info.pylonUserId = textOf(element, "pylonUserId");
    info.lastActivity = textOf(element, "lastActivity");
    info.lastApplicationUsed = textOf(element, "lastApplicationUsed");
    info.lastApplicationUsedUserId = textOf(element, "lastApplicationUsedUserId");
    info.lastPlatformUsed = textOf(element, "lastPlatformUsed");
    info.platformsUsed = textOf(element, "platformsUsed");
    info.displayName = textOf(element, "displayName");
    return info;
}

std::optional<StatInfo> readStatInfo(XMLElement const& element) {
    for (char const* required :
         {"game", "userId", "statTypeId", "value", "statURI", "lastUpdatedTime"}) {
        if (!hasChild(element, required))
            return std::nullopt;
    }
    StatInfo info;
    info.game = textOf(element, "game");
    info.userId = textOf(element, "userId");
    info.statTypeId = textOf(element, "statTypeId");
    info.value = readInteger(element.childText("value"));
    info.statURI = textOf(element, "statURI");
    info.stringValue = textOf(element, "stringValue");
    if (hasChild(element, "rank"))
        info.rank = readInteger(element.childText("rank"));
    info.lastUpdatedTime = textOf(element, "lastUpdatedTime");
    info.binaryData = textOf(element, "binaryData");
    // The service may send the Base64 text with its "+" turned into blanks.
    std::replace(info.binaryData.begin(), info.binaryData.end(), ' ', '+');
    return info;
}

std::optional<TokenReply> readTokenReply(XMLParser const& reply) {
    XMLElement const* const root = reply.root("Token");
    if (!root)
        return std::nullopt;
    std::string const* const key = root->childText("sessionKey");
    if (!key || key->empty())
        return std::nullopt;
    std::string const* const expiration = root->childText("expirationDate");
    return TokenReply{*key, expiration ? lifetimeFromExpiration(*expiration) : 0};
}

std::optional<std::string> readResourceUserId(XMLParser const& reply) {
    XMLElement const* const root = reply.root("Resources");
    std::string const* const uri = root ? root->childText("URI") : nullptr;
    if (!uri)
        return std::nullopt;
    return userIdFromURI(*uri);
}

bool readUserReply(XMLParser const& reply, std::string const& defaultId, User& user) {
    XMLElement const* const root = reply.root("User");
    if (!root)
        return false;
    user.FillFromXML(*root, defaultId);
    return user.IsValid();
}

bool readStatReply(XMLParser const& reply, Stat& stat) {
    XMLElement const* const root = reply.root("Stat");
    return root && stat.FillFromXML(*root);
}

std::optional<std::vector<Stat>> readStatListReply(XMLParser const& reply) {
    XMLElement const* const root = reply.root("Resources");
    if (!root)
        return std::nullopt;
    std::vector<Stat> stats;
    if (ElementList const* const children = root->childList("Stat")) {
        // All read first, so that a bad list leaves the cache as it was.
        std::vector<StatInfo> infos;
        infos.reserve(children->size());
        for (auto const& child : *children) {
            std::optional<StatInfo> info = readStatInfo(*child);
            if (!info)
                return std::nullopt;
            infos.push_back(std::move(*info));
        }
        stats.resize(infos.size());
        for (size_t i = 0; i < infos.size(); ++i)
            stats[i].Store(std::move(infos[i]));
    }
    return stats;
}

bool readUserListReply(XMLParser const& reply) {
    XMLElement const* const root = reply.root("UserList");
    if (!root)
        return false;
    if (ElementList const* const children = root->childList("User")) {
        for (auto const& child : *children) {
            User user;
            user.FillFromXML(*child, std::string());
        }
    }
    return true;
}

bool readChallengeReply(XMLParser const& reply, Challenge& challenge) {
    XMLElement const* const root = reply.root("Challenge");
    return root && challenge.FillFromXML(*root);
}

}  // namespace Pylon
