/*
 * Builds a plane from two copies of one model in a group, then moves the group in a straight line
 * while a countdown switches the larger copy on and off. The group is the object node, so one
 * translation moves both copies. Heading and first countdown are chosen once, in the constructor,
 * so a reset changes neither the direction nor the blink phase.
 */
#include "game/world/GameObjectPlaneLight.h"

#include "game/world/LevelServices.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "util/GameRandom.h"

namespace {

constexpr float SPEED = 3.0f;

}  // namespace

GameObjectPlaneLight::GameObjectPlaneLight(SyloMap* map, float x, float y, float z)
    : GameObject(map, TYPE, x, y, z) {
    M3GAssets* assets = services().assets;
    util::GameRandom* random = services().random;
    m3g::Node* light = assets ? assets->loadModel(assetmodels::PLANE_LIGHT, LEVEL_CACHE) : nullptr;
    m3g::Node* aircraft =
        assets ? assets->loadModel(assetmodels::PLANE_LIGHT, LEVEL_CACHE) : nullptr;
    m3g::Group* group = new m3g::Group();
    m_objectNode = group;
    if (aircraft) {
        aircraft->setScale(3.0f, 3.0f, 3.0f);
        M3GAssets::addNode(group, aircraft);
    }
    if (light) {
        light->setScale(10.0f, 10.0f, 10.0f);
        light->setRenderingEnable(false);
        M3GAssets::addNode(group, light);
        m_lightNode = light;
    }
    if (m3g::World* world = getWorld())
        M3GAssets::addNode(world, group);
    bool const towardsPositiveX = !random || random->randPercent() <= 49;
    m_velocity.set(towardsPositiveX ? SPEED : -SPEED, 0.0f, 0.0f);
    group->setTranslation(m_position.x, m_position.y, m_position.z);
    // A random start keeps planes from flashing in step; a start at 0 begins a full period on the
    // first update.
    m_blinkTimer = random ? random->rand(0, BLINK_PERIOD) : 0;
}

void GameObjectPlaneLight::update(int ms) {
    m_position += m_velocity * (static_cast<float>(ms) * 0.001f);
    m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
    m_blinkTimer -= ms;
    if (m_blinkTimer <= 0) {
        // A new period; the light stays as it was for this frame.
        m_blinkTimer = BLINK_PERIOD;
    } else if (m_lightNode) {
        // The light is on for the tail of the countdown: dark at 96, lit from 80 down to 1.
        m_lightNode->setRenderingEnable(m_blinkTimer <= FLASH_TIME);
    }
}

void GameObjectPlaneLight::resetLevel() {
    // Back to the start, flying on the same way; activity is left as it is.
    m_position = m_startPosition;
    m_prevVelocity = m_velocity;
    setShown(true);
}
