/*
 * Plays a leaderboard service over loopback: players sign in for a session key, post scores,
 * challenge each other and collect achievements, with replies in XML. The constructor maps each
 * path to a member function, which reads the request, works on the maps of users, stats,
 * challenges, achievements and sessions, and builds its reply with element() and xml(). One mutex,
 * m_lock, guards those maps: public setters and handlers take it, while private helpers such as
 * findUser(), findStat(), newId() and sessionUser() expect it to be held already. A posted
 * challenge also puts a message in the outbox. saveState() and loadState() carry the data, but not
 * the sessions, across runs as JSON.
 */
#include "peers/LeaderboardFake.h"

#include "content/GhostFileWriter.h"
#include "content/PlistWriter.h"
#include "peers/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace peers {

namespace {

using testsupport::PeerError;
using testsupport::PeerReply;
using testsupport::PeerRequest;

constexpr char XML_TYPE[] = "application/xml";

int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// UTC time such as "2000-01-02T03:04:05Z", 20 characters and the ending null. gmtime_r fills the
// local struct, so threads share no buffer.
std::string timestamp() {
    std::time_t const now = static_cast<std::time_t>(nowSeconds());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The text is escaped here, the name is not. Text that is already escaped must not come through,
// or its "&" would be escaped a second time; userElement() writes the display name by hand for
// that reason.
std::string element(std::string_view name, std::string_view text) {
    std::string const tag(name);
    return "<" + tag + ">" + content::xmlEscaped(text) + "</" + tag + ">";
}

// Names go out as the service writes them: every character past ASCII as a hexadecimal
// numeric reference ("&#xE9;"); bytes that are no UTF-8 as U+FFFD.
std::string hexReferences(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += content::xmlEscaped(text.substr(i, 1));
            ++i;
            continue;
        }
        // The lead byte tells the length of the sequence, and 0x7F >> length keeps its payload
        // bits. For C3 A9 the length is 2 and the mask 0x1F, so code starts at 3 and becomes (3 <<
        // 6) | 0x29 = 0xE9. A stray continuation byte (0x80 to 0xBF) gets length 0 and is refused.
        int const length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        uint32_t code = length ? byte & (0x7F >> length) : 0xFFFD;
        // A sequence cut off by the end of the text fails here, which also keeps the loop below
        // from reading past it.
        bool ok = length > 0 && i + length <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            auto const next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%X;", ok ? code : 0xFFFD);
        out += reference;
        // After a bad sequence only one byte is skipped, so a good character right behind it
        // survives: C3 followed by "A" gives "&#xFFFD;" and then "A".
        i += ok ? length : 1;
    }
    return out;
}

// The body must be finished markup, as nothing is escaped here. The HTTP status is 200 for
// refusals too, since refusal() also answers through this.
PeerReply xml(std::string body) {
    return PeerReply{200, XML_TYPE, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, {}};
}

// The error's code travels in the "code" attribute and not as the HTTP status; the type is sent
// twice, as type and as reason. The constructor also hands this function to the server as its
// error reply, so errors raised there have the same shape.
PeerReply refusal(PeerError const& error) {
    return xml("<error code=\"" + std::to_string(error.code) + "\" type=\"" +
               content::xmlEscaped(error.type) + "\" field=\"" + content::xmlEscaped(error.field) +
               "\" reason=\"" + content::xmlEscaped(error.type) + "\" severity=\"ERROR\"/>");
}

PeerReply refuse(int code, char const* type, char const* field) {
    return refusal(PeerError{code, type, field});
}

// One answer for a key that is unknown, expired or sent with another user's id: sessionUser() does
// not tell them apart.
PeerReply badSession() {
    return refuse(401, "INVALID_SESSION_KEY", "py_session_key");
}

PeerReply unknownUser(char const* field) {
    return refuse(404, "USER_NOT_FOUND", field);
}

