/*
 * Places a handful of birds around one point and sends them off when an object touches the flock's
 * box. The flock passes the intruder's position to each bird, which picks a random direction and
 * speeds, then walks through its states in its own update. The first bird to finish its take-off
 * clip makes the flock play the flutter. A reset puts the birds back on their perches, ready to be
 * startled again. Birds keep a plain pointer to the flock and use its services, so the flock must
 * outlive them.
 */
#include "game/objects/GameObjectEffectPigeonTakeoff.h"

#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/SyloMap.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "util/GameRandom.h"

#include <algorithm>
#include <cmath>

using MathTrig::TO_DEGREES;

namespace {

// Used for the take-off clip, which has to end: the TAKING_OFF state waits for isAnimating to turn
// false. The idle and flight clips use the looping value.
constexpr int RESTART = 16;
constexpr int RESTART_LOOP = 20;
constexpr int TURN_TIME = 1000;

MathOrthoBox boxAround(MathVector const& p, float r) {
    return MathOrthoBox(p.x - r, p.y - r, p.z - r, p.x + r, p.y + r, p.z + r);
}

}  // namespace

// One pigeon.

GameObjectEffectPigeonTakeoff_Pigeon::GameObjectEffectPigeonTakeoff_Pigeon(
    SyloMap* map, GameObjectEffectPigeonTakeoff* flock, m3g::Group* group, float x, float y,
    float z)
    : m_map(map), m_flock(flock) {
    LevelServices const& game = flock->services();
    if (M3GAssets* assets = game.assets)
        m_node = assets->loadModel(assetmodels::PIGEON, LEVEL_CACHE);
    if (m_node) {
        m_node->setScale(0.01f, 0.01f, 0.01f);
        if (group)
            M3GAssets::addNode(group, m_node);
    }
    // Without animations or random numbers the bird has no clip, sits exactly on its spot and
    // rests at yaw 0.
    if (game.animations && game.random) {
        util::GameRandom& random = *game.random;
        m_anim = new AnimPlayer3D(*game.animations);
        m_anim->setNode(m_node);
        m_anim->startAnim(clips3d::PIGEON_IDLE, RESTART_LOOP);
        int const duration = m_anim->getAnimDuration();
        // Starting at a random point of the clip keeps the birds from moving in step. The check
        // avoids a range of 0 to -1 for an empty clip.
        if (duration > 0)
            m_anim->setAnimTime(random.rand(0, duration - 1));
        x += random.randFloat(-0.2f, 0.2f);
        z += random.randFloat(-0.2f, 0.2f);
        m_restYaw = static_cast<float>(random.rand(0, 350));
    }
    // Home is stored after the random shift, so a reset returns the bird to this same shifted
    // spot.
    m_home.set(x, y, z);
    m_position = m_home;
    if (m_node)
        m_node->setTranslation(x, y, z);
    face(m_restYaw);
    if (m_node) {
        m_culled = new GameObjectCulledGraphic(m_node, boxAround(m_home, 2.0f));
        if (m_map)
            m_map->addCullObject(m_culled);
    }
}

GameObjectEffectPigeonTakeoff_Pigeon::~GameObjectEffectPigeonTakeoff_Pigeon() {
    // Only the culled graphic is undone here; the node hangs in the flock's group, which the flock
    // takes out of the world.
    if (m_map && m_culled)
        m_map->removeCullObject(m_culled);
}

void GameObjectEffectPigeonTakeoff_Pigeon::face(float yaw) {
    m_yaw = yaw;
    if (m_node)
        m_node->setOrientation(yaw, 0.0f, 1.0f, 0.0f);
}

