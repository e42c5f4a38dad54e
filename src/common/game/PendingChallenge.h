// A challenge received by push notification and not yet looked at: the engine queues them
// (first in, first out) for the menu and keeps the queue in "pendingChallenges".
#pragma once

#include <string>

struct PendingChallenge {
    std::string challengeId;
    std::string alertText;
};
