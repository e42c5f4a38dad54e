// The request-type table: the director and user-identity requests against the fake backend,
// their reply cases by result code and return state, the transport-failure table, the common
// rules (headers, encoding, unknown types) and the shared text and date helpers.
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/SdkStartup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using testsupport::SdkEvent;
using testsupport::SdkStartup;
using testsupport::stateOf;
using testsupport::urlOf;

// The event ids a request received, in order.
std::vector<int> eventIdsOf(SdkStartup const& sdk, int requestId) {
    std::vector<int> ids;
    for (SdkEvent const& event : sdk.recorder.forRequest(requestId))
        ids.push_back(event.eventId);
    return ids;
}

// The fake director's reply, changed by the test.
nlohmann::json directorReply(std::string const& base) {
    // All six servers get the same base, so a test only has to tell that base from the placeholder
    // to see whether an entry was accepted.
    nlohmann::json servers = nlohmann::json::array();
    for (char const* key : {"meridian.m2u", "meridian.user", "meridian.product",
                            "meridian.tracking", "meridian.drm", "meridian.cipgl"})
        servers.push_back({{"key", key}, {"value", base}});
    // These are the values of an ordinary start: result code 0 and no upgrade. The tests change
    // single fields, for example appUpgrade to 1 or 2, or replace the whole object for a failure.
    return {{"resultCode", 0},
            {"hwId", 7001},
            {"PRXId", 1},
            {"bundleId", "org.skyvault.demo"},
            {"sellId", 4101},
            {"productId", 4102},
            {"pylonGameCode", "sv"},
            {"facebookAppId", ""},
            {"appUpgrade", 0},
            {"serverData", servers},
            {"pollIntervals", {{{"key", "badgePollInterval"}, {"value", 120}}}}};
}

// Request 1 is the director request made at start-up. The three events checked are those that end
// it; the upgrade events are left out because they come before DirectorReplyHandled and would stop
// a wait too early.
bool directorAnswered(SdkStartup const& sdk) {
    for (SdkEvent const& event : sdk.recorder.forRequest(1)) {
        if (event.eventId == MTXEvent::DirectorReplyHandled ||
            event.eventId == MTXEvent::DirectorRefusedApp ||
            event.eventId == MTXEvent::GenericFailure)
            return true;
    }
    return false;
}

TEST(DirectorRequest, StoresIdsAndServersThenFetchesTheUserIdWithoutEvent157) {
    SdkStartup sdk;
    sdk.start();
    // The user id arrives in a second request after the director's, and the queue may still hold
    // replies when it is set. Waiting for both makes the event counts below final.
    ASSERT_TRUE(sdk.tickUntil([&] { return !mtxUserInfo->m_QKUID.empty(); }));
    ASSERT_TRUE(sdk.tickUntil([&] { return mtxController->responseQ.empty(); }));
    EXPECT_EQ(mtxUserInfo->m_iHWID, 7001);
    EXPECT_EQ(mtxUserInfo->m_iAppSellId, peers::BackendFake::SELL_ID);
    EXPECT_EQ(mtxUserInfo->m_iAppProdId, peers::BackendFake::PRODUCT_ID);
    EXPECT_EQ(mtxUserInfo->m_iPRXId, 1);
    EXPECT_EQ(mtxUserInfo->m_BundleId, "org.skyvault.demo");
    EXPECT_EQ(mtxUserInfo->m_PylonGameCode, peers::BackendFake::PYLON_GAME_CODE);
    EXPECT_EQ(mtxUserInfo->m_QKUID, sdk.backend.backendIdOf(GetDeviceId()));
    EXPECT_EQ(currentServerBases().m2u, sdk.backend.url(""));
    EXPECT_EQ(currentServerBases().drm, sdk.backend.url(""));
    // The backend's own reply gives 300, not the 120 of directorReply, which this test does not
    // use.
    EXPECT_EQ(gBadgePollInterval, 300);
    EXPECT_TRUE(gGetDirectionUpdateTime.has_value());
    EXPECT_EQ(eventIdsOf(sdk, 1),
              (std::vector<int>{MTXEvent::DirectorNoUpgrade, MTXEvent::DirectorReplyHandled}));
    // The director asked for the id (return state 8): no event 157.
    EXPECT_EQ(sdk.recorder.events.size(), 2u);
    std::vector<testsupport::PeerRequest> const director = sdk.requestsTo("getDirectionByBundle");
    ASSERT_EQ(director.size(), 1u);
    EXPECT_EQ(director[0].queryValue("bundleId"), "org.skyvault.demo");
    EXPECT_EQ(director[0].queryValue("sdkVer"), "4.3.1");
    EXPECT_EQ(director[0].queryValue("serverEnvironment"), "dev");
    EXPECT_EQ(director[0].queryValue("appVer"), "1.0.0");
    std::vector<testsupport::PeerRequest> const user = sdk.requestsTo("getLatestUid");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].queryValue("hwId"), "7001");
    // The sell id from the director's reply is already in the header of the very next request, so
    // it has to be stored before the user id request is built.
    EXPECT_EQ(user[0].header("QK-SELL-ID"), "4101");
}

