// The request types of what the game shows from the message server: the in-app message (24),
// the banner (22), the tickers (23) and the banner list (36), with their replies (the records
// are built by sdk/core/CoreMessages.h). The request-type table hands these types here. Main
// thread only.
#pragma once

#include "sdk/core/CoreRequestTable.h"

namespace sdk {

// Queues the record of one of these types under the id; false for any other type.
bool PrepareBannerRequest(int type, int requestId);
// Handles the reply of one of these types; false for any other type.
bool HandleBannerRequestReply(int type, JsonReply const& reply, int code, int requestId);

}  // namespace sdk
