// The scene in which a level is played (scene 3): it loads the level on its loading thread and
// on the frame thread (map, palette, models, textures, sounds), starts and restarts it, runs the
// state machine of play (intro camera, race start, play, fades, pause menu and its screens,
// level complete, the end-of-level choices and the upload wait), feeds touches and tilt to the
// play screens, and saves the ghost and the progress at the finish.
//
// The level's objects reach it as their host (LevelHost) through the level map it hands the
// level to; the play screens hold it. Tests of the play screens may also build a level without
// the loader: they give the scene its world, map and screen count and make the screens
// themselves; a scene that was never started then opens no window over play.
//
// Threads: the loading thread runs run() (the map, data, screens and sounds, and the final
// hand-over); the GL work of loading and everything else runs on the frame thread. The loading
// step, the loader control and the thread handle are shared and are atomics or behind the
// thread lock; ending or destroying the scene stops and joins a loader
// that still runs before anything it uses goes away.
#pragma once

#include "UIWindows/SceneLinks.h"
#include "game/PylonSession.h"
#include "game/Scene.h"
#include "game/SceneLoader.h"
#include "game/SignalFilter.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/InterpolationTimed.h"
#include "game/world/LevelHost.h"
#include "game/world/SyloMap.h"
#include "generic/PylonChallenges.h"
#include "generic/PylonStatRequests.h"
#include "microedition/ReferenceCounted.h"
#include "microedition/Thread.h"
#include "support/SoundEventPoolManager.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AchievementData;
class GameCamera;
class GameObject;
class GameObjectCheckpoint;

class GameObjectPlayer;
class GameScreen;
class MathVector;
class SoundSequencer;

namespace m3g {
class Image2D;
class Node;
class World;
}  // namespace m3g

namespace midp {
class Graphics;
}

namespace UI {
class PleaseWaitWindow;
class Window;
}  // namespace UI

class SceneGame : public Scene, public UI::GameSceneLink, public LevelHost {
public:
    enum GameState : int {
        STATE_NONE = 0,
        STATE_LOADING = 1,
        STATE_INTRO_CAMERA = 2,
        // The state in which the race counts down: no ghost moves or records then.
        STATE_RACE_START = 3,
        STATE_PLAYING = 4,
        STATE_FADE_OUT = 5,
        STATE_LEVEL_COMPLETE = 6,
        STATE_LEVEL_COMPLETE_SPLIT = 7,
        STATE_PAUSED = 8,
        STATE_GAME_OPTIONS = 9,
        STATE_SOUND_OPTIONS = 10,
        STATE_POPUP_BOX = 11,
        STATE_CAMERAS = 12,
        STATE_HELP = 13,
        STATE_ABOUT = 14,
        STATE_RESTART = 15,
        STATE_NEXT_LEVEL = 16,
        STATE_QUIT = 17,
        STATE_END_OF_STORY = 18,
        STATE_MUSIC_PICKER = 19,
        STATE_UPLOAD_OFFER = 20,
        STATE_DISPLAY_NAME = 21,
        STATE_UPLOAD_WAIT = 22,
        STATE_LEAVE = 25,
        STATE_MULTIPLAYER_EXIT = STATE_LEAVE,
        STATE_CHALLENGE_USER = 26,
        STATE_CHALLENGE_COMMENT = 27,
    };

    // The upload wait's steps.
    enum WaitStep : int {
        WAIT_TOKEN = 2,
        WAIT_USER = 3,
        WAIT_REGISTRATION = 4,
        WAIT_STAT_POST = 5,
        WAIT_CHALLENGE_POST = 6,
        WAIT_CHALLENGE_ANSWERED = 7,
        WAIT_FINISHED = 8,
    };

    static constexpr int MAX_GAME_SCREENS = 2;
    static constexpr char const* LAST_GHOST_ANIMATION_FILENAME = "lastGhostAnimation";
    static constexpr float INTRO_NEAR_CLIP = 1.0f;
    static constexpr float INTRO_FAR_CLIP = 250.0f;
    static constexpr float GAME_NEAR_CLIP = 3.5f;
    static constexpr int COMBAT_TIME = 1750;
    static constexpr int LOADING_DONE = 100;
    static constexpr int LAST_LOADING_STEP = 13;
    static constexpr int NO_STRING = 2048;
    static constexpr int FADE_WHITE = 0xFFFFFF;

    // Message texts of the upload wait.
    static constexpr int TEXT_TIME_POSTED = 2380;
    static constexpr int TEXT_UPLOAD_FAILED = 2381;
    static constexpr int TEXT_SCORE_NOT_HIGHER = 2413;
    static constexpr int TEXT_CHALLENGE_POSTED = 2414;
    static constexpr int TEXT_CHALLENGE_FAILED = 2415;
    static constexpr int TEXT_NOTHING_TO_POST = 2416;

