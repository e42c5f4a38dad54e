// An aircraft crossing the sky with a flashing light: it flies at 3 units per second one way or
// the other (chosen at random) and flashes for about 80 ms every 2 seconds. Placed by the level
// loader; a level reset brings it back to its start, still flying the same way.
#pragma once

#include "game/world/GameObject.h"

class GameObjectPlaneLight : public GameObject {
public:
    static constexpr int TYPE = 8;
    static constexpr int BLINK_PERIOD = 2000;
    static constexpr int FLASH_TIME = 80;

    GameObjectPlaneLight(SyloMap* map, float x, float y, float z);

    void resetLevel() override;
    void update(int ms) override;

    m3g::Node* getLightNode() const { return m_lightNode; }
    int getBlinkTimer() const { return m_blinkTimer; }

private:
    // The light inside the object's group (the group holds it).
    m3g::Node* m_lightNode = nullptr;
    int m_blinkTimer = 0;
};
