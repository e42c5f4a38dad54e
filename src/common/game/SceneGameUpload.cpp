// The end of a level: results, ghost and progress saved, the level-complete screen, the
// end-of-level choices, and the uploads of a speed-run time or a challenge to the leaderboard
// service, walked through in the upload wait one poll a frame.
#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/PleaseWaitWindow.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/PylonChecks.h"
#include "game/SceneGame.h"
#include "game/TallyManager.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/world/GhostAnimation.h"
#include "generic/QuadIds.h"
#include "microedition/InputStream.h"
#include "microedition/JString.h"
#include "microedition/iphone/File.h"
#include "support/QuadManager.h"

#include <ios>

namespace {

constexpr int COMPLETION_SCOPE = 2;
constexpr char const* NOT_HIGHER = "POSTED_SCORE_IS_NOT_HIGHER";
// No ghost file the game writes comes near this; a bigger one is not sent.
constexpr std::streamoff MAX_GHOST_BYTES = 4 * 1024 * 1024;

// Null when there is no level data as well as when no level is current, so each caller tests the
// result before asking for the completion picture.
Level* currentLevel() {
    LevelData* levels = AppEngine::getLevelData();
    return levels ? levels->getCurrentLevelObject() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Completion

void SceneGame::completeLevel() {
    ++m_levelCompletions;
    // A scene that never started (tests of its play screens alone) only counts the call.
    if (!m_started || !m_map)
        return;
    LevelData* levels = AppEngine::getLevelData();
    // The list is brought up to date before setLevelComplete below reads it through
    // getCollectableList.
    m_map->updateCollectableList();
    if (m_achievements)
        m_achievements->registerLevelComplete();
    if (levels->isMultiplayerMode())
        TallyManager::getInstance()->trackMultiplayerFinished();
    else
        TallyManager::getInstance()->trackLevelFinished(levels->getCurrentLevelIndex());
    // With two screens the result is still recorded here, but newBest is not looked at: that
    // branch leaves before any ghost is written and before m_newBestTime is set.
    bool const newBest = levels->setLevelComplete(m_raceTime, m_map->getCollectableList());
    if (m_screenCount == 2) {
        stateTransitionFade(STATE_LEVEL_COMPLETE_SPLIT);
        return;
    }
    GameObjectPlayer* player = GameObjectPlayer::fromObject(m_players[0].get());
    GhostAnimationRecorder* ghost = player ? player->getGhostAnimation() : nullptr;
    if (ghost) {
        // This file is written for each one-screen completion, best time or not, because
        // uploadChallenge sends the ghost of the last run from it.
        midp::ReferenceCountedPointer<midp::String> const name(
            new midp::String(LAST_GHOST_ANIMATION_FILENAME));
        ghost->write(name, getLevelServices());
    }
    if (newBest) {
        // The flag is what initUploadOffer tests before it offers to post the time. A run that is
        // no new best writes the last-run file above and nothing more.
        m_newBestTime = true;
        m_ghostRunner = nullptr;
        if (ghost)
            ghost->write(nullptr, getLevelServices());
    }
    stateTransitionFade(STATE_LEVEL_COMPLETE);
}

// Chooses the end-of-level window by game mode. Any mode other than story and challenge keeps the
// speed-run prompt set as the default. The level's picture is loaded here, before the fade in, for
// renderLevelComplete to draw.
void SceneGame::initLevelCompleteSingle() {
    int type = UI::WindowStore::SPEED_RUN_END_OF_LEVEL_PROMPT;
    LevelData::GameMode const mode = AppEngine::getLevelData()->getGameMode();
    if (mode == LevelData::MODE_STORY)
        type = UI::WindowStore::STORY_END_OF_LEVEL_PROMPT;
    else if (mode == LevelData::MODE_CHALLENGE)
        type = UI::WindowStore::CHALLENGE_END_OF_LEVEL_PROMPT;
    createWindow(type);
    if (Level* level = currentLevel())
        m_engine->getQuadManager()->loadQuads(level->getCompletionBackground());
    m_engine->startFadeIn(true);
}

void SceneGame::initLevelCompleteMultiplayer() {
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->stateTransition(GameScreen::STATE_MULTIPLAYER_RESULTS);
    }
    if (Level* level = currentLevel()) {
        int group = level->getCompletionBackground();
        // Maps a full-screen picture to its split-screen counterpart at the same offset:
        // COMPLETION_PICTURE + 3 becomes SPLIT_COMPLETION_PICTURE + 3. The range is half open, so
        // a group that is already a split picture, or lies outside the block, is loaded unchanged.
        if (group >= quadgroups::COMPLETION_PICTURE && group < quadgroups::SPLIT_COMPLETION_PICTURE)
            group += quadgroups::SPLIT_COMPLETION_PICTURE - quadgroups::COMPLETION_PICTURE;
        m_engine->getQuadManager()->loadQuads(group);
    }
    m_engine->startFadeIn(true);
}

void SceneGame::renderLevelComplete(midp::Graphics* g) {
    if (!g)
        return;
    // The results show the pictures' common parent: the level's picture was loaded under it
    // on entering.
    QuadManager* quads = m_engine->getQuadManager();
    // The parent group is visible just for this one render call and hidden again after it, so
    // other drawing does not pick up the pictures.
    quads->setGroupVisible(quadgroups::RESULT_PICTURES, true);
    quads->render(g, COMPLETION_SCOPE);
    quads->setGroupVisible(quadgroups::RESULT_PICTURES, false);
}

// ---------------------------------------------------------------------------------------------
// The end-of-level choices

void SceneGame::initUploadOffer() {
    // Without a new best time there is nothing to offer: no window is made and the fade out starts
    // at once. updateUploadOffer then finds the finished fade and moves on to m_exitState.
    if (!m_newBestTime) {
        m_engine->startFadeOut(true, FADE_WHITE);
        return;
    }
    createWindow(UI::WindowStore::UPLOAD_CONFIRMATION);
    if (Level* level = currentLevel())
        m_engine->getQuadManager()->loadQuads(level->getCompletionBackground());
}

void SceneGame::updateUploadOffer() {
    UI::WindowStore* windows = m_engine->getWindowStore();
    // Both tests are needed: the screen must be faded out and the fade must have ended. This comes
    // before the window's answer is read, so the path with no window gets out here too.
    if (m_engine->isFadedOut() && !m_engine->isFading()) {
        stateTransition(m_exitState);
        return;
    }
    int result = 0;
    if (!windowResult(result))
        return;
    windows->clearWindowResult();
    // NO_RESULT declines the upload and begins the fade that the test above waits for. Any other
    // answer counts as consent.
    if (result == UI::UploadConfirmationWindow::NO_RESULT) {
        m_engine->startFadeOut(true, FADE_WHITE);
        return;
    }
    // The step is set before the change of state because initPylonWait reads m_waitStep to learn
    // which upload is wanted.
    m_waitStep = WAIT_STAT_POST;
    stateTransition(STATE_UPLOAD_WAIT);
}

void SceneGame::updateDisplayName() {
    int result = 0;
    if (!windowResult(result))
        return;
    // The answer is cleared before the state changes, so the next state does not take it for the
    // answer of its own window.
    m_engine->getWindowStore()->clearWindowResult();
    if (result == UI::DisplayNameEntry::BACK_RESULT) {
        stateTransition(STATE_UPLOAD_OFFER);
    } else if (result == UI::DisplayNameEntry::OK_RESULT) {
        // The registration is started here, not in the wait: initPylonWait returns early for
        // WAIT_REGISTRATION and updatePylonWait just polls for the answer. The upload to make
        // afterwards is still held in m_pendingUpload from the wait that led to the name entry.
        m_pylon.registerPlayer(m_displayName);
        m_waitStep = WAIT_REGISTRATION;
        stateTransition(STATE_UPLOAD_WAIT);
    }
}

// First of two screens that gather a challenge: a picked user leads to the comment, and going back
// returns to the level-complete screen.
void SceneGame::updateChallengeUser() {
    int result = 0;
    if (!windowResult(result))
        return;
    m_engine->getWindowStore()->clearWindowResult();
    if (result == UI::ChallengeUserWindow::BACK_RESULT)
        stateTransition(STATE_LEVEL_COMPLETE);
    else if (result == UI::ChallengeUserWindow::PICKED_RESULT)
        stateTransition(STATE_CHALLENGE_COMMENT);
}

void SceneGame::updateChallengeComment() {
    int result = 0;
    if (!windowResult(result))
        return;
    m_engine->getWindowStore()->clearWindowResult();
    if (result == UI::ChallengeCommentEntry::BACK_RESULT) {
        stateTransition(STATE_CHALLENGE_USER);
    } else if (result == UI::ChallengeCommentEntry::OK_RESULT) {
        // WAIT_CHALLENGE_POST tells initPylonWait to send the challenge rather than the speed-run
        // time.
        m_waitStep = WAIT_CHALLENGE_POST;
        stateTransition(STATE_UPLOAD_WAIT);
    }
}

// ---------------------------------------------------------------------------------------------
// The upload wait

void SceneGame::endWait(int textId, bool failed, int step) {
    // Ends the wait with a message and names the step that will handle the player's answer. The
    // text and its failed flag are kept in the scene as well, so they are set even when there is
    // no wait window to show them.
    m_waitMessage = textId;
    m_waitMessageFailed = failed;
    if (m_waitWindow) {
        if (failed)
            m_waitWindow->Failed(textId);
        else
            m_waitWindow->Succeeded(textId);
    }
    stopWaitEffect();
    // A challenge's answer goes back to the level-complete screen.
    if (step == WAIT_CHALLENGE_ANSWERED)
        m_exitState = STATE_LEVEL_COMPLETE;
    m_waitStep = step;
}

void SceneGame::stopWaitEffect() {
    m_engine->getWindowStore()->getNetworkWaitEffect()->stop();
}

// The pointer is dropped whether or not the window was still open, so a second call does nothing.
void SceneGame::closeWaitWindow() {
    if (m_waitWindow && !m_waitWindow->isClosed())
        m_waitWindow->close(0);
    m_waitWindow = nullptr;
}

// Returns true when a request was created. On false the wait has already been ended with a
// message, so callers must not end it again.
bool SceneGame::startPendingUpload() {
    // Set before the upload is tried, because endWait below replaces it with a closing step when
    // nothing could be sent.
    m_waitStep = m_pendingUpload;
    if (m_pendingUpload == WAIT_CHALLENGE_POST) {
        if (uploadChallenge())
            return true;
        // No ghost or a bad target: nothing is sent, and the wait ends in the failure.
        endWait(TEXT_CHALLENGE_FAILED, true, WAIT_CHALLENGE_ANSWERED);
        return false;
    }
    if (uploadSpeedrunStat())
        return true;
    // A time that gives no score, or a ghost that cannot be read, ends as a plain message and not
    // as a failure, unlike a challenge.
    endWait(TEXT_NOTHING_TO_POST, false, WAIT_FINISHED);
    return false;
}

void SceneGame::initPylonWait() {
    m_waitWindow = static_cast<UI::PleaseWaitWindow*>(createWindow(UI::WindowStore::PLEASE_WAIT));
    m_waitMessage = 0;
    m_waitMessageFailed = false;
    // A registration's wait (WAIT_REGISTRATION) was started by the display-name state.
    if (m_waitStep != WAIT_CHALLENGE_POST && m_waitStep != WAIT_STAT_POST)
        return;
    // Remembered because m_waitStep is about to pass through other steps. A new player's upload
    // goes WAIT_USER, display name, WAIT_REGISTRATION, WAIT_TOKEN, and startPendingUpload then
    // restores the wanted step from here.
    m_pendingUpload = m_waitStep;
    // A valid session sends the upload during entry, with no lookup. Otherwise the user is looked
    // up first and updatePylonWait carries on from the answer.
    if (m_engine->IsPylonSessionValid()) {
        startPendingUpload();
    } else {
        // A time needs only the player's id; a challenge the whole user.
        m_pylon.lookUpDevice(m_pendingUpload == WAIT_STAT_POST);
        m_waitStep = WAIT_USER;
    }
}

// Handles one step per call and returns or breaks while an answer is still running, so the wait
// never blocks the frame. Each step either sets the next m_waitStep, ends the wait through endWait
// or changes the scene's state.
void SceneGame::updatePylonWait() {
    UI::WindowStore* windows = m_engine->getWindowStore();
    switch (m_waitStep) {
        case WAIT_TOKEN: {
            // When the token is there but nothing could be sent, neither branch below runs: the
            // answer is DONE, not FAILED, and startPendingUpload has already put up its own
            // message.
            PylonSession::Answer const answer = m_pylon.tokenAnswer();
            // After a started upload a fresh token is fetched in the background for the next.
            if (answer == PylonSession::Answer::DONE && startPendingUpload())
                m_pylon.startToken();
            else if (answer == PylonSession::Answer::FAILED)
                endWait(TEXT_UPLOAD_FAILED, true, WAIT_FINISHED);
            break;
        }
        case WAIT_USER: {
            PylonSession::Answer const answer = m_pylon.userAnswer();
            if (answer == PylonSession::Answer::RUNNING)
                return;
            if (answer == PylonSession::Answer::FAILED) {
                // No service user yet: the player is asked for a display name.
                stopWaitEffect();
                closeWaitWindow();
                stateTransition(STATE_DISPLAY_NAME);
                return;
            }
            // The answered user is taken over before an upload can start, since both uploads send
            // the engine's user id.
            m_pylon.takeUser();
            Pylon::Token* const token = m_engine->getPylonSessionToken();
            // A token that is still valid lets the upload start in this same call. Otherwise a new
            // one is requested and the upload waits for WAIT_TOKEN.
            if (token && token->IsValid()) {
                startPendingUpload();
            } else {
                m_pylon.refreshToken();
                m_waitStep = WAIT_TOKEN;
            }
            break;
        }
        case WAIT_REGISTRATION: {
            // A registered player still needs a token, so success leads to WAIT_TOKEN and not
            // straight to the upload.
            PylonSession::Answer const answer = m_pylon.adoptAnsweredUser();
            if (answer == PylonSession::Answer::DONE)
                m_waitStep = WAIT_TOKEN;
            else if (answer == PylonSession::Answer::FAILED)
                endWait(TEXT_UPLOAD_FAILED, true, WAIT_FINISHED);
            break;
        }
        case WAIT_STAT_POST:
            if (m_statPost == nullptr) {
                // Nothing was sent: fail rather than wait for ever.
                endWait(TEXT_UPLOAD_FAILED, true, WAIT_FINISHED);
            } else if (m_statPost->GetResult() == Pylon::RESULT_RUNNING) {
                return;
            } else if (m_statPost->GetErrorType() == NOT_HIGHER) {
                // Tested ahead of RESULT_DONE and of the general failure, so a time that does not
                // beat the posted one gets its own message and is not shown as a failed upload.
                endWait(TEXT_SCORE_NOT_HIGHER, false, WAIT_FINISHED);
            } else if (m_statPost->GetResult() == Pylon::RESULT_DONE) {
                endWait(TEXT_TIME_POSTED, false, WAIT_FINISHED);
            } else {
                endWait(TEXT_UPLOAD_FAILED, true, WAIT_FINISHED);
            }
            break;
        case WAIT_CHALLENGE_POST: {
            // A missing request counts as failed, which ends the wait instead of polling for ever.
            int const result =
                m_challengePost != nullptr ? m_challengePost->GetResult() : Pylon::RESULT_FAILED;
            if (result == Pylon::RESULT_RUNNING)
                return;
            if (result == Pylon::RESULT_DONE)
                endWait(TEXT_CHALLENGE_POSTED, false, WAIT_CHALLENGE_ANSWERED);
            else
                endWait(TEXT_CHALLENGE_FAILED, true, WAIT_CHALLENGE_ANSWERED);
            break;
        }
        // Whatever the player answers leads out to m_exitState, which endWait set to the
        // level-complete screen when it chose this step.
        case WAIT_CHALLENGE_ANSWERED: {
            int result = 0;
            if (!windowResult(result))
                return;
            windows->clearWindowResult();
            m_waitWindow = nullptr;
            stateTransition(m_exitState);
            break;
        }
        // This step lasts over several frames. OK starts the fade and leaves m_waitStep alone;
        // later calls find no new answer until the fade has ended, and the test at the top then
        // leaves for m_exitState.
        case WAIT_FINISHED: {
            if (m_engine->isFadedOut() && !m_engine->isFading()) {
                closeWaitWindow();
                stateTransition(m_exitState);
                return;
            }
            int const result = windows->takeWindowResult();
            if (result == UI::NO_WINDOW_RESULT)
                return;
            m_waitWindow = nullptr;
            if (result == UI::PleaseWaitWindow::RETRY_RESULT) {
                m_waitStep = WAIT_STAT_POST;
                // The scene is already in STATE_UPLOAD_WAIT, so the state is reset first to have
                // it entered afresh, with a new wait window and a new session check.
                m_state = STATE_NONE;
                stateTransition(STATE_UPLOAD_WAIT);
            } else if (result == UI::PleaseWaitWindow::BACK_RESULT) {
                stateTransition(m_screenCount == 2 ? STATE_LEVEL_COMPLETE_SPLIT
                                                   : STATE_LEVEL_COMPLETE);
            } else if (result == UI::PleaseWaitWindow::OK_RESULT) {
                m_engine->startFadeOut(true, FADE_WHITE);
            }
            break;
        }
        default:
            break;
    }
}

bool SceneGame::readWholeFile(char const* name, std::vector<uint8_t>& bytes) {
    midp::ReferenceCountedPointer<midp::String> const text(new midp::String(name));
    return readWholeFile(text, bytes);
}

// Returns true just when at least one byte was read. A null name, a file that cannot be opened, an
// empty one and one over the limit all give false, with bytes left empty.
bool SceneGame::readWholeFile(midp::String* name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!name)
        return false;
    midp::ReferenceCountedPointer<midp::InputStream> const in(
        midp::Class::getResourceAsStream(name));
    if (!in)
        return false;
    signed char buffer[4096];
    for (;;) {
        int const n = in->read(buffer, static_cast<int>(sizeof buffer));
        // Zero and negative counts both end the loop, so whatever was read up to then is kept.
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(buffer),
                     reinterpret_cast<uint8_t*>(buffer) + n);
        // Checked after each block, so the buffer never holds more than one block above the limit.
        // A file of exactly 4 MiB, 1024 full blocks of 4096 bytes, is accepted; one more byte is
        // refused.
        if (static_cast<std::streamoff>(bytes.size()) > MAX_GHOST_BYTES) {
            bytes.clear();
            return false;
        }
    }
    in->close();
    return !bytes.empty();
}

