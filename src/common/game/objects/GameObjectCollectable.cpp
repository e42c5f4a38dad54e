/*
 * Takes a bag from waiting in the level to the effect shown after its collection, and builds the
 * short particle burst of a hit. Contact with a player makes the bag hand its node and position to
 * a new pickup effect before it leaves the map; counting and sound follow. Both effects run on the
 * milliseconds passed to update and ask the map to remove them when their time is up. Their
 * destructors take out what was hung in the world or the quad layer.
 */
#include "game/objects/GameObjectCollectable.h"

#include "game/AchievementData.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/MapPalette.h"
#include "game/world/SyloMap.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"
#include "particles/EmissionMode.h"
#include "particles/Emitter.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleMode.h"
#include "support/QuadManager.h"

using playercommon::ensureEventLoaded;
using playercommon::track;

namespace {

constexpr int BAG_ENTRY = 270;
constexpr int OTHER_BAG_ENTRY = 271;
// Compared with a squared distance, so 100 stands for 10 units.
constexpr float CHIME_DIST_SQ = 100.0f;
// One more than 250, the time of the last key in the tracks below.
constexpr int HIT_TRACK_DURATION = 251;
// Enough slots for the one burst: 600 particles a second over a frame of up to 50 ms.
constexpr int HIT_CAPACITY = 32;

}  // namespace

// Bags.