void GameObjectEffectPigeonTakeoff_Pigeon::takeoff(MathVector const& p) {
    util::GameRandom* random = m_flock->services().random;
    // Points from the intruder to the perch. The factors applied below are positive, so x and z
    // keep their signs and the bird never heads back toward the intruder, while y comes from the
    // length and always climbs. Without random numbers, an offset of (3, 0, 4) with length 5 gives
    // (7.5, 2.5, 10) before normalising.
    MathVector const d = m_home - p;
    float const l = d.getLength();
    float r1 = 2.5f;
    float r2 = 0.5f;
    float r3 = 2.5f;
    if (random) {
        r1 = random->randFloat(1.0f, 4.0f);
        r2 = random->randFloat(0.1f, 1.0f);
        r3 = random->randFloat(1.0f, 4.0f);
    }
    m_direction.set(d.x * r1, l * r2, d.z * r3);
    // An intruder exactly on the perch: straight up.
    if (m_direction.isZero())
        m_direction.set(0.0f, 1.0f, 0.0f);
    m_direction.normalise();
    m_launchSpeed = random ? random->randFloat(3.0f, 6.0f) : 4.5f;
    m_cruiseSpeed = random ? random->randFloat(8.0f, 12.0f) : 10.0f;
    // A squared distance up to 30 gives no delay, 45 or more the full 200 ms; 37.5 gives 0.5 and
    // so 100 ms. The same m_delay later sets how long the speed-up lasts.
    float const near = std::clamp((d.getLengthSq() - 30.0f) / 15.0f, 0.0f, 1.0f);
    m_delay = static_cast<int>(200.0f * near);
    m_stateTime = 0;
    m_targetYaw = std::atan2(m_direction.x, m_direction.z) * TO_DEGREES;
    // Moves the target to within half a turn of the rest yaw, so the bird turns the short way.
    // With rest 350 and target 10, the target becomes 370 and the turn is 20 degrees.
    if (m_targetYaw - m_restYaw > 180.0f)
        m_targetYaw -= 360.0f;
    else if (m_restYaw - m_targetYaw > 180.0f)
        m_targetYaw += 360.0f;
    m_state = WAITING;
}

void GameObjectEffectPigeonTakeoff_Pigeon::update(int ms) {
    if (m_state == GONE)
        return;
    m_stateTime += ms;
    // The turn has its own clock because it runs on across three states. Squaring f makes it start
    // slowly: after 500 ms a quarter of the turn is done. The clamp to TURN_TIME makes it end
    // exactly on the target.
    if (m_state >= TAKING_OFF && m_state <= CRUISING && m_turnTime < TURN_TIME) {
        m_turnTime = std::min(m_turnTime + ms, TURN_TIME);
        float const f = static_cast<float>(m_turnTime) / TURN_TIME;
        face(m_restYaw + f * f * (m_targetYaw - m_restYaw));
    }
    float const s = static_cast<float>(ms) * 0.001f;
    bool moved = false;
    switch (m_state) {
        case WAITING:
            if (m_stateTime >= m_delay) {
                if (m_anim)
                    m_anim->startAnim(clips3d::PIGEON_TAKEOFF, RESTART);
                m_state = TAKING_OFF;
            }
            break;
        case TAKING_OFF:
            // A bird without an animation player leaves this state on its first update in it.
            if (!m_anim || !m_anim->isAnimating()) {
                if (m_anim)
                    m_anim->startAnim(clips3d::PIGEON_FLIGHT, RESTART_LOOP);
                m_state = ACCELERATING;
                m_stateTime = 0;
                m_flock->pigeonTakenOff();
            }
            // The climb is left out while the take-off clip plays, so the bird only slides along
            // the ground, at no more than one unit a second.
            m_position.x += m_direction.x * s;
            m_position.z += m_direction.z * s;
            moved = true;
            break;
        case ACCELERATING:
            if (m_stateTime < m_delay) {
                // Speed rises with the square of the time: halfway from 4.5 to 10 it is 4.5 + 0.25
                // * 5.5 = 5.875. A delay of 0 never gets here, so there is no division by zero.
                float const f = static_cast<float>(m_stateTime) / static_cast<float>(m_delay);
                float const speed = m_launchSpeed + f * f * (m_cruiseSpeed - m_launchSpeed);
                m_position += m_direction * (s * speed);
                moved = true;
            } else {
                m_state = CRUISING;
                m_stateTime = 0;
            }
            break;
        case CRUISING:
            if (m_stateTime > CRUISE_TIME) {
                // From the next update on, the early return at the top holds the bird here until
                // reset.
                m_state = GONE;
                if (m_culled)
                    m_culled->setVisible(false);
            }
            m_position += m_direction * (s * m_cruiseSpeed);
            moved = true;
            break;
        default:
            break;
    }
    if (moved && m_node)
        m_node->setTranslation(m_position.x, m_position.y, m_position.z);
    if (!m_culled)
        return;
    // The box has to travel with the bird, or culling would go on testing the perch.
    m_culled->getBounds() = boxAround(m_position, 2.0f);
    if (!m_culled->isFullyCulled()) {
        if (m_node)
            m_node->setRenderingEnable(true);
        if (m_anim)
            m_anim->updateAnim(ms);
    }
}

