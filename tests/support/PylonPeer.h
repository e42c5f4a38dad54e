// The leaderboard fake as the leaderboard client's tests and the game's online tests meet it:
// temporary bundle, documents and user-defaults folders (or the test's own bundle and
// documents), an Info.plist whose "PylonURL" points at the fake (on an ephemeral port), and
// helpers for the players and sessions a case needs.
// Requests are waited for by joining their worker, never by sleeping.
#pragma once

#include "generic/PylonRequest.h"
#include "generic/PylonToken.h"
#include "microedition/ReferenceCounted.h"
#include "peers/LeaderboardFake.h"
#include "peers/Outbox.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

class PylonPeer {
public:
    static constexpr char GAME_NAME[] = "skyvault";
    static constexpr char GAME_NAME_SHORT[] = "sv";
    static constexpr char PLATFORM[] = "linux";
    static constexpr char VERSION[] = "1.0";
    static constexpr char SELL_ID[] = "4242";

    // urlSuffix is appended to the fake's address for "PylonURL" ("/" or "//" to test the
    // trailing-slash rule).
    explicit PylonPeer(std::string const& urlSuffix = "");
    // Over the test's folders: their bundle's Info.plist keeps its other keys. A bundle folder
    // that links to a shared bundle (the build's demo bundle) becomes a folder of links to its
    // files first, so that the shared Info.plist is never written.
    explicit PylonPeer(GameFolders const& folders);
    ~PylonPeer();

    peers::LeaderboardFake& fake() { return m_fake; }
    peers::Outbox& outbox() { return m_outbox; }
    // Rewrites the Info.plist with another "PylonURL".
    void setServiceURL(std::string const& url);
    std::string const& serviceURL() const { return m_url; }

    // This device's identifier (the one the client sends).
    std::string deviceId() const;
    // A player signed in by this device; returns the service id.
    std::string addDevicePlayer(std::string const& displayName);
    // Another player (a rival), known by a social-network id when one is given.
    std::string addPlayer(std::string const& displayName, std::string const& socialId = "");

    // A session of this device's player, fetched and waited for.
    midp::SafeReferenceCountedPointer<Pylon::Token> session(std::string const& pylonId);

    // The requests the fake saw on that route's path, from index from on.
    std::vector<testsupport::PeerRequest> requestsTo(std::string const& pathPrefix) const;

private:
    std::unique_ptr<GameFolders> m_ownFolders;
    GameFolders const* m_folders;
    TempDir m_defaults;
    std::string m_previousDefaults;
    peers::Outbox m_outbox;
    peers::LeaderboardFake m_fake;
    std::string m_url;
};

// How the tests hold requests, as the game does.
template <typename T>
using Held = midp::SafeReferenceCountedPointer<T>;

// A case with this device's player ("Runner") known to the fake and signed in.
class SignedInPylon : public ::testing::Test {
protected:
    void SetUp() override {
        player = peer.addDevicePlayer("Runner");
        token = peer.session(player);
    }
    Pylon::Token* session() { return token.unsafeGetWrappedPointer(); }

    PylonPeer peer;
    std::string player;
    Held<Pylon::Token> token;
};

// The value of the body line "key=value" of a request the game sent; empty when absent.
std::string bodyValue(PeerRequest const& request, std::string const& key);

// Joins the request's worker and returns its final result.
template <typename T>
Pylon::RequestResult finished(midp::SafeReferenceCountedPointer<T>& request) {
    request.unsafeGetWrappedPointer()->wait();
    return request->GetResult();
}

// The clock the session tokens count in, moved by hand; restores the system's on destruction.
class PylonClock {
public:
    PylonClock();
    ~PylonClock();
    void set(int64_t seconds);
    void advance(int64_t seconds);
};

}  // namespace testsupport
