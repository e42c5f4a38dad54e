/*
 * Holds the state shared by level objects: position, velocity, collision shape and scene node,
 * with reset, distance and line-of-sight queries. Services and host are reached through the map,
 * and an object without a map gets empty defaults. A frame's update changes only the velocity, not
 * the position. The shape does not follow the position by itself, so the bounds and map queries
 * move it there before they use it.
 */
#include "game/world/GameObject.h"

#include "game/world/CollShape.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/GameObjectData.h"
#include "game/world/LevelHost.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Node.h"

namespace {

// The plain level object of this type (the swing bar) gets a small box of its own.
constexpr int SWING_BAR_TYPE = 18;
constexpr float SWING_BAR_HALF_SIZE = 0.2f;
// Eye height above an object's position, at both ends of a line of sight.
constexpr float EYE_HEIGHT = 1.2f;

}  // namespace

float const GameObject::GRAVITY = -9.8f;

GameObject::GameObject(SyloMap* map, int type, float x, float y, float z)
    : GameObject(map, type, MathVector(x, y, z)) {}

GameObject::GameObject(SyloMap* map, int type) : GameObject(map, type, MathVector()) {}

GameObject::GameObject(SyloMap* map, int type, MathVector const& p)
    : m_map(map), m_objectType(type), m_position(p), m_startPosition(p) {
    // Reads the map and the type, so it runs after the initialisers.
    construct();
}

GameObject::~GameObject() {
    M3GAssets::orphanNode(m_objectNode);
}

LevelServices const& GameObject::services() const {
    // Static because the caller receives a reference that must outlive this call.
    static LevelServices const none;
    return m_map ? m_map->getServices() : none;
}

LevelHost* GameObject::host() const {
    return m_map ? m_map->getHost() : nullptr;
}

m3g::World* GameObject::getWorld() const {
    LevelHost* h = host();
    return h ? h->getM3GWorld() : nullptr;
}

void GameObject::construct() {
    GameObjectData* data = services().objectData;
    // Flags of 0 make isFlagSet false for every mask.
    m_flags = data ? data->getFlags(m_objectType) : 0;
    if (m_objectType == SWING_BAR_TYPE) {
        float const h = SWING_BAR_HALF_SIZE;
        m_shape = new CollOrthoHexahedron(-h, -h, -h, h, h, h);
    }
}

void GameObject::setShown(bool shown) {
    // The culled graphic comes first because its culling pass rewrites the node's rendering flag
    // from the visible flag; a change made on the node alone would be lost.
    if (m_objectNodeCull)
        m_objectNodeCull->setVisible(shown);
    else if (m_objectNode)
        m_objectNode->setRenderingEnable(shown);
}

void GameObject::resetLevel() {
    m_active = true;
    m_position = m_startPosition;
    m_velocity.set(0.0f, 0.0f, 0.0f);
    m_prevVelocity = m_velocity;
    setShown(true);
}

void GameObject::validateCollShape() {
    if (m_shape)
        m_shape->setPosition(m_position);
}

void GameObject::update(int ms) {
    // Copied before the acceleration is added, so getPrevUpVelocity gives the speed before this
    // step.
    m_prevVelocity = m_velocity;
    // The 0.001 turns ms into seconds: at -9.8, a 30 ms frame adds -0.294 to the upward speed.
    m_velocity.y += m_verticalAcceleration * static_cast<float>(ms) * 0.001f;
    if (m_objectNodeCull && m_shape)
        m_objectNodeCull->getBounds().setCoordinates(getGlobalBounds());
}

void GameObject::deactivate() {
    m_active = false;
    setShown(false);
}

MathOrthoBox const& GameObject::getGlobalBounds() {
    m_shape->setPosition(m_position);
    return m_shape->getBounds();
}

bool GameObject::intersectsMap() {
    if (!m_shape || !m_map)
        return false;
    m_shape->setPosition(m_position);
    return m_map->intersects(m_shape, 0);
}

bool GameObject::checkLOSWithPlayer(GameObject const* player) const {
    if (!player)
        return false;
    // Without a map there is no solid geometry to block the view.
    if (!m_map)
        return true;
    MathVector start = m_position;
    start.y += EYE_HEIGHT;
    // Both ends at eye height: t = 1 is the player's position raised as much.
    MathLine const line(start, player->m_position - m_position);
    // The range 0 to 1 keeps the test between the two objects, so a wall behind the player does
    // not block sight.
    float tMin = 0.0f;
    float tMax = 1.0f;
    return !m_map->intersects(line, 0, tMin, tMax);
}

float GameObject::getDistanceToSq(GameObject const* o) const {
    return (o->m_position - m_position).getLengthSq();
}

float GameObject::getLateralDistanceToSq(GameObject const* o) const {
    // An offset of (3, 10, 4) gives 25 here but 125 from getDistanceToSq; compare either with a
    // squared range.
    float const dx = o->m_position.x - m_position.x;
    float const dz = o->m_position.z - m_position.z;
    return dx * dx + dz * dz;
}

CollShape* GameObject::getShape() const {
    return m_shape;
}

m3g::Node* GameObject::getObjectNode() const {
    return m_objectNode;
}

GameObjectCulledGraphic* GameObject::getObjectNodeCull() const {
    return m_objectNodeCull;
}

AnimPlayer3D* GameObject::getAnimPlayer() const {
    return m_animPlayer;
}

bool GameObject::isAnimating() const {
    return m_animPlayer && m_animPlayer->isAnimating();
}