// A reply is taken or rejected as a whole where the ids are concerned, but server by server for
// the addresses. The event lists read 58, 59 or 60 for the upgrade state followed by 57 for a
// handled reply; 56 is a refused app and 36 the generic failure.
TEST(DirectorRequest, RepliesByCase) {
    struct Case {
        char const* name;
        std::function<void(nlohmann::json&)> change;  // null: the reply is "<html>"
        std::vector<int> events;
        int hardwareId;
        // The user base after the reply: the backend's (true) or still the placeholder.
        bool userBaseSet;
        bool drmBaseSet;
    };
    Case const cases[] = {
        {"plain", [](nlohmann::json&) {}, {58, 57}, 7001, true, true},
        {"upgrade offered",
         [](nlohmann::json& r) { r["appUpgrade"] = 1; },
         {59, 57},
         7001,
         true,
         true},
        {"upgrade required",
         [](nlohmann::json& r) { r["appUpgrade"] = 2; },
         {60, 57},
         7001,
         true,
         true},
        {"refused app",
         [](nlohmann::json& r) {
             // The whole object is replaced, so the reply has neither ids nor servers and the
             // hardware id must end as -1.
             r = {{"resultCode", -70002}};
         },
         {56},
         -1,
         false,
         false},
        {"failure",
         [](nlohmann::json& r) {
             r = {{"resultCode", -5}};
         },
         {36},
         -1,
         false,
         false},
        {"not json", nullptr, {36}, -1, false, false},
        {"hardware id as text",
         [](nlohmann::json& r) { r["hwId"] = "7001"; },
         {36},
         -1,
         false,
         false},
        {"no drm server",
         [](nlohmann::json& r) {
             // Only the drm entry is removed. The others must still be taken, and drm keeps the
             // placeholder.
             auto& servers = r["serverData"];
             servers.erase(std::remove_if(servers.begin(), servers.end(),
                                          [](auto const& e) { return e["key"] == "meridian.drm"; }),
                           servers.end());
         },
         {58, 57},
         7001,
         true,
         false},
        {"http user server elsewhere",
         [](nlohmann::json& r) {
             // A plain http address on a foreign host is not accepted. The user base keeps the
             // placeholder while the drm base from the same reply is stored, and the reply still
             // counts as handled.
             for (auto& entry : r["serverData"])
                 if (entry["key"] == "meridian.user")
                     entry["value"] = "http://example.com";
         },
         {58, 57},
         7001,
         false,
         true},
        {"no server data",
         [](nlohmann::json& r) { r.erase("serverData"); },
         {58, 57},
         7001,
         false,
         false},
    };
    for (Case const& c : cases) {
        SdkStartup sdk;
        nlohmann::json reply = directorReply(sdk.backend.url(""));
        if (c.change)
            c.change(reply);
        // The replacement must be in place before start, since the start-up sends the director
        // request.
        sdk.backend.replace("getDirectionByBundle", c.change ? reply.dump() : "<html>");
        sdk.start();
        ASSERT_TRUE(sdk.tickUntil([&] { return directorAnswered(sdk); })) << c.name;
        EXPECT_EQ(eventIdsOf(sdk, 1), c.events) << c.name;
        EXPECT_EQ(mtxUserInfo->m_iHWID, c.hardwareId) << c.name;
        EXPECT_EQ(currentServerBases().user,
                  c.userBaseSet ? sdk.backend.url("") : std::string(kUnspecifiedServer))
            << c.name;
        EXPECT_EQ(currentServerBases().drm,
                  c.drmBaseSet ? sdk.backend.url("") : std::string(kUnspecifiedServer))
            << c.name;
    }
}

