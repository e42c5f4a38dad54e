// Writes the unlockables file "unlockables.bin": the pictures the achievements unlock, each
// named by its row in the game's three 20-entry tables (quad mesh, saved picture, text).
#pragma once

#include "content/FileBytes.h"

#include <span>

namespace content {

struct Unlockable {
    int quadIndex = 0;  // rows of the game's tables, 0 to 19
    int saveIndex = 0;
    int textIndex = 0;
    int badgesRequired = 0;  // completed achievements needed
};

// Big-endian: an i32 count, then per item three i16 rows and the i32 badge count. Refuses a
// row outside the tables.
FileBytes writeUnlockables(std::span<Unlockable const> items);

}  // namespace content
