/*
 * Keeps what a templated request needs between the call that asks for it and the later steps that
 * use it. PublishStreamPostFriend stores the friend and the JSON body under a new request id, then
 * adds the state; PrepareTemplateRequest takes the body out of its map and queues the HTTP record;
 * HandleTemplateReply turns the answer into events or, for a wall post, hands the text to the
 * social agent. The request id is the one link between these steps, so both maps must be filled
 * before the state is added.
 */
#include "sdk/core/TemplateRequests.h"

#include "platform/foundation/Json.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialInfo.h"

#include <map>

namespace sdk {

bool showDialog = false;

namespace {

using platform::Value;

// Request id → prepared JSON body. An entry lives until its request is prepared or everything is
// released.
std::map<int, std::string>& bodies() {
    static std::map<int, std::string> kept;
    return kept;
}

// Request id → the friend whose wall the post goes on.
std::map<int, std::string>& pendingFriends() {
    static std::map<int, std::string> friends;
    return friends;
}

// Types 68 and 76 ask the same address for their text and differ in what the reply handler does
// with it. The null result doubles as the type check of PrepareTemplateRequest.
char const* pathOf(int type) {
    switch (type) {
        case 68:
        case 76:
            return "/m2u/api/iphone/getMessageFromTemplate";
        case 75:
            return "/m2u/api/iphone/sendPushNotificationTemplateByUid";
        default:
            return nullptr;
    }
}

void wallPostReply(JsonReply const& reply, int requestId) {
    Value const* code = reply.value("resultCode");
    // Anything but a numeric 0 counts as failure: a code of 5 goes out in the event as the
    // server's own value, and a missing code as an empty Value.
    std::optional<int64_t> const number = reply.integer("resultCode");
    if (!number || *number != 0) {
        MTX_Events_Send(MTXEvent::WallPostFailed, requestId, code ? *code : Value());
        return;
    }
    std::string const message = reply.text("message").value_or(std::string());
    std::optional<std::string> friendId;
    if (auto const pending = pendingFriends().find(requestId); pending != pendingFriends().end()) {
        // Copied before the erase below, which destroys the stored string.
        friendId = pending->second;
        PRINT_LOG("Posting message on friend(%s)'s wall. Request Id: %d", friendId->c_str(),
                  requestId);
        pendingFriends().erase(pending);
    }
    Social_Info& state = socialInfo();
    state.requestId = requestId;
    state.friendId = friendId.value_or(std::string());
    FacebookAgent* const agent = state.mFacebookAgent.get();
    if (!agent) {
        // Without the social network's agent nothing could post or ever answer the caller.
        MTX_Events_Send(MTXEvent::WallPostFailed, requestId, Value());
        return;
    }
    // A named friend goes first, whatever the dialog flag or the permission says. An empty id
    // means the own wall, where the direct post needs both showDialog false and the publish
    // permission held.
    if (friendId && !friendId->empty())
        agent->publishFeed(message, std::nullopt, friendId);
    else if (showDialog || !agent->getPermission(FacebookAgent::PERMISSION_PUBLISH))
        agent->publishFeed(message, std::nullopt, std::nullopt);
    else
        agent->publishFeedDirectly(message, std::nullopt);
}

void templateReply(JsonReply const& reply, int requestId) {
    // A reply without a result code is a failure here, whatever the general rule says.
    std::optional<int64_t> const code = reply.integer("resultCode");
    std::optional<std::string> const message = reply.text("message");
    // Code 0 without a message falls through to the failure event, with "0" as its error code.
    if (code && *code == 0 && message) {
        Value payload = Value::dictionary();
        payload.set("resultCode", *reply.value("resultCode"));
        payload.set("message", *message);
        MTX_Events_Send(MTXEvent::MessageFromTemplate, requestId, payload);
        return;
    }
    MTX_Events_Send(MTXEvent::MessageFromTemplateFailed, requestId,
                    CreateStandardErrorDictionary(
                        reply.text("errorType"), reply.text("errorField"),
                        code ? std::optional<std::string>(std::to_string(*code)) : std::nullopt,
                        reply.text("errorReason"), reply.text("errorSeverity")));
}

}  // namespace

std::string TemplateDocument(std::optional<std::string> const& templateTypeCode,
                             Value const& overrideValues, bool listWhenEmpty) {
    CoreUserInfo const* user = mtxUserInfo;
    Value document = Value::dictionary();
    document.set("clientApiVersion", "1.0.2");
    document.set("hwId", std::to_string(user ? user->m_iHWID : 0));
    document.set("sellId", std::to_string(user ? user->m_iAppSellId : 0));
    document.set("templateTypeCode", templateTypeCode.value_or(std::string()));
    document.set("language", user ? user->m_LangCode : std::string());
    Value list = Value::array();
    // Values that are not a dictionary give an empty list, just like an empty dictionary. A value
    // with no text form is sent as an empty string.
    if (Value::Dictionary const* values = overrideValues.asDictionary()) {
        for (auto const& [name, value] : *values) {
            Value entry = Value::dictionary();
            entry.set("name", name);
            entry.set("value", value.toText().value_or(std::string()));
            list.append(std::move(entry));
        }
    }
    if (listWhenEmpty || !list.asArray()->empty())
        document.set("overrideValues", std::move(list));
    return platform::writeJson(document).value_or(std::string("{}"));
}

void SetTemplatePostData(int requestId, std::string body) {
    bodies()[requestId] = std::move(body);
}

// The type and the controller are checked before the map is touched, so a refused request leaves
// its kept body in place.
bool PrepareTemplateRequest(int type, int requestId) {
    char const* const path = pathOf(type);
    if (!mtxController || !path)
        return false;
    std::string body;
    // Moved out and erased, so a body serves one prepare; with none kept the POST goes out with an
    // empty body.
    if (auto const kept = bodies().find(requestId); kept != bodies().end()) {
        body = std::move(kept->second);
        bodies().erase(kept);
    }
    mtxController->queueRequestRecord(mtxController->makeRequestRecord(
        requestId, currentServerBases().m2u + path, "POST", {}, std::move(body)));
    return true;
}

bool HandleTemplateReply(int type, std::optional<std::string> const& text, int requestId) {
    JsonReply const reply(text);
    switch (type) {
        case 68:
            wallPostReply(reply, requestId);
            return true;
        case 75: {
            // Offered to a waiting chain first, so that the chains that swallow the push's
            // answer (challenges, invitations) get it; else it reaches the owning client.
            int const code = reply.resultCode();
            // Zero and positive codes both count as sent here, unlike the wall post, which accepts
            // just 0.
            if (code >= 0)
                MTX_Events_Send_By_CRManager(MTXEvent::PushNotificationSent, requestId, Value());
            else
                MTX_Events_Send_By_CRManager(MTXEvent::PushNotificationFailed, requestId,
                                             std::to_string(code));
            return true;
        }
        case 76:
            templateReply(reply, requestId);
            return true;
        default:
            return false;
    }
}

void ReleaseTemplateRequests() {
    bodies().clear();
    pendingFriends().clear();
}

}  // namespace sdk

