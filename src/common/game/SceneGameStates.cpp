// The game scene's state machine: each state's entry, frame, drawing and exit, the per-frame
// game step, touches, tilt, slow motion, the race clock, the objective banner and popups.
#include "UIWindows/PopupBox.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/TallyManager.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObjectGhost.h"
#include "generic/FontIds.h"
#include "generic/MediaPicker.h"
#include "generic/QuadIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/iphone/AccelerometerIPhone.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/BGMusic.h"
#include "support/QuadManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FINISHED_STORY_SCREEN = 14;
// The prompt to tap, and the tap itself, are held back until this many ms of the end-of-story
// screen have run.
constexpr int FINISHED_STORY_MS = 3000;
constexpr int TEXT_TAP_TO_START = 2067;
// Target of the time filter while the combat timer runs. At 0.3 a frame of 33 ms moves the level's
// objects on by 9 ms (9.9 cut to a whole number).
constexpr float SLOW_MOTION = 0.3f;
constexpr int MENU_MAIN_MENU = 3;
constexpr int MENU_MAIN_MENU_RETURN = 21;

// Falls back to level 0 when there is no level data.
int levelIndex() {
    LevelData* levels = AppEngine::getLevelData();
    return levels ? levels->getCurrentLevelIndex() : 0;
}

// The one gate for handing touches to the play screens, tested both by the scene's pointer
// handlers and by the screensPointer methods, which can be called directly. The intro camera and
// the countdown are not in it, so a press made then does not reach a screen.
bool takesTouches(int state) {
    return state == SceneGame::STATE_PLAYING || state == SceneGame::STATE_LEVEL_COMPLETE_SPLIT ||
           state == SceneGame::STATE_PAUSED;
}

}  // namespace

