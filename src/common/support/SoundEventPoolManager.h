// Sets of interchangeable sound events (the footsteps of one surface, a runner's grunts, a
// guard's shots) grouped into pools, from "soundpools.bin". A caller names a pool and a set and
// gets one event at random, never the one it played last. The game scene owns one over the
// engine's sound manager and random numbers; building it loads every pooled event.
#pragma once

#include "microedition/JArray.h"

class SoundManager;

namespace util {
class GameRandom;
}

namespace midp {
class DataInputStream;
}

class SoundEventPoolManager {
public:
    // Reads "soundpools.bin" and loads every pooled event into the sound manager; the pools
    // pick with the random numbers (none: the first of a set) and unload from the sound
    // manager (none: nothing is loaded or unloaded). Neither is owned.
    SoundEventPoolManager(SoundManager* sounds, util::GameRandom* random);
    ~SoundEventPoolManager();
    SoundEventPoolManager(SoundEventPoolManager const&) = delete;
    SoundEventPoolManager& operator=(SoundEventPoolManager const&) = delete;

    // The reader: replaces the pools. A file that breaks its counts or names an index outside
    // ResourceManager::SOUND_EVENT_LOOKUP leaves no pools and loads nothing. With a sound
    // manager, each event is loaded into it.
    bool loadData(midp::DataInputStream& in, SoundManager* sounds);

    // A random event of the set (from the engine's sound generator), the next one (cyclically)
    // when the pick equals lastEventId; -1 for a pool or set outside the table or an empty set.
    int getRandomSoundEventID(int pool, int set, int lastEventId) const;
    // Unloads every pooled event from the pools' sound manager and empties every set (pools
    // keep their number of sets).
    void unloadSounds();

    int getNumPools() const { return m_pools.length; }
    int getNumSets(int pool) const;
    int getNumEvents(int pool, int set) const;

private:
    SoundManager* m_sounds;
    util::GameRandom* m_random;
    // pool -> set -> sound event ids
    midp::array<midp::array<midp::array<int>>> m_pools;
};
