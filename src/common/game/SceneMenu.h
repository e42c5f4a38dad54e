// The front-end scene (scene 2): the title, the main menu's four ribbons and every screen
// reached from it, drawn over an animated 3D cityscape. One state machine with a table of one
// row per state (its window, ad placements, cityscape, drawing, touches and answers, and its
// entry, per-frame and exit actions), moving between states through three phases (entering,
// active, leaving) that can wait for the screen fade. The scene also runs the leaderboard
// service's session step, takes received challenges to their window and launches a challenge
// race; the loading thread's steps, the session's and the launch's are tables of rows too.
//
// Threads: everything runs on the frame thread except run(), the body of the loading thread,
// which loads the menu quads and builds the cityscape while the frame thread draws only the
// loading screen; pause and resume come from the main thread. The loader control, step and
// result are atomics; the loader hands its result to the frame thread, which makes the
// transition (no state is changed from the loading thread).
#pragma once

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Window.h"
#include "game/Menu.h"
#include "game/PylonSession.h"
#include "game/Scene.h"
#include "game/SceneLoader.h"
#include "game/world/MathVector.h"
#include "generic/AnimPlayer3D.h"
#include "generic/PylonChallenges.h"
#include "microedition/Thread.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"
#include "text/WrappedString.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class SceneMenu : public Scene, public UI::MenuSceneLink {
public:
    enum MenuState {
        NONE = -1,
        LOADING = 0,
        SAVE_ERROR = 1,
        TITLE = 2,
        MAIN_MENU = 3,
        LEVEL_SELECT_STORY = 4,
        LEVEL_SELECT_SPEEDRUN = 5,
        LEVEL_SELECT_MULTIPLAYER = 6,
        GAME_INTRO = 7,
        SOUND_OPTIONS = 8,
        GAME_OPTIONS = 9,
        ACHIEVEMENTS = 10,
        MEDIA_PICKER = 11,
        HELP = 12,
        ABOUT_MENU = 13,
        ABOUT = 14,
        PLEASE_WAIT = 15,
        LEADERBOARD = 16,
        MORE_GAMES = 17,
        UNLOCKABLES = 18,
        LANGUAGE = 19,
        EXIT = 20,
        MAIN_MENU_RETURN = 21,
        TO_GAME = 22,
        EXIT_TO_BROWSER_1 = 23,
        EXIT_TO_BROWSER_2 = 24,
        EXIT_TO_BROWSER_3 = 25,
        NEW_GAME_CONF = 26,
        TUTORIAL_CONF = 27,
        CHALLENGE_CONF = 28,
        ENABLE_SHARE_DATA_CONF = 29,
        DISABLE_SHARE_DATA_CONF = 30,
        SHARE_DATA_ENABLED = 31,
        SHARE_DATA_DISABLED = 32,
        GAME_COMPLETE_RESULTS = 33,
        PENDING_CHALLENGES = 34,
        LAUNCHING_CHALLENGE = 35,
        CHALLENGE_FAILED = 36,
        NO_STORAGE = 37,
    };
    static constexpr int STATE_COUNT = 38;

    enum Phase { PHASE_ENTERING = 1, PHASE_ACTIVE = 2, PHASE_LEAVING = 3 };

    // What the scene uses of its data.
    static constexpr int ASSET_CACHE = 2;
    // The challenge ghost the game scene races.
    static constexpr char const* CHALLENGE_GHOST_FILENAME = "ChallengeGhost";
    // A failed challenge launch shows nothing for this long, then the main menu returns.
    static constexpr int CHALLENGE_FAILED_MS = 1000;
    // The service-session step, run every frame until the session is done.
    enum SessionStep { SESSION_START = 0, SESSION_LOOKING_UP = 1, SESSION_SIGNING_IN = 2 };
    // The loading thread's steps, one per call; the last hands the scene to the frame thread.
    enum LoadingStep {
        LOAD_BEGIN = 1,
        LOAD_QUADS = 2,
        LOAD_CITYSCAPE = 3,
        LOAD_ACHIEVEMENTS = 4,
        LOAD_DONE = 5,
    };
    // The challenge launch's steps (LAUNCHING_CHALLENGE).
    enum LaunchStep {
        LAUNCH_START = 0,
        LAUNCH_SIGNING_IN_SOCIAL = 1,
        LAUNCH_LOOKING_UP = 2,
        LAUNCH_SIGNING_IN = 3,
        LAUNCH_FETCHING = 4,
        LAUNCH_FAILED = 5,
    };

    explicit SceneMenu(AppEngine* engine);
    ~SceneMenu() override;

    // Scene
    void start(int state) override;
    void pause() override;
    void resume() override;
    void end() override;
    void render(midp::Graphics* g) override;
    void pointerDragged(int x, int y, int id) override;
    void pointerPressed(int x, int y, int id, int tapCount) override;
    void pointerReleased(int x, int y, int id) override;
    void update(int dt) override;
    // The loading thread.
    void run() override;

    // The state machine.
    void stateTransition(MenuState state, bool fade);
    void stateTransition(MenuState state) { stateTransition(state, false); }
    void stateTransition(int state) override {
        stateTransition(static_cast<MenuState>(state), false);
    }
    void stateTransitionFade(MenuState state) { stateTransition(state, true); }
    void stateTransitionFade(int state) override {
        stateTransition(static_cast<MenuState>(state), true);
    }
    void stateDeactivate();
    void stateActivate();
    void processMenuSelect();
    void processMenuBack();
    void startNewGame(bool playTutorial);
    void precacheAchievementsWindow();
    void jerkCityscape();
    void calculateCameraOrientationAtTime(int t, MathVector& position, float& yaw, float& pitch);
    void setupNextPendingChallengeNotification();

    // One loading step (the loading thread's; tests call it directly).
    void updateLoadingState();

    MenuState getCurrentState() const { return m_currentState; }
    MenuState getNextState() const { return m_nextState; }
    MenuState getPreviousState() const { return m_previousState; }
    MenuState getTargetState() const { return m_targetState; }
    int getPhase() const { return m_phase; }
    int getTimeInState() const { return m_timeInState; }
    bool getFadeFlag() const { return m_fade; }
    int getLoadingStep() const { return m_loadingStep.load(); }
    int getLoaderControl() const { return m_loaderControl.load(); }
    bool hasLoadingThread() const;
    bool isTitleTapEnabled() const { return m_titleTapEnabled; }
    bool isJerking() const { return m_jerking; }
    float getJerkProgress() const { return m_jerkProgress; }
    int getChallengeLaunchStep() const { return m_challengeLaunchStep; }
    int getSessionStep() const { return m_sessionStep; }
    bool isSessionDone() const { return m_sessionDone; }
    bool isSessionFailed() const { return m_sessionFailed; }
    int getReopenRibbon() const { return m_reopenRibbon; }
    int getReopenItem() const { return m_reopenItem; }
    int getTickerIndex() const { return m_tickerIndex; }
    float getTickerX() const { return m_tickerX; }
    float getNextTickerX() const { return m_nextTickerX; }
    MenuMain& getMainMenu() { return m_mainMenu; }
    m3g::World* getWorld() const { return m_world.get(); }
    m3g::Camera* getCamera() const { return m_camera.get(); }
    AnimPlayer3D* getEyePlayer() const { return m_eyePlayer.get(); }
    AnimPlayer3D* getTargetPlayer() const { return m_targetPlayer.get(); }
    UI::Window* getAchievementsWindow() const { return m_achievementsWindow.get(); }
    UI::Window* getPendingChallengeWindow() const { return m_pendingChallengeWindow; }

    // The screens of the menu that are not built here, made through these hooks so that they
    // slot in: the kept achievements screen and the window of a received challenge. They start
    // as the toolkit's achievements, about, sound and received-challenge screens. An unset hook
    // leaves the scene without that screen: the achievements state returns at once, and a
    // received challenge is accepted as it stands.
    struct ScreenHooks {
        UI::Window* (*makeAchievementWindow)() = nullptr;
        UI::Window* (*makePendingChallengeWindow)(std::string const& challengeId,
                                                  std::string const& alert) = nullptr;
        // The kept about menu shown or hidden; the sound screen's effects and music levels.
        void (*setAboutMenuHidden)(UI::Window* window, bool hidden) = nullptr;
        bool (*getSoundLevels)(UI::Window* window, float& effects, float& music) = nullptr;
    };
    static void setScreenHooks(ScreenHooks const& hooks);
    static ScreenHooks const& getScreenHooks();

