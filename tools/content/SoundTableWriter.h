// Writes the sound tables: "soundevents.bin" (event groups and the sound events), "soundpools.bin"
// (pools of interchangeable events) and "sound_sequencer.bin" (timed scripts of sounds). Values
// are given as themselves (resource ids, event ids, pool and set numbers) and written as the
// indices into the game's lookup tables (generic/ResourceTables.h) that name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct SoundEvents {
    struct Event {
        int resourceId = 0;  // the sound file
        int group = 0;
        int instances = 1;
        int flags = 0;  // 1: played at the listener
        float referenceDistance = 1.0f;
    };
    std::vector<uint8_t> groupFlags;  // 1 music, 2 effects
    std::vector<Event> events;        // event i gets id i
};

// pool -> set -> sound event ids.
using SoundPools = std::vector<std::vector<std::vector<int>>>;

struct SoundTrack {
    struct Sound {
        int32_t time = 0;
        int event = 0;
    };
    struct PoolSound {
        int32_t time = 0;
        int pool = 0;
        int set = 0;
    };
    uint8_t flags = 0;  // 1 loops; 4 footsteps follow the second play screen's player
    int32_t duration = 0;
    std::vector<int32_t> footsteps;  // times
    std::vector<Sound> sounds;
    std::vector<PoolSound> poolSounds;
};

struct SoundTableOutput {
    std::vector<uint8_t> bytes;  // empty on failure
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// Each fails, naming the entry, on a value its lookup table does not hold or a count its field
// cannot carry.
SoundTableOutput writeSoundEvents(SoundEvents const& table);
SoundTableOutput writeSoundPools(SoundPools const& pools);
SoundTableOutput writeSoundSequences(std::vector<SoundTrack> const& tracks);

}  // namespace content