void GameObjectEffectPigeonTakeoff_Pigeon::reset() {
    m_position = m_home;
    // Cleared so that the next take-off turns the bird again; takeoff itself leaves this clock
    // alone.
    m_turnTime = 0;
    if (m_culled)
        m_culled->setVisible(true);
    if (m_node)
        m_node->setTranslation(m_home.x, m_home.y, m_home.z);
    face(m_restYaw);
    if (m_anim)
        m_anim->startAnim(clips3d::PIGEON_IDLE, RESTART_LOOP);
    m_state = PERCHED;
}

// The flock.

GameObjectEffectPigeonTakeoff::GameObjectEffectPigeonTakeoff(SyloMap* map, float x, float y,
                                                             float z)
    : GameObject(map, TYPE, x, y, z) {
    m_shape = new CollOrthoHexahedron(-6.0f, -6.0f, -6.0f, 6.0f, 6.0f, 6.0f);
    m_shape->setPosition(m_position);
    m_group = new m3g::Group();
    if (m3g::World* world = getWorld())
        M3GAssets::addNode(world, m_group);
    util::GameRandom* random = services().random;
    // The spots array holds six, so this range must not grow without it. Five birds sit as a
    // centre and four corners, six as four corners and two outer places on x.
    int const n = random ? random->rand(4, 6) : 4;
    struct Spot {
        float dx, dz;
    };
    Spot spots[6];
    int count = 0;
    if (n == 5) {
        spots[count++] = {0.0f, 0.0f};
        for (float sx : {-0.6f, 0.6f})
            for (float sz : {-0.6f, 0.6f})
                spots[count++] = {sx, sz};
    } else {
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f})
                spots[count++] = {sx, sz};
        if (n == 6) {
            spots[count++] = {-1.0f, 0.0f};
            spots[count++] = {1.0f, 0.0f};
        }
    }
    m_pigeons = midp::array<GameObjectEffectPigeonTakeoff_Pigeon*>(count);
    for (int i = 0; i < count; ++i) {
        m_pigeons[i] = new GameObjectEffectPigeonTakeoff_Pigeon(map, this, m_group, x + spots[i].dx,
                                                                y, z + spots[i].dz);
        // The array stores plain pointers, so the reference is taken by hand and given back in the
        // destructor.
        midp::INCREF(m_pigeons[i]);
    }
}

GameObjectEffectPigeonTakeoff::~GameObjectEffectPigeonTakeoff() {
    for (int i = 0; i < m_pigeons.length; ++i)
        midp::DECREF(m_pigeons[i]);
    M3GAssets::orphanNode(m_group);
}

void GameObjectEffectPigeonTakeoff::collidedWith(GameObject* other) {
    // Any object sets the flock off, not just a player. Later contacts are ignored until a reset;
    // otherwise each would restart the take-off.
    if (m_takenOff || !other)
        return;
    for (int i = 0; i < m_pigeons.length; ++i)
        m_pigeons[i]->takeoff(other->getPosition());
    m_takenOff = true;
}

void GameObjectEffectPigeonTakeoff::update(int ms) {
    GameObject::update(ms);
    for (int i = 0; i < m_pigeons.length; ++i)
        m_pigeons[i]->update(ms);
}

void GameObjectEffectPigeonTakeoff::pigeonTakenOff() {
    // resetLevel does not clear this flag, so a flock startled again after a reset leaves without
    // the flutter.
    if (m_soundPlayed)
        return;
    m_soundPlayed = true;
    if (SoundManager* sm = services().sounds)
        sm->playEvent(soundevents::FLUTTER, 1.0f);
}

void GameObjectEffectPigeonTakeoff::resetLevel() {
    if (!m_takenOff)
        return;
    for (int i = 0; i < m_pigeons.length; ++i)
        m_pigeons[i]->reset();
    m_takenOff = false;
}
