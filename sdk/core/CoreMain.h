// The in-app SDK's entry points that the application host calls at launch and on lifecycle
// changes, and the SDK's device and language functions; the platform window and its logo are
// sdk/core/CorvidUI.h.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CorvidUI.h"

#include <optional>
#include <string>

// Starts the social module with the sign-in (the leaderboard sign-in wanted or not); answers 1.
int StartCorvid(bool socialSignIn);
// Language code -> the game's display name (sdk/core/CorvidState.h reads it).
void SetGameName(platform::Value const& namesByLanguage);
// Reads the reachability into connectionType; true unless it is "N".
bool IsConnectedToNetwork();
bool SBIsConnectedToNetwork();
// "W", "G" or "N"; "N" when the reachability cannot be read.
std::string MTX_GetNetworkConnectionType();
// The new landscape interface orientation (3 or 4), kept for the platform window's first
// showing (sdk/core/CorvidState.h).
void GameOrientationChanged(int orientation);
// The application went to the background: every request is cancelled, the tracking session
// ends, the product data is saved, the sign-in counter reset and the tick left idle.
void SendTQMSIntoBackground();
// The application came back: the SDK starts when it has not, and asks the director again
// when the hardware id is missing or the last reply is at least 300 seconds old; a new
// tracking session starts.
void BringTQMSIntoForeground();
// The application resigns active: a visible in-app message alert goes away, to come back on
// resume, and an open more-games catalogue pauses.
void PauseTQMS();
// The application is active again: the waiting attribution report of the start goes out, an
// alert the pause took away shows again and an open catalogue resumes. A signed-in player's
// account token is renewed by signing in again when it has lapsed, else its renewal timer is
// set again for the time left.
void ResumeTQMS();
// Asks for a post of at most count stored tracking events at the next tick (a full batch
// when count is below 1 or above it) and answers a new request id (sdk/core/CoreTracking.cpp).
int PostEventsByCount(int count);
// Shuts the SDK down: saves the product data, stops the tick and releases every SDK global.
// Answers 1.
int CleanTQMS();

// The device id: the device's own identifier unless the bundle's "DisableDeviceUDID" is
// set, else the one the user record keeps, else a new one kept there.
std::string GetDeviceId();
// The machine model ("hw.machine").
std::string GetHardwareVersion();
std::string SBGetHardwareVersion();
// The SDK's language code (none means "en") and the user record's one ("en" when unset).
void SetLanguage(std::optional<std::string> const& languageCode);
std::string GetLanguage();
// Asks the backend for an anonymous user id (request type 4); answers the request id.
int GetAnonQKMobileUId(bool updatePriority);
