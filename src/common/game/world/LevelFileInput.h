// Reading helpers shared by the level map file's readers (the loader, the chunk section and
// the map records): the file's 16.16 fixed-point numbers, and a count checked against the
// bytes left before anything is allocated for it.
#pragma once

#include "microedition/DataInputStream.h"

namespace LevelFileInput {

// A signed 16.16 fixed-point number as a float.
inline float readFixed(midp::DataInputStream& in) {
    return static_cast<float>(in.readInt()) * (1.0f / 65536.0f);
}

// Whether count records of at least recordBytes bytes each can still follow in the stream.
// A negative count never fits; a stream that cannot tell its size or position is trusted and
// its end is caught by the end-of-file flag instead.
inline bool fits(midp::DataInputStream& in, long count, long recordBytes) {
    if (count < 0 || in.eofExceptionThrown())
        return false;
    long const position = in.getPosition();
    long const size = in.size();
    if (position < 0 || size <= 0)
        return true;
    return count * recordBytes <= size - position;
}

}  // namespace LevelFileInput
