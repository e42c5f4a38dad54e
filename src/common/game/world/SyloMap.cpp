/*
 * The map files a level's objects into lists by flag and collision class, and each per-frame pass
 * or reset walks the lists it needs. An object may be in several lists at once, so adding and
 * removing must classify it the same way. Removal is usually in two steps: an object is
 * deactivated first, and a later sweep drops it from the lists. Collected bags become null entries
 * at a checkpoint, and these entries are the record from which the player's count is rebuilt. Host
 * and services may be absent, in which case defaults apply.
 */
#include "game/world/SyloMap.h"

#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/CollShape.h"
#include "game/world/CountedArray.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/FallBox.h"
#include "game/world/GameObjectData.h"
#include "game/world/LevelHost.h"
#include "game/world/MathFrustum.h"
#include "game/world/Path.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Texture2D.h"
#include "game/TallyManager.h"

namespace {

// Scroll speeds of the two animated textures, in texture repeats per millisecond.
constexpr float SCROLL_SPEED_A = -0.0004f;
constexpr float SCROLL_SPEED_B = -0.002f;

// Both scroll speeds are negative, so only the lower bound needs wrapping. A 16 ms frame takes
// offset 0 to -0.0064 at the first speed, which becomes 0.9936; whole repeats are added, so the
// picture does not jump.
float wrapScroll(float offset) {
    while (offset < 0.0f)
        offset += 1.0f;
    return offset;
}

}  // namespace

SyloMap::SyloMap() = default;

void SyloMap::attach(LevelServices const& services, LevelHost* host) {
    m_services = services;
    m_host = host;
}

int SyloMap::collidesWith(GameObject const* o) const {
    return m_services.objectData ? m_services.objectData->getCollidesWith(o->getType()) : 0;
}

int SyloMap::numGameScreens() const {
    // Without a host the map counts as having one screen, so resets take the single-player path.
    return m_host ? m_host->numGameScreens() : 1;
}

bool SyloMap::isMultiplayerMode() const {
    return m_services.levels && m_services.levels->isMultiplayerMode();
}

SyloMap::~SyloMap() {
    // This still calls the host for each listed player, so the host must be alive until the
    // players are gone.
    clearLevel();
}

// Drops the object lists, shapes and scenery, but keeps the players, cull objects, paths, boxes
// and camera animations, which clearLevel releases.
void SyloMap::freeMap() {
    m_staticObjects.removeAllElements();
    m_dynamicObjects.removeAllElements();
    m_collectables.removeAllElements();
    m_updateObjects.removeAllElements();
    m_playerCheckObjects.removeAllElements();
    m_mutualObjects.removeAllElements();
    m_collidingObjects.removeAllElements();
    releaseShapes();
    // The level's scenery leaves the world with the map.
    M3GAssets::orphanNode(m_rootGroup);
    M3GAssets::orphanNode(m_skyDome);
    m_rootGroup = nullptr;
    m_skyDome = nullptr;
}

void SyloMap::clearLevel() {
    freeMap();
    // The play screens let go of the players with the level: a player must not outlive the
    // map it points at.
    if (LevelHost* scene = m_host) {
        // The host is told while the list still holds the players; emptying it first would leave
        // nothing to report.
        for (int i = 0; i < m_players.size(); ++i)
            scene->removePlayerObject(m_players.elementAt(i));
    }
    m_players.removeAllElements();
    m_cullObjects.removeAllElements();
    releaseRecords();
    m_chunkManager.clear();
    m_scrollTextureA = nullptr;
    m_scrollTextureB = nullptr;
    m_scrollA = 0.0f;
    m_scrollB = 0.0f;
    m_modelSet = nullptr;
    m_levelByte = -1;
    // Numbering restarts with each level, so objects filed in the same order get the same ids
    // again.
    m_nextObjectId = 0;
    m_loading = false;
}

void SyloMap::releaseRecords() {
    CountedArray::releaseAll(m_paths);
    CountedArray::releaseAll(m_fallBoxes);
    CountedArray::releaseAll(m_painBoxes);
    CountedArray::releaseAll(m_cameraAnims);
}

