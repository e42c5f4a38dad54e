// The scene in which a level is played, as far as the game world and the play screens call it
// so far: the level's 3D world and map, its play screens with their players, its state number
// and its game-speed factor. The scene's loading, states, frame and drawing come with the game
// scene itself; until then whoever builds a level (the program, a test) gives it its world,
// map and screen count and makes the screens.
#pragma once

#include "microedition/ReferenceCounted.h"

#include <vector>

class GameCamera;
class GameObject;
class GameObjectCheckpoint;
class GameObjectPlayer;
class GameScreen;
class MathVector;
class SoundSequencer;
class SyloMap;

namespace m3g {
class World;
}

namespace midp {
class Graphics;
}

class SceneGame {
public:
    static constexpr int MAX_GAME_SCREENS = 2;
    // The state in which the race counts down: no ghost moves or records then.
    static constexpr int STATE_RACE_START = 3;
    static constexpr int STATE_PLAYING = 4;
    static constexpr int STATE_LEVEL_COMPLETE_SPLIT = 7;
    static constexpr int STATE_PAUSED = 8;
    static constexpr int STATE_GAME_OPTIONS = 9;
    static constexpr int STATE_QUIT = 17;
    static constexpr int STATE_MUSIC_PICKER = 19;
    static constexpr int STATE_MULTIPLAYER_EXIT = 25;
    static constexpr int SOUND_CHECKPOINT = 71;
    static constexpr float INTRO_NEAR_CLIP = 1.0f;
    static constexpr float INTRO_FAR_CLIP = 250.0f;

    SceneGame();
    ~SceneGame();
    SceneGame(SceneGame const&) = delete;
    SceneGame& operator=(SceneGame const&) = delete;

    // The level's world group; null until the level's world exists.
    m3g::World* getM3GWorld() const;
    void setM3GWorld(m3g::World* world);

    // One play screen, or two in split screen (clamped to that range).
    int numGameScreens() const { return m_screenCount; }
    void setNumGameScreens(int count);
    // Gives the player to the first screen that has none; ignored when every screen has one.
    void addPlayerObject(GameObject* player);
    // The player of screen i, or null.
    GameObject* getPlayerObject(int screen) const;
    // Screen 0's player when there is exactly one play screen, else null.
    GameObject* getSinglePlayerObject() const;
    // Lets go of every screen's player; the level's map must outlive its players.
    void releasePlayerObjects();
    // Lets go of the one player (its level's map is letting it go).
    void removePlayerObject(GameObject* player);

    // The level's map (not owned); null until a level is loaded.
    SyloMap* getMap() const { return m_map; }
    void setMap(SyloMap* map) { m_map = map; }

    // Builds the play screens over the world (one full screen, or the two halves), gives each
    // its player and places the cameras; replaces earlier screens. Nothing without a world.
    void createGameScreens();
    void destroyGameScreens();
    // Play screen i, or null.
    GameScreen* getGameScreen(int i) const;

    // What the players ask of their play screens: a screen's state number (4 when its run
    // failed, 5 while the game is paused), the pain effect the screen shows when its runner
    // is hurt (counted), its follow camera (not owned) and its checkpoint with the facing the
    // runner respawns with (not owned). Before the screens exist the scene keeps these itself.
    // Screens outside the scene answer 0, null or nothing.
    static constexpr int SCREEN_STATE_FAILED = 4;
    static constexpr int SCREEN_STATE_OVER = 5;
    int getGameScreenState(int screen) const;
    void setGameScreenState(int screen, int state);
    void playerHurt(GameObject* player, bool flag);
    int getPlayerHurtCount(int screen) const;
    GameCamera* getGameCamera(int screen) const;
    void setGameCamera(int screen, GameCamera* camera);
    GameObject* getCheckpoint(int screen) const;
    int getCheckpointFacing(int screen) const;
    void setCheckpoint(int screen, GameObject* checkpoint, int facing);

    // The device tilt as the scene filters it (about -0.25 to 0.25 for a full tilt) and how
    // fast it changes (per second); the accelerometer sets them before the players update.
    float getTilt() const { return m_tilt; }
    float getTiltVelocity() const { return m_tiltVelocity; }
    void setTilt(float tilt, float velocity) {
        m_tilt = tilt;
        m_tiltVelocity = velocity;
    }
    // The race clock in ms.
    int getRaceTime() const { return m_raceTime; }
    void setRaceTime(int ms) { m_raceTime = ms; }
    // The level's sound sequencer (not owned); null without one.
    SoundSequencer* getSoundSequencer() const { return m_soundSequencer; }
    void setSoundSequencer(SoundSequencer* sequencer) { m_soundSequencer = sequencer; }

