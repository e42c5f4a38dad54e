// The application engine: the one canvas the game shows, the owner of every manager and data
// table of the game, the frame loop and the switch between scenes. LanternApp makes it
// (createAppEngine) and the game reaches it everywhere through AppEngine::getCanvas().
//
// Threads: the main thread runs the life cycle (start, pause, resume, end) and delivers touches;
// the frame thread (AppEngineThread) runs update and paint, hence every scene, every manager
// update and all GL work; scenes' loading threads read and build data. Flags the threads share
// are atomics; the touch queue, the scene request and the current scene pointer sit behind
// their own small locks, and no lock is held while a scene or the window store runs.
//
// An engine made with the plain constructor has its members only: nothing is read or saved,
// no file is touched. The LanternApp constructor runs the start-up reads as well, and start,
// end and destruction do the rest.
#pragma once

#include "UIWindows/AchievementNotification.h"
#include "UIWindows/LoadingScreen.h"
#include "UIWindows/SceneLinks.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/PendingChallenge.h"
#include "game/Scene.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameObjectData.h"
#include "game/world/GameObjectRunner.h"
#include "game/world/LevelServices.h"
#include "generic/AnimationManager.h"
#include "generic/AnimationManager3D.h"
#include "generic/M3GAssets.h"
#include "generic/PylonToken.h"
#include "generic/ResourceManager.h"
#include "generic/SoundManager.h"
#include "microedition/Canvas.h"
#include "microedition/JString.h"
#include "microedition/Thread.h"
#include "microedition/iphone/FileOutputStreamIPhone.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"
#include "util/GameRandom.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <vector>

class AppEngine;
class BGMusic;
class FBConnection;
class LanternApp;
class MediaPicker;
class PhotoPicker;
class ReflectionMapShader;
class SceneGame;
class SceneMenu;

namespace m3g {
class Graphics3D;
}

namespace UI {
class AchievementNotification;
class GameSceneLink;
class LoadingScreen;
class MenuSceneLink;
class TextInput;
}  // namespace UI

// The frame loop's time: the wall clock in milliseconds and real sleeps, or a clock a test
// moves by hand (its sleep advances it).
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual int64_t currentTimeMillis() = 0;
    virtual void sleep(long ms) = 0;

    // midp::System's clock and midp::Thread's sleep.
    static FrameClock& system();
};

// The frame thread: paces the frames (none shorter than 34 ms), skips them while the engine
// is paused, and otherwise updates and repaints the engine once per frame.
class AppEngineThread : public midp::Thread {
public:
    static constexpr int64_t FRAME_MS = 34;

    explicit AppEngineThread(AppEngine* engine);
    ~AppEngineThread() override;

    void run() override;
    // One pass of the loop: waits out the rest of a short frame, then, unless the engine is
    // paused or no longer running, updates and repaints it. The frame's time in ms.
    int64_t runFrame();
    // The reference time of the last frame.
    int64_t getLastFrameTime() const { return m_lastFrameTime; }

private:
    int64_t m_lastFrameTime;
    int64_t m_frames = 0;
    midp::ReferenceCountedPointer<AppEngine> m_engine;
};

class AppEngine : public midp::Canvas, public UI::ApplicationLink {
public:
    static constexpr char const* GAME_OPTIONS_FILENAME = "gopt.bin";
    static constexpr char const* APP_SETTINGS_FILENAME = "gamesett";
    static constexpr char const* PENDING_CHALLENGES_FILENAME = "pendingChallenges";
    static constexpr int MAX_FRAME_STEP_MS = 135;
    // At most this many touches of one frame reach the scene (the rest only the windows), and
    // at most QUEUED_TOUCHES wait for the frame thread.
    static constexpr int POINTER_BUFFER_SIZE = 50;
    static constexpr size_t QUEUED_TOUCHES = 200;
    static constexpr int POINTER_PRESSED = 0;
    static constexpr int POINTER_DRAGGED = 1;
    static constexpr int POINTER_RELEASED = 2;
    // The key at which the full-screen fade (quadanims::FADE) is clear.
    static constexpr int FADE_CLEAR_KEY = 1;
    // Sound events the start-up loads: the menu's music and its two first effects.
    static constexpr int STARTUP_SOUND_EVENTS[3] = {36, 35, 37};

