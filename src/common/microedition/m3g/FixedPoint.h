// Conversions between floats and the 16.16 fixed-point values the scene graph keeps for
// node alphas and orientations.
#pragma once

#include <cmath>
#include <cstdint>

namespace m3g {

// trunc(v * 65536 + 0.5), cut toward zero. Values beyond the 32-bit range saturate and a
// not-a-number gives 0, so a damaged scene file cannot reach an undefined conversion.
inline int32_t floatToFixed(float value) {
    double const scaled = std::trunc(static_cast<double>(value) * 65536.0 + 0.5);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

inline float fixedToFloat(int32_t value) {
    return static_cast<float>(value) * (1.0f / 65536.0f);
}

}  // namespace m3g
