// The SDK with its tracking store against the fake backend (TrackingSdk), on a bundle that also
// configures the game's bridge: the four ids it reads, so that a bridge made now logs once its
// language is set. Logged events are read back from the tracking table.
#pragma once

#include "support/TrackingSdk.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// One tracking row: the event, its first key type and value.
struct TrackedEvent {
    int eventId = 0;
    int keyType = 0;
    std::string value;
    bool operator==(TrackedEvent const&) const = default;
};
std::ostream& operator<<(std::ostream& out, TrackedEvent const& event);

class BridgeSdk : public TrackingSdk {
public:
    static constexpr int HARDWARE_ID = 7001;
    static constexpr int DEVICE_ID = 5;
    static constexpr int PRODUCT_ID = peers::BackendFake::PRODUCT_ID;
    static constexpr int SELL_ID = peers::BackendFake::SELL_ID;

    // The SDK's settings and the bridge's four ids.
    static platform::Value bridgeInfo();

    // beforeStart: as for SdkStartup.
    explicit BridgeSdk(std::function<void(SdkStartup&)> const& beforeStart = {});

    // Every event logged so far, in logging order (the cache goes into the table first).
    std::vector<TrackedEvent> tracked() const;
    // Their ids only.
    std::vector<int> trackedIds() const;
};

}  // namespace testsupport