private:
    // A state's row: its facts and its actions (the table is in the .cpp).
    struct StateRow;
    static StateRow const& stateRow(MenuState state);

    void initState();
    void deinitState();
    void updateState(StateRow const& row, int dt);
    // The phases a row does not run itself: true when the state is active and does its work.
    bool movePhases(StateRow const& row);
    // The window the state's row names, opened and kept as the state's window.
    UI::Window* openStateWindow();
    void pollWindow(int dt);
    void actOnWindowResult(UI::WindowResult result);
    void placeBannerAndCorvid(StateRow const& row);

    // Entry actions.
    void initLoading();
    void initTitle();
    void initMainMenu();
    void initLevelSelect();
    void initGameIntro();
    void initSoundOptions();
    void initGameOptions();
    void initAchievements();
    void initMediaPicker();
    void initAboutMenu();
    void initAbout();
    void initMoreGames();
    void initShareDataEnabled();
    void initShareDataDisabled();
    void initGameCompleteResults();
    void initSaveError();
    void initStateLaunchingChallenge();
    // Per-frame actions: the whole frame for rows that move their own phases, the active phase's
    // work for the others.
    void updateLoading(int dt);
    void enableTitleTap(int dt);
    void updateMainMenu(int dt);
    void updateGameIntro(int dt);
    void updateSoundOptions(int dt);
    void updateMediaPicker(int dt);
    void updateExit(int dt);
    void changeToGame(int dt);
    void updateTutorialConf(int dt);
    void updateGameCompleteResults(int dt);
    void updateStateLaunchingChallenge(int dt);
    void returnToMainMenu(int dt);
    // Exit actions.
    void deinitLoading();
    void deinitTitle();
    void deinitMainMenu();
    void deinitGameIntro();
    void saveSettings();
    void deinitLeaderboard();
    void deinitLanguage();
    // Drawing over what the row's facts draw.
    void renderLoading(midp::Graphics* g);
    void renderTitle(midp::Graphics* g);
    void renderMainMenu(midp::Graphics* g);
    void renderGameIntro(midp::Graphics* g);
    void renderWhiteScreen(midp::Graphics* g);
    // Touches.
    void pressMainMenu(int x, int y);
    void dragMainMenu(int x, int y);
    void releaseTitle(int x, int y);
    void releaseMainMenu(int x, int y);
    void releaseGameIntro(int x, int y);
    // Answers to the state's window.
    void answerBack(UI::WindowResult result);
    void answerLevelSelect(UI::WindowResult result);
    void answerSoundOptions(UI::WindowResult result);
    void answerGameOptions(UI::WindowResult result);
    void answerAboutMenu(UI::WindowResult result);
    void answerLanguage(UI::WindowResult result);
    void answerPleaseWait(UI::WindowResult result);
    void answerGameCompleteResults(UI::WindowResult result);
    void answerNoStorage(UI::WindowResult result);
    void answerSaveError(UI::WindowResult result);
    void answerExitToBrowser(UI::WindowResult result);
    void answerQuestion(UI::WindowResult result);
    void answerTutorialConf(UI::WindowResult result);
    void answerChallengeConf(UI::WindowResult result);
    void answerPendingChallenge(UI::WindowResult result);

    // What the loading steps load, and the cityscape.
    void loadMenuQuads();
    void buildCityscape();
    void updateCityscape(int dt);
    void renderCityscape(midp::Graphics* g);
    void startTickers();
    void updateTickers(int dt);
    // The service session's steps and the challenge launch's, each a row of a table in step
    // order: they start a request or wait for its answer.
    void updateSessionStep();
    void startSession();
    void awaitSessionUser();
    void awaitSessionToken();
    void startLaunch();
    void awaitSocialSignIn();
    void awaitLaunchUser();
    void awaitLaunchToken();
    void awaitChallenge();
    void failLaunch();
    void requestChallenge();
    void requestSocialUser();
    void challengeRequestDone();
    void applySoundLevels();
    UI::Window* openWindow(int type);

    MenuMain m_mainMenu;
    int m_phase = PHASE_ENTERING;
    MenuState m_currentState = NONE;
    MenuState m_nextState = NONE;
    MenuState m_previousState = NONE;
    int m_timeInState = 0;
    bool m_fade = false;
    std::atomic<int> m_loadingStep{LOAD_BEGIN};
    MenuState m_targetState = GAME_COMPLETE_RESULTS;
    mutable std::mutex m_threadLock;
    midp::ReferenceCountedPointer<midp::Thread> m_loaderThread;
    std::atomic<int> m_loaderControl{SceneLoader::RUN};
    // Set by the loader's last step: the frame thread makes the transition.
    std::atomic<bool> m_loadingFinished{false};

    midp::ReferenceCountedPointer<m3g::World> m_world;
    midp::ReferenceCountedPointer<m3g::Camera> m_camera;
    midp::ReferenceCountedPointer<m3g::Transform> m_cameraTransform;
    midp::ReferenceCountedPointer<m3g::Node> m_eyeNode;
    midp::ReferenceCountedPointer<m3g::Node> m_targetNode;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_eyePlayer;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_targetPlayer;
    bool m_jerking = false;
    float m_jerkProgress = 0;
    MathVector m_jumpStart;
    MathVector m_jumpEnd;
    float m_jumpStartYaw = 0;
    float m_jumpStartPitch = 0;
    float m_jumpEndYaw = 0;
    float m_jumpEndPitch = 0;
    bool m_titleTapEnabled = false;

    int m_challengeLaunchStep = 0;
    midp::SafeReferenceCountedPointer<Pylon::GetChallenge> m_challengeRequest;
    UI::Window* m_levelSelectWindow = nullptr;
    WrappedString m_introText;
    UI::Window* m_soundOptionsWindow = nullptr;
    UI::Window* m_gameOptionsWindow = nullptr;
    std::unique_ptr<UI::Window> m_achievementsWindow;
    UI::Window* m_aboutMenuWindow = nullptr;
    int m_reopenRibbon = -1;
    int m_reopenItem = -1;
    int m_tickerIndex = -1;
    int m_tickerGap = 0;
    float m_tickerX = 0;
    float m_nextTickerX = 0;
    midp::ReferenceCountedPointer<midp::String> m_tickerURL;
    int m_sessionStep = 0;
    bool m_sessionDone = false;
    bool m_sessionFailed = false;
    // The player's look-up for the session step and the challenge launch, and the token.
    PylonSession m_pylon{m_engine};
    UI::Window* m_pendingChallengeWindow = nullptr;
    // The window the current state opened; null when it has none or it is not part of the
    // program (the state then acts as if it had closed with its back result).
    UI::Window* m_stateWindow = nullptr;
};
