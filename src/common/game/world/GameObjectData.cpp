#include "game/world/GameObjectData.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"

void GameObjectData::loadData() {
    if (m_loaded)
        return;
    ResourceManager::readDataFile(resources::GAME_OBJECTS_FILE,
                                  [this](midp::DataInputStream& in) { return loadData(in); });
}

bool GameObjectData::loadData(midp::DataInputStream& in) {
    m_typeFlags = midp::array<uint16_t>();
    m_typeCollidesWith = midp::array<uint8_t>();
    m_loaded = false;
    int const count = in.readUnsignedShort();
    if (in.eofExceptionThrown())
        return false;
    // At most 65535 records of three bytes: a count past the end of the file shows in the end
    // flag once the reads are done, and nothing read is kept.
    midp::array<uint16_t> flags(count);
    midp::array<uint8_t> collidesWith(count);
    for (int i = 0; i < count; ++i) {
        flags[i] = static_cast<uint16_t>(in.readUnsignedShort());
        collidesWith[i] = static_cast<uint8_t>(in.readUnsignedByte());
    }
    if (in.eofExceptionThrown())
        return false;
    m_typeFlags = flags;
    m_typeCollidesWith = collidesWith;
    m_loaded = true;
    return true;
}

uint16_t GameObjectData::getFlags(int type) const {
    if (type < 0 || type >= m_typeFlags.length)
        return 0;
    return m_typeFlags[type];
}

uint8_t GameObjectData::getCollidesWith(int type) const {
    if (type < 0 || type >= m_typeCollidesWith.length)
        return 0;
    return m_typeCollidesWith[type];
}
