// What the level objects' source files share: the engine's scene and sound manager at the
// moment of use, keyframe tracks for particle looks, and the few numbers more than one of the
// player's files reads.
#pragma once

#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/world/MathVector.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <vector>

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

struct Key {
    int time;
    std::vector<float> value;
};

// A keyframe sequence of the keys (time, value) lasting duration ms.
inline m3g::KeyframeSequence* track(int interpolation, int components, std::vector<Key> const& keys,
                                    int duration) {
    auto* sequence =
        new m3g::KeyframeSequence(static_cast<int>(keys.size()), components, interpolation);
    for (size_t i = 0; i < keys.size(); ++i)
        sequence->setKeyframe(static_cast<int>(i), keys[i].time, keys[i].value.data());
    sequence->setDuration(duration);
    return sequence;
}

// The sound event's id of a random member of the scene's sound pool; -1 without one.
int randomPoolEvent(int pool, int variant);
// Plays a random event of the pool, at a point or (without one) not positional.
void playPoolEvent(int pool, int variant);
void playPoolEventAt(int pool, int variant, MathVector const& p);
// Loads the sound event unless it is loaded.
void ensureEventLoaded(int event);

}  // namespace playercommon