bool SceneGame::uploadSpeedrunStat() {
    LevelData* levels = AppEngine::getLevelData();
    int const level = levels->getCurrentLevelIndex();
    int const score = m_engine->timeToPylonScore(m_raceTime, level);
    // Scores start at 1; anything lower means the time earns no entry. The old request is dropped
    // too, so no earlier answer remains to be polled.
    if (score < 1) {
        m_statPost = nullptr;
        return false;
    }
    std::vector<uint8_t> bytes;
    // The ghost sent with a time is the level's own file, not the last-run file that a challenge
    // uses.
    if (!readWholeFile(GhostAnimation::getCurrentLevelGhostFilename(AppEngine::getLevelData()),
                       bytes))
        return false;
    m_statPost = new Pylon::PostStatRequest(
        m_engine->getPylonSessionToken(), m_engine->getPylonUserID(),
        Pylon::highscoreStatType(level), score, static_cast<int32_t>(bytes.size()), bytes.data());
    return true;
}

bool SceneGame::uploadChallenge() {
    // Cleared before the checks, so a refused challenge cannot leave an earlier request whose
    // answer would be read as this one's.
    m_challengePost = nullptr;
    // The target and the comment come from the player's typing and the service's lists.
    if (!Pylon::isValidUserId(m_challengeTarget) || !Pylon::isValidComment(m_challengeComment))
        return false;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(LAST_GHOST_ANIMATION_FILENAME, bytes))
        return false;
    int const level = AppEngine::getLevelData()->getCurrentLevelIndex();
    // The race time goes out as it is, while uploadSpeedrunStat first turns it into a score. The
    // ghost is that of the run just finished, which need not be the best one.
    m_challengePost = new Pylon::PostChallenge(
        m_engine->getPylonSessionToken(), m_engine->getPylonUserID(),
        Pylon::challengeStatType(level), m_challengeTarget, m_raceTime, m_challengeComment,
        static_cast<int32_t>(bytes.size()), bytes.data());
    return true;
}
