/*
 * Turns calls about accounts, friends, avatars and privacy settings into HTTP requests and their
 * replies into events. A request method packs its arguments into a dictionary and queues it under
 * a state number through addState. That number is the key into one table: PrepareRequest takes the
 * method, server, path, headers and body from the row, and OnNetworkDone takes from the same row
 * how the reply is read and which event reports it. The dictionary's "params" text is the query,
 * while its other entries feed path places, headers or the posted body. The friends and avatar
 * addresses are fixed in the constructor. A request with an empty token is answered at once with a
 * failure event and id 0 where a method checks for it.
 */
#include "sdk/requests/QKMTX_TESSELModule.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Hex.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"

#include <unicode/udat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using platform::Value;

// The id as "%llu".
std::string idText(uint64_t id) {
    return std::to_string(id);
}

// Free text goes through here before it is joined into a query, because the callers write the "&"
// and "=" themselves: a raw "&" in a password would begin a new pair.
std::string encodedQuery(std::string const& text) {
    return stringURLEncodeForGetHttpMethod(text);
}

// Starts the dictionary of a request that has a query. Callers may set more entries beside
// "params", such as a token or a path value; PrepareRequest does not add those to the query.
Value withParams(std::string params) {
    Value dict = Value::dictionary();
    dict.set("params", std::move(params));
    return dict;
}

// Order and duplicates are kept, and an empty input gives an empty array rather than no value.
Value textList(std::vector<std::string> const& texts) {
    Value list = Value::array();
    for (std::string const& text : texts)
        list.append(text);
    return list;
}

// The words of the opt-in requests, and "EVERYONE" is also what emailOptInResult compares with.
// SetProfilePrivacy needs another spelling, so it does not use this.
char const* audienceText(bool everyone) {
    return everyone ? "EVERYONE" : "NO_ONE";
}

// "quarryId=%llu&friendId=%llu" with the token beside it: the friends server's pair requests.
Value friendPair(uint64_t quarryId, uint64_t friendId, std::string const& authToken) {
    // Decimal ids need no encoding. The token stays out of the query because the rows using this
    // pair send it as a header.
    Value params = withParams("quarryId=" + idText(quarryId) + "&friendId=" + idText(friendId));
    params.set("authToken", authToken);
    return params;
}

// An empty query with the own id (as a number) for the path and the token.
Value ownIdInPath(uint64_t quarryId, std::string const& authToken) {
    // The id is stored as a signed number, so it has to be below 2^63 to keep its value when
    // pathOf turns it into text.
    Value params = withParams(std::string());
    params.set("quarryId", static_cast<int64_t>(quarryId));
    params.set("authToken", authToken);
    return params;
}

// Selects the base address in PrepareRequest, and also whether an empty "initParams" is set.
enum class Server { User, Friends, Avatar };
// None leaves "postdict" out of the request. Params posts the whole dictionary, path values and
// token included. Empty posts a dictionary without entries, for a call whose path already says
// everything.
enum class Body { None, Params, Empty };
// What the success and error events carry: the reply itself, or a result read from XML.
enum class Result {
    // Reply and EmailOptIn are the two kinds not read from XML, and OnNetworkDone names both when
    // it decides whether a body must be a document. A further kind that needs no XML has to be
    // added to that test as well.
    Reply,
    ErrorOnly,
    ReceivedInvites,
    SentInvites,
    Galleries,
    GalleryAvatars,
    UserAvatars,
    EmailOptIn,
    ProfileVisible,
    ProfilePrivacy,
    SetProfilePrivacy,
    FriendIds,
};

// One module state: its request and its two events. Friends and avatar requests send no
// initial query (state 39 excepted); the "%@" places of the path take the named parameters.
struct StateRow {
    // The number given to addState. It must be unique in the table, since rowOf returns the first
    // match.
    int state;
    char const* method;
    Server server;
    char const* path;
    // Names of the dictionary entries for the "%@" places, in path order. Unused places are null,
    // which ends the loop in pathOf.
    char const* pathKeys[2];
    char const* version;
    bool jsonContent;
    // Rows without this flag whose call needs a token, such as 22, 35, 41 and 42, carry it in the
    // query instead.
    bool authTokenHeader;
    Body body;
    // The event ids follow no fixed order: state 1 has 164 for success and 163 for error, state 2
    // has 289 and 290. Copy both with care when adding a row.
    int success;
    int error;
    Result result;
};

// In the table the POST rows use 1.0.2, and the GET and PUT rows 1.0.0.
constexpr char V100[] = "1.0.0";
constexpr char V102[] = "1.0.2";