namespace {

// A missing engine, or one that reports no width yet, gives the play screens' own display width,
// so layout code gets a positive number.
int screenWidth(AppEngine* engine) {
    int const w = engine ? engine->getWidth() : 0;
    return w > 0 ? w : GameScreen::DISPLAY_WIDTH;
}

int screenHeight(AppEngine* engine) {
    int const h = engine ? engine->getHeight() : 0;
    return h > 0 ? h : GameScreen::DISPLAY_HEIGHT;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transitions

void SceneGame::stateTransition(int state) {
    // A request for the current state is dropped, and so is any request made during the fade out.
    // The fade is left through updateState, which sets STATE_NONE first to get past this test.
    if (state == m_state || m_state == STATE_FADE_OUT)
        return;
    // Remembers where the pause began, and only for the first entry. From play (4) to pause stores
    // 4; going on to an options screen and back to pause finds 4 already there and keeps it, so
    // resuming leads to play and not to the options. resumeMenuPaused clears it.
    if (m_stateBeforePausing == STATE_NONE && state == STATE_PAUSED)
        m_stateBeforePausing = m_state;
    // The order matters: deinitState looks at m_state for the state being left, while initState
    // runs with the new state set and reads m_previousState to see where it came from.
    m_previousState = m_state;
    deinitState(state);
    m_state = state;
    initState(state);
    m_timeInState = 0;
}

// Fades to white and enters the state once the fade is complete. While a fade runs the first
// target stands: without this test a later call would overwrite it, although stateTransition would
// refuse the change.
void SceneGame::stateTransitionFade(int state) {
    if (m_state == STATE_FADE_OUT)
        return;
    m_fadeTargetState = state;
    stateTransition(STATE_FADE_OUT);
}

UI::Window* SceneGame::createWindow(int type) {
    return m_engine->getWindowStore()->createWindow(type, 0, 0, 0, 0);
}

// Polls the store without clearing it. The states below clear the result before they move on, or
// the next window's state would read the old answer on its first frame.
bool SceneGame::windowResult(int& result) {
    result = m_engine->getWindowStore()->getWindowResult();
    return result != UI::NO_WINDOW_RESULT;
}

// Entry work of the new state. It also runs when play or the pause menu is returned to, so work
// meant for a first entry has to check m_previousState.
void SceneGame::initState(int state) {
    switch (state) {
        case STATE_INTRO_CAMERA:
            // The intro flies with a near plane of 1, closer than the 3.5 of play; initGame sets
            // the play value again on entry to STATE_PLAYING.
            for (int i = 0; i < m_screenCount; ++i) {
                if (m_screens[i])
                    m_screens[i]->getGameCamera()->setClipping(INTRO_NEAR_CLIP, INTRO_FAR_CLIP);
            }
            break;
        case STATE_RACE_START:
            // Back from the pause menu the screens go on with the step they paused in.
            if (m_previousState == STATE_PAUSED)
                break;
            for (int i = 0; i < m_screenCount; ++i) {
                if (m_screens[i])
                    m_screens[i]->stateTransition(GameScreen::STATE_COUNTDOWN_3);
            }
            break;
        case STATE_PLAYING:
            initGame();
            break;
        case STATE_FADE_OUT:
            m_engine->startFadeOut(true, FADE_WHITE);
            break;
        case STATE_LEVEL_COMPLETE:
            initLevelCompleteSingle();
            break;
        case STATE_LEVEL_COMPLETE_SPLIT:
            initLevelCompleteMultiplayer();
            break;
        case STATE_PAUSED:
            initMenuPaused();
            break;
        case STATE_GAME_OPTIONS:
            createWindow(UI::WindowStore::GAME_OPTIONS);
            break;
        case STATE_SOUND_OPTIONS:
            m_soundOptions = createWindow(UI::WindowStore::SOUND_OPTIONS);
            break;
        case STATE_HELP:
            createWindow(UI::WindowStore::HELP);
            break;
        case STATE_ABOUT:
            createWindow(UI::WindowStore::ABOUT);
            break;
        case STATE_END_OF_STORY:
            initFinishedGameStory();
            break;
        case STATE_MUSIC_PICKER:
            initMediaPicker();
            break;
        case STATE_UPLOAD_OFFER:
            initUploadOffer();
            break;
        case STATE_DISPLAY_NAME:
            createWindow(UI::WindowStore::DISPLAY_NAME_ENTRY);
            break;
        case STATE_UPLOAD_WAIT:
            initPylonWait();
            break;
        // Fades like STATE_FADE_OUT but without running the game step, then updateState goes on to
        // the state given by setExitState.
        case STATE_LEAVE:
            m_engine->startFadeOut(true, FADE_WHITE);
            break;
        case STATE_CHALLENGE_USER:
            createWindow(UI::WindowStore::CHALLENGE_USER);
            break;
        case STATE_CHALLENGE_COMMENT:
            createWindow(UI::WindowStore::CHALLENGE_COMMENT_ENTRY);
            break;
        default:
            break;
    }
}

// Exit work of the state being left. m_state still holds that state here; next is the one about to
// be entered.
void SceneGame::deinitState(int next) {
    switch (m_state) {
        case STATE_PAUSED:
            // Quitting leaves the screens on their question while the scene fades out.
            if (next == STATE_QUIT)
                break;
            // This runs for the options and help screens as well as for a real resume; coming back
            // from them, initMenuPaused pauses the screens again.
            for (int i = 0; i < m_screenCount; ++i) {
                if (m_screens[i])
                    m_screens[i]->menuResume();
            }
            break;
        case STATE_END_OF_STORY:
            m_engine->deinitLoadingScreen();
            break;
        case STATE_GAME_OPTIONS:
        case STATE_SOUND_OPTIONS:
            // The scene drops its pointer to the sound window on the way out. The settings are
            // written here, on leaving, rather than at each change.
            m_soundOptions = nullptr;
            m_engine->saveRMSAppSettings();
            break;
        default:
            break;
    }
}

// Runs on each entry to play, so also after the pause menu, a popup or a checkpoint reset, not
// just at the start of a level.
void SceneGame::initGame() {
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->getGameCamera()->setClipping(GAME_NEAR_CLIP, INTRO_FAR_CLIP);
    }
    if (m_achievements)
        m_achievements->registerLevelStart(levelIndex());
}

void SceneGame::initMenuPaused() {
    QuadManager* quads = m_engine->getQuadManager();
    quads->setMeshVisible(quadmeshes::PAUSE_BUTTON, false);
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->menuPause();
    }
    // The flash belongs to the step from play into pause. Coming back from an options or help
    // window, the previous state is that window's and nothing flashes.
    if (m_previousState == STATE_PLAYING)
        quads->playAnim(quadanims::PAUSE_FLASH, 2);
}

