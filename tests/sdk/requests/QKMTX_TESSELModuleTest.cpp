// The account module: every state's request as the core builds it, the server bases, the two
// immediate answers, and the reading of JSON and XML replies into one event per reply.
#include "sdk/requests/QKMTX_TESSELModule.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/LoopbackServer.h"
#include "support/SdkStartup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;

// The token as the sign-in hands it out, with its "/authtoken/" form.
constexpr char TOKEN[] = "/authtoken/T0k+n=";
// Percent-encoded form of TOKEN for query strings: "/" becomes %2F, "+" becomes %2B and "="
// becomes %3D. A raw "+" is commonly read as a space in a query, which would change the token.
constexpr char TOKEN_IN_QUERY[] = "%2Fauthtoken%2FT0k%2Bn%3D";
// The header form drops the "/authtoken/" prefix and stays unencoded. JSON bodies differ again:
// states 18 and 44 post the token whole, prefix included.
constexpr char TOKEN_IN_HEADER[] = "T0k+n=";

// One call of the event callback. The result is held by value, so a test can still inspect it
// after the module's call has returned.
struct Sent {
    int eventId;
    int requestId;
    Value result;
    bool delayed;
};

// Collects a module's events in the order they arrive. The callback keeps the address of this
// object, so a Recorded must stay where it was made and must outlive the last event the module
// sends.
struct Recorded {
    explicit Recorded(QKMTX_TESSELModule& module) {
        // Takes the module's event callback, so the tests read the events from here and not
        // through the core.
        module.SetEventCallback(
            [this](int eventId, int requestId, Value const& result, bool delayed) {
                sent.push_back({eventId, requestId, result, delayed});
            });
    }
    std::vector<Sent> sent;
};

// Replaces every occurrence of mark, working on its own copy of the text. The mark must not be
// empty: find would then match at each position and the loop would not end.
std::string replaced(std::string text, std::string const& mark, std::string const& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), value);
        // Steps over the inserted value, so a value that itself contains the mark is not expanded
        // again and the loop ends.
        at += value.size();
    }
    return text;
}

Value jsonReply(char const* text) {
    // Text that does not parse gives a default Value and no failure here, so a typing slip in a
    // table's JSON shows up only as a mismatch in the comparison later on.
    return platform::parseJson(text).value_or(Value());
}

// The core's form of a reply that is no JSON object.
Value textReply(std::string const& text) {
    // A dictionary of the raw text and its length in bytes. An empty body therefore still has both
    // keys, with "" and 0, which is what the empty-body cases feed in.
    Value reply = Value::dictionary();
    reply.set("data", text);
    reply.set("dataSize", static_cast<int64_t>(text.size()));
    return reply;
}

// Puts the XML declaration in front of the elements. It matters to the result: the case
// 49_no_prologue sends well-formed elements without it and expects the failure event 110.
std::string xml(std::string const& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body;
}

// ---------------------------------------------------------------------------------------
// The request table, through the core's own building of module requests (type 72).

struct RequestCase {
    // Starts with the state number, followed by the variant where a state has several rows. It is
    // used only to label failures.
    char const* name;
    // Calls one builder and passes on its request id. The test needs it above 0, since 0 is what
    // the builders return when they answer at once without queuing.
    std::function<int(QKMTX_TESSELModule&)> build;
    // Compared with the queued record's "requestType".
    char const* method;
    // {user}, {friends}, {avatar}: the bases; {init100}, {init102}: the core's initial query;
    // {udid}: the device id.
    char const* url;
    // The module's own headers (the core adds its common ones).
    std::vector<std::pair<char const*, char const*>> headers;
    // JSON compared as values ({hwId} stands for the hardware id), or a bare text; none for
    // no body.
    char const* body;
};