// The whole text must be a decimal number that fits 32 bits. "", "12a", " 5", "+5" and
// "2147483648" all give nothing.
std::optional<int32_t> parseInt(std::string const& text) {
    int32_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The body's values: key=value lines from the game, "&"-joined percent-encoded pairs on the
// SDK's "/py" paths (so what the SDK escaped arrives as it was before).
std::map<std::string, std::string> formOf(PeerRequest const& request) {
    // The path alone decides the format: under "/py/" pairs are split at "&" and decoded,
    // elsewhere they are split at line ends and taken as they are.
    bool const sdk = request.path.rfind("/py/", 0) == 0;
    std::map<std::string, std::string> form;
    for (auto& [key, value] : testsupport::splitPairs(request.body, sdk ? '&' : '\n', sdk))
        form.emplace(std::move(key), std::move(value));
    return form;
}

// A missing key and an empty value look the same to the caller.
std::string valueOf(std::map<std::string, std::string> const& form, char const* key) {
    auto const found = form.find(key);
    return found == form.end() ? std::string() : found->second;
}

// Empty items are dropped: "a,,b," gives "a" and "b", and an empty text gives an empty list. After
// the last item start becomes size + 1, which ends the loop.
std::vector<std::string> splitList(std::string const& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t const comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// Two digits for each byte, so 16 bytes give 32 characters. The generator is shared by every
// LeaderboardFake in the process, and an instance's m_lock covers only that instance, so it has a
// mutex of its own.
std::string randomHex(size_t bytes) {
    static std::mutex lock;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard<std::mutex> hold(lock);
    std::string text;
    for (size_t i = 0; i < bytes; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(random() & 0xFF));
        text += pair;
    }
    return text;
}

// Requests name a type by its code, while m_achievements and the saved state count by id. Changing
// an id would attach saved counts to another type.
struct AchievementType {
    int id;
    char const* code;
    char const* name;
    char const* description;
    int points;
};

constexpr AchievementType ACHIEVEMENT_TYPES[] = {
    {1, "first_run", "First run", "Finish any level", 10},
    {2, "ghost_chaser", "Ghost chaser", "Beat a rival's ghost", 20},
    {3, "challenger", "Challenger", "Send a challenge", 30},
};

AchievementType const* achievementType(std::string const& code) {
    for (AchievementType const& type : ACHIEVEMENT_TYPES) {
        if (code == type.code)
            return &type;
    }
    return nullptr;
}

// The rivals of the demo levels: values are the scores the game posts (its one-star time in
// milliseconds less the race time) on "highscore_level1" to "highscore_level5".
struct Rival {
    char const* name;
    char const* deviceId;
    char const* socialId;
    // Entry 0 belongs to "highscore_level1"; seedRivals() adds one to the index.
    int32_t values[5];
};

// The names are UTF-8 bytes, which hexReferences() decodes when they go out. A \x escape takes in
// every hex digit that follows it, so a letter from a to f straight after one would need a split
// literal.
constexpr Rival RIVALS[] = {
    {"Ana Ribeiro",
     "5EED00000000000000000000000000A1",
     "100000000000001",
     {131200, 118900, 74400, 81700, 96100}},
    {"Chlo\xC3\xA9 Martin",
     "5EED00000000000000000000000000A2",
     "100000000000002",
     {127800, 122300, 70100, 77900, 101500}},
    {"Kenji \xE6\x9C\xA8\xE6\x9D\x91",
     "5EED00000000000000000000000000A3",
     "100000000000003",
     {119500, 109800, 66300, 85200, 88700}},
    {"Ola Nowak",
     "5EED00000000000000000000000000A4",
     "100000000000004",
     {104300, 98600, 58800, 69400, 79900}},
};

// A rival's recording: a steady run along the level, a keyframe every tenth of a second.
std::vector<uint8_t> rivalGhost(int rival, int level) {
    std::vector<content::GhostFrame> frames;
    // Rival 0 on level 0 runs at 5.5 units a second, rival 3 on level 4 at 5.5 + 0.75 + 0.4 =
    // 6.65.
    float const speed = 5.5f + 0.25f * static_cast<float>(rival) + 0.1f * static_cast<float>(level);
    for (int i = 0; i < 60; ++i) {
        content::GhostFrame frame;
        // The time is the step since the frame before, not the time since the start: 0 for the
        // first frame and 100 milliseconds for the others. Position is worked out from the start,
        // so at speed 5.5 frame 59 stands at 32.45.
        frame.time = i == 0 ? 0 : 100;
        frame.position = {speed * 0.1f * static_cast<float>(i), 0.0f, 0.0f};
        frame.visual = static_cast<uint16_t>(i % 4);
        frame.blend = 0.5f;
        frames.push_back(frame);
    }
    return content::writeGhostFile(frames);
}

// A missing key or a value of another type gives an empty string, so loadState() can read
// incomplete records. The contains() check must come first, as a const json object must not be
// indexed with a key it lacks.
std::string jsonText(nlohmann::json const& object, char const* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return object[key].get<std::string>();
}

// Only integers count: a missing key, a string or 3.0 gives 0.
int64_t jsonNumber(nlohmann::json const& object, char const* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_number_integer())
        return 0;
    return object[key].get<int64_t>();
}

}  // namespace