// A failed director reply leaves the hardware id at -1, and the next request then puts a new
// director request in front of itself: adding type 34 leaves 8 and 34 in the queue.
TEST(DirectorRequest, AFailureMakesTheNextRequestAskTheDirectorAgain) {
    SdkStartup sdk;
    sdk.backend.replace("getDirectionByBundle", R"({"resultCode":-3})");
    sdk.start();
    ASSERT_TRUE(sdk.tickUntil([&] { return directorAnswered(sdk); }));
    ASSERT_EQ(mtxUserInfo->m_iHWID, -1);
    mtxController->addState(34, mtxController->getNextRequestId());
    std::vector<int> states;
    // The queue is read without ticking in between, because a tick could already send the entries.
    for (platform::Value const& record : mtxController->requestsQ)
        states.push_back(stateOf(record));
    EXPECT_EQ(states, (std::vector<int>{8, 34}));
    // The address is built when the request is added, so it carries the -1 known at that moment
    // and not the id the new director reply will bring.
    EXPECT_NE(urlOf(mtxController->requestsQ.back()).find("hwId=-1&"), std::string::npos);
}

// Without the URL types the ids cannot be matched against a scheme of the bundle. The reply must
// still be handled to the end and its ids stored.
TEST(DirectorRequest, IdsWithoutABundleSchemeAreLoggedNotFatal) {
    platform::Value info = SdkStartup::defaultInfo();
    info.remove("CFBundleURLTypes");
    SdkStartup sdk(info);
    sdk.start();
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DirectorReplyHandled, 1));
    EXPECT_EQ(mtxUserInfo->m_iAppProdId, peers::BackendFake::PRODUCT_ID);
}

// Both addresses are present in both runs, so the environment name alone decides: "stage" uses the
// one from the director, "stage-custom" the one from the bundle.
TEST(DirectorRequest, CustomEnvironmentTakesTheBundlesLeaderboardAddress) {
    for (bool custom : {false, true}) {
        platform::Value info = SdkStartup::defaultInfo();
        info.set("ServerEnvironment", custom ? "stage-custom" : "stage");
        info.set("PylonServerURL", "https://leaderboard.example");
        SdkStartup sdk(info);
        sdk.backend.setLeaderboardUrl("http://127.0.0.1:9/py-fake");
        sdk.start();
        ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DirectorReplyHandled, 1));
        EXPECT_EQ(GetPylonServerUrl(),
                  custom ? "https://leaderboard.example" : "http://127.0.0.1:9/py-fake");
    }
}

TEST(DirectorRequest, AWaitingMessageRequestIsRepointedToTheDirectorsServers) {
    SdkStartup sdk;
    CheckMTXController();
    // The user id and the token are set by hand before the director has answered, so that the push
    // request can be queued at once with the placeholder server in its address.
    mtxUserInfo->m_QKUID = "50001";
    tempDevToken = "<0a1b 2c3d>";
    int const id = mtxController->getNextRequestId();
    mtxController->addState(11, id);
    std::string const waiting = urlOf(mtxController->requestsQ.back());
    // rfind with position 0 matches at the start of the text only, which makes this a prefix test.
    EXPECT_EQ(waiting.rfind(std::string(kUnspecifiedServer) + "/m2u/api/iphone/storePushToken?", 0),
              0u)
        << waiting;
    // No director reply has been handled yet, so the hardware id in the waiting address is still
    // 0.
    EXPECT_NE(waiting.find("hwId=0&"), std::string::npos);
    CheckMTXController();
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::PushTokenStored, id));
    std::vector<testsupport::PeerRequest> const sent = sdk.requestsTo("storePushToken");
    ASSERT_EQ(sent.size(), 1u);
    // The request that waited with hwId=0 arrives with 7001: handling the director's reply
    // rewrites the parameters of waiting requests as well as their server.
    EXPECT_EQ(sent[0].queryValue("hwId"), "7001");
    EXPECT_EQ(sent[0].queryValue("sellId"), "4101");
    EXPECT_EQ(sent[0].queryValue("uid"), "50001");
    // The brackets and the space of "<0a1b 2c3d>" are removed before sending.
    EXPECT_EQ(sent[0].queryValue("token"), "0a1b2c3d");
    // The token is a global and would otherwise reach later tests.
    tempDevToken.clear();
}