    // What the level's objects ask of the scene and its play screens: the screens' parts (the
    // checkpoint swap, bag counts, effect scope, projection) go to the play screen when the
    // screens exist; the scene's parts (combat timer, level completion, popups, cutscenes) are
    // counted until the scene's state machine exists.
    static constexpr int COMBAT_TIME = 1750;
    // A fight has begun: the combat timer (ms) runs from COMBAT_TIME.
    void startCombatTime() { m_combatTime = COMBAT_TIME; }
    int getCombatTime() const { return m_combatTime; }
    // Ends the level as completed; counted until the scene's end of level exists.
    void completeLevel() { ++m_levelCompletions; }
    int getLevelCompletions() const { return m_levelCompletions; }
    // The screen's checkpoint becomes this one: the one it replaces swings back, the screen's
    // player (two screens) or the map (one screen) hears of it, usage tracking counts it and
    // the chime plays. Null clears the screen's checkpoint.
    void setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint);
    // Whether some screen holds the checkpoint.
    bool isCheckPointActive(GameObject const* checkpoint) const;
    // The screen whose player it is; -1 for none.
    int getScreenForPlayer(GameObject const* player) const;
    // A bag counted on the screen, and for its player.
    void incNumCollectablesCollected(int screen);
    int getNumCollectablesCollected(int screen) const;
    // The quad camera scope of the screen's effects: 16, or 32 for the second split screen.
    int getEffectScope(int screen) const;
    // A world point in the screen's local pixels; false (x and y untouched) until the play
    // screens with their camera frustums exist.
    bool getScreenLocalPosition(int screen, MathVector const& p, int& x, int& y) const;
    // Opens the tutorial text of the string id and pauses play; the ids opened, in order.
    void triggerPopupBox(int stringId) { m_popupBoxes.push_back(stringId); }
    std::vector<int> const& getPopupBoxes() const { return m_popupBoxes; }
    // Plays the level map's camera animation (cutscene) id; the ids played, in order.
    void playCutscene(int id) { m_cutscenes.push_back(id); }
    std::vector<int> const& getCutscenes() const { return m_cutscenes; }

    // The scene's state number; the scene's own state machine sets it.
    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    // The part of the scene's state changes the play screens take part in: entering the pause
    // pauses every screen, leaving it resumes them.
    void stateTransition(int state);
    int getExitState() const { return m_exitState; }
    void setExitState(int state) { m_exitState = state; }
    // The pause menu's resume: back to play.
    void resumeMenuPaused();
    // The restart question answered yes; the scene restarts the level on its next frame.
    void userRestartingLevel() { ++m_restartRequests; }
    int getRestartRequests() const { return m_restartRequests; }
    // After the death fade of a single player: the map back to the checkpoint, the cameras
    // on their players, play again.
    void resetCheckpoint();
    // A checkpoint was reached: its chime (sound event 71).
    void checkpointReached();
    void resetCheckPointsLevel();

    // Which player drags each shared volume slider in split screen (-1 nobody).
    int getSoundMusicModifying() const { return m_musicOwner; }
    void setSoundMusicModifying(int player) { m_musicOwner = player; }
    void clearSoundMusicModifying() { m_musicOwner = -1; }
    int getSoundEffectModifying() const { return m_effectsOwner; }
    void setSoundEffectModifying(int player) { m_effectsOwner = player; }
    void clearSoundEffectModifying() { m_effectsOwner = -1; }

    // Touches in landscape pixels, offered to the screens in order while playing, after a
    // split-screen level and while paused; false when no screen took it.
    bool pointerPressed(int x, int y, int id);
    bool pointerDragged(int x, int y, int id);
    bool pointerReleased(int x, int y, int id);
    // The play screens' part of a frame, with the real frame time: effects, touches (their
    // gestures go to the runners), cameras; and after the level's objects, the overlays.
    void updateScreensBeforeWorld(int dt);
    void updateScreensAfterWorld(int dt);
    // Each screen: the level culled for its view, the locator arrow, the screen drawn.
    void renderGame(midp::Graphics* g);
    // Game time runs at this factor of real time: 1 in normal play, lower in slow motion.
    float getGameTimeFactor() const { return m_gameTimeFactor; }
    void setGameTimeFactor(float factor) { m_gameTimeFactor = factor; }

private:
    midp::ReferenceCountedPointer<m3g::World> m_world;
    SyloMap* m_map = nullptr;
    midp::ReferenceCountedPointer<GameScreen> m_screens[MAX_GAME_SCREENS];
    int m_exitState = 0;
    int m_restartRequests = 0;
    int m_musicOwner = -1;
    int m_effectsOwner = -1;
    int m_screenCount = 1;
    midp::ReferenceCountedPointer<GameObject> m_players[MAX_GAME_SCREENS];
    int m_state = 0;
    float m_gameTimeFactor = 1.0f;
    int m_screenStates[MAX_GAME_SCREENS] = {};
    int m_hurtCounts[MAX_GAME_SCREENS] = {};
    GameCamera* m_cameras[MAX_GAME_SCREENS] = {};
    GameObject* m_checkpoints[MAX_GAME_SCREENS] = {};
    int m_checkpointFacings[MAX_GAME_SCREENS] = {1, 1};
    float m_tilt = 0.0f;
    float m_tiltVelocity = 0.0f;
    int m_raceTime = 0;
    SoundSequencer* m_soundSequencer = nullptr;
    int m_combatTime = 0;
    int m_levelCompletions = 0;
    int m_collectables[MAX_GAME_SCREENS] = {};
    std::vector<int> m_popupBoxes;
    std::vector<int> m_cutscenes;
};
