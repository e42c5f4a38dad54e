// The game world's float tolerance and angle helpers. Every comparison of world positions in
// the game world (lines, boxes, collision) uses the one tolerance of 0.01 units kept here.
#pragma once

#include "microedition/MathExt.h"

namespace GameCommon {

constexpr float TOLERANCE = 0.01f;

// -0.01 <= f <= 0.01.
inline bool isZero(float f) {
    return f >= -TOLERANCE && f <= TOLERANCE;
}
// a within 0.01 of b.
inline bool compareFloats(float a, float b) {
    return b - TOLERANCE <= a && a <= b + TOLERANCE;
}
// v within [lo, hi] widened by 0.01 at both ends; the value tested is the middle argument.
inline bool inBounds(float lo, float v, float hi) {
    return lo - TOLERANCE <= v && v <= hi + TOLERANCE;
}
// Whether [aMin, aMax] and [bMin, bMax] meet, with 0.01 of slack.
inline bool boundsIntersect(float aMin, float aMax, float bMin, float bMax) {
    return !(bMin - TOLERANCE > aMax || bMax + TOLERANCE < aMin);
}

}  // namespace GameCommon

namespace MathTrig {

constexpr float PI = midp::Math::PI;
constexpr float TWO_PI = 2.0f * PI;
// Radians times this are degrees, as the scene graph's orientations take them.
constexpr float TO_DEGREES = 180.0f / PI;

// The angle in degrees from "up" in screen coordinates (y down) to the vector: (0, -1) gives 0,
// (1, 0) gives -90.
float calcAngleFromUpToVectorDeg(float x, float y);
// Yaw and pitch in degrees of a look direction (-z is straight ahead at yaw 0).
void convertLookVectorToEulerRotationsDeg(float x, float y, float z, float& yawDeg,
                                          float& pitchDeg);

}  // namespace MathTrig
