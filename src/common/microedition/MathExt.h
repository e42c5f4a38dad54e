// Small numeric helpers: 16.16 fixed-point arithmetic and the arctangent.
#pragma once

#include <cmath>
#include <cstdint>

class MathExt {
public:
    // 16.16 product: the 64-bit product shifted right by 16, low 32 bits kept.
    static int Fmul(int a, int b) {
        return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(a) * b) >> 16));
    }
    // 16.16 quotient, truncated toward zero; b must not be 0.
    static int Fdiv(int a, int b) {
        return static_cast<int>(
            static_cast<uint32_t>((static_cast<int64_t>(a) * 65536) / static_cast<int64_t>(b)));
    }
    static float atan2(float y, float x) {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
};

namespace midp {

class Math {
public:
    static constexpr float PI = 3.1415927f;

    static int max(int a, int b) { return b < a ? a : b; }
    static int min(int a, int b) { return a < b ? a : b; }
    static float max(float a, float b) { return b < a ? a : b; }
    static float min(float a, float b) { return a < b ? a : b; }
    static float abs(float a) { return std::fabs(a); }
    static float sqrt(float a) { return std::sqrt(a); }
    static float sin(float radians) { return std::sin(radians); }
    static float cos(float radians) { return std::cos(radians); }
    static double tan(double radians) { return std::tan(radians); }
    // Divides by PI, as the game's angle code expects, rather than multiplying by a reciprocal.
    static float toDegrees(float radians) { return radians * 180.0f / PI; }
    // 1/180 as a float, so that a round trip matches the game's own angles.
    static float toRadians(float degrees) { return PI * degrees * 0.0055555557f; }
};

}  // namespace midp
