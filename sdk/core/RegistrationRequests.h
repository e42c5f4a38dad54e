// The request types of the sign-up screens' texts and of the logo's messages: registration
// messages (18), optional registration fields (19), logo messages (20) and the service-disabled
// message (51), with their replies. Their query text is kept per request id, so a director
// request built first under the same id cannot take it away. The request-type table hands
// these types here. Main thread only.
#pragma once

#include "sdk/core/CoreRequestTable.h"

#include <string>

namespace sdk {

// The query text ("type=…", "screenType=…", "messageType=…") of the request id.
void SetRegistrationRequestParams(int requestId, std::string params);
// Queues the record of one of these types under the id; false for any other type.
bool PrepareRegistrationRequest(int type, int requestId);
// Handles the reply of one of these types; false for any other type.
bool HandleRegistrationReply(int type, JsonReply const& reply, int code, int requestId);
// Forgets every kept query text (the SDK's globals are released).
void ReleaseRegistrationRequests();

}  // namespace sdk
