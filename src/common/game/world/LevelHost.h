// The game scene as a level's objects see it: the world they are drawn in, the scene's state
// and clocks they react to, what they report (the finish, a hurt or failed runner, a tutorial
// box, a cutscene) and each player's play screen. The game scene implements it and hands it to
// the level map with the level (SyloMap::attach); every object reaches it through its map
// (GameObject::host). Tests that drive the world without the scene give a recording host.
// Frame thread only.
#pragma once

class GameCamera;
class GameObject;
class GameObjectCheckpoint;
class MathVector;
class SoundSequencer;

namespace m3g {
class World;
}

class LevelHost {
public:
    // What a play screen reports of its runner (getGameScreenState).
    static constexpr int SCREEN_STATE_FAILED = 4;
    static constexpr int SCREEN_STATE_OVER = 5;

    virtual ~LevelHost() = default;

    // The level's world group; null until the level's world exists.
    virtual m3g::World* getM3GWorld() const = 0;
    // The level's sound sequencer; null until the level's sounds are loaded.
    virtual SoundSequencer* getSoundSequencer() const = 0;
    // The game option that shows the in-level tutorial boxes.
    virtual bool getTutorialBoxes() const = 0;

    // The part of the scene's state the objects react to: the opening camera, the race-start
    // countdown (no ghost moves or records then), play.
    virtual bool isIntroCamera() const = 0;
    virtual bool isRaceStart() const = 0;
    virtual bool isPlaying() const = 0;
    // The race clock in ms.
    virtual int getRaceTime() const = 0;
    // The filtered device tilt (about -1 to 1) and how fast it changes (per second).
    virtual float getTilt() const = 0;
    virtual float getTiltVelocity() const = 0;
    // Game time over real time: below 1 in slow motion.
    virtual float getGameTimeFactor() const = 0;
    // A fight has begun: slow motion for a while.
    virtual void startCombatTime() = 0;

    // The end of the level: the finish, a rival or the clock.
    virtual void completeLevel() = 0;
    // The tutorial text of the string id over play.
    virtual void triggerPopupBox(int stringId) = 0;
    // The level map's camera animation (cutscene) id.
    virtual void playCutscene(int id) = 0;

    // The play screens (one, or two in split screen) and their players. A player goes to the
    // first screen that has none; it is ignored when every screen has one.
    virtual int numGameScreens() const = 0;
    virtual void addPlayerObject(GameObject* player) = 0;
    virtual void removePlayerObject(GameObject* player) = 0;
    virtual GameObject* getPlayerObject(int screen) const = 0;
    // -1 for an object that is no screen's player.
    virtual int getScreenForPlayer(GameObject const* player) const = 0;
    // Screen 0's player when there is exactly one play screen, else null.
    GameObject* getSinglePlayerObject() const {
        return numGameScreens() == 1 ? getPlayerObject(0) : nullptr;
    }

    // A player's play screen, by index.
    virtual int getGameScreenState(int screen) const = 0;
    // SCREEN_STATE_FAILED starts the death fade.
    virtual void setGameScreenState(int screen, int state) = 0;
    // The pain effect on the screens of the player.
    virtual void playerHurt(GameObject* player, bool flag) = 0;
    virtual GameCamera* getGameCamera(int screen) const = 0;
    // The screen's respawn point (null: none) and the facing the runner respawns with there.
    virtual GameObject* getCheckpoint(int screen) const = 0;
    virtual int getCheckpointFacing(int screen) const = 0;
    // The checkpoint the screen's player touched.
    virtual void setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint) = 0;
    // Whether the checkpoint is some play screen's respawn point.
    bool isCheckPointActive(GameObject const* checkpoint) const;
    // A bag the screen's player picked up.
    virtual void incNumCollectablesCollected(int screen) = 0;
    // The camera scope of the screen's own effects.
    virtual int getEffectScope(int screen) const = 0;
    // Where the point shows on the screen, in its local pixels; false when it is behind the
    // camera or there is no such screen.
    virtual bool getScreenLocalPosition(int screen, MathVector const& p, int& x, int& y) const = 0;
};