void SyloMap::addObject(GameObject* o) {
    if (!o)
        return;
    // An id that was set beforehand is kept and does not advance the counter.
    if (o->getID() == -1)
        o->setID(m_nextObjectId++);
    int const c = collidesWith(o);
    if (o->isFlagSet(GameObject::FLAG_PLAYER)) {
        if (m_host)
            m_host->addPlayerObject(o);
        m_players.addElement(o);
    }
    if (o->isFlagSet(GameObject::FLAG_UPDATE))
        m_updateObjects.addElement(o);
    // Objects that collide with each other are tested in pairs, while those that collide with
    // players are tested against the player list only. Both kinds also enter m_collidingObjects.
    if (c == GameObject::COLLIDES_WITH_EACH_OTHER) {
        m_mutualObjects.addElement(o);
        m_collidingObjects.addElement(o);
    } else if (c == GameObject::COLLIDES_WITH_PLAYERS) {
        m_playerCheckObjects.addElement(o);
        m_collidingObjects.addElement(o);
    }
    // A collectable goes into neither the static nor the dynamic list, so resets treat it
    // separately. For the rest the loading phase decides: objects filed while loading stay and are
    // reset in place, and later ones are discarded at a reset.
    if (o->isFlagSet(GameObject::FLAG_COLLECTABLE)) {
        m_collectables.addElement(o);
    } else if (m_loading) {
        o->markObjectStatic();
        m_staticObjects.addElement(o);
    } else {
        m_dynamicObjects.addElement(o);
    }
}

void SyloMap::removeObject(GameObject* o) {
    if (!o)
        return;
    if (o->isFlagSet(GameObject::FLAG_COLLECTABLE))
        TallyManager::getInstance()->trackBagPickedUp(getUniqueGameObjectID(o));
    // The object stays in its lists here. updateObjects sweeps out inactive dynamic objects, and
    // updateCollectableList strikes out inactive bags at the next checkpoint.
    o->deactivate();
}

void SyloMap::removeDynamicObject(GameObject* o) {
    if (!o)
        return;
    // The lists may hold the last references.
    midp::ReferenceCountedHardReference hold(o);
    // The flag and the collision class must be the same as when the object was added, otherwise an
    // entry stays behind in a list.
    if (o->isFlagSet(GameObject::FLAG_UPDATE))
        m_updateObjects.removeElement(o);
    int const c = collidesWith(o);
    if (c == GameObject::COLLIDES_WITH_EACH_OTHER) {
        m_mutualObjects.removeElement(o);
        m_collidingObjects.removeElement(o);
    } else if (c == GameObject::COLLIDES_WITH_PLAYERS) {
        m_playerCheckObjects.removeElement(o);
        m_collidingObjects.removeElement(o);
    }
    m_dynamicObjects.removeElement(o);
}

void SyloMap::addCullObject(GameObjectCulledGraphic* graphic) {
    if (graphic)
        m_cullObjects.addElement(graphic);
}

void SyloMap::removeCullObject(GameObjectCulledGraphic* graphic) {
    m_cullObjects.removeElement(graphic);
}

int SyloMap::getUniqueGameObjectID(GameObject* o) const {
    LevelData* levels = m_services.levels;
    int const level = levels ? levels->getCurrentLevelIndex() : 0;
    // The level takes the bits from 16 up and the object id those below: object 5 in level 2 gives
    // 131072 + 5 = 131077. Ids must stay below 65536 to keep the two apart.
    return o->getID() | (level << 16);
}

int SyloMap::getModelId(int i) const {
    return m_modelSet ? m_modelSet->getModelId(i) : -1;
}

GameObject* SyloMap::getPlayerCheckObject(int i) const {
    return i >= 0 && i < m_playerCheckObjects.size() ? m_playerCheckObjects.elementAt(i) : nullptr;
}

Path* SyloMap::getPath(int i) const {
    return CountedArray::at(m_paths, i);
}

DataCameraAnim* SyloMap::getCutscene(int i) const {
    return CountedArray::at(m_cameraAnims, i);
}

