// A play screen's respawn point: the checkpoint its player touched last, or any object given
// with a facing, and what replacing it tells the level. The play screen keeps one per screen,
// and so does the recording host of the world's tests, so both tell the level the same things.
#pragma once

class GameObject;
class GameObjectCheckpoint;
class SyloMap;

class ScreenCheckpoint {
public:
    // The respawn point (null: none) and the facing the runner respawns with there.
    GameObject* get() const { return m_checkpoint; }
    int getFacing() const { return m_facing; }

    // The checkpoint the screen's player touched (null: cleared): the checkpoint it replaces
    // swings back, and a new one is reported to usage tracking with the map's id for it.
    // True for a new one (its chime plays).
    bool set(GameObjectCheckpoint* checkpoint, GameObject* player, SyloMap* map, bool multiplayer);
    // Any object as the respawn point (null: none), with the facing the runner respawns with.
    // In a multiplayer mode the screen's player hears of the change, otherwise the map does
    // (nothing without a map). True for a new one.
    bool set(GameObject* checkpoint, int facing, GameObject* player, SyloMap* map,
             bool multiplayer);

private:
    GameObject* m_checkpoint = nullptr;
    // The checkpoint object whose dish swings: set only when a checkpoint was touched.
    GameObjectCheckpoint* m_dish = nullptr;
    int m_facing = 1;
};
