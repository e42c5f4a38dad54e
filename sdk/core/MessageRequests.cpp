/*
 * Asks the director server for the service switches and applies its answer. PrepareMessageRequest
 * queues a GET under the caller's request id; HandleMessageReply later takes the reply with that
 * id, updates the four switches and sends the result event. Both return false for a type other
 * than 52, so a caller can tell that the request was not theirs.
 */
#include "sdk/core/MessageRequests.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"

#include <array>
#include <utility>

namespace sdk {
namespace {

using SwitchUpdate = void (*)(bool, double);
// In the order the switches are stored.
constexpr std::array<std::pair<char const*, SwitchUpdate>, 4> SWITCHES = {{
    {"corvidLoginDisabled", UpdateIfNewer_CorvidLoginDisabled},
    {"corvidAutoLoginDisabled", UpdateIfNewer_CorvidAutoLoginDisabled},
    {"corvidUIDisabled", UpdateIfNewer_CorvidUIDisabled},
    {"corvidLogoDisabled", UpdateIfNewer_CorvidLogoDisabled},
}};

// A negative code sends the failure event and leaves the switches as they were.
void switchesReply(JsonReply const& reply, int code, int requestId) {
    if (code < 0) {
        MTX_Events_Send_By_CRManager(splitFailureEvent(MTXEvent::DefensiveSwitchesFailed, code),
                                     requestId, platform::Value());
        return;
    }
    // Every switch starts as off, so one the reply leaves out is passed on as off, not left
    // unchanged. Unknown names are ignored, and if a name comes twice the last valid entry wins.
    std::array<bool, 4> on{};
    if (platform::Value::Array const* pairs = reply.array("switchPair")) {
        for (platform::Value const& pair : *pairs) {
            platform::Value const* name = pair.find("switchName");
            platform::Value const* value = pair.find("switchOn");
            // An entry without a name or a truth value says nothing.
            if (!name || !name->asString() || !value || !value->asBoolean())
                continue;
            for (size_t i = 0; i < SWITCHES.size(); ++i) {
                if (*name->asString() == SWITCHES[i].first)
                    on[i] = *value->asBoolean();
            }
        }
    }
    // One time is taken for all four updates, and they run before the event goes out, so its
    // receivers find the new values.
    double const now = TrackingWallClock();
    for (size_t i = 0; i < SWITCHES.size(); ++i)
        SWITCHES[i].second(on[i], now);
    MTX_Events_Send_By_CRManager(MTXEvent::DefensiveSwitches, requestId, platform::Value());
}

}  // namespace

bool PrepareMessageRequest(int type, int requestId) {
    if (!mtxController || type != 52)
        return false;
    // Without a user record the request still goes out, with both ids 0.
    int const hardwareId = mtxUserInfo ? mtxUserInfo->m_iHWID : 0;
    int const sellId = mtxUserInfo ? mtxUserInfo->m_iAppSellId : 0;
    std::string url =
        currentServerBases().director +
        "/director/api/core/getSwitchesBasedOnSellId?hwId=" + std::to_string(hardwareId) +
        "&apiVer=1.1.3&sellId=" + std::to_string(sellId);
    mtxController->queueRequestRecord(
        mtxController->makeRequestRecord(requestId, std::move(url), "GET", {}, std::nullopt));
    return true;
}

bool HandleMessageReply(int type, JsonReply const& reply, int code, int requestId) {
    if (type != 52)
        return false;
    switchesReply(reply, code, requestId);
    return true;
}

}  // namespace sdk
