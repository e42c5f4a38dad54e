/*
 * Turns parsed reply trees into cached records, handles and plain values. A record's reader walks
 * the element's child lists once, notes the first child of each name it knows by index, and then
 * copies the texts into the cached record inside the callback given to User::Store or Stat::Store,
 * which run it under the cache's lock. Required stat children are checked before anything is
 * stored, so an incomplete stat leaves the cache alone. The root readers pick the root element by
 * name and answer false or none when it is absent.
 */
#include "generic/PylonReplies.h"

#include "generic/PylonChallenges.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Pylon {

namespace {

// Which of a record's names a child list has. The tree keeps one string per name, so once a
// name has been met in a reply, pointers are compared instead of spellings: one instance
// serves every record of a reply, and no longer.
template <size_t N>
class ChildNames {
public:
    // Keeps a reference to the table, so the table must outlive this object; the namespace-level
    // constants do.
    explicit ChildNames(std::array<std::string_view, N> const& names) : m_names(names) {}

    // The name's index, N when it is none of them.
    size_t indexOf(std::string const& name) {
        // A name met before is found by address alone.
        for (size_t i = 0; i < N; ++i) {
            if (m_kept[i] == &name)
                return i;
        }
        // Spellings are compared only for names not met yet. A name already kept is skipped, so
        // the same spelling at another address would count as unknown: one instance must not be
        // used across two trees.
        for (size_t i = 0; i < N; ++i) {
            if (!m_kept[i] && name == m_names[i]) {
                m_kept[i] = &name;
                return i;
            }
        }
        return N;
    }

private:
    std::array<std::string_view, N> const& m_names;
    // Null until the name is met; then the address of the tree's own string, valid only while the
    // tree lives.
    std::array<std::string const*, N> m_kept{};
};

// The first child of each of the names, found in one walk over the element's lists: a
// record's reader asks for nearly all of them, and lists a hundred records long add up.
template <size_t N>
class FirstChildren {
public:
    FirstChildren(XMLElement const& element, ChildNames<N>& names) {
        for (ElementList const& list : element.children()) {
            // Unknown names give N and are passed over, so extra children in a reply do no harm.
            size_t const i = names.indexOf(list.name());
            if (i < N && !m_children[i])
                m_children[i] = list.front();
        }
    }

