// Left to the parts that own them (their own issues): the social-network login button the
// director reply may hand out, the more-games catalogue it informs; the reply cases of the other
// request groups. The store's types are built and handled in sdk/core/CoreStoreRequests, tracking's
// in sdk/core/TrackingRequests and the service switches' in sdk/core/MessageRequests.
#include "sdk/core/CoreRequestTable.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Json.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/BannerRequests.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreStoreRequests.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/ErrorMessageLog.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/FeedRequests.h"
#include "sdk/core/MessageRequests.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/core/RegistrationRequests.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/SocialRequests.h"
#include "sdk/core/TemplateRequests.h"
#include "sdk/core/TrackingRequests.h"
#include "sdk/requests/ChainedRequestManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

// Turns numeric request types into queued web requests, and their replies or failures into events
// and updates of the shared user record. PrepareAndQueueRequest takes the type from the
// controller's current state, offers it to the request groups, then to the store, then to the
// builders here, and queues the finished record. NetworkHandler_CallBack parses a reply, settles
// one result code and offers it to the store, the groups and the handlers here in that order,
// while NetworkHandler_ErrorCallBack serves requests that failed without a reply to read. Both
// directions share requestParams, mtxUserInfo and the controller's iReturnState, which holds the
// state to resume once a user id arrives. The director reply has to fill in the ids and server
// bases before it has the pending requests rewritten.
std::string tempDevToken;
// Set from the director reply; a reply without an integer badgePollInterval leaves the earlier
// value standing.
int gBadgePollInterval = 0;