// One row per builder call, with the arguments chosen to show a rule. In state 37, no size list
// gives size=0,1,2, an empty list drops the parameter, and {2} gives size=2. Page 0 of a search
// goes out as pageNumber=1, and state 43 lower-cases the address while state 5 keeps its capital
// A.
std::vector<RequestCase> const& requestCases() {
    using M = QKMTX_TESSELModule;
    // Settings are turned into words, and the spelling depends on the server. The user server gets
    // EVERYONE or NO_ONE in the query (states 35, 41 and 42), the friends server gets Everyone or
    // NoOne as the bare body (state 47). In both, the visibility value 4 stands for everyone; 1 is
    // NoOne in state 47.
    static std::vector<RequestCase> const cases = {
        {"1_password",
         [](M& m) { return m.AuthenticateTesselUser("u1", "a+b@x.org", "p&w="); },
         "GET",
         "{user}/user/api/iphone/authenticateUser?{init100}&uid=u1&email=a%2Bb@x.org"
         "&password=p%26w%3D&udid={udid}",
         {},
         nullptr},
        {"1_token",
         [](M& m) { return m.AuthenticateTesselUser("u1", "enc/tok"); },
         "GET",
         "{user}/user/api/iphone/authenticateUser?{init100}&uid=u1&encryptedToken=enc%2Ftok"
         "&udid={udid}",
         {},
         nullptr},
        {"2",
         [](M& m) { return m.AuthenticateQuarryOnlyUser("u1", "e@x.org", "pw", "nm"); },
         "POST",
         "{user}/user/api/core/setUserName?{init102}",
         {},
         R"({"uid":"u1","email":"e@x.org","password":"pw","userName":"nm","hwId":{hwId},
             "clientApiVersion":"1.0.2"})"},
        {"3",
         [](M& m) { return m.GetAuthToken("u1", "enc"); },
         "GET",
         "{user}/user/api/core/getAuthToken?{init100}&uid=u1&encryptedToken=enc",
         {},
         nullptr},
        {"5",
         [](M& m) { return m.GetRegisteredUsersByEmail({"A@x.org"}); },
         "POST",
         "{user}/user/api/core/getRegisteredUsersByEmail?{init102}",
         {},
         R"({"emails":["A@x.org"],"hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"6",
         [](M& m) { return m.IsUsernameAvailable("a b", "ns"); },
         "GET",
         "{user}/user/api/core/isUsernameAvailableWithProfanity?{init100}&userName=a%20b"
         "&namespace=ns",
         {},
         nullptr},
        {"8",
         [](M& m) { return m.GetUserInfo({"11"}, {}); },
         "POST",
         "{user}/user/api/core/getUserInfo?{init102}",
         {},
         R"({"quarryIds":["11"],"hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"9_page_0",
         [](M& m) { return m.SearchUser("x&y", 0); },
         "GET",
         "{user}/user/api/core/searchUserByEmailOrUsername?{init100}&searchString=x%26y"
         "&pageNumber=1",
         {},
         nullptr},
        {"10",
         [](M& m) { return m.ForgotPassword("a@x.org"); },
         "GET",
         "{user}/user/api/core/forgotPassword?{init100}&email=a@x.org",
         {},
         nullptr},
        {"15",
         [](M& m) { return m.GetDocument("tos", "en"); },
         "GET",
         "{user}/user/api/core/getDocument?{init100}&docType=tos&language=en",
         {},
         nullptr},
        {"17",
         [](M& m) {
             // The two flags differ on purpose: true has to arrive as globalOptin and false as
             // thirdPartyOptin, so a builder that swaps them fails the row.
             return m.RegisterTesselUser("u1", "e@x.org", "pw", "1990-01-02", "FR", "fr", "3",
                                         "active", true, false, "nm");
         },
         "POST",
         "{user}/user/api/core/registerUser?{init102}",
         {},
         R"({"uid":"u1","email":"e@x.org","password":"pw","dob":"1990-01-02","country":"FR",
             "language":"fr","tosVersion":"3","status":"active","globalOptin":true,
             "thirdPartyOptin":false,"userName":"nm","hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"18",
         [](M& m) { return m.MapFacebookUser("u1", "fb1", TOKEN); },
         "POST",
         "{user}/user/api/core/mapFacebookUser?{init102}",
         {{"AuthToken", TOKEN_IN_HEADER}},
         R"({"uid":"u1","facebookId":"fb1","authToken":"/authtoken/T0k+n=","hwId":{hwId},
             "clientApiVersion":"1.0.2"})"},
        {"22",
         [](M& m) { return m.ChangePassword("u1", "n&w", TOKEN); },
         "PUT",
         "{user}/user/api/core/changeUserPassword?{init100}&uid=u1&newPassword=n%26w"
         "&authToken={tokenq}",
         {},
         nullptr},
        {"23",
         [](M& m) { return m.DeleteFriend(42, 7, TOKEN); },
         "GET",
         "{friends}/friends/deleteFriend?quarryId=42&friendId=7",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"24",
         [](M& m) { return m.InviteFriend(42, 7, "hi there", "tpl", "src", TOKEN); },
         "GET",
         "{friends}/friends/inviteFriend?quarryId=42&friendId=7&comment=hi%20there"
         "&emailtemplate=tpl",
         {{"AuthToken", TOKEN_IN_HEADER}, {"source", "src"}},
         nullptr},
        {"25",
         [](M& m) { return m.AcceptInvite(42, 7, "tpl", TOKEN); },
         "GET",
         "{friends}/friends/confirmInvitation?quarryId=42&friendId=7&emailtemplate=tpl",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"26",
         [](M& m) { return m.DeclineInvite(42, 7, TOKEN); },
         "GET",
         "{friends}/friends/rejectInvitation?quarryId=42&friendId=7",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"27",
         [](M& m) { return m.GetPendingReceivedInvites(42, TOKEN); },
         "GET",
         "{friends}/friends/retrieveInvitation?quarryId=42",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"28",
         [](M& m) { return m.GetPendingSentInvites(42, TOKEN); },
         "GET",
         "{friends}/friends/user/42/pendingfriends",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"30",
         [](M& m) { return m.BlockUser(42, 7, TOKEN); },
         "GET",
         "{friends}/friends/blockUser?quarryId=42&friendId=7",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"31",
         [](M& m) { return m.UnblockUser(42, 7, TOKEN); },
         "GET",
         "{friends}/friends/unblockUser?quarryId=42&friendId=7",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"33",
         [](M& m) {
             // Two ids, so the row shows that they are posted as one JSON array in the order
             // given.
             return m.GetRegisteredUsersByFacebookId({"fb1", "fb2"});
         },
         "POST",
         "{user}/user/api/core/searchUserByFacebookIds?{init102}",
         {},
         R"({"facebookIds":["fb1","fb2"],"hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"34",
         [](M& m) { return m.GetDiscoverableByFacebookStatus(42); },
         "GET",
         "{user}/user/api/core/getFacebookOptinStatus?{init100}&quarryUid=42",
         {},
         nullptr},
        {"35",
         [](M& m) { return m.ChangeDiscoverableByFacebookStatus(42, true, TOKEN); },
         "PUT",
         "{user}/user/api/core/changeFacebookOptinStatus?{init100}&quarryUid=42"
         "&discoverable=EVERYONE&authToken={tokenq}",
         {},
         nullptr},
        {"36",
         [](M& m) { return m.GetFrontEndGalleries("fr_FR", TOKEN); },
         "GET",
         "{avatar}/avatar/galleries/frontend",
         {{"AuthToken", TOKEN_IN_HEADER}, {"locale", "fr_FR"}},
         nullptr},
        {"37_default_sizes",
         [](M& m) { return m.GetAvatarsByGalleryId(5, TOKEN, std::nullopt, std::nullopt); },
         "GET",
         "{avatar}/avatar/gallery/5/avatars?size=0,1,2",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"37_no_sizes_status",
         [](M& m) { return m.GetAvatarsByGalleryId(5, TOKEN, std::vector<int>{}, "new one"); },
         "GET",
         "{avatar}/avatar/gallery/5/avatars?status=new%20one",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"37_one_size_status",
         [](M& m) { return m.GetAvatarsByGalleryId(5, TOKEN, std::vector<int>{2}, "live"); },
         "GET",
         "{avatar}/avatar/gallery/5/avatars?size=2&status=live",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"38_path_encoded",
         [](M& m) {
             // The ids are joined with a bare ";" but each is encoded first: "a/b?c" becomes
             // a%2Fb%3Fc. Left raw, the slash would add a path segment and the question mark would
             // start the query. State 45 checks the same with "../7", which must stay one segment,
             // ..%2F7.
             return m.GetAvatarsByUserIds({"11", "a/b?c"}, TOKEN);
         },
         "GET",
         "{avatar}/avatar/user/11;a%2Fb%3Fc/avatars?size=0,1,2",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"39",
         [](M& m) { return m.SetUserAvatar("42", 9, TOKEN); },
         "POST",
         "{avatar}/avatar/9/user/42?{init102}",
         {{"AuthToken", TOKEN_IN_HEADER}},
         R"({"hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"40",
         [](M& m) { return m.GetEmailOptInStatus(42); },
         "GET",
         "{user}/user/api/core/getEmailOptinStatus?{init100}&quarryUid=42",
         {},
         nullptr},
        {"41",
         [](M& m) { return m.ChangeDiscoverableByEmail(42, false, TOKEN); },
         "PUT",
         "{user}/user/api/core/changeEmailOptinStatus?{init100}&quarryUid=42"
         "&discoverable=NO_ONE&authToken={tokenq}",
         {},
         nullptr},
        {"42",
         [](M& m) { return m.ChangeEmailVisibility(42, 4, TOKEN); },
         "PUT",
         "{user}/user/api/core/changeEmailOptinStatus?{init100}&quarryUid=42&visible=EVERYONE"
         "&authToken={tokenq}",
         {},
         nullptr},
        {"43_lower_cased",
         [](M& m) { return m.SearchUsersByEmail({"A@X.org"}); },
         "POST",
         "{user}/user/api/core/searchUserByEmails?{init102}",
         {},
         R"({"emails":["a@x.org"],"hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"44",
         [](M& m) { return m.ReportUser("42", "7", std::nullopt, "en", "bad", TOKEN); },
         "POST",
         "{user}/user/api/core/reportUser?{init102}",
         {{"AuthToken", TOKEN_IN_HEADER}},
         R"({"quarryId":"42","targetQuarryId":"7","message":"bad","language":"en",
             "authToken":"/authtoken/T0k+n=","hwId":{hwId},"clientApiVersion":"1.0.2"})"},
        {"45_path_encoded",
         [](M& m) { return m.CheckProfileVisibility("42", "../7", TOKEN); },
         "GET",
         "{friends}/friends/user/42/visibility/friend/..%2F7",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"46",
         [](M& m) { return m.GetProfilePrivacy(42, TOKEN); },
         "GET",
         "{friends}/friends/user/42/visibility",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
        {"47_no_one",
         [](M& m) { return m.SetProfilePrivacy(42, 1, TOKEN); },
         "POST",
         "{friends}/friends/user/42/visibility",
         {{"AuthToken", TOKEN_IN_HEADER}},
         "NoOne"},
        {"47_everyone",
         [](M& m) { return m.SetProfilePrivacy(42, 4, TOKEN); },
         "POST",
         "{friends}/friends/user/42/visibility",
         {{"AuthToken", TOKEN_IN_HEADER}},
         "Everyone"},
        {"48",
         [](M& m) { return m.GetAvailableUsername("u1"); },
         "GET",
         "{user}/user/api/core/getAvailableUsername?{init100}&quarryUid=u1",
         {},
         nullptr},
        {"49",
         [](M& m) { return m.GetFriendIdListPrivate(42, TOKEN); },
         "GET",
         "{friends}/friends/user/42/globalgroup/friendIds",
         {{"AuthToken", TOKEN_IN_HEADER}},
         nullptr},
    };
    return cases;
}

