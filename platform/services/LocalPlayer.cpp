/*
 * Posts the refusal to the main run loop, or calls it directly when there is no loop or the post
 * fails.
 */
#include "platform/services/LocalPlayer.h"

#include "platform/app/RunLoop.h"

namespace platform {

bool localPlayerServiceAvailable() {
    return true;
}

void authenticateLocalPlayer(std::function<void(bool authenticated)> completion) {
    if (!completion)
        return;
    RunLoop* const loop = RunLoop::main();
    if (!loop || !loop->post([completion] { completion(false); }))
        completion(false);
}

}  // namespace platform
