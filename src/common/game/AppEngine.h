// The application engine: the one object the game reaches its managers and tables through, at
// the moment of use (AppEngine::getCanvas()). For now a hub of what has landed: it owns the
// stateless resource manager, the random generator, the level table, the achievements, the
// game options, the application settings and the pending challenges, and points at managers
// owned elsewhere (set by the program or by tests); the frame loop, scenes and ownership of
// every manager come with the application engine itself, whose constructor, start and
// destruction also call the option, settings and challenge loaders and savers below.
#pragma once

#include "UIWindows/AchievementNotification.h"
#include "UIWindows/LoadingScreen.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/PendingChallenge.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameObjectData.h"
#include "game/world/GameObjectRunner.h"
#include "generic/AnimationManager.h"
#include "generic/AnimationManager3D.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "generic/SoundManager.h"
#include "microedition/JString.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"
#include "util/Random.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

class BGMusic;
class PhotoPicker;
class ReflectionMapShader;
class SceneGame;
class SceneMenu;

class AppEngine {
public:
    static constexpr char const* GAME_OPTIONS_FILENAME = "gopt.bin";
    static constexpr char const* APP_SETTINGS_FILENAME = "gamesett";
    static constexpr char const* PENDING_CHALLENGES_FILENAME = "pendingChallenges";

    // Becomes the one engine until destroyed; a second engine replaces the first.
    AppEngine();
    ~AppEngine();
    AppEngine(AppEngine const&) = delete;
    AppEngine& operator=(AppEngine const&) = delete;

    // The one engine, or null when none exists.
    static AppEngine* getCanvas();

    ResourceManager* getResourceManager() { return &m_resourceManager; }
    // The level table and the achievements of the one engine; null when none exists.
    static LevelData* getLevelData();
    static AchievementData* getAchievementData();
    // The game-object type table, a plain part of the engine, read while a level loads.
    GameObjectData* getGameObjectData() { return &m_gameObjectData; }
    // The runners' visual tables and the blender's channel sets, plain parts of the one engine
    // read while a level loads; null while no engine exists.
    static GameObjectRunnerData* getGameObjectRunnerData();
    static AnimationBlenderData* getAnimationBlenderData();
    // The game scene while a level is played, else null (not owned).
    SceneGame* getSceneGame() const { return m_sceneGame; }
    void setSceneGame(SceneGame* scene) { m_sceneGame = scene; }
    // The menu scene while the menus show, else null (not owned).
    SceneMenu* getSceneMenu() const { return m_sceneMenu; }
    void setSceneMenu(SceneMenu* scene) { m_sceneMenu = scene; }
    // The photo picker the unlockables screen saves pictures through (not owned); null until
    // the program makes it.
    PhotoPicker* getPhotoPicker() const { return m_photoPicker; }
    void setPhotoPicker(PhotoPicker* picker) { m_photoPicker = picker; }
    // The background-music player (not owned); null until the program starts it.
    BGMusic* getBGMusic() const { return m_bgMusic; }
    void setBGMusic(BGMusic* music) { m_bgMusic = music; }
    // The reflective material of the OpenGL ES 2.0 renderer (not owned); null without one.
    ReflectionMapShader* getReflectionShader() const { return m_reflectionShader; }
    void setReflectionShader(ReflectionMapShader* shader) { m_reflectionShader = shader; }
    // The asset registry, a plain part of the one engine; null while no engine exists.
    static M3GAssets* getM3GAssets();
    AnimationManager3D* getAnimationManager3D() { return &m_animationManager3D; }
    // The 2D animation tables, built (not yet read) with the engine.
    AnimationManagerData* getAnimManData() { return &m_animManData; }
    SoundManager* getSoundManager() { return &m_soundManager; }
    // Part of the engine; TextManager::init runs once at application start.
    TextManager* getTextManager() { return &m_textManager; }
    // The 2D quad layer, a plain part of the engine, made with it.
    QuadManager* getQuadManager() { return &m_quadManager; }
    // The store of open windows, a plain part of the engine: updated before the scene and
    // drawn after it on the frame thread, handed every touch from the main thread.
    UI::WindowStore* getWindowStore() { return &m_windowStore; }
    // The achievement toast, a plain part of the engine: updated before the window store and
    // drawn last, over everything.
    UI::AchievementNotification* getAchievementNotification() { return &m_achievementNotification; }

    // The loading screens' pages, read from "loading_screen_data.bin" (resource 201) at
    // start-up; a missing or broken file gives none. Reading again (after a change of
    // language) replaces them.
    void loadLoadingScreens();
    void freeLoadingScreens();
    int getLoadingScreenCount() const { return static_cast<int>(m_loadingScreens.size()); }
    // Null for an index outside the pages.
    UI::LoadingScreen* getLoadingScreen(int index) const;

    // The full-screen fade: until the frame loop plays it, only whether one runs is kept;
    // stopFade ends it.
    void startFadeIn(bool fromStart);
    void stopFade() { m_fading = false; }
    bool isFading() const { return m_fading; }