// The four parameters in the exact order the URLs are compared in. In the table, rows with version
// 1.0.2 are the POST requests to the user and avatar servers, and 1.0.0 goes with GET and PUT. It
// reads mtxUserInfo, so the SDK must be set up before the call.
std::string initialQuery(char const* version) {
    return "hwId=" + std::to_string(mtxUserInfo->m_iHWID) + "&apiVer=" + version +
           "&productId=" + std::to_string(mtxUserInfo->m_iAppProdId) +
           "&sellId=" + std::to_string(mtxUserInfo->m_iAppSellId);
}

// Fills the marks of a row. The rest of the row's URL is already written in encoded form, so it is
// compared character by character with what the builder made. The bases come from the module and
// the core, which lets the rows hold for whatever servers are set.
std::string expectedUrl(RequestCase const& row, QKMTX_TESSELModule const& module) {
    std::string url = row.url;
    url = replaced(url, "{user}", MTX_GetUserServerAddress());
    url = replaced(url, "{friends}", module.friendsServer());
    url = replaced(url, "{avatar}", module.avatarServer());
    url = replaced(url, "{init100}", initialQuery("1.0.0"));
    url = replaced(url, "{init102}", initialQuery("1.0.2"));
    // The device id is encoded with the core's own function, as its characters vary from machine
    // to machine and cannot be written out in the table.
    url = replaced(url, "{udid}", CoreController::stringURLEncode(GetDeviceId()));
    return replaced(url, "{tokenq}", TOKEN_IN_QUERY);
}

