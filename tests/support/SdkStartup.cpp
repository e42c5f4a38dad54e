/*
 * Prepares a whole SDK start against a fake backend: a bundle with its own Info.plist, a separate
 * user defaults file, and server hosts that lead to the fake. The constructor only sets the scene;
 * start() then runs the SDK's own start code, and the waiting and query methods look at what the
 * recorder, backend and tracking fake collected. The settings are process-wide, so the destructor
 * puts them back.
 */
#include "support/SdkStartup.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/FreeSpace.h"
#include "platform/services/Reachability.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/requests/ChainedRequestManager.h"

#include <algorithm>

namespace testsupport {

// Builds the nesting a bundle uses for URL schemes: a list of types, each a dictionary with a list
// of schemes. The two schemes are "qk" followed by the backend's product id and its sell id.
platform::Value SdkStartup::defaultInfo() {
    platform::Value info = platform::Value::dictionary();
    info.set("ServerEnvironment", "dev");
    info.set("CFBundleVersion", "1.0.0");
    info.set("CFBundleIdentifier", "org.skyvault.demo");
    platform::Value schemes = platform::Value::array();
    schemes.append("qk" + std::to_string(peers::BackendFake::PRODUCT_ID));
    schemes.append("qk" + std::to_string(peers::BackendFake::SELL_ID));
    platform::Value type = platform::Value::dictionary();
    type.set("CFBundleURLSchemes", schemes);
    platform::Value types = platform::Value::array();
    types.append(type);
    info.set("CFBundleURLTypes", types);
    return info;
}

SdkStartup::SdkStartup(platform::Value info, std::function<void(SdkStartup&)> const& beforeStart) {
    platform::RunLoop::setMain(&loop);
    platform::setFreeSpaceOverride(uint64_t{1} << 30);
    platform::setReachabilityOverride(std::string("W"));
    // The old path is kept before it is replaced, since the destructor has to restore it.
    m_previousDefaults = platform::UserDefaults::standard().path();
    platform::UserDefaults::setStandardPath(defaults.file("UserDefaults.plist"));
    sdk::SetDebugEnabled(false);
    // Runs once the defaults file is in place, so a test can store defaults that the start will
    // read, but before the backend runs and Info.plist is written.
    if (beforeStart)
        beforeStart(*this);
    backend.start();
    // All four environments lead to the fake, so a test may name any of them in ServerEnvironment.
    for (char const* environment : {"dev", "int", "stage", "live"}) {
        EnvironmentHosts hosts;
        hosts.director = backend.url("");
        hosts.asset = backend.url(peers::BackendFake::DOWNLOAD_PATH);
        deploymentHosts(environment) = hosts;
    }
    writeInfo(info);
    sdk::installCoreHooks(sdk::CoreHooks{nullptr, nullptr, &store, &tracking, &signIn, &social});
    bAppMinimized = false;
    requestParams = platform::Value::dictionary();
    downloadState() = DownloadState{};
}

SdkStartup::~SdkStartup() {
    // Comes first, while the hooks, hosts and run loop it may still use are in place.
    CleanTQMS();
    sdk::installCoreHooks(sdk::CoreHooks{});
    resetDeploymentHosts();
    bAppMinimized = false;
    platform::setReachabilityOverride(std::nullopt);
    platform::setFreeSpaceOverride(std::nullopt);
    platform::UserDefaults::setStandardPath(m_previousDefaults);
    sdk::SetDebugEnabled(false);
    platform::RunLoop::setMain(nullptr);
}

void SdkStartup::writeInfo(platform::Value const& info) {
    platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                platform::PropertyListFormat::Xml);
    // Must follow the write, so that the reload reads the new file.
    platform::reloadBundleInfo();
}

// Installs the whole set again with no store, so the fake store no longer gets calls through the
// hooks.
void SdkStartup::useCatalogueStore() {
    sdk::installCoreHooks(sdk::CoreHooks{nullptr, nullptr, nullptr, &tracking, &signIn, &social});
}

void SdkStartup::start() {
    CheckMTXController();
    CheckMTXController();
}

bool SdkStartup::tickUntil(std::function<bool()> const& done) {
    return tickSdkUntil(clock, loop, done);
}

// Searches everything recorded so far, so an event that came earlier satisfies it at once; clear
// the recorder's events to wait for a new one.
bool SdkStartup::waitForEvent(int eventId, int requestId) {
    return tickUntil([&] {
        return std::any_of(recorder.events.begin(), recorder.events.end(), [&](SdkEvent const& e) {
            return e.eventId == eventId && e.requestId == requestId;
        });
    });
}

std::vector<PeerRequest> SdkStartup::requestsTo(std::string const& endpoint) const {
    std::vector<PeerRequest> found;
    for (PeerRequest const& request : backend.requests()) {
        // Matches the end of the path. For /m2u/api/core/getMessage (24 characters) and getMessage
        // (10), the comparison starts at 14. The size test comes first because the unsigned
        // subtraction would wrap on a shorter path.
        if (request.path.size() >= endpoint.size() &&
            request.path.compare(request.path.size() - endpoint.size(), endpoint.size(),
                                 endpoint) == 0)
            found.push_back(request);
    }
    return found;
}

// Joins the batches already handed to the tracking fake with the records still held in the user
// record, in that order. A batch that is not a dictionary adds nothing, and a missing field
// becomes empty text.
std::vector<LoggedEvent> SdkStartup::loggedEvents() const {
    std::vector<LoggedEvent> events;
    auto const add = [&](platform::Value const& records) {
        if (platform::Value::Dictionary const* all = records.asDictionary())
            for (auto const& entry : *all) {
                platform::Value const& record = entry.second;
                auto const text = [&](char const* name) {
                    platform::Value const* value = record.find(name);
                    return value ? value->toText().value_or("") : std::string();
                };
                events.push_back({text("eventType"), text("eventKeyType01"), text("eventValue01"),
                                  text("eventKeyType02"), text("eventValue02")});
            }
    };
    for (platform::Value const& batch : tracking.inserted)
        add(batch);
    if (mtxUserInfo)
        add(mtxUserInfo->m_TrackingData);
    return events;
}

}  // namespace testsupport
