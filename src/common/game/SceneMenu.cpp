#include "game/SceneMenu.h"

#include "UIWindows/AboutMenu.h"
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/GameOptions.h"
#include "UIWindows/Window.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/LanternApp.h"
#include "game/LevelData.h"
#include "game/PylonChecks.h"
#include "game/TallyManager.h"
#include "game/world/GameCamera.h"
#include "game/world/GameCommon.h"
#include "generic/Anchors.h"
#include "generic/AnimationManager.h"
#include "generic/AnimationManager3D.h"
#include "generic/FBConnection.h"
#include "generic/FontIds.h"
#include "generic/M3GAssets.h"
#include "generic/MediaPicker.h"
#include "generic/QuadIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/Display.h"
#include "microedition/OutputStream.h"
#include "microedition/Runtime.h"
#include "microedition/System.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/BGMusic.h"
#include "support/QuadManager.h"
#include "text/StringConstants.h"

#include <cmath>

namespace {

using S = StringConstants;
using UI::WindowStore;

// The scene's own screens.
UI::Window* makeAchievementWindow() {
    return new UI::AchievementWindow();
}

UI::Window* makePendingChallengeWindow(std::string const& challengeId, std::string const& alert) {
    return new UI::PendingChallengeWindow(challengeId, alert);
}

void setAboutMenuHidden(UI::Window* window, bool hidden) {
    if (auto* menu = dynamic_cast<UI::AboutMenu*>(window))
        menu->setHidden(hidden);
}

bool getSoundLevels(UI::Window* window, float& effects, float& music) {
    auto* sound = dynamic_cast<UI::SoundOptions*>(window);
    if (!sound)
        return false;
    effects = sound->getEffectsLevel();
    music = sound->getMusicLevel();
    return true;
}

constexpr SceneMenu::ScreenHooks DEFAULT_HOOKS{
    .makeAchievementWindow = makeAchievementWindow,
    .makePendingChallengeWindow = makePendingChallengeWindow,
    .setAboutMenuHidden = setAboutMenuHidden,
    .getSoundLevels = getSoundLevels,
};

SceneMenu::ScreenHooks g_hooks = DEFAULT_HOOKS;

constexpr int INTRO_LAST_KEY = 5;
constexpr int INTRO_SCOPE = 128;
constexpr float TICKER_SPEED = 0.05f;
constexpr float JERK_SPEED = 0.002f;
// Anchors as the drawing calls give them (bit 2 centre, 4 right, 16 middle, 32 bottom).

// The window each window-driven state opens on entry (-1: none).
constexpr int windowTypeOf(int state) {
    switch (state) {
        case SceneMenu::LEVEL_SELECT_STORY:
            return WindowStore::CHAPTER_SELECT_STORY;
        case SceneMenu::LEVEL_SELECT_SPEEDRUN:
            return WindowStore::CHAPTER_SELECT_SPEEDRUN;
        case SceneMenu::LEVEL_SELECT_MULTIPLAYER:
            return WindowStore::CHAPTER_SELECT_MULTIPLAYER;
        case SceneMenu::SOUND_OPTIONS:
            return WindowStore::SOUND_OPTIONS;
        case SceneMenu::GAME_OPTIONS:
            return WindowStore::GAME_OPTIONS;
        case SceneMenu::HELP:
            return WindowStore::HELP;
        case SceneMenu::ABOUT_MENU:
            return WindowStore::ABOUT_MENU;
        case SceneMenu::ABOUT:
            return WindowStore::ABOUT;
        case SceneMenu::PLEASE_WAIT:
            return WindowStore::PLEASE_WAIT;
        case SceneMenu::LEADERBOARD:
            return WindowStore::LEADERBOARD;
        case SceneMenu::UNLOCKABLES:
            return WindowStore::UNLOCKABLES;
        case SceneMenu::LANGUAGE:
            return WindowStore::LANGUAGE;
        case SceneMenu::EXIT_TO_BROWSER_1:
        case SceneMenu::EXIT_TO_BROWSER_2:
        case SceneMenu::EXIT_TO_BROWSER_3:
            return WindowStore::EXIT_TO_BROWSER_CONFIRM;
        case SceneMenu::NEW_GAME_CONF:
            return WindowStore::NEW_GAME_CONFIRM;
        case SceneMenu::TUTORIAL_CONF:
            return WindowStore::TUTORIAL_CONFIRM;
        case SceneMenu::CHALLENGE_CONF:
            return WindowStore::CHALLENGE_CONFIRM;
        case SceneMenu::ENABLE_SHARE_DATA_CONF:
            return WindowStore::ENABLE_SHARE_DATA_CONFIRM;
        case SceneMenu::DISABLE_SHARE_DATA_CONF:
            return WindowStore::DISABLE_SHARE_DATA_CONFIRM;
        case SceneMenu::SHARE_DATA_ENABLED:
            return WindowStore::SHARE_DATA_ENABLED_CONFIRM;
        case SceneMenu::SHARE_DATA_DISABLED:
            return WindowStore::SHARE_DATA_DISABLED_CONFIRM;
        case SceneMenu::GAME_COMPLETE_RESULTS:
            return WindowStore::END_OF_GAME_RESULTS;
        case SceneMenu::NO_STORAGE:
        case SceneMenu::SAVE_ERROR:
            // A save that failed is told in the storage notice's words: progress is not saved.
            return WindowStore::NO_STORAGE;
        default:
            return -1;
    }
}

// The player platform's logo (screen id) and the banner placement each state sets on entry;
// -1 none, -2 (banner) hidden.
struct Placement {
    int corvid;
    int banner;
};
constexpr Placement placementOf(int state) {
    switch (state) {
        case SceneMenu::TITLE:
            return {-1, 0};
        case SceneMenu::MAIN_MENU:
        case SceneMenu::MAIN_MENU_RETURN:
            return {1, 1};
        case SceneMenu::LEVEL_SELECT_STORY:
            return {2, -1};
        case SceneMenu::ACHIEVEMENTS:
            return {3, 10};
        case SceneMenu::MEDIA_PICKER:
            return {-1, -2};
        case SceneMenu::ABOUT_MENU:
            return {-1, 2};
        case SceneMenu::LEADERBOARD:
            return {4, -1};
        case SceneMenu::UNLOCKABLES:
            return {5, 9};
        case SceneMenu::LANGUAGE:
            return {-1, 2};
        case SceneMenu::NEW_GAME_CONF:
            return {-1, 3};
        case SceneMenu::ENABLE_SHARE_DATA_CONF:
        case SceneMenu::DISABLE_SHARE_DATA_CONF:
        case SceneMenu::SHARE_DATA_ENABLED:
        case SceneMenu::SHARE_DATA_DISABLED:
            return {-1, 11};
        default:
            return {-1, -1};
    }
}

// States after which the logo stays up.
bool keepsCorvid(int state) {
    switch (state) {
        case SceneMenu::TITLE:
        case SceneMenu::MAIN_MENU:
        case SceneMenu::LEVEL_SELECT_STORY:
        case SceneMenu::ACHIEVEMENTS:
        case SceneMenu::LEADERBOARD:
        case SceneMenu::UNLOCKABLES:
        case SceneMenu::MAIN_MENU_RETURN:
            return true;
        default:
            return false;
    }
}

bool isMainMenu(int state) {
    return state == SceneMenu::MAIN_MENU || state == SceneMenu::MAIN_MENU_RETURN;
}

void playSound(int event) {
    if (AppEngine* engine = AppEngine::getCanvas())
        engine->getSoundManager()->playEvent(event, SoundManager::MAX_VOLUME);
}

void openUrl(midp::String* url) {
    if (auto* runtime = dynamic_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime()))
        runtime->launchBrowser(url);
}

}  // namespace