// Each identity type against the fake, after the start-up has its ids.
TEST(IdentityRequests, GoOutAndAnswerByType) {
    struct Case {
        char const* name;
        int type;
        std::function<void(SdkStartup&)> prepare;
        char const* endpoint;
        std::vector<std::pair<char const*, std::string>> query;
        int event;  // 0: none; then the checks run once the reply was handled
        std::function<void(SdkEvent const*)> check;
    };
    Case const cases[] = {
        {"anonymous id, no priority",
         4,
         nullptr,
         "getAnonUid",
         {{"updatePriority", "true"}},
         MTXEvent::AnonymousUserId,
         [](SdkEvent const* e) { EXPECT_EQ(e->payload, platform::Value(mtxUserInfo->m_QKUID)); }},
        {"anonymous id, priority false",
         4,
         [](SdkStartup&) { requestParams.set("updatePriority", "false"); },
         "getAnonUid",
         {{"updatePriority", "false"}},
         MTXEvent::AnonymousUserId,
         nullptr},
        {"latest id",
         5,
         nullptr,
         "getLatestUid",
         {},
         MTXEvent::LatestUserId,
         [](SdkEvent const* e) {
             EXPECT_EQ(*e->payload.find("uid"), platform::Value(mtxUserInfo->m_QKUID));
             EXPECT_EQ(*e->payload.find("isAnon"), platform::Value(false));
             EXPECT_EQ(*e->payload.find("resultCode"), platform::Value(0));
         }},
        {"encrypted token",
         6,
         [](SdkStartup& sdk) {
             sdk.backend.replace("getEncryptedToken",
                                 R"({"resultCode":0,"encryptedToken":"t0k","userId":"50001"})");
             // This type takes its uid and device hash from the parameters and not from the stored
             // user, which is why the common id check in the loop skips type 6.
             requestParams.set("uid", "50001");
             requestParams.set("udidHash", "0123abcd");
         },
         "getEncryptedToken",
         {{"uid", "50001"}, {"udid", "0123abcd"}},
         MTXEvent::EncryptedToken,
         [](SdkEvent const* e) {
             EXPECT_EQ(*e->payload.find("encryptedToken"), platform::Value("t0k"));
         }},
        {"push token",
         11,
         [](SdkStartup&) { tempDevToken = "<ff 00>"; },
         "storePushToken",
         {{"token", "ff00"}, {"productId", "4102"}, {"language", "en"}},
         MTXEvent::PushTokenStored,
         nullptr},
        {"social network switch",
         25,
         [](SdkStartup& sdk) {
             sdk.backend.replace("isFacebookEnabled", R"({"resultCode":0,"enabled":true})");
         },
         "isFacebookEnabled",
         {{"productId", "4102"}},
         MTXEvent::SocialEnabledCheckDone,
         [](SdkEvent const* e) { EXPECT_EQ(e->payload, platform::Value("1")); }},
        {"profile",
         34,
         [](SdkStartup& sdk) {
             sdk.backend.replace("getProfile",
                                 R"({"resultCode":0,"authSrc":["fb"],"displayName":"R & D"})");
         },
         "getProfile",
         {},
         0,
         [](SdkEvent const*) {
             // A profile reply sends no event, so its effect can be seen only in the stored user
             // fields.
             EXPECT_TRUE(mtxUserInfo->m_bUserRegistered);
             EXPECT_EQ(mtxUserInfo->m_UserName, "R & D");
         }},
    };
    for (Case const& c : cases) {
        SdkStartup sdk;
        sdk.start();
        // The request under test needs the hardware, sell and user ids. Adding it before they have
        // arrived would queue other requests with it and change what is sent.
        ASSERT_TRUE(sdk.tickUntil([&] { return !mtxUserInfo->m_QKUID.empty(); })) << c.name;
        if (c.prepare)
            c.prepare(sdk);
        int const id = mtxController->getNextRequestId();
        mtxController->addState(c.type, id);
        // Adding the request uses up the shared parameters at once, so nothing is left over for
        // the next one.
        EXPECT_TRUE(requestParams.asDictionary()->empty()) << c.name;
        // An event cannot be awaited for all cases, as the profile has none. Instead the request
        // must have arrived, the reply queue must be empty and the request must be gone from the
        // open network requests.
        ASSERT_TRUE(sdk.tickUntil([&] {
            return !sdk.requestsTo(c.endpoint).empty() && mtxController->responseQ.empty() &&
                   !mtxController->networkRequests.count(id);
        })) << c.name;
        std::vector<testsupport::PeerRequest> const sent = sdk.requestsTo(c.endpoint);
        // Start-up has already asked getLatestUid once, so the last request is the one this case
        // added.
        testsupport::PeerRequest const& last = sent.back();
        EXPECT_EQ(last.queryValue("hwId"), "7001") << c.name;
        if (c.type != 6) {
            // In this table types 4 and 5 identify the caller by device id, because they ask for
            // the user id; 11, 25 and 34 send the stored user id.
            EXPECT_EQ(last.queryValue(c.type <= 5 ? "udid" : "uid"),
                      c.type <= 5 ? GetDeviceId() : mtxUserInfo->m_QKUID)
                << c.name;
        }
        for (auto const& [key, value] : c.query)
            EXPECT_EQ(last.queryValue(key), value) << c.name << " " << key;
        std::vector<SdkEvent> const events = sdk.recorder.forRequest(id);
        if (c.event) {
            ASSERT_EQ(events.size(), 1u) << c.name;
            EXPECT_EQ(events[0].eventId, c.event) << c.name;
        } else {
            EXPECT_TRUE(events.empty()) << c.name;
        }
        // The pointer is null when no event came; the profile's check is the one that gets null,
        // and it ignores its argument.
        if (c.check)
            c.check(events.empty() ? nullptr : &events[0]);
        tempDevToken.clear();
    }
}

