// The game's usage-tracking front: each tracker logs one numbered event through the SDK
// bridge. Placeholder until the online services land: it holds only the trackers the game
// core calls so far, and the events go nowhere.
#pragma once

class TallyManager {
public:
    virtual ~TallyManager() = default;

    static TallyManager* getInstance();

    // Event 352: an achievement (badge) was completed; its index rides along.
    void trackAchievedBadge(int /*index*/) {}
    // A bag was picked up; its unique id (object id | level index << 16) rides along.
    void trackBagPickedUp(int /*id*/) {}
    // A police officer was knocked down or disarmed; his unique id rides along.
    void trackGuardKilled(int /*id*/) {}
    // A checkpoint was reached; its unique id rides along.
    void trackCheckpointTriggered(int /*id*/) {}
    // The game scene's runs: events 354, 355, 357, 358, 360, 952 and 953, and a level left
    // from the pause menu.
    void trackResumeLevel(int /*levelIndex*/) {}
    void trackRestartLevel(int /*levelIndex*/) {}
    void trackStoryLevelStarted(int /*levelIndex*/) {}
    void trackRaceLevelStarted(int /*levelIndex*/) {}
    void trackLevelFinished(int /*levelIndex*/) {}
    void trackMultiplayerStarted() {}
    void trackMultiplayerFinished() {}
    void trackQuitLevel(int /*levelIndex*/) {}
};
