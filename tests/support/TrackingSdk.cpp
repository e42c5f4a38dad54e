/*
 * Prepares an SDK run whose tracking events end at the fake backend, and reads them back. The
 * constructor lets the base set itself up, then writes the bundle's tracking database, installs
 * the hooks and resets the tracking state, so that all of it is in place before startAndSettle
 * calls start. posts parses what the backend received, and postedSessionSteps reduces that to
 * pairs.
 */
#include "support/TrackingSdk.h"

#include "platform/foundation/Paths.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"

#include <fstream>

namespace testsupport {

TrackingSdk::TrackingSdk(std::vector<content::TrackingRow> const& bundleRows,
                         std::function<void(SdkStartup&)> const& beforeStart)
    : SdkStartup(defaultInfo(), beforeStart) {
    std::vector<uint8_t> const bytes = content::trackingDatabase(bundleRows);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // hooks go in.
    std::ofstream(folders.bundle().file("trackingdb.sqlite"), std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    sdk::installCoreHooks(sdk::CoreHooks{nullptr, nullptr, &store, nullptr, &signIn, &social});
    sdk::trackingStore().markDatabaseNotCreated();
    sdk::trackingStore().clearForcedPosting();
    ResetTrackingState();
    SetTrackingWallClock([] { return kWallClock; });
    // The connection type last seen is process-wide: each test starts from the reachability.
    IsConnectedToNetwork();
}

TrackingSdk::~TrackingSdk() {
    // The clock and the store outlive this object, so their settings are undone for the next test.
    SetTrackingWallClock(nullptr);
    sdk::trackingStore().markDatabaseNotCreated();
    sdk::trackingStore().clearForcedPosting();
}

std::vector<nlohmann::json> TrackingSdk::posts() const {
    std::vector<nlohmann::json> parsed;
    // With exceptions off, a malformed body becomes a discarded value and keeps its place in the
    // list.
    for (std::string const& body : backend.trackingPosts())
        parsed.push_back(nlohmann::json::parse(body, nullptr, false));
    return parsed;
}

std::vector<std::pair<std::string, std::string>> TrackingSdk::postedSessionSteps() const {
    std::vector<std::pair<std::string, std::string>> steps;
    for (nlohmann::json const& post : posts()) {
        // Discarded values are not objects and drop out here; the const lookup below needs the key
        // to exist.
        if (!post.is_object() || !post.contains("events"))
            continue;
        for (nlohmann::json const& event : post["events"])
            steps.emplace_back(event.value("session", ""), event.value("step", ""));
    }
    return steps;
}

void TrackingSdk::startAndSettle() {
    start();
    tickUntil([] { return mtxUserInfo && !mtxUserInfo->m_QKUID.empty(); });
    tickUntil([] { return mtxController && mtxController->responseQ.empty(); });
}

std::vector<content::TrackingRow> trackingRows(int count, std::string const& session) {
    std::vector<content::TrackingRow> rows;
    for (int step = 1; step <= count; ++step) {
        content::TrackingRow row;
        row.session = session;
        row.eventType = 30000;
        row.step = step;
        row.timestamp = "20260102_030405";
        rows.push_back(row);
    }
    return rows;
}

}  // namespace testsupport
