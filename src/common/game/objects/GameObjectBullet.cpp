/*
 * Moves a shot through the level until it grows too old, meets solid geometry or touches a player;
 * each of these asks the map to remove it. The constructor aims the tracer model and builds the
 * collision box. From then on update ages, moves and tests the bullet, in that order, while
 * collidedWith deals the damage.
 */
#include "game/objects/GameObjectBullet.h"

#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"

#include <algorithm>
#include <cmath>

using MathTrig::PI;
using MathTrig::TO_DEGREES;
using playercommon::playPoolEvent;

namespace {

constexpr int POOL_HIT = 4;
constexpr float HALF_PI = PI * 0.5f;

}  // namespace

GameObjectBullet::GameObjectBullet(SyloMap* map, float x, float y, float z,
                                   MathVector const& velocity)
    : GameObject(map, TYPE, x, y, z) {
    m_velocity = velocity;
    // Both angles are 0 for flight along +z, where atan2 gives a quarter turn.
    float const yaw = (std::atan2(velocity.z, velocity.x) - HALF_PI) * TO_DEGREES;
    float const pitch = (std::atan2(velocity.z, velocity.y) - HALF_PI) * TO_DEGREES;
    if (M3GAssets* assets = services().assets)
        m_objectNode = assets->loadModel(assetmodels::TRACER, LEVEL_CACHE);
    if (m_objectNode) {
        m_objectNode->setTranslation(x, y, z);
        m3g::Transform t;
        t.postRotate(pitch, 1.0f, 0.0f, 0.0f);
        t.postRotate(yaw, 0.0f, -1.0f, 0.0f);
        // M3G applies this matrix before the node's scale and translation, so the x scale set here
        // and in update stretches the already turned tracer along its parent's x axis.
        m_objectNode->setTransform(&t);
        // The tracer starts with no length.
        m_objectNode->setScale(0.0f, 1.0f, 1.0f);
        LevelHost* s = host();
        if (s && s->getM3GWorld())
            M3GAssets::addNode(s->getM3GWorld(), m_objectNode);
    }
    // Made even when no model was loaded, so update can use the shape without a check.
    m_shape = new CollOrthoHexahedron(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f);
    m_shape->setPosition(m_position);
}

float GameObjectBullet::getTracerLength() const {
    // An age of 100 ms gives 0.5; from 200 ms on the cap holds it at 1.
    return std::min(1.0f, static_cast<float>(m_age) * 0.005f);
}

void GameObjectBullet::update(int ms) {
    m_age += ms;
    if (m_age >= LIFETIME) {
        if (m_map)
            m_map->removeObject(this);
        return;
    }
    m_position += m_velocity * (static_cast<float>(ms) * 0.001f);
    m_shape->setPosition(m_position);
    if (m_objectNode) {
        m_objectNode->setScale(getTracerLength(), 1.0f, 1.0f);
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
    }
    // The shape must already stand at the new position, or the test would lag one update behind.
    if (m_map && m_map->intersects(m_shape, SyloMap::ATTRIBUTE_SOLID)) {
        m_map->removeObject(this);
        return;
    }
    if (m_objectNode)
        m_objectNode->setRenderingEnable(true);
}

void GameObjectBullet::collidedWith(GameObject* other) {
    GameObjectPlayer* player =
        other && other->isFlagSet(FLAG_PLAYER) ? GameObjectPlayer::fromObject(other) : nullptr;
    if (!player || !isActive())
        return;
    // The sound call takes the bullet itself, so it comes before the removal.
    playPoolEvent(this, POOL_HIT, 0);
    player->hurt(1.0f, false);
    if (m_map)
        m_map->removeObject(this);
}
