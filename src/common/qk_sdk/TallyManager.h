// The game's usage-tracking front: each tracker logs one numbered event through the SDK
// bridge. Placeholder until the online services land: it holds only the trackers the game
// core calls so far, and the events go nowhere.
#pragma once

#include "qk_sdk/QKTallyManager.h"

class TallyManager {
public:
    virtual ~TallyManager() = default;

    static TallyManager* getInstance();
    // Whether usage tracking is on (the player's data-sharing choice), as the SDK reports it.
    bool isEnabled() const { return qk::QKTallyManager::getInstance()->isEnabled(); }

    // Event 352: an achievement (badge) was completed; its index rides along.
    void trackAchievedBadge(int /*index*/) {}
    // A bag was picked up; its unique id (object id | level index << 16) rides along.
    void trackBagPickedUp(int /*id*/) {}
    // A police officer was knocked down or disarmed; his unique id rides along.
    void trackGuardKilled(int /*id*/) {}
    // A checkpoint was reached; its unique id rides along.
    void trackCheckpointTriggered(int /*id*/) {}
};
