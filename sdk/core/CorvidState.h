// The player platform's process-wide state that the host game, the sign-in chains and the
// social screens read: the game's names, the interface orientation the platform window first
// shows in, the sign-in progress counter and the running auto-login request, the four server
// switches that can turn parts of the platform off, the badge poll interval and the immediate
// lookups of the user record. Main thread only.
// The platform window and its logo are sdk/core/CorvidUI.h.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TesselCacheEntry.h"

#include <optional>
#include <string>
#include <vector>

// Language code → the game's display name, and the name for the user's language (else
// "en", else the first name; none without names).
std::optional<std::string> GetGameName();
// The orientation last given to GameOrientationChanged; 1 (portrait) at load.
int GetFirstShowOrientation();

void SetIsLoggingIn(bool loggingIn);
void ResetIsLoggingIn();
bool IsLoggingIn();
int GetAutoLoginRequestId();
void SetAutoLoginRequestId(int requestId);
// Signing in and the auto-login chain runs.
bool IsAutoLoggingIn();

// Each stores the value with the date unless the switch already holds a value of that date
// or a later one (a value restored from disk never overwrites a newer one from the server).
void UpdateIfNewer_CorvidLoginDisabled(bool value, double date);
void UpdateIfNewer_CorvidAutoLoginDisabled(bool value, double date);
void UpdateIfNewer_CorvidUIDisabled(bool value, double date);
void UpdateIfNewer_CorvidLogoDisabled(bool value, double date);
bool IsCorvidLoginDisabled();
bool IsCorvidAutoLoginDisabled();
bool IsCorvidUIDisabled();
bool IsCorvidLogoDisabled();
// The switch entries (none before their first update), for the social cache to save.
std::optional<TesselCacheEntry> CorvidSwitchEntry(std::string const& name);
// Queues the switch request (type 52); the SDK must have started. Answers the request id.
int GetCorvidDefensiveSwitches();
int SBGetCorvidDefensiveSwitches(int clientId);

// Pass-throughs to the social cache (g_TESSELData). Every challenge story and invitation counts
// as shown; the count on the platform logo's badge.
void ResetCorvidBadgesCount();
int GetCorvidBadgesCount();
void SBResetTesselBadgesCount();
int SBGetTesselBadgesCount();
// The cached friend-id list holds at least one id.
bool HasFriendsImmediate();
// The cache's full record of the one id; none for a none id or when it has nothing.
std::optional<SocialUser> GetUserImmediate(std::optional<std::string> const& meridianId);
std::optional<SocialUser> GetUserImmediateByQuarryId(std::optional<std::string> const& quarryId);
void DeleteNewsFeedsFromUser(std::optional<std::string> const& meridianId);
void ClearReceivedInvites();
// The next friend-list request goes to the server.
void ClearCachedFriendsList();

// The director's badge poll interval; 300 when below 1.
int GetBadgePollTimeInterval();
int GetAppProductIdImmediate();
int GetAppSellIdImmediate();
bool IsCurrentApp(int sellId, int productId);

// Forgets the backend user id, so that the next request needing one fetches it first.
void ResetQKUIDOnError();
// Whether the tracking event with the friend count was sent this run.
void SetHasFriendCountBeenLogged(bool logged);
bool HasFriendCountBeenLogged();
// Always true: nothing turns the accepted-friend news post off.
bool IsAcceptFriendNewsFeedPostEnabled();
// The last push token handed to the SDK (a copy); none before one.
void SetCachedDeviceToken(std::optional<std::vector<uint8_t>> token);
std::optional<std::vector<uint8_t>> GetCachedDeviceToken();

// Back to the state at load (the SDK's globals are released).
void ReleaseCorvidState();