// clang-format off
StateRow const STATES[] = {
    {1, "GET", Server::User, "/user/api/iphone/authenticateUser", {}, V100, false, false, Body::None, 164, 163, Result::Reply},
    {2, "POST", Server::User, "/user/api/core/setUserName", {}, V102, true, false, Body::Params, 289, 290, Result::Reply},
    {3, "GET", Server::User, "/user/api/core/getAuthToken", {}, V100, false, false, Body::None, 263, 264, Result::Reply},
    {5, "POST", Server::User, "/user/api/core/getRegisteredUsersByEmail", {}, V102, true, false, Body::Params, 184, 183, Result::Reply},
    {6, "GET", Server::User, "/user/api/core/isUsernameAvailableWithProfanity", {}, V100, false, false, Body::None, 187, 188, Result::Reply},
    {8, "POST", Server::User, "/user/api/core/getUserInfo", {}, V102, true, false, Body::Params, 166, 165, Result::Reply},
    {9, "GET", Server::User, "/user/api/core/searchUserByEmailOrUsername", {}, V100, false, false, Body::None, 191, 192, Result::Reply},
    {10, "GET", Server::User, "/user/api/core/forgotPassword", {}, V100, false, false, Body::None, 250, 249, Result::Reply},
    {15, "GET", Server::User, "/user/api/core/getDocument", {}, V100, false, false, Body::None, 198, 197, Result::Reply},
    {17, "POST", Server::User, "/user/api/core/registerUser", {}, V102, true, false, Body::Params, 248, 247, Result::Reply},
    {18, "POST", Server::User, "/user/api/core/mapFacebookUser", {}, V102, false, true, Body::Params, 271, 272, Result::Reply},
    {22, "PUT", Server::User, "/user/api/core/changeUserPassword", {}, V100, false, false, Body::None, 196, 195, Result::Reply},
    {23, "GET", Server::Friends, "/friends/deleteFriend", {}, V100, false, true, Body::None, 203, 204, Result::ErrorOnly},
    {24, "GET", Server::Friends, "/friends/inviteFriend", {}, V100, false, true, Body::None, 100, 101, Result::ErrorOnly},
    {25, "GET", Server::Friends, "/friends/confirmInvitation", {}, V100, false, true, Body::None, 199, 200, Result::ErrorOnly},
    {26, "GET", Server::Friends, "/friends/rejectInvitation", {}, V100, false, true, Body::None, 201, 202, Result::ErrorOnly},
    {27, "GET", Server::Friends, "/friends/retrieveInvitation", {}, V100, false, true, Body::None, 171, 172, Result::ReceivedInvites},
    {28, "GET", Server::Friends, "/friends/user/%@/pendingfriends", {"quarryId"}, V100, false, true, Body::None, 169, 170, Result::SentInvites},
    {30, "GET", Server::Friends, "/friends/blockUser", {}, V100, false, true, Body::None, 207, 208, Result::ErrorOnly},
    {31, "GET", Server::Friends, "/friends/unblockUser", {}, V100, false, true, Body::None, 209, 210, Result::ErrorOnly},
    {33, "POST", Server::User, "/user/api/core/searchUserByFacebookIds", {}, V102, true, false, Body::Params, 213, 214, Result::Reply},
    {34, "GET", Server::User, "/user/api/core/getFacebookOptinStatus", {}, V100, false, false, Body::None, 215, 216, Result::Reply},
    {35, "PUT", Server::User, "/user/api/core/changeFacebookOptinStatus", {}, V100, false, false, Body::None, 217, 218, Result::Reply},
    {36, "GET", Server::Avatar, "/avatar/galleries/frontend", {}, V100, false, true, Body::None, 221, 222, Result::Galleries},
    {37, "GET", Server::Avatar, "/avatar/gallery/%@/avatars", {"galleryId"}, V100, false, true, Body::None, 223, 224, Result::GalleryAvatars},
    {38, "GET", Server::Avatar, "/avatar/user/%@/avatars", {"userIds"}, V100, false, true, Body::None, 108, 109, Result::UserAvatars},
    {39, "POST", Server::Avatar, "/avatar/%@/user/%@", {"avatarId", "quarryId"}, V102, false, true, Body::Empty, 237, 238, Result::Reply},
    {40, "GET", Server::User, "/user/api/core/getEmailOptinStatus", {}, V100, false, false, Body::None, 173, 174, Result::EmailOptIn},
    {41, "PUT", Server::User, "/user/api/core/changeEmailOptinStatus", {}, V100, false, false, Body::None, 225, 226, Result::Reply},
    {42, "PUT", Server::User, "/user/api/core/changeEmailOptinStatus", {}, V100, false, false, Body::None, 227, 228, Result::Reply},
    {43, "POST", Server::User, "/user/api/core/searchUserByEmails", {}, V102, true, false, Body::Params, 229, 230, Result::Reply},
    {44, "POST", Server::User, "/user/api/core/reportUser", {}, V102, false, true, Body::Params, 239, 240, Result::Reply},
    {45, "GET", Server::Friends, "/friends/user/%@/visibility/friend/%@", {"quarryId", "friendQuarryId"}, V100, false, true, Body::None, 255, 256, Result::ProfileVisible},
    {46, "GET", Server::Friends, "/friends/user/%@/visibility", {"quarryId"}, V100, false, true, Body::None, 179, 180, Result::ProfilePrivacy},
    {47, "POST", Server::Friends, "/friends/user/%@/visibility", {"quarryId"}, V102, false, true, Body::Params, 257, 258, Result::SetProfilePrivacy},
    {48, "GET", Server::User, "/user/api/core/getAvailableUsername", {}, V100, false, false, Body::None, 189, 190, Result::Reply},
    {49, "GET", Server::Friends, "/friends/user/%@/globalgroup/friendIds", {"quarryId"}, V100, false, true, Body::None, 274, 273, Result::FriendIds},
};
// clang-format on

StateRow const* rowOf(int moduleState) {
    // Null means that no row exists for the number. Both PrepareRequest and OnNetworkDone test for
    // it before they use the row.
    for (StateRow const& row : STATES) {
        if (row.state == moduleState)
            return &row;
    }
    return nullptr;
}

// A value placed in a path: percent-encoded so that it stays one segment; a segment of dots
// alone is encoded too, so that it cannot climb the path.
std::string pathSegment(std::string const& text) {
    // A dot is legal unescaped in a URL, so ordinary percent-encoding can leave it alone. Here
    // ".." becomes "%2E%2E", while "a.b" or an empty text goes to the general encoder.
    if (!text.empty() && text.find_first_not_of('.') == std::string::npos) {
        std::string dots;
        for (size_t i = 0; i < text.size(); ++i)
            dots += "%2E";
        return dots;
    }
    return platform::percentEncode(text);
}

// The ids of state 38 travel as one segment joined by ";", which the server splits.
std::string pathValue(std::string const& key, std::string const& text) {
    // Each id is encoded by itself so that the ";" between them stays a separator: "12;34" is
    // handled as "12" and "34" and joined again. Encoding the joined text in one go could escape
    // the separator too.
    if (key != "userIds")
        return pathSegment(text);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t const end = text.find(';', start);
        // For the last id end is npos, and substr cuts the oversized length down to the rest of
        // the text.
        out += pathSegment(text.substr(start, end - start));
        if (end == std::string::npos)
            return out;
        out += ';';
        start = end + 1;
    }
}

// Fills the places from left to right: "/friends/user/%@/visibility/friend/%@" with quarryId 7 and
// friendQuarryId 9 gives "/friends/user/7/visibility/friend/9". The search runs over the format
// and not over the result, so a "%@" inside a value is not taken for a place. A missing parameter
// leaves an empty segment.
std::string pathOf(StateRow const& row, Value const& params) {
    std::string const format = row.path;
    std::string path;
    size_t start = 0;
    for (char const* key : row.pathKeys) {
        size_t const place = format.find("%@", start);
        if (!key || place == std::string::npos)
            break;
        path += format.substr(start, place - start);
        path += pathValue(key, ToString(params.find(key)));
        start = place + 2;
    }
    // Adds what follows the last filled place. For a row without keys start is still 0, so this is
    // the whole path.
    return path + format.substr(start);
}