    // The engine's game scene (null: the one engine).
    explicit SceneGame(AppEngine* engine = nullptr);
    ~SceneGame() override;

    // Scene
    void run() override;
    void start(int argument) override;
    void pause() override;
    void resume() override;
    void end() override;
    void render(midp::Graphics* g) override;
    void pointerDragged(int x, int y, int id) override;
    void pointerPressed(int x, int y, int id, int tapCount) override;
    void pointerReleased(int x, int y, int id) override;
    void update(int dt) override;

    // --- Loading ---
    // One loader step (loading thread; tests may call it on their own thread). Frame steps
    // (7 to 12) are left to render.
    void updateLoadingState();
    int getLoadingStep() const { return m_loadingStep.load(); }
    int getLoaderControl() const { return m_loaderControl.load(); }
    bool hasLoadingThread() const;
    bool uploadQueueExhausted() const { return m_uploadQueue.empty(); }
    // Images of the meshes under the node whose scope shares a bit with the mask.
    void extractUploadQueueScoped(m3g::Node* node, int scopeMask);
    void extractUploadQueue(m3g::Node* node) { extractUploadQueueScoped(node, 1); }
    void processUploadQueue();
    int getUploadQueueSize() const { return static_cast<int>(m_uploadQueue.size()); }

    // Start and restart of the level.
    void resetLevel(int state);
    // The play screen's restart: counted (tests read the count); the level restarts once the
    // scene has started.
    void userRestartingLevel();
    int getRestartRequests() const { return m_restartRequests; }
    void loadSounds();
    void unloadSounds();
    void checkpointReached();
    GameObjectGhost* getGhostRunner() const { return m_ghostRunner.get(); }

    // What the engine gives a level (none without an engine).
    LevelServices getLevelServices() const;

    // The level's world group; null until the level's world exists.
    m3g::World* getM3GWorld() const override;
    void setM3GWorld(m3g::World* world);

    // One play screen, or two in split screen (clamped to that range).
    int numGameScreens() const override { return m_screenCount; }
    void setNumGameScreens(int count);
    // The level's players, one per screen, kept for the screens the scene builds.
    void addPlayerObject(GameObject* player) override;
    GameObject* getPlayerObject(int screen) const override;
    // Lets go of every screen's player; the level's map must outlive its players.
    void releasePlayerObjects();
    void removePlayerObject(GameObject* player) override;

    // The level's map: the scene's own once it loads a level; a test's when set.
    SyloMap* getMap() const { return m_map; }
    void setMap(SyloMap* map) { m_map = map; }

    // Builds the play screens over the world (one full screen, or the two halves), gives each
    // its player and places the cameras; replaces earlier screens. Nothing without a world.
    void createGameScreens();
    void destroyGameScreens();
    GameScreen* getGameScreen(int i) const;

    // What the players ask of their play screens (see GameScreen); without the screen, its
    // neutral answer (state 0, no camera, no checkpoint) and nothing done.
    int getGameScreenState(int screen) const override;
    void setGameScreenState(int screen, int state) override;
    void playerHurt(GameObject* player, bool flag) override;
    GameCamera* getGameCamera(int screen) const override;
    GameObject* getCheckpoint(int screen) const override;
    int getCheckpointFacing(int screen) const override;

    // The filtered device tilt (about -1 to 1) and how fast it changes (per second).
    float getTilt() const override { return m_tilt; }
    float getTiltVelocity() const override { return m_tiltVelocity; }
    float getAccelerometerTilt() const { return m_tilt; }
    float getAccelerometerTiltVelocity() const { return m_tiltVelocity; }
    void setTilt(float tilt, float velocity) {
        m_tilt = tilt;
        m_tiltVelocity = velocity;
    }
    void updateAccelerometer(int dt);
    // The race clock in ms (the time left in a time-limited race).
    int getRaceTime() const override { return m_raceTime; }
    void setRaceTime(int ms) { m_raceTime = ms; }
    void updateRaceTime(int dt);
    // The level's sound sequencer and pools; the sequencer is null until the level's sounds
    // are loaded (or a test sets one).
    SoundSequencer* getSoundSequencer() const override { return m_soundSequencer; }
    void setSoundSequencer(SoundSequencer* sequencer) { m_soundSequencer = sequencer; }
    SoundEventPoolManager* getSoundPoolManager() { return &m_soundPools; }
    // The engine's game option.
    bool getTutorialBoxes() const override;

    // A fight has begun: slow motion while the combat timer (ms) runs.
    void startCombatTime() override { m_combatTime = COMBAT_TIME; }
    int getCombatTime() const { return m_combatTime; }
    void setGameTimeFactor(float factor);
    void clearGameTimeFactor();
    // The factor at once, with no easing (tests that drive the world at a set speed).
    void holdGameTimeFactor(float factor);
    float getGameTimeFactor() const override;

