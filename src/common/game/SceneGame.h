// The scene in which a level is played, as far as the game world calls it so far: the level's
// 3D world, the players of its play screens, its state number and its game-speed factor. The
// scene's loading, states, frame and drawing come with the game scene itself; until then whoever
// builds a level (the program, a test) gives it its world and screen count.
#pragma once

#include "microedition/ReferenceCounted.h"

#include <vector>

class GameCamera;
class GameObject;
class GameObjectCheckpoint;
class MathVector;
class SoundSequencer;

namespace m3g {
class World;
}

class SceneGame {
public:
    static constexpr int MAX_GAME_SCREENS = 2;
    // The state in which the race counts down: no ghost moves or records then.
    static constexpr int STATE_RACE_START = 3;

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

    // What the players ask of their play screens until the play screens exist: a screen's
    // state number (4 when its run failed, 5 when it is over), the pain effect the screen shows
    // when its runner is hurt (counted), its follow camera (not owned) and its checkpoint with
    // the facing the runner respawns with (not owned). Screens outside the scene answer
    // 0, null or nothing.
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

    // What the level's objects ask of the scene and its play screens until those exist. The
    // play screens' own parts (the checkpoint swap, bag counts, effect scope, projection) move
    // to the play screen with it; the scene's parts (combat timer, level completion, popups,
    // cutscenes) to the scene's state machine.
    static constexpr int STATE_PLAYING = 4;
    static constexpr int COMBAT_TIME = 1750;
    // A fight has begun: the combat timer (ms) runs from COMBAT_TIME.
    void startCombatTime() { m_combatTime = COMBAT_TIME; }
    int getCombatTime() const { return m_combatTime; }
    // Ends the level as completed; counted until the scene's end of level exists.
    void completeLevel() { ++m_levelCompletions; }
    int getLevelCompletions() const { return m_levelCompletions; }
    // A checkpoint was reached: its chime (sound event 71).
    void checkpointReached();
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
    // Game time runs at this factor of real time: 1 in normal play, lower in slow motion.
    float getGameTimeFactor() const { return m_gameTimeFactor; }
    void setGameTimeFactor(float factor) { m_gameTimeFactor = factor; }

private:
    midp::ReferenceCountedPointer<m3g::World> m_world;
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