void SceneGame::resumeMenuPaused() {
    TallyManager::getInstance()->trackResumeLevel(levelIndex());
    // Without a remembered state the resume goes to play. The memory is cleared after the
    // transition so that the next pause can record its own starting state.
    int const back = m_stateBeforePausing != STATE_NONE ? m_stateBeforePausing : STATE_PLAYING;
    stateTransition(back);
    m_stateBeforePausing = STATE_NONE;
}

// Order of the reset: the map goes back to its checkpoint first, then the cameras take up the
// runners again, then play is entered, and the ghost and normal speed follow.
void SceneGame::resetCheckpoint() {
    if (m_map)
        m_map->resetCheckpoint();
    for (int i = 0; i < m_screenCount; ++i) {
        GameScreen* screen = m_screens[i];
        if (screen && screen->getPlayerObject())
            screen->getGameCamera()->startSmoothTracking(screen->getPlayerObject(), true);
    }
    stateTransition(STATE_PLAYING);
    if (m_ghostRunner && m_map)
        m_map->addObject(m_ghostRunner);
    // Both lines are needed. With the timer left running, updateGame would ask for slow motion
    // again on the next frame; with only the timer cleared, nothing would lift the factor from
    // 0.3, since updateGame touches it only while the timer is above zero.
    clearGameTimeFactor();
    m_combatTime = 0;
}

void SceneGame::triggerPopupBox(int stringId) {
    // A scene that never started (tests of its play screens alone) opens no window.
    if (!m_started)
        return;
    auto* box = new UI::PopupBox(stringId);
    // The box deletes itself when closed, so the scene keeps no pointer to it.
    box->setDeleteOnClosed(true);
    m_engine->getWindowStore()->pushWindow(box);
    // Taken before the transition replaces m_state. When the box reports a result, updateState
    // goes back through stateTransition, so the entry code of that state runs again.
    m_popupReturnState = m_state;
    stateTransition(STATE_POPUP_BOX);
}

void SceneGame::updateSoundOptions() {
    int result = 0;
    if (windowResult(result)) {
        m_engine->getWindowStore()->clearWindowResult();
        stateTransition(STATE_PAUSED);
    }
}

void SceneGame::initMediaPicker() {
    // The game's music is silenced while the picker is up; updateMediaPicker resumes it.
    if (BGMusic* music = m_engine->getBGMusic())
        music->suspend();
    if (MediaPicker* picker = m_engine->getMediaPicker())
        picker->activate(midp::DisplayIPhone::getStaticDisplay());
}

void SceneGame::updateMediaPicker() {
    midp::DisplayIPhone* display = midp::DisplayIPhone::getStaticDisplay();
    // The picker counts as closed once the display shows the engine again. With no display there
    // is nothing to wait for, and the scene goes straight back to pause.
    if (display && display->getCurrent() != m_engine)
        return;
    if (BGMusic* music = m_engine->getBGMusic())
        music->resume();
    stateTransition(STATE_PAUSED);
}

// The closing screen is drawn by the engine's loading screen code. deinitState releases it when
// this state is left.
void SceneGame::initFinishedGameStory() {
    m_engine->initLoadingScreen(FINISHED_STORY_SCREEN);
    m_finishedStoryTimer = FINISHED_STORY_MS;
}

void SceneGame::updateFinishedGameStory(int dt) {
    // The fade seen here is the one a tap starts in pointerReleased, after the timer has run out.
    if (m_engine->isFadedOut())
        m_engine->changeScene(SCENE_MENU, MENU_MAIN_MENU);
    m_finishedStoryTimer -= dt;
    m_engine->updateLoading(dt);
}

void SceneGame::renderFinishedGameStory(midp::Graphics* g) {
    m_engine->renderLoading(g);
    // The picture is drawn from the first frame, the prompt once the timer has reached zero.
    if (!g || m_finishedStoryTimer > 0)
        return;
    TextManager* text = m_engine->getTextManager();
    text->drawString(g, TEXT_TAP_TO_START, fonts::LABEL, screenWidth(m_engine) / 2,
                     screenHeight(m_engine) - text->getLineHeight(fonts::LABEL) - 6, 10);
}

// ---------------------------------------------------------------------------------------------
// The frame

