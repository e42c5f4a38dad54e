/*
 * Builds links that start a game by its numeric ids, opens them, and reads the launch values from
 * a URL this application was opened with. Links to open go through OpenURLFromTQMS, which chooses
 * between the game, the social UI and the system's URL opener. Where a game has two ids, the
 * sell-id link is tried before the product-id one, and a challenge addressed to this application
 * becomes a game event instead. The remaining functions queue challenge stories, push messages and
 * device tokens, storing the parameters before they add the controller state that needs them.
 */
#include "sdk/core/AppLinks.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/Json.h"
#include "platform/services/Browser.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/TemplateRequests.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace {

using platform::Value;

constexpr int kLaunchTrackingEvent = 20004;
constexpr int kSourceUIKeyType = 15;
constexpr int kSourceProductKeyType = 12;

std::string scheme(int id) {
    return "qk" + std::to_string(id) + "://";
}

// This application's product id and the source screen, as the launched game reads them.
std::string launchQuery(std::string const& sourceUI) {
    // Starts with neither "?" nor "&", because callers put it either first in a query or after
    // other values. The keys must stay the same as those HandleOpenURL looks up. The source screen
    // is free text and is therefore encoded; the product id is just a number.
    return "corvidLaunch=true&corvidLaunchSourceAppProdId=" +
           std::to_string(GetAppProductIdImmediate()) +
           "&corvidLaunchSourceUI=" + CoreController::stringURLEncode(sourceUI);
}

// The sell-id link first, then the product-id one: true when one opened.
bool openEither(std::string const& bySellId, std::string const& byProductId) {
    // The second link is not tried once the first reports success, and success includes a link
    // that OpenURLFromTQMS handled inside this application.
    return OpenURLFromTQMS(bySellId) || OpenURLFromTQMS(byProductId);
}

// The shared shape of starting and accepting a challenge: this application's own challenge
// goes to the game; another game is opened, or the game hears that none opened.
bool openChallenge(std::string const& bySellId, std::string const& byProductId, int sellId,
                   int productId, int ownEvent, int notOpenedEvent) {
    // False here does not mean failure: the result says whether another game was opened, and this
    // application's own challenge is delivered as an event. The sell id is compared first, so when
    // both ids are its own just one event goes out, with the sell-id link.
    if (sellId == GetAppSellIdImmediate()) {
        SBSendGameEvent(ownEvent, 0, bySellId);
        return false;
    }
    // Needed apart from the sell-id test because OpenURLFromTQMS recognises just the own sell-id
    // scheme; a link with the own product id would be passed on to the system.
    if (productId == GetAppProductIdImmediate()) {
        SBSendGameEvent(ownEvent, 0, byProductId);
        return false;
    }
    if (openEither(bySellId, byProductId))
        return true;
    // Both links have failed by now; the event carries the product-id one, the last tried.
    SBSendGameEvent(notOpenedEvent, 0, byProductId);
    return false;
}

// The social UI is left before the event is sent. The payload is the part of the link meant for
// the game, without its scheme.
void leaveWithLink(std::string const& payload) {
    ExitTesselUI();
    MTX_Events_Send(MTXEvent::OwnLinkOpened, 0, payload);
}

// A value of an opened URL as tracking keeps it: at most kMaxLaunchValueBytes, cut before a
// character, not inside one.
std::string bounded(std::string text) {
    // Past this check the text is longer than the limit, so text[end] below is a valid byte.
    if (text.size() <= kMaxLaunchValueBytes)
        return text;
    size_t end = kMaxLaunchValueBytes;
    // UTF-8 continuation bytes have the form 10xxxxxx. If the limit falls between C3 and A9 of one
    // character, text[end] is A9, so the cut moves back to C3 and drops the whole character rather
    // than leaving half of it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// The launch value of the key; the empty text, after the log line, when the URL has none.
std::string launchValue(Value const& keys, char const* key, char const* missingLine) {
    // A key whose value is not text is treated like a missing one. An empty text that is present
    // passes without the log line.
    Value const* value = keys.find(key);
    if (!value || !value->asString()) {
        sdk::PRINT_LOG("%s", missingLine);
        return std::string();
    }
    return bounded(*value->asString());
}

// Flattens a dictionary into a list of name and value pairs. With custom set, the name "level"
// first becomes "custom_level", then name and value are percent-encoded; otherwise both go as they
// are. A value without a text form is sent empty, and anything but a dictionary gives an empty
// list.
Value nameValueList(Value const& values, bool custom) {
    Value list = Value::array();
    if (Value::Dictionary const* entries = values.asDictionary()) {
        for (auto const& [name, value] : *entries) {
            std::string const text = value.toText().value_or(std::string());
            Value entry = Value::dictionary();
            entry.set("name", custom ? platform::percentEncode("custom_" + name) : name);
            entry.set("value", custom ? platform::percentEncode(text) : text);
            list.append(std::move(entry));
        }
    }
    return list;
}

// Uids whose device token is to be revoked, by request id. RegisterDeviceTokenPrivate adds them
// and TakeRevokeIdOfRequest removes them.
std::map<int, std::string>& revokeIds() {
    static std::map<int, std::string> ids;
    return ids;
}

// Falls back to a default-built record, so callers can read fields without testing mtxUserInfo for
// null.
CoreUserInfo const& user() {
    static CoreUserInfo const none;
    return mtxUserInfo ? *mtxUserInfo : none;
}

}  // namespace