// A missing key and a value that is not text both give an empty string. Comparing with a non-empty
// expected text therefore fails cleanly and no null pointer is read.
std::string textOf(Value const& record, char const* key) {
    Value const* value = record.find(key);
    return value && value->asString() ? *value->asString() : std::string();
}

// Runs each row's builder against a real controller and inspects the record it puts in the queue.
// Nothing is sent: the test never ticks the core, so the newest record can be read straight after
// the call.
TEST(QKMTX_TESSELModule, EveryStateIsBuiltAsTheServersWantIt) {
    Value info = testsupport::SdkStartup::defaultInfo();
    // Given with a trailing slash, which the module has to drop: the paths in the table begin with
    // "/" themselves, and keeping both would give "//friends".
    info.set("TesselFriendsServer", "http://127.0.0.1:8072/");
    testsupport::SdkStartup sdk(info);
    // Must come before the module is added and before the queue is read, since both need the
    // controller that the next line checks for.
    CheckMTXController();
    ASSERT_NE(mtxController, nullptr);
    QKMTX_TESSELModule module;
    MTX_AddModule(&module);
    EXPECT_EQ(module.friendsServer(), "http://127.0.0.1:8072");
    // The override concerns the friends server alone and leaves the avatar base at the
    // environment's address.
    EXPECT_EQ(module.avatarServer(), QKMTX_TESSELModule::kIntegrationAvatarServer);

    for (RequestCase const& row : requestCases()) {
        SCOPED_TRACE(row.name);
        int const id = row.build(module);
        ASSERT_GT(id, 0);
        // The record just queued is the last one. The reference is used only within this round,
        // because the next builder adds to the queue and may move its records.
        Value const& record = mtxController->requestsQ.back();
        // The builder returns the id as a number, while the record keeps it as text.
        EXPECT_EQ(textOf(record, "requestId"), std::to_string(id));
        EXPECT_EQ(textOf(record, "requestType"), row.method);
        EXPECT_EQ(textOf(record, "url"), expectedUrl(row, module));
        Value const* headers = record.find("requestHeaders");
        ASSERT_NE(headers, nullptr);
        // Only the headers named in the row are compared, so the common ones added by the core do
        // not disturb the test.
        for (auto const& [name, value] : row.headers)
            EXPECT_EQ(textOf(*headers, name), value) << name;
        // Relies on a convention of the table: a row that expects the token header lists it first.
        // For the other rows the header must be absent. That includes states 22, 35, 41 and 42,
        // which carry the token in the query and must not send it a second time.
        if (row.headers.empty() || std::string(row.headers.front().first) != "AuthToken") {
            EXPECT_EQ(headers->find("AuthToken"), nullptr);
        }
        Value const* posted = record.find("postData");
        // A request without a body has no "postData" key at all, not an empty one. The log check
        // further down needs a body, so these rows end here.
        if (!row.body) {
            EXPECT_EQ(posted, nullptr);
            continue;
        }
        // The body is stored as bytes. Both the key and the type are checked first, as the next
        // line dereferences the data.
        ASSERT_TRUE(posted && posted->asData());
        std::string const body(posted->asData()->begin(), posted->asData()->end());
        // A row whose body does not begin with "{" is bare text, such as NoOne, and must match
        // exactly. Parsing it as JSON would throw.
        if (row.body[0] != '{') {
            EXPECT_EQ(body, row.body);
            continue;
        }
        // The mark stands in the row without quotes, so the row becomes valid JSON only after this
        // step, and the hardware id is compared as a number and not as text.
        std::string const expected =
            replaced(row.body, "{hwId}", std::to_string(mtxUserInfo->m_iHWID));
        // Comparing parsed values makes key order and line breaks irrelevant, while a number sent
        // as a string still counts as a difference.
        EXPECT_EQ(nlohmann::json::parse(body), nlohmann::json::parse(expected)) << body;
        // What may be logged of the request keeps no password or token.
        std::string const logged = sdk::MaskSecrets(body);
        // The closing quote ties the search to the end of a JSON string, as in "password":"pw" of
        // states 2 and 17. The next check looks for the start of the token, which states 18 and 44
        // post in their bodies.
        EXPECT_EQ(logged.find("pw\""), std::string::npos) << logged;
        EXPECT_EQ(logged.find("T0k"), std::string::npos) << logged;
    }
}

TEST(QKMTX_TESSELModule, SecretsInQueriesAndTheHeaderAreMaskedInLogs) {
    // Between them the three URLs hold four secret parameters: password, newPassword, authToken
    // and encryptedToken. The values are in encoded form, as they stand in a real request.
    for (char const* url :
         {"https://u/user/api/iphone/authenticateUser?hwId=1&uid=u1&email=a@x&password=p%26w"
          "&udid=D",
          "https://u/user/api/core/changeUserPassword?uid=u1&newPassword=n%26w&authToken=%2Fa",
          "https://u/user/api/core/getAuthToken?uid=u1&encryptedToken=enc"}) {
        std::string const logged = sdk::MaskSecrets(url);
        // Each secret is looked for in each URL. The last one is searched with its "=", because
        // plain "enc" also occurs in the parameter name encryptedToken and would be found even
        // after masking.
        for (char const* secret : {"p%26w", "n%26w", "%2Fa", "=enc"})
            EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
    }
    // The mask has a fixed form: the six characters of this token become eight stars, so the
    // output does not give away the length.
    EXPECT_EQ(sdk::MaskHeaderValue("AuthToken", TOKEN_IN_HEADER), "********");
}

// ---------------------------------------------------------------------------------------
// The bases of the friends and avatar servers.