TEST(IdentityRequests, AnIdFromAReplyReachesTheServerAsItself) {
    SdkStartup sdk;
    // The id holds an ampersand, a space, a plus and a percent sign. Put into an address unencoded
    // it would end early or be decoded into other text, so the backend reading back the same id
    // proves the encoding.
    sdk.backend.script("getLatestUid", [](testsupport::PeerRequest const&) {
        return testsupport::PeerReply{
            200, "application/json", R"({"resultCode":0,"uid":"a& b+c%"})", {}};
    });
    sdk.start();
    ASSERT_TRUE(sdk.tickUntil([&] { return !mtxUserInfo->m_QKUID.empty(); }));
    EXPECT_EQ(mtxUserInfo->m_QKUID, "a& b+c%");
    int const id = mtxController->getNextRequestId();
    mtxController->addState(34, id);
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.requestsTo("getProfile").empty(); }));
    EXPECT_EQ(sdk.requestsTo("getProfile")[0].queryValue("uid"), "a& b+c%");
}

// The request is inspected in the queue and no tick is made. The priority passed as a bool has to
// appear as the text "false", and the call must not leave a return state behind.
TEST(IdentityRequests, GetAnonQKMobileUIdQueuesTypeFourWithItsPriority) {
    SdkStartup sdk;
    int const id = GetAnonQKMobileUId(false);
    ASSERT_GE(id, 0);
    std::string const url = urlOf(mtxController->requestsQ.back());
    EXPECT_EQ(stateOf(mtxController->requestsQ.back()), 4);
    EXPECT_NE(url.find("&updatePriority=false"), std::string::npos) << url;
    EXPECT_EQ(mtxController->iReturnState, 0);
}

