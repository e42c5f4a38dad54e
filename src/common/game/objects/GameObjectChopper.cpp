/*
 * Flies a helicopter along a looping spline, paced to the player, and lets it fire at him in
 * bursts. Each update measures the player's distance, moves the position along the spline, derives
 * the attitude from the new position and the filtered speed, carries the sounds along and at last
 * decides on a shot. That order matters, since the later steps read the position, yaw and speed
 * the earlier ones leave behind. Without a usable path the helicopter neither moves nor shoots,
 * but its sounds still run.
 */
#include "game/objects/GameObjectChopper.h"

#include "game/objects/GameObjectBullet.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/Path.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"

#include <cmath>

using MathTrig::PI;
using MathTrig::TO_DEGREES;
using MathTrig::TWO_PI;
using playercommon::ensureEventLoaded;
using playercommon::playPoolEventAt;
using playercommon::POOL_SHOT;

namespace {

constexpr float CHOPPER_BULLET_SPEED = 40.0f;
// Pacing starts beyond 5 units and changes by 0.05 per unit: at 15 units the factor is 0.5 or 1.5,
// and at 25 it is 0 or 2.
constexpr float PACE_FREE = 5.0f;
constexpr float PACE_RATE = 0.05f;

// A missing model gives null nodes rather than a crash, so users of the rotors and flashes check
// them first.
m3g::Node* findNode(m3g::Node* root, int userId) {
    return root ? m3g::m3g_cast<m3g::Node>(root->find(userId)) : nullptr;
}

}  // namespace

GameObjectChopper::GameObjectChopper(SyloMap* map, float x, float y, float z, int pathIndex)
    : GameObject(map, TYPE, x, y, z) {
    // Must come first: the cull object below wraps the node made here.
    setModel();
    m_shape = new CollOrthoHexahedron(-9.0f, -1.0f, -6.0f, 9.0f, 6.0f, 6.0f);
    m_shape->setPosition(m_position);
    if (m_objectNode) {
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, getGlobalBounds());
        if (m_map)
            m_map->addCullObject(m_objectNodeCull);
    }
    if (pathIndex != -1 && map) {
        m_path = map->getPath(pathIndex);
        setupSpline();
    }
    ensureEventLoaded(services().sounds, soundevents::CHOPPER_MAIN);
    ensureEventLoaded(services().sounds, soundevents::CHOPPER_SECOND);
}

// The map holds the cull object for this helicopter's node, so it has to be taken out before the
// helicopter is gone; the sounds would otherwise play on without an owner.
GameObjectChopper::~GameObjectChopper() {
    stopSounds();
    if (m_objectNodeCull && m_map)
        m_map->removeCullObject(m_objectNodeCull);
}

void GameObjectChopper::setModel() {
    if (M3GAssets* assets = services().assets)
        m_body = assets->loadModel(assetmodels::CHOPPER, LEVEL_CACHE);
    // The group is made even when the model fails to load, so there is a node to move. Position
    // and attitude go to the group, and the rotors turn inside it.
    midp::ReferenceCountedPointer<m3g::Group> group(new m3g::Group());
    if (m_body)
        M3GAssets::addNode(group, m_body);
    LevelHost* s = host();
    if (s && s->getM3GWorld())
        M3GAssets::addNode(s->getM3GWorld(), group);
    m_objectNode = group.get();
    m_mainRotor = findNode(m_body, scenenodes::MAIN_ROTOR);
    m_tailRotor = findNode(m_body, scenenodes::TAIL_ROTOR);
    m_flashRight = findNode(m_body, scenenodes::FLASH_RIGHT);
    m_flashLeft = findNode(m_body, scenenodes::FLASH_LEFT);
    if (m_flashRight)
        m_flashRight->setRenderingEnable(false);
    if (m_flashLeft)
        m_flashLeft->setRenderingEnable(false);
    m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
}

void GameObjectChopper::setupSpline() {
    // A path without points, or more than the spline holds, leaves the helicopter hovering.
    int const count = m_path ? m_path->getPointCount() : 0;
    if (count == 0 || count + 1 > Splines::MAX_NODES) {
        m_path = nullptr;
        return;
    }
    // The start position takes node 0, which is why the limit above tests count + 1; path point i
    // becomes node i + 1.
    m_spline.addNode(m_startPosition);
    for (int i = 0; i < count; ++i)
        m_spline.addNode(*m_path->getPoint(i));
    m_spline.buildSpline();
    m_splineLength = m_spline.getMaxLength();
}

void GameObjectChopper::stopSounds() {
    SoundManager* sm = services().sounds;
    for (int* handle : {&m_soundMain, &m_soundSecond}) {
        if (*handle != -1 && sm)
            sm->stopEvent(*handle);
        *handle = -1;
    }
}

void GameObjectChopper::resetLevel() {
    m_position = m_startPosition;
    stopSounds();
    m_distance = 0.0f;
    m_lastSpeed = 0.0f;
    m_lastYaw = 0.0f;
    m_bobTime = 0;
    // Resting the filters at 0 drops the old bank, pitch and speed; after a reset the helicopter
    // gathers speed from standstill.
    m_bankFilter.setSteadyState(0.0f);
    m_pitchFilter.setSteadyState(0.0f);
    m_speedFilter.setSteadyState(0.0f);
    m_shotTimer = 0;
    m_burstTime = 0;
    m_rotorVisible = true;
}