bool IsAppLaunchableOnDevice(int sellId, int productId) {
    // Both ids must be positive, even though one launchable scheme is enough afterwards: 5 and 0
    // give false without asking the system. Negative ids do not stand for this application here,
    // as they do in InitiateAppLaunch.
    if (sellId < 1 || productId < 1)
        return false;
    return platform::isBrowsableUrl(scheme(sellId)) || platform::isBrowsableUrl(scheme(productId));
}

bool InitiateAppLaunch(int sellId, int productId, std::string const& sourceUI,
                       std::optional<std::string> const& extraQuery) {
    // A negative id stands for this application's own; 0 is used as it is. With the own sell id
    // the link never leaves the application: OpenURLFromTQMS closes the social UI, sends the link
    // to the game and returns true.
    if (sellId < 0)
        sellId = GetAppSellIdImmediate();
    if (productId < 0)
        productId = GetAppProductIdImmediate();
    std::string const query = "?" + launchQuery(sourceUI) + "&" + extraQuery.value_or("");
    return openEither(scheme(sellId) + query, scheme(productId) + query);
}

bool InitiateChallenge(std::string const& initiatorUid, std::string const& targetUid, int sellId,
                       int productId, std::string const& sourceUI) {
    if (sellId < 0)
        sellId = GetAppSellIdImmediate();
    if (productId < 0)
        productId = GetAppProductIdImmediate();
    // Has no leading slash because the scheme already ends in "//". The query is opened here, so
    // the launch values join it with "&".
    std::string const path =
        "corvid/initiateChallenge/?targetUid=" + CoreController::stringURLEncode(targetUid) +
        "&initiatorUid=" + CoreController::stringURLEncode(initiatorUid) + "&" +
        launchQuery(sourceUI);
    return openChallenge(scheme(sellId) + path, scheme(productId) + path, sellId, productId,
                         MTXEvent::ChallengeLinkForThisApp, MTXEvent::ChallengeLinkNotOpened);
}

bool AcceptChallenge(std::string const& challengeLink, int sellId, int productId,
                     std::string const& sourceUI) {
    // The challenge link must come without a scheme and with its "?" already in place, since a
    // scheme is put before it and "&" after it. The story metadata written by SendChallenge has
    // that shape.
    std::string const path = challengeLink + "&" + launchQuery(sourceUI);
    return openChallenge(scheme(sellId) + path, scheme(productId) + path, sellId, productId,
                         MTXEvent::AcceptChallengeLinkForThisApp,
                         MTXEvent::AcceptChallengeLinkNotOpened);
}

// True means the link was dealt with, inside the application or by the system. The order of the
// tests matters: the own scheme and the social UI's links also contain "://" and would otherwise
// go to the system.
bool OpenURLFromTQMS(std::optional<std::string> const& link) {
    CheckMTXController();
    // No link counts as dealt with, so a caller with a fallback link does not go on to it.
    if (!link || link->empty())
        return true;
    std::string const own = scheme(GetAppSellIdImmediate());
    if (link->rfind(own, 0) == 0) {
        // From the scheme's last "/" on: a path keeps its leading slash.
        leaveWithLink(link->substr(own.size() - 1));
        return true;
    }
    // Matches anywhere in the link, not just at its start. Without a main view controller the link
    // falls through, and as it contains "://" it ends at the system's opener.
    if (link->find("qkcorvid://") != std::string::npos) {
        if (CorvidUIRoot* root = GetTESSELUIMainViewController()) {
            root->setShowUIFullExpand(true);
            root->tesselLogoPressed();
            root->landOnTESSELScreen(*link);
            return true;
        }
    }
    // Text without a scheme is meant for the game and is passed to it whole.
    if (link->find("://") == std::string::npos) {
        leaveWithLink(*link);
        return true;
    }
    // Just the logged copy is masked; the link itself is opened unchanged.
    sdk::PRINT_LOG("Launching External Browser: %s", sdk::MaskSecrets(*link).c_str());
    return platform::openUrl(*link);
}

