#include "sdk/social/QKMTX_EventHandler.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/social/TESSEL_DataManager.h"

// Reacts to the generic failure: the server-error listeners are completed with "0" and the
// failure event the request was registered with is replayed, without data. Every other event
// so far only closes its request's bookkeeping; the reactions that complete their calls go
// before that closing.
void QKMTX_EventHandler(int eventId, int requestId, MTX_Payload const& payload) {
    (void)payload;
    TESSEL_DataManager& manager = TESSEL_DataManager::getSharedInstance();
    if (eventId == MTXEvent::GenericFailure) {
        manager.handleDataLayerCallCompleted(DL_SERVER_ERROR, platform::Value("0"));
        // Taken out before the replay, so a failure registered as the generic one cannot
        // replay itself for ever.
        if (std::optional<int> const failureEvent = manager.takeFailureEvent(requestId))
            QKMTX_EventHandler(*failureEvent, requestId, MTX_Payload());
    }
    manager.requestFinished(requestId);
}
