// What the level objects' source files share: the sound pools of the game scene, keyframe
// tracks for particle looks, and the few numbers more than one of the player's files reads.
#pragma once

#include "game/world/GameObject.h"
#include "game/world/LevelHost.h"
#include "game/world/LevelServices.h"
#include "game/world/MathVector.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <vector>

class SoundManager;

namespace playercommon {

// Falling this fast (units per second, downwards) is beyond saving.
constexpr float DEATH_FALL_SPEED = 18.0f;
// The plain level object that is a swing bar.
constexpr int SWING_BAR_TYPE = 18;
// Zip lines and swing bars.
constexpr float HANDS_HEIGHT = 1.58f;
constexpr float ZIP_HANG = 1.59f;
constexpr float ZIP_GRAB_MAX_T = 0.9f;
constexpr float SWING_HANG = 1.6f;

// The sound pools that more than one kind of object plays from.
constexpr int POOL_SHOT = 3;
constexpr int POOL_FIGHT = 5;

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

// The sound event's id of a random member of the sound pool of the object's game scene; -1
// without one.
int randomPoolEvent(GameObject const* object, int pool, int variant);
// Plays a random event of the pool, at a point or (without one) not positional.
void playPoolEvent(GameObject const* object, int pool, int variant);
void playPoolEventAt(GameObject const* object, int pool, int variant, MathVector const& p);
// Loads the sound event unless it is loaded (nothing without a sound manager).
void ensureEventLoaded(SoundManager* sounds, int event);

}  // namespace playercommon
