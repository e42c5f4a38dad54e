// The player platform's social and game operations as the SDK's public functions. Each
// returns a request id at once and ends in events on it: a chained request with its success
// and error events (made by name through sdk/requests/ChainFactory.h), an operation of the
// account module (a refusal becomes the operation's error event with "-21003" on the next
// tick), or one request type with its parameters. The SB wrappers add the calling client as
// the owner of the id. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/services/SocialNetworkClient.h"
#include "sdk/requests/IdentityRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Starts the account module, keeps whether the sign-in chains should also sign in to the
// leaderboard service, and signs in automatically; 1.
int StartCorvidWithSignIn(bool loginLeaderboard);
bool IsSocialAuthenticationEnabled();
// A player is signed in to the account module.
bool IsLoggedIn();
// Ends a connected social-network session, then logs the account module out; 1 when a user
// was signed in, else 0.
int LogoutClearState();
// What the sign-in chains ask for once a player is signed in: the player's owned games when
// not fetched yet (the answer swallowed) and, with the logo or the platform window showing,
// the invitations.
void MakeDefaultPostLoginCorvidRequests();

// Public functions that start a chained request.
// Game event 117 (request id 0) first, then the automatic sign-in chain.
int AutoLogin();
int AuthenticateTesselUser(std::string const& email, std::string const& password);
int AuthenticateQuarryOnlyUser(std::string const& email, std::string const& password,
                               std::string const& userName);
int AuthenticateEncryptedTokenPrivate(std::string const& meridianId,
                                      std::string const& encryptedToken);
int RegisterTesselUser(platform::Value const& registration);
int AuthenticateSocialPrivate(std::string const& meridianId, std::string const& authMethod,
                              std::string const& authParams);
int ChangePassword(std::string const& newPassword);
int GetFriendList(bool forceRefresh);
int GetUserInfo(platform::Value const& quarryIds, platform::Value const& meridianIds);
int GetAvatarsByUserIds(platform::Value const& quarryIds);
int SetUserAvatar(int avatarId);
int GetDefaultAvatarGallery();
int InviteFriend(std::string const& quarryId, int friendSource, platform::Value const& pushLabel,
                 platform::Value const& pushOverrides, platform::Value const& pushCustom);
int AcceptInvite(std::string const& quarryId, platform::Value const& pushLabel,
                 platform::Value const& pushOverrides, platform::Value const& pushCustom);
int DeleteFriend(std::string const& quarryId);
int GetPendingReceivedInvites();
int GetPendingSentInvites();
int GetProfilePrivacy();
int CheckProfileVisibility(std::string const& quarryId);
int GetUserProfile(std::string const& quarryId);
int ReportUser(std::string const& quarryId, int issue, std::string const& message);
int IsAppUser(platform::Value const& meridianIds);
int GetPylonIds(platform::Value const& meridianIds);
int GetGameInfo(platform::Value const& sellIds);
int GetGamesOwned(platform::Value const& meridianIds);
int SetOwnedGame();
int GetLogoMessages(std::string const& messageType, platform::Value const& replacements);
int GetCorvidDisabledMessage();
int GetUserFeeds(platform::Value const& feed);
int GetChallenges(platform::Value const& feed);
int PostStory(platform::Value const& story);
int DeleteStory(std::string const& storyId);
// Signs the player out; without a signed-in player and without force, event 112 with
// "-21003". Otherwise the anonymous sign-in chain runs and the game hears event 130.
int LogOut(bool force);

// Operations of the account module; those with an error event turn a refusal into it.
int ReportUserPrivate(std::string const& quarryId, int issue, std::string const& message,
                      std::string const& country);
int GetEmailOptInStatus();
int GetFrontEndGalleries(std::string const& locale);
int ChangeDiscoverableByFacebookStatus(bool discoverable);
int GetDiscoverableByFacebookStatus();
int UnblockUser(std::string const& quarryId);
int BlockUser(std::string const& quarryId);
int DeclineInvite(std::string const& inviterId);
int AcceptInvitePrivate(std::string const& inviterId);
int GetPendingReceivedInvitesPrivate();
int GetPendingSentInvitesPrivate();
int InviteFriendPrivate(std::string const& quarryId, int friendSource);
int DeleteFriendPrivate(std::string const& quarryId);
int ChangePasswordPrivate(std::string const& newPassword);
int SetProfilePrivacy(int audience);
int GetProfilePrivacyPrivate();
int CheckProfileVisibilityPrivate(std::string const& quarryId);
int ChangeEmailVisibility(int audience);
int ChangeDiscoverableByEmail(bool discoverable);
int AuthenticateQuarryOnlyUserPrivate(std::string const& email, std::string const& password,
                                      std::string const& userName);
int GetAvailableUsername(std::string const& userName);
int ForgotPassword(std::string const& email);
int SearchUser(std::string const& text, int page);
int IsUsernameAvailable(std::string const& userName);
int GetRegisteredUsersByFacebookId(platform::Value const& facebookIds);
int GetRegisteredUsersByEmail(platform::Value const& emails);
int SearchUsersByEmail(platform::Value const& emails);
int GetDocument(std::string const& documentType);

