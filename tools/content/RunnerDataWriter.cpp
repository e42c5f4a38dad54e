/*
 * Serialises runner tables and blend sets through ByteWriter, each list preceded by its count.
 * Failure is reported as an empty vector, which stays distinct from empty input, since that still
 * yields its zero counts.
 */
#include "content/RunnerDataWriter.h"

#include "content/ByteWriter.h"
#include "game/world/RunnerTables.h"

namespace content {

std::vector<uint8_t> writeRunnerData(RunnerData const& data) {
    // The limit is tested up front so that the three count casts below cannot wrap.
    if (data.solos.size() > 0xFFFF || data.origins.size() > 0xFFFF || data.blends.size() > 0xFFFF)
        return {};
    ByteWriter w;
    w.u16(static_cast<uint16_t>(data.solos.size()));
    for (RunnerData::Solo const& solo : data.solos) {
        w.u16(solo.anim);
        w.u16(solo.channel);
        w.u16(solo.flags);
        w.boolean(solo.immediate);
    }
    w.u16(static_cast<uint16_t>(data.origins.size()));
    for (RunnerData::Origin const& origin : data.origins) {
        w.u16(origin.anim);
        w.u16(origin.channel);
        w.u16(origin.originAnim);
        w.boolean(origin.checkCollision);
        w.boolean(origin.useGravity);
        w.fixed(origin.rise);
        w.boolean(origin.immediate);
    }
    w.u16(static_cast<uint16_t>(data.blends.size()));
    for (RunnerData::Blend const& blend : data.blends) {
        w.u16(blend.anim);
        w.u16(blend.negative);
        w.u16(blend.centre);
        w.u16(blend.positive);
    }
    // An out-of-range rise does not stop the loop above; the writer remembers it, and this one
    // test discards the whole output.
    if (!w.ok())
        return {};
    return w.take();
}

std::optional<uint16_t> resourceIndex(int value) {
    // A negative index is the lookup's sign for a value it does not hold.
    int const index = runnerdata::resourceIndexOf(value);
    if (index < 0)
        return std::nullopt;
    return static_cast<uint16_t>(index);
}

std::vector<uint8_t> writeBlendSets(std::vector<std::vector<BlendChannel>> const& sets) {
    if (sets.size() > 0x7FFF)
        return {};
    ByteWriter w;
    w.i16(static_cast<int16_t>(sets.size()));
    for (std::vector<BlendChannel> const& set : sets) {
        // Returning here drops the sets already written, so no partial file gets out.
        if (set.size() > 0x7FFF)
            return {};
        w.i16(static_cast<int16_t>(set.size()));
        for (BlendChannel const& channel : set) {
            w.i16(channel.controller);
            w.i16(channel.fadeMs);
        }
    }
    return w.take();
}

}  // namespace content