bool HandleOpenURL(std::string const& url) {
    CheckMTXController();
    // The Facebook agent gets the URL before it is examined, so it also sees those that turn out
    // not to be a launch from another game.
    if (FacebookAgent* const agent = socialInfo().mFacebookAgent.get())
        agent->handleOpenURL(url);
    sdk::PRINT_LOG("HandleOpenURL: URL(%s)", sdk::MaskSecrets(url).c_str());
    Value const keys = CoreParseUrlToDictionary(url);
    Value const* launch = keys.find("corvidLaunch");
    // False for a URL without a true corvidLaunch value. Past this point a missing source value is
    // logged and sent empty; it does not stop the tracking.
    if (!launch || !launch->asString() || !TextBoolValue(*launch->asString()))
        return false;
    std::string const product =
        launchValue(keys, "corvidLaunchSourceAppProdId",
                    "*** Received corvidLaunch URL without source app product ID! ***");
    std::string const sourceUI = launchValue(
        keys, "corvidLaunchSourceUI", "*** Received corvidLaunch URL without source UI! ***");
    // The arguments are pairs of key type and value, so each type must stay next to its own value.
    // The result is true when the tracking call returned anything but 0.
    return LogQKServer(kLaunchTrackingEvent, kSourceUIKeyType, sourceUI, kSourceProductKeyType,
                       product) != 0;
}

// Posts the challenge as a story and, if a template code is given, sends a push message too. The
// returned id is the story's; its outcome arrives as ChallengeSent or ChallengeSendFailed.
int SendChallenge(std::string const& targetUid, std::optional<std::string> const& metadata,
                  std::optional<std::string> const& pushTemplateCode,
                  Value const& pushOverrideValues, Value const& pushCustomParams) {
    std::optional<SocialUser> const self = sdk::accountModule().currentUser();
    std::optional<GameInfo> const game = GetGameInfoImmediate(GetAppSellIdImmediate());
    Value overrides = Value::dictionary();
    overrides.set("GAMENAME", GetGameName().value_or(std::string()));
    // This becomes the link the receiver later accepts: targets "7" and initiator "9" with
    // metadata "x" give "corvid/acceptChallenge/?targetUid=7&initiatorUid=9&metadata=x". Without a
    // record of this game just "corvid" is stored, and without a signed-in player the initiator
    // stays empty.
    std::string const storyMetadata =
        game ? "corvid/acceptChallenge/?targetUid=" + targetUid +
                   "&initiatorUid=" + (self ? self->qkmobileUserId.value_or("") : std::string()) +
                   "&metadata=" + metadata.value_or("")
             : std::string("corvid");
    ChainStart start;
    start.name = "CRPostStory";
    start.requestId = TakeRequestId();
    start.successEvent = MTXEvent::ChallengeSent;
    start.errorEvent = MTXEvent::ChallengeSendFailed;
    start.inputs.set("owner", targetUid);
    start.inputs.set("category", "corvid_challenge");
    start.inputs.set("templateLabel", "corvid_news_challenge_casual");
    start.inputs.set("overrideValues", std::move(overrides));
    start.inputs.set("link", "qkcorvid://feeds/invites");
    start.inputs.set("metadata", storyMetadata);
    start.inputs.set("imageUrl",
                     self && self->avatar ? self->avatar->imageUrl.value_or("") : std::string());
    startChain(start);
    if (pushTemplateCode) {
        int const push =
            SendPushNotification(targetUid, pushTemplateCode, pushOverrideValues, pushCustomParams);
        // The push has a request id of its own that the caller never learns, so its two events are
        // marked to be ignored.
        MTX_IgnoreResponse(push, MTXEvent::PushNotificationSent, MTXEvent::PushNotificationFailed);
    }
    return start.requestId;
}

