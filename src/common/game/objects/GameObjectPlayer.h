// The runner the player controls, one per play screen. So far only what the level map hands
// it and asks of it: its place and facing at the level's start, its player index and the bags
// it carries, which the map recounts at resets. The state machine, movement, gestures and
// effects come with the player runner itself.
#pragma once

#include "game/world/GameObjectRunner.h"

class GameObjectPlayer : public GameObjectRunner {
public:
    // type 0 for the first play screen's runner, 1 for the second's.
    GameObjectPlayer(SyloMap* map, int type, int playerIndex, float x, float y, float z,
                     FacingDir facing)
        : GameObjectRunner(map, type, x, y, z), m_playerIndex(playerIndex) {
        m_facingDir = facing;
    }

    // Types 0 and 1 are the player runners' own: a map object of either type is a player.
    static GameObjectPlayer* fromObject(GameObject* o) {
        bool const player = o && (o->getType() == 0 || o->getType() == 1);
        return player ? static_cast<GameObjectPlayer*>(o) : nullptr;
    }

    int getPlayerIndex() const { return m_playerIndex; }

    int getNumCollectablesCollected() const { return m_numCollectables; }
    void incNumCollectablesCollected() { ++m_numCollectables; }
    void decNumCollectablesCollected() { --m_numCollectables; }
    void resetNumCollectablesCollected() { m_numCollectables = 0; }

private:
    int m_playerIndex;
    int m_numCollectables = 0;
};