LeaderboardFake::LeaderboardFake(Outbox& outbox, Transport transport)
    : LoopbackServer(transport), m_outbox(outbox) {
    // Makes errors raised by the server itself come out as the same XML as the handlers' own
    // refusals.
    setErrorReply(refusal);
    struct Endpoint {
        char const* name;
        char const* method;
        char const* pattern;
        Reply (LeaderboardFake::*answer)(Request const&);
    };
    // The game's paths, and the same under "/py" for the SDK.
    static Endpoint const endpoints[] = {
        {"token", "GET", "/users/*/token", &LeaderboardFake::token},
        {"userLookup", "GET", "/users", &LeaderboardFake::lookUpUser},
        {"register", "POST", "/users", &LeaderboardFake::registerUser},
        {"user", "GET", "/users/*", &LeaderboardFake::user},
        {"postStat", "POST", "/users/*/stats", &LeaderboardFake::postStat},
        {"stat", "GET", "/stats/*", &LeaderboardFake::stat},
        {"statList", "GET", "/stats", &LeaderboardFake::statList},
        {"userStats", "GET", "/userlist/*/stats", &LeaderboardFake::userStats},
        {"userList", "POST", "/userlist", &LeaderboardFake::userList},
        {"postChallenge", "POST", "/users/*/challenges", &LeaderboardFake::postChallenge},
        {"challenge", "GET", "/challenges/*", &LeaderboardFake::challenge},
        {"achievements", "GET", "/users/*/achievement", &LeaderboardFake::achievements},
        {"postAchievement", "POST", "/users/*/achievement", &LeaderboardFake::postAchievement},
        {"achievementTypes", "GET", "/achievementtypes", &LeaderboardFake::achievementTypes},
        {"ipLocation", "GET", "/iplocation", &LeaderboardFake::ipLocation},
    };
    for (Endpoint const& endpoint : endpoints) {
        auto const answer = endpoint.answer;
        for (char const* prefix : {"", "/py"}) {
            route(endpoint.name, endpoint.method, prefix + std::string(endpoint.pattern),
                  [this, answer](Request const& request) { return (this->*answer)(request); });
        }
    }
}

// Days, hours, minutes and seconds, with only the last two padded: 90061 gives "1:1:01:01".
// Negative lifetimes count as 0.
std::string LeaderboardFake::lifetimeText(int seconds) {
    seconds = std::max(seconds, 0);
    char text[48];
    std::snprintf(text, sizeof text, "%d:%d:%02d:%02d", seconds / 86400, seconds % 86400 / 3600,
                  seconds % 3600 / 60, seconds % 60);
    return text;
}

// MD5 over the session key and the decimal value with nothing between them, as lower-case hex: key
// "ab" and value -5 hash "ab-5". A client has to build exactly this text for postStat() to accept
// its score.
std::string LeaderboardFake::scoreChecksum(std::string const& sessionKey, int32_t value) {
    std::string const text = sessionKey + std::to_string(value);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Call this before adding data. The counter is set without a look at ids in use, so moving it back
// could hand one out again and replace a record.
void LeaderboardFake::setFirstId(uint64_t first) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_nextId = first;
}

// The caller holds m_lock. Users, stats and challenges draw from the same counter.
std::string LeaderboardFake::newId() {
    return std::to_string(m_nextId++);
}

// A user that brings an id keeps it and replaces a user already stored under it. The id is copied
// first because the user is moved into the map.
std::string LeaderboardFake::addUser(User user) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (user.id.empty())
        user.id = newId();
    std::string const id = user.id;
    m_users[id] = std::move(user);
    return id;
}

// Writes the score without the checks of postStat(): no session, no checksum, and the value may go
// down. An existing stat keeps its id and its stringValue.
void LeaderboardFake::setStat(std::string const& userId, std::string const& statTypeCode,
                              int32_t value, std::string gamedata) {
    std::lock_guard<std::mutex> hold(m_lock);
    Stat* stat = findStat(userId, statTypeCode);
    if (!stat) {
        std::string const id = newId();
        stat = &m_stats[id];
        // The map has just made a blank entry, so the stat must be given its own id: statElement()
        // builds the URI from it.
        stat->id = id;
        stat->userId = userId;
        stat->statTypeCode = statTypeCode;
    }
    stat->value = value;
    stat->gamedata = std::move(gamedata);
    stat->updated = timestamp();
}

// Stores the challenge only. Unlike postChallenge() it puts nothing in the outbox and does not
// check that the players exist.
std::string LeaderboardFake::addChallenge(std::string const& challenger,
                                          std::string const& challengedTo,
                                          std::string const& statTypeCode, int32_t value,
                                          std::string gamedata) {
    std::lock_guard<std::mutex> hold(m_lock);
    std::string const id = newId();
    m_challenges[id] = {id, challenger, challengedTo, value, statTypeCode, "", std::move(gamedata)};
    return id;
}