    // How a statistic's value is shown (drawStatString).
    enum StatType { STAT_INT = 1, STAT_PAIR = 2, STAT_TIME = 3, STAT_TIME_OR_NONE = 4 };
    // The label (none for the "no text" id), text 2061 and a space, then the value: a decimal
    // integer, two small numbers (bits 16 to 23 and 0 to 7) joined by text 2058 (a dash each
    // side when negative), a time, or a time with text 2065 standing for a negative one.
    void drawStatString(midp::Graphics* g, int font, int labelId, int type, int value, int x, int y,
                        int anchor);
    void drawOfStatString(midp::Graphics* g, int font, int labelId, int a, int b, int x, int y,
                          int anchor);

    // The engine's random numbers; bounds are inclusive. A range whose max is below its min
    // gives min.
    int rand(int n);
    int rand(int min, int max);
    int randPercent();
    float randPercentile();
    float randFloat(float min, float max);
    // Tests make random sequences repeatable.
    void seedRandom(long long seed) { m_random.setSeed(seed); }

    // True once the device reported that storage is full: saves are skipped and progress
    // lives in memory only.
    bool storageFull() const { return m_storageFull.load(std::memory_order_acquire); }
    void setStorageFull(bool full) { m_storageFull.store(full, std::memory_order_release); }

    // Hands a completed achievement to the achievement toast, and to the listener the program
    // or a test sets (none: only the toast).
    void notifyAchievementComplete(Achievement* achievement);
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

    // Game options, "gopt.bin": read when the engine is made; absent or invalid, the defaults
    // are written back.
    void loadGameOptions();
    void saveGameOptions();
    void resetGameOptions();
    bool getTutorialBoxes() const { return m_tutorialBoxes; }
    void setTutorialBoxes(bool on) { m_tutorialBoxes = on; }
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

    // The language index and the two volumes the option and settings files carry. The language
    // belongs to the text manager; until it is part of the engine it rests here. The volumes
    // are the sound manager's.
    int getCurrentLanguage() const { return m_language; }
    void setCurrentLanguage(int language) { m_language = language; }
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
    int getPendingChallengeCount() const;
    // A copy of the oldest entry; an empty record when there is none.
    PendingChallenge getNextPendingChallenge() const;
    void popPendingChallenge();
    void clearPendingChallenges();
    std::string const& getChallengeID() const { return m_challengeId; }
    void setChallengeID(std::string id) { m_challengeId = std::move(id); }
    int getChallengeTime() const { return m_challengeTime; }
    void setChallengeTime(int ms) { m_challengeTime = ms; }

    // Challenge ids go into requests to the leaderboard service: only decimal digits are
    // taken from notifications and files.
    static bool isValidChallengeId(std::string const& id);

private:
    // Keeps this engine the one getCanvas() gives until its last member is gone: the
    // achievements save from their destructor and ask the engine whether storage is full.
    struct CanvasRegistration {
        explicit CanvasRegistration(AppEngine* engine);
        ~CanvasRegistration();
        AppEngine* engine;
    };
    CanvasRegistration m_registration;
    std::atomic<bool> m_storageFull{false};

    ResourceManager m_resourceManager;
    GameObjectData m_gameObjectData;
    GameObjectRunnerData m_runnerData;
    AnimationBlenderData m_blenderData;
    SceneGame* m_sceneGame = nullptr;
    SceneMenu* m_sceneMenu = nullptr;
    PhotoPicker* m_photoPicker = nullptr;
    bool m_fading = false;
    BGMusic* m_bgMusic = nullptr;
    ReflectionMapShader* m_reflectionShader = nullptr;
    M3GAssets m_m3gAssets;
    AnimationManager3D m_animationManager3D;
    AnimationManagerData m_animManData;
    SoundManager m_soundManager;
    TextManager m_textManager;
    QuadManager m_quadManager;
    // After the quad and text managers, which the windows and the toast use until they go.
    UI::WindowStore m_windowStore;
    UI::AchievementNotification m_achievementNotification;
    std::vector<std::unique_ptr<UI::LoadingScreen>> m_loadingScreens;
    util::JRandom m_random;
    LevelData m_levelData;
    AchievementData m_achievementData;

    std::function<void(Achievement*)> m_achievementListener;
    int m_runCollectablesCollected = 0;
    int m_runCollectablesTotal = 0;

    bool m_settingsFlag = false;
    midp::ReferenceCountedPointer<midp::String> m_settingsText;
    bool m_freshSettings = false;
    int m_language = -1;

    bool m_tutorialBoxes = false;
    bool m_uploadScores = false;
    bool m_thirdOption = false;
    bool m_telemetryEnabled = true;

    int m_challengeTime = 0;
    bool m_launchedForChallenge = false;
    std::string m_challengeId;
    mutable std::mutex m_pendingMutex;
    std::queue<PendingChallenge> m_pendingChallenges;
};
