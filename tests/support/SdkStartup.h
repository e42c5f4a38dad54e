// The SDK started the way the application starts it, on a hand-moved clock: a bundle made in
// the test (Info.plist in temporary folders), the fake backend standing for every
// environment's director and asset server, and the start-up's own controller, user record and
// request table; the store, tracking, sign-in and social parts are the recording fakes.
#pragma once

#include "peers/BackendFake.h"
#include "platform/app/RunLoop.h"
#include "support/GameFolders.h"
#include "support/ManualClock.h"
#include "support/SdkHarness.h"
#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// One event logged for the tracking server, its values as the record holds them.
struct LoggedEvent {
    std::string eventType;
    std::string keyType1;
    std::string value1;
    std::string keyType2;
    std::string value2;
};

class SdkStartup {
public:
    // The demo bundle's SDK settings: "dev", version "1.0.0", its bundle id and the "qk"
    // schemes of the ids the fake director hands out.
    static platform::Value defaultInfo();

    // beforeStart runs before the backend starts serving: the place to join other fakes'
    // routes to it.
    explicit SdkStartup(platform::Value info = defaultInfo(),
                        std::function<void(SdkStartup&)> const& beforeStart = {});
    ~SdkStartup();

    void writeInfo(platform::Value const& info);
    // The SDK's own catalogue answers for the store instead of the recording fake.
    void useCatalogueStore();
    // Both start-up checks: the SDK exists and its tick runs.
    void start();
    bool tickUntil(std::function<bool()> const& done);
    // True once the request's event arrived.
    bool waitForEvent(int eventId, int requestId);
    // The backend's requests to an endpoint (last word of the path).
    std::vector<PeerRequest> requestsTo(std::string const& endpoint) const;
    // The tracking events logged so far: those handed to the tracking store, then those still
    // waiting in the user record.
    std::vector<LoggedEvent> loggedEvents() const;

    ManualClock clock;
    platform::RunLoop loop{clock};
    peers::Outbox outbox;
    peers::BackendFake backend{outbox};
    GameFolders folders;
    TempDir defaults;
    EventRecorder recorder;
    FakeStore store;
    FakeTracking tracking;
    FakeSignIn signIn;
    FakeSocialSession social;

private:
    std::string m_previousDefaults;
};

}  // namespace testsupport
