// The per-type table of the game objects: each numeric game-object type's flags and collision
// group, read once from "game_objects.bin" while a level loads. Which of the level map's lists
// an object joins follows from it, not from the object's class. The engine owns the one table.
#pragma once

#include "microedition/JArray.h"

#include <cstdint>

namespace midp {
class DataInputStream;
}

class GameObjectData {
public:
    // Reads the table unless it was read already. A missing or short file leaves it empty
    // (and is tried again on the next call).
    void loadData();
    // The reader itself: false, and an empty table, when the stream ends before the records do.
    bool loadData(midp::DataInputStream& in);
    bool isLoaded() const { return m_loaded; }
    int getNumTypes() const { return m_typeFlags.length; }

    // A type outside the table has no flags and no collision group.
    uint16_t getFlags(int type) const;
    uint8_t getCollidesWith(int type) const;

private:
    midp::array<uint16_t> m_typeFlags;
    midp::array<uint8_t> m_typeCollidesWith;
    bool m_loaded = false;
};