void SceneGame::update(int dt) {
    // The effect volume aims at silence unless this frame's state runs updateGame, which sets the
    // target back to the user's volume. In pause or behind a window the target stays 0, so the
    // effects die away with no code in those states. updateEffectVolume comes last to work with
    // the target the frame has settled on.
    m_effectVolumeFilter.setTargetValue(0.0f);
    // Added before the state runs: stateTransition zeroes the time, so a state entered during this
    // frame starts from 0 and not from dt.
    m_timeInState += dt;
    updateState(dt);
    updateTopMessage(dt);
    updateEffectVolume(dt);
}

void SceneGame::updateState(int dt) {
    int result = 0;
    UI::WindowStore* windows = m_engine->getWindowStore();
    switch (m_state) {
        case STATE_LOADING:
            updateLoading(dt);
            // Loading ends in two stages. When the marker has reached 100 a tap starts the fade
            // (see pointerReleased), and only when the screen is fully faded is the level handed
            // over, hiding the change.
            if (getLoadingMarker() == LOADING_DONE && m_engine->isFadedOut() &&
                !m_engine->isFading())
                finishLoading();
            break;
        case STATE_INTRO_CAMERA:
            updateGame(dt);
            // The first screen's camera decides for both halves of a split screen. Races and
            // multiplayer levels go through the countdown, other levels straight to play.
            if (m_screens[0] && !m_screens[0]->getGameCamera()->isAnimating()) {
                LevelData* levels = AppEngine::getLevelData();
                stateTransition(levels->isRaceMode() || levels->isMultiplayerMode()
                                    ? STATE_RACE_START
                                    : STATE_PLAYING);
            }
            break;
        case STATE_RACE_START:
            updateGame(dt);
            if (m_screens[0] && !m_screens[0]->isInRaceStart())
                stateTransition(STATE_PLAYING);
            break;
        case STATE_PLAYING:
            // The clock runs in this state alone, so the intro, countdown, fades and pauses cost
            // no race time. It comes before updateGame and thus uses the time factor left by the
            // previous frame.
            updateRaceTime(dt);
            updateGame(dt);
            break;
        case STATE_FADE_OUT:
            // The world keeps moving under the fade.
            updateGame(dt);
            if (m_engine->isFadedOut() && !m_engine->isFading()) {
                // stateTransition refuses to leave STATE_FADE_OUT, so the state is reset by hand
                // first. As a result the target state sees STATE_NONE as its previous state, not
                // the state that asked for the fade.
                m_state = STATE_NONE;
                stateTransition(m_fadeTargetState);
            }
            break;
        case STATE_PAUSED:
            // Only the screens, which hold the menu, get their update. Objects, race clock and
            // combat timer stand still.
            for (int i = 0; i < m_screenCount; ++i) {
                if (m_screens[i])
                    m_screens[i]->update(dt);
            }
            break;
        case STATE_GAME_OPTIONS:
            if (windowResult(result)) {
                windows->clearWindowResult();
                stateTransition(STATE_PAUSED);
                m_engine->saveGameOptions();
            }
            break;
        case STATE_SOUND_OPTIONS:
            updateSoundOptions();
            break;
        case STATE_POPUP_BOX:
            if (windowResult(result)) {
                windows->clearWindowResult();
                stateTransition(m_popupReturnState);
            }
            break;
        case STATE_CAMERAS:
            // A cutscene moves the cameras while the level's objects wait; play goes on when the
            // first screen's animation ends.
            for (int i = 0; i < m_screenCount; ++i) {
                if (m_screens[i])
                    m_screens[i]->updateCamera(dt);
            }
            if (m_screens[0] && !m_screens[0]->getGameCamera()->isAnimating())
                stateTransition(STATE_PLAYING);
            break;
        case STATE_HELP:
        case STATE_ABOUT:
            if (windowResult(result)) {
                windows->clearWindowResult();
                stateTransition(STATE_PAUSED);
            }
            break;
        case STATE_RESTART:
            // Entering this state starts no fade. It waits for one begun by whoever asked for the
            // restart, and STATE_QUIT below does the same.
            if (m_engine->isFadedOut() && !m_engine->isFading())
                resetLevel(STATE_INTRO_CAMERA);
            break;
        case STATE_NEXT_LEVEL: {
            LevelData* levels = AppEngine::getLevelData();
            if (levels->isCurrentLevelLastStory()) {
                stateTransition(STATE_END_OF_STORY);
                // The end-of-story state leaves for the menu as soon as it finds the engine faded
                // out, so the screen must start to fade in before its first update.
                m_engine->startFadeIn(true);
            } else {
                levels->nextStoryLevel();
                m_engine->changeScene(SCENE_GAME);
            }
            ADManager::GetInstance()->ShowADInterstitial(false);
            break;
        }
        case STATE_QUIT:
            if (m_engine->isFadedOut() && !m_engine->isFading())
                m_engine->changeScene(SCENE_MENU, MENU_MAIN_MENU_RETURN);
            break;
        case STATE_END_OF_STORY:
            updateFinishedGameStory(dt);
            break;
        case STATE_MUSIC_PICKER:
            updateMediaPicker();
            break;
        case STATE_UPLOAD_OFFER:
            updateUploadOffer();
            break;
        case STATE_DISPLAY_NAME:
            updateDisplayName();
            break;
        case STATE_UPLOAD_WAIT:
            updatePylonWait();
            break;
        case STATE_LEAVE:
            if (m_engine->isFadedOut() && !m_engine->isFading())
                stateTransition(m_exitState);
            break;
        case STATE_CHALLENGE_USER:
            updateChallengeUser();
            break;
        case STATE_CHALLENGE_COMMENT:
            updateChallengeComment();
            break;
        default:
            break;
    }
}