void SceneMenu::setScreenHooks(ScreenHooks const& hooks) {
    g_hooks = hooks;
}

SceneMenu::ScreenHooks const& SceneMenu::getScreenHooks() {
    return g_hooks;
}

// The states the windows ask for by the link's names.
static_assert(UI::MenuSceneLink::STATE_NONE == SceneMenu::NONE);
static_assert(UI::MenuSceneLink::STATE_ABOUT_TEXT == SceneMenu::ABOUT);
static_assert(UI::MenuSceneLink::STATE_START_LEVEL == SceneMenu::TO_GAME);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_WEBSITE == SceneMenu::EXIT_TO_BROWSER_1);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_MORE_GAMES == SceneMenu::EXIT_TO_BROWSER_2);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_PRIVACY == SceneMenu::EXIT_TO_BROWSER_3);
static_assert(UI::MenuSceneLink::STATE_CHALLENGE_CONFIRM == SceneMenu::CHALLENGE_CONF);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_ENABLE_SHARING == SceneMenu::ENABLE_SHARE_DATA_CONF);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_DISABLE_SHARING ==
              SceneMenu::DISABLE_SHARE_DATA_CONF);

SceneMenu::SceneMenu(AppEngine* engine)
    : Scene(engine), m_introText(engine ? engine->getTextManager() : nullptr) {}

SceneMenu::~SceneMenu() {
    if (m_engine->getSceneMenu() == this)
        m_engine->setSceneMenu(nullptr);
    if (m_engine->getMenuSceneLink() == this)
        m_engine->setMenuSceneLink(nullptr);
    if (M3GAssets* assets = AppEngine::getM3GAssets())
        assets->freeCaches(ASSET_CACHE);
}

// ---------------------------------------------------------------------------------------------
// Scene

void SceneMenu::start(int state) {
    AppEngine& engine = *m_engine;
    engine.setSceneMenu(this);
    engine.setMenuSceneLink(this);
    engine.saveRMSAppSettings();
    m_loadingStep.store(1);
    setLoadingMarker(0);
    LevelData* levels = AppEngine::getLevelData();
    if (levels && levels->isGameNewlyCompleted()) {
        levels->setGameNotNewlyCompleted();
        state = GAME_COMPLETE_RESULTS;
    }
    m_targetState = static_cast<MenuState>(state);
    // One line for whoever runs the program: which screen the menu was asked to open.
    midp::System::println(("Menu scene: opening state " + std::to_string(state)).c_str());
    m_currentState = LOADING;
    SoundManager* sound = engine.getSoundManager();
    sound->setVolumeGlobal(SoundManager::MAX_VOLUME);
    sound->setVolumeGroup(1, SoundManager::MAX_VOLUME);
    sound->setListenerPosition(0, 0, 0);
    sound->setListenerVelocity(0, 0, 0);
    if (BGMusic* music = engine.getBGMusic())
        music->playMusic(0, 2);
    initState();
}

void SceneMenu::pause() {
    if (MenuMainSubMenu* ribbon = m_mainMenu.getSelectedSubMenu())
        ribbon->transitionToIdle();
    if (BGMusic* music = m_engine->getBGMusic())
        music->suspend();
    if (m_currentState == LOADING) {
        int run = SceneLoader::RUN;
        m_loaderControl.compare_exchange_strong(run, SceneLoader::PAUSE);
    }
    qk::QKTallyManager::getInstance()->MTXpause();
}

void SceneMenu::resume() {
    if (BGMusic* music = m_engine->getBGMusic())
        music->resume();
    if (m_currentState == LOADING) {
        int paused = SceneLoader::PAUSE;
        m_loaderControl.compare_exchange_strong(paused, SceneLoader::RUN);
    }
    qk::QKTallyManager::getInstance()->MTXresume();
}

void SceneMenu::end() {
    SceneLoader::stop(m_threadLock, m_loaderThread, m_loaderControl);
    m_engine->getQuadManager()->freeQuads(quadgroups::MENU_SCENE);
    if (m_engine->getSceneMenu() == this)
        m_engine->setSceneMenu(nullptr);
    if (m_engine->getMenuSceneLink() == this)
        m_engine->setMenuSceneLink(nullptr);
}

bool SceneMenu::hasLoadingThread() const {
    return SceneLoader::isHeld(m_threadLock, m_loaderThread);
}

void SceneMenu::pointerPressed(int x, int y, int /*id*/, int /*tapCount*/) {
    if (isMainMenu(m_currentState))
        m_mainMenu.pointerPressed(x, y, m_engine->getWidth());
}

void SceneMenu::pointerDragged(int x, int y, int /*id*/) {
    if (isMainMenu(m_currentState))
        m_mainMenu.pointerDragged(x, y, m_engine->getWidth());
}