    // Members only; becomes the one engine until destroyed (a later engine replaces it).
    AppEngine();
    // The application's engine: members, then the start-up reads (animations, options, the push
    // launch, pending challenges, the player service).
    explicit AppEngine(LanternApp* midlet);
    ~AppEngine() override;

    // Makes the application's engine; getCanvas() gives it from then on.
    static AppEngine* createAppEngine(LanternApp* midlet);
    // The one engine, or null when none exists.
    static AppEngine* getCanvas();

    // Canvas: touches arrive on the main thread in landscape coordinates and wait in the one
    // touch queue for the frame (the route is drawn in platform/input/TouchInput.h).
    void showNotify() override;
    void hideNotify() override;
    void keyPressed(int /*keyCode*/) override {}
    void keyReleased(int /*keyCode*/) override {}
    void pointerDragged(int x, int y, int id) override;
    void pointerPressed(int x, int y, int id, int tapCount) override;
    void pointerReleased(int x, int y, int id) override;
    void paint(midp::Graphics* g) override;

    // Life cycle (main thread). start: the first application start.
    void start();
    void end();
    void endGame() { m_running.store(false); }
    void startThread();
    void stopThread();
    void pauseGame();
    void resumeGame();
    bool isPaused() const { return m_paused.load(); }
    bool isRunning() const { return m_running.load(); }
    bool isUpdating() const { return m_updating.load(); }
    bool isPainting() const { return m_painting.load(); }

    // The frame (frame thread).
    void runLoop(int dt) { update(dt); }
    void update(int dt);
    // Once, when the frame thread starts: takes the GL context and makes what needs it.
    void initFrameThread();
    // The frame loop's clock (the system's unless a test sets one; not owned).
    FrameClock& getFrameClock() const { return *m_clock.load(); }
    void setFrameClock(FrameClock* clock) { m_clock.store(clock ? clock : &FrameClock::system()); }

    // Scenes: a change is performed at the start of the next update; the last request made
    // before it wins. Only ids 1 to 3 name scenes.
    void changeScene(int id, int argument);
    void changeScene(int id) { changeScene(id, -1); }
    int getCurrentSceneId() const { return m_currentSceneId.load(); }
    // The current scene, counted for the caller; null before the first change.
    midp::ReferenceCountedPointer<Scene> getCurrentScene() const;
    // Makes the scene of an id (1 to 3) for a change, count 0: by default the start-up, menu
    // or game scene (the placeholder for any other id); tests give their own. Null restores
    // the default.
    using SceneFactory = std::function<Scene*(AppEngine* engine, int id)>;
    void setSceneFactory(SceneFactory factory);
    // The game scene while a level is played (not owned): the engine's game scene sets itself
    // when it starts; tests that build a level without it set their own.
    SceneGame* getSceneGame() const { return m_sceneGame; }
    void setSceneGame(SceneGame* scene) { m_sceneGame = scene; }
    // The menu scene while the menus show, else null (not owned; the menu scene sets itself).
    SceneMenu* getSceneMenu() const { return m_sceneMenu.load(); }
    void setSceneMenu(SceneMenu* scene) { m_sceneMenu.store(scene); }
    // The social-network connection (not owned); null while the system holds none.
    FBConnection* getFBConnection() const override { return m_fbConnection; }
    void setFBConnection(FBConnection* connection) { m_fbConnection = connection; }

    // The full-screen fade (frame thread).
    void startFadeIn(bool fromStart) override;
    void startFadeOut(bool fromStart);
    void startFadeOut(bool fromStart, int colour);
    void setFadeColor(int rgb);
    void stopFade();
    bool isFading() const override { return !m_fadeStopped.load(); }
    bool isFadedIn() const;
    bool isFadedOut() const;
    // The dimmed backdrop behind windows (the quads of camera scope 8).
    void renderBgFade(midp::Graphics* g);

