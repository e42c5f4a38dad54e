/*
 * Keeps one timer pending that ends in the renewal chain. The static functions act on the shared
 * renewer, and each reset replaces the pending timer. renewTimerExpired sets no new timer itself,
 * so after a firing the cycle goes on only through another reset or through signInsEnded.
 */
#include "sdk/requests/AuthTokenRenewer.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <chrono>
#include <cmath>

std::unique_ptr<AuthTokenRenewer> g_AuthTokenRenewer;

namespace {

// Far beyond any token's life; keeps the conversion to microseconds in range.
constexpr double LONGEST_INTERVAL_SECONDS = 1e9;

platform::Microseconds microsecondsOf(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0))
        return platform::Microseconds(0);
    return platform::Microseconds(
        std::llround(std::min(seconds, LONGEST_INTERVAL_SECONDS) * 1'000'000.0));
}

AuthTokenRenewer& sharedRenewer() {
    if (!g_AuthTokenRenewer)
        g_AuthTokenRenewer = std::make_unique<AuthTokenRenewer>();
    return *g_AuthTokenRenewer;
}

}  // namespace

void AuthTokenRenewer::resetSharedTimer() {
    sharedRenewer().resetTimer();
}

void AuthTokenRenewer::resetSharedTimerWithInterval(double seconds) {
    sharedRenewer().resetTimerWithInterval(seconds);
}

void AuthTokenRenewer::stopSharedTimer() {
    if (!g_AuthTokenRenewer)
        return;
    g_AuthTokenRenewer->stopTimer();
    g_AuthTokenRenewer.reset();
}

void AuthTokenRenewer::signInsEnded() {
    // When no one is signed in, the blocked flag stays set, so a later call can still start the
    // renewal.
    if (!g_AuthTokenRenewer || !g_AuthTokenRenewer->m_blockedBySignIn || IsLoggingIn() ||
        !IsLoggedIn())
        return;
    // The renewal was due while the sign-in ran: it runs now.
    g_AuthTokenRenewer->resetTimerWithInterval(0);
}

AuthTokenRenewer::~AuthTokenRenewer() {
    stopTimer();
}

void AuthTokenRenewer::resetTimer() {
    // 1200 - 60 gives 1140 seconds, or 19 minutes.
    resetTimerWithInterval(kTokenLifetimeSeconds - kRenewBeforeSeconds);
}

void AuthTokenRenewer::resetTimerWithInterval(double seconds) {
    // Must come before m_loop is replaced, because stopTimer cancels on the loop that holds the
    // old timer.
    stopTimer();
    m_blockedBySignIn = false;
    m_loop = platform::RunLoop::main();
    if (!m_loop)
        return;
    mRenewAuthTokenTimer = m_loop->schedule(microsecondsOf(seconds), false, [this] {
        // Cleared before the action, so a timer set during it keeps its id and a stop does not
        // cancel the spent one.
        mRenewAuthTokenTimer = 0;
        renewTimerExpired();
    });
}

void AuthTokenRenewer::stopTimer() {
    // A loop that is no longer the main one has gone with its timers.
    if (mRenewAuthTokenTimer != 0 && m_loop && m_loop == platform::RunLoop::main())
        m_loop->cancel(mRenewAuthTokenTimer);
    mRenewAuthTokenTimer = 0;
}

void AuthTokenRenewer::renewTimerExpired() {
    m_blockedBySignIn = false;
    if (!IsLoggedIn())
        return;
    std::optional<std::string> const encryptedToken = tesselData().encryptedToken();
    if (!encryptedToken || encryptedToken->empty())
        return;
    // Tested last, so the flag marks only a renewal that had a signed-in player and a token.
    if (IsLoggingIn()) {
        m_blockedBySignIn = true;
        return;
    }
    ChainStart start;
    start.name = "CRRenewAuthToken";
    start.inputs.set("meridianId", mtxUserInfo ? mtxUserInfo->m_QKUID : std::string());
    start.inputs.set("encryptedToken", *encryptedToken);
    start.requestId = -1;
    start.successEvent = MTXEvent::AuthTokenRenewed;
    start.errorEvent = MTXEvent::AuthTokenRenewFailed;
    startChain(start);
}
