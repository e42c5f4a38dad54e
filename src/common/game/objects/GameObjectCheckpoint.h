// The two trigger objects of a run's progress. A checkpoint is an invisible box around a
// checkpoint model: a player running into it makes it his restart point and its dish swings
// from its rest angle to its active angle over 750 ms; when another checkpoint takes over, the
// old one swings back. The finish is a box that ends the level the moment a player touches it.
#pragma once

#include "game/world/GameObject.h"

class ModelSet;

class GameObjectCheckpoint : public GameObject {
public:
    static constexpr int TYPE = 15;
    static constexpr int SWING_TIME = 750;
    enum DishState {
        DISH_RESTING = 0,
        DISH_ACTIVATING = 1,
        DISH_ACTIVE = 2,
        DISH_DEACTIVATING = 3
    };

    GameObjectCheckpoint(SyloMap* map, ModelSet const* modelSet, float minX, float minY, float maxX,
                         float maxY, m3g::Node* graphics, bool facesRight);

    void resetCheckpoint() override;
    void resetLevel() override;
    void collidedWith(GameObject* other) override;
    void update(int ms) override;

    int getPlayerFacingDir() const { return m_playerFacingDir; }
    // The play screen replaced this checkpoint with another (or took it back): swing.
    void updateDishSelection();
    // Places the dish at a point of its swing, 0 resting to 1 active, eased in and out.
    void setActiveAngleFactor(float f);
    static float ease(float f);

    DishState getDishState() const { return m_dishState; }
    int getDishTimer() const { return m_dishTimer; }
    float getInactiveAngle() const { return m_inactiveAngle; }
    float getActiveAngle() const { return m_activeAngle; }
    float getDishAngle() const { return m_dishAngle; }
    m3g::Node* getDishNode() const { return m_dishNode; }

private:
    bool isActiveOnAScreen() const;

    int m_dishUserId = -1;
    m3g::Node* m_dishNode = nullptr;  // under the level's scenery, which outlives the object
    float m_inactiveAngle = 0.0f;
    float m_activeAngle = 0.0f;
    DishState m_dishState = DISH_RESTING;
    int m_dishTimer = 0;
    int m_playerFacingDir = 1;
    float m_dishAngle = 0.0f;
    float m_rotateY = 0.0f;
    float m_rotateZ = 0.0f;
};

class GameObjectFinish : public GameObject {
public:
    static constexpr int TYPE = 10;

    GameObjectFinish(SyloMap* map, float x, float y, float width, float height);

    void collidedWith(GameObject* other) override;
};
