/*
 * Turns a numeric request type into an HTTP request, and later the reply to that type into an SDK
 * event. PrepareFeedRequest draws on the shared requestParams, the user info and the server bases,
 * and queues a record under the request id. HandleFeedReply receives the parsed reply with its
 * code and picks the success or the failure path. The two switches and isFeedType have to list the
 * same types. True from either entry point means that the type was dealt with here, not that it
 * succeeded.
 */
#include "sdk/core/FeedRequests.h"

#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/social/QKMTX_TESSELData.h"

namespace sdk {
namespace {

using platform::Value;

// What a type contributes to its request record. An unset body differs from an empty one: GET and
// DELETE leave it unset, while type 17 posts an empty text.
struct Built {
    std::string url;
    std::string method = "GET";
    std::optional<std::string> body;
};

CoreUserInfo const& user() {
    // While there is no user info a default one stands in, so queries can be built without a null
    // check at each use.
    static CoreUserInfo const none;
    return mtxUserInfo ? *mtxUserInfo : none;
}

std::string encoded(std::string const& value) {
    return CoreController::stringURLEncode(value);
}

std::string parameter(char const* key) {
    // An absent key and a value without a text form both give the empty text, so the request still
    // goes out, with an empty parameter.
    Value const* value = requestParams.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

// "hwId=%d&apiVer=%@&productId=%d&sellId=%d".
std::string longPrefix(char const* version) {
    // The result has no trailing separator, so a caller adds its own & before the next parameter.
    return RequestQueryPrefix(version) + "&productId=" + std::to_string(user().m_iAppProdId) +
           "&sellId=" + std::to_string(user().m_iAppSellId);
}

void post(Built& built, std::string url, std::string body) {
    built.url = std::move(url);
    built.method = "POST";
    built.body = std::move(body);
}

// The error event of a type whose query carries the account token.
int tokenTypeErrorEvent(int type) {
    return type == 41 ? MTXEvent::UserProfileFailed : MTXEvent::EntitlementsFailed;
}

// False when the type queues nothing.
bool build(int type, int requestId, Built& built) {
    // The result is false for an unknown type and also for a refused token request, whose error
    // event is already on its way by then.
    ServerBases const& bases = currentServerBases();
    switch (type) {
        case 14:
        case 43:
            // Types 14 and 43 ask for the same URL and differ only when the reply is handled. The
            // params text is appended as it stands, so it has to be a finished query fragment such
            // as a=1&b=2; encoding it whole would escape its separators.
            built.url = bases.m2u + "/m2u/api/core/getUserFeedsForAllGames?" + longPrefix("1.0.1") +
                        "&" + parameter("params");
            return true;
        case 15:
            post(built, bases.m2u + "/m2u/api/core/postStory", parameter("params"));
            return true;
        case 16:
            built.method = "DELETE";
            built.url = bases.m2u + "/m2u/api/core/deleteStory?" + RequestQueryPrefix("1.0.1") +
                        "&" + parameter("params");
            return true;
        case 17:
            post(built,
                 bases.m2u + "/m2u/api/core/clearFeeds?" + longPrefix("1.0.1") +
                     "&owner=" + encoded(user().m_QKUID),
                 std::string());
            return true;
        case 40:
            // The body comes from socialInfo and not from requestParams; types 42 and 78 do the
            // same.
            post(built, bases.drm + "/drm/api/core/isAppUser", socialInfo().getParamsData());
            return true;
        case 41:
        case 77: {
            // The server reads the account token from the query: it goes to an https (or
            // loopback) server alone, and the logs mask it.
            if (!isAcceptableServerBase(bases.user)) {
                PRINT_WARNING("Request type %d refused: the user server is not https", type);
                // Sent delayed, since the request is still being made here and the caller may not
                // hold its id yet.
                MTX_Events_Send_Delayed(tokenTypeErrorEvent(type), requestId,
                                        CreateStandardErrorDictionary(
                                            "", "", "-1000", "The user server is not https", ""));
                return false;
            }
            std::string const token = accountModule().authTokenString();
            if (type == 41) {
                // With no current user, or one without a quarryId, selfQuarryId goes out empty and
                // the key itself stays in the query.
                std::optional<SocialUser> const self = accountModule().currentUser();
                built.url =
                    bases.user + "/user/api/core/getUserProfile?" + RequestQueryPrefix("1.0.0") +
                    "&quarryId=" + encoded(parameter("quarryId")) +
                    "&selfQuarryId=" + encoded(self ? self->quarryId.value_or("") : std::string()) +
                    "&authToken=" + encoded(token);
            } else {
                built.url = bases.user + "/user/api/core/getEntitlements?" + longPrefix("1.0.1") +
                            "&" + parameter("params") + "&authToken=" + encoded(token);
            }
            return true;
        }
        case 42:
            post(built, bases.user + "/user/api/core/changeUserProfile",
                 socialInfo().getParamsData());
            return true;
        case 44:
            // Here params is one value and gets encoded, unlike the fragment of type 14. Type 45
            // posts a prepared body to the same path, and types 46 and 47 pair up in the same way.
            built.url = bases.drm + "/drm/api/core/getOwnedGamesById?" +
                        RequestQueryPrefix("1.0.0") + "&uid=" + encoded(parameter("params"));
            return true;
        case 45:
            post(built, bases.drm + "/drm/api/core/getOwnedGamesById", parameter("params"));
            return true;
        case 46:
            built.url = bases.product + "/product/api/core/getGameInfo?" +
                        RequestQueryPrefix("1.0.1") + "&sellId=" + encoded(parameter("params")) +
                        "&langCode=" + encoded(user().m_LangCode);
            return true;
        case 47:
            post(built, bases.product + "/product/api/core/getGameInfo", parameter("params"));
            return true;
        case 48:
            post(built, bases.drm + "/drm/api/core/setOwnedGame", parameter("params"));
            return true;
        case 49:
            // This type reads the key uid, not params; filling the wrong one sends an empty uid.
            built.url = bases.user + "/user/api/core/getPostStoryPrivacySettings?" +
                        RequestQueryPrefix("1.0.0") + "&uid=" + encoded(parameter("uid"));
            return true;
        case 50:
            post(built,
                 bases.user + "/user/api/core/changePostStoryPrivacySettings?" +
                     RequestQueryPrefix("1.0.0"),
                 parameter("params"));
            return true;
        case 78:
            post(built, bases.user + "/user/api/core/postEntitlement",
                 socialInfo().getParamsData());
            return true;
        default:
            return false;
    }
}

bool isFeedType(int type) {
    // Gate for both entry points. A new type needs a place here, a case in build and a case in
    // HandleFeedReply; with this one alone it would be accepted and then lead to no request and no
    // event.
    return (type >= 14 && type <= 17) || (type >= 40 && type <= 50) || type == 77 || type == 78;
}

void sendCR(int event, int requestId, Value const& payload = Value()) {
    // A waiting chain is offered the event before the client is. Without a payload argument a null
    // value goes along.
    MTX_Events_Send_By_CRManager(event, requestId, payload);
}

Value codeDictionary(char const* key, int code) {
    Value payload = Value::dictionary();
    payload.set(key, std::to_string(code));
    return payload;
}

// The cached stories stand in for a failed news fetch, so the feed screen keeps them.
void cachedFeeds(int code, int requestId) {
    QKMTX_TESSELData& cache = tesselData();
    // Pruning comes before the test, so a cache that held only stories of removed friends counts
    // as empty and the failure is reported.
    cache.deleteNewsFeedsFromRemovedFriends();
    if (!cache.hasNewsFeedsCache()) {
        sendCR(splitFailureEvent(MTXEvent::NewsFeedsFailed, code), requestId,
               codeDictionary("errorCode", code));
        return;
    }
    Value stories = Value::array();
    for (NewsFeed_Content const& story : cache.getNewsFeeds())
        stories.append(story.encodeWithCoder().object());
    Value payload = Value::dictionary();
    // The event looks like a plain success: the result code is 0, and the code of the failed fetch
    // is not passed on.
    payload.set("resultCode", "0");
    payload.set("newsFeedData", std::move(stories));
    sendCR(MTXEvent::NewsFeedsReady, requestId, payload);
}

Value appUsers(JsonReply const& reply) {
    // The dereference needs a reply that is an object, which the caller's test for code >= 0
    // ensures. The payload starts as a copy of that object and only uids is rewritten, element by
    // element, as text. An element without a text form becomes empty text, so count and positions
    // stay as sent.
    Value payload = *reply.object();
    if (Value::Array const* uids = reply.array("uids")) {
        Value texts = Value::array();
        for (Value const& uid : *uids)
            texts.append(uid.toText().value_or(std::string()));
        payload.set("uids", std::move(texts));
    }
    return payload;
}

// The player's profile as the reply gives it, with the record's field names.
Value userProfile(JsonReply const& reply) {
    Value profile = Value::dictionary();
    Value const& fields = *reply.object();
    if (std::optional<std::string> const id = replyScalarText(fields, "uid"))
        profile.set("qkmobileUserId", *id);
    if (std::optional<std::string> const id = replyText(fields, "quarryId"))
        profile.set("quarryId", *id);
    std::optional<std::string> const gender = replyText(fields, "gender");
    // MALE gives 0 and FEMALE 1; a missing or different text, male in small letters included,
    // gives 2.
    profile.set("gender", gender == "MALE" ? 0 : gender == "FEMALE" ? 1 : 2);
    for (auto [from, to] :
         {std::pair{"firstName", "first_name"}, std::pair{"lastName", "last_name"},
          std::pair{"mobileNumber", "mobileNumber"}}) {
        if (std::optional<std::string> const text = replyText(fields, from))
            profile.set(to, *text);
    }
    profile.set("useRealnameAsDisplayname", replyInt(fields, "displayNameSwitch") > 0 ? 2 : 1);
    return profile;
}

// The story categories the user lets the platform post; none without the user's id.
std::optional<Value> privacySettings(JsonReply const& reply, int code) {
    std::optional<std::string> const userId = reply.idText("qkmUserId");
    // The user's id is required besides a good code, so a reply with code 0 but without qkmUserId
    // ends in the failure event.
    if (!userId || code < 0)
        return std::nullopt;
    Value payload = Value::dictionary();
    payload.set("userId", *userId);
    if (Value::Array const* categories = reply.array("feedPrivacyData")) {
        for (Value const& category : *categories) {
            std::optional<std::string> const label = replyText(category, "categoryLabel");
            Value const* status = category.find("status");
            // The label itself becomes the key, next to userId, and the status is handed over
            // unchanged. An entry lacking either one is skipped.
            if (label && status)
                payload.set(*label, *status);
        }
    }
    return payload;
}

void entitlements(JsonReply const& reply, int requestId) {
    // A list is taken as it is and a single object as a list of one. A missing or null value gives
    // an empty list and still counts as success, while another kind, such as a text, ends in the
    // failure event with -1015.
    Value const* given = reply.value("entitlements");
    Value::Array elements;
    if (given && given->asArray()) {
        elements = *given->asArray();
    } else if (given && given->asDictionary()) {
        elements.push_back(*given);
    } else if (given && !given->isNull()) {
        sendCR(MTXEvent::EntitlementsFailed, requestId,
               CreateStandardErrorDictionary("", "", "-1015",
                                             "Unexpected value type in entitlements key", ""));
        return;
    }
    Value records = Value::array();
    for (Value const& element : elements)
        records.append(
            TQMSQuarryEntitlement::initWithQuarryDictionary(element).encodeWithCoder().object());
    Value payload = Value::dictionary();
    payload.set("entitlements", std::move(records));
    payload.set("resultCode", "0");
    sendCR(MTXEvent::EntitlementsReady, requestId, payload);
}

// Success: the result dictionary on the own event; failure: the error-code dictionary, split.
void resultOrSplit(int code, int requestId, int success, int failure) {
    // Zero and positive codes are both success: 0 sends a resultCode of 0, while -1 sends an
    // errorCode of -1 on the event that splitFailureEvent picks from the failure event and the
    // code.
    if (code >= 0)
        sendCR(success, requestId, codeDictionary("resultCode", code));
    else
        sendCR(splitFailureEvent(failure, code), requestId, codeDictionary("errorCode", code));
}

}  // namespace

bool PrepareFeedRequest(int type, int requestId) {
    // False tells the caller that nothing was done: the type belongs elsewhere, or there is no
    // controller to queue with.
    if (!mtxController || !isFeedType(type))
        return false;
    Built built;
    if (!build(type, requestId, built)) {
        // With nothing queued, the parameters are emptied so that they do not carry over into the
        // next request. The answer is still true, as the type was recognized.
        requestParams = Value::dictionary();
        return true;
    }
    mtxController->queueRequestRecord(mtxController->makeRequestRecord(
        requestId, std::move(built.url), std::move(built.method), {}, std::move(built.body)));
    return true;
}

bool HandleFeedReply(int type, JsonReply const& reply, int code, int requestId) {
    if (!isFeedType(type))
        return false;
    // A reply that is no JSON object has the code -1 and takes the error paths below.
    switch (type) {
        // A failed fetch falls back on the cached stories here, whereas type 43 reports its
        // failure.
        case 14:
            if (code >= 0)
                FillFeedItems(reply, requestId, code, false);
            else
                cachedFeeds(code, requestId);
            break;
        case 43:
            if (code >= 0)
                FillFeedItems(reply, requestId, code, true);
            else
                sendCR(splitFailureEvent(MTXEvent::ChallengesFailed, code), requestId,
                       codeDictionary("errorCode", code));
            break;
        case 15:
            resultOrSplit(code, requestId, MTXEvent::StoryPosted, MTXEvent::StoryPostFailed);
            break;
        case 16:
            resultOrSplit(code, requestId, MTXEvent::StoryDeleted, MTXEvent::StoryDeleteFailed);
            break;
        case 17:
            if (code >= 0) {
                // The cache is emptied before the event goes out, so a handler that reads it finds
                // no old stories. Both events of this type go past the chain manager, and the
                // failure event is the same for every negative code.
                tesselData().clearNewsFeeds();
                MTX_Events_Send(MTXEvent::FeedsCleared, requestId,
                                codeDictionary("resultCode", code));
            } else {
                MTX_Events_Send(MTXEvent::FeedsClearFailed, requestId,
                                codeDictionary("errorCode", code));
            }
            break;
        case 40:
            if (code >= 0)
                sendCR(MTXEvent::AppUsersReady, requestId, appUsers(reply));
            else
                sendCR(MTXEvent::AppUsersFailed, requestId, StandardErrorOfReply(reply, code));
            break;
        case 41:
        case 42: {
            // A profile reply counts only with a result code of 0 given.
            bool const succeeded = reply.integer("resultCode") == 0;
            if (succeeded && type == 41) {
                Value payload = Value::dictionary();
                payload.set("userProfile", userProfile(reply));
                Value const* version = reply.value("serverApiVersion");
                // A missing version is sent as a null value, so the key is there in either case.
                payload.set("serverApiVersion", version ? *version : Value());
                payload.set("resultCode", "0");
                sendCR(MTXEvent::UserProfile, requestId, payload);
            } else if (succeeded) {
                sendCR(MTXEvent::ProfileChanged, requestId, *reply.object());
            } else {
                sendCR(type == 41 ? MTXEvent::UserProfileFailed : MTXEvent::ProfileChangeFailed,
                       requestId, StandardErrorOfReply(reply, code));
            }
            break;
        }
        case 44:
        case 45:
            if (code >= 0)
                FillGetGamesOwned(reply, requestId, code);
            else
                sendCR(splitFailureEvent(MTXEvent::GamesOwnedFailed, code), requestId,
                       codeDictionary("errorCode", code));
            break;
        case 46:
        case 47:
            if (code >= 0)
                FillGetGameInfo(reply, requestId, code);
            else
                sendCR(splitFailureEvent(MTXEvent::GameInfoFailed, code), requestId,
                       codeDictionary("errorCode", code));
            break;
        case 48:
            resultOrSplit(code, requestId, MTXEvent::OwnedGameRecorded,
                          MTXEvent::OwnedGameRecordFailed);
            break;
        case 49:
            if (std::optional<Value> const settings = privacySettings(reply, code))
                sendCR(MTXEvent::PostStoryPrivacySettings, requestId, *settings);
            else
                sendCR(MTXEvent::PostStoryPrivacySettingsFailed, requestId,
                       StandardErrorOfReply(reply, code));
            break;
        case 50:
            // The whole reply object is handed on; a code of 0 or more implies that there is one.
            if (code >= 0)
                sendCR(MTXEvent::PostStoryPrivacyChanged, requestId, *reply.object());
            else
                sendCR(MTXEvent::PostStoryPrivacyChangeFailed, requestId,
                       StandardErrorOfReply(reply, code));
            break;
        case 77:
            if (code >= 0)
                entitlements(reply, requestId);
            else
                sendCR(MTXEvent::EntitlementsFailed, requestId, StandardErrorOfReply(reply, code));
            break;
        case 78:
            // Only an exact 0 on a JSON object counts: a code of 1, which is a success for type
            // 48, is a failure here.
            if (code == 0 && reply.isObject())
                sendCR(MTXEvent::EntitlementPosted, requestId, codeDictionary("resultCode", 0));
            else
                sendCR(MTXEvent::EntitlementPostFailed, requestId,
                       StandardErrorOfReply(reply, code));
            break;
    }
    return true;
}

}  // namespace sdk
