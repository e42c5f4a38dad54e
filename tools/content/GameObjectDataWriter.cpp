/*
 * Packs the types in input order, three bytes each after the count; a type's number is its place
 * in the list.
 */
#include "content/GameObjectDataWriter.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> writeGameObjectData(std::span<GameObjectType const> types) {
    if (types.size() > 0xFFFF)
        return {};
    ByteWriter w;
    w.u16(static_cast<uint16_t>(types.size()));
    for (GameObjectType const& type : types) {
        w.u16(type.flags);
        w.u8(type.collidesWith);
    }
    return w.take();
}

}  // namespace content