namespace {

// The director result code that gets an event of its own, ahead of the social-login and generic
// failures.
constexpr int kRefusedAppCode = -70002;

// Every value reaches a URL percent-encoded exactly once.
std::string encoded(std::string const& value) {
    return CoreController::stringURLEncode(value);
}

std::string intText(int64_t value) {
    return std::to_string(value);
}

// Without a user record this hands out one static empty record, so callers read and write without
// a null check. Whatever is written to that fallback stays in it and does not reach a record
// created later.
CoreUserInfo& record() {
    static CoreUserInfo none;
    return mtxUserInfo ? *mtxUserInfo : none;
}

// "hwId=%d&apiVer=%@": the hardware id as it stands (its placeholders are re-pointed later).
std::string prefix(char const* version) {
    // With hardware id 12 and version "1.0.0" this gives "hwId=12&apiVer=1.0.0". There is no
    // leading separator, so the caller supplies the "?", and the version goes in unencoded, so it
    // must be plain URL text.
    return "hwId=" + intText(record().m_iHWID) + "&apiVer=" + version;
}

// A missing user id is the placeholder the user-id reply re-points.
std::string userIdParameter() {
    // The placeholder skips the encoding on purpose, so that it stands in the queued URL literally
    // as "(null)".
    return record().m_QKUID.empty() ? std::string("(null)") : encoded(record().m_QKUID);
}

// Reads the global requestParams. A missing key and a value without a text form both give an empty
// string, so a caller that must tell "absent" from "empty" has to call find itself, as the
// revokeId of type 11 does.
std::string parameter(char const* key) {
    platform::Value const* value = requestParams.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

// What a builder fills in before the request record is made. The defaults describe a GET without a
// body; an unset body means none at all, which differs from an empty one. The two module fields
// are copied to the record for type 72 alone.
struct Built {
    std::string url;
    std::string method = "GET";
    platform::Value::Dictionary headers;
    std::optional<std::string> body;
    int moduleId = 0;
    int moduleState = 0;
};

// Read anew for each request, because a director reply may have replaced the base since the last
// one.
std::string userBase() {
    return currentServerBases().user;
}

// The module describes its request as a dictionary, and the URL, method, headers and body are
// assembled from that. Server, apiCall and the query parts are joined as they stand, so the module
// must deliver them already encoded.
void buildModuleRequest(Built& built) {
    platform::Value const* idValue = requestParams.find("moduleId");
    platform::Value const* stateValue = requestParams.find("moduleState");
    // An id or state that is absent or not an integer counts as 0.
    built.moduleId = idValue && idValue->asInteger() ? static_cast<int>(*idValue->asInteger()) : 0;
    built.moduleState =
        stateValue && stateValue->asInteger() ? static_cast<int>(*stateValue->asInteger()) : 0;
    MTX_Module* const module = moduleOfId(built.moduleId);
    if (!module) {
        sdk::PRINT_LOG("Module request for module id %d, which no module has", built.moduleId);
        return;
    }
    platform::Value const* params = requestParams.find("paramDict");
    platform::Value const description =
        module->PrepareRequest(built.moduleState, params ? *params : platform::Value());
    // A missing key and a value that is not a string both give nothing. The optional is kept
    // rather than flattened to "" because initParams gives the two cases different meanings.
    auto textOf = [&](char const* key) -> std::optional<std::string> {
        platform::Value const* value = description.find(key);
        return value && value->asString() ? std::optional<std::string>(*value->asString())
                                          : std::nullopt;
    };
    // An empty or missing server falls back to the director base.
    std::string const server = textOf("server").value_or(std::string());
    std::string const apiVersion = textOf("apiVersion").value_or(std::string());
    built.url = (server.empty() ? currentServerBases().director : server) +
                textOf("apiCall").value_or(std::string());
    // Three cases: absent adds the standard query of hardware id, version, product id and sell id;
    // empty adds no query; other text becomes the query unchanged. queried remembers whether a "?"
    // is already there. With params "a=1", an empty initParams ends in "?a=1", while "x=2" ends in
    // "?x=2&a=1".
    std::optional<std::string> const initParams = textOf("initParams");
    bool queried = false;
    if (!initParams) {
        built.url += "?hwId=" + intText(record().m_iHWID) + "&apiVer=" + encoded(apiVersion) +
                     "&productId=" + intText(record().m_iAppProdId) +
                     "&sellId=" + intText(record().m_iAppSellId);
        queried = true;
    } else if (!initParams->empty()) {
        built.url += "?" + *initParams;
        queried = true;
    }
    std::string const params2 = textOf("params").value_or(std::string());
    if (!params2.empty())
        built.url += (queried ? "&" : "?") + params2;
    built.method = textOf("requestType").value_or("GET");
    if (platform::Value const* headers = description.find("requestHeaders");
        headers && headers->asDictionary())
        built.headers = *headers->asDictionary();
    // Without a postdict dictionary the request has no body, whatever its method is.
    platform::Value const* post = description.find("postdict");
    if (post && post->asDictionary()) {
        // A module that has serialized its own body passes it under this key; it is sent as it
        // stands, without the hardware id and version added below.
        if (platform::Value const* bypass = post->find("BYPASS_POST_DATA")) {
            built.body = bypass->toText().value_or(std::string());
        } else {
            // A copy, because post points into the constant description and two entries are added
            // before serializing.
            platform::Value body = *post;
            body.set("hwId", record().m_iHWID);
            body.set("clientApiVersion", apiVersion);
            platform::Value::Bytes const bytes = MTX_DictionaryToPostData(body);
            built.body = std::string(bytes.begin(), bytes.end());
        }
    }
}

// The type's request; false for a type without a builder here.
bool buildRequest(int type, int requestId, Built& built) {
    switch (type) {
        // Types 3 and 5 send the same request and differ in the reply: type 3 resumes the state
        // that waited for a user id, type 5 reports the id through its own events.
        case 3:
        case 5:
            built.url = userBase() + "/user/api/iphone/getLatestUid?" + prefix("1.0.0") +
                        "&udid=" + encoded(GetDeviceId());
            return true;
        case 4: {
            // An absent and an empty updatePriority both become "true"; to switch it off the
            // caller has to pass a non-empty value.
            std::string priority = parameter("updatePriority");
            if (priority.empty())
                priority = "true";
            built.url = userBase() + "/user/api/iphone/getAnonUid?" + prefix("1.0.0") +
                        "&udid=" + encoded(GetDeviceId()) + "&updatePriority=" + encoded(priority);
            return true;
        }
        case 6:
            // The peer wants the unkeyed digest of the user and device ids in the query; it
            // goes only to https or loopback bases and the logs mask it.
            built.url = userBase() + "/user/api/iphone/getEncryptedToken?" + prefix("1.0.0") +
                        "&uid=" + encoded(parameter("uid")) +
                        "&udid=" + encoded(parameter("udidHash"));
            return true;
        case 8: {
            // A missing or non-text bundle identifier is sent as an empty parameter instead of
            // stopping the request.
            std::optional<platform::Value> const bundleId =
                platform::bundleInfoValue("CFBundleIdentifier");
            std::string const bundle =
                bundleId && bundleId->asString() ? *bundleId->asString() : std::string();
            // The base is the environment's default director address and not one of the current
            // bases the other builders use. No hardware id is sent, since this reply delivers it.
            // The user id is encoded directly, so an unknown one leaves "uid=" empty rather than
            // holding the "(null)" placeholder.
            built.url = GetDefaultServerAddress(serverEnvironment, "director") +
                        "/director/api/iphone/getDirectionByBundle?apiVer=1.1.3&deviceString=" +
                        encoded(GetHardwareVersion()) + "&bundleId=" + encoded(bundle) +
                        "&sdkVer=4.3.1&sdkCfg=DL&serverEnvironment=" + encoded(serverEnvironment) +
                        "&uid=" + encoded(record().m_QKUID);
            return true;
        }
        case 11: {
            // A revoked id kept for the request survives the user-id request built first.
            std::optional<std::string> revokeId = TakeRevokeIdOfRequest(requestId);
            // An id given with the request wins over the kept one. Given but empty still sends
            // "&revokeId=" with no value; the parameter is left out only when neither source has
            // an id.
            if (platform::Value const* given = requestParams.find("revokeId"))
                revokeId = given->toText().value_or(std::string());
            // The token is reduced to its bare characters before encoding, so "<12ab 34cd>" goes
            // out as "12ab34cd".
            built.url = currentServerBases().m2u + "/m2u/api/iphone/storePushToken?" +
                        prefix("1.0.1") + "&uid=" + userIdParameter() +
                        "&token=" + encoded(removeSpaces(tempDevToken)) +
                        "&language=" + encoded(record().m_LangCode) +
                        "&sellId=" + intText(record().m_iAppSellId) +
                        "&productId=" + intText(record().m_iAppProdId) +
                        (revokeId ? "&revokeId=" + encoded(*revokeId) : std::string());
            return true;
        }
        case 25:
            // The doubled "&&" is what the server has always been sent.
            built.url = userBase() + "/user/api/core/isFacebookEnabled?" + prefix("1.0.0") +
                        "&&productId=" + intText(record().m_iAppProdId) +
                        "&sellId=" + intText(record().m_iAppSellId) + "&uid=" + userIdParameter();
            return true;
        case 34:
            built.url = userBase() + "/user/api/core/getProfile?" + prefix("1.0.0") +
                        "&uid=" + userIdParameter();
            return true;
        case 72:
            buildModuleRequest(built);
            return true;
        // The caller takes false as an unknown type: it logs the state and queues nothing.
        default:
            return false;
    }
}

// Leaving out the payload sends a default-constructed Value with the event.
void sendPlain(MTX_EventID event, int requestId, platform::Value payload = platform::Value()) {
    MTX_Events_Send(event, requestId, payload);
}

void sendCR(MTX_EventID event, int requestId, platform::Value payload = platform::Value()) {
    MTX_Events_Send_By_CRManager(event, requestId, payload);
}

// The reply's value of the key, or nothing.
platform::Value replyValue(sdk::JsonReply const& reply, char const* key) {
    platform::Value const* value = reply.value(key);
    return value ? *value : platform::Value();
}

// Types 3, 4 and 5: false when the reply holds no id.
bool assignUserId(sdk::JsonReply const& reply, bool& hadId) {
    // idText takes the id as a string or as an integer, so both spellings of uid work. An empty
    // string counts as no id, and then neither the record nor hadId is changed.
    std::optional<std::string> const uid = reply.idText("uid");
    if (!uid || uid->empty())
        return false;
    // This has to be read before the assignment below fills m_QKUID. It decides whether pending
    // requests are rewritten, which matters only for those built while the id was unknown, and
    // tells the caller whether this is the first id.
    hadId = !record().m_QKUID.empty();
    record().assignSignedOutQKID(platform::Value(*uid));
    if (!hadId && mtxController)
        mtxController->replaceQKUIdInPendingRequests();
    sdk::PRINT_LOG("New backend user id received");
    return true;
}

// Ends a type 3 request. On success it resumes the state parked in iReturnState; on failure that
// same state selects the event, so whoever was waiting for the id hears of it. The controller is
// used without a check, as NetworkHandler_CallBack has already returned if there is none.
void userIdReply(sdk::JsonReply const& reply, int code, int requestId) {
    CoreController& controller = *mtxController;
    bool hadId = false;
    if (code >= 0 && assignUserId(reply, hadId)) {
        int const returnState = controller.iReturnState;
        // 0 means nothing waits, and 8 is what directorReply sets when it asks for the id itself.
        // Other values name a state to run again: 22 is added back under this request id and the
        // field returns to 0. With nothing waiting, an event goes out only if there was no id
        // before.
        if (returnState != 0 && returnState != 8) {
            controller.addState(returnState, requestId);
            controller.iReturnState = 0;
        } else if (returnState == 0 && !hadId) {
            sendPlain(MTXEvent::UserIdObtained, requestId, record().m_QKUID);
        }
        return;
    }
    // A non-negative code gets here only when the reply held no usable id. It becomes -1, so that
    // the failure events do not carry a success code.
    if (code >= 0)
        code = -1;
    std::string const result = intText(code);
    switch (controller.iReturnState) {
        case 22:
            sendPlain(MTXEvent::BannerFailed, requestId, result);
            break;
        case 23:
            sendPlain(MTXEvent::TickersFailed, requestId, result);
            break;
        case 26:
            sendPlain(MTXEvent::StoreItemsFailed, requestId, result);
            break;
        case 36:
            sendPlain(MTXEvent::BannersFailed, requestId, result);
            break;
        case 0: {
            // The user-id failure carries no payload; the generic failure its result text.
            int const event = sdk::splitFailureEvent(MTXEvent::UserIdFailed, code);
            sendPlain(
                event, requestId,
                event == MTXEvent::GenericFailure ? platform::Value(result) : platform::Value());
            break;
        }
        default:
            break;
    }
}

// Whether the bundle's first URL type declares the scheme.
bool declaresScheme(std::string const& scheme) {
    std::optional<platform::Value> const types = platform::bundleInfoValue("CFBundleURLTypes");
    // The empty test must come before front(), which is undefined on an empty array.
    if (!types || !types->asArray() || types->asArray()->empty())
        return false;
    platform::Value const* schemes = types->asArray()->front().find("CFBundleURLSchemes");
    if (!schemes || !schemes->asArray())
        return false;
    return std::any_of(schemes->asArray()->begin(), schemes->asArray()->end(),
                       [&](platform::Value const& entry) {
                           return entry.asString() && *entry.asString() == scheme;
                       });
}

// A server's reply never stops the program: missing schemes are only reported.
void checkURLSchemes(int productId, int sellId) {
    // Product id 12 and sell id 34 look for the schemes "qk12" and "qk34". The second is looked up
    // only when the first is declared, so one call gives at most one warning.
    std::string const product = "qk" + intText(productId);
    std::string const sell = "qk" + intText(sellId);
    if (!declaresScheme(product))
        sdk::PRINT_WARNING("%s URL scheme is not defined in Info.plist.", product.c_str());
    else if (!declaresScheme(sell))
        sdk::PRINT_WARNING("%s URL scheme is not defined in Info.plist", sell.c_str());
}

// Takes over the server bases the director names. Each entry stands alone: one that is missing,
// not text or refused keeps its earlier base, and the loop goes on with the next.
void setServers(sdk::JsonReply const& reply) {
    platform::Value const servers = reply.keyValueList("serverData");
    struct Entry {
        char const* key;
        char const* kind;
    };
    // Maps the reply's names to the kinds serverBaseOf knows. Its result is dereferenced
    // unchecked, so a new row needs a kind that it recognizes. The director and leaderboard bases
    // have no row, so this reply leaves them alone.
    constexpr Entry ENTRIES[] = {{"meridian.m2u", "m2u"},         {"meridian.user", "user"},
                                 {"meridian.product", "product"}, {"meridian.tracking", "tracking"},
                                 {"meridian.drm", "drm"},         {"meridian.cipgl", "cipgl"},
                                 {"pylon.url", "pylon"}};
    for (Entry const& entry : ENTRIES) {
        platform::Value const* value = servers.find(entry.key);
        if (!value || !value->asString())
            continue;
        std::string base = *value->asString();
        // In a custom environment the address from Info.plist replaces the reply's, but only if
        // the reply has a pylon.url text, since the loop has otherwise moved on. The replacement
        // must still pass the check below.
        if (std::string_view(entry.kind) == "pylon" && bCustomServerEnvironment) {
            std::optional<platform::Value> const custom =
                platform::bundleInfoValue("PylonServerURL");
            if (custom && custom->asString())
                base = *custom->asString();
        }
        // A base that is neither https nor loopback keeps the earlier one.
        if (!isAcceptableServerBase(base)) {
            sdk::PRINT_WARNING("Server address for %s refused: neither https nor loopback",
                               entry.key);
            continue;
        }
        *serverBaseOf(entry.kind) = base;
    }
}

// A failure sends one event, chosen by what was waiting. A success fills in the record and the
// bases, repairs the pending requests, continues an awaited social login, asks for a user id if
// there is none, and reports the upgrade state before the final DirectorReplyHandled.
void directorReply(sdk::JsonReply const& reply, int code, int requestId) {
    CoreController& controller = *mtxController;
    std::optional<int64_t> const hwId = reply.integer("hwId");
    // A success code without a hardware id is handled as failure -1. The success path relies on
    // this when it dereferences hwId.
    if (code >= 0 && !hwId)
        code = -1;
    if (code < 0) {
        // -1 marks the hardware id as not known, the same value NetworkHandler_ErrorCallBack
        // stores when this request gets no reply.
        record().m_iHWID = -1;
        if (code == kRefusedAppCode) {
            sendPlain(MTXEvent::DirectorRefusedApp, requestId, intText(code));
            return;
        }
        // An awaited button is looked at before an awaited login, and the generic failure is sent
        // only if neither waits. The flag is cleared before the event goes out, so a later
        // director reply does not answer the same wait again.
        sdk::SocialSessionRecord& social = sdk::socialSessionRecord();
        if (social.isLoginButtonAwaited()) {
            social.clearLoginButtonAwaited();
            sendPlain(MTXEvent::SocialLoginButtonUnavailable, requestId, intText(code));
        } else if (social.isLoginAwaited()) {
            social.clearLoginAwaited();
            sendPlain(
                MTXEvent::SocialLoginFailed, requestId,
                CreateStandardErrorDictionary("Facebook Connection Error", "", "-1003", "", ""));
        } else {
            sendPlain(MTXEvent::GenericFailure, requestId, intText(code));
        }
        return;
    }
    SBGetCorvidDefensiveSwitches(MTXClient::Internal);
    gGetDirectionUpdateTime = controller.now();
    CoreUserInfo& user = record();
    user.m_iHWID = static_cast<int>(*hwId);
    user.m_iPRXId = static_cast<int>(reply.integer("PRXId").value_or(0));
    user.m_BundleId = reply.text("bundleId").value_or(std::string());
    user.m_iAppSellId = static_cast<int>(reply.integer("sellId").value_or(0));
    user.m_iAppProdId = static_cast<int>(reply.integer("productId").value_or(0));
    // A missing id was stored as 0 above, and there is no scheme to look for without both ids.
    if (user.m_iAppProdId > 0 && user.m_iAppSellId > 0)
        checkURLSchemes(user.m_iAppProdId, user.m_iAppSellId);
    // The order matters from here: the record and the bases must hold the new values before the
    // calls below rewrite the pending requests, otherwise those would be given the old ones.
    setServers(reply);
    controller.removeHWIDReqInQ();
    controller.replaceHWIdInPendingRequests();
    controller.replaceAppSellIdInPendingRequests();
    UpdateServerURLsInPendingRequests();
    user.m_PylonGameCode = reply.text("pylonGameCode").value_or(std::string());
    user.m_FacebookAppId = reply.text("facebookAppId").value_or(std::string());
    // This has to follow the assignment of m_FacebookAppId, which initSocial receives. If both
    // flags are set, the button is served and the login is not started; both flags are cleared
    // either way.
    if (sdk::SocialSessionRecord& social = sdk::socialSessionRecord();
        social.isLoginButtonAwaited() || social.isLoginAwaited()) {
        Social_Info& state = socialInfo();
        state.initSocial(user.m_FacebookAppId);
        if (social.isLoginButtonAwaited()) {
            // An event carries values only: it names the button's style, and GetFBButton
            // hands out the button itself.
            std::shared_ptr<platform::SocialLoginButton> const button =
                GetFBButton(state.loginButtonStyle);
            platform::Value payload = platform::Value::dictionary();
            payload.set("buttonType", button ? button->buttonType() : state.loginButtonStyle);
            sendPlain(MTXEvent::SocialLoginButton, requestId, payload);
        } else {
            state.mFacebookAgent->fbLogin();
        }
        social.clearLoginButtonAwaited();
        social.clearLoginAwaited();
    }
    sdk::PRINT_LOG("Director: hardware id %d, sell id %d, product id %d, more-games id %d",
                   user.m_iHWID, user.m_iAppSellId, user.m_iAppProdId, user.m_iPRXId);
    ServerBases const& bases = currentServerBases();
    sdk::PRINT_LOG(
        "Servers: m2u %s, user %s, product %s, drm %s, tracking %s, cipgl %s, "
        "leaderboard %s",
        bases.m2u.c_str(), bases.user.c_str(), bases.product.c_str(), bases.drm.c_str(),
        bases.tracking.c_str(), bases.cipgl.c_str(), bases.leaderboard.c_str());
    MoreGamesDirectorAnswered(user.m_iHWID, user.m_iAppProdId, user.m_iAppSellId, user.m_AppVersion,
                              user.m_iPRXId);
    // Asks for a user id only if none is known and no such request is queued. State 8 tells
    // userIdReply that nothing is to be resumed. mtxUserInfo is tested itself because record()
    // would hand out the fallback instead.
    if (mtxUserInfo && user.m_QKUID.empty() && !controller.isUIDReqInQ()) {
        controller.iReturnState = 8;
        controller.addState(3, requestId);
    }
    if (std::optional<std::string> const goal = reply.text("millennialId"); goal && !goal->empty())
        MMTracking::startConversionTrackerWithGoalId(*goal);
    // An absent appUpgrade compares unequal to both numbers, so it ends as DirectorNoUpgrade, as
    // do values other than 1 and 2.
    std::optional<int64_t> const upgrade = reply.integer("appUpgrade");
    sendPlain(upgrade == 1   ? MTXEvent::DirectorUpgradeOffered
              : upgrade == 2 ? MTXEvent::DirectorUpgradeRequired
                             : MTXEvent::DirectorNoUpgrade,
              requestId);
    platform::Value const polls = reply.keyValueList("pollIntervals");
    if (platform::Value const* badge = polls.find("badgePollInterval"); badge && badge->asInteger())
        gBadgePollInterval = static_cast<int>(*badge->asInteger());
    sendPlain(MTXEvent::DirectorReplyHandled, requestId, intText(code));
}

// Hands a module its reply in one of two shapes, so that a module always receives a dictionary:
// the parsed object itself, or the raw text wrapped under "data" with its length in bytes. The
// reply "OK" arrives as data "OK" and dataSize 2. A JSON array is not an object and is wrapped
// too.
void moduleReply(std::optional<std::string> const& text, sdk::JsonReply const& reply, int requestId,
                 int moduleId, int moduleState) {
    MTX_Module* const module = moduleOfId(moduleId);
    if (!module)
        return;
    if (reply.isObject()) {
        // The empty key asks for the whole object; it cannot be null here because isObject was
        // tested first.
        module->OnNetworkDone(requestId, moduleState, *reply.value(""));
        return;
    }
    std::string const raw = text.value_or(std::string());
    platform::Value wrapped = platform::Value::dictionary();
    wrapped.set("data", raw);
    wrapped.set("dataSize", static_cast<int64_t>(raw.size()));
    module->OnNetworkDone(requestId, moduleState, wrapped);
}

void handleReply(int type, std::optional<std::string> const& text, sdk::JsonReply const& reply,
                 int code, int requestId, int moduleId, int moduleState) {
    // The first group that returns true ends the handling, and the groups after it are not asked.
    // A group must therefore return true only for types it owns. The template group gets the raw
    // text and not the parsed reply.
    if (sdk::HandleTrackingReply(type, reply, code, requestId) ||
        sdk::HandleMessageReply(type, reply, code, requestId) ||
        sdk::HandleBannerRequestReply(type, reply, code, requestId) ||
        sdk::HandleRegistrationReply(type, reply, code, requestId) ||
        sdk::HandleTemplateReply(type, text, requestId) ||
        sdk::HandleFeedReply(type, reply, code, requestId))
        return;
    std::string const result = intText(code);
    switch (type) {
        case 3:
            userIdReply(reply, code, requestId);
            break;
        case 4: {
            bool hadId = false;
            // Unlike type 3, this leaves iReturnState alone: no waiting state is resumed, and the
            // outcome is reported only through the two events here.
            if (code >= 0 && assignUserId(reply, hadId))
                sendCR(MTXEvent::AnonymousUserId, requestId, record().m_QKUID);
            else
                sendCR(MTXEvent::AnonymousUserIdFailed, requestId);
            break;
        }
        case 5: {
            bool hadId = false;
            if (code >= 0 && assignUserId(reply, hadId)) {
                platform::Value payload = platform::Value::dictionary();
                // The id comes from the record just updated, while the other three are copied from
                // the reply with the type they had there. A key the reply lacks goes in as a
                // default Value.
                payload.set("uid", record().m_QKUID);
                payload.set("byPass", replyValue(reply, "byPass"));
                payload.set("isAnon", replyValue(reply, "isAnon"));
                payload.set("resultCode", replyValue(reply, "resultCode"));
                sendCR(MTXEvent::LatestUserId, requestId, payload);
            } else {
                platform::Value payload = platform::Value::dictionary();
                platform::Value const* given = reply.value("resultCode");
                payload.set("resultCode", given && code < 0 ? *given : platform::Value(result));
                sendCR(MTXEvent::LatestUserIdFailed, requestId, payload);
            }
            break;
        }
        case 6: {
            // The token must be text, while the user id may be text or an integer. If either is
            // missing, the request fails even with a success code, and the error dictionary then
            // carries -1 instead of that code.
            std::optional<std::string> const token = reply.text("encryptedToken");
            std::optional<std::string> const user = reply.idText("userId");
            if (code >= 0 && token && user) {
                platform::Value payload = platform::Value::dictionary();
                payload.set("encryptedToken", *token);
                payload.set("userId", *user);
                payload.set("resultCode", replyValue(reply, "resultCode"));
                sendCR(MTXEvent::EncryptedToken, requestId, payload);
            } else {
                sendCR(MTXEvent::EncryptedTokenFailed, requestId,
                       sdk::StandardErrorOfReply(reply, code < 0 ? code : -1));
            }
            break;
        }
        case 8:
            directorReply(reply, code, requestId);
            break;
        case 11:
            if (code >= 0) {
                sendCR(MTXEvent::PushTokenStored, requestId);
            } else {
                // After a failure the record no longer holds a device token that the server has
                // not confirmed storing.
                record().m_DeviceToken.clear();
                sendCR(MTXEvent::PushTokenFailed, requestId, result);
            }
            break;
        case 25: {
            std::optional<bool> const enabled = reply.boolean("enabled");
            // A success code without a boolean "enabled" becomes -1. That keeps the dereference
            // below valid, as outcome can be non-negative only when the value is present. The -1
            // then goes out as a generic failure through splitFailureEvent.
            int const outcome = code >= 0 && !enabled ? -1 : code;
            if (outcome >= 0)
                sendPlain(MTXEvent::SocialEnabledCheckDone, requestId, *enabled ? "1" : "0");
            else
                sendPlain(sdk::splitFailureEvent(MTXEvent::SocialEnabledCheckFailed, outcome),
                          requestId, intText(outcome));
            break;
        }
        case 34: {
            // A non-empty authSrc list marks the user as registered. No event is sent either way,
            // and a failed or empty reply leaves the record as it was. A registered user without a
            // displayName gets an empty name.
            platform::Value::Array const* sources = reply.array("authSrc");
            if (code >= 0 && sources && !sources->empty()) {
                record().m_bUserRegistered = true;
                record().m_UserName = reply.text("displayName").value_or(std::string());
            }
            break;
        }
        case 72:
            moduleReply(text, reply, requestId, moduleId, moduleState);
            break;
        default:
            break;
    }
}

}  // namespace

namespace sdk {

// The code comes from the caller and not from the reply, because a caller may have turned a
// success code into -1 for lack of data. Texts missing from the reply are passed on as unset
// optionals.
platform::Value StandardErrorOfReply(JsonReply const& reply, int code) {
    return CreateStandardErrorDictionary(reply.text("errorType"), reply.text("errorField"),
                                         intText(code), reply.text("errorReason"),
                                         reply.text("errorSeverity"));
}

// Codes of -10000 and below get the request's own event, those above it the generic one: -10000
// and -10500 give ownEvent, -9999 and -1 give GenericFailure.
int splitFailureEvent(int ownEvent, int code) {
    return code <= -10000 ? ownEvent : MTXEvent::GenericFailure;
}

// Absent text, text that does not parse and JSON that is not an object all leave m_object unset,
// and the accessors then find nothing. m_object points into m_parsed, so m_parsed must not be
// replaced while m_object is in use.
JsonReply::JsonReply(std::optional<std::string> const& text) {
    if (!text)
        return;
    m_parsed = platform::parseJson(*text);
    if (m_parsed && m_parsed->asDictionary())
        m_object = &*m_parsed;
}

platform::Value const* JsonReply::value(std::string_view key) const {
    if (!m_object)
        return nullptr;
    // The empty key stands for the object itself, so a member whose name is empty cannot be read
    // this way.
    return key.empty() ? m_object : m_object->find(key);
}

// A missing key and a value of another type give the same empty result, as in the other typed
// accessors; a caller that needs to tell them apart uses value().
std::optional<int64_t> JsonReply::integer(std::string_view key) const {
    platform::Value const* found = value(key);
    if (!found)
        return std::nullopt;
    if (int64_t const* number = found->asInteger())
        return *number;
    return std::nullopt;
}

std::optional<std::string> JsonReply::text(std::string_view key) const {
    platform::Value const* found = value(key);
    return found && found->asString() ? std::optional<std::string>(*found->asString())
                                      : std::nullopt;
}

std::optional<bool> JsonReply::boolean(std::string_view key) const {
    platform::Value const* found = value(key);
    return found && found->asBoolean() ? std::optional<bool>(*found->asBoolean()) : std::nullopt;
}

platform::Value::Array const* JsonReply::array(std::string_view key) const {
    platform::Value const* found = value(key);
    return found ? found->asArray() : nullptr;
}

// Text is tried first, then an integer in decimal, so "42" and 42 both give "42". An empty string
// is returned as found, so callers that need a real id must test for it.
std::optional<std::string> JsonReply::idText(std::string_view key) const {
    if (std::optional<std::string> found = text(key))
        return found;
    if (std::optional<int64_t> number = integer(key))
        return std::to_string(*number);
    return std::nullopt;
}

// Turns a list such as [{"key":"a","value":1}] into the dictionary {"a":1}. Entries without a text
// key or without a value are skipped, and a missing list gives an empty dictionary, so callers can
// search the result without a check.
platform::Value JsonReply::keyValueList(std::string_view key) const {
    platform::Value entries = platform::Value::dictionary();
    if (platform::Value::Array const* list = array(key)) {
        for (platform::Value const& entry : *list) {
            platform::Value const* name = entry.find("key");
            platform::Value const* content = entry.find("value");
            if (name && name->asString() && content)
                entries.set(*name->asString(), *content);
        }
    }
    return entries;
}

// Negative means failure. A reply that is no object gives -1, an object without resultCode counts
// as success with 0, and a code that is not an integer gives -1. The range is tested before the
// narrowing cast, so 3000000000 becomes -1 rather than some wrapped number.
int JsonReply::resultCode() const {
    if (!m_object)
        return -1;
    platform::Value const* code = m_object->find("resultCode");
    if (!code)
        return 0;
    int64_t const* number = code->asInteger();
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        return -1;
    return static_cast<int>(*number);
}

// The type passed in is ignored: the free function reads it from the controller's iCurrState,
// which must be set before the call.
void RequestTable::PrepareAndQueueRequest(int requestType, int requestId) {
    (void)requestType;
    ::PrepareAndQueueRequest(requestId);
}

// The leading "::" is needed. Without it the name would resolve to this member, which would call
// itself without end.
void RequestTable::NetworkHandler_CallBack(int state, std::optional<std::string> const& text,
                                           int requestId, int moduleId, int moduleState,
                                           std::string const& itemIdentifier) {
    ::NetworkHandler_CallBack(state, text, requestId, moduleId, moduleState, itemIdentifier);
}

void RequestTable::NetworkHandler_ErrorCallBack(int state, int requestId, int moduleId,
                                                int moduleState) {
    ::NetworkHandler_ErrorCallBack(state, requestId, moduleId, moduleState);
}

// Downloaded bytes concern the store alone, so the module id and state are accepted to fit the
// interface and not used.
void RequestTable::NetworkHandler_DownloadCallBack(int state, platform::Value::Bytes const& bytes,
                                                   int requestId, int, int,
                                                   std::string const& itemIdentifier) {
    StoreDownloadCallBack(state, bytes, requestId, itemIdentifier);
}

// The table is created on first use, and each call returns the same one.
RequestTable& requestTable() {
    static RequestTable table;
    return table;
}

}  // namespace sdk

// Builds and queues the request for the controller's current state. It may end with nothing
// queued, either for lack of a controller or because the store refused or no builder knew the
// type; in those cases requestParams is emptied, so that its values cannot slip into the next
// request.
void PrepareAndQueueRequest(int requestId) {
    if (!mtxController) {
        requestParams = platform::Value::dictionary();
        return;
    }
    CoreController& controller = *mtxController;
    int const type = controller.iCurrState;
    // The first group that returns true has dealt with the request, and the later ones are not
    // asked. The types built here are reached only if all of them decline.
    if (sdk::PrepareTrackingRequest(type, requestId) ||
        sdk::PrepareMessageRequest(type, requestId) || sdk::PrepareBannerRequest(type, requestId) ||
        sdk::PrepareRegistrationRequest(type, requestId) ||
        sdk::PrepareTemplateRequest(type, requestId) ||
        sdk::PrepareSocialRequest(type, requestId) || sdk::PrepareFeedRequest(type, requestId))
        return;
    Built built;
    bool refused = false;
    // Three outcomes: a URL to send, a refusal, or neither, which means the type is not the
    // store's and buildRequest gets its turn. A refusal is not logged as an unknown state, because
    // the type was known.
    std::optional<std::string> const storeUrl = BuildStoreRequestUrl(type, requestId, refused);
    if (storeUrl)
        built.url = *storeUrl;
    if (refused || (!storeUrl && !buildRequest(type, requestId, built))) {
        if (!refused)
            sdk::PRINT_LOG("State Not Found: %d", type);
        requestParams = platform::Value::dictionary();
        return;
    }
    platform::Value queued =
        controller.makeRequestRecord(requestId, std::move(built.url), std::move(built.method),
                                     std::move(built.headers), std::move(built.body));
    // Only module requests carry these two, so that the reply can be led back to its module and
    // state.
    if (type == 72) {
        queued.set("moduleId", intText(built.moduleId));
        queued.set("moduleState", intText(built.moduleState));
    }
    controller.queueRequestRecord(std::move(queued));
}

// The return value is 0 on every path. Types 54 to 70 and 73 leave early with the raw text, as
// they have handlers of their own; the rest share the JSON parsing, the logging of user messages
// and the draining of request chains below.
int NetworkHandler_CallBack(int type, std::optional<std::string> const& text, int requestId,
                            int moduleId, int moduleState, std::string const& itemIdentifier) {
    if (!mtxController)
        return 0;
    // The wall post's reply is the social session's, read as JSON.
    if (type == 68) {
        sdk::HandleTemplateReply(type, text, requestId);
        return 0;
    }
    if (type >= 54 && type <= 70) {
        // The leaderboard service's replies have their own handler, built with that group.
        if (type == 69) {
            sendPlain(MTXEvent::LeaderboardRawReply, requestId, text.value_or(std::string()));
            mtxController->bRequestInPending = false;
        } else {
            sdk::SocialResponse_CallBack(type, text, requestId);
        }
        return 0;
    }
    if (type == 73) {
        sdk::IpLocationReply(text, requestId);
        return 0;
    }
    sdk::PRINT_LOG("Response Received");
    // Masking walks the whole reply: only for a log line that is written.
    if (sdk::IsDebugEnabled())
        sdk::PRINT_LOG("%s", sdk::MaskSecrets(text.value_or(std::string())).c_str());
    sdk::JsonReply const reply(text);
    int code = reply.resultCode();
    // A module's reply need not be a JSON object, so the -1 that resultCode gives for plain text
    // is no failure here. moduleReply wraps such text for the module.
    if (type == 72 && !reply.isObject())
        code = 0;
    sdk::PRINT_LOG("Result Code: %d", code);
    if (platform::Value const* message = reply.value("userMessage")) {
        // A message for a request inside a chain is logged under the parent's id, the one its
        // caller knows. A negative parent means the request is in no chain and its own id is used.
        int const parent =
            ChainedRequestManager::getInstance()->getParentRequestIdOfChildRequestId(requestId);
        std::optional<std::string> const messageText =
            message->asString() ? std::optional<std::string>(*message->asString()) : std::nullopt;
        ErrorMessageLog::getInstance()->logMessage(messageText, parent >= 0 ? parent : requestId);
    }
    // The store is asked first; handleReply runs only for types it declines.
    if (!HandleStoreReply(type, reply, code, requestId, itemIdentifier))
        handleReply(type, text, reply, code, requestId, moduleId, moduleState);
    ChainedRequestManager* const chains = ChainedRequestManager::getInstance();
    // Runs after the reply's own events, since handling them may have completed a chain. The
    // condition is tested again after each pass because sending can complete further chains; the
    // loop ends only because the send clears what it has reported.
    while (chains->hasCompletedChainedRequests()) {
        chains->sendCompletedChainedRequestEvents();
    }
    sdk::PRINT_LOG("End of CallBack");
    return 0;
}

// Runs when a request failed without a reply, so the event is chosen from the type and from what
// was waiting in iReturnState. Types without a case get the leaderboard failure from 54 to 70 and
// the generic failure otherwise.
void NetworkHandler_ErrorCallBack(int type, int requestId, int moduleId, int moduleState) {
    if (!mtxController)
        return;
    CoreController& controller = *mtxController;
    int const returnState = controller.iReturnState;
    // The same four states for which userIdReply has failure events of their own.
    bool const bannerWaits =
        returnState == 22 || returnState == 23 || returnState == 26 || returnState == 36;
    // Used after types 3 and 8, whose results a social login depends on. A waiting login or button
    // gets this event in addition to any generic failure.
    auto loginStep = [&] {
        sdk::SocialSessionRecord& social = sdk::socialSessionRecord();
        if (social.isLoginButtonAwaited() || social.isLoginAwaited()) {
            social.clearLoginButtonAwaited();
            sendCR(MTXEvent::LeaderboardServiceFailed, requestId);
        }
    };
    switch (type) {
        case 1:
            sdk::TrackingPostFailed();
            // An ordinary failed post is noted without an event; only a forced one is reported,
            // and its mark is cleared before the event goes out.
            if (sdk::trackingHooks().isForcedPosting()) {
                sdk::trackingHooks().clearForcedPosting();
                sendPlain(MTXEvent::GenericFailure, requestId);
            }
            break;
        case 3:
            // Other waiting states get no generic event here. State 8 is one of them: the director
            // reply asked for that id by itself.
            if (bannerWaits || returnState == 0)
                sendPlain(MTXEvent::GenericFailure, requestId);
            loginStep();
            break;
        case 5: {
            platform::Value payload = platform::Value::dictionary();
            payload.set("resultCode", "-1");
            sendCR(MTXEvent::LatestUserIdFailed, requestId, payload);
            break;
        }
        case 8:
            // The hardware id counts as unknown again. The request leaves the queue unless one of
            // the four waiting states depends on it.
            record().m_iHWID = -1;
            if (!bannerWaits)
                controller.removeRequestFromQ(requestId);
            sendPlain(MTXEvent::GenericFailure, requestId);
            loginStep();
            break;
        // These fail without an event, and the record is left unchanged.
        case 11:
        case 32:
        case 34:
            break;
        case 28:
        case 33:
            // A waiting store load is answered with the products already at hand instead of a
            // failure. The waiting state is reset before the event, so it is already free when
            // listeners run.
            if (returnState == 26) {
                controller.iReturnState = 0;
                sendPlain(MTXEvent::StoreItemsReady, requestId, sdk::storeHooks().allProducts());
            }
            break;
        case 35:
            // Each failed item counts down by one, and only the last one reports the finished
            // restore: 2 becomes 1 silently, 1 becomes 0 and sends the event. The test for more
            // than 0 comes first, so the count cannot fall below zero.
            if (controller.iTotalRestoredItems > 0 && --controller.iTotalRestoredItems == 0)
                sendPlain(MTXEvent::RestoreFinished, requestId,
                          sdk::storeHooks().takeRestoredItems());
            break;
        case 69:
            sendPlain(MTXEvent::LeaderboardRawFailed, requestId, "-1000");
            break;
        case 72:
            if (MTX_Module* const module = moduleOfId(moduleId))
                module->OnNetworkError(requestId, moduleState, nullptr);
            break;
        default:
            // Type 69 never gets here, as it has its own case above.
            if (type >= 54 && type <= 70)
                sendCR(MTXEvent::LeaderboardServiceFailed, requestId);
            else
                sendCR(MTXEvent::GenericFailure, requestId);
            break;
    }
}

// Makes the file-local helper available to the other request groups, so that their queries start
// the same way.
std::string RequestQueryPrefix(char const* version) {
    return prefix(version);
}

// Gives other groups the same placeholder for an unknown user id, so that their queued requests
// can be re-pointed as well.
std::string RequestUserIdParameter() {
    return userIdParameter();
}

// Drops angle brackets as well as spaces; other whitespace such as tabs is kept.
std::string removeSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '<' && c != '>')
            out += c;
    }
    return out;
}

