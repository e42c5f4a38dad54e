/*
 * Encodes the three sound tables, replacing ids with their positions in the game's lookup tables.
 * Each writer appends counts ahead of the items they describe and keeps encoding after a problem,
 * noting it in an error text. All of them end in finish, which hands out the bytes only if that
 * text is still empty, so placeholder values written for bad entries do not reach the caller.
 */
#include "content/SoundTableWriter.h"

#include "content/ByteWriter.h"
#include "generic/ResourceTables.h"

namespace content {
namespace {

// Linear search that returns the first match, or -1 if there is none: in {5, 9, 9}, the value 9
// gives 1. The array's size is deduced from the argument.
template <int N>
int indexOf(int const (&table)[N], int value) {
    for (int i = 0; i < N; ++i) {
        if (table[i] == value)
            return i;
    }
    return -1;
}

// The one place where success is decided: any error text leaves the result's bytes empty.
SoundTableOutput finish(ByteWriter& out, std::string error) {
    SoundTableOutput result;
    result.error = std::move(error);
    if (result.error.empty())
        result.bytes = out.take();
    return result;
}

}  // namespace

SoundTableOutput writeSoundEvents(SoundEvents const& table) {
    ByteWriter out;
    std::string error;
    // The group count is written as a signed byte and the event count as a signed 16-bit number,
    // hence these limits.
    if (table.groupFlags.size() > 127)
        error = "more than 127 groups";
    if (table.events.size() > 0x7FFF)
        error = "more than 32767 events";
    out.i8(static_cast<int8_t>(table.groupFlags.size()));
    out.bytes(table.groupFlags);
    out.i16(static_cast<int16_t>(table.events.size()));
    for (size_t i = 0; i < table.events.size(); ++i) {
        SoundEvents::Event const& event = table.events[i];
        int const sound = indexOf(resources::SOUND_DATA_SETS, event.resourceId);
        // Checks inside the loop record a problem only if none was noted before, so the message
        // names the first bad event.
        if (sound < 0 && error.empty())
            error = "event " + std::to_string(i) + ": resource " +
                    std::to_string(event.resourceId) + " is not a sound of the table";
        // A group is a position in groupFlags: with two groups, 0 and 1 pass and 2 fails. Without
        // groups, every event fails.
        if ((event.group < 0 || event.group >= static_cast<int>(table.groupFlags.size())) &&
            error.empty())
            error = "event " + std::to_string(i) + ": no group " + std::to_string(event.group);
        out.i16(static_cast<int16_t>(sound));
        out.u8(static_cast<uint8_t>(event.group));
        out.u8(static_cast<uint8_t>(event.instances));
        out.u8(static_cast<uint8_t>(event.flags));
        out.f32(event.referenceDistance);
    }
    return finish(out, error);
}

// Pools, sets and events nest, each level preceded by its own 16-bit count, so an empty pool or
// set is just a 0.
SoundTableOutput writeSoundPools(SoundPools const& pools) {
    ByteWriter out;
    std::string error;
    out.u16(static_cast<uint16_t>(pools.size()));
    for (size_t p = 0; p < pools.size(); ++p) {
        out.u16(static_cast<uint16_t>(pools[p].size()));
        for (size_t s = 0; s < pools[p].size(); ++s) {
            out.u16(static_cast<uint16_t>(pools[p][s].size()));
            for (int event : pools[p][s]) {
                // Events are written as positions in the lookup, not as their ids; a missing one
                // becomes -1 here and sets the error.
                int const index = indexOf(resources::SOUND_EVENT_LOOKUP, event);
                if (index < 0 && error.empty())
                    error = "pool " + std::to_string(p) + " set " + std::to_string(s) + ": event " +
                            std::to_string(event) + " is not in the lookup";
                out.u16(static_cast<uint16_t>(index));
            }
        }
    }
    if (pools.size() > 0xFFFF)
        error = "too many pools";
    return finish(out, error);
}

SoundTableOutput writeSoundSequences(std::vector<SoundTrack> const& tracks) {
    ByteWriter out;
    std::string error;
    // Keeps the first problem only; later calls leave the text alone.
    auto fail = [&error](size_t track, std::string const& what) {
        if (error.empty())
            error = "track " + std::to_string(track) + ": " + what;
    };
    if (tracks.size() > 0x7FFF)
        fail(0, "more than 32767 tracks");
    out.i16(static_cast<int16_t>(tracks.size()));
    for (size_t t = 0; t < tracks.size(); ++t) {
        SoundTrack const& track = tracks[t];
        // Each of the three counts below takes one byte, and 256 would wrap to 0, so the sizes are
        // tested before narrowing.
        if (track.footsteps.size() > 255 || track.sounds.size() > 255 ||
            track.poolSounds.size() > 255)
            fail(t, "more than 255 events of one kind");
        out.u8(track.flags);
        out.i32(track.duration);
        out.u8(static_cast<uint8_t>(track.footsteps.size()));
        // Footsteps carry just a time; the two lists that follow pair each time with lookup
        // positions.
        for (int32_t time : track.footsteps)
            out.i32(time);
        out.u8(static_cast<uint8_t>(track.sounds.size()));
        for (SoundTrack::Sound const& sound : track.sounds) {
            int const index = indexOf(resources::SOUND_TRACK_SOUNDS, sound.event);
            if (index < 0)
                fail(t, "event " + std::to_string(sound.event) + " is not in the lookup");
            out.i32(sound.time);
            out.i16(static_cast<int16_t>(index));
        }
        out.u8(static_cast<uint8_t>(track.poolSounds.size()));
        for (SoundTrack::PoolSound const& sound : track.poolSounds) {
            // Pool and set numbers are both looked up in the same table, and either one missing
            // fails the track.
            int const pool = indexOf(resources::SOUND_TRACK_POOL_LOOKUPS, sound.pool);
            int const set = indexOf(resources::SOUND_TRACK_POOL_LOOKUPS, sound.set);
            if (pool < 0 || set < 0)
                fail(t, "pool " + std::to_string(sound.pool) + " set " + std::to_string(sound.set) +
                            " is not in the lookup");
            out.i32(sound.time);
            out.i16(static_cast<int16_t>(pool));
            out.i16(static_cast<int16_t>(set));
        }
    }
    return finish(out, error);
}

}  // namespace content
