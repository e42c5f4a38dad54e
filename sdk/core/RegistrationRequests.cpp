/*
 * Turns four request types into queued GET records and their replies into events. A request's
 * query text waits in a map under its id until PrepareRegistrationRequest takes it out, builds the
 * URL and queues the record. HandleRegistrationReply later sends a failure event for a negative
 * code or hands the reply on to be parsed. The text must therefore be set before the request with
 * that id is prepared.
 */
#include "sdk/core/RegistrationRequests.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"

#include <map>

namespace sdk {
namespace {

std::map<int, std::string>& paramsById() {
    static std::map<int, std::string> params;
    return params;
}

// Types 18 and 51 ask the same endpoint and part only in HandleRegistrationReply, where 51 sends
// the parsed messages as its own event.
char const* pathOf(int type) {
    switch (type) {
        case 18:
        case 51:
            return "/m2u/api/core/getRegistrationMessages";
        case 19:
            return "/m2u/api/core/getOptionalRegistrationFields";
        case 20:
            return "/m2u/api/core/getLogoMessages";
        default:
            return nullptr;
    }
}

platform::Value errorCodeDictionary(int code) {
    platform::Value payload = platform::Value::dictionary();
    payload.set("errorCode", std::to_string(code));
    return payload;
}

}  // namespace

void SetRegistrationRequestParams(int requestId, std::string params) {
    paramsById()[requestId] = std::move(params);
}

bool PrepareRegistrationRequest(int type, int requestId) {
    char const* const path = pathOf(type);
    // Checked before the map is touched, so a refused call leaves the kept text in place.
    if (!mtxController || !path)
        return false;
    std::string params;
    // The text is moved out and erased, so it serves one request; with none kept, the URL simply
    // ends in "&".
    if (auto const kept = paramsById().find(requestId); kept != paramsById().end()) {
        params = std::move(kept->second);
        paramsById().erase(kept);
    }
    // Without user info the request still goes out, with sellId=0 and an empty language.
    CoreUserInfo const* user = mtxUserInfo;
    std::string url = currentServerBases().m2u + path + "?" + RequestQueryPrefix("1.0.1") +
                      "&sellId=" + std::to_string(user ? user->m_iAppSellId : 0) +
                      "&language=" + CoreController::stringURLEncode(user ? user->m_LangCode : "") +
                      "&" + params;
    mtxController->queueRequestRecord(
        mtxController->makeRequestRecord(requestId, std::move(url), "GET", {}, std::nullopt));
    return true;
}

bool HandleRegistrationReply(int type, JsonReply const& reply, int code, int requestId) {
    struct Failure {
        int type;
        MTX_EventID own;
        bool chained;
    };
    static constexpr Failure FAILURES[] = {
        {18, MTXEvent::RegistrationMessagesFailed, false},
        {19, MTXEvent::OptionalRegistrationFieldsFailed, false},
        {20, MTXEvent::LogoMessagesFailed, true},
        {51, MTXEvent::ServiceDisabledMessageFailed, true},
    };
    Failure const* failure = nullptr;
    for (Failure const& row : FAILURES) {
        if (row.type == type)
            failure = &row;
    }
    if (!failure)
        return false;
    // Zero and positive codes count as success. A negative one picks the event through
    // splitFailureEvent and also travels as text: -5 gives errorCode "-5".
    if (code < 0) {
        int const event = splitFailureEvent(failure->own, code);
        // Rows marked chained (20 and 51) send their failure through the CRManager variant, the
        // others directly.
        if (failure->chained)
            MTX_Events_Send_By_CRManager(event, requestId, errorCodeDictionary(code));
        else
            MTX_Events_Send(event, requestId, errorCodeDictionary(code));
        return true;
    }
    switch (type) {
        case 18:
            FillRegistrationMessages(reply, requestId, code);
            break;
        case 19:
            FillOptionalRegistrationFields(reply, requestId, code);
            break;
        case 20:
            FillLogoMessages(reply, requestId, code);
            break;
        case 51:
            MTX_Events_Send_By_CRManager(MTXEvent::ServiceDisabledMessage, requestId,
                                         ParseRegistrationMessagesResponse(reply, requestId, code));
            break;
    }
    return true;
}

void ReleaseRegistrationRequests() {
    paramsById().clear();
}

}  // namespace sdk
