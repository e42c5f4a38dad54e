#include "generic/PylonReplies.h"

#include "generic/PylonChallenges.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Pylon {

namespace {

// The first child of each of the names, found in one walk over the element's lists: a
// record's reader asks for nearly all of them, and lists a hundred records long add up.
template <size_t N>
class FirstChildren {
public:
    FirstChildren(XMLElement const& element, std::array<std::string_view, N> const& names) {
        for (ElementList const& list : element.children()) {
            for (size_t i = 0; i < N; ++i) {
                if (!m_children[i] && list.name() == names[i]) {
                    m_children[i] = list.front();
                    break;
                }
            }
        }
    }

    bool has(size_t i) const { return m_children[i] != nullptr; }
    // None when the child or its text is absent.
    std::optional<std::string_view> text(size_t i) const {
        XMLElement const* const child = m_children[i];
        return child ? child->text() : std::nullopt;
    }
    std::string textOrEmpty(size_t i) const { return std::string(text(i).value_or("")); }

private:
    std::array<XMLElement const*, N> m_children{};
};

}  // namespace

int32_t readInteger(std::optional<std::string_view> text) {
    if (!text)
        return 0;
    std::string_view const digits = *text;
    size_t i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
        negative = digits[i++] == '-';
    int64_t value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (digits[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

int32_t lifetimeFromExpiration(std::string_view text) {
    // Days, hours, minutes, seconds; each part bounded to ten years' worth of its unit.
    static constexpr int64_t UNITS[] = {86400, 3600, 60, 1};
    static constexpr int64_t TEN_YEARS = 3650LL * 86400;
    int64_t lifetime = 0;
    size_t start = 0;
    for (int64_t unit : UNITS) {
        if (start > text.size())
            break;
        size_t const colon = std::min(text.find(':', start), text.size());
        int64_t const limit = TEN_YEARS / unit;
        lifetime +=
            std::clamp<int64_t>(readInteger(text.substr(start, colon - start)), -limit, limit) *
            unit;
        start = colon + 1;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(lifetime, INT32_MIN, INT32_MAX));
}

std::optional<std::string> userIdFromURI(std::string_view uri) {
    // Pieces split at every "/": "", "users", id, …
    size_t const first = uri.find('/');
    if (first == std::string::npos)
        return std::nullopt;
    size_t const second = uri.find('/', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    size_t const third = uri.find('/', second + 1);
    std::string_view const id =
        uri.substr(second + 1, third == std::string::npos ? third : third - second - 1);
    if (id.empty())
        return std::nullopt;
    return std::string(id);
}

UserInfo readUserInfo(XMLElement const& element) {
    enum { ID, ACTIVITY, APPLICATION, APPLICATION_USER_ID, PLATFORM, PLATFORMS, NAME, COUNT };
    static constexpr std::array<std::string_view, COUNT> NAMES = {
        "pylonUserId",      "lastActivity",  "lastApplicationUsed", "lastApplicationUsedUserId",
        "lastPlatformUsed", "platformsUsed", "displayName"};
    FirstChildren<COUNT> const children(element, NAMES);
    UserInfo info;
    info.pylonUserId = children.textOrEmpty(ID);
    info.lastActivity = children.textOrEmpty(ACTIVITY);
    info.lastApplicationUsed = children.textOrEmpty(APPLICATION);
    info.lastApplicationUsedUserId = children.textOrEmpty(APPLICATION_USER_ID);
    info.lastPlatformUsed = children.textOrEmpty(PLATFORM);
    info.platformsUsed = children.textOrEmpty(PLATFORMS);
    info.displayName = children.textOrEmpty(NAME);
    return info;
}

bool readStatInfo(XMLElement const& element, StatInfo& info) {
    // The required ones first.
    enum { GAME, USER_ID, TYPE, VALUE, URI, UPDATED, STRING_VALUE, RANK, DATA, COUNT };
    static constexpr std::array<std::string_view, COUNT> NAMES = {
        "game",        "userId", "statTypeId", "value", "statURI", "lastUpdatedTime",
        "stringValue", "rank",   "binaryData"};
    FirstChildren<COUNT> const children(element, NAMES);
    for (size_t required = GAME; required <= UPDATED; ++required) {
        if (!children.has(required))
            return false;
    }
    info.game = children.textOrEmpty(GAME);
    info.userId = children.textOrEmpty(USER_ID);
    info.statTypeId = children.textOrEmpty(TYPE);
    info.value = readInteger(children.text(VALUE));
    info.statURI = children.textOrEmpty(URI);
    info.stringValue = children.textOrEmpty(STRING_VALUE);
    if (children.has(RANK))
        info.rank = readInteger(children.text(RANK));
    info.lastUpdatedTime = children.textOrEmpty(UPDATED);
    info.binaryData = children.textOrEmpty(DATA);
    // The service may send the Base64 text with its "+" turned into blanks.
    std::replace(info.binaryData.begin(), info.binaryData.end(), ' ', '+');
    return true;
}

std::optional<TokenReply> readTokenReply(XMLParser const& reply) {
    XMLElement const* const root = reply.root("Token");
    if (!root)
        return std::nullopt;
    std::optional<std::string_view> const key = root->childText("sessionKey");
    if (!key || key->empty())
        return std::nullopt;
    std::optional<std::string_view> const expiration = root->childText("expirationDate");
    return TokenReply{std::string(*key), expiration ? lifetimeFromExpiration(*expiration) : 0};
}

std::optional<std::string> readResourceUserId(XMLParser const& reply) {
    XMLElement const* const root = reply.root("Resources");
    std::optional<std::string_view> const uri = root ? root->childText("URI") : std::nullopt;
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
        std::vector<StatInfo> infos(children->size());
        size_t next = 0;
        for (auto const& child : *children) {
            if (!readStatInfo(*child, infos[next++]))
                return std::nullopt;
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
