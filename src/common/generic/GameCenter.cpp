/*
 * Forwards the availability check and the sign-in request to the platform's services; the object
 * itself holds no state.
 */
#include "generic/GameCenter.h"

#include "platform/foundation/SystemVersion.h"
#include "platform/services/LocalPlayer.h"

bool GameCenter::isGameCenterAPIAvailable() {
    return platform::localPlayerServiceAvailable() &&
           platform::compareVersions(platform::systemVersion(), "4.1") >= 0;
}

void GameCenter::authenticateLocalPlayer() {
    platform::authenticateLocalPlayer([](bool /*authenticated*/) {});
}
