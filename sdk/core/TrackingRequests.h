// The request types that serve tracking and the device's location: the tracking post (1), the
// per-game tracking switches (10), the local status request (12) and the geolocation of the
// device's address (74), with their replies. The request-type table hands these types here.
// Main thread only.
#pragma once

#include "sdk/core/CoreRequestTable.h"

#include <string>

namespace sdk {

// Queues the record of one of these types under the id; false for any other type.
bool PrepareTrackingRequest(int type, int requestId);
// Handles the reply of one of these types; false for any other type.
bool HandleTrackingReply(int type, JsonReply const& reply, int code, int requestId);
// The transport failed under a tracking post: its rows stay for the next post.
void TrackingPostFailed();

}  // namespace sdk
