/*
 * Implements the stream reading, length, rotation and line-parameter maths behind the vector and
 * line types.
 */
#include "game/world/MathVector.h"

#include "game/world/GameCommon.h"
#include "microedition/DataInputStream.h"
#include "microedition/MathExt.h"

void MathVector::set(midp::DataInputStream* in) {
    x = in->readFloat();
    y = in->readFloat();
    z = in->readFloat();
}

// Dividing by 65536 moves the binary point: a stored 98304 becomes 1.5.
void MathVector::setF(midp::DataInputStream* in) {
    x = static_cast<float>(in->readInt()) / 65536.0f;
    y = static_cast<float>(in->readInt()) / 65536.0f;
    z = static_cast<float>(in->readInt()) / 65536.0f;
}

// The product is complete before out is written, so out may be this vector or v.
void MathVector::cross(MathVector const& v, MathVector& out) const {
    out = cross(v);
}

MathVector MathVector::cross(MathVector const& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
}

float MathVector::getLength() const {
    return midp::Math::sqrt(getLengthSq());
}

void MathVector::normalise() {
    setLength(1.0f);
}

void MathVector::setLength(float length) {
    float const current = getLength();
    if (current == 0.0f)
        return;
    *this *= length / current;
}

void MathVector::setAsLinearInterpolation(MathVector const& a, MathVector const& b, float t) {
    *this = a * (1.0f - t) + b * t;
}

void MathVector::rotateYAxis(float angle) {
    float const s = midp::Math::sin(angle);
    float const c = midp::Math::cos(angle);
    // Both results need the old x and z, so neither is stored until both are known. A quarter turn
    // takes +x to +z.
    float const nx = c * x - s * z;
    float const nz = c * z + s * x;
    x = nx;
    z = nz;
}

bool MathVector::isOrthogonal() const {
    int const nonZero = (x != 0.0f) + (y != 0.0f) + (z != 0.0f);
    return nonZero == 1;
}

// Unless the start is already at v, this divides by the direction's component, so callers must
// rule out zero first, as MathOrthoBox::intersects does.
float MathLine::calculateTatX(float v) const {
    if (GameCommon::compareFloats(start.x, v))
        return 0.0f;
    return (v - start.x) / direction.x;
}

float MathLine::calculateTatY(float v) const {
    if (GameCommon::compareFloats(start.y, v))
        return 0.0f;
    return (v - start.y) / direction.y;
}

float MathLine::calculateTatZ(float v) const {
    if (GameCommon::compareFloats(start.z, v))
        return 0.0f;
    return (v - start.z) / direction.z;
}

// For dir (4, 0, 0) and v (2, 3, 0) this is 8 / 16 = 0.5: halfway along dir, with the sideways
// part ignored.
float MathLine::calculateClosestTToPoint(MathVector const& dir, MathVector const& v) {
    float const lengthSq = dir.dot(dir);
    if (lengthSq == 0.0f)
        return 0.0f;
    return dir.dot(v) / lengthSq;
}
