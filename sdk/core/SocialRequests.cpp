/*
 * Turns the numbered leaderboard-service request types into queued HTTP requests, and their XML
 * replies into SDK events or the next request. Outgoing, a type picks the URL, headers and body
 * from requestParams and the session record, so both must be filled before the request is
 * prepared. Incoming, a reply is checked for being a document, then for error elements, and only
 * then handed to its type's handler. Some handlers store their result in the session record and go
 * on under the same request id: 58 leads to 60 and then a chain, 67 to 65, and 56 to 59 when a
 * leaderboard is wanted.
 */
#include "sdk/core/SocialRequests.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/XmlReply.h"
#include "sdk/requests/ChainFactory.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace sdk {

namespace {

// The code of a reply that is not the document its type expects.
constexpr char kBadReplyCode[] = "-1001";

// One request as build fills it, before PrepareSocialRequest moves its parts into a request
// record. The body stays none unless a type sets one, and the method stays GET unless a type
// changes it.
struct Built {
    std::string url;
    std::string method = "GET";
    platform::Value::Dictionary headers;
    std::optional<std::string> body;
};

std::string encoded(std::string const& value) {
    return CoreController::stringURLEncode(value);
}

// A comma-separated id list in a path: each id encoded, the commas kept.
std::string encodedList(std::string const& list) {
    // Encoding the list in one go would also encode the commas that separate the ids. "a b,c" is
    // cut at index 3, so "a b" and "c" are encoded apart and rejoined with a plain comma. An empty
    // list gives empty text.
    std::string out;
    size_t start = 0;
    while (true) {
        size_t const comma = list.find(',', start);
        // For the last id the length passed is npos, which makes substr take everything up to the
        // end.
        out += encoded(list.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            return out;
        out += ',';
        start = comma + 1;
    }
}

std::string parameter(char const* key) {
    // A missing key and a value without a text form both come back as empty text, so callers
    // cannot tell them from a parameter that was given empty.
    platform::Value const* value = requestParams.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

std::string gameCode() {
    return mtxUserInfo ? mtxUserInfo->m_PylonGameCode : std::string();
}

// key=value& for each pair, the last too, values as they are.
std::string pairs(std::initializer_list<std::pair<char const*, std::string>> entries) {
    // The pairs "game"/"g1" and "application"/"x" give "game=g1&application=x&". Nothing is
    // encoded here, so a value holding "&" or "=" would change the fields the service reads.
    std::string text;
    for (auto const& [key, value] : entries)
        text += std::string(key) + "=" + value + "&";
    return text;
}

// Appends without looking for an earlier header of the same name, so adding a name twice leaves
// two entries in the list.
void addHeader(Built& built, std::string name, std::string value) {
    built.headers.emplace_back(std::move(name), platform::Value(std::move(value)));
}

void addSessionHeaders(Built& built) {
    // The session key header is left out when there is no key, while py_uid is added in either
    // case, with empty text when the current user has no leaderboard id.
    Social_Info const& state = socialInfo();
    if (state.pySessionKey)
        addHeader(built, "py_session_key", *state.pySessionKey);
    addHeader(built, "py_uid", state.getSocialCurrentUserPylonId().value_or(std::string()));
}

// False when the type queues nothing.
bool build(int type, int requestId, Built& built) {
    // The slots are copied into the request's text here, so changing the session record afterwards
    // does not alter a request that is already queued. A slot has to hold its value before
    // PrepareSocialRequest is called.
    Social_Info& state = socialInfo();
    std::string const base = GetPylonServerUrl();
    std::string const game = gameCode();
    int const sellId = mtxUserInfo ? mtxUserInfo->m_iAppSellId : 0;
    // Added ahead of the switch so that every type carries it: platform "iphone", game "g1" and
    // version "2.0" give "iphone_g1_2.0".
    addHeader(built, "py_client_version", state.platform + "_" + game + "_" + state.gameVersion);
    switch (type) {
        case 54:
            built.url = base + "/py/users?application=" + encoded(parameter("application")) +
                        "&applicationUserId=" + encoded(parameter("applicationUserId"));
            return true;
        case 55:
            built.method = "POST";
            built.url = base + "/py/users";
            addHeader(built, "py_auth_method", parameter("authMethod"));
            addHeader(built, "py_auth_params", parameter("authParams"));
            built.body = pairs({{"game", game},
                                {"application", parameter("application")},
                                {"applicationUserId", parameter("applicationUserId")}});
            return true;
        // Both types post the same friendsList slot to the same address and differ only in the
        // field name, which tells the service what kind of ids the slot holds. For 60 they are the
        // leaderboard-service ids that leaderboardPage has just written there.
        case 56:
        case 60:
            built.method = "POST";
            built.url = base + "/py/userlist";
            built.body =
                pairs({{"game", game},
                       {"application", state.appName},
                       {type == 56 ? "applicationUserIds" : "userIds", state.friendsList}});
            return true;
        case 57:
            built.url = base + "/py/users/" + encoded(parameter("pylonUserId")) +
                        "/token?game=" + encoded(game) + "&sellId=" + std::to_string(sellId);
            addHeader(built, "py_auth_method", parameter("authMethod"));
            addHeader(built, "py_auth_params", parameter("authParams"));
            addHeader(built, "iphone_udid", GetDeviceId());
            addHeader(built, "meridian_uid", parameter("meridianUserId"));
            return true;
        // The period is attached to the URL as it stands, without encoding, so a period that is
        // not empty must bring its own leading "&" and key. Type 59 does the same.
        case 58:
            built.url = base + "/py/stats?game=" + encoded(game) +
                        "&statTypeCode=" + encoded(state.currentStatType) + "&count=25&rank=true" +
                        state.currentPeriod;
            return true;
        // The ids are part of the path here, not a query field, which is why they go through
        // encodedList and keep their commas.
        case 59:
            built.url = base + "/py/userlist/" + encodedList(state.friendsList) +
                        "/stats?game=" + encoded(game) +
                        "&rank=true&statTypeCode=" + encoded(state.currentStatType) +
                        "&realTime=true" + state.currentPeriod;
            return true;
        case 61:
            built.method = "POST";
            built.url = base + "/py/users/" +
                        encoded(state.getSocialCurrentUserPylonId().value_or(std::string())) +
                        "/stats?game=" + encoded(game) +
                        "&statTypeCode=" + encoded(state.currentStatType);
            addSessionHeaders(built);
            // The body is the text last stored in the record by setPostParams or
            // setPostParamsData, so it has to be set before this request is prepared. Type 66
            // takes its body from the same place.
            built.body = state.getParamsData();
            return true;
        case 65:
            built.url = base + "/py/users/" + encoded(state.achievementsUserId) +
                        "/achievement?game=" + encoded(game);
            return true;
        case 66: {
            std::optional<std::string> const user = state.getSocialCurrentUserPylonId();
            // The user's id is part of the path, so without one there is no address to post to.
            // The failure is reported from here because no reply will ever arrive for this request
            // id, and the false result keeps the half-filled request from being queued.
            if (!user) {
                PRINT_LOG("*** Error, attempting to POST ACHIEVEMENT with pylonUserId==nil ***");
                MTX_Events_Send_Delayed(MTXEvent::AchievementOfTypeFailed, requestId,
                                        CreateStandardErrorDictionary("", "", "-1006", "", ""));
                return false;
            }
            built.method = "POST";
            built.url = base + "/py/users/" + encoded(*user) +
                        "/achievement?game=" + encoded(game) +
                        "&achievementTypeCode=" + encoded(state.achievementTypeCode);
            addSessionHeaders(built);
            built.body = state.getParamsData();
            return true;
        }
        case 67:
            built.url = base + "/py/achievementtypes?game=" + encoded(game);
            return true;
        case 69: {
            std::string const method = parameter("method");
            // The method arrives as a code in text: "1" is POST, "2" is PUT, and anything else,
            // including a missing parameter, is GET.
            built.method = method == "1" ? "POST" : method == "2" ? "PUT" : "GET";
            // The uri parameter is joined on directly and not encoded, so it must start with its
            // own slash and already be in URL form.
            built.url = base + "/py" + parameter("uri");
            // Unlike addSessionHeaders, this sends the user id only together with a session key,
            // and leaves the header out altogether when there is no id.
            if (state.pySessionKey) {
                addHeader(built, "py_session_key", *state.pySessionKey);
                if (std::optional<std::string> const user = state.getSocialCurrentUserPylonId())
                    addHeader(built, "py_uid", *user);
            }
            // The caller's own headers come last and are appended, so they add to the ones above
            // and do not replace them.
            if (platform::Value const* headers = requestParams.find("headers");
                headers && headers->asDictionary()) {
                for (auto const& [name, value] : *headers->asDictionary())
                    addHeader(built, name, value.toText().value_or(std::string()));
            }
            // Bodies go out with POST alone.
            if (built.method == "POST")
                built.body = parameter("bodyString");
            return true;
        }
        case 70:
            built.method = "POST";
            built.url = base + "/py/userlist";
            built.body = "game=" + game + "&application=" + state.appName +
                         "&applicationUserIds=" + parameter("meridianIds") + "&";
            return true;
        case 73:
            built.url = base + "/py/iplocation";
            return true;
        default:
            return false;
    }
}

// The gate for both directions: PrepareSocialRequest and SocialResponse_CallBack refuse whatever
// is not listed here. A new type needs an entry here as well as a case in build.
bool isSocialType(int type) {
    return (type >= 54 && type <= 61) || (type >= 65 && type <= 67) || type == 69 || type == 70 ||
           type == 73;
}

void sendPlain(int event, int requestId, platform::Value const& payload = platform::Value()) {
    MTX_Events_Send(event, requestId, payload);
}

// A chain waiting for the id and event takes it; otherwise the owner does.
void sendCR(int event, int requestId, platform::Value const& payload = platform::Value()) {
    MTX_Events_Send_By_CRManager(event, requestId, payload);
}

// Maps a failed request to the failure event its waiting party expects. The types sent through
// sendCR can be steps of a chain, which then gets the failure before the owner does; the others go
// straight to the owner. Types 58, 60, 69 and 73 have no failure event of their own and share the
// general one.
void sendTypeError(int type, int requestId, platform::Value const& error) {
    switch (type) {
        case 54:
            sendCR(MTXEvent::LeaderboardUserLookupFailed, requestId, error);
            break;
        case 55:
            sendCR(MTXEvent::LeaderboardUserCreateFailed, requestId, error);
            break;
        case 56:
            // The list was stored before its ids were asked for, so it is dropped here; otherwise
            // friends without a leaderboard id would remain in the record after the failure.
            socialInfo().friendsArray.clear();
            sendPlain(MTXEvent::FriendListFailed, requestId, error);
            break;
        case 57:
            sendCR(MTXEvent::LeaderboardSessionTokenFailed, requestId, error);
            break;
        case 59:
            sendPlain(MTXEvent::FriendsLeaderboardFailed, requestId, error);
            break;
        case 61:
            sendPlain(MTXEvent::UserStatsFailed, requestId, error);
            break;
        // Both types fail with the same event because 67 is the first half of the achievements
        // fetch that 65 completes.
        case 65:
        case 67:
            sendCR(MTXEvent::AchievementsFailed, requestId, error);
            break;
        case 66:
            sendPlain(MTXEvent::AchievementOfTypeFailed, requestId, error);
            break;
        case 70:
            sendCR(MTXEvent::LeaderboardIdsFailed, requestId, error);
            break;
        default:
            sendCR(MTXEvent::LeaderboardServiceFailed, requestId, error);
            break;
    }
}

platform::Value badReply() {
    return CreateStandardErrorDictionary("", "", kBadReplyCode, "", "");
}

// Takes the user id from the resource address: "/users/42" gives "42". A bare "/users/" is passed
// over because nothing follows the prefix, and when several resources match, the last one counts.
// A reply without a match is reported as a failed lookup.
void lookedUpUser(XmlReply const& reply, int requestId) {
    constexpr std::string_view PREFIX = "/users/";
    std::optional<std::string> id;
    for (XmlReply::Node resource : reply.select("//Resources")) {
        std::string const uri = XmlReply::child(resource, "URI");
        if (uri.size() > PREFIX.size() && uri.compare(0, PREFIX.size(), PREFIX) == 0)
            id = uri.substr(PREFIX.size());
    }
    if (!id) {
        sendCR(MTXEvent::LeaderboardUserLookupFailed, requestId, badReply());
        return;
    }
    platform::Value payload = platform::Value::dictionary();
    payload.set("pylonUserId", *id);
    sendCR(MTXEvent::LeaderboardUserFound, requestId, payload);
}

void sessionToken(XmlReply const& reply, int requestId) {
    std::optional<std::string> key;
    std::optional<int> seconds;
    for (XmlReply::Node token : reply.select("//Token")) {
        std::string const found = XmlReply::child(token, "sessionKey");
        if (found.empty())
            continue;
        // Key and lifetime are taken from the same token, so a later token with a key replaces
        // both, even when its own lifetime cannot be read. A lifetime is never paired with another
        // token's key.
        key = found;
        seconds = secondsToExpiration(XmlReply::child(token, "expirationDate"));
    }
    if (!key) {
        sendCR(MTXEvent::LeaderboardSessionTokenFailed, requestId, badReply());
        return;
    }
    platform::Value payload = platform::Value::dictionary();
    payload.set("sessionKey", *key);
    // An unreadable lifetime does not spoil the session: the key is still delivered, just without
    // this entry.
    if (seconds)
        payload.set("secondsToExpiration", std::to_string(*seconds));
    sendCR(MTXEvent::LeaderboardSessionToken, requestId, payload);
}

// The backend's id comes first, the leaderboard service's second. Both are plain strings, so
// swapped arguments would compile and reverse the mapping.
platform::Value idPair(std::string const& meridianId, std::string const& pylonId) {
    platform::Value pair = platform::Value::dictionary();
    pair.set("meridianId", meridianId);
    pair.set("pylonId", pylonId);
    return pair;
}

// Fills the leaderboard ids into the friends already stored in the record, matching on the
// application user id. Users in the reply who match no stored friend are ignored, so the reply
// never adds friends.
void friendIds(XmlReply const& reply, int requestId) {
    Social_Info& state = socialInfo();
    for (XmlReply::Node user : reply.select("//User")) {
        std::string const appUserId = XmlReply::child(user, "applicationUserId");
        auto const friendOf = std::find_if(
            state.friendsArray.begin(), state.friendsArray.end(),
            [&](SocialUser const& known) { return known.pylonApplicationUserId == appUserId; });
        if (friendOf != state.friendsArray.end())
            friendOf->pylonUserId = XmlReply::child(user, "pylonUserId");
    }
    // Built from the whole friends list and not from the reply, so a friend the service did not
    // return is included too, with whatever id was known before or with empty text.
    platform::Value pairs = platform::Value::array();
    for (SocialUser const& known : state.friendsArray)
        pairs.append(
            idPair(known.pylonApplicationUserId.value_or(""), known.pylonUserId.value_or("")));
    state.updateMeridianIdPylonIdMapWithArray(pairs);
    // When the friends were only needed for a leaderboard, the work goes on with type 59 under the
    // same request id and no friend-list event is sent. This comes after the matching because the
    // statistics are later joined to friends by the ids stored above.
    if (state.gettingLeaderboard) {
        mtxController->addState(59, requestId);
        return;
    }
    platform::Value list = platform::Value::array();
    for (SocialUser const& known : state.friendsArray)
        list.append(known.toValue());
    platform::Value payload = platform::Value::dictionary();
    payload.set("friendsList", std::move(list));
    sendPlain(MTXEvent::FriendListDone, requestId, payload);
}

// First half of a leaderboard page: the rows hold only leaderboard ids, so they are stored under
// the request id, keyed by user id, and type 60 is started to find out who those users are. Both
// the board and friendsList must be set before that state is added, since the request and its
// reply handler read them.
void leaderboardPage(XmlReply const& reply, int requestId) {
    Social_Info& state = socialInfo();
    platform::Value board = platform::Value::dictionary();
    std::string ids;
    for (XmlReply::Node stat : reply.select("//Stat")) {
        std::string const userId = XmlReply::child(stat, "userId");
        platform::Value entry = platform::Value::dictionary();
        entry.set("value", XmlReply::child(stat, "value"));
        entry.set("rank", XmlReply::child(stat, "rank"));
        entry.set("metadata",
                  CoreController::stringURLDecode(XmlReply::child(stat, "stringValue")));
        board.set(userId, std::move(entry));
        ids += userId + ",";
    }
    // The loop leaves a comma after each id, so "7,9," becomes "7,9". A page without rows has
    // nothing to remove, and pop_back on an empty string would be undefined.
    if (!ids.empty())
        ids.pop_back();
    state.setLeaderboard(std::move(board), requestId);
    state.friendsList = ids;
    mtxController->addState(60, requestId);
}

// Joins each statistics row with the friend or the current user it belongs to and sends the result
// ordered by rank. Rows that match neither are dropped.
void friendsStats(XmlReply const& reply, int requestId) {
    Social_Info const& state = socialInfo();
    std::optional<std::string> const self = state.getSocialCurrentUserPylonId();
    std::vector<SocialUser> ranked;
    for (XmlReply::Node stat : reply.select("//Stat")) {
        std::string const userId = XmlReply::child(stat, "userId");
        // The user is taken by value, so score, rank and metadata land on a copy and the friends
        // in the record keep their own. An unreadable score or rank counts as 0.
        auto scored = [&](SocialUser user) {
            user.score = statValue(XmlReply::child(stat, "value")).value_or(0);
            user.rank = statRank(XmlReply::child(stat, "rank"));
            user.metaData = CoreController::stringURLDecode(XmlReply::child(stat, "stringValue"));
            ranked.push_back(std::move(user));
        };
        auto const friendOf =
            std::find_if(state.friendsArray.begin(), state.friendsArray.end(),
                         [&](SocialUser const& known) { return known.pylonUserId == userId; });
        if (friendOf != state.friendsArray.end())
            scored(*friendOf);
        // The id comes from the current user and is none without one, so currentUser may be
        // dereferenced once self is set.
        if (self && *self == userId)
            scored(*state.currentUser);
    }
    // The stable sort keeps users of equal rank in the order of the reply. Rank 0, which statRank
    // gives for unreadable text, sorts ahead of rank 1.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](SocialUser const& a, SocialUser const& b) { return a.rank < b.rank; });
    platform::Value list = platform::Value::array();
    for (SocialUser const& user : ranked)
        list.append(user.toValue());
    platform::Value payload = platform::Value::dictionary();
    payload.set("leaderkey", std::move(list));
    sendPlain(MTXEvent::FriendsLeaderboardReady, requestId, payload);
}

// One user under both ids: the leaderboard service's own and the one the backend application
// knows.
struct ServiceUser {
    std::string pylonUserId;
    std::string applicationUserId;
};

// The users of the backend ("meridian") among the reply's users.
std::vector<ServiceUser> backendUsers(XmlReply const& reply) {
    std::vector<ServiceUser> users;
    for (XmlReply::Node user : reply.select("//User")) {
        // The user list can name other applications, whose user ids mean nothing to the backend.
        if (XmlReply::child(user, "application") != "meridian")
            continue;
        users.push_back(
            {XmlReply::child(user, "pylonUserId"), XmlReply::child(user, "applicationUserId")});
    }
    return users;
}

// Second half of a leaderboard page: adds the backend ids to the stored rows, then starts a chain
// that fetches the user records for those ids. The page itself is not sent from here.
void leaderboardUsers(XmlReply const& reply, int requestId) {
    Social_Info& state = socialInfo();
    platform::Value board = platform::Value::dictionary();
    // Works on a copy of the stored board and writes it back after the loop. If nothing is stored
    // for the id, an empty board takes its place and no row is updated.
    if (platform::Value const* kept = state.getLeaderboard(requestId); kept && kept->asDictionary())
        board = *kept;
    platform::Value ids = platform::Value::array();
    platform::Value pairs = platform::Value::array();
    for (ServiceUser const& user : backendUsers(reply)) {
        ids.append(user.applicationUserId);
        pairs.append(idPair(user.applicationUserId, user.pylonUserId));
        // Only users with a row on the page are updated; the others still add to the id map and to
        // the ids the chain asks for. The row is copied, extended and set again, because find
        // gives read-only access.
        if (platform::Value const* entry = board.find(user.pylonUserId); entry) {
            platform::Value updated = *entry;
            updated.set("applicationUserId", user.applicationUserId);
            updated.set("pylonUserId", user.pylonUserId);
            board.set(user.pylonUserId, std::move(updated));
        }
    }
    state.updateMeridianIdPylonIdMapWithArray(pairs);
    state.setLeaderboard(std::move(board), requestId);
    // didReceiveUserInfo receives no request id of its own, so the record has to remember which
    // stored page the coming user records belong to.
    state.requestId = requestId;
    ChainStart start;
    start.name = "CRPostUserListStatsGetUserInfo";
    start.inputs.set("meridianIds", std::move(ids));
    start.requestId = requestId;
    start.successEvent = -1;
    start.errorEvent = MTXEvent::FriendsLeaderboardFailed;
    // The request id must outlive the chain, because the page is still stored under it and is
    // released by didReceiveUserInfo.
    start.removeRequestIdOnFinish = false;
    startChain(start);
    mtxController->bResponseInPending = false;
}

void achievementTypes(XmlReply const& reply, int requestId) {
    std::vector<SocialAchievement> types;
    for (XmlReply::Node type : reply.select("//AchievementType")) {
        platform::Value fields = platform::Value::dictionary();
        for (auto& [name, text] : XmlReply::children(type))
            fields.set(std::move(name), std::move(text));
        types.push_back(SocialAchievement::initWithDictionaryContents(fields));
    }
    // The fresh list replaces the old one before type 65 is added, because that reply only marks
    // entries in this list. It also clears marks left from an earlier fetch.
    socialInfo().achievementTypes = std::move(types);
    mtxController->addState(65, requestId);
}

// Marks the held achievements directly in the record's type list and then sends the whole list, so
// types the player does not hold are delivered as well. An achievement whose type is not in the
// list is skipped, and without types the list goes out empty.
void achievements(XmlReply const& reply, int requestId) {
    std::vector<SocialAchievement>& types = socialInfo().achievementTypes;
    for (XmlReply::Node held : reply.select("//Achievement")) {
        std::string const id = XmlReply::child(held, "achievementTypeId");
        auto const type = std::find_if(types.begin(), types.end(), [&](SocialAchievement const& t) {
            return t.achievementId == id;
        });
        if (type == types.end())
            continue;
        type->count = statRank(XmlReply::child(held, "count"));
        type->userHasAchievement = true;
    }
    platform::Value list = platform::Value::array();
    for (SocialAchievement const& type : types)
        list.append(type.toValue());
    platform::Value payload = platform::Value::dictionary();
    payload.set("achievementList", std::move(list));
    sendCR(MTXEvent::AchievementsReady, requestId, payload);
}

// Answers with the pairs the reply contains, which may be fewer than were asked for; an empty list
// still counts as success.
void idPairs(XmlReply const& reply, int requestId) {
    platform::Value pairs = platform::Value::array();
    for (ServiceUser const& user : backendUsers(reply))
        pairs.append(idPair(user.applicationUserId, user.pylonUserId));
    platform::Value payload = platform::Value::dictionary();
    payload.set("idPairs", std::move(pairs));
    payload.set("resultCode", "0");
    sendCR(MTXEvent::LeaderboardIdsReady, requestId, payload);
}

}  // namespace

// Accepts a number only when it fills the whole text: "-5" gives -5, while "", "12a", " 12" and
// "+12" give none. A number too large for 64 bits also gives none, since from_chars reports it as
// an error.
std::optional<int64_t> statValue(std::string const& text) {
    int64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int statRank(std::string const& text) {
    std::optional<int64_t> const rank = statValue(text);
    // The range is checked before the cast, so "3000000000" gives 0 and not a wrapped number.
    // Callers therefore cannot tell an unreadable rank from a real 0.
    if (!rank || *rank < std::numeric_limits<int>::min() || *rank > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(*rank);
}

// Reads a lifetime of exactly four parts: "0:1:30:0" is 3600 + 1800 = 5400 seconds. Empty,
// negative or missing parts give none.
std::optional<int> secondsToExpiration(std::string const& text) {
    // Days, hours, minutes, seconds; each at most six digits, so the sum stays in range.
    constexpr int64_t SCALE[] = {86400, 3600, 60, 1};
    int64_t total = 0;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part runs to the end of the text, so a fifth part as in "0:0:1:2:3" leaves
        // "2:3" there, which statValue refuses.
        size_t const end = part < 3 ? text.find(':', start) : text.size();
        if (end == std::string::npos || end == start || end - start > 6)
            return std::nullopt;
        std::optional<int64_t> const number = statValue(text.substr(start, end - start));
        if (!number || *number < 0)
            return std::nullopt;
        total += *number * SCALE[part];
        start = end + 1;
    }
    // Six digits of days can reach 999999 * 86400, about 86 billion, which fits the 64-bit sum but
    // not the int that is returned.
    if (total > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(total);
}

// False means the type is not one of these or there is no controller. True means the type was
// dealt with here, even when nothing was queued, as for an achievement without a user.
bool PrepareSocialRequest(int type, int requestId) {
    if (!isSocialType(type) || !mtxController)
        return false;
    Built built;
    if (!build(type, requestId, built)) {
        // Nothing goes out, so the parameters are emptied and cannot be picked up by the next
        // request that reads them.
        requestParams = platform::Value::dictionary();
        return true;
    }
    CoreController& controller = *mtxController;
    controller.queueRequestRecord(
        controller.makeRequestRecord(requestId, std::move(built.url), std::move(built.method),
                                     std::move(built.headers), std::move(built.body)));
    return true;
}

void SocialResponse_CallBack(int type, std::optional<std::string> const& text, int requestId) {
    // Only the service's own types; the messages' type 68 is no XML document and has its own
    // handler, and the numbers between them name no request.
    if (!mtxController || !isSocialType(type))
        return;
    std::string const reply = text.value_or(std::string());
    // Masking walks the whole reply: only for a log line that is written.
    if (IsDebugEnabled())
        PRINT_LOG("response: '%s'\nLength: %d State: %d", MaskSecrets(reply).c_str(),
                  static_cast<int>(reply.size()), type);
    XmlReply const document(reply);
    // A missing reply was turned into empty text above, so it is judged by the same check as any
    // other text that is not a document.
    if (!document.isDocument()) {
        sendTypeError(type, requestId, badReply());
        return;
    }
    // The service reports its failures inside a well-formed document, so this has to come before
    // the type handlers, which would otherwise search it for their own elements. Only the first
    // error is used.
    std::vector<XmlReply::Node> const errors = document.select("//error");
    if (!errors.empty()) {
        XmlReply::Node const first = errors.front();
        platform::Value const error = CreateStandardErrorDictionary(
            XmlReply::attribute(first, "type"), XmlReply::attribute(first, "field"),
            XmlReply::attribute(first, "code"), XmlReply::attribute(first, "reason"),
            XmlReply::attribute(first, "severity"));
        // The general error event goes out for every type with id -1, ahead of the type's own
        // failure event, which carries the real request id.
        SBSendGameEvent(MTXEvent::LeaderboardErrorElement, -1, error);
        sendTypeError(type, requestId, error);
        return;
    }
    switch (type) {
        case 54:
            lookedUpUser(document, requestId);
            break;
        case 55:
            sendCR(MTXEvent::LeaderboardUserCreated, requestId);
            break;
        case 56:
            friendIds(document, requestId);
            break;
        case 57:
            sessionToken(document, requestId);
            break;
        case 58:
            leaderboardPage(document, requestId);
            break;
        case 59:
            friendsStats(document, requestId);
            break;
        case 60:
            leaderboardUsers(document, requestId);
            break;
        case 61:
            sendPlain(MTXEvent::UserStatsReady, requestId);
            break;
        case 65:
            achievements(document, requestId);
            break;
        case 66:
            sendPlain(MTXEvent::AchievementOfTypeReady, requestId);
            break;
        case 67:
            achievementTypes(document, requestId);
            break;
        case 70:
            idPairs(document, requestId);
            break;
        // Types 69 and 73 end up here: without an error element, their documents cause no event in
        // this function.
        default:
            break;
    }
    PRINT_LOG("Response End: State: %d", type);
}

void IpLocationReply(std::optional<std::string> const& text, int requestId) {
    XmlReply const document(text.value_or(std::string()));
    std::vector<XmlReply::Node> const errors = document.select("//error");
    if (!errors.empty()) {
        std::string const code = XmlReply::attribute(errors.back(), "code");
        std::optional<int64_t> const number = statValue(code);
        // Splits the failures by the range of the code: "-1001" lies within -9999 to -1 and
        // becomes the general failure, while "12", "0" or a code that is no number becomes the
        // location failure. The code's text is the payload in both cases.
        bool const transport = number && *number >= -9999 && *number <= -1;
        sendCR(transport ? MTXEvent::GenericFailure : MTXEvent::IpLocationFailed, requestId, code);
        return;
    }
    std::string country;
    for (XmlReply::Node location : document.select("//IPLocation")) {
        for (auto const& [name, value] : XmlReply::children(location)) {
            if (name == "country")
                country = value;
        }
    }
    // A reply without a country leaves the text empty and fails here too, along with one-letter
    // values and the service's own "UNKNOWN".
    if (country.size() < 2 || country == "UNKNOWN") {
        sendCR(MTXEvent::IpLocationFailed, requestId, "-1011");
        return;
    }
    // Stored before the event is sent, so a handler of that event already finds the new country in
    // the user info. On failure the earlier country is kept.
    if (mtxUserInfo)
        mtxUserInfo->m_Country = country;
    sendCR(MTXEvent::IpLocation, requestId, country);
}

}  // namespace sdk
