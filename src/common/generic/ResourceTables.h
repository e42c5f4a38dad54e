// The constant tables beside the resource table that the 2D animations, the sound manager, the
// sound pools, the sequencer and the loading screens read their files through. Plain constant
// data shared by the game (ResourceManager) and the content tool that writes those files.
#pragma once

namespace resources {

// Image resources that may be loaded into the 2D animations' image slots (slot i holds entry i).
constexpr int IMAGE_RES_IDS[] = {231};

// Sound id of "soundevents.bin" -> resource id of the event's sound file.
// clang-format off
constexpr int SOUND_DATA_SETS[] = {
    295, 296, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 269, 270, 271, 272, 273, 274,
    275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 287, 288, 289, 290, 291, 292, 450,
    449, 448, 354, 355, 356, 357, 358, 359, 360, 361, 362, 350, 351, 352, 302, 303, 419, 420,
    421, 425, 345, 346, 347, 348, 349, 386, 387, 388, 389, 427, 433, 434, 435, 436, 301, 320,
    429, 430, 431, 462, 463, 464, 432, 426, 451, 321, 322, 323, 324, 325, 326, 327, 328, 329,
    297, 298, 299, 300, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 390,
    391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408,
    409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 452, 453, 454, 455, 456, 457, 458, 459,
    460, 461, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319,
    365, 366, 367, 369, 371, 372, 373, 374, 375, 376, 377, 378, 379, 380, 382, 383, 384, 439,
    441, 442, 443, 444, 445, 446, 447, 344, 363, 364, 368, 370, 381, 422, 423, 424, 437, 438,
    440, 0,
};

// Index of "soundpools.bin" -> sound event id.
constexpr int SOUND_EVENT_LOOKUP[] = {
    94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
    114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
    133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 176, 177, 178, 162, 163, 164,
    165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 179, 180, 181, 182, 183, 184, 185, 186,
    188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 146, 147, 148, 154, 155, 156, 152, 153,
    160, 161, 47, 48, 49, 52, 53, 54, 38, 39, 40, 41, 42, 43, 44, 45, 46, 56, 57, 58, 59, 60, 61,
    62, 63, 64,
};
// clang-format on

// Sound index of "sound_sequencer.bin" -> sound event id.
constexpr int SOUND_TRACK_SOUNDS[] = {0, 0};

// Pool-sound index of "sound_sequencer.bin" -> pool index or set index.
constexpr int SOUND_TRACK_POOL_LOOKUPS[] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 1, 4, 1, 4,
                                            1, 4, 1, 4, 1, 4, 1, 3, 2, 2, 2, 3, 5, 1, 0, 0};

// The runner's surface material (0 to 7) -> the set of sound pool 0 holding its footsteps.
constexpr int MATERIAL_LOOKUP[] = {0, 1, 2, 4, 3, 3, 0, 0};

// The loading-screen file's indices -> what its pages show (68 entries each). Texts: 0 is the
// blank line (2048), 1 to 34 the page texts 2267 to 2300, 35 to 38 the texts 2388 to 2391, the
// rest blank. Fonts: 0 to 5 are fonts 22 to 27, the rest the plain page font 24. Images: the
// stars icon (234).
// clang-format off
constexpr int LOADING_STRING_LOOKUP[] = {
    2048, 2267, 2268, 2269, 2270, 2271, 2272, 2273, 2274, 2275, 2276, 2277, 2278, 2279, 2280, 2281,
    2282, 2283, 2284, 2285, 2286, 2287, 2288, 2289, 2290, 2291, 2292, 2293, 2294, 2295, 2296, 2297,
    2298, 2299, 2300, 2388, 2389, 2390, 2391, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048,
    2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048,
    2048, 2048, 2048, 2048,
};
constexpr int LOADING_FONT_LOOKUP[] = {
    22, 23, 24, 25, 26, 27, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
};
constexpr int LOADING_IMAGE_LOOKUP[] = {
    234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234,
    234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234,
    234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234,
    234, 234, 234, 234, 234, 234, 234, 234, 234, 234, 234,
};
// clang-format on
// Blend-set file entry -> user id of the animation controller of one blender channel in a
// runner's model: the runners' 74 channels (8 in the high half, 0 to 73 in the low half), then
// the police officers' 34 (9 in the high half, 0 to 33).
constexpr int ANIMATION_CONTROLLER_RUNNER_CHANNELS = 74;
constexpr int ANIMATION_CONTROLLER_POLICE_CHANNELS = 34;
constexpr int ANIMATION_CONTROLLER_COUNT =
    ANIMATION_CONTROLLER_RUNNER_CHANNELS + ANIMATION_CONTROLLER_POLICE_CHANNELS;
struct AnimationControllerLookup {
    int ids[ANIMATION_CONTROLLER_COUNT];
    constexpr AnimationControllerLookup() : ids() {
        for (int i = 0; i < ANIMATION_CONTROLLER_COUNT; ++i) {
            ids[i] = i < ANIMATION_CONTROLLER_RUNNER_CHANNELS
                         ? (8 << 16) | i
                         : (9 << 16) | (i - ANIMATION_CONTROLLER_RUNNER_CHANNELS);
        }
    }
    constexpr int operator[](int i) const { return ids[i]; }
};
constexpr AnimationControllerLookup ANIMATION_CONTROLLER_LOOKUP{};

// The unlockables file's indices -> the picture's quad mesh, the resource id of the full
// picture saved to the player's pictures, and the picture's text (20 entries each).
constexpr int UNLOCKABLE_QUAD_DATA[] = {47, 46, 61, 48, 49, 58, 50, 62, 63, 60,
                                        51, 52, 53, 54, 55, 56, 57, 64, 45, 59};
constexpr int UNLOCKABLE_SAVEABLE_DATA[] = {240, 239, 254, 241, 242, 251, 243, 255, 256, 253,
                                            244, 245, 246, 247, 248, 249, 250, 257, 238, 252};
constexpr int UNLOCKABLE_STRING_DATA[] = {2304, 2304, 2304, 2304, 2304, 2304, 2304,
                                          2304, 2304, 2304, 2304, 2304, 2304, 2304,
                                          2304, 2304, 2304, 2304, 2304, 2304};

template <typename T, int N>
constexpr int countOf(T const (&)[N]) {
    return N;
}

static_assert(countOf(SOUND_DATA_SETS) == 200);
static_assert(countOf(SOUND_EVENT_LOOKUP) == 122);
static_assert(countOf(SOUND_TRACK_POOL_LOOKUPS) == 32);
static_assert(countOf(LOADING_STRING_LOOKUP) == 68);
static_assert(countOf(LOADING_FONT_LOOKUP) == 68);
static_assert(countOf(LOADING_IMAGE_LOOKUP) == 68);

}  // namespace resources
