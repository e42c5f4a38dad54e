// The scene in which a level is played, as far as the game world calls it so far: the level's
// 3D world, the players of its play screens, its state number and its game-speed factor. The
// scene's loading, states, frame and drawing come with the game scene itself; until then whoever
// builds a level (the program, a test) gives it its world and screen count.
#pragma once

#include "microedition/ReferenceCounted.h"

class GameCamera;
class GameObject;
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
};
