// The animated human body shared by every runner of a level (the player, guards, rivals, the
// ghost). So far only its facing, which the scenery's path highlights read: the model, visuals,
// blender and root motion come with the runner base itself.
#pragma once

#include "game/world/GameObject.h"

class GameObjectRunner : public GameObject {
public:
    // +1 faces along +x, -1 along -x.
    enum FacingDir { FACING_LEFT = -1, FACING_RIGHT = 1 };

    // At a position, facing +x, falling under gravity.
    GameObjectRunner(SyloMap* map, int type, float x, float y, float z)
        : GameObject(map, type, x, y, z) {
        m_verticalAcceleration = GRAVITY;
    }

    FacingDir getFacingDir() const { return m_facingDir; }
    void setFacingDir(FacingDir d) { m_facingDir = d; }

protected:
    FacingDir m_facingDir = FACING_RIGHT;
};