    // The engine's random numbers; bounds are inclusive. A range whose max is below its min
    // gives min.
    int rand(int n) { return m_random.rand(n); }
    int rand(int min, int max) { return m_random.rand(min, max); }
    int randPercent() { return m_random.randPercent(); }
    float randPercentile() { return m_random.randPercentile(); }
    float randFloat(float min, float max) { return m_random.randFloat(min, max); }
    util::GameRandom* getRandom() { return &m_random; }
    // Which of a set of like sounds plays draws from a generator of its own: whether a sound is
    // picked can hang on the audio device (a pain sound only once the last has stopped), and
    // the world's numbers above must depend on play alone.
    int randSound(int min, int max) { return m_soundRandom.rand(min, max); }
    util::GameRandom* getSoundRandom() { return &m_soundRandom; }
    // Tests make random sequences repeatable; both generators start from the seed.
    void seedRandom(long long seed) {
        m_random.setSeed(seed);
        m_soundRandom.setSeed(seed);
    }
    // With a seed, every level starts (and restarts) from it, the C library's generator too:
    // what happens in a level then depends on what the player does there, not on what came
    // before, so a level's gesture script plays the same from the menu, from a test or after
    // another level.
    void setLevelSeed(std::optional<long long> seed) { m_levelSeed = seed; }
    std::optional<long long> getLevelSeed() const { return m_levelSeed; }

    // A run that must repeat exactly (a run played from a script timed by frames): every frame
    // counts FRAME_MS of game time whatever the machine's pace, every level starts from
    // LEVEL_SEED, and beforeFrame runs on the frame thread before each frame with the frames run
    // so far. Unpaced (a run nobody watches), frames follow one another as fast as they are
    // done. The host sets it before the application launches; empty turns it off.
    static constexpr long long LEVEL_SEED = 28;
    using BeforeFrame = std::function<void(AppEngine& engine, int64_t frames)>;
    static void setRepeatableRun(BeforeFrame beforeFrame, bool paced = true);
    static bool isRepeatableRun();

    // Managers and tables, all plain parts of the engine.
    ResourceManager* getResourceManager() { return &m_resourceManager; }
    AnimationManagerData* getAnimManData() { return &m_animManData; }
    AnimationManager3D* getAnimationManager3D() { return &m_animationManager3D; }
    TextManager* getTextManager() { return &m_textManager; }
    QuadManager* getQuadManager() { return &m_quadManager; }
    SoundManager* getSoundManager() { return &m_soundManager; }
    GameObjectData* getGameObjectData() { return &m_gameObjectData; }
    UI::WindowStore* getWindowStore() { return &m_windowStore; }
    // The level table, the asset registry and the achievements of the one engine; null when
    // none exists.
    static LevelData* getLevelData();
    static M3GAssets* getM3GAssets();
    static AchievementData* getAchievementData();
    // The runners' visual tables and the blender's channel sets, read while a level loads;
    // null while no engine exists.
    static GameObjectRunnerData* getGameObjectRunnerData();
    static AnimationBlenderData* getAnimationBlenderData();
    // What a level needs of the engine, as its members are now (the music and the reflection
    // shader as far as they exist): the game scene hands it to its level map.
    LevelServices getLevelServices();
    // The managers and tables the windows and the level share; the window store holds them.
    GameServices getGameServices();
    // The background music: the engine's own once started; tests may set one (not owned).
    BGMusic* getBGMusic() const { return m_bgMusic; }
    void setBGMusic(BGMusic* music) { m_bgMusic = music; }
    m3g::Graphics3D* getGraphics3D() const { return m_graphics3D; }
    LanternApp* getMIDlet() const { return m_midlet; }
    // Made on the frame thread under OpenGL ES 2.0 only; null otherwise.
    ReflectionMapShader* getReflectionShader() const { return m_reflectionShader.get(); }
    // The device's pickers; null on an engine made with members only.
    MediaPicker* getMediaPicker() const { return m_mediaPicker.get(); }
    PhotoPicker* getPhotoPicker() const override { return m_photoPicker.get(); }
    AnimPlayer* getLoadingRunAnimPlayer() { return &m_loadingRunAnimPlayer; }

    // The start-up loader's first step, done once: the about text.
    void doStartupLoading();
    bool isStartupLoadingDone() const { return m_startupLoadingDone.load(); }
    // The sound table and the start-up's sound events.
    void loadSounds();

    // Hands a completed achievement to the achievement toast, and to the listener a test may
    // set.
    void notifyAchievementComplete(Achievement* achievement);
    // The achievement toast, a plain part of the engine: updated before the window store and
    // drawn last, over everything.
    UI::AchievementNotification* getAchievementNotification() { return &m_achievementNotification; }
    void setAchievementListener(std::function<void(Achievement*)> listener) {
        m_achievementListener = std::move(listener);
    }