// The token as the "AuthToken" header wants it: every "/authtoken/" removed.
std::string headerToken(Value const& params) {
    // After an erase the search goes on at the same position, because the following text has moved
    // up to it: "/authtoken//authtoken/x" becomes "x". A missing token gives an empty header
    // value.
    static constexpr std::string_view MARK = "/authtoken/";
    std::string token = ToString(params.find("authToken"));
    for (size_t at = token.find(MARK); at != std::string::npos; at = token.find(MARK, at))
        token.erase(at, MARK.size());
    return token;
}

// A missing or non-text bundle entry gives an empty name, which the constructor treats like any
// name it does not list.
std::string environmentName() {
    std::optional<platform::Value> const value = platform::bundleInfoValue("ServerEnvironment");
    std::string name = value && value->asString() ? *value->asString() : std::string();
    // Cuts the suffix, so "stage-custom" counts as "stage". Without the suffix find returns npos
    // and the name stays whole.
    return name.substr(0, name.find("-custom"));
}

}  // namespace

QKMTX_TESSELModule::QKMTX_TESSELModule() {
    std::string const environment = environmentName();
    // These four names alone select the integration servers. Any other name, an empty or misspelt
    // one included, ends up on the live ones.
    bool const integration = environment == "test" || environment == "dev" ||
                             environment == "int" || environment == "stage";
    // An address from the bundle wins over the environment's choice. The friends and avatar
    // servers are looked up separately, so one can be overridden without the other.
    m_FriendsServer = BundleServerBase("TesselFriendsServer")
                          .value_or(integration ? kIntegrationFriendsServer : kLiveFriendsServer);
    m_AvatarServer = BundleServerBase("TesselAvatarServer")
                         .value_or(integration ? kIntegrationAvatarServer : kLiveAvatarServer);
}

// Produces only a description of the request; nothing is sent here. The entries that do not apply
// to a state are left out rather than set empty, "initParams" excepted.
platform::Value QKMTX_TESSELModule::PrepareRequest(int moduleState, platform::Value const& params) {
    Value request = Value::dictionary();
    StateRow const* const row = rowOf(moduleState);
    // A state without a row gives a dictionary with no entries, so the caller finds neither a
    // server nor a call in it.
    if (!row)
        return request;
    request.set("requestType", row->method);
    switch (row->server) {
        case Server::User:
            // The user server's address is asked for on each request, unlike the two that were
            // stored at construction.
            request.set("server", MTX_GetUserServerAddress());
            break;
        case Server::Friends:
            request.set("server", m_FriendsServer);
            break;
        case Server::Avatar:
            request.set("server", m_AvatarServer);
            break;
    }
    request.set("apiCall", pathOf(*row, params));
    request.set("apiVersion", row->version);
    Value headers = Value::dictionary();
    if (row->jsonContent)
        headers.set("Content-Type", "application/json");
    if (row->authTokenHeader)
        headers.set("AuthToken", headerToken(params));
    // InviteFriend sets "source" only when it is not empty, so presence is enough of a test here.
    if (moduleState == 24 && params.find("source"))
        headers.set("source", ToString(params.find("source")));
    // GetFrontEndGalleries sets "locale" even when it is empty, so the text itself is tested and
    // an empty one sends no header.
    if (moduleState == 36) {
        std::string const locale = ToString(params.find("locale"));
        if (!locale.empty())
            headers.set("locale", locale);
    }
    request.set("requestHeaders", std::move(headers));
    if (row->server != Server::User && moduleState != 39)
        request.set("initParams", "");
    // Requests that put everything into the path or the body have no "params" entry, and then no
    // query is set.
    if (Value const* query = params.find("params"))
        request.set("params", ToString(query));
    // The dictionary is posted as it is, so for state 44 the token is in the body as well as in
    // the header, and for state 47 the path's id is posted too. Parameters that are no dictionary
    // are replaced by an empty one.
    if (row->body == Body::Params)
        request.set("postdict", params.asDictionary() ? params : Value::dictionary());
    else if (row->body == Body::Empty)
        request.set("postdict", Value::dictionary());
    return request;
}

