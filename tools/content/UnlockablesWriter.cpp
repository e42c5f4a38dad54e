/*
 * Writes the count and then each item's fields in one pass. The first item with a row out of range
 * ends the pass with an error naming its index, and the bytes written so far are dropped.
 */
#include "content/UnlockablesWriter.h"

#include "content/ByteWriter.h"

#include <string>

namespace content {

namespace {
constexpr int TABLE_ROWS = 20;

bool isRow(int row) {
    return row >= 0 && row < TABLE_ROWS;
}
}  // namespace

FileBytes writeUnlockables(std::span<Unlockable const> items) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        Unlockable const& item = items[i];
        // Checked as int, before the narrowing casts below could wrap a large value into the
        // range.
        if (!isRow(item.quadIndex) || !isRow(item.saveIndex) || !isRow(item.textIndex))
            return FileBytes::failure("unlockable " + std::to_string(i) +
                                      ": a table row outside 0 to 19");
        w.i16(static_cast<int16_t>(item.quadIndex));
        w.i16(static_cast<int16_t>(item.saveIndex));
        w.i16(static_cast<int16_t>(item.textIndex));
        w.i32(item.badgesRequired);
    }
    return {w.take(), {}};
}

}  // namespace content