    // The end of the level (the finish, a rival, the clock): results saved, then the fade to
    // the level-complete screen. Counted (the level tests and benchmarks read the count).
    void completeLevel() override;
    int getLevelCompletions() const { return m_levelCompletions; }
    bool isNewBestTime() const { return m_newBestTime; }

    void setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint) override;
    int getScreenForPlayer(GameObject const* player) const override;
    // The bags each screen's player collected in this run.
    void incNumCollectablesCollected(int screen) override;
    int getNumCollectablesCollected(int screen) const;
    // 0 without the screen.
    int getEffectScope(int screen) const override;
    bool getScreenLocalPosition(int screen, MathVector const& p, int& x, int& y) const override;
    // Opens the tutorial text of the string id over play (once the scene has started).
    void triggerPopupBox(int stringId) override;
    // Plays the level map's camera animation (cutscene) id (once the scene has started).
    void playCutscene(int id) override;
    void startIntroCam();
    // The objective banner's two lines (NO_STRING when gone) and phase.
    void startTopMessage(int firstId, int secondId);
    int getTopMessageId(int line) const {
        return line == 0 ? m_topMessageFirst : m_topMessageSecond;
    }
    int getTopMessagePhase() const { return m_topMessagePhase; }

    // --- States ---
    int getState() const { return m_state; }
    bool isIntroCamera() const override { return m_state == STATE_INTRO_CAMERA; }
    bool isRaceStart() const override { return m_state == STATE_RACE_START; }
    bool isPlaying() const override { return m_state == STATE_PLAYING; }
    // Sets the state without its entry or exit (tests that drive the world directly).
    void setState(int state) { m_state = state; }
    int getPreviousState() const { return m_previousState; }
    int getStateBeforePausing() const { return m_stateBeforePausing; }
    int getTimeInState() const { return m_timeInState; }
    void stateTransition(int state) override;
    void stateTransitionFade(int state);
    int getExitState() const { return m_exitState; }
    void setExitState(int state) override { m_exitState = state; }
    void resumeMenuPaused();
    // After the death fade of a single player: back to the checkpoint and play.
    void resetCheckpoint();
    void resetCheckPointsLevel();

    // Which player drags each shared volume slider in split screen (-1 nobody).
    int getSoundMusicModifying() const { return m_musicOwner; }
    void setSoundMusicModifying(int player) { m_musicOwner = player; }
    void clearSoundMusicModifying() { m_musicOwner = -1; }
    int getSoundEffectModifying() const { return m_effectsOwner; }
    void setSoundEffectModifying(int player) { m_effectsOwner = player; }
    void clearSoundEffectModifying() { m_effectsOwner = -1; }

    // Touches offered to the screens in turn while playing, after a split-screen level and
    // while paused; false when no screen took it.
    bool screensPointerPressed(int x, int y, int id);
    bool screensPointerDragged(int x, int y, int id);
    bool screensPointerReleased(int id);
    // The play screens' part of a frame: effects, touches (their gestures go to the runners),
    // cameras; and after the level's objects, the overlays.
    void updateScreensBeforeWorld(int dt);
    void updateScreensAfterWorld(int dt);
    // One game step: sound, achievements, screens, tilt, objects, slow motion.
    void updateGame(int dt);
    // Each screen: the level culled for its view, the locator arrow, the screen drawn.
    void renderGame(midp::Graphics* g);

    // --- End of level and uploads ---
    // The texts the end-of-level windows hand over; values from outside are checked before
    // they reach a request.
    void setDisplayName(std::string name) override { m_displayName = std::move(name); }
    void setChallengeUserId(std::string pylonId) override {
        m_challengeTarget = std::move(pylonId);
    }
    void setChallengeComment(std::string comment) override {
        m_challengeComment = std::move(comment);
    }
    int getWaitStep() const { return m_waitStep; }
    void setWaitStep(int step) { m_waitStep = step; }
    int getPendingUpload() const { return m_pendingUpload; }
    UI::PleaseWaitWindow* getWaitWindow() const { return m_waitWindow; }
    // The message text the wait window shows (0 while waiting) and whether it is a failure.
    int getWaitMessage() const { return m_waitMessage; }
    bool isWaitMessageFailure() const { return m_waitMessageFailed; }
    bool uploadSpeedrunStat();
    bool uploadChallenge();

