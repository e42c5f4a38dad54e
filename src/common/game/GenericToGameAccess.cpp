/*
 * Asks the engine for its game scene and level data; if any of them is absent, the answer is
 * simply false.
 */
#include "game/GenericToGameAccess.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"

bool isMultiplayerGameRunning() {
    AppEngine* const engine = AppEngine::getCanvas();
    if (!engine || !engine->getSceneGame())
        return false;
    LevelData const* const levels = AppEngine::getLevelData();
    return levels && levels->isMultiplayerMode();
}