// One game step on two clocks. Sound, achievements and objects get the scaled time and slow down
// together; touches, tilt, cameras, overlays and the combat timer get the real time, so the
// controls stay as quick as before.
void SceneGame::updateGame(int dt) {
    SoundManager* sounds = m_engine->getSoundManager();
    m_effectVolumeFilter.setTargetValue(sounds->getVolumeSFX());
    // The filter takes the real time, before the factor is read. Given scaled time, slow motion
    // would stretch its own easing.
    m_gameTimeFilter.update(dt);
    int const scaled = static_cast<int>(getGameTimeFactor() * static_cast<float>(dt));
    updateSound(scaled);
    if (m_achievements)
        m_achievements->update(scaled);
    // Touches and tilt are read before the objects move, so input acts in the same step; the
    // overlays are updated afterwards and show where the objects ended up.
    updateScreensBeforeWorld(dt);
    if (m_map) {
        m_map->updateObjects(scaled);
        m_map->updateObjectCollisions();
        m_map->updateChunkVisibility(scaled);
    }
    // The state is tested again because objects can change it through the host during the step. If
    // the level-complete screen is now up, slow motion and overlays are left alone.
    if (m_state == STATE_LEVEL_COMPLETE)
        return;
    if (m_combatTime > 0) {
        // Counts real ms: with frames of 33 ms, 1750 is down to 1 after 53 frames, still slow, and
        // the 54th takes it to -32 and sets the target back to 1. From then on this block is
        // skipped, so it does not override a factor set elsewhere. Counted in scaled time the
        // effect would last over three times as long.
        m_combatTime -= dt;
        setGameTimeFactor(m_combatTime < 1 ? 1.0f : SLOW_MOTION);
    }
    updateScreensAfterWorld(dt);
}

// Works without an engine too: then the animations are left out and the touches and cameras still
// run.
void SceneGame::updateScreensBeforeWorld(int dt) {
    AppEngine* engine = m_engine;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && engine)
            m_screens[i]->updateEffectAnims(*engine->getQuadManager(), dt);
    }
    if (engine)
        engine->getQuadManager()->updateAnim(quadanims::STAR_METER, dt);
    // The real scene reads the tilt itself; tests that drive the world set it.
    if (m_started)
        updateAccelerometer(dt);
    // Gestures of both screens are applied before either camera moves, so the cameras follow
    // runners that have their orders for this frame.
    for (int i = 0; i < m_screenCount; ++i) {
        if (!m_screens[i])
            continue;
        m_screens[i]->updatePointers(dt);
        m_screens[i]->applyGestures();
    }
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->updateCamera(dt);
    }
}

void SceneGame::updateScreensAfterWorld(int dt) {
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->update(dt);
    }
}

