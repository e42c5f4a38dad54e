// Conversions between floats and the 16.16 fixed-point values the scene graph keeps for
// node alphas and orientations.
#pragma once

#include <cmath>
#include <cstdint>

namespace m3g {

// A whole number as 32 bits: values beyond the range saturate and a not-a-number gives 0,
// so a damaged scene file cannot reach an undefined conversion.
inline int32_t saturateToInt32(double whole) {
    if (std::isnan(whole))
        return 0;
    if (whole >= 2147483647.0)
        return INT32_MAX;
    if (whole <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(whole);
}

// trunc(v * 65536 + 0.5), cut toward zero.
inline int32_t floatToFixed(float value) {
    return saturateToInt32(std::trunc(static_cast<double>(value) * 65536.0 + 0.5));
}

// trunc(v * 65536) with no half added: thresholds and depth offsets.
inline int32_t truncToFixed(float value) {
    return saturateToInt32(std::trunc(static_cast<double>(value) * 65536.0));
}

inline float fixedToFloat(int32_t value) {
    return static_cast<float>(value) * (1.0f / 65536.0f);
}

}  // namespace m3g