// Steps that queue one request type.
int GetLatestUId();
int GetEncryptedToken(std::string const& meridianId);
int GetUserProfilePrivate(std::string const& quarryId);
int IsAppUserPrivate(platform::Value const& meridianIds);
int PylonGetUserIndirectPrivate(std::string const& application,
                                std::string const& applicationUserId);
int PylonPostUserPrivate(std::string const& application, std::string const& applicationUserId,
                         std::string const& authMethod, std::string const& authParams);
// A none value goes out as the empty text.
int PylonGetTokenPrivate(std::optional<std::string> const& meridianId,
                         std::optional<std::string> const& pylonUserId,
                         std::optional<std::string> const& authMethod,
                         std::optional<std::string> const& authParams);
// Type 65 when the achievement types are known, else 67 first.
int GetFriendAchievementsByPylonId(std::string const& pylonUserId);
int GetPylonIdsPrivate(platform::Value const& meridianIds);
int MTX_GetIPLocation();
int DeleteStoryPrivate(std::string const& storyId);

// Sends only the profile's fields that are set.
int ChangeUserProfile(IdentityUserProfile const& profile);

// Social-network calls, answered by the social session record.
// Keeps the permissions (when given) and the login's request id, and hands the login to the
// social network's agent.
int FBLogin(std::optional<std::vector<std::string>> const& permissions);
// Imports the web-mail account's contacts; the password is only passed on.
int GetGoogleContacts(std::string const& userName, std::string const& password);
int FBLogout();
bool IsFBLoggedIn();
int GetFacebookFriends();
// The social-network agent's login button, set to the style; none before the agent exists.
std::shared_ptr<platform::SocialLoginButton> GetFBButton(int style);

// The wrappers: the same operations, the client recorded as the id's owner.
int SBAuthenticateTesselUser(std::string const& email, std::string const& password, int client);
int SBAuthenticateQuarryOnlyUser(std::string const& email, std::string const& password,
                                 std::string const& userName, int client);
int SBRegisterTesselUser(platform::Value const& registration, int client);
int SBChangePassword(std::string const& newPassword, int client);
int SBGetFriendList(bool forceRefresh, int client);
int SBGetAvatarsByUserIds(platform::Value const& quarryIds, int client);
int SBSetUserAvatar(int avatarId, int client);
int SBGetDefaultAvatarGallery(int client);
int SBInviteFriend(std::string const& quarryId, int friendSource, platform::Value const& pushLabel,
                   platform::Value const& pushOverrides, platform::Value const& pushCustom,
                   int client);
int SBAcceptInvite(std::string const& quarryId, platform::Value const& pushLabel,
                   platform::Value const& pushOverrides, platform::Value const& pushCustom,
                   int client);
int SBDeleteFriend(std::string const& quarryId, int client);
int SBGetPendingReceivedInvites(int client);
int SBGetPendingSentInvites(int client);
int SBGetProfilePrivacy(int client);
int SBGetUserProfile(std::string const& quarryId, int client);
int SBReportUser(std::string const& quarryId, int issue, std::string const& message, int client);
int SBIsAppUser(platform::Value const& meridianIds, int client);
int SBGetGameInfo(platform::Value const& sellIds, int client);
int SBGetGamesOwned(platform::Value const& meridianIds, int client);
int SBGetLogoMessages(std::string const& messageType, platform::Value const& replacements,
                      int client);
int SBGetUserFeeds(platform::Value const& feed, int client);
int SBGetChallenges(platform::Value const& feed, int client);
int SBDeleteStory(std::string const& storyId, int client);
int SBLogOut(bool force, int client);
int SBBlockUser(std::string const& quarryId, int client);
int SBDeclineInvite(std::string const& inviterId, int client);
int SBChangeDiscoverableByEmail(bool discoverable, int client);
int SBChangeDiscoverableByFacebookStatus(bool discoverable, int client);
int SBGetDiscoverableByFacebookStatus(int client);
int SBChangeEmailVisibility(int audience, int client);
int SBSetProfilePrivacy(int audience, int client);
int SBGetAvailableUsername(std::string const& userName, int client);
int SBForgotPassword(std::string const& email, int client);
int SBSearchUser(std::string const& text, int page, int client);
int SBIsUsernameAvailable(std::string const& userName, int client);
int SBGetRegisteredUsersByEmail(platform::Value const& emails, int client);
int SBSearchUsersByEmail(platform::Value const& emails, int client);
int SBGetDocument(std::string const& documentType, int client);
int SBGetIPLocation(int client);
int SBChangeUserProfile(IdentityUserProfile const& profile, int client);
int SBFBLogin(std::optional<std::vector<std::string>> const& permissions, int client);
int SBGetGoogleContacts(std::string const& userName, std::string const& password, int client);
int SBFBLogout(int client);
bool SBIsFBLoggedIn();
bool SBIsLoggedIn();
int SBGetFacebookFriends(int client);