void SceneGame::updateAccelerometer(int dt) {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (midp::AccelerometerIPhone* accelerometer =
            midp::AccelerometerIPhone::getStaticAccelerometer())
        accelerometer->getRawXYZ(&x, &y, &z);
    // The angle of y against the plane of the other two axes lies between -90 and 90 degrees; the
    // factor turns it to the range 1 to -1. With y = -0.5, x = 0.866 and z = 0 the angle is -30
    // degrees and the target about 0.33. Without an accelerometer all three are 0 and the tilt
    // eases to level.
    float const angle = std::atan2(y, std::sqrt(x * x + z * z));
    m_tiltFilter.setTargetValue(angle * (-2.0f / static_cast<float>(M_PI)));
    float const old = m_tiltFilter.getFilteredValue();
    m_tiltFilter.update(dt);
    m_tilt = m_tiltFilter.getFilteredValue();
    // The speed comes from the filtered values, so sensor jitter is damped in it as well: from
    // 0.10 to 0.12 in 20 ms is 1.0 per second. A frame of 0 ms keeps the last speed instead of
    // dividing by zero.
    if (dt > 0)
        m_tiltVelocity = (m_tilt - old) * 1000.0f / static_cast<float>(dt);
}

void SceneGame::updateRaceTime(int dt) {
    LevelData* levels = AppEngine::getLevelData();
    float const factor = getGameTimeFactor();
    // Outside the time-limit mode the clock counts up without a limit. In both directions it
    // follows the time factor, so slow motion slows the race time too.
    if (levels->getGameMode() != LevelData::MODE_MULTIPLAYER_TIME_LIMIT) {
        m_raceTime = static_cast<int>(static_cast<float>(m_raceTime) + dt * factor);
        return;
    }
    int const old = m_raceTime;
    m_raceTime = static_cast<int>(static_cast<float>(m_raceTime) - dt * factor);
    SoundManager* sounds = m_engine->getSoundManager();
    // One tick for each frame that crosses a whole second in the last ten. From 10010 to 9977 the
    // seconds go from 10 to 9 and it ticks; from 9977 to 9944 both are 9 and it stays quiet.
    if (m_raceTime <= 9999 && m_raceTime / 1000 != old / 1000)
        sounds->playEvent(soundevents::TICK, 1.0f);
    if (m_raceTime <= 0) {
        completeLevel();
        sounds->playEvent(soundevents::TIME_UP, 1.0f);
        // Leaves here so that the check of the collected bags below cannot complete the level a
        // second time in this frame.
        return;
    }
    // Where combat is allowed the time limit alone ends the race here; otherwise it also ends
    // early once the players together hold all the collectables of the map.
    if (levels->isMultiplayerCombatAllowed() || !m_map)
        return;
    int collected = 0;
    for (int i = 0; i < m_screenCount; ++i) {
        // A slot that holds no player adds nothing to the sum.
        if (GameObjectPlayer* p = GameObjectPlayer::fromObject(m_players[i].get()))
            collected += p->getNumCollectablesCollected();
    }
    if (collected == m_map->getNumCollectablesTotal()) {
        completeLevel();
        sounds->playEvent(soundevents::TIME_UP, 1.0f);
    }
}

// Sets only the target; updateGame eases the factor towards it frame by frame.
void SceneGame::setGameTimeFactor(float factor) {
    m_gameTimeFilter.setTargetValue(factor);
}

// Sets the target and the current value together, so normal speed is back at once with no easing.
void SceneGame::clearGameTimeFactor() {
    m_gameTimeFilter.setTargetValue(1.0f);
    m_gameTimeFilter.setSteadyState(1.0f);
}

void SceneGame::holdGameTimeFactor(float factor) {
    m_gameTimeFilter.setTargetValue(factor);
    m_gameTimeFilter.setSteadyState(factor);
}

