/*
 * Parses a table of sound event ids, pool by set by event, and picks ids from its sets. The table
 * is kept, and its events loaded, only once the whole file has passed its checks. Unloading walks
 * the same table, so the sound manager must outlive this object.
 */
#include "support/SoundEventPoolManager.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "generic/SoundManager.h"
#include "microedition/DataInputStream.h"
#include "util/GameRandom.h"

namespace {
constexpr int LOOKUP_COUNT = resources::countOf(resources::SOUND_EVENT_LOOKUP);
}  // namespace

SoundEventPoolManager::SoundEventPoolManager(SoundManager* sounds, util::GameRandom* random)
    : m_sounds(sounds), m_random(random) {
    // The result is not looked at: if the data fails its checks there are no pools and every pick
    // gives -1.
    ResourceManager::readDataFile(resources::SOUND_POOLS_FILE, [this](midp::DataInputStream& in) {
        return loadData(in, m_sounds);
    });
}

SoundEventPoolManager::~SoundEventPoolManager() {
    unloadSounds();
}

bool SoundEventPoolManager::loadData(midp::DataInputStream& in, SoundManager* sounds) {
    m_pools = midp::array<midp::array<midp::array<int>>>();
    // Every count is checked against the bytes left (two per entry at least) and every index
    // against the lookup before anything is kept or loaded.
    auto count = [&in]() {
        // An entry takes at least two bytes, so with 10 bytes left a count of 5 passes and 6 gives
        // -1. This bounds each array before it is allocated.
        int const n = in.readUnsignedShort();
        return in.eofExceptionThrown() || n > in.available() / 2 ? -1 : n;
    };
    int const poolCount = count();
    if (poolCount < 0)
        return false;
    midp::array<midp::array<midp::array<int>>> pools(poolCount);
    for (int p = 0; p < poolCount; ++p) {
        int const setCount = count();
        if (setCount < 0)
            return false;
        pools[p] = midp::array<midp::array<int>>(setCount);
        for (int s = 0; s < setCount; ++s) {
            int const eventCount = count();
            if (eventCount < 0)
                return false;
            pools[p][s] = midp::array<int>(eventCount);
            for (int e = 0; e < eventCount; ++e) {
                int const index = in.readUnsignedShort();
                if (in.eofExceptionThrown() || index >= LOOKUP_COUNT)
                    return false;
                pools[p][s][e] = resources::SOUND_EVENT_LOOKUP[index];
            }
        }
    }
    m_pools = pools;
    if (sounds) {
        for (midp::array<midp::array<int>> const& pool : m_pools) {
            for (midp::array<int> const& set : pool) {
                // An event listed in two sets is loaded twice; unloadSounds matches this by
                // unloading once per entry.
                for (int event : set)
                    sounds->loadEvent(event);
            }
        }
    }
    return true;
}

int SoundEventPoolManager::getRandomSoundEventID(int pool, int set, int lastEventId) const {
    int const n = getNumEvents(pool, set);
    if (n < 1)
        return -1;  // a random pick from nothing
    midp::array<int> const& events = m_pools[pool][set];
    int const i = m_random ? m_random->rand(0, n - 1) : 0;
    // With events 7, 9, 4 and 4 played last, a pick of i = 2 moves on to (2 + 1) % 3 = 0, event 7.
    // A set of one event wraps to itself and repeats.
    return events[i] == lastEventId ? events[(i + 1) % n] : events[i];
}

void SoundEventPoolManager::unloadSounds() {
    SoundManager* sounds = m_sounds;
    for (midp::array<midp::array<int>>& pool : m_pools) {
        for (midp::array<int>& set : pool) {
            if (sounds) {
                for (int event : set)
                    sounds->unloadEvent(event);
            }
            // Emptying the set keeps a second call, such as the destructor's, from unloading its
            // events again.
            set = midp::array<int>();
        }
    }
}

int SoundEventPoolManager::getNumSets(int pool) const {
    return pool >= 0 && pool < m_pools.length ? m_pools[pool].length : 0;
}

int SoundEventPoolManager::getNumEvents(int pool, int set) const {
    // A pool outside the table has 0 sets, so this one test also guards the pool index below.
    if (set < 0 || set >= getNumSets(pool))
        return 0;
    return m_pools[pool][set].length;
}
