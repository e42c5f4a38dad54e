// The game's usage-tracking front: one named method per usage event, so that scenes, menus and
// game objects never handle event numbers. Each logs one event through the SDK bridge, which
// drops it while the bridge is not configured or the player has opted out.
#pragma once

#include <cstdint>

class TallyManager {
public:
    // Event ids (350, 359 and 364 are not used).
    static constexpr int32_t CONTINUE_GAME = 346;
    static constexpr int32_t NEW_GAME = 347;
    static constexpr int32_t VIEW_ABOUT = 348;
    static constexpr int32_t VIEW_BADGES = 349;
    static constexpr int32_t SELECT_MEDIA_PICKER = 351;
    static constexpr int32_t ACHIEVED_BADGE = 352;
    static constexpr int32_t GAME_PAUSED = 353;
    static constexpr int32_t RESUME_LEVEL = 354;
    static constexpr int32_t RESTART_LEVEL = 355;
    static constexpr int32_t QUIT_LEVEL = 356;
    static constexpr int32_t STORY_LEVEL_STARTED = 357;
    static constexpr int32_t RACE_LEVEL_STARTED = 358;
    static constexpr int32_t LEVEL_FINISHED = 360;
    static constexpr int32_t BAG_PICKED_UP = 361;
    static constexpr int32_t CHECKPOINT_TRIGGERED = 362;
    static constexpr int32_t GUARD_KILLED = 363;
    static constexpr int32_t VESSA_KILLED = 365;
    static constexpr int32_t OPTIONS_SOUND = 366;
    static constexpr int32_t MULTIPLAYER_STARTED = 952;
    static constexpr int32_t MULTIPLAYER_FINISHED = 953;
    static constexpr int32_t VIEW_MORE_GAMES = 30001;

    virtual ~TallyManager() = default;

    static TallyManager* getInstance();

    void trackContinueGame();
    void trackNewGame();
    void trackViewAbout();
    void trackViewBadges();
    void trackSelectMediaPicker();
    // The achievement's index.
    void trackAchievedBadge(int32_t index);
    // The two-finger pause gesture during play.
    void trackGamePaused();
    // The level's index.
    void trackResumeLevel(int32_t levelIndex);
    void trackRestartLevel(int32_t levelIndex);
    void trackQuitLevel(int32_t levelIndex);
    void trackStoryLevelStarted(int32_t levelIndex);
    void trackRaceLevelStarted(int32_t levelIndex);
    void trackLevelFinished(int32_t levelIndex);
    // The object's unique id in the level.
    void trackBagPickedUp(int32_t objectId);
    void trackCheckpointTriggered(int32_t objectId);
    void trackGuardKilled(int32_t objectId);
    // The runner died (once, as the death fade starts).
    void trackVessaKilled();
    void trackOptionsSound();
    void trackMultiplayerStarted();
    void trackMultiplayerFinished();
    void trackViewMoreGames();

    // The player's data-sharing choice, kept by the SDK.
    void setEnabled(bool enabled);
    bool isEnabled() const;
};
