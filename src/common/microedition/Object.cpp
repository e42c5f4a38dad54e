/*
 * Default equality and hashing rest on the object's address, cut to 32 bits for the hash.
 */
#include "microedition/Object.h"

#include <cstdint>

namespace midp {

bool Object::equals(Object const* other) const { return other == this; }

int Object::hashCode() const {
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
}

}  // namespace midp
