// The constant tables "runner_data.bin" indexes into: the small numbers its visual records store
// become animation ids and blender channels through RESOURCE_ARRAY, and animation-player flags
// through ANIM_FLAG_ARRAY. Plain constant data shared by the runner base and the content tool
// that writes the file.
#pragma once

#include <cstdint>

namespace runnerdata {

// clang-format off
constexpr int16_t RESOURCE_ARRAY[] = {
    24, 79, 31, 27, 80, 32, 25, 77, 29, 28, 78, 30, 23, 76, 28, 26, 81, 33, 51, 85,
    57, 52, 84, 56, 49, 83, 54, 48, 82, 53, 60, 87, 64, 59, 88, 65, 61, 89, 67, 7,
    12, 5, 10, 6, 11, 56, 61, 57, 62, 58, 63, 11, 16, 12, 17, 54, 59, 55, 60, 50,
    55, 4, 9, 1, 6, 3, 8, 9, 14, 10, 15, 34, 41, 35, 42, 13, 18, 18, 23, 15,
    20, 29, 36, 30, 37, 47, 35, 46, 34, 20, 25, 21, 26, 22, 27, 42, 49, 45, 52, 62,
    68, 63, 69, 64, 70, 65, 71, 66, 72, 67, 75, 68, 1, 69, 2, 70, 3, 71, 4, 72,
    143, 73, 144, 0, 2, 36, 38, 43, 37, 39, 41, 46, 40, 31, 32, 38, 33, 44, 43, 0,
};
// clang-format on

// Animation-player flags a solo visual may choose: loop, restart.
constexpr int16_t ANIM_FLAG_ARRAY[] = {4, 16};

constexpr int RESOURCE_COUNT = sizeof RESOURCE_ARRAY / sizeof RESOURCE_ARRAY[0];
constexpr int ANIM_FLAG_COUNT = sizeof ANIM_FLAG_ARRAY / sizeof ANIM_FLAG_ARRAY[0];
static_assert(RESOURCE_COUNT == 140);

// The first index of RESOURCE_ARRAY holding the value, -1 when none does.
constexpr int resourceIndexOf(int value) {
    for (int i = 0; i < RESOURCE_COUNT; ++i) {
        if (RESOURCE_ARRAY[i] == value)
            return i;
    }
    return -1;
}

}  // namespace runnerdata