int PublishStreamPostFriend(std::optional<std::string> const& friendId,
                            std::optional<std::string> const& templateTypeCode,
                            platform::Value const& overrideValues) {
    CheckMTXController();
    if (!mtxController)
        return -1;
    // A negative id is an error code: it goes back to the caller before anything is stored under
    // it.
    int const requestId = mtxController->getNextRequestId();
    if (requestId < 0)
        return requestId;
    std::string const friendText = friendId.value_or(std::string());
    // A missing friend is stored as empty text, which wallPostReply reads as the own wall.
    sdk::pendingFriends()[requestId] = friendText;
    sdk::PRINT_LOG("Requesting for message post on friend(%s)'s wall. Request Id: %d",
                   friendText.c_str(), requestId);
    sdk::SetTemplatePostData(requestId,
                             sdk::TemplateDocument(templateTypeCode, overrideValues, false));
    // Last, since the request can be prepared from here on and must find its body.
    mtxController->addState(68, requestId);
    return requestId;
}

int SBPublishStreamPostFriend(std::optional<std::string> const& friendId,
                              std::optional<std::string> const& templateTypeCode,
                              platform::Value const& overrideValues, int clientId) {
    int const id = PublishStreamPostFriend(friendId, templateTypeCode, overrideValues);
    SBSetOwnerRequestId(clientId, id);
    return id;
}