// Finds the id by player and type, giving nothing when the player has no such score.
std::optional<std::string> LeaderboardFake::statId(std::string const& userId,
                                                   std::string const& statTypeCode) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto const& [id, stat] : m_stats) {
        if (stat.userId == userId && stat.statTypeCode == statTypeCode)
            return id;
    }
    return std::nullopt;
}

std::optional<int32_t> LeaderboardFake::statValue(std::string const& userId,
                                                  std::string const& statTypeCode) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto const& [id, stat] : m_stats) {
        if (stat.userId == userId && stat.statTypeCode == statTypeCode)
            return stat.value;
    }
    return std::nullopt;
}

// Must be called without m_lock: addUser() and setStat() each take it, and a std::mutex cannot be
// locked twice by one thread. A second call adds four more users under new ids instead of updating
// the first ones.
void LeaderboardFake::seedRivals() {
    for (int r = 0; r < static_cast<int>(std::size(RIVALS)); ++r) {
        Rival const& rival = RIVALS[r];
        std::string const id = addUser({"", rival.name, rival.deviceId, rival.socialId, "", ""});
        for (int level = 0; level < 5; ++level) {
            setStat(id, "highscore_level" + std::to_string(level + 1), rival.values[level],
                    base64(rivalGhost(r, level)));
        }
    }
}

// Counts for tokens handed out from now on; sessions already open keep their expiry. With 0 a new
// key is expired as soon as it is made.
void LeaderboardFake::setSessionLifetime(int seconds) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_sessionLifetime = seconds;
}

void LeaderboardFake::setCountry(std::string country) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_country = std::move(country);
}

// The caller holds m_lock for as long as it uses the pointer, which leads into m_users.
LeaderboardFake::User* LeaderboardFake::findUser(std::string const& id) {
    auto const found = m_users.find(id);
    return found == m_users.end() ? nullptr : &found->second;
}

LeaderboardFake::User* LeaderboardFake::findByIdentity(std::string const& application,
                                                       std::string const& id) {
    // Without this check an empty id would match the first user who lacks that identity, or any
    // user at all when the application is unknown.
    if (id.empty())
        return nullptr;
    for (auto& [key, user] : m_users) {
        // The last branch is a temporary string, so the whole expression yields a copy, which the
        // reference keeps alive for this round of the loop.
        std::string const& known = application == "iphone"     ? user.deviceId
                                   : application == "facebook" ? user.socialId
                                   : application == "meridian" ? user.backendId
                                                               : std::string();
        if (known == id)
            return &user;
    }
    return nullptr;
}

// The key must exist, belong to the user named in "py_uid" and still have time left; a session is
// already over in the second it expires. The result is optional, so a handler's comparison with
// the path's user id refuses a missing session and another player's in one step.
std::optional<std::string> LeaderboardFake::sessionUser(Request const& request) const {
    auto const found = m_sessions.find(request.header("py_session_key"));
    if (found == m_sessions.end() || found->second.userId != request.header("py_uid") ||
        found->second.expires <= nowSeconds())
        return std::nullopt;
    return found->second.userId;
}

// setStat() and postStat() ask here before creating a stat, which keeps them to one entry for each
// player and type. The pointer is for use under m_lock.
LeaderboardFake::Stat* LeaderboardFake::findStat(std::string const& userId,
                                                 std::string const& statTypeCode) {
    for (auto& [id, stat] : m_stats) {
        if (stat.userId == userId && stat.statTypeCode == statTypeCode)
            return &stat;
    }
    return nullptr;
}

// One more than the number of strictly higher scores of the same type, so ties share a rank: 300,
// 200, 200, 100 rank 1, 2, 2, 4.
int LeaderboardFake::rankOf(Stat const& stat) const {
    int rank = 1;
    for (auto const& [id, other] : m_stats) {
        if (other.statTypeCode == stat.statTypeCode && other.value > stat.value)
            ++rank;
    }
    return rank;
}

// The rank is worked out afresh from all stats at each call, so m_lock must be held. The
// binaryData element is left out altogether when there is no recording.
std::string LeaderboardFake::statElement(Stat const& stat, bool withGamedata) const {
    std::string body =
        "<Stat>" + element("game", "skyvault") + element("userId", stat.userId) +
        element("statTypeId", stat.statTypeCode) + element("value", std::to_string(stat.value)) +
        element("statURI", "/stats/" + stat.id) + element("stringValue", stat.stringValue) +
        element("rank", std::to_string(rankOf(stat))) + element("lastUpdatedTime", stat.updated);
    if (withGamedata && !stat.gamedata.empty())
        body += element("binaryData", stat.gamedata);
    return body + "</Stat>";
}

