// The store's request types (catalogue, owned and revoked items, purchase records, grants,
// categories, badges and the item download) and their replies, reached from the request-type
// table.
#pragma once

#include "sdk/core/CoreRequestTable.h"

#include <optional>
#include <string>

// The URL of a store request type; none for another type. refused is set when the type's
// request must not go out (its failure event has been sent instead).
std::optional<std::string> BuildStoreRequestUrl(int type, int requestId, bool& refused);
// Handles the reply of a store type; false for another type.
bool HandleStoreReply(int type, sdk::JsonReply const& reply, int code, int requestId,
                      std::string const& itemIdentifier);
// A file address the download may follow: https, or http to the loopback host.
bool isFollowableFileUrl(std::string const& url);
