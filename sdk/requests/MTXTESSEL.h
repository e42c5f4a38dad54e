// The account module as the rest of the SDK uses it: the process-wide account state (started,
// signed in, the server auth token and when it was set, the signed-in user record, the module
// and the social cache), the request functions that check that state and fill in the own ids
// and token before calling the module's builders, and the module's event callback, which
// turns server results into user records, updates the social cache, starts follow-up chains
// and holds results back while the friend list is stale, before the event reaches the
// dispatch. The public social API (sdk/core/SocialApi.h) and the chains call these; the SDK
// core reaches them through sdk/core/AccountModule.h. Main thread only.
#pragma once

#include "platform/app/Clock.h"
#include "platform/foundation/Value.h"
#include "sdk/requests/QKMTX_TESSELModule.h"
#include "sdk/social/SocialUser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The signed-in user record; the sign-in chains set it and it is cleared as a whole.
struct MTXTESSEL_UserInfo {
    uint64_t quarryId = 0;
};

// The account state. The sign-in chains set g_LoggedIn and g_UserInfo and the token through
// MTXTESSEL_SetAuthTokenString; the rest belongs to the functions below.
extern bool g_Initialized;
extern bool g_LoggedIn;
extern QKMTX_TESSELModule* g_TESSELModule;
extern std::optional<std::string> g_AuthToken;
extern std::optional<platform::TimePoint> g_AuthTokenLastUpdateDate;
extern MTXTESSEL_UserInfo g_UserInfo;

// --- state and token ---
bool MTXTESSEL_IsStarted();
bool MTXTESSEL_IsLoggedIn();
std::optional<std::string> MTXTESSEL_GetAuthTokenString();
// Stamps the token with now (the main run loop's clock).
void MTXTESSEL_SetAuthTokenString(std::optional<std::string> token);
std::optional<platform::TimePoint> MTXTESSEL_GetAutoTokenLastUpdateDate();
// The clock the token's date is read on: the main run loop's (the system's without one).
platform::TimePoint TesselClockNow();
// The token's lifetime in seconds.
double MTXTESSEL_GetAuthTokenRenewInterval();
void MTXTESSEL_ResetRenewAuthTokenTimer();
void MTXTESSEL_ResetRenewAuthTokenTimerWithInterval(double seconds);
void MTXTESSEL_StopRenewAuthTokenTimer();
// The own player's record: the cache's full record of the own backend id (else a blank one)
// with the missing ids filled in; none before the module starts.
std::optional<SocialUser> MTXTESSEL_GetCurrentUser();

// --- life cycle ---
// Once: the module registered with its event callback, the social cache started, the held
// results' handler set, the sign-in counter reset.
void MTXTESSEL_Start();
// 1 after signing the player out (tracked, cache cleared and saved, token dropped, renewal
// stopped); 0 when not started or nobody is signed in.
int MTXTESSEL_LogOut();
// Back to the state at load; the SDK's globals are being released.
void ReleaseTesselAccount();

// --- requests: the request id, or a refusal with nothing queued: -1 not started, -2 not
// signed in (sdk/core/AccountModule.h names both) ---
int MTXTESSEL_AuthenticateTesselUser(std::string const& backendId,
                                     std::string const& encryptedToken);
int MTXTESSEL_AuthenticateTesselUser(std::string const& backendId, std::string const& email,
                                     std::string const& password);
int MTXTESSEL_AuthenticateQuarryOnlyUser(std::string const& email, std::string const& password,
                                         std::string const& userName);
int MTXTESSEL_GetAuthToken(std::string const& backendId, std::string const& encryptedToken);
int MTXTESSEL_RegisterTesselUser(std::string const& backendId, std::string const& userName,
                                 std::string const& email, std::string const& password,
                                 std::string const& birthDate, std::string const& country,
                                 std::string const& language, std::string const& tosVersion,
                                 std::string const& status, bool globalOptIn, bool partnerOptIn);
int MTXTESSEL_GetAvailableUsername(std::string const& backendId);
int MTXTESSEL_ChangePassword(std::string const& newPassword);
int MTXTESSEL_DeleteFriend(uint64_t friendId);
int MTXTESSEL_InviteFriend(uint64_t friendId, std::string const& comment,
                           std::string const& emailTemplate, std::string const& source);
int MTXTESSEL_AcceptInvite(uint64_t inviterId, std::optional<std::string> const& emailTemplate);
int MTXTESSEL_DeclineInvite(uint64_t inviterId);
int MTXTESSEL_GetPendingReceivedInvites();
int MTXTESSEL_GetPendingSentInvites();
int MTXTESSEL_BlockUser(std::string const& quarryId);
int MTXTESSEL_UnblockUser(std::string const& quarryId);
int MTXTESSEL_MapFacebookUser(std::string const& facebookId);
int MTXTESSEL_GetDiscoverableByFacebookStatus();
int MTXTESSEL_ChangeDiscoverableByFacebookStatus(bool discoverable);
int MTXTESSEL_GetFrontEndGalleries(std::string const& locale);
int MTXTESSEL_GetAvatarsByGalleryId(int galleryId, std::optional<std::vector<int>> const& sizes,
                                    std::optional<std::string> const& status);
int MTXTESSEL_GetAvatarsByUserIds(std::vector<std::string> const& quarryIds);
int MTXTESSEL_SetUserAvatar(int avatarId);
int MTXTESSEL_GetEmailOptInStatus();
int MTXTESSEL_ChangeDiscoverableByEmail(bool discoverable);
int MTXTESSEL_ChangeEmailVisibility(MTX_UserRelation relation);
int MTXTESSEL_ReportUser(std::string const& targetQuarryId, std::string const& message,
                         std::optional<std::string> const& country);
int MTXTESSEL_CheckProfileVisibility(std::string const& friendQuarryId);
int MTXTESSEL_GetProfilePrivacy();
int MTXTESSEL_SetProfilePrivacy(MTX_UserRelation relation);
// Starts the module first. Not signed in: a new request id whose event 273 ("-21003")
// arrives on the chain manager's next completion pass.
int MTXTESSEL_GetFriendIdListPrivate();

// --- events ---
// The module's event callback: every module event passes here before the dispatch.
void MTXTESSEL_HandleEvent(int eventId, int requestId, platform::Value const& result, bool delayed);
// A server error result as the standard error dictionary; a result that already has an
// "errorCode" is left, none stays none.
platform::Value AutoFormatTesselErrorResults(platform::Value const& result);