// The "lastActivity" is the time of this reply, not a stored one. The name skips element() because
// hexReferences() has already escaped it.
std::string LeaderboardFake::userElement(User const& user, std::string const& application) const {
    std::string body = "<User>" + element("pylonUserId", user.id) +
                       element("lastActivity", timestamp()) +
                       element("lastApplicationUsed", "iphone") +
                       element("lastApplicationUsedUserId", user.socialId) +
                       element("lastPlatformUsed", "iphone") + element("platformsUsed", "iphone") +
                       "<displayName>" + hexReferences(user.displayName) + "</displayName>";
    // Device ids sign players in: they never go out to other players.
    if (application == "facebook" || application == "meridian") {
        body += element("application", application) +
                element("applicationUserId",
                        application == "facebook" ? user.socialId : user.backendId);
    }
    return body + "</User>";
}

PeerReply LeaderboardFake::token(Request const& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    User const* const user = findUser(request.captures[0]);
    if (!user)
        return unknownUser("pylonUserId");
    std::string const method = request.header("py_auth_method");
    std::string const params = request.header("py_auth_params");
    // The check for empty params matters: a user without a stored device id or social token would
    // otherwise match a request that sends no params.
    bool const signedIn =
        !params.empty() && ((method == "iphone" && params == user->deviceId) ||
                            (method == "facebook" && params == user->socialToken));
    if (!signedIn)
        return refuse(401, "AUTHENTICATION_FAILED", "py_auth_params");
    std::string const key = randomHex(16);
    // The session keeps the moment it ends, while the reply gives the length: a lifetime of 900 is
    // sent as "0:0:15:00". Signing in again adds a key and leaves earlier ones valid until they
    // expire.
    m_sessions[key] = Session{user->id, nowSeconds() + m_sessionLifetime};
    return xml("<Token>" + element("sessionKey", key) +
               element("expirationDate", lifetimeText(m_sessionLifetime)) + "</Token>");
}

PeerReply LeaderboardFake::lookUpUser(Request const& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    User const* const user =
        findByIdentity(request.queryValue("application"), request.queryValue("applicationUserId"));
    if (!user)
        return unknownUser("applicationUserId");
    return xml("<Resources>" + element("URI", "/users/" + user->id) + "</Resources>");
}

// Registering a known identity again creates nothing: it finds the same user, takes over a new
// display name if one is sent, and answers with the same URI. The form is checked before the lock
// is taken, as that touches no shared data.
PeerReply LeaderboardFake::registerUser(Request const& request) {
    auto const form = formOf(request);
    std::string const application = valueOf(form, "application");
    std::string const applicationUserId = valueOf(form, "applicationUserId");
    if (application.empty())
        return refuse(400, "MISSING_FIELD", "application");
    if (applicationUserId.empty())
        return refuse(400, "MISSING_FIELD", "applicationUserId");
    // A device registers itself only.
    if (application == "iphone" && request.header("py_auth_params") != applicationUserId)
        return refuse(401, "AUTHENTICATION_FAILED", "py_auth_params");
    std::lock_guard<std::mutex> hold(m_lock);
    User* user = findByIdentity(application, applicationUserId);
    if (!user) {
        std::string const id = newId();
        user = &m_users[id];
        user->id = id;
        (application == "iphone"     ? user->deviceId
         : application == "facebook" ? user->socialId
                                     : user->backendId) = applicationUserId;
    }
    // An empty or missing name leaves the stored one as it is.
    if (!valueOf(form, "displayName").empty())
        user->displayName = valueOf(form, "displayName");
    return xml("<Resources>" + element("URI", "/users/" + user->id) + "</Resources>");
}

PeerReply LeaderboardFake::user(Request const& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    User const* const user = findUser(request.captures[0]);
    if (!user)
        return unknownUser("pylonUserId");
    // With no application named, the reply holds no applicationUserId.
    return xml(userElement(*user, ""));
}