void SyloMap::updateObjects(int ms) {
    // Objects filed during the loop wait for the next frame.
    int const count = m_updateObjects.size();
    for (int i = 0; i < count && i < m_updateObjects.size(); ++i) {
        GameObject* o = m_updateObjects.elementAt(i);
        // An update may take the object off the lists; the hold keeps it alive for
        // updateAnimation.
        midp::ReferenceCountedHardReference hold(o);
        o->update(ms);
        o->updateAnimation(ms);
    }
    // Going backwards means a removal shifts only entries already visited. An object deactivated
    // by its own update is dropped in the same frame, whereas one deactivated by a later collision
    // pass waits for the next call.
    for (int i = m_dynamicObjects.size() - 1; i >= 0; --i) {
        if (i < m_dynamicObjects.size() && !m_dynamicObjects.elementAt(i)->isActive())
            removeDynamicObject(m_dynamicObjects.elementAt(i));
    }
    m_scrollA = wrapScroll(m_scrollA + static_cast<float>(ms) * SCROLL_SPEED_A);
    m_scrollB = wrapScroll(m_scrollB + static_cast<float>(ms) * SCROLL_SPEED_B);
    if (m_scrollTextureA)
        m_scrollTextureA->setTranslation(0.0f, m_scrollA, 0.0f);
    if (m_scrollTextureB)
        m_scrollTextureB->setTranslation(0.0f, m_scrollB, 0.0f);
}

void SyloMap::updateObjectCollisions() {
    // A collision may file or deactivate objects; the counts are taken first and every index
    // is checked again, since a reaction may also shorten a list.
    int const mutual = m_mutualObjects.size();
    for (int i = 0; i < mutual && i < m_mutualObjects.size(); ++i) {
        GameObject* a = m_mutualObjects.elementAt(i);
        if (!a->isActive())
            continue;
        midp::ReferenceCountedHardReference holdA(a);
        a->validateCollShape();
        // Stopping at j < i tests each pair once and never an object against itself: three objects
        // give (1, 0), (2, 0) and (2, 1). An active b had its shape validated in its own outer
        // turn, if it was active then.
        for (int j = 0; j < i && j < m_mutualObjects.size(); ++j) {
            GameObject* b = m_mutualObjects.elementAt(j);
            if (!b->isActive() || !a->getShape() || !b->getShape())
                continue;
            midp::ReferenceCountedHardReference holdB(b);
            if (CollShape::testIntersection(a->getShape(), b->getShape())) {
                a->collidedWith(b);
                b->collidedWith(a);
            }
        }
    }
    int const players = m_players.size();
    int const checked = m_playerCheckObjects.size();
    for (int i = 0; i < players && i < m_players.size(); ++i) {
        GameObject* p = m_players.elementAt(i);
        if (!p->isActive())
            continue;
        midp::ReferenceCountedHardReference holdP(p);
        for (int j = 0; j < checked && j < m_playerCheckObjects.size(); ++j) {
            GameObject* q = m_playerCheckObjects.elementAt(j);
            if (!q->isActive())
                continue;
            // Either reaction may remove q from the lists, and q is still used after the first
            // one.
            midp::ReferenceCountedHardReference holdQ(q);
            q->validateCollShape();
            if (p->getShape() && q->getShape() &&
                CollShape::testIntersection(p->getShape(), q->getShape())) {
                p->collidedWith(q);
                q->collidedWith(p);
            }
        }
    }
}

void SyloMap::updateChunkVisibility(int ms) {
    // The chunk manager is given seconds, so 16 ms becomes 0.016.
    m_chunkManager.update(static_cast<float>(ms) * 0.001f);
}

void SyloMap::cullView(MathFrustum const& f) {
    m_chunkManager.cullView(
        f, m_host ? GameObjectPlayer::fromObject(m_host->getSinglePlayerObject()) : nullptr);
}

void SyloMap::updateObjectCulling(int screen, MathFrustum const& f) {
    for (int i = 0; i < m_cullObjects.size(); ++i)
        m_cullObjects.elementAt(i)->calcCull(screen, f);
    // This follows the loop so that calcCull cannot overwrite it: the player's own graphic stays
    // visible on its screen whatever the frustum test said.
    GameObject* player = m_host ? m_host->getPlayerObject(screen) : nullptr;
    if (player && player->getObjectNodeCull())
        player->getObjectNodeCull()->forceNoCull(screen);
}