TEST(QKMTX_TESSELModule, BasesFollowTheEnvironmentAndAcceptOnlySafeOverrides) {
    using M = QKMTX_TESSELModule;
    // A null environment or override means the key is left out of the info, which is a different
    // case from an empty text.
    struct Case {
        char const* environment;  // none: no key
        char const* friendsOverride;
        std::string friends;
        std::string avatar;
    };
    // The test, dev, int and stage names lead to the integration servers, also with a suffix as in
    // dev-custom-7. The names live and production lead to the live ones, and so does a missing
    // key. An https override replaces the friends base only. A refused override, plain http to
    // another machine or ftp even to this one, falls back to the base of the environment.
    Case const cases[] = {
        {"test", nullptr, M::kIntegrationFriendsServer, M::kIntegrationAvatarServer},
        {"dev-custom-7", nullptr, M::kIntegrationFriendsServer, M::kIntegrationAvatarServer},
        {"int", nullptr, M::kIntegrationFriendsServer, M::kIntegrationAvatarServer},
        {"stage", nullptr, M::kIntegrationFriendsServer, M::kIntegrationAvatarServer},
        {"live", nullptr, M::kLiveFriendsServer, M::kLiveAvatarServer},
        {"production", nullptr, M::kLiveFriendsServer, M::kLiveAvatarServer},
        {nullptr, nullptr, M::kLiveFriendsServer, M::kLiveAvatarServer},
        {"live", "https://friends.example.org", "https://friends.example.org",
         M::kLiveAvatarServer},
        // Passwords and tokens never go out in the clear to another machine.
        {"live", "http://friends.example.org", M::kLiveFriendsServer, M::kLiveAvatarServer},
        {"dev", "ftp://127.0.0.1", M::kIntegrationFriendsServer, M::kIntegrationAvatarServer},
    };
    testsupport::SdkStartup sdk;
    for (Case const& row : cases) {
        SCOPED_TRACE(row.environment ? row.environment : "(none)");
        // A fresh dictionary for each row, so that no key from the row before is carried over.
        Value info = Value::dictionary();
        if (row.environment)
            info.set("ServerEnvironment", row.environment);
        if (row.friendsOverride)
            info.set("TesselFriendsServer", row.friendsOverride);
        // Has to happen before the module is made: each row uses a new module so that its bases
        // come from the info written here.
        sdk.writeInfo(info);
        QKMTX_TESSELModule const module;
        EXPECT_EQ(module.friendsServer(), row.friends);
        EXPECT_EQ(module.avatarServer(), row.avatar);
    }
}

// ---------------------------------------------------------------------------------------
// Builders that answer at once.

TEST(QKMTX_TESSELModule, MissingTokensAnswerAtOnceWithoutQueuing) {
    // Without a token there is nothing to send, so the builder reports the failure itself. It
    // returns 0 in place of a request id, leaves the queue alone and calls the event callback
    // before it returns.
    testsupport::SdkStartup sdk;
    CheckMTXController();
    QKMTX_TESSELModule module;
    MTX_AddModule(&module);
    Recorded events(module);
    // The size is taken as a baseline and not assumed to be 0, as setting up the controller may
    // already have queued requests.
    size_t const queued = mtxController->requestsQ.size();

    EXPECT_EQ(module.GetAuthToken("u1", ""), 0);
    // With two arguments this is the sign-in by encrypted token, not the one by email and
    // password.
    EXPECT_EQ(module.AuthenticateTesselUser("u1", ""), 0);
    EXPECT_EQ(mtxController->requestsQ.size(), queued);
    // Both events are here without a single tick of the core, so they were sent from inside the
    // builders. The size is asserted because the lines below index into the list.
    ASSERT_EQ(events.sent.size(), 2u);
    EXPECT_EQ(events.sent[0].eventId, MTXEvent::AccountModuleState3Failed);
    EXPECT_EQ(events.sent[0].requestId, 0);
    EXPECT_EQ(events.sent[0].result, jsonReply(R"({"resultCode":-1})"));
    EXPECT_FALSE(events.sent[0].delayed);
    EXPECT_EQ(events.sent[1].eventId, MTXEvent::AccountSignInFailed);
    EXPECT_EQ(events.sent[1].requestId, 0);
    EXPECT_EQ(events.sent[1].result, jsonReply(R"({"resultCode":-1009,"authenticated":0})"));
    // The sign-in failure is marked as delayed, unlike the one before it. The flag is only handed
    // to the callback: the call itself came at once.
    EXPECT_TRUE(events.sent[1].delayed);
}

// ---------------------------------------------------------------------------------------
// Replies: the result-code rule, the XML rule and the per-state results.

struct ReplyCase {
    // The state number followed by what is special about the reply.
    char const* name;
    // Decides how the reply is read: the same empty body is a success in state 6 and a failure in
    // state 49.
    int state;
    // Either a parsed JSON object or, for XML and other text, the wrapped form made by textReply.
    Value reply;
    // The expected event id. 110 is the general failure of a module request, while the other
    // numbers belong to the state itself, such as 187 and 188 for success and failure of state 6.
    int event;
    // Compared whole when given.
    std::optional<Value> result;
};

