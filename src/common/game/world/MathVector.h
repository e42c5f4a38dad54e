// The game world's value types for points and directions (y up, levels along x, z depth) and
// the parametric line through a start point. Plain values, copied freely and embedded in the
// objects that use them.
#pragma once

namespace midp {
class DataInputStream;
}

class MathVector {
public:
    MathVector() = default;
    MathVector(float x, float y, float z) : x(x), y(y), z(z) {}

    void set(MathVector const& v) { *this = v; }
    void set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    // Three big-endian 32-bit IEEE floats.
    void set(midp::DataInputStream* in);
    // Three big-endian signed 16.16 fixed-point numbers, as the level files store positions.
    void setF(midp::DataInputStream* in);

    MathVector& operator+=(MathVector const& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    MathVector& operator-=(MathVector const& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    MathVector& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    MathVector operator+(MathVector const& v) const { return {x + v.x, y + v.y, z + v.z}; }
    MathVector operator-(MathVector const& v) const { return {x - v.x, y - v.y, z - v.z}; }
    MathVector operator*(float s) const { return {x * s, y * s, z * s}; }
    MathVector operator/(float s) const { return {x / s, y / s, z / s}; }

    float dot(MathVector const& v) const { return x * v.x + y * v.y + z * v.z; }
    void cross(MathVector const& v, MathVector& out) const;
    MathVector cross(MathVector const& v) const;

    float getLengthSq() const { return dot(*this); }
    float getLength() const;
    // Both leave a zero vector as it is instead of filling it with non-finite values.
    void normalise();
    void setLength(float length);

    // this = a * (1 - t) + b * t.
    void setAsLinearInterpolation(MathVector const& a, MathVector const& b, float t);
    // Turns about the y axis by angle radians: x' = c*x - s*z, z' = c*z + s*x.
    void rotateYAxis(float angle);
    void reverse() {
        x = -x;
        y = -y;
        z = -z;
    }
    // All three components zero (a negative zero counts).
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    // Exactly one component non-zero: the vector lies along a coordinate axis.
    bool isOrthogonal() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// start + t * direction; the direction is not normalised, so t = 1 is the far end of a segment.
class MathLine {
public:
    MathLine() = default;
    MathLine(float sx, float sy, float sz, float dx, float dy, float dz)
        : start(sx, sy, sz), direction(dx, dy, dz) {}
    MathLine(MathVector const& s, float dx, float dy, float dz) : start(s), direction(dx, dy, dz) {}
    MathLine(MathVector const& s, MathVector const& d) : start(s), direction(d) {}

    // The t at which the line reaches that coordinate; 0 when the start is within 0.01 of it.
    float calculateTatX(float v) const;
    float calculateTatY(float v) const;
    float calculateTatZ(float v) const;
    void calculatePointAtT(float t, MathVector& out) const { out = start + direction * t; }
    float calculateYatT(float t) const { return start.y + t * direction.y; }
    // The parameter of p's projection onto the line.
    float calculateClosestTToPoint(MathVector const& p) const {
        return calculateClosestTToPoint(direction, p - start);
    }
    // The parameter of v's projection onto dir; 0 for a zero direction.
    static float calculateClosestTToPoint(MathVector const& dir, MathVector const& v);

    MathVector start;
    MathVector direction;
};
