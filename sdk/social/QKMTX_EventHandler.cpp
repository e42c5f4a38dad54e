#include "sdk/social/QKMTX_EventHandler.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/core/ErrorMessageLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/social/EventReactions.h"
#include "sdk/social/TESSEL_DataManager.h"

namespace event_reactions {

void requestAvatars(TESSEL_DataManager& manager, std::vector<std::string> const& quarryIds) {
    if (quarryIds.empty())
        return;
    platform::Value ids = platform::Value::array();
    ids.reserveMore(quarryIds.size());
    for (std::string const& id : quarryIds)
        ids.append(platform::Value(id));
    int const requestId = SBGetAvatarsByUserIds(ids, MTXClient::SocialData);
    manager.registerRequestWithErrorCallback(requestId, MTXEvent::AvatarsFailed);
}

}  // namespace event_reactions

// The generic failure completes the server-error listeners with "0" and replays, without data,
// the failure event the request was registered with; every other event goes to the group that
// knows it. Then, whatever the event, the request's bookkeeping closes and a message the server
// gave for the request is handed to its listeners.
void QKMTX_EventHandler(int eventId, int requestId, MTX_Payload const& payload) {
    using namespace event_reactions;
    TESSEL_DataManager& manager = TESSEL_DataManager::getSharedInstance();
    if (eventId == MTXEvent::GenericFailure) {
        manager.handleDataLayerCallCompleted(DL_SERVER_ERROR, failure());
        // Taken out before the replay, so a failure registered as the generic one cannot
        // replay itself for ever.
        if (std::optional<int> const failureEvent = manager.takeFailureEvent(requestId))
            QKMTX_EventHandler(*failureEvent, requestId, MTX_Payload());
    } else {
        reactToSessionEvent(manager, eventId, requestId, payload) ||
            reactToFriendsEvent(manager, eventId, requestId, payload) ||
            reactToNewsEvent(manager, eventId, requestId, payload) ||
            reactToProfileEvent(manager, eventId, requestId, payload);
    }
    manager.requestFinished(requestId);
    ErrorMessageLog& messages = *ErrorMessageLog::getInstance();
    if (std::optional<std::string> const message = messages.getMessage(requestId)) {
        platform::Value shown = platform::Value::dictionary();
        shown.set("userMessage", platform::Value(*message));
        shown.set("requestId", platform::Value(requestId));
        messages.removeMessage(requestId);
        manager.handleDataLayerCallCompleted(DL_CUSTOM_SERVER_ERROR_MSG, std::move(shown));
    }
}