// JSON replies go by resultCode. In state 6, 0 gives the success event 187, -10000 the state's own
// failure 188, and -5 the general failure 110, as does a reply without the code. State 34 has an
// exception: -20020 counts as a success with NOT_FETCHED as its answer, while its neighbour -20021
// is a failure.
std::vector<ReplyCase> replyCases() {
    // Shared by successes and failures: 23_no_error_element expects it with event 203 and
    // 49_empty_body with 110. The result alone therefore does not tell whether a request worked;
    // the event does.
    Value const error0 = jsonReply(R"({"error":0})");
    // XML replies go by the error element: its code attribute becomes the number under "error",
    // and without the element "error" is 0. Entries without a user id are treated differently by
    // state: 27 and 28 leave them out, 49 keeps them with id 0. The id 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so it shows that ids are read as integers all the way.
    return {
        {"23_error_element", 23,
         textReply(xml(R"(<response><error code="-21003">no</error></response>)")), 204,
         jsonReply(R"({"error":-21003})")},
        {"23_no_error_element", 23, textReply(xml("<response><ok/></response>")), 203, error0},
        {"23_capital_prologue", 23,
         textReply(R"(<?XML version="1.0"?><response><error code="22011"/></response>)"), 204,
         jsonReply(R"({"error":22011})")},
        {"6_server_failure", 6, jsonReply(R"({"resultCode":-5})"), 110, std::nullopt},
        {"6_own_error", 6, jsonReply(R"({"resultCode":-10000})"), 188, std::nullopt},
        {"6_success", 6, jsonReply(R"({"resultCode":0,"available":true})"), 187,
         jsonReply(R"({"resultCode":0,"available":true})")},
        {"6_no_result_code", 6, jsonReply(R"({"available":true})"), 110, std::nullopt},
        {"6_not_json", 6, textReply("Service Unavailable"), 110, std::nullopt},
        {"1_error_value", 1, jsonReply(R"({"resultCode":0,"error":"12"})"), 163, std::nullopt},
        {"34_not_fetched", 34, jsonReply(R"({"resultCode":-20020})"), 215,
         jsonReply(R"({"facebookOptin":"NOT_FETCHED","resultCode":"0"})")},
        {"34_other_error", 34, jsonReply(R"({"resultCode":-20021})"), 216, std::nullopt},
        {"47_bare_success", 47, textReply(xml("<result>NoOne</result>")), 257,
         jsonReply(R"({"resultCode":0})")},
        {"47_error", 47, textReply(xml(R"(<r><error code="-3"/></r>)")), 258,
         jsonReply(R"({"error":-3})")},
        {"40_status", 40,
         jsonReply(R"({"resultCode":0,"showEmail":"EVERYONE","discoverableEmail":"NO_ONE"})"), 173,
         jsonReply(R"({"status":{"discoverableByEmail":false,"visibility":4},"resultCode":0})")},
        {"40_hidden", 40, jsonReply(R"({"resultCode":1,"discoverableEmail":"EVERYONE"})"), 173,
         jsonReply(R"({"status":{"discoverableByEmail":true,"visibility":1},"resultCode":1})")},
        {"45_visible", 45, textReply(xml("<r><result>1</result></r>")), 255,
         jsonReply(R"({"error":0,"profileVisible":true})")},
        {"45_hidden", 45, textReply(xml("<r><result>0</result></r>")), 255,
         jsonReply(R"({"error":0,"profileVisible":false})")},
        {"46", 46, textReply(xml("<r><result>Everyone</result></r>")), 179,
         jsonReply(R"({"error":0,"privacySetting":"Everyone"})")},
        {"28", 28,
         textReply(xml("<r><users><user><userId>11</userId></user><user><name>x</name></user>"
                       "<user><userId>12</userId></user></users></r>")),
         169, jsonReply(R"({"error":0,"invitations":["11","12"]})")},
        {"27", 27,
         textReply(xml("<r><invitation><inviter><userId>11</userId></inviter>"
                       "<comment>hi</comment></invitation><invitation><inviter/></invitation>"
                       "<invitation><inviter><userId>12</userId></inviter></invitation></r>")),
         171, jsonReply(R"({"error":0,"invitations":[{"userId":"11","comment":"hi"},
                                                 {"userId":"12","comment":""}]})")},
        {"49", 49,
         textReply(xml("<r><user><userId>9007199254740993</userId></user><user/>"
                       "<user><userId>12</userId></user></r>")),
         274,
         jsonReply(
             R"({"error":0,"users":[{"userId":9007199254740993},{"userId":0},{"userId":12}]})")},
        {"49_no_users", 49, textReply(xml("<r/>")), 274, error0},
        {"49_error", 49, textReply(xml(R"(<r><error code="401"/></r>)")), 273,
         jsonReply(R"({"error":401})")},
        // A friends or avatar reply that is no document is a failure, not an empty answer.
        {"49_empty_body", 49, textReply(""), 110, error0},
        {"49_short_body", 49, textReply("<r/"), 110, error0},
        {"49_cut_document", 49, textReply(xml("<r><user><userId>11</userId></us")), 110, error0},
        {"49_no_prologue", 49, textReply("<r><user><userId>11</userId></user></r>"), 110, error0},
        {"37_document_type_refused", 37,
         textReply(xml("<!DOCTYPE r [<!ENTITY e \"x\">]><avatars><avatar/></avatars>")), 110,
         error0},
        {"49_server_json", 49, jsonReply(R"({"resultCode":-10001})"), 273, error0},
        // The user server's replies keep the rule as it stands.
        {"6_empty_body", 6, textReply(""), 187, textReply("")},
    };
}

// Feeds each reply directly to the module, without the core or a network. A new module and
// recorder per row keep the count of events separate, so one event too many is pinned to its row.
TEST(QKMTX_TESSELModule, RepliesGiveOneEventWithTheStatesResult) {
    for (ReplyCase const& row : replyCases()) {
        SCOPED_TRACE(row.name);
        QKMTX_TESSELModule module;
        Recorded events(module);
        // 17 is an arbitrary request id that has to come back unchanged in the event.
        module.OnNetworkDone(17, row.state, row.reply);
        ASSERT_EQ(events.sent.size(), 1u);
        EXPECT_EQ(events.sent[0].eventId, row.event);
        EXPECT_EQ(events.sent[0].requestId, 17);
        EXPECT_FALSE(events.sent[0].delayed);
        // Rows without a result check the event id only.
        if (row.result) {
            // Compares the whole result, so an unexpected extra key fails too. On a mismatch the
            // actual result is printed as JSON, or "?" if it cannot be written as such.
            EXPECT_EQ(events.sent[0].result, *row.result)
                << platform::writeJson(events.sent[0].result).value_or("?");
        }
    }
}

