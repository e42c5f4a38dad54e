// Arrays of counted object pointers that hold one reference on each element, as the level map
// and its scenery keep their records.
#pragma once

#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

namespace CountedArray {

// Lets go of every element and leaves the array empty.
template <typename T>
void releaseAll(midp::array<T*>& items) {
    for (int i = 0; i < items.length; ++i) {
        midp::DECREF(items[i]);
        items[i] = nullptr;
    }
    items = midp::array<T*>();
}

// Element i, or null outside the array.
template <typename T>
T* at(midp::array<T*> const& items, int i) {
    return i >= 0 && i < items.length ? items[i] : nullptr;
}

}  // namespace CountedArray
