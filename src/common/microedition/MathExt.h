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
    static int max(int a, int b) { return b < a ? a : b; }
};

}  // namespace midp
