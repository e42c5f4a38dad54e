// The SDK on the fake backend with the account fake's friends and avatar servers as its own;
// the player's account (on the SDK's backend id) has a friend, an invitation from a third
// account and a fourth account it can invite; the default gallery has three avatars. The
// player signs in as a successful sign-in leaves the account state.
#pragma once

#include "peers/AccountFake.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct AccountStage {
    static constexpr char OWN_PASSWORD[] = "Own-Pass-93";

    AccountStage();
    // The account fake reads the SDK's clock: it goes first, its held replies answered.
    ~AccountStage();

    // Ticks until the request has its event (and a little past, so a second would show).
    std::vector<SdkEvent> answerTo(int requestId);
    // Signs the player in as a successful sign-in leaves the state: the encrypted token's
    // sign-in, the auth token it buys, the own account id. Returns the auth token.
    std::string signIn();
    // The SDK stopped as the application's exit does and started again on the same folders and
    // keychain, its account module started; the player is no longer signed in.
    void restart();
    // Whether the stage started and the player is signed in; says which did not happen.
    ::testing::AssertionResult ready() const;
    // The requests the friends and avatar servers received, and the user server's that act
    // for the player with its token.
    std::vector<PeerRequest> tokenRequests() const;

    // Declared before the SDK: the account fake's rows join the backend before it serves.
    std::unique_ptr<peers::AccountFake> accounts;
    SocialSdk sdk;
    bool started = false;
    // Set by signIn once the player is signed in.
    bool signedIn = false;
    std::string backendId;
    uint64_t own = 0, ana = 0, bob = 0, cleo = 0;
    int gallery = 0;
    std::string encryptedToken;
    std::string bareToken;
};

// How many requests the server received whose path holds the part.
size_t requestsTo(LoopbackServer const& server, std::string const& part);

// Exposes a chain's pending sub-request, for payloads a test hands in.
template <typename Chain>
struct Exposed : Chain {
    using Chain::Chain;
    int pending() const { return this->m_PendingRequestId; }
};

}  // namespace testsupport
