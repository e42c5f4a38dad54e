// The achievement table's lookup table: "achievement_data.bin" names texts by indexes into it.
// Plain constant data shared by the game and the content tool.
#pragma once

#include <cstdint>

namespace achievementdata {

// String ids of achievement names and descriptions.
constexpr int16_t STRING_ARRAY[] = {
    2336, 2335, 2340, 2339, 2338, 2337, 2167, 2166, 2169, 2168, 2171, 2170, 2173, 2172,
    2185, 2184, 2187, 2186, 2189, 2188, 2191, 2190, 2193, 2192, 2195, 2194, 2197, 2196,
    2217, 2216, 2199, 2198, 2201, 2200, 2203, 2202, 2207, 2206, 2209, 2208, 2223, 2222,
    2225, 2224, 2211, 2210, 2213, 2212, 2205, 2204, 2215, 2214, 2219, 2218, 2221, 2220};

constexpr int STRING_COUNT = sizeof(STRING_ARRAY) / sizeof(STRING_ARRAY[0]);
static_assert(STRING_COUNT == 56);

}  // namespace achievementdata
