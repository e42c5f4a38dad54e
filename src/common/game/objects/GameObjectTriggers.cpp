/*
 * Each box sits flat in the level as an axis-aligned shape from z -1 to 1 and waits for
 * collidedWith. Contacts from anything but a player are ignored; a player's contact runs the
 * effect, marks the box triggered and takes it out of the map.
 */
#include "game/objects/GameObjectTriggers.h"

#include "game/AchievementData.h"
#include "game/objects/PlayerCommon.h"
#include "game/world/CollShape.h"
#include "game/world/SyloMap.h"

GameObjectTriggerBox::GameObjectTriggerBox(SyloMap* map, int id, float minX, float minY, float maxX,
                                           float maxY)
    : GameObject(map, TYPE), m_id(id) {
    m_shape = new CollOrthoHexahedron(minX, minY, -1.0f, maxX, maxY, 1.0f);
    m_shape->setPosition(m_position);
}

void GameObjectTriggerBox::resetLevel() {
    // Clearing the mark lets the effect run again.
    GameObject::resetLevel();
    m_triggered = false;
}

bool GameObjectTriggerBox::isPlayer(GameObject const* other) {
    return other && other->isFlagSet(FLAG_PLAYER);
}

GameObjectPopupBox::GameObjectPopupBox(SyloMap* map, int stringId, float minX, float minY,
                                       float maxX, float maxY)
    : GameObjectTriggerBox(map, stringId, minX, minY, maxX, maxY) {}

void GameObjectPopupBox::collidedWith(GameObject* other) {
    if (!isPlayer(other))
        return;
    AchievementData* achievements = services().achievements;
    LevelHost* s = host();
    // The achievement data is asked first: if it takes the id, no text is shown, even with the
    // tutorial boxes on.
    if (achievements && achievements->registerPopupBox(m_id)) {
        m_triggered = true;
    } else if (!m_triggered && s && s->getTutorialBoxes()) {
        s->triggerPopupBox(m_id);
        m_triggered = true;
    }
    // Reached with the tutorial boxes off as well, so such a box is used up without showing
    // anything.
    if (m_map)
        m_map->removeObject(this);
}

GameObjectCutsceneTrigger::GameObjectCutsceneTrigger(SyloMap* map, int cutsceneId, float minX,
                                                     float minY, float maxX, float maxY)
    : GameObjectTriggerBox(map, cutsceneId, minX, minY, maxX, maxY) {}

void GameObjectCutsceneTrigger::collidedWith(GameObject* other) {
    if (!isPlayer(other))
        return;
    if (!m_triggered) {
        if (LevelHost* s = host())
            s->playCutscene(m_id);
        m_triggered = true;
    }
    if (m_map)
        m_map->removeObject(this);
}
