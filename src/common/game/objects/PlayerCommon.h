// What the player runner's source files share: the engine's scene and sound manager at the
// moment of use, and the few numbers more than one of them reads.
#pragma once

#include "game/AppEngine.h"
#include "game/SceneGame.h"

namespace playercommon {

// Falling this fast (units per second, downwards) is beyond saving.
constexpr float DEATH_FALL_SPEED = 18.0f;
// The plain level object that is a swing bar.
constexpr int SWING_BAR_TYPE = 18;

inline SceneGame* scene() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getSceneGame() : nullptr;
}

inline SoundManager* sounds() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getSoundManager() : nullptr;
}

}  // namespace playercommon
