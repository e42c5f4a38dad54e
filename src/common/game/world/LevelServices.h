// What a level needs from the game besides its scene: the managers, tables and registries the
// engine owns, the random numbers and the storage state. The engine fills one
// (AppEngine::getLevelServices); the game scene hands it to the level map when the level loads,
// and every object of the level reaches it through its map (GameObject::services). A part left
// null is treated as missing: the objects then do without it, as they do without an engine.
#pragma once

#include <atomic>

class AchievementData;
class AnimationBlenderData;
class AnimationManager3D;
class BGMusic;
class GameObjectData;
class GameObjectRunnerData;
class LevelData;
class M3GAssets;
class QuadManager;
class ReflectionMapShader;
class ResourceManager;
class SoundManager;
class TextManager;

namespace util {
class GameRandom;
}

struct LevelServices {
    QuadManager* quads = nullptr;
    SoundManager* sounds = nullptr;
    TextManager* texts = nullptr;
    BGMusic* music = nullptr;
    LevelData* levels = nullptr;
    AchievementData* achievements = nullptr;
    util::GameRandom* random = nullptr;
    // The tables and registries the level's objects are built from.
    GameObjectData* objectData = nullptr;
    GameObjectRunnerData* runnerData = nullptr;
    AnimationBlenderData* blenderData = nullptr;
    AnimationManager3D* animations = nullptr;
    M3GAssets* assets = nullptr;
    ResourceManager* resources = nullptr;
    // Made on the frame thread under OpenGL ES 2.0 only.
    ReflectionMapShader* reflection = nullptr;
    // Raised when the device reported that storage is full: nothing is saved then.
    std::atomic<bool> const* storageFull = nullptr;

    bool isStorageFull() const {
        return storageFull && storageFull->load(std::memory_order_acquire);
    }
};