// The checks run in a fixed order, session, type, value, checksum, then height, and the first that
// fails decides the error code. Nothing is stored until all have passed.
PeerReply LeaderboardFake::postStat(Request const& request) {
    auto const form = formOf(request);
    std::string const& userId = request.captures[0];
    std::string const code = request.queryValue("statTypeCode");
    std::lock_guard<std::mutex> hold(m_lock);
    if (sessionUser(request) != userId)
        return badSession();
    if (code.empty())
        return refuse(400, "MISSING_FIELD", "statTypeCode");
    std::optional<int32_t> const value = parseInt(valueOf(form, "value"));
    if (!value)
        return refuse(400, "INVALID_VALUE", "value");
    // The checksum is taken over the parsed number, not the text sent: a value of "007" must be
    // signed as "7".
    if (valueOf(form, "csm") != scoreChecksum(request.header("py_session_key"), *value))
        return refuse(400, "INVALID_CHECKSUM", "csm");
    Stat* stat = findStat(userId, code);
    // An equal score is refused as well: over a stored 1000 only 1001 or more counts. A first
    // score is taken whatever its value, even a negative one.
    if (stat && *value <= stat->value)
        return refuse(409, "POSTED_SCORE_IS_NOT_HIGHER", "value");
    if (!stat) {
        std::string const id = newId();
        stat = &m_stats[id];
        stat->id = id;
        stat->userId = userId;
        stat->statTypeCode = code;
    }
    stat->value = *value;
    // Both fields are replaced along with the score, so a post without "gamedata" clears the old
    // recording instead of leaving one that belongs to a lower score.
    stat->gamedata = valueOf(form, "gamedata");
    stat->stringValue = valueOf(form, "stringValue");
    stat->updated = timestamp();
    return xml(statElement(*stat, false));
}

PeerReply LeaderboardFake::stat(Request const& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto const found = m_stats.find(request.captures[0]);
    if (found == m_stats.end())
        return refuse(404, "STAT_NOT_FOUND", "statId");
    // Needs no session. The recording is added only when the query says exactly "true".
    return xml(statElement(found->second, request.queryValue("gamedata") == "true"));
}

PeerReply LeaderboardFake::statList(Request const& request) {
    std::string const code = request.queryValue("statTypeCode");
    std::optional<int32_t> const count = parseInt(request.queryValue("count"));
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<Stat const*> board;
    for (auto const& [id, stat] : m_stats) {
        if (stat.statTypeCode == code)
            board.push_back(&stat);
    }
    // Highest first; equal scores stay in the order in which m_stats holds them. The pointers stay
    // good because m_lock is held to the end.
    std::stable_sort(board.begin(), board.end(),
                     [](Stat const* a, Stat const* b) { return a->value > b->value; });
    // The cut must follow the sort, or it would drop high scores. A missing, unreadable or
    // negative count leaves the whole board, and 0 gives an empty one.
    if (count && *count >= 0 && static_cast<size_t>(*count) < board.size())
        board.resize(static_cast<size_t>(*count));
    std::string body = "<Resources>";
    for (Stat const* stat : board)
        body += statElement(*stat, false);
    return xml(body + "</Resources>");
}

PeerReply LeaderboardFake::userStats(Request const& request) {
    std::string const code = request.queryValue("statTypeCode");
    std::lock_guard<std::mutex> hold(m_lock);
    // Session headers are optional here; when sent they must hold.
    if (!request.header("py_session_key").empty() && !sessionUser(request))
        return badSession();
    std::string body = "<Resources>";
    // The reply follows the order of the ids asked for, skipping players without such a score. An
    // id given twice appears twice.
    for (std::string const& userId : splitList(request.captures[0])) {
        if (Stat const* stat = findStat(userId, code))
            body += statElement(*stat, false);
    }
    return xml(body + "</Resources>");
}

// Takes the service's own ids, another application's ids, or both. Unknown ids are skipped without
// an error, and a user named in both lists appears twice. The application also decides which
// identity userElement() adds.
PeerReply LeaderboardFake::userList(Request const& request) {
    auto const form = formOf(request);
    std::string const application = valueOf(form, "application");
    std::lock_guard<std::mutex> hold(m_lock);
    std::string body = "<UserList>";
    for (std::string const& id : splitList(valueOf(form, "userIds"))) {
        if (User const* user = findUser(id))
            body += userElement(*user, application);
    }
    for (std::string const& id : splitList(valueOf(form, "applicationUserIds"))) {
        if (User const* user = findByIdentity(application, id))
            body += userElement(*user, application);
    }
    return xml(body + "</UserList>");
}

