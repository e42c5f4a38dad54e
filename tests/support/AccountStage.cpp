/*
 * Runs the SDK against an account fake and prepares the accounts, friendship, invitation and
 * gallery that tests start from. Construction creates the fake, points the SDK's info at its two
 * servers, adds the data and starts the account module last. signIn then goes through the requests
 * one after the other, each awaited by answerTo, and fills in the tokens. ready() reports whether
 * both stages succeeded.
 */
#include "support/AccountStage.h"

#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/requests/MTXTESSEL.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

using peers::AccountFake;
using platform::Value;

namespace {

std::string quarryIdOf(Value const* coded) {
    std::optional<platform::KeyedDecoder> const decoder =
        coded ? platform::KeyedDecoder::open(*coded, {SocialUser::kClassName}) : std::nullopt;
    std::optional<SocialUser> const user =
        decoder ? SocialUser::initWithCoder(*decoder) : std::nullopt;
    return user ? user->quarryId.value_or("") : "<none>";
}

}  // namespace

AccountStage::AccountStage()
    : sdk([this](SdkStartup& startup) {
          // Runs while sdk is still being constructed. The assignment holds because accounts is
          // declared earlier and is already a null pointer by then.
          accounts = std::make_unique<AccountFake>(startup.backend, startup.clock);
      }) {
    started = accounts->start();
    if (!started)
        return;
    Value info = SdkStartup::defaultInfo();
    info.set("TesselFriendsServer", accounts->friends().url(""));
    info.set("TesselAvatarServer", accounts->avatar().url(""));
    sdk.writeInfo(info);
    backendId = mtxUserInfo->m_QKUID;
    // Uses the SDK's own backend id, so that the sign-in with backendId finds this account.
    own = accounts->addAccount(
        {0, backendId, "me@example.com", OWN_PASSWORD, "me_runs", "Me Runs", ""});
    ana = accounts->addAccount({0, "", "ana@example.com", "anapass1", "ana", "Ana", ""});
    bob = accounts->addAccount({0, "", "bob@example.com", "bobpass1", "bob", "Bob", ""});
    cleo = accounts->addAccount({0, "", "cleo@example.com", "cleopass", "cleo", "Cleo", ""});
    accounts->befriend(own, ana);
    accounts->invite(cleo, own, "race me");
    gallery = accounts->addGallery(AccountFake::DEFAULT_GALLERY, "All", 3);
    MTXTESSEL_Start();
}

AccountStage::~AccountStage() {
    // Members are destroyed in reverse order of declaration, which would end sdk before accounts;
    // the explicit reset turns that round.
    accounts.reset();
}

std::vector<SdkEvent> AccountStage::answerTo(int requestId) {
    EXPECT_GE(requestId, 0);
    sdk.settle(requestId);
    return sdk.eventsOf(requestId);
}

std::string AccountStage::signIn() {
    encryptedToken = accounts->encryptedTokenOf(own);
    std::vector<SdkEvent> const signInEvents =
        answerTo(MTXTESSEL_AuthenticateTesselUser(backendId, encryptedToken));
    EXPECT_EQ(eventIds(signInEvents), std::vector<int>{MTXEvent::AccountSignInDone});
    // The expectation above does not stop the function, so this guards the access to the first
    // event.
    if (signInEvents.empty())
        return {};
    EXPECT_EQ(quarryIdOf(signInEvents[0].payload.find("userInfo")), std::to_string(own));
    // The login globals are set by hand here, before the auth token is requested.
    g_LoggedIn = true;
    g_UserInfo.quarryId = own;
    std::vector<SdkEvent> const token = answerTo(MTXTESSEL_GetAuthToken(backendId, encryptedToken));
    EXPECT_EQ(eventIds(token), std::vector<int>{MTXEvent::AccountModuleState3Done});
    Value const* text = token.empty() ? nullptr : token[0].payload.find("authToken");
    std::string const authToken = text ? text->toText().value_or("") : "";
    EXPECT_EQ(authToken.rfind(AccountFake::AUTH_TOKEN_PREFIX, 0), 0u) << authToken;
    MTXTESSEL_SetAuthTokenString(authToken);
    // sizeof counts the closing null character, hence the - 1: a four-letter prefix gives 4, and
    // the rest of the token is kept. The min covers a token shorter than the prefix, where substr
    // would throw; an empty token gives an empty result.
    bareToken =
        authToken.substr(std::min(authToken.size(), sizeof AccountFake::AUTH_TOKEN_PREFIX - 1));
    signedIn = !authToken.empty();
    return authToken;
}

// Only signedIn is cleared; the account ids and the token strings from the last signIn stay
// readable.
void AccountStage::restart() {
    sdk.restart();
    MTXTESSEL_Start();
    signedIn = false;
}

::testing::AssertionResult AccountStage::ready() const {
    if (!started)
        return ::testing::AssertionFailure()
               << "the account fake did not start: " << accounts->startFailure();
    if (!signedIn)
        return ::testing::AssertionFailure() << "the player did not sign in";
    return ::testing::AssertionSuccess();
}

// Requests are grouped by source, friends first and then avatar, so their order is not the order
// of arrival across servers.
std::vector<PeerRequest> AccountStage::tokenRequests() const {
    std::vector<PeerRequest> all = accounts->friends().requests();
    for (auto const& more :
         {accounts->avatar().requests(), sdk.requestsTo("changeEmailOptinStatus"),
          sdk.requestsTo("changeUserPassword")})
        all.insert(all.end(), more.begin(), more.end());
    return all;
}

size_t requestsTo(LoopbackServer const& server, std::string const& part) {
    size_t count = 0;
    for (PeerRequest const& request : server.requests())
        count += request.path.find(part) != std::string::npos;
    return count;
}

}  // namespace testsupport
