/*
 * Builds the records for the tracking and geolocation requests and turns their replies into stored
 * state and events. A tracking post's body comes from GetEventsData, and its outcome settles the
 * front batch of trackingStore(): deleted after success, released for resending after failure. The
 * other replies write the switches or the country into mtxUserInfo, or just report an event.
 * HandleTrackingReply checks mtxUserInfo once for the helpers that dereference it.
 */
#include "sdk/core/TrackingRequests.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/TrackingStore.h"

namespace sdk {
namespace {

// Payload of the failure event when the server answered without an error but named no usable
// country.
constexpr char UNKNOWN_COUNTRY[] = "-1011";

// Hardware id 7 gives "hwId=7&apiVer=1.0.0": it fits straight after the "?", and further
// parameters bring their own "&".
std::string commonQuery() {
    int const hardwareId = mtxUserInfo ? mtxUserInfo->m_iHWID : 0;
    return "hwId=" + std::to_string(hardwareId) + "&apiVer=1.0.0";
}

void trackingPostReply(int code, int requestId) {
    // Read before anything is sent, because the flag is cleared at the end on both outcomes. A
    // post that was not forced reports no result.
    bool const forced = trackingHooks().isForcedPosting();
    if (code >= 0) {
        if (forced)
            MTX_Events_Send(MTXEvent::TrackingUploadDone, requestId, platform::Value());
        // Exactly the rows this post carried; rows stored since stay for the next one.
        trackingStore().DeletePostedEvents();
    } else {
        if (forced)
            MTX_Events_Send(MTXEvent::TrackingUploadFailed, requestId, std::to_string(code));
        trackingStore().forgetBatch();
    }
    trackingHooks().clearForcedPosting();
}

// Replaces the switches as a whole: a reply without appDisabled clears the logging switch, and one
// without eventsDisabled empties the list. Needs mtxUserInfo, which HandleTrackingReply has
// checked.
void switchesReply(JsonReply const& reply) {
    CoreUserInfo& user = *mtxUserInfo;
    user.m_bAppLoggingDisabled = reply.integer("appDisabled").value_or(0) != 0;
    user.m_DisabledEvents = platform::Value::array();
    if (platform::Value::Array const* disabled = reply.array("eventsDisabled")) {
        for (platform::Value const& entry : *disabled) {
            // Only event ids: numbers or their texts.
            if (entry.asInteger() || entry.asString())
                user.m_DisabledEvents.append(entry);
        }
    }
    platform::Value::Array const& list = *user.m_DisabledEvents.asArray();
    PRINT_LOG("Received Sell ID Status; Logging Disabled: %d", user.m_bAppLoggingDisabled ? 1 : 0);
    PRINT_LOG("Received Sell ID Status; Disabled Events: %d", static_cast<int>(list.size()));
    for (platform::Value const& entry : list)
        PRINT_LOG("    Disabled Event: %s", entry.toText().value_or(std::string()).c_str());
}

void countryReply(JsonReply const& reply, int code, int requestId) {
    if (code < 0) {
        MTX_Events_Send_By_CRManager(
            MTXEvent::IpLocationFailed, requestId,
            CreateStandardErrorDictionary(reply.text("errorType"), reply.text("errorField"),
                                          std::to_string(code), reply.text("errorReason"),
                                          reply.text("errorSeverity")));
        return;
    }
    std::optional<std::string> const country = reply.text("countryCode");
    // "US" passes; an empty text, "U" and "UNKNOWN" fail. A failure leaves an earlier m_Country as
    // it was.
    if (!country || country->size() < 2 || *country == "UNKNOWN") {
        MTX_Events_Send_By_CRManager(MTXEvent::IpLocationFailed, requestId, UNKNOWN_COUNTRY);
        return;
    }
    // Stored before the event, so its receivers already find the new country in mtxUserInfo.
    mtxUserInfo->m_Country = *country;
    MTX_Events_Send_By_CRManager(MTXEvent::IpLocation, requestId, *country);
}

}  // namespace

bool PrepareTrackingRequest(int type, int requestId) {
    // The last branch below takes whatever is left, which this check narrows to 74; a new type
    // needs its own branch as well as a place here.
    if (!mtxController || (type != 1 && type != 10 && type != 12 && type != 74))
        return false;
    CoreController& controller = *mtxController;
    ServerBases const& bases = currentServerBases();
    std::string url;
    std::string method = "GET";
    std::optional<std::string> body;
    if (type == 1) {
        url = bases.tracking + "/tracking/api/core/logEvent";
        method = "POST";
        body = GetEventsData();
    } else if (type == 12) {
        // No URL: the controller answers it at once.
    } else if (type == 10) {
        int const sellId = mtxUserInfo ? mtxUserInfo->m_iAppSellId : 0;
        url = bases.tracking + "/tracking/api/core/getSellIdStatus?" + commonQuery() +
              "&sellId=" + std::to_string(sellId);
    } else {
        url = bases.cipgl + "/cipgl/api/core/getGeolocationFromRequest?" + commonQuery();
    }
    controller.queueRequestRecord(controller.makeRequestRecord(
        requestId, std::move(url), std::move(method), {}, std::move(body)));
    return true;
}

bool HandleTrackingReply(int type, JsonReply const& reply, int code, int requestId) {
    if (!mtxUserInfo)
        return false;
    switch (type) {
        case 1:
            trackingPostReply(code, requestId);
            return true;
        case 10:
            // An error keeps the earlier switches and sends no event.
            if (code >= 0)
                switchesReply(reply);
            return true;
        case 12:
            // The controller's own empty answer is the success: read as the general rule
            // reads it, every local status request would fail.
            if (!reply.isObject())
                code = 0;
            if (code >= 0)
                MTX_Events_Send(MTXEvent::LocalRequestDone, requestId,
                                std::to_string(mtxUserInfo->m_iAppSellId));
            else
                MTX_Events_Send(MTXEvent::LocalRequestFailed, requestId, std::to_string(code));
            return true;
        case 74:
            countryReply(reply, code, requestId);
            return true;
        default:
            return false;
    }
}

// Drops the front batch so that the next reply meets its own batch and SelectEvents may hand these
// rows out again.
void TrackingPostFailed() {
    trackingStore().forgetBatch();
}

}  // namespace sdk
