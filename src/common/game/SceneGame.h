// The scene in which a level is played, as far as the game world calls it so far: the level's
// 3D world, the players of its play screens, its state number and its game-speed factor. The
// scene's loading, states, frame and drawing come with the game scene itself; until then whoever
// builds a level (the program, a test) gives it its world and screen count.
#pragma once

#include "microedition/ReferenceCounted.h"

class GameObject;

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
};
