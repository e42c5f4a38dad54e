// Stands in for the device's game-service player account: the service is there, but the
// local player is never signed in on this platform.
// Limits: no sign-in screen, no scores, no achievements.
#pragma once

#include <functional>

namespace platform {

bool localPlayerServiceAvailable();

// Calls completion with the sign-in state (always false here) on the main run loop, or at
// once when no loop is running.
void authenticateLocalPlayer(std::function<void(bool authenticated)> completion);

}  // namespace platform
