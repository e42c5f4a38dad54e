/*
 * Both overloads replace the respawn point through the second one, which tells the player or the
 * map; the first then handles the dish and the usage report.
 */
#include "game/world/ScreenCheckpoint.h"

#include "game/objects/GameObjectCheckpoint.h"
#include "game/world/SyloMap.h"
#include "game/TallyManager.h"

bool ScreenCheckpoint::set(GameObjectCheckpoint* checkpoint, GameObject* player, SyloMap* map,
                           bool multiplayer) {
    // Saved before the call below, which sets m_dish to null.
    GameObjectCheckpoint* const previous = m_dish;
    bool const reached = set(checkpoint, checkpoint ? checkpoint->getPlayerFacingDir() : 1, player,
                             map, multiplayer);
    m_dish = checkpoint;
    if (previous && previous != checkpoint)
        previous->updateDishSelection();
    if (checkpoint && map)
        TallyManager::getInstance()->trackCheckpointTriggered(
            map->getUniqueGameObjectID(checkpoint));
    return reached;
}

bool ScreenCheckpoint::set(GameObject* checkpoint, int facing, GameObject* player, SyloMap* map,
                           bool multiplayer) {
    m_checkpoint = checkpoint;
    m_dish = nullptr;
    // Any facing is reduced to -1 or 1, and 0 counts as 1.
    m_facing = facing < 0 ? -1 : 1;
    if (multiplayer) {
        if (player)
            player->checkpointActivated();
    } else if (map) {
        map->singlePlayerCheckpointActivated();
    }
    return checkpoint != nullptr;
}