TEST(QKMTX_TESSELModule, TransportFailuresAndUnknownStatesGive110) {
    QKMTX_TESSELModule module;
    Recorded events(module);
    // A transport error has no reply to read, even for a state the module knows, so the event
    // carries a null result.
    module.OnNetworkError(5, 49, nullptr);
    // 99 is not a state of the module. The reply's resultCode of 0 must not turn it into a
    // success.
    module.OnNetworkDone(6, 99, jsonReply(R"({"resultCode":0})"));
    ASSERT_EQ(events.sent.size(), 2u);
    EXPECT_EQ(events.sent[0].eventId, MTXEvent::ModuleRequestFailed);
    EXPECT_EQ(events.sent[0].requestId, 5);
    EXPECT_TRUE(events.sent[0].result.isNull());
    EXPECT_EQ(events.sent[1].eventId, MTXEvent::ModuleRequestFailed);
}

// Decodes a keyed record back into an avatar. A wrong class or a failed decoding gives an empty
// optional, which is unequal to any avatar, so the comparison fails without a crash.
std::optional<IdentityAvatar> avatarOf(Value const& object) {
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(object, {IdentityAvatar::kClassName});
    return decoder ? IdentityAvatar::initWithCoder(*decoder) : std::nullopt;
}

// The link element holds several addresses separated by ";". The first three become the normal,
// medium and large image, and the fourth is there to show that extra ones are ignored.
constexpr char AVATAR_ELEMENT[] =
    "<avatar><avatarId>31</avatarId><orderNumber>2</orderNumber>"
    "<link>https://a/s.png;https://a/m.png;https://a/l.png;https://a/x.png</link>"
    "<isRecent>true</isRecent><statusName>live</statusName><statusId>1</statusId>"
    "<typeName>stock</typeName><typeId>3</typeId><galleryName>Default</galleryName>"
    "<galleryId>5</galleryId></avatar>";

// The record expected from AVATAR_ELEMENT. The two have to be changed together, as the gallery and
// the user avatar tests both compare against it.
IdentityAvatar fullAvatar() {
    IdentityAvatar avatar;
    avatar.avatarId = 31;
    avatar.order = 2;
    avatar.imageUrl = "https://a/s.png";
    avatar.imageUrlMedium = "https://a/m.png";
    avatar.imageUrlLarge = "https://a/l.png";
    avatar.isRecent = true;
    avatar.statusName = "live";
    avatar.statusId = 1;
    avatar.typeName = "stock";
    avatar.typeId = 3;
    avatar.galleryName = "Default";
    avatar.galleryId = 5;
    return avatar;
}

// The first avatar has each field, the second only an id and a single link. The second must come
// out with just those two set and the rest as in a newly made record.
TEST(QKMTX_TESSELModule, GalleryAvatarsBecomeRecordsWithMissingFieldsLeftAlone) {
    QKMTX_TESSELModule module;
    Recorded events(module);
    module.OnNetworkDone(
        3, 37,
        textReply(xml(std::string("<r><avatars>") + AVATAR_ELEMENT +
                      "<avatar><avatarId>32</avatarId><link>https://a/only.png</link></avatar>"
                      "</avatars></r>")));
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].eventId, 223);
    Value const* list = events.sent[0].result.find("avatarList");
    // Checks the key and the type before the list is dereferenced, and the next line checks the
    // size before it is indexed.
    ASSERT_TRUE(list && list->asArray());
    ASSERT_EQ(list->asArray()->size(), 2u);
    EXPECT_EQ(avatarOf((*list->asArray())[0]), fullAvatar());
    IdentityAvatar partial;
    partial.avatarId = 32;
    // A link without ";" fills the first image only; the medium and large ones stay at their
    // defaults and do not repeat it.
    partial.imageUrl = "https://a/only.png";
    EXPECT_EQ(avatarOf((*list->asArray())[1]), partial);
}

// Three users cover the combinations: id with avatar, id alone, and an empty avatar element
// without an id.
TEST(QKMTX_TESSELModule, UserAvatarsPairIdsWithTheirAvatars) {
    QKMTX_TESSELModule module;
    Recorded events(module);
    module.OnNetworkDone(
        3, 38,
        textReply(xml(std::string("<r><users><user><userId>11</userId>") + AVATAR_ELEMENT +
                      "</user><user><userId>12</userId></user>"
                      "<user><avatar/></user></users></r>")));
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].eventId, 108);
    Value const* users = events.sent[0].result.find("userAvatars");
    ASSERT_TRUE(users && users->asArray());
    // The user with neither an id nor a filled avatar still takes a place in the list, so the
    // results stay in step with the elements of the reply.
    ASSERT_EQ(users->asArray()->size(), 3u);
    Value const& first = (*users->asArray())[0];
    EXPECT_EQ(textOf(first, "quarryId"), "11");
    // Asserted because the next line dereferences the result of the same lookup.
    ASSERT_NE(first.find("avatar"), nullptr);
    EXPECT_EQ(avatarOf(*first.find("avatar")), fullAvatar());
    // Without an avatar element the key is left out altogether, not set to null. The empty avatar
    // element of the third user has the same effect, leaving an empty dictionary.
    EXPECT_EQ((*users->asArray())[1], jsonReply(R"({"quarryId":"12"})"));
    EXPECT_EQ((*users->asArray())[2], Value::dictionary());
}

