// The SDK started as SdkStartup starts it, but with the real tracking store: the bundle's
// "trackingdb.sqlite" written by the content writer (with the given rows), the table in the
// test's caches folder, the events dated by a fixed wall clock, and the fake backend's
// tracking posts read back as JSON.
#pragma once

#include "content/TrackingDbWriter.h"
#include "sdk/core/TrackingStore.h"
#include "support/SdkStartup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class TrackingSdk : public SdkStartup {
public:
    // 2026-01-02 03:04:05 UTC.
    static constexpr double kWallClock = 1767323045;

    // beforeStart: as for SdkStartup.
    explicit TrackingSdk(std::vector<content::TrackingRow> const& bundleRows = {},
                         std::function<void(SdkStartup&)> const& beforeStart = {});
    ~TrackingSdk();

    sdk::TrackingStore& table() const { return sdk::trackingStore(); }
    // The tracking posts the backend received, parsed.
    std::vector<nlohmann::json> posts() const;
    // Every posted event as (session, step), in posting order.
    std::vector<std::pair<std::string, std::string>> postedSessionSteps() const;
    // Starts the SDK and waits until the director and the user id have answered.
    void startAndSettle();
};

// Rows of event 30000 in one session, numbered 1 to count in the table's "step" column.
std::vector<content::TrackingRow> trackingRows(int count, std::string const& session);

}  // namespace testsupport
