// One value of the social cache with the moment it was stored, so that a look-up can tell
// whether it is still fresh; the SDK core keeps its server switches in such entries too.
#pragma once

#include "platform/foundation/Value.h"

#include <optional>

template <typename T>
struct TesselCacheEntryOf {
    // Seconds since 1970-01-01 UTC; none for an entry that was never stamped.
    std::optional<double> mUpdateTimeStamp;
    T mData{};
    bool operator==(TesselCacheEntryOf const&) const = default;
};

// The entry of a plain value (a switch, a country, a list of invitations).
using TesselCacheEntry = TesselCacheEntryOf<platform::Value>;
