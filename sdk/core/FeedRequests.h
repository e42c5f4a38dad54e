// The request types of the player platform's social content: news feeds and challenges (14,
// 43), stories (15, 16, 17), app users (40), user profiles (41, 42), owned games (44, 45,
// 48), game information (46, 47), story privacy (49, 50) and entitlements (77, 78), with
// their replies. The two that carry the account token in their query (41, 77) are built only
// for an https (or loopback) user server; the logs mask the token. The request-type table
// hands these types here. Main thread only.
#pragma once

#include "sdk/core/CoreRequestTable.h"

#include <optional>
#include <string>

namespace sdk {

// Queues the record of one of these types under the id; false for any other type.
bool PrepareFeedRequest(int type, int requestId);
// Handles the reply of one of these types; false for any other type.
bool HandleFeedReply(int type, JsonReply const& reply, int code, int requestId);

}  // namespace sdk