// Reply cases straight through the handler, the controller in the state the case names.
TEST(ReplyHandler, UserIdRepliesByReturnState) {
    struct Case {
        char const* name;
        int type;
        char const* reply;
        int returnState;
        bool hadId;
        std::vector<int> events;
        int queuedType;  // 0: nothing queued
    };
    // For a failed type 3 reply the return state decides the event first: 22, 23, 26 and 36 give
    // 22, 26, 8 and 24, and 29 gives none. With state 0 the result code decides: -10001 sends 158,
    // -9999 sends 36. A success sends 157 only for a first id with no return state.
    Case const cases[] = {
        {"first id, no return state", 3, R"({"resultCode":0,"uid":"9"})", 0, false, {157}, 0},
        {"known id, no return state", 3, R"({"resultCode":0,"uid":"9"})", 0, true, {}, 0},
        {"director asked", 3, R"({"resultCode":0,"uid":"9"})", 8, false, {}, 0},
        {"push waits", 3, R"({"resultCode":0,"uid":"9"})", 11, false, {}, 11},
        {"numeric id", 3, R"({"resultCode":0,"uid":9})", 0, false, {157}, 0},
        {"banner failure", 3, R"({"resultCode":-10001})", 22, false, {22}, 0},
        {"tickers failure", 3, R"({"resultCode":-2})", 23, false, {26}, 0},
        {"store failure", 3, R"({"resultCode":-2})", 26, false, {8}, 0},
        {"banner list failure", 3, R"({"resultCode":-2})", 36, false, {24}, 0},
        {"split below", 3, R"({"resultCode":-10001})", 0, false, {158}, 0},
        {"split above", 3, R"({"resultCode":-9999})", 0, false, {36}, 0},
        {"other return state", 3, R"({"resultCode":-2})", 29, false, {}, 0},
        {"no uid", 3, R"({"resultCode":0})", 0, false, {36}, 0},
        {"uid of wrong kind", 3, R"({"resultCode":0,"uid":[1]})", 0, false, {36}, 0},
        {"not json", 3, "Bad Gateway", 0, false, {36}, 0},
        {"anonymous failure", 4, R"({"resultCode":-3})", 0, false, {160}, 0},
        {"latest failure", 5, R"({"resultCode":-3})", 0, false, {162}, 0},
        {"token failure", 6, R"({"resultCode":-10400,"errorType":"AUTH"})", 0, false, {262}, 0},
        {"token without token", 6, R"({"resultCode":0,"userId":"1"})", 0, false, {262}, 0},
        {"push failure", 11, R"({"resultCode":-1})", 0, false, {5}, 0},
        {"switch without value", 25, R"({"resultCode":0})", 0, false, {36}, 0},
        {"switch split below", 25, R"({"resultCode":-10002})", 0, false, {54}, 0},
        {"switch off", 25, R"({"resultCode":0,"enabled":false})", 0, false, {53}, 0},
        {"profile failure", 34, R"({"resultCode":-1})", 0, false, {}, 0},
        {"unknown type", 62, R"({"resultCode":0})", 0, false, {}, 0},
    };
    for (Case const& c : cases) {
        SdkStartup sdk;
        CheckMTXController();
        // Creating the controller may queue requests of its own. They are dropped so that the
        // queue checks see just what the reply adds.
        mtxController->requestsQ.clear();
        // With the hardware id unset, a request added by the reply would bring a director request
        // with it, and the push case would find two entries instead of one.
        mtxUserInfo->m_iHWID = 7001;
        mtxUserInfo->m_QKUID = c.hadId ? "1" : "";
        mtxUserInfo->m_DeviceToken = "ab";
        mtxController->iReturnState = c.returnState;
        // The reply is handed straight to the handler under request id 40, so neither the backend
        // nor a tick is involved and the events are there when the call returns.
        NetworkHandler_CallBack(c.type, std::string(c.reply), 40, 0, 0, "");
        EXPECT_EQ(eventIdsOf(sdk, 40), c.events) << c.name;
        // In the push case the new user id is what the waiting request needed: type 11 is queued
        // again, and the return state goes back to 0 so that a later reply does not queue it a
        // second time.
        if (c.queuedType) {
            ASSERT_EQ(mtxController->requestsQ.size(), 1u) << c.name;
            EXPECT_EQ(stateOf(mtxController->requestsQ.front()), c.queuedType) << c.name;
            EXPECT_EQ(mtxController->iReturnState, 0) << c.name;
        } else {
            EXPECT_TRUE(mtxController->requestsQ.empty()) << c.name;
        }
        // A refused push token is forgotten. The event is checked as well, so the rule is tied to
        // the failure and not to the request type alone.
        if (c.type == 11 && !c.events.empty() && c.events[0] == 5) {
            EXPECT_TRUE(mtxUserInfo->m_DeviceToken.empty());
        }
    }
}

