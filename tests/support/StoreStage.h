// The SDK with its own store catalogue on the recording platform store, started against the
// fake backend on a hand-moved clock (wall-clock dates fixed at kStoreNow), and catalogue
// replies as the product server words them.
#pragma once

#include "support/RecordingStore.h"
#include "support/SdkStartup.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr double kStoreNow = 1'700'000'000;  // 2023-11-14
inline constexpr double kStoreDay = 86'400;

// "yyyyMMdd" of the day that many days before kStoreNow.
std::string releasedDaysAgo(double days);

// One entry of a catalogue reply's "productData".
platform::Value catalogueEntry(int sellId, std::string categories, bool free,
                               std::optional<std::string> released = std::nullopt,
                               double size = 1000.7);
platform::Value catalogueReply(std::vector<platform::Value> items);
// The sell ids of an item-list payload, in order.
std::vector<int> sellIdsOf(platform::Value const& payload);

class StoreStage {
public:
    // Started, with the user id "50001" and the hardware id 7001; the platform store sells
    // nothing until a test adds products.
    StoreStage();
    ~StoreStage();

    // The payload of the request's event, after the ticks that deliver it; null when it
    // does not come.
    platform::Value eventPayload(int eventId, int requestId);
    // The events of a request, in order.
    std::vector<int> eventsOf(int requestId) const;
    // The catalogue from a reply under a new request id, its item list awaited.
    void fill(std::vector<platform::Value> items);

    SdkStartup sdk;
    RecordingStore store{sdk.loop};
};

}  // namespace testsupport