// Uses the spline's node number as a path point index. Three points make four nodes, so node 3 is
// clamped to point 2. Without a path the result is -1, which callers must test before indexing.
int GameObjectChopper::currentPoint() const {
    int const k = m_spline.getNodeAtLength(m_distance);
    int const count = m_path ? m_path->getPointCount() : 0;
    return count > 0 ? std::min(k, count - 1) : -1;
}

void GameObjectChopper::update(int ms) {
    GameObjectPlayer* player =
        GameObjectPlayer::fromObject(host() ? host()->getSinglePlayerObject() : nullptr);
    // Without a player the distance is the largest int. It and the cull bounds are refreshed even
    // in updates that stop at the test below.
    m_playerDistSq = player ? static_cast<int>(getDistanceToSq(player)) : 0x7fffffff;
    if (m_objectNodeCull)
        m_objectNodeCull->getBounds().setCoordinates(getGlobalBounds());
    if (!shouldUpdate())
        return;
    m_bobTime += ms;
    if (m_path) {
        updateMovement(ms);
        updateOrientation(ms);
    }
    updateSound(ms);
    // Flashes go dark before the shooting decision, so a muzzle flash lasts until the next update
    // that gets this far.
    if (m_flashRight)
        m_flashRight->setRenderingEnable(false);
    if (m_flashLeft)
        m_flashLeft->setRenderingEnable(false);
    if (shouldShoot(ms))
        shootPlayer();
}

void GameObjectChopper::updateMovement(int ms) {
    float const s = static_cast<float>(ms) * 0.001f;
    int const k = currentPoint();
    // The path point's value is the speed wanted there; the filter turns the jump between two
    // points into a gradual change.
    if (k >= 0)
        m_speedFilter.setTargetValue(static_cast<float>(m_path->getPoint(k)->m_value));
    m_speedFilter.update(ms);
    float const v = m_speedFilter.getFilteredValue();

    m_pacing = 1.0f;
    GameObjectPlayer* player =
        GameObjectPlayer::fromObject(host() ? host()->getSinglePlayerObject() : nullptr);
    if (player) {
        // The way the helicopter travels along its spline here.
        MathVector d = m_spline.getPosition(m_distance + 0.001f) - m_spline.getPosition(m_distance);
        if (!d.isZero())
            d.normalise();
        MathVector const p =
            player->getForwardDirection() * static_cast<float>(player->getFacingDir());
        MathVector const offset = m_position - player->getPosition();
        float const l = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // Paces only while the player faces the way the helicopter flies. Ahead of him it slows
        // down, at worst to a stop, and behind him it speeds up; depth is left out of the
        // distance.
        if (p.x * d.x > 0.0f && l > PACE_FREE) {
            if (offset.x * d.x > 0.0f)
                m_pacing = std::max(0.0f, 1.0f - PACE_RATE * (l - PACE_FREE));
            else
                m_pacing = 1.0f + PACE_RATE * (l - PACE_FREE);
        }
    }
    m_distance += v * m_pacing * s;
    // Carrying the excess over keeps the motion even: 103 on a spline of length 100 continues at
    // 3.
    if (m_splineLength > 0.0f && m_distance >= m_splineLength)
        m_distance -= m_splineLength;

    float const t = static_cast<float>(m_bobTime) * 0.001f;
    // Sideways and, at twice the rate, up and down, this sways in a figure of eight. It is added
    // after the spline lookup, so it never builds up in the travelled distance.
    m_bobOffset.set(0.5f * std::cos(t), 0.25f * std::sin(2.0f * t), 0.0f);
    m_position = m_spline.getPosition(m_distance) + m_bobOffset;
    if (m_objectNode)
        m_objectNode->setTranslation(m_position.x, m_position.y, m_position.z);
}