    // The running level's bags, which the achievements count: those the single player has
    // collected in this run, and those the level map holds. The game scene reports them once
    // it exists; until then they are set here.
    int getNumCollectablesCollected() const { return m_runCollectablesCollected; }
    int getNumCollectablesTotal() const { return m_runCollectablesTotal; }
    void setRunCollectables(int collected, int total) {
        m_runCollectablesCollected = collected;
        m_runCollectablesTotal = total;
    }

    // True once the device reported that storage is full: saves are skipped and progress
    // lives in memory only.
    bool storageFull() const override { return m_storageFull.load(std::memory_order_acquire); }
    void setStorageFull(bool full) { m_storageFull.store(full, std::memory_order_release); }
    // True once a save file could not be written since this engine was made (the documents
    // folder refused it), until the player has been told: the menu then shows its notice once.
    bool getSaveFileError() const {
        return midp::FileOutputStreamIPhone::failedSaveCount() > m_failedSavesBefore &&
               !m_saveFileErrorTold.load();
    }
    void setSaveFileErrorTold() { m_saveFileErrorTold.store(true); }

    // Game options, "gopt.bin": read when the application's engine is made; absent or invalid,
    // the defaults are written back.
    void loadGameOptions();
    void saveGameOptions() override;
    void resetGameOptions();
    bool getTutorialBoxes() const override { return m_tutorialBoxes; }
    void setTutorialBoxes(bool on) override { m_tutorialBoxes = on; }
    bool getUploadScores() const { return m_uploadScores; }
    void setUploadScores(bool on) { m_uploadScores = on; }
    bool getTelemetryEnabled() const { return m_telemetryEnabled; }

    // Application settings, "gamesett": read at the first start; absent or invalid, the
    // defaults are written back.
    void loadRMSAppSettings();
    bool saveRMSAppSettings();
    void resetRMSAppSettings();
    // The device's system version when the settings were first made.
    midp::String* getSettingsText() const { return m_settingsText.get(); }
    // True when this run made the settings with defaults.
    bool isFreshSettings() const { return m_freshSettings; }

    // The language is the text manager's; the volumes are the sound manager's.
    int getCurrentLanguage() const { return m_textManager.getCurrentLanguage(); }
    void setCurrentLanguage(int language) { m_textManager.setCurrentLanguage(language); }
    float getVolumeSFX() const { return m_soundManager.getVolumeSFX(); }
    float getVolumeMusic() const { return m_soundManager.getVolumeMusic(); }
    void setVolumeSFX(float volume) { m_soundManager.setVolumeSFX(volume); }
    void setVolumeMusic(float volume) { m_soundManager.setVolumeMusic(volume); }

    // Challenges received by push notification, kept in "pendingChallenges". Notifications
    // arrive on the main thread and the menu reads the queue on the frame thread: the queue
    // is behind its own lock.
    void loadPendingChallenges();
    // Writes the queue, which is empty afterwards.
    void savePendingChallenges();
    // A push notification that arrived while the game runs: queues its challenge.
    void receivedNotification(std::map<std::string, std::string> const& payload);
    // Whether the application was launched from a push notification; when it was, the
    // launch payload's challenge becomes the challenge id.
    void readPushStartup();
    bool launchedForChallenge() const { return m_launchedForChallenge; }
    int getPendingChallengeCount() const override;
    // A copy of the oldest entry; an empty record when there is none.
    PendingChallenge getNextPendingChallenge() const;
    void popPendingChallenge();
    void clearPendingChallenges();
    std::string const& getChallengeID() const { return m_challengeId; }
    void setChallengeID(std::string id) { m_challengeId = std::move(id); }
    int getChallengeTime() const override { return m_challengeTime; }
    void setChallengeTime(int ms) override { m_challengeTime = ms; }
    // Challenge ids go into requests to the leaderboard service: only decimal digits are
    // taken from notifications and files.
    static bool isValidChallengeId(std::string const& id);

