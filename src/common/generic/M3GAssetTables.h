// The constant tables "m3g_assets.bin" indexes into: culling, blending, texture filters and
// functions in the scene-graph numbering, and the resource and user ids its records name. Plain
// constant data shared by the asset registry and the content tool that writes the file.
#pragma once

namespace m3gassets {

// Polygon culling: none, back.
constexpr short CULLING_TYPE_ARRAY[] = {162, 160};
// Compositing blending: replace, alpha, alpha add.
constexpr short BLENDING_ARRAY[] = {68, 64, 65};
// Texture filters: linear, nearest.
constexpr short TEXTURE_FILTER_ARRAY[] = {209, 210};
// Texture functions: replace, modulate.
constexpr short TEXTURE_BLENDING_ARRAY[] = {228, 227};
// A resource id where the file names an image or a scene file; a scene-graph user id where it
// names a node or a texture-group key (entry 0, -1, is a file's root node).
// clang-format off
constexpr short RES_ID_ARRAY[] = {
    -1, 176, 175, 101, 103, 104, 301, 300, 254, 255, 178, 177, 179, 180, 4, 5, 1, 38, 0, 3,
    2, 36, 37, 144, 146, 148, 147, 79, 75, 80, 76, 78, 81, 77, 72, 132, 40, 128, 127, 73,
    41, 103, 87, 94, 109, 110, 86, 93, 107, 108, 92, 99, 111, 112, 100, 101, 102, 104, 105, 106,
    113, 114, 115, 95, 88, 96, 89, 97, 90, 98, 91, 84, 85, 125, 82, 126, 20, 24, 23, 25,
    27, 31, 28, 40, 33, 34, 35, 41, 32, 42, 43, 37, 38, 30, 26, 39, 25, 27, 33, 30,
    31, 34, 26, 28, 44,
};
// clang-format on

constexpr int CULLING_TYPE_COUNT = sizeof CULLING_TYPE_ARRAY / sizeof CULLING_TYPE_ARRAY[0];
constexpr int BLENDING_COUNT = sizeof BLENDING_ARRAY / sizeof BLENDING_ARRAY[0];
constexpr int TEXTURE_FILTER_COUNT = sizeof TEXTURE_FILTER_ARRAY / sizeof TEXTURE_FILTER_ARRAY[0];
constexpr int TEXTURE_BLENDING_COUNT =
    sizeof TEXTURE_BLENDING_ARRAY / sizeof TEXTURE_BLENDING_ARRAY[0];
constexpr int RES_ID_COUNT = sizeof RES_ID_ARRAY / sizeof RES_ID_ARRAY[0];
static_assert(RES_ID_COUNT == 105);

// The first index of value in a table, or -1.
template <int N>
constexpr int indexOf(short const (&table)[N], int value) {
    for (int i = 0; i < N; ++i) {
        if (table[i] == value)
            return i;
    }
    return -1;
}

}  // namespace m3gassets
