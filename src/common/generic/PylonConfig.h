// Where the leaderboard client finds the service and how it names itself: the bundle's
// settings, read afresh on every call (nothing is cached), the escaping of values put into
// paths and queries, and the time the session token counts in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Pylon {

// "PylonURL" without one trailing "/".
std::string getPylonURL();
// "PylonGameName": the "game" query value and body key.
std::string getPylonGameName();
std::string getPylonGameNameShort();
std::string getPylonPlatform();
// Platform, "_", short game name, "_", "CFBundleVersion".
std::string getPylonVersionString();

// Percent-encodes everything but the unreserved characters, so that no value (ids arrive in
// push payloads and replies) can change a path or add query parameters.
std::string escape(std::string_view value);

// Seconds since 1970; tests set their own source (null restores the system's).
int64_t currentTimeSeconds();
void setTimeSource(int64_t (*seconds)());

}  // namespace Pylon