TEST(ReplyHandler, TransportFailuresByType) {
    struct Case {
        char const* name;
        int type;
        int returnState;
        std::function<void(SdkStartup&)> prepare;
        std::vector<int> events;
        platform::Value payload;  // of the first event
    };
    // The same type can end differently: a failed user id request sends 36 with return state 0 or
    // 22, nothing with 24, and an additional 66 while a login waits. An empty event list means
    // that the failure stays silent.
    Case const cases[] = {
        {"forced upload", 1, 0, [](SdkStartup& s) { s.tracking.forced = true; }, {36}, {}},
        {"plain upload", 1, 0, nullptr, {}, {}},
        {"user id for banner", 3, 22, nullptr, {36}, {}},
        {"user id for message", 3, 24, nullptr, {}, {}},
        {"user id, nothing waits", 3, 0, nullptr, {36}, {}},
        {"user id while a login waits",
         3,
         0,
         [](SdkStartup& s) { s.social.loginAwaited = true; },
         {36, 66},
         {}},
        {"latest id",
         5,
         0,
         nullptr,
         {162},
         [] {
             // The code is the text "-1", so the caller finds a resultCode even though no reply
             // was received.
             platform::Value p = platform::Value::dictionary();
             p.set("resultCode", "-1");
             return p;
         }()},
        {"director", 8, 0, nullptr, {36}, {}},
        {"push token", 11, 0, nullptr, {}, {}},
        {"revoked ids", 32, 0, nullptr, {}, {}},
        {"profile", 34, 0, nullptr, {}, {}},
        {"purchased ids for the catalogue",
         28,
         26,
         [](SdkStartup& s) { s.store.products.append("p1"); },
         {7},
         [] {
             // Losing the purchased ids does not lose the catalogue: with return state 26 the
             // products loaded so far are sent with event 7. The "otherwise" case below has no
             // such state and sends nothing.
             platform::Value list = platform::Value::array();
             list.append("p1");
             return list;
         }()},
        {"purchased ids otherwise", 33, 0, nullptr, {}, {}},
        {"leaderboard", 57, 0, nullptr, {66}, {}},
        {"leaderboard raw", 69, 0, nullptr, {92}, platform::Value("-1000")},
        {"anonymous id", 4, 0, nullptr, {36}, {}},
        {"geolocation", 74, 0, nullptr, {36}, {}},
    };
    for (Case const& c : cases) {
        SdkStartup sdk;
        CheckMTXController();
        // Preparation runs after the controller exists and before the failure is reported, so the
        // handler sees the changed state.
        if (c.prepare)
            c.prepare(sdk);
        mtxController->iReturnState = c.returnState;
        NetworkHandler_ErrorCallBack(c.type, 40, 0, 0);
        EXPECT_EQ(eventIdsOf(sdk, 40), c.events) << c.name;
        if (!c.events.empty()) {
            // Only the first event's payload is compared; cases given as {} expect an empty value
            // there.
            EXPECT_EQ(sdk.recorder.forRequest(40)[0].payload, c.payload) << c.name;
        }
    }
}

// The failed director request leaves the queue unless return state 22 is set: with n entries
// waiting, state 0 leaves n - 1 and state 22 leaves n. In both runs the hardware id becomes -1 and
// the generic failure is sent.
TEST(ReplyHandler, DirectorTransportFailureDropsItsRequestUnlessABannerWaits) {
    for (int returnState : {0, 22}) {
        SdkStartup sdk;
        CheckMTXController();
        mtxController->addState(8, 40);
        // Counted after adding, so the total includes the director request itself and whatever the
        // controller had queued before.
        size_t const waiting = mtxController->requestsQ.size();
        mtxController->iReturnState = returnState;
        NetworkHandler_ErrorCallBack(8, 40, 0, 0);
        EXPECT_EQ(mtxUserInfo->m_iHWID, -1);
        EXPECT_EQ(eventIdsOf(sdk, 40), std::vector<int>{36});
        EXPECT_EQ(mtxController->requestsQ.size(), returnState == 22 ? waiting : waiting - 1);
    }
}

TEST(ReplyHandler, TheLastFailedRestoreSendsTheItemsRestoredSoFar) {
    SdkStartup sdk;
    CheckMTXController();
    // Two restores are outstanding. The first failure lowers the count without an event; the
    // second is the last one and sends event 19 with the one item that had been restored, so
    // failures at the end do not lose earlier successes.
    mtxController->iTotalRestoredItems = 2;
    sdk.store.restoredItems.append("a");
    NetworkHandler_ErrorCallBack(35, 40, 0, 0);
    EXPECT_TRUE(sdk.recorder.forRequest(40).empty());
    NetworkHandler_ErrorCallBack(35, 40, 0, 0);
    ASSERT_EQ(eventIdsOf(sdk, 40), std::vector<int>{19});
    EXPECT_EQ(sdk.recorder.forRequest(40)[0].payload.asArray()->size(), 1u);
}

// An HTTP 500 is treated like a lost connection and gives GenericFailure, whereas a reply with a
// result code such as -10002 would give the switch's own failure event.
TEST(ReplyHandler, AServerFailureOfTheSwitchRequestIsTheGenericFailure) {
    SdkStartup sdk;
    sdk.start();
    ASSERT_TRUE(sdk.tickUntil([&] { return !mtxUserInfo->m_QKUID.empty(); }));
    testsupport::Knobs failing;
    failing.status = 500;
    // The failure is set for this endpoint only and after the start-up, which needs the backend to
    // answer normally.
    sdk.backend.setKnobs("isFacebookEnabled", failing);
    int const id = mtxController->getNextRequestId();
    mtxController->addState(25, id);
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::GenericFailure, id));
}