PeerReply LeaderboardFake::postChallenge(Request const& request) {
    auto const form = formOf(request);
    std::string const& sender = request.captures[0];
    std::string const receiver = request.queryValue("user");
    std::lock_guard<std::mutex> hold(m_lock);
    if (sessionUser(request) != sender)
        return badSession();
    User const* const to = findUser(receiver);
    if (!to)
        return unknownUser("user");
    std::optional<int32_t> const value = parseInt(valueOf(form, "value"));
    if (!value)
        return refuse(400, "INVALID_VALUE", "value");
    // The id is drawn only after the session, receiver and value have passed, so a refused
    // challenge uses up no number.
    Challenge challenge{newId(),
                        sender,
                        receiver,
                        *value,
                        request.queryValue("statTypeCode"),
                        valueOf(form, "comment"),
                        valueOf(form, "gamedata")};
    User const* const from = findUser(sender);
    // A sender without a display name is announced by id.
    std::string const name = from && !from->displayName.empty() ? from->displayName : sender;
    // The message is filed under the receiver's id and carries the challenge id, with which
    // challenge() can be asked for the rest. m_lock is still held during this call.
    m_outbox.put(receiver, nlohmann::json{{"challengeId", challenge.id},
                                          {"alert", name + " challenges you!"}});
    std::string const reply = "<Challenge>" + element("challengeId", challenge.id) +
                              element("challenger", sender) + element("challengedTo", receiver) +
                              element("status", "pending") + "</Challenge>";
    // Must stay last, since the message and the reply above read challenge.id. The key on the left
    // is looked up before the assignment empties the challenge.
    m_challenges[challenge.id] = std::move(challenge);
    return xml(reply);
}

PeerReply LeaderboardFake::challenge(Request const& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    std::optional<std::string> const player = sessionUser(request);
    if (!player)
        return badSession();
    auto const found = m_challenges.find(request.captures[0]);
    if (found == m_challenges.end())
        return refuse(404, "CHALLENGE_NOT_FOUND", "challengeId");
    Challenge const& c = found->second;
    // Only the two players of a challenge may read it; another signed-in player gets 403, and a
    // caller without a valid session was turned away before the lookup.
    if (*player != c.challenger && *player != c.challengedTo)
        return refuse(403, "NOT_A_PARTICIPANT", "py_uid");
    std::string body = "<Challenge>" + element("challenger", c.challenger) +
                       element("challengedTo", c.challengedTo) +
                       element("value", std::to_string(c.value)) + element("status", "pending") +
                       element("statTypeCode", c.statTypeCode) + element("comment", c.comment);
    if (request.queryValue("gamedata") == "true" && !c.gamedata.empty())
        body += element("binaryData", c.gamedata);
    return xml(body + "</Challenge>");
}

PeerReply LeaderboardFake::achievements(Request const& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    // Checking the user first keeps unknown ids out of m_achievements, because the [] below
    // creates an empty entry for an id it does not hold.
    if (!findUser(request.captures[0]))
        return unknownUser("pylonUserId");
    std::string body = "<Achievements>";
    for (auto const& [typeId, count] : m_achievements[request.captures[0]]) {
        body += "<Achievement>" + element("achievementTypeId", std::to_string(typeId)) +
                element("count", std::to_string(count)) + "</Achievement>";
    }
    return xml(body + "</Achievements>");
}

PeerReply LeaderboardFake::postAchievement(Request const& request) {
    std::string const& userId = request.captures[0];
    // The table is constant, so the search needs no lock. Its result is judged only after the
    // session, so a caller without one gets 401 even for an unknown code.
    AchievementType const* const type = achievementType(request.queryValue("achievementTypeCode"));
    std::lock_guard<std::mutex> hold(m_lock);
    if (sessionUser(request) != userId)
        return badSession();
    if (!type)
        return refuse(404, "ACHIEVEMENT_TYPE_NOT_FOUND", "achievementTypeCode");
    // A count not yet there starts at 0, so the first post answers 1 and each repeat adds one.
    int const count = ++m_achievements[userId][type->id];
    return xml("<Achievement>" + element("achievementTypeId", std::to_string(type->id)) +
               element("count", std::to_string(count)) + "</Achievement>");
}

// Reads only the constant table and so takes no lock.
PeerReply LeaderboardFake::achievementTypes(Request const&) {
    std::string body = "<AchievementTypes>";
    for (AchievementType const& type : ACHIEVEMENT_TYPES) {
        body += "<AchievementType>" + element("achievementTypeId", std::to_string(type.id)) +
                element("achievementTypeURI", "/achievementtypes/" + std::to_string(type.id)) +
                element("achievementTypeCode", type.code) + element("name", type.name) +
                element("description", type.description) +
                element("points", std::to_string(type.points)) + "</AchievementType>";
    }
    return xml(body + "</AchievementTypes>");
}