// A null pointer and a value without a text form both give an empty string, so the result of find
// can be passed in directly.
std::string CheckNullString(platform::Value const* object) {
    if (!object)
        return std::string();
    return object->toText().value_or(std::string());
}

// Splits at each "?" or "&" alike; the first piece is stored under "url", even if it is empty, and
// the rest as key and value. "page?a=1&b=x=y&c" gives url "page", a "1", b "x" and c "". Nothing
// is percent-decoded.
platform::Value CoreParseUrlToDictionary(std::string_view text) {
    platform::Value out = platform::Value::dictionary();
    size_t start = 0;
    bool first = true;
    while (true) {
        size_t const end = text.find_first_of("?&", start);
        std::string_view const piece =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (first) {
            out.set("url", std::string(piece));
            first = false;
        } else {
            // Without "=" the position is npos, so the whole piece becomes the key and the value
            // stays empty. A value ends at the next "=", which is why "b=x=y" yields only "x".
            size_t const equals = piece.find('=');
            std::string_view const key = piece.substr(0, equals);
            std::string value;
            if (equals != std::string_view::npos) {
                std::string_view const rest = piece.substr(equals + 1);
                value = std::string(rest.substr(0, rest.find('=')));
            }
            out.set(std::string(key), std::move(value));
        }
        if (end == std::string_view::npos)
            break;
        // After a trailing separator start equals the text's size. substr still accepts that and
        // gives one last empty piece, stored under the empty key.
        start = end + 1;
    }
    return out;
}