TEST(RequestBuilder, UnknownTypesQueueNothingAndParametersAreEmptiedAlways) {
    SdkStartup sdk;
    CheckMTXController();
    size_t const waiting = mtxController->requestsQ.size();
    // These types have no entry in the table. The queue must keep its length, yet the parameters
    // are still emptied; otherwise the "x" would slip into the next request that is built.
    for (int type : {62, 63, 64}) {
        requestParams.set("uid", "x");
        mtxController->addState(type, 41);
        EXPECT_EQ(mtxController->requestsQ.size(), waiting) << type;
        EXPECT_TRUE(requestParams.asDictionary()->empty()) << type;
    }
    requestParams.set("updatePriority", "false");
    mtxController->addState(34, 42);
    EXPECT_TRUE(requestParams.asDictionary()->empty());
    platform::Value const& record = mtxController->requestsQ.back();
    // No sell id and no user id yet: neither header.
    platform::Value const* headers = record.find("requestHeaders");
    EXPECT_EQ(headers->find("QK-SELL-ID"), nullptr);
    EXPECT_EQ(headers->find("QKM-USER-ID"), nullptr);
    // The address, unlike the headers, keeps its uid parameter and fills the missing id with the
    // text "(null)".
    EXPECT_NE(urlOf(record).find("&uid=(null)"), std::string::npos);
}

// Question mark and ampersand both act as separators: the first piece is always the url, the
// others are keys. In "a&b?c" the url is "a", while b and c get empty values.
TEST(RequestHelpers, ParseUrlToDictionary) {
    struct Case {
        char const* text;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // A repeated key keeps its last value, so a ends as "3". An empty text still gives a url
    // entry, itself empty.
    Case const cases[] = {
        {"qk4101://launch?a=1&b=2", {{"url", "qk4101://launch"}, {"a", "1"}, {"b", "2"}}},
        {"x?a=1=2&a=3&flag", {{"url", "x"}, {"a", "3"}, {"flag", ""}}},
        {"", {{"url", ""}}},
        {"a&b?c", {{"url", "a"}, {"b", ""}, {"c", ""}}},
    };
    for (Case const& c : cases) {
        platform::Value expected = platform::Value::dictionary();
        for (auto const& [key, value] : c.entries)
            expected.set(key, value);
        EXPECT_EQ(CoreParseUrlToDictionary(c.text), expected) << c.text;
    }
}

// The accepted form is exact to the minute with a closing Z. 30 February is rejected instead of
// rolling over into March, and so are month 13, hour 24, a seconds field and a space in place of
// the T.
TEST(RequestHelpers, DatesAreUtcAndUseTheCalendarYear) {
    struct Case {
        char const* text;
        std::optional<double> seconds;
    };
    Case const cases[] = {
        {"2024-12-30T23:59Z", 1735603140.0}, {"1970-01-01T00:00Z", 0.0},
        {"2024-02-30T10:00Z", std::nullopt}, {"2024-12-30T23:59:00Z", std::nullopt},
        {"2024-12-30 23:59Z", std::nullopt}, {"", std::nullopt},
        {"2024-13-01T00:00Z", std::nullopt}, {"2024-12-30T24:00Z", std::nullopt},
    };
    for (Case const& c : cases)
        EXPECT_EQ(GetDateFromMeridianDateTimeStr(std::string(c.text)), c.seconds) << c.text;
    EXPECT_EQ(GetDateFromMeridianDateTimeStr(std::nullopt), std::nullopt);
    // 30 December 2024 lies in week 1 of 2025: the calendar year stays 2024.
    EXPECT_EQ(GetUTCDateINStringFormat(1735603140.0), "20241230_235900");
    EXPECT_EQ(GetUTCDateINStringFormat(std::nullopt), "");
    // A number of seconds far beyond any calendar date gives an empty text, the same as no date at
    // all.
    EXPECT_EQ(GetUTCDateINStringFormat(1e300), "");
    // Angle brackets go as well as spaces, which is what turns a printed device token into plain
    // hex digits.
    EXPECT_EQ(removeSpaces("<ab cd> ef"), "abcdef");
    platform::Value const number(12);
    // A number is accepted too and comes back as its text; a null pointer gives an empty string.
    EXPECT_EQ(CheckNullString(&number), "12");
    EXPECT_EQ(CheckNullString(nullptr), "");
}

}  // namespace