// Reads one complete gallery and one with an unreadable date. The container element is spelled
// "gallerys" in the reply, and the module has to look for that spelling.
TEST(QKMTX_TESSELModule, GalleriesBecomeRecordsWithTheirUpdateTimes) {
    QKMTX_TESSELModule module;
    Recorded events(module);
    module.OnNetworkDone(
        3, 36,
        textReply(xml("<r><gallerys><gallery><galleryId>5</galleryId><galleryName>Default"
                      "</galleryName><galleryText>All</galleryText><statusName>live</statusName>"
                      "<statusId>1</statusId><lastUpdateTime>Tue Mar 5 14:02:11 UTC 2013"
                      "</lastUpdateTime></gallery><gallery><galleryId>6</galleryId>"
                      "<lastUpdateTime>yesterday</lastUpdateTime></gallery></gallerys></r>")));
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].eventId, 221);
    Value const* list = events.sent[0].result.find("galleryList");
    ASSERT_TRUE(list && list->asArray());
    ASSERT_EQ(list->asArray()->size(), 2u);
    std::vector<IdentityAvatarGallery> galleries;
    for (Value const& object : *list->asArray()) {
        // Opens the object under the class name it was archived with. Each step is asserted before
        // use, as both the decoder and the gallery are optional.
        auto const decoder = platform::KeyedDecoder::open(object, {"IdentityAvatarGallery"});
        ASSERT_TRUE(decoder);
        std::optional<IdentityAvatarGallery> gallery =
            IdentityAvatarGallery::initWithCoder(*decoder);
        ASSERT_TRUE(gallery);
        galleries.push_back(*gallery);
    }
    IdentityAvatarGallery expected;
    expected.galleryId = 5;
    expected.galleryName = "Default";
    expected.galleryText = "All";
    expected.statusName = "live";
    expected.statusId = 1;
    // Tue Mar 5 14:02:11 UTC 2013 in seconds since 1970: midnight of that day is 1362441600, and
    // 14:02:11 adds 50531, which gives 1362492131.
    expected.lastUpdateTime = 1362492131.0;
    EXPECT_EQ(galleries[0], expected);
    // "yesterday" cannot be read as a date. The gallery is kept all the same, and its update time
    // stays at the default.
    IdentityAvatarGallery second;
    second.galleryId = 6;
    EXPECT_EQ(galleries[1], second);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Through the core to a friends server on this machine and back.

TEST(QKMTX_TESSELModule, FriendIdsTravelThroughTheCoreAndEachFailureGivesOneEvent) {
    // Declared first and so destroyed last, which keeps the server up until the module and the SDK
    // are gone.
    testsupport::LoopbackServer friends;
    // The "*" stands for the user id in the path. The route's name is used again further down to
    // switch its failures on.
    friends.route("friendIds", "GET", "/friends/user/*/globalgroup/friendIds",
                  [](testsupport::PeerRequest const&) {
                      testsupport::PeerReply reply;
                      reply.contentType = "application/xml";
                      reply.body =
                          xml("<r><users><user><userId>11</userId></user>"
                              "<user><userId>12</userId></user></users></r>");
                      return reply;
                  });
    ASSERT_TRUE(friends.start());
    Value info = testsupport::SdkStartup::defaultInfo();
    // Goes into the info before the SDK and the module are made, so that the module's friends base
    // is this server.
    info.set("TesselFriendsServer", friends.url(""));
    testsupport::SdkStartup sdk(info);
    sdk.start();
    // Lets the start-up reach the director's reply first, so the module's request is made by a
    // core that is ready for it.
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DirectorReplyHandled, 1));
    QKMTX_TESSELModule module;
    MTX_AddModule(&module);
    Recorded events(module);

    int const id = module.GetFriendIdListPrivate(42, TOKEN);
    // The reply comes in while the core is ticked, not inside the builder. If no event arrives,
    // tickUntil returns false and the test stops here, before the list is indexed.
    ASSERT_TRUE(sdk.tickUntil([&] { return !events.sent.empty(); }));
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].eventId, MTXEvent::FriendIdList);
    EXPECT_EQ(events.sent[0].requestId, id);
    // The user elements sit inside a "users" element here, while the table's replies for state 49
    // have them directly below the root. Both forms give the same kind of list.
    EXPECT_EQ(events.sent[0].result,
              jsonReply(R"({"error":0,"users":[{"userId":11},{"userId":12}]})"));
    std::vector<testsupport::PeerRequest> const sent = friends.requests();
    // Exactly one request reached the server. This is checked before the failures below, which add
    // requests of their own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/friends/user/42/globalgroup/friendIds");
    // Requests to the friends server go out without the initial query that the user server gets.
    EXPECT_EQ(sent[0].query, "");
    EXPECT_EQ(sent[0].header("AuthToken"), TOKEN_IN_HEADER);

    // One way for the server to spoil its reply. The three are an HTTP status of 503, a malformed
    // reply and a truncated one, and each has to end in the same event.
    struct Failure {
        char const* name;
        testsupport::Knobs knobs;
    };
    testsupport::Knobs status;
    status.status = 503;
    testsupport::Knobs malformed;
    malformed.malformed = true;
    testsupport::Knobs truncated;
    truncated.truncated = true;
    for (Failure const& failure : {Failure{"status", status}, Failure{"malformed", malformed},
                                   Failure{"truncated", truncated}}) {
        SCOPED_TRACE(failure.name);
        friends.setKnobs("friendIds", failure.knobs);
        // Without this the wait below would be satisfied at once by the event of the round before.
        events.sent.clear();
        int const failed = module.GetFriendIdListPrivate(42, TOKEN);
        ASSERT_TRUE(sdk.tickUntil([&] { return !events.sent.empty(); }));
        // A few more ticks show that nothing follows the one event.
        int ticks = 0;
        // The condition becomes true at its eleventh check. The return value is of no interest,
        // since the loop is only there to let time pass.
        sdk.tickUntil([&] { return ++ticks > 10; });
        ASSERT_EQ(events.sent.size(), 1u);
        EXPECT_EQ(events.sent[0].eventId, MTXEvent::ModuleRequestFailed);
        // Each round makes a new request, so the id shows that the event belongs to this failure
        // and not to an earlier request.
        EXPECT_EQ(events.sent[0].requestId, failed);
    }
}
