// Delivers SDK events (event id, request id, payload) to the SDK's clients: the owner table
// says which client started a request through its wrapper, the handler table holds each
// client's handler; events of ids without an owner go to the game. Also the standard error
// dictionary that error events carry, and the delayed and ignored forms that run as chains.
// Everything runs on the main thread.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreEventIds.h"

#include <optional>
#include <string>

using MTX_Payload = platform::Value;
// The payload belongs to the sender; a handler that keeps it keeps its own copy.
using MTX_EventHandler = void (*)(int eventId, int requestId, MTX_Payload const& payload);

// Delivers to the owning client; after the social-network login's end (67, 68, 70) its request
// id is no longer live.
int MTX_Events_Send(int eventId, int requestId, MTX_Payload const& payload);
// A chain waiting for the id and event takes it and no client sees it; otherwise as above.
int MTX_Events_Send_By_CRManager(int eventId, int requestId, MTX_Payload const& payload);
// The same delivery on the chain manager's next completion pass; the id stays live.
void MTX_Events_Send_Delayed(int eventId, int requestId, MTX_Payload const& payload);
void SBDispatchEvents(int eventId, int requestId, MTX_Payload const& payload);
void SBDispatchEventsToAll(int eventId, int requestId, MTX_Payload const& payload);
void SBSendGameEvent(int eventId, int requestId, MTX_Payload const& payload);
void SBSendGameEventWithDelay(int eventId, int requestId, MTX_Payload const& payload);
// A fresh request id whose error event (a standard error dictionary with the code) arrives
// after the caller has the id.
int SendImmediateErrorEvent(int eventId, int errorCode);
// Swallows the request's success and error events (and its failure events 36 and 110).
void MTX_IgnoreResponse(int requestId, int successEvent, int errorEvent);

int RegisterHandler(MTX_EventHandler handler);
void SBRegisterHandler(MTX_EventHandler handler, int clientId);
void SBUnRegisterHandler(int clientId);
void SBSetOwnerRequestId(int clientId, int requestId);
bool IsItSBRequest(int requestId);
// Cancels the request and forgets its owner.
void SBCancelNetworkRequest(int requestId);

// The five texts of an error event; a missing value is the empty text.
platform::Value CreateStandardErrorDictionary(std::optional<std::string> type,
                                              std::optional<std::string> field,
                                              std::optional<std::string> code,
                                              std::optional<std::string> reason,
                                              std::optional<std::string> severity);

// Forgets every handler and owner; the tables otherwise live for the process.
void ResetEventDispatchTables();
