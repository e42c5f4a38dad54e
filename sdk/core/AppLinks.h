// How one of the maker's games launches another, passes it a challenge and tells it where the
// launch came from (each game answers the scheme "qk<id>://" of its sell id and of its product
// id), how the SDK follows the links it shows, how a challenge goes to a friend as a story and
// a push notification, the push requests, and HandleOpenURL, through which the host game hands
// the SDK every URL opened into the application. External links go to the platform's opener,
// which takes http and https alone: another game's scheme therefore answers false here, as for
// a game that is not installed. Main thread only.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The longest value, in bytes, that an opened URL hands on to tracking.
inline constexpr size_t kMaxLaunchValueBytes = 128;

bool IsAppLaunchableOnDevice(int sellId, int productId);

// The truth of a text as the device reads it ("true", "YES", "1" and the like): blanks and a
// sign aside, "Y", "y", "T", "t" or a digit 1 to 9 after any zeros.
bool TextBoolValue(std::string const& text);
// A negative id stands for this application's. Opens the game by sell id, then by product id;
// the last answer.
bool InitiateAppLaunch(int sellId, int productId, std::string const& sourceUI,
                       std::optional<std::string> const& extraQuery);
// Negative ids stand for this application's. This application's own challenge goes to the game
// as event 139; another game is opened, or event 140 tells that none opened.
bool InitiateChallenge(std::string const& initiatorUid, std::string const& targetUid, int sellId,
                       int productId, std::string const& sourceUI);
// The same with events 141 and 142; negative ids are kept as they are.
bool AcceptChallenge(std::string const& challengeLink, int sellId, int productId,
                     std::string const& sourceUI);
// Follows a link the SDK shows: this game's own links and in-game commands (no "://") become
// event 55, social UI links land on their screen, others go to the platform's opener.
bool OpenURLFromTQMS(std::optional<std::string> const& link);
// Every URL opened into the application. A launch by another of the maker's games
// ("corvidLaunch=true") is logged as tracking event 20004 with its source screen and product
// id, each cut to kMaxLaunchValueBytes; false for other URLs and when tracking filters it.
bool HandleOpenURL(std::string const& url);

// Posts a challenge story on the target's feed (events 97, 98) and, with a template code, sends
// a push notification whose answer is swallowed.
int SendChallenge(std::string const& targetUid, std::optional<std::string> const& metadata,
                  std::optional<std::string> const& pushTemplateCode,
                  platform::Value const& pushOverrideValues,
                  platform::Value const& pushCustomParams);
// Without a target, event 89 on the next tick and no request.
int SendPushNotification(std::optional<std::string> const& targetUid,
                         std::optional<std::string> const& templateCode,
                         platform::Value const& overrideValues,
                         platform::Value const& customParams);
// Registers the push token; waits for the backend user id when there is none yet.
int RegisterDeviceTokenPrivate(std::optional<std::vector<uint8_t>> const& token,
                               std::optional<std::string> const& revokeUid);
// The uid whose token registration the request revokes, once; none without one.
std::optional<std::string> TakeRevokeIdOfRequest(int requestId);
// The platform's printed form of token bytes: "<0a1b2c3d 4e5f…>".
std::string DeviceTokenText(std::vector<uint8_t> const& token);

void SetChallengesBadgeCount(int count);
int GetChallengesBadgeCount();

bool SBIsAppLaunchableOnDevice(int sellId, int productId);
bool SBInitiateAppLaunch(int sellId, int productId, std::string const& sourceUI,
                         std::optional<std::string> const& extraQuery);
bool SBLaunchGame(int sellId, int productId, std::string const& sourceUI);
bool SBInitiateChallenge(std::string const& initiatorUid, std::string const& targetUid, int sellId,
                         int productId, std::string const& sourceUI);
bool SBAcceptChallenge(std::string const& challengeLink, int sellId, int productId,
                       std::string const& sourceUI);
void SBSetChallengesBadgeCount(int count);
int SBGetChallengesBadgeCount();
