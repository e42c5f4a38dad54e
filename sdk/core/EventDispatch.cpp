/*
 * Routes an event in two steps: the request id gives the owning client, and the client gives its
 * handler. The plain, chain-first and game-only sends run at once, while the delayed ones wrap the
 * event in a chain for the manager to finish later. Two process-wide tables hold the routing state
 * without locks, so they rely on a single thread. A client has to be set as owner before an event
 * of its request goes out, or the game receives it.
 */
#include "sdk/core/EventDispatch.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/ErrorMessageLog.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/ServiceChains.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Client id -> handler; request id -> owning client. Created on first use, kept for the
// process (the SDK's clean-up leaves them).
std::map<int, MTX_EventHandler>& handlers() {
    static std::map<int, MTX_EventHandler> table;
    return table;
}

std::map<int, int>& owners() {
    static std::map<int, int> table;
    return table;
}

// The events after which the owner entry stays: a later event of the same request follows.
bool keepsOwner(int eventId) {
    // After an event outside this list the owner is forgotten, unless a record still waits, and a
    // further event with the same id would go to the game.
    return eventId == 3 || eventId == 6 || eventId == 11 || eventId == MTXEvent::PurchaseStarted ||
           eventId == 18;
}

bool endsSocialLogin(int eventId) {
    return eventId == MTXEvent::SocialLoginSucceeded || eventId == MTXEvent::SocialLoginFailed ||
           eventId == MTXEvent::SocialLoginCancelled;
}

}  // namespace

int MTX_Events_Send(int eventId, int requestId, MTX_Payload const& payload) {
    SBDispatchEvents(eventId, requestId, payload);
    if (endsSocialLogin(eventId) && mtxController) {
        // The id to remove comes from the session record, not from the event's requestId, and it
        // is removed only after the handler has returned.
        int const loginId = sdk::socialSessionRecord().loginRequestId();
        RemoveRequestFromController(loginId);
    }
    return 1;
}

int MTX_Events_Send_By_CRManager(int eventId, int requestId, MTX_Payload const& payload) {
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    // The manager is asked with both id and event, so a chain that waits for another event of this
    // id lets this one through to the client.
    if (manager->isChainedRequestWaitingforResponseFromRequestId(requestId, eventId)) {
        manager->handleResponseFromRequestId(requestId, eventId, payload);
        return 1;
    }
    return MTX_Events_Send(eventId, requestId, payload);
}

void MTX_Events_Send_Delayed(int eventId, int requestId, MTX_Payload const& payload) {
    auto chain = std::make_shared<CRDelayedCompleteEvent>(payload);
    // The event id fills both the success and the error place, since a delayed event has just one
    // outcome.
    chain->initOriginalRequestId(requestId, eventId, eventId);
    chain->removeRequestIdOnFinish(false);
    ChainedRequestManager::getInstance()->addChainedRequest(std::move(chain));
}

void SBDispatchEvents(int eventId, int requestId, MTX_Payload const& payload) {
    std::map<int, int>& owned = owners();
    auto const owner = owned.find(requestId);
    // The client is copied out first because erasing the entry invalidates the iterator. As the
    // entry goes before the handler runs, an owner set for the same id inside the handler is kept.
    int const client = owner == owned.end() ? MTXClient::Game : owner->second;
    // A request that still waits behind a director or user-id request of the same id keeps
    // its owner through their events: its own result must reach the client that asked.
    bool const requestStillWaits = mtxController && mtxController->hasWaitingRecord(requestId);
    if (owner != owned.end() && !keepsOwner(eventId) && !requestStillWaits)
        owned.erase(owner);
    std::map<int, MTX_EventHandler> const& table = handlers();
    auto const handler = table.find(client);
    if (handler != table.end() && handler->second)
        handler->second(eventId, requestId, payload);
    ErrorMessageLog::getInstance()->removeMessage(requestId);
}

void SBDispatchEventsToAll(int eventId, int requestId, MTX_Payload const& payload) {
    // A handler may register or remove handlers: the call list is taken first.
    std::vector<MTX_EventHandler> calls;
    for (auto const& [client, handler] : handlers()) {
        if (handler)
            calls.push_back(handler);
    }
    for (MTX_EventHandler handler : calls)
        handler(eventId, requestId, payload);
    ErrorMessageLog::getInstance()->removeMessage(requestId);
}

// Goes to the game whoever owns the request, and leaves the owner entry in place.
void SBSendGameEvent(int eventId, int requestId, MTX_Payload const& payload) {
    auto const handler = handlers().find(MTXClient::Game);
    if (handler != handlers().end() && handler->second)
        handler->second(eventId, requestId, payload);
    ErrorMessageLog::getInstance()->removeMessage(requestId);
}

void SBSendGameEventWithDelay(int eventId, int requestId, MTX_Payload const& payload) {
    auto chain = std::make_shared<CRDelayedGameEvent>(payload);
    chain->initOriginalRequestId(requestId, eventId, eventId);
    chain->removeRequestIdOnFinish(false);
    ChainedRequestManager::getInstance()->addChainedRequest(std::move(chain));
}

int SendImmediateErrorEvent(int eventId, int errorCode) {
    // Without a controller there is no id to draw: the caller gets -1 and the event is still sent
    // under it. A code of -1000 travels as text, with the other four texts empty.
    int const requestId = mtxController ? mtxController->getNextRequestId() : -1;
    MTX_Events_Send_Delayed(
        eventId, requestId,
        CreateStandardErrorDictionary(std::nullopt, std::nullopt, std::to_string(errorCode),
                                      std::nullopt, std::nullopt));
    return requestId;
}

void MTX_IgnoreResponse(int requestId, int successEvent, int errorEvent) {
    auto chain = std::make_shared<CRIgnoreResponse>(requestId);
    chain->initOriginalRequestId(requestId, successEvent, errorEvent);
    ChainedRequestManager::getInstance()->addChainedRequest(std::move(chain));
}

int RegisterHandler(MTX_EventHandler handler) {
    SBRegisterHandler(handler, MTXClient::Game);
    return 1;
}

void SBRegisterHandler(MTX_EventHandler handler, int clientId) {
    // One handler per client: a second registration replaces the first. A null handler may be
    // stored, as the sends skip it; its client's events are then dropped, not passed to the game.
    handlers()[clientId] = handler;
}

void SBUnRegisterHandler(int clientId) {
    handlers().erase(clientId);
}

void SBSetOwnerRequestId(int clientId, int requestId) {
    owners()[requestId] = clientId;
}

bool IsItSBRequest(int requestId) {
    return owners().count(requestId) > 0;
}

void SBCancelNetworkRequest(int requestId) {
    // The cancel runs while the owner is still known, so an event sent from inside it can reach
    // the client that asked.
    CancelNetworkRequest(requestId);
    owners().erase(requestId);
}

platform::Value CreateStandardErrorDictionary(std::optional<std::string> type,
                                              std::optional<std::string> field,
                                              std::optional<std::string> code,
                                              std::optional<std::string> reason,
                                              std::optional<std::string> severity) {
    // The five keys are set in every case, so a reader can take one without testing for its
    // presence.
    platform::Value error = platform::Value::dictionary();
    error.set("errorType", type.value_or(std::string()));
    error.set("errorField", field.value_or(std::string()));
    error.set("errorCode", code.value_or(std::string()));
    error.set("errorReason", reason.value_or(std::string()));
    error.set("errorSeverity", severity.value_or(std::string()));
    return error;
}

void ResetEventDispatchTables() {
    handlers().clear();
    owners().clear();
}