    // The leaderboard session: the player's service user id and the session token request
    // (frame thread). Valid with a user id and a token that is valid.
    bool IsPylonSessionValid() const override;
    std::string const& getPylonUserID() const { return m_pylonUserId; }
    void setPylonUserID(std::string id) { m_pylonUserId = std::move(id); }
    Pylon::Token* getPylonSessionToken() const override {
        return m_pylonSessionToken.unsafeGetWrappedPointer();
    }
    void setPylonSessionToken(Pylon::Token* token) { m_pylonSessionToken = token; }

    // What the leaderboard, challenge and name windows reach (none owned; null while none
    // exists): the game and menu scenes as far as those windows use them, the application's
    // text box.
    UI::GameSceneLink* getGameSceneLink() const override { return m_gameSceneLink; }
    void setGameSceneLink(UI::GameSceneLink* link) { m_gameSceneLink = link; }
    UI::MenuSceneLink* getMenuSceneLink() const override { return m_menuSceneLink; }
    void setMenuSceneLink(UI::MenuSceneLink* link) { m_menuSceneLink = link; }
    UI::TextInput* getTextInput() const override { return m_textInput; }
    void setTextInput(UI::TextInput* input) { m_textInput = input; }

    // Loading screens: a page of "loading_screen_data.bin" drawn into a texture on a small 3D
    // scene, scrolling while a level loads, dragged by the player.
    void loadLoadingAssets();
    void loadLoadingScreens();
    void freeLoadingScreens();
    int getLoadingScreenCount() const;
    UI::LoadingScreen* getLoadingScreen(int index) const;
    // False for an index outside the file's screens.
    bool initLoadingScreen(int index);
    void deinitLoadingScreen();
    void updateLoading(int dt);
    void renderLoading(midp::Graphics* g);
    float getLoadingScrollValue() const;
    void setLoadingScrollValue(float value);
    void setScrollingLoad(bool scrolling);
    bool isScrollingLoad() const;
    // The loading scene's parts, for whoever draws or checks them.
    m3g::World* getLoadingWorld() const { return m_loadingWorld.get(); }
    m3g::Camera* getLoadingCamera() const { return m_loadingCamera.get(); }
    m3g::Node* getLoadingPageNode() const { return m_loadingPageNode.get(); }
    m3g::Texture2D* getLoadingPageTexture() const { return m_loadingPageTexture.get(); }

    // Statistic texts, the about text and race scores.
    void initAboutString();
    midp::StringBuffer* getStatLabel(int labelId);
    void appendStatValue(midp::StringBuffer* buffer, int type, int value);
    void drawStatString(midp::Graphics* g, int font, int labelId, int type, int value, int x, int y,
                        int anchor) override;
    void drawOfStatString(midp::Graphics* g, int font, int labelId, int a, int b, int x, int y,
                          int anchor) override;
    // Milliseconds by which a race time beats the level's one-star limit, and back.
    int pylonScoreToTime(int score, int levelIndex) override;
    int timeToPylonScore(int timeMs, int levelIndex);

private:
    friend class AppEngineThread;

    struct PointerEvent {
        int type;
        int x;
        int y;
        int id;
        int tapCount;
        // False when the window store waited for the main thread as the touch came: its
        // windows never see it.
        bool toWindows;
    };

    // Keeps this engine the one getCanvas() gives until its last member is gone: the
    // achievements save from their destructor and ask the engine whether storage is full.
    struct CanvasRegistration {
        explicit CanvasRegistration(AppEngine* engine);
        ~CanvasRegistration();
        AppEngine* engine;
    };

    void addPointerEvent(int type, int x, int y, int id, int tapCount);
    // Frame thread, before the window store's update: takes the queue, hands the windows their
    // touches and keeps the scene's share for processPointerEvents.
    void drainPointerEvents();
    void processPointerEvents();
    // Pauses the current scene and the sounds (after paused is set).
    void pauseScene();
    void performChangeScene(int id, int argument);
    void setCurrentScene(Scene* scene);
    void loadAnimManager3D();

    CanvasRegistration m_registration;
    std::atomic<bool> m_storageFull{false};
    // Saves that failed before this engine was made belong to another run (or test).
    uint64_t const m_failedSavesBefore = midp::FileOutputStreamIPhone::failedSaveCount();
    std::atomic<bool> m_saveFileErrorTold{false};
    // Set by the LanternApp constructor: only the application's engine reads and writes the
    // save files at start-up and destruction.
    bool m_application = false;

