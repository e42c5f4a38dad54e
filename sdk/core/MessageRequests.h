// The request types of the player platform's switches and of what the backend wants the game
// to show. Built so far: the service switches (type 52), whose reply sets the four switches
// of sdk/core/CorvidState.h. The request-type table hands these types here. Main thread only.
#pragma once

#include "sdk/core/CoreRequestTable.h"

namespace sdk {

// Queues the record of one of these types under the id; false for any other type.
bool PrepareMessageRequest(int type, int requestId);
// Handles the reply of one of these types; false for any other type.
bool HandleMessageReply(int type, JsonReply const& reply, int code, int requestId);

}  // namespace sdk