    // Presence only: a child without text counts as present, though text() gives none for it.
    bool has(size_t i) const { return m_children[i] != nullptr; }
    // None when the child or its text is absent.
    std::optional<std::string_view> text(size_t i) const {
        XMLElement const* const child = m_children[i];
        return child ? child->text() : std::nullopt;
    }
    // An absent child, a child without text and an empty text all come out the same here; use
    // has() where the difference matters.
    std::string_view textOrEmpty(size_t i) const { return text(i).value_or(std::string_view()); }

private:
    // Pointers into the reply tree, which must stay unchanged while they are in use.
    std::array<XMLElement const*, N> m_children{};
};

// The values index USER_NAMES, so both must keep the same order. USER_FIELDS is the count and also
// what indexOf() gives for an unknown name.
enum UserField {
    USER_ID,
    USER_ACTIVITY,
    USER_APPLICATION,
    USER_APPLICATION_USER_ID,
    USER_PLATFORM,
    USER_PLATFORMS,
    USER_NAME,
    USER_FIELDS
};
constexpr std::array<std::string_view, USER_FIELDS> USER_NAMES = {
    "pylonUserId",      "lastActivity",  "lastApplicationUsed", "lastApplicationUsedUserId",
    "lastPlatformUsed", "platformsUsed", "displayName"};
using UserChildren = FirstChildren<USER_FIELDS>;

// Every field but the id, which the caller decides.
void fillUserInfo(UserChildren const& children, UserInfo& info) {
    // Assigning to the kept strings reuses their storage, and a child that is absent empties its
    // field, so no text of an earlier reply survives a refresh.
    info.lastActivity.assign(children.textOrEmpty(USER_ACTIVITY));
    info.lastApplicationUsed.assign(children.textOrEmpty(USER_APPLICATION));
    info.lastApplicationUsedUserId.assign(children.textOrEmpty(USER_APPLICATION_USER_ID));
    info.lastPlatformUsed.assign(children.textOrEmpty(USER_PLATFORM));
    info.platformsUsed.assign(children.textOrEmpty(USER_PLATFORMS));
    info.displayName.assign(children.textOrEmpty(USER_NAME));
}

// The element's own id wins over defaultId. With neither, the handle stays as it was.
void readUser(UserChildren const& children, std::string const& defaultId, User& user) {
    std::string id(children.textOrEmpty(USER_ID));
    if (id.empty())
        id = defaultId;
    if (id.empty())
        return;
    // The callback runs with the cache's mutex held, and that mutex is not recursive: nothing in
    // it may call Store() again.
    user.Store(id, [&](UserInfo& info) {
        fillUserInfo(children, info);
        // Written from the chosen id, so the record names the key it is kept under even when that
        // came from defaultId.
        info.pylonUserId.assign(id);
    });
}

// The required ones first.
enum StatField {
    // complete() walks from STAT_GAME to STAT_UPDATED, so a new required field belongs inside that
    // range and an optional one after it, with STAT_NAMES changed to match.
    STAT_GAME,
    STAT_USER_ID,
    STAT_TYPE,
    STAT_VALUE,
    STAT_URI,
    STAT_UPDATED,
    STAT_STRING_VALUE,
    STAT_RANK,
    STAT_DATA,
    STAT_FIELDS
};
constexpr std::array<std::string_view, STAT_FIELDS> STAT_NAMES = {
    "game",        "userId", "statTypeId", "value", "statURI", "lastUpdatedTime",
    "stringValue", "rank",   "binaryData"};
using StatChildren = FirstChildren<STAT_FIELDS>;

// Tests for the children, not their texts: an empty "value" element passes and is later read as 0.
bool complete(StatChildren const& children) {
    for (size_t required = STAT_GAME; required <= STAT_UPDATED; ++required) {
        if (!children.has(required))
            return false;
    }
    return true;
}

// All nine fields, as a record read anew would have them.
void fillStatInfo(StatChildren const& children, StatInfo& info) {
    info.game.assign(children.textOrEmpty(STAT_GAME));
    info.userId.assign(children.textOrEmpty(STAT_USER_ID));
    info.statTypeId.assign(children.textOrEmpty(STAT_TYPE));
    info.value = readInteger(children.text(STAT_VALUE));
    info.statURI.assign(children.textOrEmpty(STAT_URI));
    info.stringValue.assign(children.textOrEmpty(STAT_STRING_VALUE));
    // A missing rank is -1, as in a new record, while a rank element without digits reads as 0.
    info.rank = children.has(STAT_RANK) ? readInteger(children.text(STAT_RANK)) : -1;
    info.lastUpdatedTime.assign(children.textOrEmpty(STAT_UPDATED));
    info.binaryData.assign(children.textOrEmpty(STAT_DATA));
    // The service may send the Base64 text with its "+" turned into blanks.
    std::replace(info.binaryData.begin(), info.binaryData.end(), ' ', '+');
}

// Expects children that passed complete(). The cache key is taken from the stat's URI, not from
// the id a request asked for.
void readStat(StatChildren const& children, Stat& stat) {
    stat.Store(Stat::StatIDFromURI(children.textOrEmpty(STAT_URI)),
               [&children](StatInfo& info) { fillStatInfo(children, info); });
}

}  // namespace

