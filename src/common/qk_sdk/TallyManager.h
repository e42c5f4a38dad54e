// The game's usage-tracking front: each tracker logs one numbered event through the SDK
// bridge. Placeholder until the online services land: it holds only the trackers the game
// core calls so far; the menu's and the game scene's trackers log their events to the bridge,
// the badge tracker and the level objects' trackers log nothing yet.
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
    // The game scene's trackers, each one numbered event (the level index is not sent).
    void trackResumeLevel(int /*levelIndex*/) { log(354); }
    void trackRestartLevel(int /*levelIndex*/) { log(355); }
    void trackQuitLevel(int /*levelIndex*/) { log(356); }
    void trackStoryLevelStarted(int /*levelIndex*/) { log(357); }
    void trackRaceLevelStarted(int /*levelIndex*/) { log(358); }
    void trackLevelFinished(int /*levelIndex*/) { log(360); }
    void trackMultiplayerStarted() { log(952); }
    void trackMultiplayerFinished() { log(953); }

    // The menu's trackers, each one numbered event.
    void trackContinueGame() { log(346); }
    void trackNewGame() { log(347); }
    void trackViewAbout() { log(348); }
    void trackViewBadges() { log(349); }
    void trackSelectMediaPicker() { log(351); }
    void trackOptionsSound() { log(366); }
    void trackViewMoreGames() { log(30001); }
    // Switches the SDK's usage tracking.
    void setEnabled(bool enabled);

private:
    static void log(int event);
};
