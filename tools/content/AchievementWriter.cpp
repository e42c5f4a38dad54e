/*
 * Turns achievement definitions and saved progress into byte streams through a ByteWriter. The
 * table writer checks values before narrowing them and stops at the first bad one with a message
 * naming the entry. The save writer has no failure path and puts its fields out in a fixed order.
 */
#include "content/AchievementWriter.h"

#include "content/ByteWriter.h"
#include "game/AchievementTables.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace content {
namespace {

// The index is the position of the first match, so an id listed twice gets the lower one. Nothing
// is written when the id is absent.
bool writeStringIndex(ByteWriter& out, int stringId) {
    auto const& table = achievementdata::STRING_ARRAY;
    auto const found = std::find(std::begin(table), std::end(table), stringId);
    if (found == std::end(table))
        return false;
    out.u16(static_cast<uint16_t>(found - std::begin(table)));
    return true;
}

bool fitsShort(int value) {
    return value >= -32768 && value <= 32767;
}

}  // namespace

FileBytes writeAchievementTable(std::vector<AchievementEntry> const& achievements) {
    if (achievements.size() > 32767)
        return FileBytes::failure("more than 32767 achievements");
    ByteWriter out;
    out.u16(static_cast<uint16_t>(achievements.size()));
    for (size_t i = 0; i < achievements.size(); ++i) {
        AchievementEntry const& entry = achievements[i];
        std::string const where = "achievement " + std::to_string(i) + ": ";
        if (entry.kind < 0 || entry.kind > 255)
            return FileBytes::failure(where + "kind outside a byte");
        out.u8(static_cast<uint8_t>(entry.kind));
        // A failure may come after the kind or the name index is already in the buffer; returning
        // drops the buffer, so no partial table gets out.
        if (!writeStringIndex(out, entry.name) || !writeStringIndex(out, entry.description))
            return FileBytes::failure(where + "a text id outside the achievement string table");
        if (!fitsShort(entry.p1) || !fitsShort(entry.p2))
            return FileBytes::failure(where + "a parameter outside 16 bits");
        out.i16(static_cast<int16_t>(entry.p1));
        out.i16(static_cast<int16_t>(entry.p2));
    }
    return {out.take(), {}};
}

std::vector<uint8_t> writeAchievementSave(AchievementSave const& save) {
    ByteWriter out;
    out.i32(save.count);
    for (int32_t count : save.counts)
        out.i32(count);
    for (float distance : save.distances)
        out.f32(distance);
    out.i32(save.timeMillis);
    // The fixed part before the flags takes 4 + 32 + 28 + 4 = 68 bytes. The flags carry no length
    // of their own; the stream's only number of achievements is the count at its start.
    for (bool complete : save.complete)
        out.boolean(complete);
    return out.take();
}

}  // namespace content