int32_t readInteger(std::optional<std::string_view> text) {
    if (!text)
        return 0;
    std::string_view const digits = *text;
    size_t i = 0;
    bool negative = false;
    // Steps past either sign; a sign with no digits after it gives 0.
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
        negative = digits[i++] == '-';
    int64_t value = 0;
    // The cap is one above INT32_MAX so that "-2147483648" can be reached, and applying it at each
    // digit keeps the product within 64 bits however long the text is. Reading stops at the first
    // other character: "12ab" gives 12.
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (digits[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

// The parts are read from the left: "1:2:3:4" is 86400 + 7200 + 180 + 4 = 93784 seconds, and "5"
// alone is five days. Anything after a fourth part is ignored.
int32_t lifetimeFromExpiration(std::string_view text) {
    // Days, hours, minutes, seconds; each part bounded to ten years' worth of its unit.
    static constexpr int64_t UNITS[] = {86400, 3600, 60, 1};
    static constexpr int64_t TEN_YEARS = 3650LL * 86400;
    int64_t lifetime = 0;
    size_t start = 0;
    for (int64_t unit : UNITS) {
        // The last part had no colon after it, so start is one past the end, where substr() would
        // throw. After a trailing colon start equals the size, and the empty part reads as 0.
        if (start > text.size())
            break;
        size_t const colon = std::min(text.find(':', start), text.size());
        // Each product stays within 315360000 either way, so four of them reach at most
        // 1261440000, which fits 32 bits.
        int64_t const limit = TEN_YEARS / unit;
        lifetime +=
            std::clamp<int64_t>(readInteger(text.substr(start, colon - start)), -limit, limit) *
            unit;
        start = colon + 1;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(lifetime, INT32_MIN, INT32_MAX));
}

// For "/users/42/stats" the slashes are at 0, 6 and 9, and the id is the two characters from 7,
// "42". The word between the first two slashes is not checked.
std::optional<std::string> userIdFromURI(std::string_view uri) {
    // Pieces split at every "/": "", "users", id, …
    size_t const first = uri.find('/');
    if (first == std::string::npos)
        return std::nullopt;
    size_t const second = uri.find('/', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    size_t const third = uri.find('/', second + 1);
    // Without a third slash npos is passed as the count, which takes the rest of the text.
    std::string_view const id =
        uri.substr(second + 1, third == std::string::npos ? third : third - second - 1);
    if (id.empty())
        return std::nullopt;
    return std::string(id);
}

// Gives a record of its own and leaves the cache untouched; the id is empty when the element has
// none.
UserInfo readUserInfo(XMLElement const& element) {
    ChildNames<USER_FIELDS> names(USER_NAMES);
    UserChildren const children(element, names);
    UserInfo info;
    fillUserInfo(children, info);
    info.pylonUserId.assign(children.textOrEmpty(USER_ID));
    return info;
}

void readUser(XMLElement const& element, std::string const& defaultId, User& user) {
    ChildNames<USER_FIELDS> names(USER_NAMES);
    readUser(UserChildren(element, names), defaultId, user);
}

bool readStat(XMLElement const& element, Stat& stat) {
    ChildNames<STAT_FIELDS> names(STAT_NAMES);
    StatChildren const children(element, names);
    if (!complete(children))
        return false;
    readStat(children, stat);
    return true;
}

std::optional<TokenReply> readTokenReply(XMLParser const& reply) {
    XMLElement const* const root = reply.root("Token");
    if (!root)
        return std::nullopt;
    // An empty key counts as missing and fails the reply, but a missing expiration only gives a
    // lifetime of 0.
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
    // With no id in the element and an empty defaultId nothing is cached, so a fresh handle stays
    // empty and the reply counts as failed.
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
    // A root without any "Stat" child gives an empty list, which is a success and not the same as
    // none.
    std::vector<Stat> stats;
    if (ElementList const* const children = root->childList("Stat")) {
        // All found first, so that a bad list leaves the cache as it was.
        ChildNames<STAT_FIELDS> names(STAT_NAMES);
        std::vector<StatChildren> found;
        found.reserve(children->size());
        for (auto const& child : *children) {
            found.emplace_back(*child, names);
            if (!complete(found.back()))
                return std::nullopt;
        }
        stats.resize(found.size());
        // Each record is stored under its own hold of the lock, so another thread may see some of
        // the list refreshed and the rest not yet.
        for (size_t i = 0; i < found.size(); ++i)
            readStat(found[i], stats[i]);
    }
    return stats;
}

// Serves only to fill the cache: the handles are dropped. A user without an id is passed over and
// the reply still succeeds.
bool readUserListReply(XMLParser const& reply) {
    XMLElement const* const root = reply.root("UserList");
    if (!root)
        return false;
    if (ElementList const* const children = root->childList("User")) {
        ChildNames<USER_FIELDS> names(USER_NAMES);
        for (auto const& child : *children) {
            User user;
            readUser(UserChildren(*child, names), std::string(), user);
        }
    }
    return true;
}

bool readChallengeReply(XMLParser const& reply, Challenge& challenge) {
    XMLElement const* const root = reply.root("Challenge");
    return root && challenge.FillFromXML(*root);
}

}  // namespace Pylon