    midp::ReferenceCountedPointer<AppEngineThread> m_frameThread;
    std::atomic<bool> m_painting{false};
    std::atomic<bool> m_updating{false};
    LanternApp* m_midlet = nullptr;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_sceneLock;
    midp::ReferenceCountedPointer<Scene> m_currentScene;
    SceneFactory m_sceneFactory;
    std::atomic<bool> m_paused{true};
    m3g::Graphics3D* m_graphics3D = nullptr;
    std::atomic<FrameClock*> m_clock;
    std::optional<long long> m_levelSeed;

    ResourceManager m_resourceManager;
    GameObjectRunnerData m_runnerData;
    AnimationBlenderData m_blenderData;
    AnimationManagerData m_animManData;
    AnimationManager3D m_animationManager3D;
    TextManager m_textManager;
    QuadManager m_quadManager;
    SoundManager m_soundManager;
    BGMusic* m_bgMusic = nullptr;
    midp::ReferenceCountedPointer<BGMusic> m_ownMusic;
    midp::ReferenceCountedPointer<midp::Thread> m_musicThread;
    util::GameRandom m_random;
    util::GameRandom m_soundRandom;
    std::atomic<bool> m_startupLoadingDone{false};

    std::mutex m_eventLock;
    std::vector<PointerEvent> m_events;       // the queue, under m_eventLock
    std::vector<PointerEvent> m_drained;      // frame thread: the queue as last taken
    std::vector<PointerEvent> m_sceneEvents;  // frame thread: waiting for the scene

    M3GAssets m_m3gAssets;
    GameObjectData m_gameObjectData;
    LevelData m_levelData;
    AchievementData m_achievementData;
    SceneGame* m_sceneGame = nullptr;
    std::atomic<SceneMenu*> m_sceneMenu{nullptr};
    FBConnection* m_fbConnection = nullptr;
    std::string m_pylonUserId;
    midp::SafeReferenceCountedPointer<Pylon::Token> m_pylonSessionToken;

    std::atomic<bool> m_fadeStopped{false};
    std::atomic<int> m_currentSceneId{0};
    std::mutex m_requestLock;
    int m_requestedSceneId = 2;
    int m_requestedSceneArgument = 0;

    bool m_settingsFlag = false;
    midp::ReferenceCountedPointer<midp::String> m_settingsText;
    bool m_freshSettings = false;

    AnimPlayer m_loadingRunAnimPlayer;
    // The loading scene: built on the start-up loader's thread, drawn on the frame thread.
    mutable std::mutex m_loadingLock;
    midp::ReferenceCountedPointer<m3g::World> m_loadingWorld;
    midp::ReferenceCountedPointer<m3g::Camera> m_loadingCamera;
    midp::ReferenceCountedPointer<m3g::Transform> m_loadingCameraTransform;
    midp::ReferenceCountedPointer<m3g::Node> m_loadingPageNode;
    midp::ReferenceCountedPointer<m3g::Appearance> m_loadingPageAppearance;
    midp::ReferenceCountedPointer<m3g::Texture2D> m_loadingPageTexture;
    float m_loadingScrollValue = 0;
    bool m_scrollingLoad = false;
    std::vector<std::unique_ptr<UI::LoadingScreen>> m_loadingScreens;

    // The pickers hold a count on themselves for the run: the engine deletes them.
    std::unique_ptr<MediaPicker> m_mediaPicker;
    UI::WindowStore m_windowStore;
    UI::AchievementNotification m_achievementNotification;
    midp::ReferenceCountedPointer<ReflectionMapShader> m_reflectionShader;

    bool m_tutorialBoxes = false;
    bool m_uploadScores = false;
    bool m_thirdOption = false;
    bool m_telemetryEnabled = true;

    std::unique_ptr<PhotoPicker> m_photoPicker;
    int m_challengeTime = 0;
    bool m_launchedForChallenge = false;
    std::string m_challengeId;
    mutable std::mutex m_pendingMutex;
    std::queue<PendingChallenge> m_pendingChallenges;

    std::function<void(Achievement*)> m_achievementListener;
    int m_runCollectablesCollected = 0;
    int m_runCollectablesTotal = 0;

    UI::GameSceneLink* m_gameSceneLink = nullptr;
    UI::MenuSceneLink* m_menuSceneLink = nullptr;
    UI::TextInput* m_textInput = nullptr;
};