float SceneGame::getGameTimeFactor() const {
    return m_gameTimeFilter.getFilteredValue();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void SceneGame::render(midp::Graphics* g) {
    switch (m_state) {
        case STATE_LOADING:
            renderLoading(g);
            break;
        case STATE_INTRO_CAMERA:
        case STATE_RACE_START:
        case STATE_PLAYING:
        case STATE_FADE_OUT:
        case STATE_CAMERAS:
            renderGame(g);
            renderTopMessage(g);
            break;
        case STATE_LEVEL_COMPLETE:
        case STATE_UPLOAD_OFFER:
        case STATE_DISPLAY_NAME:
        case STATE_UPLOAD_WAIT:
        case STATE_CHALLENGE_USER:
        case STATE_CHALLENGE_COMMENT:
            renderLevelComplete(g);
            break;
        case STATE_LEVEL_COMPLETE_SPLIT:
        case STATE_PAUSED:
        case STATE_POPUP_BOX:
        case STATE_ABOUT:
            renderGame(g);
            break;
        case STATE_GAME_OPTIONS:
        case STATE_SOUND_OPTIONS:
        case STATE_HELP:
            renderGame(g);
            if (g)
                m_engine->renderBgFade(g);
            break;
        case STATE_END_OF_STORY:
            renderFinishedGameStory(g);
            break;
        // States not listed, such as STATE_RESTART, STATE_NEXT_LEVEL and STATE_MUSIC_PICKER, draw
        // nothing of their own.
        default:
            break;
    }
}

void SceneGame::renderGame(midp::Graphics* g) {
    for (int i = 0; i < m_screenCount; ++i) {
        GameScreen* screen = m_screens[i];
        if (!screen)
            continue;
        // Culling is done per screen, right before that screen is drawn, because each has its own
        // camera. It also runs when g is null; only the drawing is skipped then.
        if (m_map) {
            m_map->cullView(screen->getCameraFrustum());
            m_map->updateObjectCulling(i, screen->getCameraFrustum());
        }
        // In split screen 1 - i is the other half (0 gives 1, 1 gives 0), so the arrow of each
        // half points to the other runner.
        if (m_screenCount == 2 && m_screens[1 - i])
            screen->setupLocatorQuadForRender(m_screens[1 - i]->getPlayerObject());
        if (g)
            screen->render(g);
    }
}

// ---------------------------------------------------------------------------------------------
// The objective banner

void SceneGame::startTopMessage(int firstId, int secondId) {
    float const width = static_cast<float>(screenWidth(m_engine));
    m_topMessageFirst = firstId;
    m_topMessageSecond = secondId;
    m_topMessagePhase = 0;
    // Despite their names, both interpolators hold horizontal positions: m_topMessageX that of the
    // first line, m_topMessageY that of the second. On a display 480 wide the first line slides
    // from 720 to the middle at 240, while the second waits off the left edge at -300.
    m_topMessageX.start(1.5f * width, width / 2, 1000, InterpolationTimed::EASE_OUT_QUADRATIC);
    m_topMessageY.start(-300.0f, -300.0f, 1000, InterpolationTimed::LINEAR);
}

void SceneGame::updateTopMessage(int dt) {
    if (m_topMessageFirst == NO_STRING && m_topMessageSecond == NO_STRING)
        return;
    m_topMessageX.update(dt);
    m_topMessageY.update(dt);
    // Both lines are given equal durations in each phase, so the end of the first stands for both.
    if (!m_topMessageX.isFinished())
        return;
    float const width = static_cast<float>(screenWidth(m_engine));
    // The phase is the step that has just finished, and its case starts the next one. In order:
    // the first line slides in (1 s), holds (5 s), gives way to the second (1 s), which holds (5
    // s) and leaves (1 s), 13 s in all. An absent line keeps its time but is not drawn.
    switch (m_topMessagePhase) {
        case 0:
            m_topMessageX.start(width / 2, width / 2, 5000, InterpolationTimed::LINEAR);
            m_topMessageY.start(-300.0f, -300.0f, 5000, InterpolationTimed::LINEAR);
            break;
        case 1:
            m_topMessageX.start(width / 2, -width / 2, 1000, InterpolationTimed::EASE_IN_QUADRATIC);
            m_topMessageY.start(-300.0f, 10.0f, 1000, InterpolationTimed::EASE_OUT_QUADRATIC);
            break;
        case 2:
            m_topMessageX.start(-width / 2, -width / 2, 5000, InterpolationTimed::LINEAR);
            m_topMessageY.start(10.0f, 10.0f, 5000, InterpolationTimed::LINEAR);
            break;
        case 3:
            m_topMessageX.start(-width / 2, -width / 2, 1000, InterpolationTimed::LINEAR);
            m_topMessageY.start(10.0f, -300.0f, 1000, InterpolationTimed::EASE_IN_QUADRATIC);
            break;
        default:
            // Clearing both ids ends the banner: the test at the top then stops further updates,
            // and renderTopMessage draws neither line.
            m_topMessageFirst = NO_STRING;
            m_topMessageSecond = NO_STRING;
            break;
    }
    ++m_topMessagePhase;
}

void SceneGame::renderTopMessage(midp::Graphics* g) {
    if (!g)
        return;
    TextManager* text = m_engine->getTextManager();
    if (m_topMessageFirst != NO_STRING)
        text->drawString(g, m_topMessageFirst, fonts::TITLE,
                         static_cast<int>(m_topMessageX.getCurrentValue()), 50, 66);
    if (m_topMessageSecond != NO_STRING)
        text->drawString(g, m_topMessageSecond, fonts::SUBTITLE,
                         static_cast<int>(m_topMessageY.getCurrentValue()),
                         screenHeight(m_engine) - 20, 65);
}

// ---------------------------------------------------------------------------------------------
// Touches

void SceneGame::pointerPressed(int x, int y, int id, int /*tapCount*/) {
    if (takesTouches(m_state)) {
        screensPointerPressed(x, y, id);
    } else if (m_state == STATE_LOADING || m_state == STATE_END_OF_STORY) {
        // Starts a possible tap and marks where a drag would begin. m_dragged stays set after a
        // drag until the next press.
        m_dragged = false;
        m_lastDragY = static_cast<float>(y);
    }
}

void SceneGame::pointerDragged(int x, int y, int id) {
    if (takesTouches(m_state)) {
        screensPointerDragged(x, y, id);
    } else if (m_state == STATE_LOADING || m_state == STATE_END_OF_STORY) {
        if (m_engine->isFading())
            return;
        m_dragged = true;
        // The finger takes over from the automatic scroll until it is lifted. Movement is measured
        // from the last event, so 50 pixels down add 0.1 to the scroll value.
        m_engine->setScrollingLoad(false);
        m_engine->setLoadingScrollValue(m_engine->getLoadingScrollValue() +
                                        (static_cast<float>(y) - m_lastDragY) * 0.002f);
        m_lastDragY = static_cast<float>(y);
    }
}

void SceneGame::pointerReleased(int /*x*/, int /*y*/, int id) {
    // A release counts as a tap only if the finger did not drag and no fade is running or
    // complete. This keeps scrolling from leaving the screen and a second tap from starting the
    // fade again.
    bool const still = !m_engine->isFading() && !m_engine->isFadedOut() && !m_dragged;
    if (m_state == STATE_END_OF_STORY) {
        m_engine->setScrollingLoad(true);
        if (m_finishedStoryTimer <= 0 && still)
            m_engine->startFadeOut(true, FADE_WHITE);
    } else if (m_state == STATE_LOADING) {
        m_engine->setScrollingLoad(true);
        // Before the loader is done a tap has no effect beyond giving the scroll back. Afterwards
        // it starts the fade that updateState waits for.
        if (getLoadingMarker() == LOADING_DONE && still) {
            m_engine->startFadeOut(true, FADE_WHITE);
            ADManager::GetInstance()->ShowADInterstitial(false);
            ADManager::GetInstance()->CloseADBanner();
        }
    } else if (takesTouches(m_state)) {
        screensPointerReleased(id);
    }
}

bool SceneGame::screensPointerPressed(int x, int y, int id) {
    if (!takesTouches(m_state))
        return false;
    // Screens are asked in index order and the first to accept the touch ends the search, so one
    // press never goes to both.
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && m_screens[i]->pointerPressed(x, y, id)) {
            // A touch id is one finger: a screen still holding it lost its release.
            for (int j = 0; j < m_screenCount; ++j) {
                if (j != i && m_screens[j])
                    m_screens[j]->forgetPointer(id);
            }
            return true;
        }
    }
    return false;
}

bool SceneGame::screensPointerDragged(int x, int y, int id) {
    if (!takesTouches(m_state))
        return false;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && m_screens[i]->pointerDragged(x, y, id))
            return true;
    }
    return false;
}

bool SceneGame::screensPointerReleased(int id) {
    if (!takesTouches(m_state))
        return false;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i] && m_screens[i]->pointerReleased(id))
            return true;
    }
    return false;
}