// Accepts exactly the form "2024-02-29T12:30Z", read as UTC without seconds, and gives seconds
// since 1970, here 1709209800. Text of another length or shape, or none at all, gives nothing.
std::optional<double> GetDateFromMeridianDateTimeStr(std::optional<std::string> const& text) {
    if (!text || text->size() != 17)
        return std::nullopt;
    std::string const& t = *text;
    // A "d" stands for a digit and other characters for themselves. The check also lets number()
    // below subtract '0' without testing, as only digits can reach it.
    constexpr char SHAPE[] = "dddd-dd-ddTdd:ddZ";
    for (size_t i = 0; i < 17; ++i) {
        bool const digit = t[i] >= '0' && t[i] <= '9';
        if (SHAPE[i] == 'd' ? !digit : t[i] != SHAPE[i])
            return std::nullopt;
    }
    auto number = [&](size_t at, size_t count) {
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            value = value * 10 + (t[i] - '0');
        }
        return value;
    };
    // tm counts years from 1900 and months from 0, so 2024-02 is stored as 124 and 1. The seconds
    // stay 0.
    std::tm parts{};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(5, 2) - 1;
    parts.tm_mday = number(8, 2);
    parts.tm_hour = number(11, 2);
    parts.tm_min = number(14, 2);
    // timegm normalizes its argument in place, so the fields asked for are kept for comparison. 31
    // February 2024 comes back as 2 March, the month differs, and the text is rejected.
    std::tm const asked = parts;
    time_t const seconds = timegm(&parts);
    // A day or time that does not exist (31 February, 25 o'clock) is no date.
    if (parts.tm_year != asked.tm_year || parts.tm_mon != asked.tm_mon ||
        parts.tm_mday != asked.tm_mday || parts.tm_hour != asked.tm_hour ||
        parts.tm_min != asked.tm_min)
        return std::nullopt;
    return static_cast<double>(seconds);
}

// Formats the time as UTC: 1709209800 gives "20240229_123000". No value, a value that is not
// finite, or one beyond the limit gives an empty string.
std::string GetUTCDateINStringFormat(std::optional<double> secondsSinceEpoch) {
    // The limit is tested before the conversion below, because casting a double that does not fit
    // the integer type is undefined. It also keeps the year short enough for the buffer.
    if (!secondsSinceEpoch || !std::isfinite(*secondsSinceEpoch) ||
        std::fabs(*secondsSinceEpoch) > 1e13)
        return std::string();
    // Rounds down rather than towards zero, so times before 1970 fall in the right second: -0.5
    // becomes -1, which is 23:59:59 on 31 December 1969.
    time_t const seconds = static_cast<time_t>(std::floor(*secondsSinceEpoch));
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts))
        return std::string();
    char text[32];
    // The calendar year: the week-based year is wrong in the last days of December.
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}