int SendPushNotification(std::optional<std::string> const& targetUid,
                         std::optional<std::string> const& templateCode,
                         Value const& overrideValues, Value const& customParams) {
    int const requestId = TakeRequestId();
    // A negative id means no request could be taken; it goes back to the caller before anything is
    // stored.
    if (requestId < 0)
        return requestId;
    // A missing target is reported by event, like other failures of the request. It is sent
    // delayed so that the caller can have the returned id before the event naming it arrives.
    if (!targetUid) {
        MTX_Events_Send_Delayed(MTXEvent::PushNotificationFailed, requestId, Value());
        return requestId;
    }
    CoreUserInfo const& record = user();
    Value document = Value::dictionary();
    document.set("clientApiVersion", "1.0.2");
    document.set("hwId", std::to_string(record.m_iHWID));
    document.set("sellId", std::to_string(record.m_iAppSellId));
    document.set("productId", std::to_string(record.m_iAppProdId));
    document.set("uid", record.m_QKUID);
    document.set("language", record.m_LangCode);
    document.set("templateCode", templateCode.value_or(std::string()));
    document.set("targetUserId", *targetUid);
    sdk::AccountModule const& module = sdk::accountModule();
    // The token is added just for a signed-in user; otherwise the key is absent, not empty.
    if (module.isLoggedIn())
        document.set("authToken", module.authTokenString());
    // The message server checks this unkeyed digest of the ids; it is what the peer reads.
    document.set("verificationCode", platform::md5Hex(std::to_string(record.m_iAppSellId) +
                                                      record.m_QKUID + *targetUid));
    // The template's own values go unencoded, while the custom ones get their prefix and encoding.
    document.set("overrideValues", nameValueList(overrideValues, false));
    document.set("customMessages", nameValueList(customParams, true));
    // The document is stored under the request id before the state is added, so it is in place
    // when the state runs. If it can't be written as JSON, an empty object is sent.
    sdk::SetTemplatePostData(requestId, platform::writeJson(document).value_or("{}"));
    mtxController->addState(75, requestId);
    return requestId;
}

// Hands an id out once and forgets it: a second call for the same request gives nothing, as does a
// registration that had no uid to revoke.
std::optional<std::string> TakeRevokeIdOfRequest(int requestId) {
    auto const found = revokeIds().find(requestId);
    if (found == revokeIds().end())
        return std::nullopt;
    std::string id = std::move(found->second);
    revokeIds().erase(found);
    return id;
}

// Writes lower-case hex in groups of four bytes between angle brackets: 01 AB 00 FF 10 becomes
// "<01ab00ff 10>". No bytes give "<>".
std::string DeviceTokenText(std::vector<uint8_t> const& token) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        text += HEX[token[i] >> 4];
        text += HEX[token[i] & 0xF];
    }
    return text + ">";
}

int RegisterDeviceTokenPrivate(std::optional<std::vector<uint8_t>> const& token,
                               std::optional<std::string> const& revokeUid) {
    // The cache is brought up to date before a request id is taken, so the new token is kept even
    // when no request can be made.
    if (token != GetCachedDeviceToken())
        SetCachedDeviceToken(token);
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    if (revokeUid) {
        sdk::PRINT_LOG("******** Revoking device token for uid (%s) ********", revokeUid->c_str());
        // Kept by request id: the user-id request that may go first empties the parameters.
        revokeIds()[requestId] = *revokeUid;
    }
    // No token gives empty text, which differs from the "<>" of a token with no bytes. The text is
    // set here and in the user record before the state below is added.
    tempDevToken = token ? DeviceTokenText(*token) : std::string();
    if (mtxUserInfo)
        mtxUserInfo->m_DeviceToken = tempDevToken;
    mtxController->addStateNeedingUserId(11, requestId);
    return requestId;
}

void SetChallengesBadgeCount(int count) {
    tesselData().setChallengesFeedsBadgeCounter(count);
}

int GetChallengesBadgeCount() {
    return tesselData().getChallengesFeedsBadgeCounter();
}

bool SBIsAppLaunchableOnDevice(int sellId, int productId) {
    return IsAppLaunchableOnDevice(sellId, productId);
}

bool SBInitiateAppLaunch(int sellId, int productId, std::string const& sourceUI,
                         std::optional<std::string> const& extraQuery) {
    return InitiateAppLaunch(sellId, productId, sourceUI, extraQuery);
}

bool SBLaunchGame(int sellId, int productId, std::string const& sourceUI) {
    // Unlike InitiateAppLaunch, negative ids are not replaced by the own ones, and the query has
    // no trailing "&".
    std::string const query = "?" + launchQuery(sourceUI);
    return openEither(scheme(sellId) + query, scheme(productId) + query);
}

bool SBInitiateChallenge(std::string const& initiatorUid, std::string const& targetUid, int sellId,
                         int productId, std::string const& sourceUI) {
    return InitiateChallenge(initiatorUid, targetUid, sellId, productId, sourceUI);
}

bool SBAcceptChallenge(std::string const& challengeLink, int sellId, int productId,
                       std::string const& sourceUI) {
    return AcceptChallenge(challengeLink, sellId, productId, sourceUI);
}

void SBSetChallengesBadgeCount(int count) {
    SetChallengesBadgeCount(count);
}

int SBGetChallengesBadgeCount() {
    return GetChallengesBadgeCount();
}

// Skips leading white space, one sign and any zeros, then decides by the next character alone: Y,
// T in either case or 1 to 9 is true. So " +01" and "yes" are true, while "0", "-0", "no" and
// empty text are false.
bool TextBoolValue(std::string const& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    while (at < text.size() && text[at] == '0')
        ++at;
    if (at == text.size())
        return false;
    char const c = text[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}
