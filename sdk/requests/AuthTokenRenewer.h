// Renews the account's server auth token shortly before it lapses: a one-shot timer on the
// main run loop that a successful sign-in or renewal restarts, and whose firing starts the
// renewal chain when a player is signed in with a cached login token and no sign-in runs.
// A firing that a sign-in blocks is armed again when the last sign-in ends with the player
// still signed in, so a failed sign-in cannot let the token lapse. Main thread only.
#pragma once

#include "platform/app/RunLoop.h"

#include <memory>

class AuthTokenRenewer {
public:
    // The token's lifetime, and the timer's usual interval: a minute less.
    static constexpr double kTokenLifetimeSeconds = 1200.0;
    static constexpr double kRenewBeforeSeconds = 60.0;

    // The operations on the one renewer (g_AuthTokenRenewer), made on first use.
    static void resetSharedTimer();
    static void resetSharedTimerWithInterval(double seconds);
    // Stops the timer and drops the renewer.
    static void stopSharedTimer();
    // The sign-in counter came back to 0.
    static void signInsEnded();

    AuthTokenRenewer() = default;
    ~AuthTokenRenewer();
    AuthTokenRenewer(AuthTokenRenewer const&) = delete;
    AuthTokenRenewer& operator=(AuthTokenRenewer const&) = delete;

    void resetTimer();
    void resetTimerWithInterval(double seconds);
    void stopTimer();
    // The timer's action.
    void renewTimerExpired();

    bool isTimerRunning() const { return mRenewAuthTokenTimer != 0; }

private:
    platform::RunLoop* m_loop = nullptr;
    platform::RunLoop::TimerId mRenewAuthTokenTimer = 0;
    // The last firing found a sign-in running and renewed nothing.
    bool m_blockedBySignIn = false;
};

// The one renewer; none until the timer is first set.
extern std::unique_ptr<AuthTokenRenewer> g_AuthTokenRenewer;
