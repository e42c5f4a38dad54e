/*
 * Turns named game events into log calls on the SDK's tally manager. The track methods pair a
 * fixed event id with at most one number, such as a level or object, and hand them to the two
 * record helpers, through which the events reach the SDK. The class keeps no state of its own: the
 * enabled switch is also written to and read from the SDK.
 */
#include "game/TallyManager.h"

#include "qk_sdk/QKTallyManager.h"

namespace {

void record(int32_t eventId) {
    qk::QKTallyManager::getInstance()->logEvent(eventId);
}

// The value travels beside the id, so one event id serves all levels, badges or objects: finishing
// the level with index 3 logs event 360 with value 3.
void record(int32_t eventId, int32_t value) {
    qk::QKTallyManager::getInstance()->logEvent(eventId, value);
}

}  // namespace

TallyManager* TallyManager::getInstance() {
    // Built on the first call, and by the language's rule just once even if threads race for it.
    // Callers share it and must not delete it.
    static TallyManager instance;
    return &instance;
}

void TallyManager::trackContinueGame() {
    record(CONTINUE_GAME);
}
void TallyManager::trackNewGame() {
    record(NEW_GAME);
}
void TallyManager::trackViewAbout() {
    record(VIEW_ABOUT);
}
void TallyManager::trackViewBadges() {
    record(VIEW_BADGES);
}
void TallyManager::trackSelectMediaPicker() {
    record(SELECT_MEDIA_PICKER);
}
void TallyManager::trackAchievedBadge(int32_t index) {
    record(ACHIEVED_BADGE, index);
}
void TallyManager::trackGamePaused() {
    record(GAME_PAUSED);
}
void TallyManager::trackResumeLevel(int32_t levelIndex) {
    record(RESUME_LEVEL, levelIndex);
}
void TallyManager::trackRestartLevel(int32_t levelIndex) {
    record(RESTART_LEVEL, levelIndex);
}
void TallyManager::trackQuitLevel(int32_t levelIndex) {
    record(QUIT_LEVEL, levelIndex);
}
void TallyManager::trackStoryLevelStarted(int32_t levelIndex) {
    record(STORY_LEVEL_STARTED, levelIndex);
}
void TallyManager::trackRaceLevelStarted(int32_t levelIndex) {
    record(RACE_LEVEL_STARTED, levelIndex);
}
void TallyManager::trackLevelFinished(int32_t levelIndex) {
    record(LEVEL_FINISHED, levelIndex);
}
void TallyManager::trackBagPickedUp(int32_t objectId) {
    record(BAG_PICKED_UP, objectId);
}
void TallyManager::trackCheckpointTriggered(int32_t objectId) {
    record(CHECKPOINT_TRIGGERED, objectId);
}
void TallyManager::trackGuardKilled(int32_t objectId) {
    record(GUARD_KILLED, objectId);
}
void TallyManager::trackVessaKilled() {
    record(VESSA_KILLED);
}
void TallyManager::trackOptionsSound() {
    record(OPTIONS_SOUND);
}
void TallyManager::trackMultiplayerStarted() {
    record(MULTIPLAYER_STARTED);
}
void TallyManager::trackMultiplayerFinished() {
    record(MULTIPLAYER_FINISHED);
}
void TallyManager::trackViewMoreGames() {
    record(VIEW_MORE_GAMES);
}

void TallyManager::setEnabled(bool enabled) {
    qk::QKTallyManager::getInstance()->setEnabled(enabled);
}

// No copy is kept here, so the answer is the SDK's current one.
bool TallyManager::isEnabled() const {
    return qk::QKTallyManager::getInstance()->isEnabled();
}
