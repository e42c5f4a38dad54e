// Reading helpers shared by the level map file's readers (the loader, the chunk section and
// the map records): the file's 16.16 fixed-point numbers, and a count checked against the
// bytes left before anything is allocated for it.
#pragma once

#include "microedition/CheckedInput.h"
#include "microedition/DataInputStream.h"

namespace LevelFileInput {

// A signed 16.16 fixed-point number as a float.
inline float readFixed(midp::DataInputStream& in) {
    return static_cast<float>(in.readInt()) * (1.0f / 65536.0f);
}

// Counts are weighed against the bytes left by the one checked reader.
using CheckedInput::fits;

}  // namespace LevelFileInput
