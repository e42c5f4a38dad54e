// The level table's lookup tables: "level_data.bin" stores indexes into them and the level
// records hold the values looked up. Plain constant data shared by the game and the content
// tool, which turns the readable level sources into those indexes.
#pragma once

#include <cstdint>

namespace leveldata {

// String ids of level names, objectives and dates (2048 is the empty text).
constexpr int32_t STRING_ARRAY[] = {
    2048, 2097, 2098, 2228, 2240, 2099, 2229, 2241, 2100, 2230, 2242, 2101, 2231, 2243, 2102,
    2232, 2244, 2103, 2233, 2245, 2104, 2234, 2246, 2105, 2235, 2247, 2106, 2236, 2248, 2107,
    2237, 2249, 2108, 2238, 2250, 2109, 2239, 2251, 2110, 2353, 2354, 2355, 2356};

// Resource ids, music ids, loading screens and model-set user ids alike.
constexpr int32_t RESOURCE_ARRAY[] = {
    202, 130, 129, 131, -1,  6,   0,   145, 225, 135, 7,   1,   226, 4,   2,   208, 185,
    20,  3,   209, 186, 136, 31,  4,   210, 187, 137, 9,   5,   211, 188, 139, 6,   212,
    189, 27,  7,   213, 190, 138, 33,  8,   214, 191, 1,   9,   215, 192, 32,  10,  216,
    193, 11,  217, 194, 24,  12,  218, 195, 0,   13,  219, 196, 204, 205, 206, 207};

// Runner animation ids of level intros.
constexpr int16_t RUNNER_ANIM_ARRAY[] = {45, 44, 40, 41, 42, 43, 0, 0, 0, 0};

// Quad groups shown behind the level-complete screen.
constexpr int16_t QUAD_ARRAY[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                  18, 19, 37, 35, 36, 34, 0,  0,  0,  0,  0,  0};

// Model ids of the model sets.
constexpr int16_t MODEL_ARRAY[] = {11, 7, 12, 8, 13, 9, 14, 10, 15, 11, 16, 12, 17, 18, 19, 20};

constexpr int STRING_COUNT = sizeof(STRING_ARRAY) / sizeof(STRING_ARRAY[0]);
constexpr int RESOURCE_COUNT = sizeof(RESOURCE_ARRAY) / sizeof(RESOURCE_ARRAY[0]);
constexpr int RUNNER_ANIM_COUNT = sizeof(RUNNER_ANIM_ARRAY) / sizeof(RUNNER_ANIM_ARRAY[0]);
constexpr int QUAD_COUNT = sizeof(QUAD_ARRAY) / sizeof(QUAD_ARRAY[0]);
constexpr int MODEL_COUNT = sizeof(MODEL_ARRAY) / sizeof(MODEL_ARRAY[0]);
static_assert(STRING_COUNT == 43 && RESOURCE_COUNT == 67 && RUNNER_ANIM_COUNT == 10 &&
              QUAD_COUNT == 24 && MODEL_COUNT == 16);

}  // namespace leveldata