namespace {

// The whole number a value stands for, as the device reads one: a text by its leading
// digits, a switch as 0 or 1; 0 for anything else.
int64_t integerValue(Value const* value) {
    // A missing value counts as 0, which lets OnNetworkDone read an absent "error" as no error.
    if (!value)
        return 0;
    if (int64_t const* number = value->asInteger())
        return *number;
    // Converting a double outside the int64_t range is undefined in C++, so NaN, the infinities
    // and magnitudes from 9.2e18 up become 0. Other reals lose their fraction: -1.9 gives -1.
    if (double const* real = value->asReal())
        return std::isfinite(*real) && std::fabs(*real) < 9.2e18 ? static_cast<int64_t>(*real) : 0;
    if (bool const* flag = value->asBoolean())
        return *flag ? 1 : 0;
    // "12ab" gives 12 and "abc" gives 0. Numbers too large for 64 bits are clamped by strtoll to
    // the nearest limit.
    if (std::string const* text = value->asString())
        return std::strtoll(text->c_str(), nullptr, 10);
    return 0;
}

// The same reading for a text already at hand, mainly the content of XML elements.
int64_t integerValue(std::string const& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// A text's truth as the device reads it: "Y", "y", "T", "t" or a non-zero leading digit.
bool booleanValue(std::string const& text) {
    // Skips white space, then one sign, then zeros, and looks at the next character. " true" and
    // "-007" are true; "000", "No", "0.5" and a blank text are false.
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return false;
    char const first = text[at];
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
        return true;
    if (first == '+' || first == '-')
        ++at;
    while (at < text.size() && text[at] == '0')
        ++at;
    return at < text.size() && text[at] >= '1' && text[at] <= '9';
}

bool startsLikeXml(std::string const& text) {
    // Only the first five characters count, in either case. The text must begin with them: a
    // leading space makes the answer false, and OnNetworkDone then rejects the body. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    static constexpr char PROLOGUE[] = "<?xml";
    if (text.size() < 5)
        return false;
    for (size_t i = 0; i < 5; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != PROLOGUE[i])
            return false;
    }
    return true;
}

// The gallery's update time, "EEE MMM d HH:mm:ss zzz yyyy" in English; none when the text
// does not match.
std::optional<double> galleryDate(std::string const& text) {
    // Lets unique_ptr release the ICU handle through its C function.
    struct Closer {
        void operator()(UDateFormat* format) const { udat_close(format); }
    };
    // Opened on the first call and kept for all later ones. If opening fails, the null pointer is
    // kept too, and each later call returns none without trying again. The object is shared, so
    // calls must not run at the same time on several threads.
    static std::unique_ptr<UDateFormat, Closer> const format = [] {
        UErrorCode status = U_ZERO_ERROR;
        static constexpr UChar PATTERN[] = u"EEE MMM d HH:mm:ss zzz yyyy";
        static constexpr UChar ZONE[] = u"UTC";
        // UDAT_PATTERN for both styles makes ICU use the given pattern, and each -1 says that the
        // text ends with a null. The fixed locale keeps the English day and month names readable
        // whatever language the device uses.
        UDateFormat* const made =
            udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX", ZONE, -1, PATTERN, -1, &status);
        if (U_FAILURE(status)) {
            if (made)
                udat_close(made);
            return std::unique_ptr<UDateFormat, Closer>();
        }
        // With lenient parsing a date such as February 31 would roll over into March; strict
        // parsing refuses it.
        udat_setLenient(made, false);
        return std::unique_ptr<UDateFormat, Closer>(made);
    }();
    if (!format || text.empty() || text.size() > 256)
        return std::nullopt;
    std::u16string wide;
    for (unsigned char c : text) {
        // Widening byte by byte is right for ASCII only. A UTF-8 sequence would turn into several
        // wrong characters, so the text is refused instead.
        if (c >= 0x80)
            return std::nullopt;
        wide += static_cast<char16_t>(c);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    UDate const date = udat_parse(format.get(), wide.data(), static_cast<int32_t>(wide.size()),
                                  &position, &status);
    // Parsing may stop early and still succeed, so the position must have reached the end; text
    // left over after the year makes the date invalid.
    if (U_FAILURE(status) || position != static_cast<int32_t>(wide.size()))
        return std::nullopt;
    // ICU counts milliseconds since 1970, the result seconds: 1500 becomes 1.5.
    return date / 1000.0;
}

using sdk::XmlReply;

// Keeps a missing child apart from an empty one: the first gives none, the second an empty text.
std::optional<std::string> childText(XmlReply::Node element, std::string_view name) {
    XmlReply::Node const child = XmlReply::firstChild(element, name);
    if (!child)
        return std::nullopt;
    return XmlReply::text(child);
}

// A missing child leaves the field at the record's own default, while a child without leading
// digits sets it to 0. The value is narrowed to 32 bits.
void setInteger(int32_t& field, XmlReply::Node element, std::string_view name) {
    if (std::optional<std::string> const text = childText(element, name))
        field = static_cast<int32_t>(integerValue(*text));
}

Value galleryOf(XmlReply::Node element) {
    IdentityAvatarGallery gallery;
    setInteger(gallery.galleryId, element, "galleryId");
    gallery.galleryName = childText(element, "galleryName");
    gallery.galleryText = childText(element, "galleryText");
    gallery.statusName = childText(element, "statusName");
    setInteger(gallery.statusId, element, "statusId");
    // A time that cannot be read leaves the field without a value; the gallery itself is still
    // reported.
    if (std::optional<std::string> const time = childText(element, "lastUpdateTime"))
        gallery.lastUpdateTime = galleryDate(*time);
    // Events carry platform values, so the record is encoded into one instead of being passed on
    // itself.
    return gallery.encodeWithCoder().object();
}

// The result of an XML state: "error" and what the state reads from the document.
Value xmlResult(Result kind, XmlReply const* xml, int64_t xmlError) {
    Value result = Value::dictionary();
    // This kind gives either "error" or "resultCode" 0 and not both. OnNetworkDone reads the
    // missing "error" as 0, so the second form still leads to the success event.
    if (kind == Result::SetProfilePrivacy) {
        if (xmlError != 0)
            result.set("error", xmlError);
        else
            result.set("resultCode", 0);
        return result;
    }
    // Set before the document is looked at, so that the result has "error" even when there is no
    // document to read.
    result.set("error", xmlError);
    if (!xml)
        return result;
    auto const nodes = [xml](std::string_view name) { return xml->elementsNamed(name); };
    switch (kind) {
        case Result::ReceivedInvites: {
            std::vector<XmlReply::Node> const found = nodes("invitation");
            // Without a matching element the list key stays unset, here and in the other list
            // cases. Readers must therefore accept both a missing key and an empty array, as the
            // latter appears when elements exist but give no entry.
            if (found.empty())
                break;
            Value invitations = Value::array();
            for (XmlReply::Node invitation : found) {
                std::string const inviter =
                    childText(XmlReply::firstChild(invitation, "inviter"), "userId").value_or("");
                // AcceptInvite and DeclineInvite need the inviter's id, so an invitation without
                // one could not be answered and is dropped. A missing comment does not drop it and
                // becomes an empty text.
                if (inviter.empty())
                    continue;
                Value entry = Value::dictionary();
                entry.set("userId", inviter);
                entry.set("comment", childText(invitation, "comment").value_or(""));
                invitations.append(std::move(entry));
            }
            result.set("invitations", std::move(invitations));
            break;
        }
        case Result::SentInvites: {
            std::vector<XmlReply::Node> const found = nodes("users");
            if (found.empty())
                break;
            Value ids = Value::array();
            for (XmlReply::Node users : found) {
                for (XmlReply::Node user : XmlReply::childrenNamed(users, "user")) {
                    if (std::optional<std::string> id = childText(user, "userId"))
                        ids.append(std::move(*id));
                }
            }
            // The same key as for received invitations but another shape: a plain list of id texts
            // instead of dictionaries with "userId" and "comment". The event tells a reader which
            // one it holds.
            result.set("invitations", std::move(ids));
            break;
        }
        case Result::Galleries: {
            std::vector<XmlReply::Node> const found = nodes("gallerys");
            if (found.empty())
                break;
            Value galleries = Value::array();
            for (XmlReply::Node list : found) {
                for (XmlReply::Node gallery : XmlReply::childrenNamed(list, "gallery"))
                    galleries.append(galleryOf(gallery));
            }
            result.set("galleryList", std::move(galleries));
            break;
        }
        case Result::GalleryAvatars: {
            std::vector<XmlReply::Node> const found = nodes("avatars");
            if (found.empty())
                break;
            Value::Array avatars;
            for (XmlReply::Node list : found) {
                for (XmlReply::Node avatar : XmlReply::childrenNamed(list, "avatar"))
                    avatars.push_back(
                        CreateIdentityAvatarFromXML(avatar).encodeWithCoder().object());
            }
            result.set("avatarList", std::move(avatars));
            break;
        }
        case Result::UserAvatars: {
            std::vector<XmlReply::Node> const found = nodes("users");
            if (found.empty())
                break;
            Value users = Value::array();
            for (XmlReply::Node list : found) {
                for (XmlReply::Node user : XmlReply::childrenNamed(list, "user")) {
                    Value entry = Value::dictionary();
                    // The element "userId" is reported as "quarryId". The avatar is read only when
                    // the id exists and is left out when the user has none.
                    if (std::optional<std::string> id = childText(user, "userId")) {
                        entry.set("quarryId", std::move(*id));
                        if (XmlReply::Node avatar = XmlReply::firstChild(user, "avatar"))
                            entry.set(
                                "avatar",
                                CreateIdentityAvatarFromXML(avatar).encodeWithCoder().object());
                    }
                    // A user without an id is still added, as an empty dictionary, so readers must
                    // check for "quarryId" before they use an entry.
                    users.append(std::move(entry));
                }
            }
            result.set("userAvatars", std::move(users));
            break;
        }
        case Result::ProfileVisible: {
            std::vector<XmlReply::Node> const found = nodes("result");
            // Only the first "result" counts. Without one the key stays unset, which keeps an
            // unknown visibility apart from a refused one.
            if (!found.empty())
                result.set("profileVisible", booleanValue(XmlReply::text(found.front())));
            break;
        }
        case Result::ProfilePrivacy: {
            std::vector<XmlReply::Node> const found = nodes("result");
            // The server's word is passed on as it came, with no mapping to a relation.
            if (!found.empty())
                result.set("privacySetting", XmlReply::text(found.front()));
            break;
        }
        case Result::FriendIds: {
            std::vector<XmlReply::Node> const found = nodes("user");
            if (found.empty())
                break;
            Value::Array users;
            users.reserve(found.size());
            for (XmlReply::Node user : found) {
                // The ids of this list are numbers, unlike the texts in the invitation lists. A
                // missing or unreadable id becomes 0 and keeps its entry.
                int64_t const id = integerValue(childText(user, "userId").value_or("0"));
                users.emplace_back(Value::Dictionary{{"userId", Value(id)}});
            }
            result.set("users", std::move(users));
            break;
        }
        // ErrorOnly ends here: its result is the "error" entry alone.
        default:
            break;
    }
    return result;
}

// State 40's status as a dictionary: the record travels in events by its two fields.
Value emailOptInResult(Value const& reply) {
    IdentityEmailOptInStatus status;
    // The comparison is exact, so a missing entry or another spelling counts as not visible to
    // everyone and gives 1.
    status.visibility = ToString(reply.find("showEmail")) == "EVERYONE" ? 4 : 1;
    status.discoverableByEmail = ToString(reply.find("discoverableEmail")) == "EVERYONE";
    Value statusValue = Value::dictionary();
    statusValue.set("discoverableByEmail", status.discoverableByEmail);
    statusValue.set("visibility", status.visibility);
    Value result = Value::dictionary();
    result.set("status", std::move(statusValue));
    // Only the code is taken over from the reply, not an "error" entry. OnNetworkDone thus judges
    // state 40 by the result code alone.
    if (Value const* code = reply.find("resultCode"))
        result.set("resultCode", *code);
    return result;
}

}  // namespace

void QKMTX_TESSELModule::OnNetworkDone(int requestId, int moduleState,
                                       platform::Value const& reply) {
    StateRow const* const row = rowOf(moduleState);
    // The reply is still reported under its request id, so whoever waits for that id gets an end
    // to it.
    if (!row) {
        sdk::PRINT_LOG("Account module reply for unknown state %d", moduleState);
        SendEvent(MTXEvent::ModuleRequestFailed, requestId, reply, false);
        return;
    }
    Value const* const codeValue = reply.find("resultCode");
    Value const* const data = reply.find("data");
    // A reply with neither a code nor data counts as failed with -1. With data but no code the
    // value is 0, a success unless the body checks below change it.
    int64_t resultCode = codeValue || data ? integerValue(codeValue) : -1;

    // For these kinds the body is the answer, so a body that cannot be read has to fail the
    // request. The other two take their answer from the reply's own entries.
    bool const readsXml = row->result != Result::Reply && row->result != Result::EmailOptIn;
    std::optional<XmlReply> xml;
    int64_t xmlError = 0;
    if (data && data->asString()) {
        std::string const& text = *data->asString();
        if (startsLikeXml(text)) {
            // The reader takes the declaration only in lower case; servers write it either way.
            if (text.compare(0, 5, "<?xml") == 0)
                xml.emplace(text);
            else
                xml.emplace("<?xml" + text.substr(5));
            // The first "error" element decides. Its code reaches the event through the "error"
            // entry that xmlResult writes, so it has no effect on rows of kind Reply, whose result
            // is the reply itself.
            if (xml->isDocument()) {
                std::vector<XmlReply::Node> const errors = xml->elementsNamed("error");
                if (!errors.empty())
                    xmlError = integerValue(XmlReply::attribute(errors.front(), "code"));
            } else if (readsXml) {
                // A cut or broken document is no answer: it would empty what it lists.
                resultCode = -1;
            }
        } else if (text.size() >= 5) {
            // A body of five or more characters that is not XML fails the request for each result
            // kind. It is logged only through MaskSecrets; keep that call, since replies about
            // accounts can hold tokens.
            sdk::PRINT_LOG("xml data: (%s)", sdk::MaskSecrets(text).c_str());
            resultCode = -1;
        } else if (readsXml) {
            // An empty or too short body is no answer either.
            resultCode = -1;
        }
    }
    // Points into xml, which must outlive its use below. It is null for a broken document, so
    // xmlResult reads no partial list from one.
    XmlReply const* const document = xml && xml->isDocument() ? &*xml : nullptr;

    Value result;
    if (row->result == Result::Reply)
        result = reply;
    else if (row->result == Result::EmailOptIn)
        result = emailOptInResult(reply);
    else
        result = xmlResult(row->result, document, xmlError);

    // This one code is reported as a success with "NOT_FETCHED". Left to the rules below, it would
    // give the error event, being under -10000. The reply's own code is tested because the body
    // checks may have replaced resultCode by -1.
    if (moduleState == 34 && codeValue && integerValue(codeValue) == -20020) {
        Value notFetched = Value::dictionary();
        notFetched.set("facebookOptin", "NOT_FETCHED");
        notFetched.set("resultCode", "0");
        SendEvent(row->success, requestId, notFetched, false);
        return;
    }
    // Three outcomes: code 0 without an error gives the row's success event; code -20001, or code
    // 0 with error 5, gives the row's error event; code -1 without an error gives
    // ModuleRequestFailed. Codes from -1 to -9999 are thus treated as a failed request and not as
    // the server's refusal.
    int64_t const error = integerValue(result.find("error"));
    int event = MTXEvent::ModuleRequestFailed;
    if (resultCode >= 0 && error == 0)
        event = row->success;
    else if (resultCode <= -10000 || error != 0)
        event = row->error;
    SendEvent(event, requestId, result, false);
}

// The state is not looked at, so a transport failure ends in the same event for each request. A
// missing reply is sent as an empty value.
void QKMTX_TESSELModule::OnNetworkError(int requestId, int, platform::Value const* reply) {
    SendEvent(MTXEvent::ModuleRequestFailed, requestId, reply ? *reply : Value(), false);
}

void QKMTX_TESSELModule::SendEvent(int eventId, int requestId, platform::Value const& result,
                                   bool delayed) {
    // Without a callback the event is dropped and not kept for later. The callback runs inside
    // this call, and "delayed" is only handed on to it.
    if (m_EventCallback)
        m_EventCallback(eventId, requestId, result, delayed);
}

int QKMTX_TESSELModule::addState(int moduleState, platform::Value params) {
    // The id that comes back is returned unchanged by the request methods, which lets a caller
    // match it to the id in the event.
    return MTX_AddModuleState(m_iModuleId, moduleState, std::move(params), -1);
}

int QKMTX_TESSELModule::AuthenticateTesselUser(std::string const& backendId,
                                               std::string const& email,
                                               std::string const& password) {
    // Both sign-in forms use state 1 and so end in the same two events; only the query differs,
    // with email and password here and the encrypted token in the other.
    return addState(1, withParams("uid=" + encodedQuery(backendId) + "&email=" +
                                  encodedQuery(email) + "&password=" + encodedQuery(password) +
                                  "&udid=" + encodedQuery(GetDeviceId())));
}

int QKMTX_TESSELModule::AuthenticateTesselUser(std::string const& backendId,
                                               std::string const& encryptedToken) {
    // Nothing is sent without a token. The event carries id 0, the same number that is returned,
    // and is marked as delayed.
    if (encryptedToken.empty()) {
        Value result = Value::dictionary();
        result.set("resultCode", -1009);
        result.set("authenticated", 0);
        SendEvent(MTXEvent::AccountSignInFailed, 0, result, true);
        return 0;
    }
    return addState(1, withParams("uid=" + encodedQuery(backendId) +
                                  "&encryptedToken=" + encodedQuery(encryptedToken) +
                                  "&udid=" + encodedQuery(GetDeviceId())));
}

int QKMTX_TESSELModule::AuthenticateQuarryOnlyUser(std::string const& backendId,
                                                   std::string const& email,
                                                   std::string const& password,
                                                   std::string const& userName) {
    // These values go into the posted dictionary and not into a query, so they are set raw; query
    // encoding would change what the server receives.
    Value params = Value::dictionary();
    params.set("uid", backendId);
    params.set("email", email);
    params.set("password", password);
    params.set("userName", userName);
    return addState(2, std::move(params));
}

int QKMTX_TESSELModule::GetAuthToken(std::string const& backendId,
                                     std::string const& encryptedToken) {
    // As in the token sign-in, but the event is not marked as delayed: the callback gets it before
    // the caller has the returned 0.
    if (encryptedToken.empty()) {
        Value result = Value::dictionary();
        result.set("resultCode", -1);
        SendEvent(MTXEvent::AccountModuleState3Failed, 0, result, false);
        return 0;
    }
    return addState(3, withParams("uid=" + encodedQuery(backendId) +
                                  "&encryptedToken=" + encodedQuery(encryptedToken)));
}

int QKMTX_TESSELModule::GetRegisteredUsersByEmail(std::vector<std::string> const& emails) {
    Value params = Value::dictionary();
    // The addresses are sent as given, whereas SearchUsersByEmail lowers their case first.
    params.set("emails", textList(emails));
    return addState(5, std::move(params));
}

int QKMTX_TESSELModule::IsUsernameAvailable(std::string const& userName,
                                            std::string const& nameSpace) {
    return addState(6, withParams("userName=" + encodedQuery(userName) +
                                  "&namespace=" + encodedQuery(nameSpace)));
}

int QKMTX_TESSELModule::GetUserInfo(std::vector<std::string> const& quarryIds,
                                    std::vector<std::string> const& backendIds) {
    Value params = Value::dictionary();
    // An empty list leaves its key out, so the server is not asked about an empty set. With both
    // lists empty an empty dictionary is posted.
    if (!quarryIds.empty())
        params.set("quarryIds", textList(quarryIds));
    if (!backendIds.empty())
        params.set("uids", textList(backendIds));
    return addState(8, std::move(params));
}

int QKMTX_TESSELModule::SearchUser(std::string const& searchText, int pageNumber) {
    // Pages start at 1; 0 and negative numbers are raised to it.
    return addState(9, withParams("searchString=" + encodedQuery(searchText) +
                                  "&pageNumber=" + std::to_string(std::max(pageNumber, 1))));
}

int QKMTX_TESSELModule::ForgotPassword(std::string const& email) {
    return addState(10, withParams("email=" + encodedQuery(email)));
}

int QKMTX_TESSELModule::GetDocument(std::string const& docType, std::string const& language) {
    return addState(
        15, withParams("docType=" + encodedQuery(docType) + "&language=" + encodedQuery(language)));
}

int QKMTX_TESSELModule::RegisterTesselUser(std::string const& backendId, std::string const& email,
                                           std::string const& password,
                                           std::string const& birthDate, std::string const& country,
                                           std::string const& language,
                                           std::string const& tosVersion, std::string const& status,
                                           bool globalOptIn, bool partnerOptIn,
                                           std::string const& userName) {
    // The keys are the server's and differ in places from the parameter names, such as "dob" for
    // the birth date and "thirdPartyOptin" for the partner opt-in. Both opt-ins stay booleans.
    Value params = Value::dictionary();
    params.set("uid", backendId);
    params.set("email", email);
    params.set("password", password);
    params.set("dob", birthDate);
    params.set("country", country);
    params.set("language", language);
    params.set("tosVersion", tosVersion);
    params.set("status", status);
    params.set("globalOptin", globalOptIn);
    params.set("thirdPartyOptin", partnerOptIn);
    params.set("userName", userName);
    return addState(17, std::move(params));
}

int QKMTX_TESSELModule::MapFacebookUser(std::string const& backendId, std::string const& facebookId,
                                        std::string const& authToken) {
    // State 18 posts the whole dictionary and also has the token header, so this one entry serves
    // both.
    Value params = Value::dictionary();
    params.set("uid", backendId);
    params.set("facebookId", facebookId);
    params.set("authToken", authToken);
    return addState(18, std::move(params));
}

int QKMTX_TESSELModule::ChangePassword(std::string const& backendId, std::string const& newPassword,
                                       std::string const& authToken) {
    // The row of state 22 has neither a body nor a token header, so the password and the token
    // both travel in the query.
    return addState(22, withParams("uid=" + encodedQuery(backendId) +
                                   "&newPassword=" + encodedQuery(newPassword) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::DeleteFriend(uint64_t quarryId, uint64_t friendId,
                                     std::string const& authToken) {
    return addState(23, friendPair(quarryId, friendId, authToken));
}

int QKMTX_TESSELModule::InviteFriend(uint64_t quarryId, uint64_t friendId,
                                     std::string const& comment, std::string const& emailTemplate,
                                     std::string const& source, std::string const& authToken) {
    Value params = friendPair(quarryId, friendId, authToken);
    // friendPair has just set "params" as text, so the pointers can be followed without a test.
    // The query is copied, extended and written back below; an empty comment or template adds no
    // pair.
    std::string query = *params.find("params")->asString();
    if (!comment.empty())
        query += "&comment=" + encodedQuery(comment);
    if (!emailTemplate.empty())
        query += "&emailtemplate=" + encodedQuery(emailTemplate);
    params.set("params", std::move(query));
    // Kept beside the query, because PrepareRequest sends it as a header for this state.
    if (!source.empty())
        params.set("source", source);
    return addState(24, std::move(params));
}

int QKMTX_TESSELModule::AcceptInvite(uint64_t quarryId, uint64_t inviterId,
                                     std::string const& emailTemplate,
                                     std::string const& authToken) {
    // The inviter takes the place of "friendId", and quarryId is the user who answers.
    Value params = friendPair(quarryId, inviterId, authToken);
    if (!emailTemplate.empty())
        params.set("params", *params.find("params")->asString() +
                                 "&emailtemplate=" + encodedQuery(emailTemplate));
    return addState(25, std::move(params));
}

int QKMTX_TESSELModule::DeclineInvite(uint64_t quarryId, uint64_t inviterId,
                                      std::string const& authToken) {
    return addState(26, friendPair(quarryId, inviterId, authToken));
}

int QKMTX_TESSELModule::GetPendingReceivedInvites(uint64_t quarryId, std::string const& authToken) {
    // Here the own id goes into the query, while the request for sent invitations puts it into the
    // path.
    Value params = withParams("quarryId=" + idText(quarryId));
    params.set("authToken", authToken);
    return addState(27, std::move(params));
}

int QKMTX_TESSELModule::GetPendingSentInvites(uint64_t quarryId, std::string const& authToken) {
    return addState(28, ownIdInPath(quarryId, authToken));
}

int QKMTX_TESSELModule::BlockUser(uint64_t quarryId, uint64_t blockedId,
                                  std::string const& authToken) {
    return addState(30, friendPair(quarryId, blockedId, authToken));
}

int QKMTX_TESSELModule::UnblockUser(uint64_t quarryId, uint64_t blockedId,
                                    std::string const& authToken) {
    return addState(31, friendPair(quarryId, blockedId, authToken));
}

int QKMTX_TESSELModule::GetRegisteredUsersByFacebookId(
    std::vector<std::string> const& facebookIds) {
    Value params = Value::dictionary();
    params.set("facebookIds", textList(facebookIds));
    return addState(33, std::move(params));
}

int QKMTX_TESSELModule::GetDiscoverableByFacebookStatus(uint64_t quarryId) {
    return addState(34, withParams("quarryUid=" + idText(quarryId)));
}

int QKMTX_TESSELModule::ChangeDiscoverableByFacebookStatus(uint64_t quarryId, bool discoverable,
                                                           std::string const& authToken) {
    return addState(35, withParams("quarryUid=" + idText(quarryId) +
                                   "&discoverable=" + audienceText(discoverable) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::GetFrontEndGalleries(std::string const& locale,
                                             std::string const& authToken) {
    // The query is empty: the locale and the token both travel as headers.
    Value params = withParams(std::string());
    params.set("authToken", authToken);
    params.set("locale", locale);
    return addState(36, std::move(params));
}

int QKMTX_TESSELModule::GetAvatarsByGalleryId(int galleryId, std::string const& authToken,
                                              std::optional<std::vector<int>> const& sizes,
                                              std::optional<std::string> const& status) {
    // No value for sizes means 0, 1 and 2, but a given empty list means no "size" at all. Sizes
    // {0, 2} with status "x" give "size=0,2&status=x"; an empty list with the same status gives
    // "status=x".
    std::vector<int> const sizeList = sizes.value_or(std::vector<int>{0, 1, 2});
    std::string query;
    if (!sizeList.empty()) {
        query = "size=";
        for (size_t i = 0; i < sizeList.size(); ++i)
            query += (i ? "," : "") + std::to_string(sizeList[i]);
    }
    if (status)
        query += (query.empty() ? "status=" : "&status=") + encodedQuery(*status);
    Value params = withParams(std::move(query));
    params.set("galleryId", std::to_string(galleryId));
    params.set("authToken", authToken);
    return addState(37, std::move(params));
}

int QKMTX_TESSELModule::GetAvatarsByUserIds(std::vector<std::string> const& quarryIds,
                                            std::string const& authToken) {
    // Builds "12;34" from two ids, which pathValue splits again to encode each one. An id must
    // therefore not contain ";" itself.
    std::string joined;
    for (size_t i = 0; i < quarryIds.size(); ++i)
        joined += (i ? ";" : "") + quarryIds[i];
    Value params = withParams("size=0,1,2");
    params.set("userIds", std::move(joined));
    params.set("authToken", authToken);
    return addState(38, std::move(params));
}

int QKMTX_TESSELModule::SetUserAvatar(std::string const& quarryId, int avatarId,
                                      std::string const& authToken) {
    Value params = Value::dictionary();
    // Both ids are there for the path only. State 39 posts an empty dictionary, so they are not
    // repeated in the body.
    params.set("avatarId", avatarId);
    params.set("quarryId", quarryId);
    params.set("authToken", authToken);
    return addState(39, std::move(params));
}

int QKMTX_TESSELModule::GetEmailOptInStatus(uint64_t quarryId) {
    return addState(40, withParams("quarryUid=" + idText(quarryId)));
}

int QKMTX_TESSELModule::ChangeDiscoverableByEmail(uint64_t quarryId, bool discoverable,
                                                  std::string const& authToken) {
    // States 41 and 42 call the same path; the key, "discoverable" or "visible", tells the server
    // which setting to change. Two states are needed so that each change has its own events.
    return addState(41, withParams("quarryUid=" + idText(quarryId) +
                                   "&discoverable=" + audienceText(discoverable) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::ChangeEmailVisibility(uint64_t quarryId, MTX_UserRelation relation,
                                              std::string const& authToken) {
    // Only the relation for everyone is told apart; each other relation is sent as "NO_ONE".
    return addState(42, withParams("quarryUid=" + idText(quarryId) + "&visible=" +
                                   audienceText(relation == MTX_UserRelationEveryone) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::SearchUsersByEmail(std::vector<std::string> const& emails) {
    // Works on a copy, so the caller's list keeps its spelling. The case is changed byte by byte,
    // and the cast to unsigned char keeps tolower defined for bytes above 127.
    std::vector<std::string> lowered = emails;
    for (std::string& email : lowered)
        std::transform(email.begin(), email.end(), email.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Value params = Value::dictionary();
    params.set("emails", textList(lowered));
    return addState(43, std::move(params));
}

int QKMTX_TESSELModule::ReportUser(std::string const& quarryId, std::string const& targetQuarryId,
                                   std::optional<std::string> const& country,
                                   std::string const& language, std::string const& message,
                                   std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("quarryId", quarryId);
    params.set("targetQuarryId", targetQuarryId);
    params.set("message", message);
    // An unknown country leaves the key out instead of sending an empty text.
    if (country)
        params.set("country", *country);
    params.set("language", language);
    params.set("authToken", authToken);
    return addState(44, std::move(params));
}

int QKMTX_TESSELModule::CheckProfileVisibility(std::string const& quarryId,
                                               std::string const& friendQuarryId,
                                               std::string const& authToken) {
    // No "params" entry is set: both ids go into the path and the token into the header.
    Value params = Value::dictionary();
    params.set("quarryId", quarryId);
    params.set("friendQuarryId", friendQuarryId);
    params.set("authToken", authToken);
    return addState(45, std::move(params));
}

int QKMTX_TESSELModule::GetProfilePrivacy(uint64_t quarryId, std::string const& authToken) {
    Value params = Value::dictionary();
    // Stored as text, so the full unsigned range of ids reaches the path unchanged.
    params.set("quarryId", idText(quarryId));
    params.set("authToken", authToken);
    return addState(46, std::move(params));
}

int QKMTX_TESSELModule::SetProfilePrivacy(uint64_t quarryId, MTX_UserRelation relation,
                                          std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("quarryId", idText(quarryId));
    // The words differ from those of audienceText and must stay as they are. Each relation other
    // than everyone becomes "NoOne".
    params.set("BYPASS_POST_DATA", relation == MTX_UserRelationEveryone ? "Everyone" : "NoOne");
    params.set("authToken", authToken);
    return addState(47, std::move(params));
}

int QKMTX_TESSELModule::GetAvailableUsername(std::string const& backendId) {
    return addState(48, withParams("quarryUid=" + encodedQuery(backendId)));
}

int QKMTX_TESSELModule::GetFriendIdListPrivate(uint64_t quarryId, std::string const& authToken) {
    return addState(49, ownIdInPath(quarryId, authToken));
}

std::string ToString(platform::Value const* object) {
    // Accepts the pointer of a find directly: a missing entry and a value without a text form both
    // give an empty text, so the two cannot be told apart afterwards.
    return object ? object->toText().value_or(std::string()) : std::string();
}

std::string ToString(std::optional<std::string> const& text) {
    return text.value_or(std::string());
}

std::string stringURLEncodeForGetHttpMethod(std::string const& text) {
    return CoreController::stringURLEncode(text, "@");
}

IdentityAvatar CreateIdentityAvatarFromXML(sdk::XmlReply::Node element) {
    // Fields without a child element keep the record's defaults, so a sparse element still gives a
    // usable avatar.
    IdentityAvatar avatar;
    setInteger(avatar.avatarId, element, "avatarId");
    setInteger(avatar.order, element, "orderNumber");
    if (std::optional<std::string> const link = childText(element, "link")) {
        // "link" holds up to three addresses in the order normal, medium, large, separated by ";".
        // "a;b" sets the first two and leaves the large one unset; a fourth address is ignored.
        std::optional<std::string>* const urls[] = {&avatar.imageUrl, &avatar.imageUrlMedium,
                                                    &avatar.imageUrlLarge};
        size_t start = 0;
        for (std::optional<std::string>* url : urls) {
            size_t const end = link->find(';', start);
            *url = link->substr(start, end - start);
            // Stops at the last address, so the remaining ones stay without a value instead of
            // becoming empty texts. A trailing ";" still yields one empty address.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    if (std::optional<std::string> const recent = childText(element, "isRecent"))
        avatar.isRecent = booleanValue(*recent);
    avatar.statusName = childText(element, "statusName");
    setInteger(avatar.statusId, element, "statusId");
    avatar.typeName = childText(element, "typeName");
    setInteger(avatar.typeId, element, "typeId");
    avatar.galleryName = childText(element, "galleryName");
    setInteger(avatar.galleryId, element, "galleryId");
    return avatar;
}
