/*
 * Searches the play screens' respawn points; a null checkpoint never matches an unset one.
 */
#include "game/world/LevelHost.h"

bool LevelHost::isCheckPointActive(GameObject const* checkpoint) const {
    for (int i = 0; i < numGameScreens(); ++i) {
        if (checkpoint && getCheckpoint(i) == checkpoint)
            return true;
    }
    return false;
}