private:
    void loaderStep(int step);
    void stopLoader();
    void updateLoading(int dt);
    void renderLoading(midp::Graphics* g);
    void renderLoadingFrameStep(midp::Graphics* g);
    void renderLoadingFirstPass(midp::Graphics* g);
    void finishLoading();

    void initState(int state);
    void deinitState(int state);
    void updateState(int dt);
    void initGame();
    void initMenuPaused();
    void updateSoundOptions();
    void initMediaPicker();
    void updateMediaPicker();
    void initFinishedGameStory();
    void updateFinishedGameStory(int dt);
    void renderFinishedGameStory(midp::Graphics* g);
    void updateTopMessage(int dt);
    void renderTopMessage(midp::Graphics* g);
    void updateSound(int dt);
    void updateEffectVolume(int dt);
    // The play screen of that index (of the two), null when it does not exist.
    GameScreen* screenAt(int screen) const;
    // A window of the toolkit's type, made on the engine's store (null when not part of the
    // program).
    UI::Window* createWindow(int type);
    bool windowResult(int& result);

    void initLevelCompleteSingle();
    void initLevelCompleteMultiplayer();
    void renderLevelComplete(midp::Graphics* g);
    void initUploadOffer();
    void updateUploadOffer();
    void updateDisplayName();
    void updateChallengeUser();
    void updateChallengeComment();
    void initPylonWait();
    void updatePylonWait();
    // Starts the pending upload (a time or a challenge); when nothing can be sent, the wait
    // ends at once with its message. Whether a post was started.
    bool startPendingUpload();
    // The wait's message (a success or a failure), the wait effect stopped, then that step.
    void endWait(int textId, bool failed, int step);
    void closeWaitWindow();
    void stopWaitEffect();
    // Reads a documents file (then the bundle) whole; false when absent.
    static bool readWholeFile(char const* name, std::vector<uint8_t>& bytes);
    static bool readWholeFile(midp::String* name, std::vector<uint8_t>& bytes);
    void levelCompleteBack();

    // Loading (shared with the loading thread).
    mutable std::mutex m_threadLock;
    midp::ReferenceCountedPointer<midp::Thread> m_loadingThread;
    std::atomic<int> m_loaderControl{SceneLoader::RUN};
    std::atomic<int> m_loadingStep{0};
    std::map<m3g::Image2D*, midp::ReferenceCountedPointer<m3g::Image2D>> m_uploadQueue;

    midp::ReferenceCountedPointer<m3g::World> m_world;
    SyloMap m_levelMap;
    SyloMap* m_map = nullptr;
    int m_raceTime = 0;
    SignalFilter m_tiltFilter;
    float m_tilt = 0.0f;
    float m_tiltVelocity = 0.0f;
    midp::ReferenceCountedPointer<GameScreen> m_screens[MAX_GAME_SCREENS];
    int m_screenCount = 1;
    int m_state = STATE_NONE;
    int m_fadeTargetState = STATE_NONE;
    int m_previousState = STATE_NONE;
    int m_stateBeforePausing = STATE_NONE;
    int m_timeInState = 0;
    int m_stateAfterLoading = STATE_INTRO_CAMERA;
    int m_effectsOwner = -1;
    int m_musicOwner = -1;
    UI::Window* m_soundOptions = nullptr;
    SignalFilter m_effectVolumeFilter;
    int m_popupReturnState = STATE_PLAYING;
    int m_finishedStoryTimer = 0;
    int m_topMessageFirst = NO_STRING;
    int m_topMessageSecond = NO_STRING;
    int m_topMessagePhase = 0;
    InterpolationFloatTimed m_topMessageX;
    InterpolationFloatTimed m_topMessageY;
    SoundEventPoolManager m_soundPools;
    std::unique_ptr<SoundSequencer> m_ownSequencer;
    SoundSequencer* m_soundSequencer = nullptr;
    SignalFilter m_gameTimeFilter;
    int m_combatTime = 0;
    AchievementData* m_achievements = nullptr;
    float m_lastDragY = 0.0f;
    bool m_dragged = false;
    midp::ReferenceCountedPointer<GameObjectGhost> m_ghostRunner;
    bool m_newBestTime = false;
    int m_exitState = STATE_NONE;
    std::string m_displayName;
    std::string m_challengeTarget;
    std::string m_challengeComment;
    UI::PleaseWaitWindow* m_waitWindow = nullptr;
    int m_waitStep = 0;
    int m_pendingUpload = 0;
    int m_waitMessage = 0;
    bool m_waitMessageFailed = false;
    // The look-up or registration of the player and the engine's session token.
    PylonSession m_pylon{m_engine};
    midp::SafeReferenceCountedPointer<Pylon::PostChallenge> m_challengePost;
    midp::SafeReferenceCountedPointer<Pylon::PostStatRequest> m_statPost;

    midp::ReferenceCountedPointer<GameObject> m_players[MAX_GAME_SCREENS];
    int m_collectables[MAX_GAME_SCREENS] = {};
    int m_restartRequests = 0;
    int m_levelCompletions = 0;
    bool m_started = false;
};
