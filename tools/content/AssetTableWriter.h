// Writes the asset registry's table "m3g_assets.bin": render modes, appearances, images,
// textures, texture groups, scene files, nodes and models. Records name earlier records by
// index; constants, resource ids and user ids are given as themselves and written as indices
// into the registry's constant tables (generic/M3GAssetTables.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace content {

struct AssetTable {
    struct CompositingMode {
        bool depthTest = true;
        bool depthWrite = true;
        bool colorWrite = true;
        bool alphaWrite = true;
        double alphaThreshold = 0.0;  // 0..1, written in 16.16
        int blending = 68;            // 68 replace, 64 alpha, 65 alpha add
    };
    struct Appearance {
        int polygonMode = -1;  // -1: none
        int compositingMode = -1;
        int layer = 0;
    };
    struct Texture {
        int appearance = 0;
        int image = 0;
        int levelFilter = 209;  // 209 linear, 210 nearest
        int imageFilter = 209;
        int blending = 227;  // 228 replace, 227 modulate
    };
    struct TextureGroup {
        int defaultTexture = -1;
        // (texture index, user id of the appearance it replaces)
        std::vector<std::pair<int, int>> mappings;
    };
    struct Node {
        int file = 0;
        int userId = -1;  // -1: the file's root
        bool unique = false;
    };
    struct Model {
        int node = 0;
        bool duplicate = false;
        bool commit = false;
        std::optional<int> texture;
        std::optional<int> textureGroup;
        // The marker written for an absent texture or group (0; the reader takes any value but
        // 1 as absent).
        uint8_t absentMarker = 0;
    };

    std::vector<int> polygonModes;  // culling: 162 none, 160 back
    std::vector<CompositingMode> compositingModes;
    std::vector<Appearance> appearances;
    std::vector<int> images;  // resource ids of scene files holding the image
    std::vector<Texture> textures;
    std::vector<TextureGroup> textureGroups;
    std::vector<int> files;  // resource ids of scene files
    std::vector<Node> nodes;
    std::vector<Model> models;
};

struct AssetTableOutput {
    std::vector<uint8_t> bytes;  // empty on failure
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// Fails, naming the record, on a value absent from its constant table or an index outside the
// records before it.
AssetTableOutput writeAssetTable(AssetTable const& table);

}  // namespace content