GameObjectCollectable::GameObjectCollectable(SyloMap* map, MapPalette& palette, int type, float x,
                                             float y, float z)
    : GameObject(map, type, x, y, z) {
    m_objectNode = palette.createUniqueNode(type == BAG_TYPE ? BAG_ENTRY : OTHER_BAG_ENTRY);
    m_shape = new CollOrthoHexahedron(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    m_shape->setPosition(m_position);
    if (m_objectNode) {
        m_objectNode->setTranslation(x, y, z);
        if (m3g::World* w = getWorld())
            M3GAssets::addNode(w, m_objectNode);
        m_objectNodeCull = new GameObjectCulledGraphic(m_objectNode, getGlobalBounds());
        if (m_map)
            m_map->addCullObject(m_objectNodeCull);
    }
    // Both sounds are requested here, ahead of the update and collidedWith calls that play them.
    ensureEventLoaded(services().sounds, soundevents::BAG_PICKUP);
    ensureEventLoaded(services().sounds, soundevents::BAG_CHIME);
}

void GameObjectCollectable::update(int ms) {
    GameObject::update(ms);
    if (m_nearSoundPlayed)
        return;
    LevelHost* s = host();
    GameObject* player = s ? s->getSinglePlayerObject() : nullptr;
    // With no host, or with one screen and no player yet, the flag stays false and the next update
    // tries again.
    if (!player) {
        // No chime in a two-screen race.
        m_nearSoundPlayed = s && s->numGameScreens() > 1;
        return;
    }
    // The test is strict: at exactly 10 units nothing plays. The flag is set even without a sound
    // manager, which ends the distance checks for this bag.
    if (getDistanceToSq(player) < CHIME_DIST_SQ) {
        if (SoundManager* sm = services().sounds)
            sm->playEvent(soundevents::BAG_CHIME, 1.0f);
        m_nearSoundPlayed = true;
    }
}

void GameObjectCollectable::collidedWith(GameObject* other) {
    GameObjectPlayer* player =
        other && other->isFlagSet(FLAG_PLAYER) ? GameObjectPlayer::fromObject(other) : nullptr;
    LevelHost* s = host();
    if (!player || !s || !isActive())
        return;
    int const screen = s->getScreenForPlayer(player);
    if (m_map) {
        // The effect's constructor reads the bag's node and position, so it is built before the
        // bag is removed.
        m_map->addObject(new GameObjectEffectPickup(m_map, this, screen));
        m_map->removeObject(this);
    }
    LevelData* levels = services().levels;
    // Story mode counts the bag with the host, other modes on the player who touched it. Missing
    // level data also takes the player's branch.
    if (levels && levels->getGameMode() == LevelData::MODE_STORY)
        s->incNumCollectablesCollected(0);
    else
        player->incNumCollectablesCollected();
    if (AchievementData* achievements = services().achievements)
        achievements->registerBag();
    if (SoundManager* sm = services().sounds)
        sm->playEvent(soundevents::BAG_PICKUP, 1.0f);
}

// The pickup effect.

GameObjectEffectPickup::GameObjectEffectPickup(SyloMap* map, GameObject* bag, int screen)
    : GameObject(map, TYPE, bag->getPosition() + MathVector(0.0f, 0.5f, 0.0f)), m_screen(screen) {
    if (m3g::Node* node = bag->getObjectNode()) {
        // The fade works on a duplicate, so the bag's own node keeps its alpha. A bag without a
        // node gets only the rings.
        m_bagCopy = m3g::m3g_cast<m3g::Node>(node->duplicate());
        if (m_bagCopy) {
            MathVector const& p = bag->getPosition();
            m_bagCopy->setTranslation(p.x, p.y, p.z);
            if (m3g::World* w = getWorld())
                M3GAssets::addNode(w, m_bagCopy);
        }
    }
    LevelHost* s = host();
    int const scope = s ? s->getEffectScope(screen) : 0;
    M3GAssets* assets = services().assets;
    // One group carries both rings, so update can scale and move them together while each ring
    // turns on its own.
    midp::ReferenceCountedPointer<m3g::Group> group(new m3g::Group());
    m_objectNode = group.get();
    if (assets) {
        m_ringA = assets->loadModel(assetmodels::RING_A, LEVEL_CACHE);
        m_ringB = assets->loadModel(assetmodels::RING_B, LEVEL_CACHE);
    }
    for (m3g::Node* ring : {m_ringA.get(), m_ringB.get()}) {
        if (!ring)
            continue;
        ring->setScope(scope);
        M3GAssets::addNode(group, ring);
    }
    m_quads = services().quads;
    if (m_quads)
        m_quads->addRawChild(group);
    // A zero step sets the starting scale of 0 and the screen position before the first timed
    // update. Age 0 cannot reach the branch that removes the effect.
    update(0);
}

GameObjectEffectPickup::~GameObjectEffectPickup() {
    if (m_quads && m_objectNode)
        m_quads->removeRawChild(m_objectNode);
    M3GAssets::orphanNode(m_bagCopy);
}

void GameObjectEffectPickup::update(int ms) {
    m_age += ms;
    if (m_age < GROW_TIME) {
        // u falls from 1 to 0, so the rings grow fast and then settle. At 150 ms u is 0.5, the
        // scale 0.3 * (1 - 0.125) = 0.2625 and the bag's alpha 0.5.
        float const u = 1.0f - static_cast<float>(m_age) / GROW_TIME;
        m_ringScale = 0.3f * (1.0f - u * u * u);
        m_bagAlpha = u;
        if (m_bagCopy)
            m_bagCopy->setAlphaFactor(u);
    } else if (m_age < LIFETIME) {
        // Picks up at the scale of 0.3 where growth ended and shrinks to 0.15. At 750 ms u is 0.5,
        // giving a scale of 0.16875 and a ring alpha of 0.5.
        float const u = 1.0f - static_cast<float>(m_age - GROW_TIME) / (LIFETIME - GROW_TIME);
        m_ringScale = 0.15f * (1.0f + u * u * u);
        m_ringAlpha = u;
        for (m3g::Node* ring : {m_ringA.get(), m_ringB.get()}) {
            if (ring)
                ring->setAlphaFactor(u);
        }
    } else {
        if (m_map)
            m_map->removeObject(this);
        return;
    }
    m_objectNode->setScale(m_ringScale, m_ringScale, m_ringScale);
    LevelHost* s = host();
    int px = 0;
    int py = 0;
    // If the host gives no screen position, the group stays where it was last put. The y is
    // negated on its way into the quad layer.
    if (s && s->getScreenLocalPosition(m_screen, m_position, px, py))
        m_objectNode->setTranslation(static_cast<float>(px), static_cast<float>(-py), 0.0f);
    // Half a turn a second: a 50 ms step adds 9 degrees, applied with opposite signs to the two
    // rings.
    m_spin += static_cast<float>(ms) * 0.001f * 180.0f;
    while (m_spin >= 360.0f)
        m_spin -= 360.0f;
    if (m_ringA)
        m_ringA->setOrientation(m_spin, 0.0f, 0.0f, 1.0f);
    if (m_ringB)
        m_ringB->setOrientation(-m_spin, 0.0f, 0.0f, 1.0f);
}

// The hit effect.

GameObjectEffectHit::GameObjectEffectHit(SyloMap* map, m3g::Node* anchor)
    : GameObject(map, TYPE), m_anchor(anchor) {
    M3GAssets* assets = services().assets;
    midp::ReferenceCountedPointer<particles::ParticleMode> mode(new particles::ParticleMode(
        assets ? assets->loadTexturedAppearance(assettextures::HIT_EFFECT, LEVEL_CACHE) : nullptr));
    mode->setMeanTimeToLive(175.0f, 75.0f);
    int const linear = m3g::KeyframeSequence::LINEAR;
    // The scale runs in straight lines between keys: at 150, halfway from 50 to 250, it is 1.75.
    mode->setScale(
        track(linear, 1, {{0, {0.0f}}, {50, {1.0f}}, {250, {2.5f}}}, HIT_TRACK_DURATION));
    mode->setRotation(track(linear, 1, {{0, {0.0f}}, {250, {0.0f}}}, HIT_TRACK_DURATION));
    mode->setCrop(track(m3g::KeyframeSequence::STEP, 4, {{0, {0.0f, 0.25f, 0.25f, 0.25f}}},
                        HIT_TRACK_DURATION));
    // Only alpha changes, from 0 up to 1 at key 50 and back to 0 at 250, so the particles fade in
    // and out.
    mode->setColor(track(linear, 4, {{0, {1, 1, 1, 0}}, {50, {1, 1, 1, 1}}, {250, {1, 1, 1, 0}}},
                         HIT_TRACK_DURATION));
    // Kept as a member because update changes the rate after the emitter has been built.
    m_emission = new particles::EmissionMode();
    m_emission->setRate(600.0f);
    m_emission->setSpeed(3.0f, 2.0f);
    m_emission->setSpreadAngle(90.0f, 90.0f);
    if (particles::Emitter* emitter = particles::Emitter::createEmitter(
            particles::Emitter::QUADS, HIT_CAPACITY, mode, m_emission)) {
        // Without an emitter m_effect stays empty, which update, updatePosition and the destructor
        // all allow for.
        m_effect = new particles::ParticleEffect(emitter);
        if (m3g::World* w = getWorld())
            w->addChild(m_effect);
    }
    updatePosition();
}

GameObjectEffectHit::~GameObjectEffectHit() {
    if (m_effect)
        M3GAssets::orphanNode(m_effect);
}

// Carries the anchor's origin through its transform to the world and puts the effect there. If the
// anchor is not connected to the world, getTransformTo fails and the burst keeps its last place.
void GameObjectEffectHit::updatePosition() {
    m3g::World* w = getWorld();
    if (!m_anchor || !m_effect || !w)
        return;
    m3g::Transform t;
    if (!m_anchor->getTransformTo(w, &t))
        return;
    float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    t.transform(point, 4);
    m_effect->setTranslation(point[0], point[1], point[2]);
}

void GameObjectEffectHit::update(int ms) {
    // This step must come before the rate is cleared, or nothing would be emitted.
    if (m_effect)
        m_effect->updateStep(ms, nullptr, nullptr);
    // One burst: particles come only from the first update.
    m_emission->setRate(0.0f);
    m_life -= ms;
    // Removal needs a value below 0: with 50 ms steps the twentieth update reaches exactly 0 and
    // the twenty-first removes the effect.
    if (m_life < 0) {
        if (m_map)
            m_map->removeObject(this);
        return;
    }
    updatePosition();
}
