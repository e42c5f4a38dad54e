/*
 * Starts the tracking SDK on settings that include the bridge's ids and reads logged events back
 * as plain values. The constructor lets the base class start, writes the fuller settings and only
 * then resets the process-wide bridge, so that the next one made finds them. Reading goes from the
 * cache to the table, from its rows to TrackedEvent values, and from there to a list sorted by
 * step.
 */
#include "support/BridgeSdk.h"

#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreTracking.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace testsupport {

std::ostream& operator<<(std::ostream& out, TrackedEvent const& event) {
    return out << event.eventId << " (" << event.keyType << ", \"" << event.value << "\")";
}

platform::Value BridgeSdk::bridgeInfo() {
    platform::Value info = defaultInfo();
    info.set("QKHardwareID", std::to_string(HARDWARE_ID));
    info.set("QKDeviceID", std::to_string(DEVICE_ID));
    info.set("QKProductID", std::to_string(PRODUCT_ID));
    info.set("QKSellID", std::to_string(SELL_ID));
    return info;
}

BridgeSdk::BridgeSdk(std::function<void(SdkStartup&)> const& beforeStart)
    : TrackingSdk({}, beforeStart) {
    writeInfo(bridgeInfo());
    // The game's bridge lives as long as the process: each stage starts it as a new process
    // would, on this bundle.
    qk::QKTallyManager::resetInstanceForTests();
}

std::vector<TrackedEvent> BridgeSdk::tracked() const {
    // Events still in the cache are not in the table, so without this the latest ones would be
    // missing from the rows.
    MoveTrackingCacheToTable();
    platform::Value const rows = table().SelectEvents(sdk::TrackingStore::kMaxRows);
    // Selecting keeps the rows as a batch in flight: let them go, so the next read sees them.
    table().forgetAllBatches();
    std::vector<std::pair<int, TrackedEvent>> steps;
    if (platform::Value::Array const* list = rows.asArray()) {
        for (platform::Value const& row : *list) {
            // A missing field, or one without a text form, becomes an empty string, which atoi
            // turns into 0.
            auto text = [&](char const* key) {
                platform::Value const* value = row.find(key);
                return value ? value->toText().value_or("") : std::string();
            };
            TrackedEvent event;
            event.eventId = std::atoi(text("eventType").c_str());
            event.keyType = std::atoi(text("eventKeyType01").c_str());
            event.value = text("eventValue01");
            steps.emplace_back(std::atoi(text("step").c_str()), event);
        }
    }
    // The steps are compared as numbers, so 10 follows 9, and rows with equal steps keep the order
    // the table gave them.
    std::stable_sort(steps.begin(), steps.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<TrackedEvent> events;
    for (auto const& [step, event] : steps)
        events.push_back(event);
    return events;
}

std::vector<int> BridgeSdk::trackedIds() const {
    std::vector<int> ids;
    for (TrackedEvent const& event : tracked())
        ids.push_back(event.eventId);
    return ids;
}

}  // namespace testsupport
