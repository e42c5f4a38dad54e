// Two invisible one-shot trigger boxes of the level map. A popup box shows a tutorial text the
// first time a player runs into it (unless the tutorial boxes are switched off); one whose text
// belongs to an achievement completes that achievement instead. A cutscene trigger starts one
// of the level's camera animations. Both are used up when touched and come back only when the
// level resets, not at a checkpoint restart.
#pragma once

#include "game/world/GameObject.h"

class GameObjectTriggerBox : public GameObject {
public:
    static constexpr int TYPE = 16;

    void resetCheckpoint() override {}
    void resetLevel() override;

    int getId() const { return m_id; }
    bool isTriggered() const { return m_triggered; }

protected:
    GameObjectTriggerBox(SyloMap* map, int id, float minX, float minY, float maxX, float maxY);
    // Whether the contact is a player's.
    static bool isPlayer(GameObject const* other);

    int m_id;
    bool m_triggered = false;
};

class GameObjectPopupBox : public GameObjectTriggerBox {
public:
    // The string id of the text.
    GameObjectPopupBox(SyloMap* map, int stringId, float minX, float minY, float maxX, float maxY);
    void collidedWith(GameObject* other) override;
};

class GameObjectCutsceneTrigger : public GameObjectTriggerBox {
public:
    GameObjectCutsceneTrigger(SyloMap* map, int cutsceneId, float minX, float minY, float maxX,
                              float maxY);
    void collidedWith(GameObject* other) override;
};