// The caller's address plays no part: the answer is whatever setCountry() last set, or the initial
// value.
PeerReply LeaderboardFake::ipLocation(Request const&) {
    std::lock_guard<std::mutex> hold(m_lock);
    return xml("<IPLocation>" + element("country", m_country) + "</IPLocation>");
}

// Sessions, their lifetime and the country are not written, so players have to sign in again after
// a load into a new instance.
nlohmann::json LeaderboardFake::saveState() const {
    std::lock_guard<std::mutex> hold(m_lock);
    nlohmann::json state = {{"nextId", m_nextId}};
    // Each list starts as an explicit array, so an empty one is saved as [] and not as null.
    state["users"] = nlohmann::json::array();
    for (auto const& [id, u] : m_users) {
        state["users"].push_back({{"id", u.id},
                                  {"displayName", u.displayName},
                                  {"deviceId", u.deviceId},
                                  {"socialId", u.socialId},
                                  {"socialToken", u.socialToken},
                                  {"backendId", u.backendId}});
    }
    state["stats"] = nlohmann::json::array();
    for (auto const& [id, s] : m_stats) {
        state["stats"].push_back({{"id", s.id},
                                  {"userId", s.userId},
                                  {"statTypeCode", s.statTypeCode},
                                  {"value", s.value},
                                  {"stringValue", s.stringValue},
                                  {"gamedata", s.gamedata},
                                  {"updated", s.updated}});
    }
    state["challenges"] = nlohmann::json::array();
    for (auto const& [id, c] : m_challenges) {
        state["challenges"].push_back({{"id", c.id},
                                       {"challenger", c.challenger},
                                       {"challengedTo", c.challengedTo},
                                       {"value", c.value},
                                       {"statTypeCode", c.statTypeCode},
                                       {"comment", c.comment},
                                       {"gamedata", c.gamedata}});
    }
    state["achievements"] = nlohmann::json::array();
    for (auto const& [userId, counts] : m_achievements) {
        // The nested map is flattened to one row for each user and type; a user whose map is empty
        // leaves no row.
        for (auto const& [typeId, count] : counts)
            state["achievements"].push_back(
                {{"userId", userId}, {"typeId", typeId}, {"count", count}});
    }
    return state;
}

// Merges into what is already there: a record with a known id replaces the old one, and others
// stay. A state that is no object changes nothing.
void LeaderboardFake::loadState(nlohmann::json const& state) {
    if (!state.is_object())
        return;
    // A key that is missing or holds no array counts as an empty list, so a partial state still
    // loads.
    auto listOf = [&state](char const* key) {
        return state.contains(key) && state[key].is_array() ? state[key] : nlohmann::json::array();
    };
    std::lock_guard<std::mutex> hold(m_lock);
    // The counter never goes back, or new records could take ids already in use: with 50 here and
    // 20 saved it stays 50.
    m_nextId = std::max<uint64_t>(m_nextId, static_cast<uint64_t>(jsonNumber(state, "nextId")));
    for (auto const& u : listOf("users")) {
        // The values are given by position, so their order has to follow the members of User; the
        // same holds for Stat and Challenge below.
        User user{jsonText(u, "id"),       jsonText(u, "displayName"), jsonText(u, "deviceId"),
                  jsonText(u, "socialId"), jsonText(u, "socialToken"), jsonText(u, "backendId")};
        // Records without an id are dropped, as they would all land under the same empty key.
        if (!user.id.empty())
            m_users[user.id] = std::move(user);
    }
    for (auto const& s : listOf("stats")) {
        Stat stat{jsonText(s, "id"),           jsonText(s, "userId"),
                  jsonText(s, "statTypeCode"), static_cast<int32_t>(jsonNumber(s, "value")),
                  jsonText(s, "stringValue"),  jsonText(s, "gamedata"),
                  jsonText(s, "updated")};
        if (!stat.id.empty())
            m_stats[stat.id] = std::move(stat);
    }
    for (auto const& c : listOf("challenges")) {
        Challenge challenge{
            jsonText(c, "id"),           jsonText(c, "challenger"),
            jsonText(c, "challengedTo"), static_cast<int32_t>(jsonNumber(c, "value")),
            jsonText(c, "statTypeCode"), jsonText(c, "comment"),
            jsonText(c, "gamedata")};
        if (!challenge.id.empty())
            m_challenges[challenge.id] = std::move(challenge);
    }
    for (auto const& a : listOf("achievements")) {
        // The count is set, not added, so loading the same state twice gives the same numbers.
        m_achievements[jsonText(a, "userId")][static_cast<int>(jsonNumber(a, "typeId"))] =
            static_cast<int>(jsonNumber(a, "count"));
    }
}

}  // namespace peers
