// An axis-aligned box of the game world with a line test. isSet tells whether coordinates were
// ever given; assignment copies the corners only, so a box keeps its own isSet.
#pragma once

#include "game/world/MathVector.h"

class MathOrthoBox {
public:
    MathOrthoBox() = default;
    MathOrthoBox(MathOrthoBox const& other) = default;
    MathOrthoBox(float x1, float y1, float z1, float x2, float y2, float z2) {
        setCoordinates(x1, y1, z1, x2, y2, z2);
    }
    MathOrthoBox& operator=(MathOrthoBox const& other) {
        min = other.min;
        max = other.max;
        return *this;
    }

    // The two corners in any order: min and max take the componentwise extremes.
    void setCoordinates(float x1, float y1, float z1, float x2, float y2, float z2);
    void setCoordinates(MathOrthoBox const& other) {
        min = other.min;
        max = other.max;
        isSet = true;
    }
    // min then max as six 16.16 fixed-point numbers, taken as they stand (not reordered).
    void setF(midp::DataInputStream* in);

    MathOrthoBox& operator+=(MathVector const& v) {
        min += v;
        max += v;
        return *this;
    }
    MathOrthoBox& operator-=(MathVector const& v) {
        min -= v;
        max -= v;
        return *this;
    }

    // The parameter interval over which the line is inside the box's slabs. An axis along which
    // the line runs (direction within 0.01 of zero) is not tested at all; the interval is not
    // clipped to [0, 1]. False (nothing written) when the slabs' intervals do not overlap.
    bool intersects(MathLine const& line, float* tEnter, float* tExit) const;

    MathVector min;
    MathVector max;
    bool isSet = false;
};
