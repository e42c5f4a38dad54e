// What a level needs from the game besides its scene: the managers, tables and registries the
// engine owns (those the windows use too, and the level's own), the music, the random numbers
// and the storage state. The engine fills one (AppEngine::getLevelServices); the game scene
// hands it to the level map when the level loads, and every object of the level reaches it
// through its map (GameObject::services). A part left null is treated as missing: the objects
// then do without it, as they do without an engine.
#pragma once

#include "game/GameServices.h"

#include <atomic>

class AnimationBlenderData;
class AnimationManager3D;
class BGMusic;
class GameObjectData;
class GameObjectRunnerData;
class M3GAssets;
class ReflectionMapShader;

namespace util {
class GameRandom;
}

// The asset registry's cache bit of everything a level loads (its runners, objects and effects):
// the game scene lets go of it when the level ends.
inline constexpr int LEVEL_CACHE = 4;

struct LevelServices : GameServices {
    BGMusic* music = nullptr;
    util::GameRandom* random = nullptr;
    // The tables and registries the level's objects are built from.
    GameObjectData* objectData = nullptr;
    GameObjectRunnerData* runnerData = nullptr;
    AnimationBlenderData* blenderData = nullptr;
    AnimationManager3D* animations = nullptr;
    M3GAssets* assets = nullptr;
    // Made on the frame thread under OpenGL ES 2.0 only.
    ReflectionMapShader* reflection = nullptr;
    // Raised when the device reported that storage is full: nothing is saved then.
    std::atomic<bool> const* storageFull = nullptr;

    bool isStorageFull() const {
        return storageFull && storageFull->load(std::memory_order_acquire);
    }
};