void SceneMenu::pointerReleased(int x, int y, int /*id*/) {
    QuadManager* quads = m_engine->getQuadManager();
    switch (m_currentState) {
        case TITLE:
            if (m_titleTapEnabled && m_nextState != MAIN_MENU)
                stateTransitionFade(MAIN_MENU);
            break;
        case MAIN_MENU:
        case MAIN_MENU_RETURN:
            if (m_mainMenu.pointerReleased(x, y, m_engine->getWidth()))
                jerkCityscape();
            if (y <= MenuMain::TICKER_TAP_HEIGHT && m_tickerIndex != -1) {
                qk::QKTallyManager::getInstance()->logEvent(
                    qk::QKTallyManager::EVENT_TICKER_TAPPED);
                openUrl(m_tickerURL);
            }
            break;
        case GAME_INTRO:
            if (!quads->isAnimating(quadanims::INTRO) &&
                quads->getAnimCurrentFrameIndex(quadanims::INTRO) == 1)
                quads->playAnimAcross(quadanims::INTRO, AnimPlayerQuad::FLAG_RESTART, 1,
                                      INTRO_LAST_KEY);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The state machine

void SceneMenu::stateTransition(MenuState state, bool fade) {
    if (state == m_currentState)
        return;
    m_timeInState = 0;
    m_nextState = state;
    if (m_currentState == NONE) {
        stateDeactivate();
        return;
    }
    m_fade = fade;
    if (fade)
        m_engine->startFadeOut(true);
    m_phase = PHASE_LEAVING;
}

void SceneMenu::stateDeactivate() {
    deinitState();
    m_previousState = m_currentState;
    m_currentState = m_nextState;
    m_phase = PHASE_ENTERING;
    m_timeInState = 0;
    if (m_fade)
        m_engine->startFadeIn(true);
    initState();
}

void SceneMenu::stateActivate() {
    m_phase = PHASE_ACTIVE;
    m_timeInState = 0;
}

UI::Window* SceneMenu::openWindow(int type) {
    return m_engine->getWindowStore()->createWindow(type, 0, 0, 0, 0);
}

void SceneMenu::placeBannerAndCorvid(MenuState state) {
    Placement const p = placementOf(state);
    ADManager* ads = ADManager::GetInstance();
    if (p.banner == -2)
        ads->HideADBanner();
    else if (p.banner >= 0)
        ads->SetADBannerPosition(p.banner);
    // The main menu shows the logo itself, unless a ribbon it reopens hid it.
    if (p.corvid >= 0 && !isMainMenu(state))
        qk::QKTallyManager::getInstance()->showCorvid(p.corvid);
}

void SceneMenu::initState() {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    ADManager* ads = ADManager::GetInstance();
    m_stateWindow = nullptr;
    MenuState const state = m_currentState;
    if (state == TITLE) {
        ads->OpenMultiPlayer(false);
        ads->ShowADInterstitial(false);
    }
    if (!isMainMenu(state))
        placeBannerAndCorvid(state);
    if (state == TITLE)
        ads->NeedHideBanner();
    int const type = windowTypeOf(state);
    switch (state) {
        case LOADING:
            AnimationManager::loadImage(*engine.getAnimManData(), *engine.getResourceManager(),
                                        LOADING_RUN_IMAGE);
            break;
        case TITLE:
            initTitle();
            break;
        case MAIN_MENU:
        case MAIN_MENU_RETURN:
            initMainMenu();
            break;
        case LEVEL_SELECT_STORY:
        case LEVEL_SELECT_SPEEDRUN:
        case LEVEL_SELECT_MULTIPLAYER:
            m_levelSelectWindow = m_stateWindow = openWindow(type);
            break;
        case GAME_INTRO:
            initGameIntro();
            break;
        case SOUND_OPTIONS:
            m_soundOptionsWindow = m_stateWindow = openWindow(type);
            break;
        case GAME_OPTIONS:
            m_gameOptionsWindow = m_stateWindow = openWindow(type);
            break;
        case ACHIEVEMENTS:
            if (m_achievementsWindow) {
                m_achievementsWindow->clearClosed();
                engine.getWindowStore()->pushWindow(m_achievementsWindow.get());
                m_stateWindow = m_achievementsWindow.get();
            }
            break;
        case MEDIA_PICKER:
            initMediaPicker();
            break;
        case ABOUT_MENU:
            if (m_aboutMenuWindow && g_hooks.setAboutMenuHidden) {
                g_hooks.setAboutMenuHidden(m_aboutMenuWindow, false);
            } else {
                m_aboutMenuWindow = openWindow(type);
            }
            m_stateWindow = m_aboutMenuWindow;
            break;
        case ABOUT:
            TallyManager::getInstance()->trackViewAbout();
            m_stateWindow = openWindow(type);
            break;
        case MORE_GAMES:
            qk::QKTallyManager::getInstance()->showMoreGames();
            stateTransition(MAIN_MENU);
            stateDeactivate();
            break;
        case SHARE_DATA_ENABLED:
            TallyManager::getInstance()->setEnabled(true);
            m_stateWindow = openWindow(type);
            break;
        case SHARE_DATA_DISABLED:
            TallyManager::getInstance()->setEnabled(false);
            m_stateWindow = openWindow(type);
            break;
        case GAME_COMPLETE_RESULTS:
            if (AchievementData* achievements = AppEngine::getAchievementData())
                achievements->registerGameEnd();
            m_stateWindow = openWindow(type);
            break;
        case PENDING_CHALLENGES:
            setupNextPendingChallengeNotification();
            break;
        case SAVE_ERROR:
            // Told once: the saves that fail after this say nothing more.
            engine.setSaveFileErrorTold();
            m_stateWindow = openWindow(type);
            break;
        case LAUNCHING_CHALLENGE:
            m_challengeLaunchStep = LAUNCH_START;
            break;
        default:
            if (type != -1)
                m_stateWindow = openWindow(type);
            break;
    }
    (void)quads;
}

void SceneMenu::deinitState() {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    switch (m_currentState) {
        case LOADING:
            AnimationManager::unloadImage(LOADING_RUN_IMAGE);
            break;
        case TITLE:
            quads->setGroupVisible(quadgroups::TITLE, false);
            break;
        case MAIN_MENU:
        case MAIN_MENU_RETURN:
            quads->setGroupVisible(quadgroups::MENU_RIBBONS, false);
            quads->setGroupVisible(quadgroups::TICKER, false);
            break;
        case GAME_INTRO:
            quads->setGroupVisible(quadgroups::INTRO, false);
            break;
        case SOUND_OPTIONS:
        case GAME_OPTIONS:
            engine.saveRMSAppSettings();
            break;
        case LEADERBOARD:
            if (engine.getWindowStore()->getNetworkWaitEffect()->isAnimating())
                engine.getWindowStore()->getNetworkWaitEffect()->hardStop();
            break;
        case LANGUAGE:
            engine.initAboutString();
            break;
        default:
            break;
    }
    if (!keepsCorvid(m_nextState))
        qk::QKTallyManager::getInstance()->hideCorvid();
}

// ---------------------------------------------------------------------------------------------
// The frame

bool SceneMenu::cityscapeBefore(MenuState state) const {
    switch (state) {
        case TITLE:
        case MAIN_MENU:
        case LEVEL_SELECT_STORY:
        case LEVEL_SELECT_SPEEDRUN:
        case LEVEL_SELECT_MULTIPLAYER:
        case SOUND_OPTIONS:
        case GAME_OPTIONS:
        case ACHIEVEMENTS:
        case HELP:
        case ABOUT_MENU:
        case ABOUT:
        case LEADERBOARD:
        case MAIN_MENU_RETURN:
        case GAME_COMPLETE_RESULTS:
        case PENDING_CHALLENGES:
        case LAUNCHING_CHALLENGE:
        case CHALLENGE_FAILED:
            return true;
        default:
            return false;
    }
}

void SceneMenu::update(int dt) {
    m_timeInState += dt;
    if (!m_sessionDone)
        updateSessionStep();
    if (cityscapeBefore(m_currentState))
        updateCityscape(dt);
    updateState(dt);
}

bool SceneMenu::commonPhases() {
    if (m_phase == PHASE_ENTERING) {
        stateActivate();
        return false;
    }
    if (m_phase == PHASE_LEAVING) {
        stateDeactivate();
        return false;
    }
    return true;
}

void SceneMenu::updateState(int dt) {
    AppEngine& engine = *m_engine;
    MenuState const state = m_currentState;
    switch (state) {
        case LOADING:
            updateLoading(dt);
            break;
        case MORE_GAMES:
            break;
        case TITLE:
            if (m_phase == PHASE_ENTERING && !engine.isFading())
                stateActivate();
            else if (m_phase == PHASE_ACTIVE)
                m_titleTapEnabled = true;
            else if (m_phase == PHASE_LEAVING && !engine.isFading())
                stateDeactivate();
            break;
        case MAIN_MENU:
        case MAIN_MENU_RETURN:
            updateMainMenu(dt);
            break;
        case LEVEL_SELECT_STORY:
        case LEVEL_SELECT_SPEEDRUN:
        case LEVEL_SELECT_MULTIPLAYER:
            if (m_phase == PHASE_ENTERING && !engine.isFading())
                stateActivate();
            else if (m_phase == PHASE_LEAVING && !engine.isFading())
                stateDeactivate();
            else if (m_phase == PHASE_ACTIVE)
                pollWindow(state);
            break;
        case GAME_INTRO:
            updateGameIntro(dt);
            break;
        case MEDIA_PICKER:
            if (commonPhases())
                updateMediaPicker();
            updateCityscape(dt);
            break;
        case EXIT:
            if (!engine.isFading())
                engine.endGame();
            break;
        case TO_GAME:
            if (commonPhases())
                engine.changeScene(SCENE_GAME);
            break;
        case SAVE_ERROR:
        case UNLOCKABLES:
        case LANGUAGE:
        case EXIT_TO_BROWSER_1:
        case EXIT_TO_BROWSER_2:
        case EXIT_TO_BROWSER_3:
        case NEW_GAME_CONF:
        case CHALLENGE_CONF:
        case ENABLE_SHARE_DATA_CONF:
        case DISABLE_SHARE_DATA_CONF:
        case SHARE_DATA_ENABLED:
        case SHARE_DATA_DISABLED:
            if (commonPhases()) {
                updateCityscape(dt);
                pollWindow(state);
            }
            break;
        case TUTORIAL_CONF:
            if (m_phase == PHASE_ENTERING) {
                stateActivate();
            } else if (m_phase == PHASE_LEAVING) {
                if (engine.isFadedOut())
                    stateDeactivate();
            } else {
                updateCityscape(dt);
                if (engine.isFadedOut())
                    stateTransition(GAME_INTRO);
                else
                    pollWindow(state);
            }
            break;
        case GAME_COMPLETE_RESULTS:
            // Never activated: the results answer in the entering phase.
            if (m_phase == PHASE_LEAVING) {
                if (engine.isFadedOut())
                    stateDeactivate();
            } else {
                pollWindow(state);
            }
            break;
        case LAUNCHING_CHALLENGE:
            if (commonPhases())
                updateStateLaunchingChallenge();
            break;
        case CHALLENGE_FAILED:
            // Nothing to show after a failed launch: back to the main menu.
            if (commonPhases())
                stateTransition(MAIN_MENU);
            break;
        case SOUND_OPTIONS:
            // The store deletes a closed window in the frame that reports its result: the
            // result is taken (dropping the scene's pointer) before the levels are read.
            if (commonPhases()) {
                pollWindow(state);
                updateSoundOptions();
            }
            break;
        default:
            if (commonPhases())
                pollWindow(state);
            break;
    }
}

void SceneMenu::pollWindow(int state) {
    UI::WindowStore* store = m_engine->getWindowStore();
    int result = store->getWindowResult();
    if (result != 0) {
        store->clearWindowResult();
    } else if (!m_stateWindow && state != PENDING_CHALLENGES) {
        // The screen is not part of the program: as if it had been closed with its back button.
        result = 2;
    }
    if (result == 0)
        return;
    actOnWindowResult(result);
}

void SceneMenu::actOnWindowResult(int result) {
    AppEngine& engine = *m_engine;
    switch (m_currentState) {
        case LEVEL_SELECT_STORY:
        case LEVEL_SELECT_SPEEDRUN:
        case LEVEL_SELECT_MULTIPLAYER:
            m_levelSelectWindow = nullptr;
            processMenuBack();
            break;
        case SOUND_OPTIONS:
            m_soundOptionsWindow = nullptr;
            processMenuBack();
            break;
        case GAME_OPTIONS:
            m_gameOptionsWindow = nullptr;
            processMenuBack();
            engine.saveGameOptions();
            break;
        case ABOUT_MENU:
            m_aboutMenuWindow = nullptr;
            engine.saveGameOptions();
            processMenuBack();
            break;
        case LANGUAGE:
            processMenuBack();
            engine.saveGameOptions();
            break;
        case PLEASE_WAIT:
            stateTransition(LEADERBOARD);
            stateDeactivate();
            break;
        case GAME_COMPLETE_RESULTS:
            stateTransitionFade(MAIN_MENU);
            break;
        case NO_STORAGE:
            stateTransition(TITLE);
            stateDeactivate();
            break;
        case SAVE_ERROR:
            stateTransitionFade(m_targetState);
            break;
        case EXIT_TO_BROWSER_1:
        case EXIT_TO_BROWSER_2:
        case EXIT_TO_BROWSER_3:
            if (result == 1) {
                int const link = m_currentState == EXIT_TO_BROWSER_1   ? S::URL_WEBSITE
                                 : m_currentState == EXIT_TO_BROWSER_2 ? S::URL_MORE_GAMES
                                                                       : S::URL_PRIVACY;
                midp::ReferenceCountedPointer<midp::String> const url(
                    engine.getTextManager()->getString(link));
                openUrl(url);
            }
            stateTransition(ABOUT_MENU);
            break;
        case NEW_GAME_CONF:
            stateTransition(result == 1 ? TUTORIAL_CONF : MAIN_MENU);
            break;
        case TUTORIAL_CONF:
            startNewGame(result == 1);
            break;
        case CHALLENGE_CONF:
            // The leaderboard that led here closes with its own result as the question opens:
            // only the question's answers count.
            if (result == 1)
                stateTransitionFade(TO_GAME);
            else if (result == 2)
                stateTransition(LEADERBOARD);
            break;
        case ENABLE_SHARE_DATA_CONF:
            stateTransition(result == 1 ? SHARE_DATA_ENABLED : ABOUT_MENU);
            break;
        case DISABLE_SHARE_DATA_CONF:
            stateTransition(result == 1 ? SHARE_DATA_DISABLED : ABOUT_MENU);
            break;
        case SHARE_DATA_ENABLED:
        case SHARE_DATA_DISABLED:
            stateTransition(ABOUT_MENU);
            break;
        case PENDING_CHALLENGES: {
            // The window that answered has closed and is gone with the store's closed windows;
            // its challenge is still the front of the queue, which it was made from.
            if (result == 1 || result == 2 || result == 3)
                m_pendingChallengeWindow = nullptr;
            if (result == 3) {
                engine.clearPendingChallenges();
                stateTransition(MAIN_MENU);
            } else if (result == 2) {
                engine.popPendingChallenge();
                if (engine.getPendingChallengeCount() > 0)
                    setupNextPendingChallengeNotification();
                else
                    stateTransition(MAIN_MENU);
            } else if (result == 1) {
                std::string id = engine.getNextPendingChallenge().challengeId;
                engine.popPendingChallenge();
                engine.setChallengeID(std::move(id));
                stateTransition(LAUNCHING_CHALLENGE);
            }
            break;
        }
        default:
            processMenuBack();
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void SceneMenu::updateLoading(int dt) {
    AppEngine& engine = *m_engine;
    engine.updateLoading(dt);
    engine.getLoadingRunAnimPlayer()->updateAnim(dt);
    if (m_phase == PHASE_ENTERING) {
        stateActivate();
        return;
    }
    if (m_phase == PHASE_LEAVING) {
        stateDeactivate();
        return;
    }
    if (m_loadingFinished.exchange(false)) {
        midp::ReferenceCountedPointer<midp::Thread> thread;
        {
            std::lock_guard<std::mutex> lock(m_threadLock);
            thread = m_loaderThread;
            m_loaderThread = nullptr;
        }
        if (thread)
            thread->join();
        if (engine.getSaveFileError())
            stateTransition(SAVE_ERROR);
        else
            stateTransitionFade(m_targetState);
        return;
    }
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (!m_loaderThread && m_loaderControl.load() == SceneLoader::RUN &&
        m_loadingStep.load() <= 4 && !engine.isFading()) {
        m_loaderThread = new midp::Thread(this);
        m_loaderThread->start();
    } else {
        engine.getFrameClock().sleep(SceneLoader::FRAME_SLEEP_MS);
    }
}

void SceneMenu::run() {
    SceneLoader::run(m_loaderControl, [this] { updateLoadingState(); });
}

void SceneMenu::updateLoadingState() {
    switch (m_loadingStep.load()) {
        case 1:
            setLoadingMarker(0);
            m_loadingStep.store(2);
            break;
        case 2:
            m_engine->getQuadManager()->loadQuads(quadgroups::MENU_SCENE);
            setLoadingMarker(20);
            m_loadingStep.store(3);
            break;
        case 3:
            buildCityscape();
            setLoadingMarker(50);
            m_loadingStep.store(4);
            break;
        case 4: {
            precacheAchievementsWindow();
            m_loaderControl.store(SceneLoader::STOP);
            setLoadingMarker(100);
            m_loadingStep.store(5);
            // The frame thread joins and releases the thread: the scene must outlive it.
            m_loadingFinished.store(true);
            break;
        }
        default:
            m_loaderControl.store(SceneLoader::STOP);
            break;
    }
}

void SceneMenu::precacheAchievementsWindow() {
    m_achievementsWindow.reset();
    if (!g_hooks.makeAchievementWindow)
        return;
    m_achievementsWindow.reset(g_hooks.makeAchievementWindow());
    if (m_achievementsWindow)
        m_achievementsWindow->setDeleteOnClosed(false);
}

void SceneMenu::buildCityscape() {
    AppEngine& engine = *m_engine;
    M3GAssets* assets = AppEngine::getM3GAssets();
    midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
    midp::ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    camera->setPerspective(
        90,
        static_cast<float>(engine.getHeight()) / static_cast<float>(std::max(engine.getWidth(), 1)),
        5, 550);
    world->addChild(camera);
    world->setActiveCamera(camera);
    midp::ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    background->setColorClearEnable(true);
    background->setColor(static_cast<int>(0xFFFFFFFF));
    background->setDepthClearEnable(true);
    world->setBackground(background);
    if (assets) {
        if (m3g::Node* city = assets->loadModel(CITY_MODEL, ASSET_CACHE))
            M3GAssets::addNode(world, city);
    }
    m_cameraTransform = new m3g::Transform();
    m_eyeNode = assets ? assets->loadNodeCached(EYE_NODE, ASSET_CACHE) : nullptr;
    m_targetNode = assets ? assets->loadNodeCached(TARGET_NODE, ASSET_CACHE) : nullptr;
    m_eyePlayer = new AnimPlayer3D(*engine.getAnimationManager3D());
    m_eyePlayer->setNode(m_eyeNode);
    m_eyePlayer->startAnim(CAMERA_ANIMATION, AnimPlayer3D::RESTART | AnimPlayer3D::LOOP);
    m_targetPlayer = new AnimPlayer3D(*engine.getAnimationManager3D());
    m_targetPlayer->setNode(m_targetNode);
    m_targetPlayer->startAnim(CAMERA_ANIMATION, AnimPlayer3D::RESTART | AnimPlayer3D::LOOP);
    m_camera = camera;
    m_world = world;
}

// ---------------------------------------------------------------------------------------------
// The cityscape

void SceneMenu::updateCityscape(int dt) {
    if (!m_world || !m_camera || !m_eyePlayer || !m_targetPlayer)
        return;
    if (m_jerking) {
        m_jerkProgress -= static_cast<float>(dt) * JERK_SPEED;
        if (m_jerkProgress <= 0)
            m_jerking = false;
    } else {
        m_eyePlayer->updateAnim(dt >> 2);
        m_targetPlayer->updateAnim(dt >> 2);
    }
    m3g::Transform& t = *m_cameraTransform;
    if (m_jerking) {
        float const p = m_jerkProgress;
        float const q = 1 - p;
        t.setIdentity();
        t.postTranslate(m_jumpStart.x * p + m_jumpEnd.x * q, m_jumpStart.y * p + m_jumpEnd.y * q,
                        m_jumpStart.z * p + m_jumpEnd.z * q);
        t.postRotate(p * m_jumpStartYaw + q * m_jumpEndYaw, 0, 1, 0);
        t.postRotate(p * m_jumpStartPitch + q * m_jumpEndPitch, 1, 0, 0);
    } else {
        float eye[3] = {0, 0, 0};
        float target[3] = {0, 0, 0};
        if (m_eyeNode)
            m_eyeNode->getTranslation(eye);
        if (m_targetNode)
            m_targetNode->getTranslation(target);
        GameCamera::createLookAtTransform(&t, eye[0], eye[1], eye[2], target[0], target[1],
                                          target[2], 0, 1, 0);
    }
    t.postRotate(90, 0, 0, 1);
    m_camera->setTransform(&t);
}

void SceneMenu::calculateCameraOrientationAtTime(int t, MathVector& position, float& yaw,
                                                 float& pitch) {
    position = MathVector();
    yaw = 0;
    pitch = 0;
    if (!m_eyePlayer || !m_targetPlayer)
        return;
    m_eyePlayer->setAnimTime(t);
    m_targetPlayer->setAnimTime(t);
    float eye[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    if (m_eyeNode)
        m_eyeNode->getTranslation(eye);
    if (m_targetNode)
        m_targetNode->getTranslation(target);
    position = MathVector(eye[0], eye[1], eye[2]);
    MathTrig::convertLookVectorToEulerRotationsDeg(target[0] - eye[0], target[1] - eye[1],
                                                   target[2] - eye[2], yaw, pitch);
}

void SceneMenu::jerkCityscape() {
    if (m_jerking || !m_eyePlayer)
        return;
    int const t0 = m_eyePlayer->getAnimTime();
    int const duration = m_eyePlayer->getAnimDuration();
    if (duration <= 0)
        return;
    int const r = m_engine->rand(duration >> 1);
    int const t1 = (t0 + (duration >> 2) + r) % duration;
    m_jerking = true;
    m_jerkProgress = 1.0f;
    calculateCameraOrientationAtTime(t0, m_jumpStart, m_jumpStartYaw, m_jumpStartPitch);
    calculateCameraOrientationAtTime(t1, m_jumpEnd, m_jumpEndYaw, m_jumpEndPitch);
}

void SceneMenu::renderCityscape(midp::Graphics* g) {
    if (!m_world)
        return;
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(g);
    g3d->setViewport(0, 0, m_engine->getWidth(), m_engine->getHeight());
    g3d->render(m_world);
    g3d->releaseTarget();
}

// ---------------------------------------------------------------------------------------------
// Title, intro and main menu

void SceneMenu::initTitle() {
    m_engine->getQuadManager()->setGroupVisible(quadgroups::TITLE, true);
    m_engine->startFadeIn(false);
}

void SceneMenu::initGameIntro() {
    QuadManager* quads = m_engine->getQuadManager();
    quads->setGroupVisible(quadgroups::INTRO, true);
    quads->playAnimAcross(quadanims::INTRO, AnimPlayerQuad::FLAG_RESTART, 0, 1);
    m_introText.wrapString(S::INTRO_TEXT, fonts::INTRO, m_engine->getWidth() - 40);
    m_engine->startFadeIn(true);
}

void SceneMenu::updateGameIntro(int dt) {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    if (m_phase == PHASE_ENTERING) {
        if (engine.isFadedIn())
            stateActivate();
    } else if (m_phase == PHASE_ACTIVE) {
        if (quads->getAnimCurrentFrameIndex(quadanims::INTRO) == INTRO_LAST_KEY &&
            !quads->isAnimating(quadanims::INTRO)) {
            engine.startFadeOut(false, 0xFFFFFF);
            m_phase = PHASE_LEAVING;
        } else {
            quads->updateAnim(quadanims::INTRO, dt);
        }
    } else if (engine.isFadedOut()) {
        TallyManager::getInstance()->trackNewGame();
        if (LevelData* levels = AppEngine::getLevelData()) {
            levels->resetLevelData();
            levels->setCurrentLevelByIndex(LevelData::MODE_STORY, 0);
        }
        stateTransition(TO_GAME);
        stateDeactivate();
    }
}

void SceneMenu::renderGameIntro(midp::Graphics* g) {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    TextManager* text = engine.getTextManager();
    quads->render(g);
    m_introText.draw(g, 40, 80, ANCHOR_BASELINE_LEFT);
    // The captions stand in the middle of the screen: left-aligned at 280 and 310 they sat about
    // x = 400, off the centre of the landscape screen.
    int const middle = engine.getWidth() / 2;
    text->drawString(g, S::INTRO_CAPTION_1, fonts::INTRO, middle, 360, ANCHOR_BASELINE_CENTRE);
    text->drawString(g, S::INTRO_CAPTION_2, fonts::INTRO, middle, 400, ANCHOR_BASELINE_CENTRE);
    quads->render(g, INTRO_SCOPE);
    if (quads->getAnimCurrentFrameIndex(quadanims::INTRO) != INTRO_LAST_KEY &&
        !quads->isAnimating(quadanims::INTRO)) {
        text->drawString(g, S::PROMPT_TAP_TO_CONTINUE, fonts::INTRO_PROMPT, engine.getWidth() - 50,
                         m_introText.getWrappedTextHeight() + 90, ANCHOR_TOP_RIGHT);
    }
}

void SceneMenu::initMainMenu() {
    AppEngine& engine = *m_engine;
    ADManager* ads = ADManager::GetInstance();
    ads->OpenMultiPlayer(false);
    ads->SetADBannerPosition(placementOf(m_currentState).banner);
    m_mainMenu.create();
    MenuMainSubMenu* play = m_mainMenu.getSubMenu(0);
    play->create(5, S::MENU_PLAY);
    play->append(S::MENU_NEW_GAME);
    if (LevelData* levels = AppEngine::getLevelData()) {
        if (levels->getNumUnlockedLevels() != 0)
            play->append(S::MENU_LEVEL_SELECT);
        if (levels->calcNextContinueLevel() != -1)
            play->append(S::MENU_CONTINUE);
        if (levels->isStoryLevelComplete())
            play->append(S::MENU_SPEED_RUN);
    }
    play->append(S::MENU_MULTIPLAYER);
    m_mainMenu.wrapStrings(true);
    m_mainMenu.reset();
    if (m_reopenRibbon != -1) {
        m_mainMenu.setSubMenuOpen(m_reopenRibbon, m_reopenItem);
        ads->HideADBanner();
    }
    engine.getQuadManager()->setGroupVisible(quadgroups::MENU_RIBBONS, true);
    startTickers();
    if (!m_mainMenu.isCorvidHidden())
        qk::QKTallyManager::getInstance()->showCorvid(1);
}

void SceneMenu::updateMainMenu(int dt) {
    AppEngine& engine = *m_engine;
    if (engine.getPendingChallengeCount() >= 1) {
        stateTransition(PENDING_CHALLENGES);
        stateDeactivate();
        return;
    }
    m_mainMenu.update(dt);
    if (m_phase == PHASE_ENTERING) {
        if (!engine.isFading())
            stateActivate();
        return;
    }
    if (m_phase == PHASE_LEAVING) {
        if (!engine.isFading())
            stateDeactivate();
        return;
    }
    if (!engine.isFading() && m_mainMenu.isItemSelected())
        processMenuSelect();
    if (MenuMainSubMenu* ribbon = m_mainMenu.getSelectedSubMenu()) {
        if (ribbon->isActive() || ribbon->isAnimating()) {
            m_reopenRibbon = m_mainMenu.getSelectionIndex();
            m_reopenItem = ribbon->getSelectedIndex();
        }
    }
    updateTickers(dt);
}

void SceneMenu::renderMainMenu(midp::Graphics* g) {
    m_mainMenu.render(g);
    if (m_tickerIndex == -1)
        return;
    qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
    int const count = sdk->getTickerCount();
    if (count <= 0)
        return;
    TextManager* text = m_engine->getTextManager();
    midp::ReferenceCountedPointer<midp::String> const current(sdk->getTickerString(m_tickerIndex));
    midp::ReferenceCountedPointer<midp::String> const next(
        sdk->getTickerString((m_tickerIndex + 1) % count));
    if (current)
        text->drawString(g, current, fonts::TICKER, static_cast<int>(m_tickerX), 2,
                         ANCHOR_LEFT_TOP);
    if (next)
        text->drawString(g, next, fonts::TICKER, static_cast<int>(m_nextTickerX), 2,
                         ANCHOR_LEFT_TOP);
}

void SceneMenu::startTickers() {
    qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
    if (sdk->getTickerCount() == 0) {
        m_tickerIndex = -1;
        return;
    }
    int const width = m_engine->getWidth();
    TextManager* text = m_engine->getTextManager();
    m_tickerIndex = 0;
    m_tickerGap = width - 100;
    m_tickerX = static_cast<float>(width);
    // The text and the link of one ticker, read together.
    qk::QKTallyManager::TickerParts const first = sdk->getTicker(0);
    int const firstWidth = first.text ? text->getStringWidth(first.text, fonts::TICKER) : 0;
    m_nextTickerX = static_cast<float>(width + firstWidth + m_tickerGap);
    m_tickerURL = first.url;
    QuadManager* quads = m_engine->getQuadManager();
    quads->setGroupVisible(quadgroups::TICKER, true);
    quads->setMeshVisible(quadmeshes::TICKER, true);
}

void SceneMenu::updateTickers(int dt) {
    if (m_tickerIndex == -1) {
        startTickers();
        return;
    }
    qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
    int const count = sdk->getTickerCount();
    if (count <= 0) {
        m_tickerIndex = -1;
        return;
    }
    float const step = static_cast<float>(dt) * TICKER_SPEED;
    m_tickerX -= step;
    m_nextTickerX -= step;
    TextManager* text = m_engine->getTextManager();
    midp::ReferenceCountedPointer<midp::String> const current(sdk->getTickerString(m_tickerIndex));
    int const currentWidth = current ? text->getStringWidth(current, fonts::TICKER) : 0;
    if (m_tickerX < static_cast<float>(-currentWidth)) {
        m_tickerX = m_nextTickerX;
        m_tickerIndex = (m_tickerIndex + 1) % count;
        qk::QKTallyManager::TickerParts const now = sdk->getTicker(m_tickerIndex);
        int const nowWidth = now.text ? text->getStringWidth(now.text, fonts::TICKER) : 0;
        m_nextTickerX = m_tickerX + static_cast<float>(nowWidth + m_tickerGap);
        m_tickerURL = now.url;
    }
}

void SceneMenu::processMenuSelect() {
    MenuMainSubMenu* ribbon = m_mainMenu.getSelectedSubMenu();
    if (!ribbon)
        return;
    m_reopenRibbon = m_mainMenu.getSelectionIndex();
    m_reopenItem = ribbon->getSelectedIndex();
    TallyManager* tally = TallyManager::getInstance();
    LevelData* levels = AppEngine::getLevelData();
    switch (ribbon->getSelectedItem()) {
        case S::MENU_NEW_GAME:
            stateTransition(levels && levels->getNumUnlockedLevels() != 0 ? NEW_GAME_CONF
                                                                          : GAME_INTRO);
            break;
        case S::MENU_LEVEL_SELECT:
            stateTransitionFade(LEVEL_SELECT_STORY);
            break;
        case S::MENU_CONTINUE:
            tally->trackContinueGame();
            if (levels)
                levels->setCurrentLevelByIndex(LevelData::MODE_STORY,
                                               levels->calcNextContinueLevel());
            stateTransitionFade(TO_GAME);
            break;
        case S::MENU_SPEED_RUN:
            stateTransitionFade(LEVEL_SELECT_SPEEDRUN);
            break;
        case S::MENU_MULTIPLAYER:
            stateTransitionFade(LEVEL_SELECT_MULTIPLAYER);
            break;
        case S::MENU_SOUND:
            tally->trackOptionsSound();
            stateTransition(SOUND_OPTIONS);
            jerkCityscape();
            break;
        case S::MENU_GAME_OPTIONS:
            stateTransition(GAME_OPTIONS);
            jerkCityscape();
            break;
        case S::MENU_LANGUAGE:
            stateTransition(LANGUAGE);
            jerkCityscape();
            break;
        case S::MENU_ACHIEVEMENTS:
            tally->trackViewBadges();
            stateTransition(ACHIEVEMENTS);
            jerkCityscape();
            break;
        case S::MENU_UNLOCKABLES:
            stateTransition(UNLOCKABLES);
            jerkCityscape();
            break;
        case S::MENU_LEADERBOARDS:
            stateTransition(LEADERBOARD);
            jerkCityscape();
            break;
        case S::MENU_MUSIC:
            tally->trackSelectMediaPicker();
            stateTransition(MEDIA_PICKER);
            break;
        case S::MENU_HELP:
            stateTransition(HELP);
            jerkCityscape();
            break;
        case S::MENU_ABOUT:
            stateTransition(ABOUT_MENU);
            jerkCityscape();
            break;
        case S::MENU_BACK:
            m_mainMenu.reset();
            jerkCityscape();
            break;
        default:
            break;
    }
    playSound(soundevents::SELECT);
}

void SceneMenu::processMenuBack() {
    AppEngine& engine = *m_engine;
    switch (m_currentState) {
        case LEVEL_SELECT_STORY:
        case LEVEL_SELECT_SPEEDRUN:
        case LEVEL_SELECT_MULTIPLAYER:
            stateTransitionFade(MAIN_MENU);
            break;
        case ABOUT:
            stateTransition(ABOUT_MENU);
            jerkCityscape();
            break;
        case LANGUAGE:
            engine.freeLoadingScreens();
            engine.loadLoadingScreens();
            precacheAchievementsWindow();
            stateTransition(MAIN_MENU);
            jerkCityscape();
            break;
        case SOUND_OPTIONS:
        case GAME_OPTIONS:
        case ACHIEVEMENTS:
        case HELP:
        case ABOUT_MENU:
        case LEADERBOARD:
        case UNLOCKABLES:
            stateTransition(MAIN_MENU);
            jerkCityscape();
            break;
        default:
            break;
    }
    playSound(soundevents::BACK);
}

void SceneMenu::startNewGame(bool playTutorial) {
    TallyManager::getInstance()->trackNewGame();
    if (LevelData* levels = AppEngine::getLevelData()) {
        levels->resetLevelData();
        levels->setCurrentLevelByIndex(LevelData::MODE_STORY, playTutorial ? 0 : 2);
    }
    stateTransitionFade(TO_GAME);
}

// ---------------------------------------------------------------------------------------------
// Sound options and the music picker

void SceneMenu::updateSoundOptions() {
    if (!m_soundOptionsWindow || !g_hooks.getSoundLevels)
        return;
    float effects = 0;
    float music = 0;
    if (!g_hooks.getSoundLevels(m_soundOptionsWindow, effects, music))
        return;
    SoundManager* sound = m_engine->getSoundManager();
    if (effects != sound->getVolumeSFX()) {
        sound->setVolumeSFX(effects);
        playSound(soundevents::SELECT);
    }
    if (music != sound->getVolumeMusic())
        sound->setVolumeMusic(music);
}

void SceneMenu::initMediaPicker() {
    AppEngine& engine = *m_engine;
    if (BGMusic* music = engine.getBGMusic())
        music->suspend();
    LanternApp* app = engine.getMIDlet();
    if (MediaPicker* picker = engine.getMediaPicker(); picker && app)
        picker->activate(midp::Display::getDisplay(app));
    ADManager::GetInstance()->HideADBanner();
    ADManager::GetInstance()->CloseAdBannerAfterBackButton(true);
}

void SceneMenu::updateMediaPicker() {
    AppEngine& engine = *m_engine;
    LanternApp* app = engine.getMIDlet();
    midp::Display* display = app ? midp::Display::getDisplay(app) : nullptr;
    // Without the application's display no picker opened: the engine is back at once.
    if (display && display->getCurrent() != &engine)
        return;
    if (BGMusic* music = engine.getBGMusic())
        music->resume();
    stateTransition(MAIN_MENU);
    engine.startFadeIn(true);
}

// ---------------------------------------------------------------------------------------------
// Challenges and the service session

void SceneMenu::setupNextPendingChallengeNotification() {
    PendingChallenge const next = m_engine->getNextPendingChallenge();
    m_pendingChallengeWindow = nullptr;
    if (g_hooks.makePendingChallengeWindow)
        m_pendingChallengeWindow =
            g_hooks.makePendingChallengeWindow(next.challengeId, next.alertText);
    if (m_pendingChallengeWindow) {
        m_engine->getWindowStore()->pushWindow(m_pendingChallengeWindow);
    } else {
        // No window to ask with: the challenge is taken up as received.
        actOnWindowResult(1);
    }
}

void SceneMenu::updateSessionStep() {
    switch (m_sessionStep) {
        case SESSION_START:
            if (m_engine->IsPylonSessionValid()) {
                m_sessionDone = true;
                m_sessionFailed = false;
            } else {
                m_pylon.lookUpDevice(true);
                m_sessionStep = SESSION_LOOKING_UP;
            }
            break;
        case SESSION_LOOKING_UP: {
            PylonSession::Answer const answer = m_pylon.adoptAnsweredUser();
            if (answer == PylonSession::Answer::DONE) {
                m_sessionStep = SESSION_SIGNING_IN;
            } else if (answer == PylonSession::Answer::FAILED) {
                m_sessionDone = true;
                m_sessionFailed = true;
            }
            break;
        }
        case SESSION_SIGNING_IN: {
            PylonSession::Answer const answer = m_pylon.tokenAnswer();
            if (answer == PylonSession::Answer::DONE) {
                m_sessionDone = true;
                m_sessionFailed = false;
            } else if (answer == PylonSession::Answer::FAILED) {
                // The failed token is polled again each frame; no message is shown.
                m_sessionFailed = true;
            }
            break;
        }
        default:
            break;
    }
}

void SceneMenu::updateStateLaunchingChallenge() {
    AppEngine& engine = *m_engine;
    FBConnection* social = engine.getFBConnection();
    auto requestChallenge = [&] {
        m_challengeRequest = new Pylon::GetChallenge(
            engine.getPylonSessionToken(), engine.getPylonUserID(), engine.getChallengeID());
        m_challengeLaunchStep = LAUNCH_FETCHING;
    };
    auto requestSocialUser = [&] {
        m_pylon.lookUpSocial(social ? social->getUserID() : 0);
        m_challengeLaunchStep = LAUNCH_LOOKING_UP;
    };
    switch (m_challengeLaunchStep) {
        case LAUNCH_START: {
            Pylon::Token* const token = engine.getPylonSessionToken();
            if (token && token->IsValid()) {
                requestChallenge();
            } else if (social && social->isLoggedIn()) {
                requestSocialUser();
            } else {
                if (social)
                    social->login();
                m_challengeLaunchStep = LAUNCH_SIGNING_IN_SOCIAL;
            }
            break;
        }
        case LAUNCH_SIGNING_IN_SOCIAL:
            if (social && social->GetLoginResult() == FBConnection::LOGIN_SUCCEEDED)
                requestSocialUser();
            else
                m_challengeLaunchStep = LAUNCH_FAILED;
            break;
        case LAUNCH_LOOKING_UP: {
            PylonSession::Answer const answer = m_pylon.adoptAnsweredUser();
            if (answer == PylonSession::Answer::DONE)
                m_challengeLaunchStep = LAUNCH_SIGNING_IN;
            else if (answer == PylonSession::Answer::FAILED)
                m_challengeLaunchStep = LAUNCH_FAILED;
            break;
        }
        case LAUNCH_SIGNING_IN: {
            PylonSession::Answer const answer = m_pylon.tokenAnswer();
            if (answer == PylonSession::Answer::DONE)
                requestChallenge();
            else if (answer == PylonSession::Answer::FAILED)
                m_challengeLaunchStep = LAUNCH_FAILED;
            break;
        }
        case LAUNCH_FETCHING: {
            int const result = m_challengeRequest != nullptr ? m_challengeRequest->GetResult()
                                                             : Pylon::RESULT_FAILED;
            if (result == Pylon::RESULT_DONE)
                challengeRequestDone();
            else if (result == Pylon::RESULT_FAILED)
                m_challengeLaunchStep = LAUNCH_FAILED;
            break;
        }
        default:
            stateTransition(CHALLENGE_FAILED);
            stateDeactivate();
            break;
    }
}

void SceneMenu::challengeRequestDone() {
    AppEngine& engine = *m_engine;
    Pylon::GetChallenge& challenge = *m_challengeRequest.unsafeGetWrappedPointer();
    LevelData* levels = AppEngine::getLevelData();
    int const levelIndex =
        levels ? Pylon::levelIndexOfChallenge(challenge.GetStatTypeCode(), levels->getLevelNum())
               : -1;
    // A code that names no level of the table cannot be raced.
    if (levelIndex < 0) {
        m_challengeLaunchStep = LAUNCH_FAILED;
        return;
    }
    void* decoded = nullptr;
    int32_t const length = challenge.GetDecodedData(&decoded);
    std::unique_ptr<uint8_t[]> const data(static_cast<uint8_t*>(decoded));
    if (length >= 1 && data) {
        midp::ReferenceCountedPointer<midp::String> const name(
            new midp::String(CHALLENGE_GHOST_FILENAME));
        midp::ReferenceCountedPointer<midp::OutputStream> const file(
            midp::OutputStream::getResourceAsStream(name));
        if (file) {
            file->write(data.get(), static_cast<int>(length));
            file->close();
        }
    }
    // A challenge carries its sender's race time (the game posts it so), not a board's score.
    engine.setChallengeTime(static_cast<int>(challenge.GetValue()));
    levels->setCurrentLevelByIndex(LevelData::MODE_CHALLENGE, levelIndex);
    if (SceneMenu* menu = engine.getSceneMenu())
        menu->stateTransitionFade(TO_GAME);
    else
        stateTransitionFade(TO_GAME);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void SceneMenu::render(midp::Graphics* g) {
    if (!g)
        return;
    AppEngine& engine = *m_engine;
    int const width = engine.getWidth();
    int const height = engine.getHeight();
    QuadManager* quads = engine.getQuadManager();
    switch (m_currentState) {
        case LOADING:
            AnimationManager::setColor(g, 1);
            g->fillRect(0, 0, width, height);
            engine.getLoadingRunAnimPlayer()->drawAnim(g, width / 8 * 7, height / 8 * 7);
            break;
        case TITLE:
            renderCityscape(g);
            quads->render(g);
            if (m_titleTapEnabled) {
                engine.getTextManager()->drawString(g, S::PROMPT_TAP_TO_CONTINUE, fonts::HEADING,
                                                    width / 2, height - 175,
                                                    ANCHOR_BASELINE_CENTRE);
            }
            break;
        case MAIN_MENU:
        case MAIN_MENU_RETURN:
            renderCityscape(g);
            renderMainMenu(g);
            break;
        case GAME_INTRO:
            renderGameIntro(g);
            break;
        case NO_STORAGE:
            g->setColor(0xFFFFFF);
            g->fillRect(0, 0, width, height);
            break;
        case MEDIA_PICKER:
        case MORE_GAMES:
        case EXIT:
        case TO_GAME:
            break;
        default:
            renderCityscape(g);
            break;
    }
}