void GameObjectChopper::updateOrientation(int ms) {
    float const s = static_cast<float>(ms) * 0.001f;
    // Turn rate and acceleration divide by the elapsed time, so a zero-length frame has to stop
    // here.
    if (s <= 0.0f)
        return;
    // The nose points at the spot 5 units further along the spline, so it turns into a bend before
    // reaching it.
    MathVector const a = m_spline.getPosition(m_distance + 5.0f) - m_position;
    float yaw = std::atan2(a.z, a.x) - PI * 0.5f;
    while (yaw < 0.0f)
        yaw += TWO_PI;
    while (yaw > TWO_PI)
        yaw -= TWO_PI;
    // Half the turn rate: 0.01 rad in 50 ms is 0.2 rad/s and asks for a bank of 0.1 rad.
    m_bankFilter.setTargetValue((yaw - m_lastYaw) / s * 0.5f);
    m_bankFilter.update(ms);
    float const bank = m_bankFilter.getFilteredValue();
    m_lastYaw = yaw;
    float const v = m_speedFilter.getFilteredValue();
    // In degrees already, unlike yaw and bank. A steady speed of 8 gives 16, and gaining 2 units
    // per second each second adds 4.
    m_pitchFilter.setTargetValue(2.0f * (v + (v - m_lastSpeed) / s));
    m_pitchFilter.update(ms);
    float const pitch = m_pitchFilter.getFilteredValue();
    m_lastSpeed = v;
    if (m_objectNode) {
        m3g::Transform t;
        t.postRotate(yaw * TO_DEGREES, 0.0f, -1.0f, 0.0f);
        t.postRotate(bank * TO_DEGREES, 0.0f, 0.0f, 1.0f);
        t.postRotate(pitch, 1.0f, 0.0f, 0.0f);
        // Sets only the node's matrix; the translation from updateMovement is held apart from it
        // and stays.
        m_objectNode->setTransform(&t);
    }
    m_rotorAngle += 2.0f * s;
    if (m_rotorAngle >= TWO_PI)
        m_rotorAngle -= TWO_PI;
    if (m_mainRotor)
        m_mainRotor->setOrientation(m_rotorAngle * TO_DEGREES, 0.0f, 1.0f, 0.0f);
    if (m_tailRotor)
        m_tailRotor->setOrientation(-m_rotorAngle * TO_DEGREES, 1.0f, 0.0f, 0.0f);
    // The rotors are drawn in every other update, so the flicker follows the frame rate and not
    // the time.
    m_rotorVisible = !m_rotorVisible;
    if (m_mainRotor)
        m_mainRotor->setRenderingEnable(m_rotorVisible);
    if (m_tailRotor)
        m_tailRotor->setRenderingEnable(m_rotorVisible);
}

void GameObjectChopper::updateSound(int /*ms*/) {
    SoundManager* sm = services().sounds;
    if (!sm)
        return;
    int const events[2] = {soundevents::CHOPPER_MAIN, soundevents::CHOPPER_SECOND};
    int* const handles[2] = {&m_soundMain, &m_soundSecond};
    for (int i = 0; i < 2; ++i) {
        int& handle = *handles[i];
        // Covers the first start, a sound that has ended and a start that failed; a failure leaves
        // -1 and is tried again at the next update.
        if (handle == -1 || !sm->isHandlePlaying(handle)) {
            handle = sm->playEvent(events[i], 1.0f);
            if (handle != -1)
                sm->setLoopCountEvent(handle, -1);
        }
        if (handle != -1)
            sm->setEventPosition(handle, m_position.x, m_position.y, m_position.z);
    }
}

// Alternates pauses and bursts. The pause runs down only outside a burst, and its end opens a
// burst; within one, shots are spaced by the shot timer, which shootPlayer sets again.
bool GameObjectChopper::shouldShoot(int ms) {
    if (!m_path)
        return false;
    if (m_burstTime <= 0) {
        m_pauseTime -= ms;
        if (m_pauseTime <= 0)
            m_burstTime = BURST_TIME;
    }
    if (m_pauseTime >= 1 && m_burstTime < 1)
        return false;
    // Refilled throughout the burst, so a full pause follows once the burst runs out.
    m_pauseTime = PAUSE_TIME;
    if (!playerInRange()) {
        // Out of range both are zeroed, which makes the next update open a new burst at once; the
        // helicopter can thus fire as soon as the player comes into range.
        m_burstTime = 0;
        m_pauseTime = 0;
    }
    int const k = currentPoint();
    // A path point of non-zero kind holds fire. Returning before the subtractions below keeps the
    // rest of the burst for later.
    if (k >= 0 && m_path->getPoint(k)->m_kind != 0)
        return false;
    if (m_burstTime < 1)
        return false;
    m_burstTime -= ms;
    m_shotTimer -= ms;
    return m_shotTimer <= 0;
}

void GameObjectChopper::shootPlayer() {
    GameObjectPlayer* player =
        GameObjectPlayer::fromObject(host() ? host()->getSinglePlayerObject() : nullptr);
    if (!player || !m_map)
        return;
    // The shot leaves from a point above the helicopter's origin and aims 1.3 units above the
    // player's position, where he is now, without leading him.
    MathVector const a = m_position + MathVector(0.0f, 2.9f, 0.8f);
    MathVector v = player->getPosition() + MathVector(0.0f, 1.3f, 0.0f) - a;
    // A zero vector has no direction to scale to the bullet speed.
    if (v.isZero())
        return;
    v.setLength(CHOPPER_BULLET_SPEED);
    m_map->addObject(new GameObjectBullet(m_map, a.x, a.y, a.z, v));
    m_shotTimer = SHOT_INTERVAL;
    MathVector side = v;
    // Turning the shot back by the yaw gives its direction as seen from the helicopter; the sign
    // of x then picks the flash, with the left one for exactly 0.
    side.rotateYAxis(-m_lastYaw);
    if (m3g::Node* flash = side.x > 0.0f ? m_flashRight : m_flashLeft)
        flash->setRenderingEnable(true);
    playPoolEventAt(this, POOL_SHOT, 1, m_position);
}
