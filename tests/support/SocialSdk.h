// The SDK started against the fake backend with the fake leaderboard service as its
// leaderboard server: the game code "skyvault", a fresh social-network state, and helpers
// that queue a request type with its parameters and find the events a request received.
#pragma once

#include "peers/LeaderboardFake.h"
#include "support/SdkStartup.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class SocialSdk : public SdkStartup {
public:
    // beforeStart: as for SdkStartup.
    explicit SocialSdk(std::function<void(SdkStartup&)> const& beforeStart = {});
    ~SocialSdk();

    // Stops the SDK as the application's exit does and starts it again on the same folders,
    // user defaults and keychain, as the next launch finds them.
    void restart();

    // Queues the type under a new request id with the parameters; returns the id.
    int queue(int type, platform::Value params = platform::Value::dictionary());
    // The events the request id received, in order.
    std::vector<SdkEvent> eventsOf(int requestId) const;
    // Ticks until the id has received an event, then a few ticks more so that a second one
    // would show; false when none came.
    bool settle(int requestId);
    // The leaderboard service answers the route with this XML document.
    void answerXml(std::string const& route, std::string const& body);
    // The last request the leaderboard service received.
    PeerRequest lastRequest() const;

    peers::LeaderboardFake leaderboard{outbox};

private:
    // The start on the fakes: the SDK's own start, then the leaderboard service as its server.
    void startOnFakes();
};

}  // namespace testsupport
