/*
 * Turns in-memory level and progress descriptions into binary files. The level table is checked
 * while it is written: ids go through writeIndex, which stores a position in a lookup table
 * instead of the id, and the first value that does not fit ends the run with a failure message.
 * Fields carry no tags, so the order of the writes is the file format. Progress goes into a chunk
 * file instead and has no failure result.
 */
#include "content/LevelTableWriter.h"

#include "content/ByteWriter.h"
#include "content/ChunkFileWriter.h"
#include "game/LevelDataTables.h"

#include <algorithm>
#include <iterator>

namespace content {
namespace {

// Writes the 16-bit index of the first table entry equal to value; false when there is none.
template <class T, size_t N>
bool writeIndex(ByteWriter& out, T const (&table)[N], int value) {
    // The first match wins, so a value held twice gets the lower position: in a table of 5, 9, 9
    // the value 9 is written as 1.
    auto const found = std::find(std::begin(table), std::end(table), value);
    if (found == std::end(table))
        return false;
    out.u16(static_cast<uint16_t>(found - std::begin(table)));
    return true;
}

bool writeTime(ByteWriter& out, int seconds) {
    int const minutes = seconds / 60;
    // The sign is tested on the seconds because -30 / 60 truncates to 0 minutes and would pass the
    // other test. The largest time accepted is 7679 seconds, written as 127 and 59.
    if (seconds < 0 || minutes > 127)
        return false;
    out.i8(static_cast<int8_t>(minutes));
    out.i8(static_cast<int8_t>(seconds % 60));
    return true;
}

}  // namespace

FileBytes writeLevelTable(LevelTable const& table) {
    using namespace leveldata;
    ByteWriter out;
    // Both counts are stored in 16 bits, so they are refused before the casts; 65536 entries would
    // otherwise be written as 0.
    if (table.levels.size() > 0xFFFF || table.modelSets.size() > 0xFFFF)
        return FileBytes::failure("more than 65535 levels or model sets");
    out.u16(static_cast<uint16_t>(table.levels.size()));
    for (size_t i = 0; i < table.levels.size(); ++i) {
        LevelEntry const& level = table.levels[i];
        std::string const where = "level " + std::to_string(i) + ": ";
        // A limit of 127 keeps the length byte the same whether it is read as signed or unsigned.
        if (level.uniqueName.size() > 127)
            return FileBytes::failure(where + "unique name longer than 127 bytes");
        if (level.type < -128 || level.type > 127)
            return FileBytes::failure(where + "type outside a signed byte");
        out.u8(static_cast<uint8_t>(level.uniqueName.size()));
        out.bytes(level.uniqueName);
        out.i8(static_cast<int8_t>(level.type));
        // The || chain both fixes the field order and stops at the first id that is not found.
        if (!writeIndex(out, STRING_ARRAY, level.name) ||
            !writeIndex(out, STRING_ARRAY, level.objective) ||
            !writeIndex(out, STRING_ARRAY, level.dateTime))
            return FileBytes::failure(where + "a text id outside the level string table");
        // -1 gets no special treatment: it is looked up like other values and passes only if the
        // resource table holds it.
        if (!writeIndex(out, RESOURCE_ARRAY, level.mapResource) ||
            !writeIndex(out, RESOURCE_ARRAY, level.multiplayerMapResource))
            return FileBytes::failure(where + "a map outside the level resource table");
        for (int seconds : level.speedRunSeconds) {
            if (!writeTime(out, seconds))
                return FileBytes::failure(where + "a speed-run time outside 0..127 minutes");
        }
        if (!writeIndex(out, RESOURCE_ARRAY, level.loadingScreen) ||
            !writeIndex(out, RESOURCE_ARRAY, level.startMusic))
            return FileBytes::failure(where + "loading screen or music outside the table");
        if (!writeIndex(out, RUNNER_ANIM_ARRAY, level.introAnim) ||
            !writeIndex(out, RESOURCE_ARRAY, level.introCamera))
            return FileBytes::failure(where + "intro animation outside the tables");
        // Animation and camera alternate per player: animation 0, camera 0, animation 1, camera 1.
        for (int player = 0; player < 2; ++player) {
            if (!writeIndex(out, RUNNER_ANIM_ARRAY, level.multiplayerIntroAnims[player]) ||
                !writeIndex(out, RESOURCE_ARRAY, level.multiplayerIntroCameras[player]))
                return FileBytes::failure(where + "multiplayer intro outside the tables");
        }
        if (!writeIndex(out, QUAD_ARRAY, level.completionBackground))
            return FileBytes::failure(where + "completion background outside the quad table");
    }
    out.u16(static_cast<uint16_t>(table.modelSets.size()));
    for (size_t i = 0; i < table.modelSets.size(); ++i) {
        ModelSetEntry const& set = table.modelSets[i];
        std::string const where = "model set " + std::to_string(i) + ": ";
        for (int model : set.modelIds) {
            if (!writeIndex(out, MODEL_ARRAY, model))
                return FileBytes::failure(where + "model id outside the model table");
        }
        for (int user : set.userIds) {
            if (!writeIndex(out, RESOURCE_ARRAY, user))
                return FileBytes::failure(where + "user id outside the level resource table");
        }
        if (!out.fixed(set.rotateY) || !out.fixed(set.rotateZ))
            return FileBytes::failure(where + "rotation outside 16.16 fixed point");
        out.u32(set.backgroundFillColor);
    }
    return {out.take(), {}};
}

std::vector<uint8_t> writeLevelProgress(LevelProgress const& progress) {
    ChunkFileWriter file;
    file.chunk("VERS").i32(progress.version);
    ByteWriter& prog = file.chunk("PROG");
    prog.i16(static_cast<int16_t>(progress.unlockedLevels));
    prog.i16(static_cast<int16_t>(progress.lastCompletedStoryLevel));
    // A level's body is filled before the next chunk is requested, so no reference from chunk() is
    // used after a later call to it.
    for (LevelProgressEntry const& level : progress.levels) {
        ByteWriter& body = file.chunk("LEVL");
        body.i16(static_cast<int16_t>(level.index));
        body.boolean(level.complete);
        body.i32(level.bestSpeedRunMillis);
        body.u8(static_cast<uint8_t>(level.bagsFound.size() & 0xFF));
        for (bool found : level.bagsFound)
            body.boolean(found);
    }
    return file.finish();
}

}  // namespace content
