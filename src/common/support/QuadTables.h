// The fixed tables the quad file's indices go through: image keys to bundle resources,
// compositing-mode indices to blend modes, filter keys to image filters. Plain constants,
// shared by the game's reader and the content tool that writes the file and its images.
#pragma once

#include <cstdint>

namespace quads {

// Image key -> resource id of the texture scene file ("texture_....m3g").
inline constexpr int16_t IMAGE_RESOURCES[] = {
    74,  141, 140, 143, 145, 137, 43,  44,  45,  46,  47,  48,  49,  50,  51,  52,
    53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,
    69,  70,  120, 121, 122, 123, 118, 138, 139, 156, 157, 158, 159, 160, 161, 162,
    163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 124, 150,
    151, 152, 153, 142, 119, 154, 155, 135, 136, 133, 134, 42,  117, 116,
};
inline constexpr int IMAGE_RESOURCE_COUNT = sizeof(IMAGE_RESOURCES) / sizeof(IMAGE_RESOURCES[0]);
static_assert(IMAGE_RESOURCE_COUNT == 78);

// Compositing-mode index -> JSR-184 blending: alpha, additive alpha.
inline constexpr int BLEND_MODES[] = {64, 65};
inline constexpr int BLEND_MODE_COUNT = 2;

// Filter key -> JSR-184 image filter: only the linear filter is defined.
inline constexpr int FILTERS[] = {209};
inline constexpr int FILTER_COUNT = 1;

// Attribute kinds of the file's animations (the quad field each writes).
inline constexpr int ATTRIBUTE_KIND_COUNT = 6;

}  // namespace quads
