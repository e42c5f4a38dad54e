// The data manager's handler of client 2's SDK events: it turns each event into the
// completion of a data call and closes the request's bookkeeping. Registered by the data
// manager when it is made; called by the SDK core's event dispatch on the main run loop.
#pragma once

#include "sdk/core/EventDispatch.h"

void QKMTX_EventHandler(int eventId, int requestId, MTX_Payload const& payload);