// Static objects go back to their checkpoint state, and dynamic ones are dropped whether active or
// not. With several screens the collectables are left alone.
void SyloMap::resetCheckpoint() {
    for (int i = m_staticObjects.size() - 1; i >= 0; --i)
        m_staticObjects.elementAt(i)->resetCheckpoint();
    for (int i = m_dynamicObjects.size() - 1; i >= 0; --i)
        removeDynamicObject(m_dynamicObjects.elementAt(i));
    if (numGameScreens() == 1)
        resetSinglePlayerCollectables(false);
}

void SyloMap::resetLevel() {
    // Outside the multiplayer modes this first turns inactive bags into null entries, so the
    // collectable reset below counts them as collected and does not bring them back.
    resetSceneCheckpoints();
    for (int i = m_staticObjects.size() - 1; i >= 0; --i)
        m_staticObjects.elementAt(i)->resetLevel();
    for (int i = m_dynamicObjects.size() - 1; i >= 0; --i)
        removeDynamicObject(m_dynamicObjects.elementAt(i));
    if (numGameScreens() == 1) {
        resetSinglePlayerCollectables(true);
        return;
    }
    // With several screens the bags still listed return to their level start, and no player's
    // count is changed.
    for (int i = m_collectables.size() - 1; i >= 0; --i) {
        if (GameObject* bag = m_collectables.elementAt(i))
            bag->resetLevel();
    }
}

void SyloMap::resetSinglePlayerCollectables(bool toLevelStart) {
    // The bags already collected (null entries) are counted again; the others come back.
    GameObjectPlayer* player =
        m_host ? GameObjectPlayer::fromObject(m_host->getSinglePlayerObject()) : nullptr;
    // The count is rebuilt from zero: with ten entries of which three are null, the increment
    // below runs three times and seven bags are reset.
    if (player)
        player->resetNumCollectablesCollected();
    for (int i = m_collectables.size() - 1; i >= 0; --i) {
        GameObject* bag = m_collectables.elementAt(i);
        if (!bag) {
            if (player)
                player->incNumCollectablesCollected();
        } else if (toLevelStart) {
            bag->resetLevel();
        } else {
            bag->resetCheckpoint();
        }
    }
}

void SyloMap::resetSceneCheckpoints() {
    // Clearing the play screens' checkpoints makes every screen report the change outside the
    // multiplayer modes. The play screens do this themselves once they exist; until then the
    // map takes their part.
    if (isMultiplayerMode())
        return;
    // The notification is repeated once per screen, so static objects must accept several in a
    // row.
    for (int i = numGameScreens(); i > 0; --i)
        singlePlayerCheckpointActivated();
}

// Makes the bags picked up so far permanent. A bag collected after this call is only inactive, so
// a reset to the checkpoint can bring it back.
void SyloMap::singlePlayerCheckpointActivated() {
    for (int i = m_staticObjects.size() - 1; i >= 0; --i)
        m_staticObjects.elementAt(i)->checkpointActivated();
    updateCollectableList();
}

void SyloMap::updateCollectableList() {
    for (int i = 0; i < m_collectables.size(); ++i) {
        GameObject* bag = m_collectables.elementAt(i);
        if (bag && !bag->isActive())
            m_collectables.setElementAt(nullptr, i);
    }
}

bool SyloMap::isInFallBox(GameObject* o) const {
    for (int i = 0; i < m_fallBoxes.length; ++i) {
        // Only the object's position is tested, so an object partly inside a box does not count
        // until that point is in.
        if (m_fallBoxes[i]->contains(o->getPosition()))
            return true;
    }
    return false;
}

bool SyloMap::isInPainBox(GameObject* o) const {
    for (int i = 0; i < m_painBoxes.length; ++i) {
        // Unlike the fall boxes, a pain box is handed the whole object and not just its position.
        if (m_painBoxes[i]->intersects(*o))
            return true;
    }
    return false;
}
