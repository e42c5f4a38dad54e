#include "content/demo/LevelPieces.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::demo {
namespace {

// The level's collision depth: scenery in the play plane spans it.
constexpr float Z0 = -9;
constexpr float Z1 = 1;

enum class Colour { Roof, Wall, Block, Accent, Sky, Skyline, Marker, Bag, Dish, Dark, Cable };

struct MeshSpec {
    PaletteMesh::Shape shape;
    std::array<float, 3> min, max;
    Colour colour;
    int32_t userId = 0;
    float thickness = 0;
};

struct PieceSpec {
    int32_t userId;
    std::vector<MeshSpec> meshes;
};

MeshSpec box(float x0, float y0, float z0, float x1, float y1, float z1, Colour c) {
    return {PaletteMesh::Shape::Box, {x0, y0, z0}, {x1, y1, z1}, c};
}

struct RampSize {
    float width, height;
};
constexpr RampSize RAMP_SIZES[] = {{4, 2}, {6, 3}, {8, 4}, {6, 2}};
constexpr float BLOCK_WIDTHS[] = {1, 2, 4};
constexpr float BLOCK_HEIGHTS[] = {0.5f, 1, 2};

std::vector<PieceSpec> const& pieceSpecs() {
    static std::vector<PieceSpec> const specs = [] {
        std::vector<PieceSpec> all;
        for (int w : {1, 2, 4, 8}) {
            float const fw = static_cast<float>(w);
            // The body, a darker band of windows, and the roof's cap.
            all.push_back({pieces::ROOF + w,
                           {box(0, -pieces::ROOF_DEPTH, Z0, fw, -0.3f, Z1, Colour::Wall),
                            box(0.1f, -6, Z1, fw - 0.1f, -2, Z1 + 0.05f, Colour::Dark),
                            box(0, -0.3f, Z0, fw, 0, Z1 + 0.1f, Colour::Roof)}});
        }
        for (int wi = 0; wi < 3; ++wi) {
            for (int hi = 0; hi < 3; ++hi) {
                all.push_back(
                    {pieces::BLOCK + 3 * wi + hi,
                     {box(0, -BLOCK_HEIGHTS[hi], Z0, BLOCK_WIDTHS[wi], 0, Z1, Colour::Block)}});
            }
        }
        for (int length : {2, 4})
            all.push_back({pieces::BEAM + length,
                           {box(0, -0.25f, -0.3f, float(length), 0, 0.3f, Colour::Accent)}});
        for (int i = 0; i < 4; ++i) {
            RampSize const s = RAMP_SIZES[i];
            all.push_back({pieces::RAMP_POS_X + i,
                           {{PaletteMesh::Shape::RampRisingPosX,
                             {0, 0, Z0},
                             {s.width, s.height, Z1},
                             Colour::Roof}}});
            all.push_back({pieces::RAMP_NEG_X + i,
                           {{PaletteMesh::Shape::RampRisingNegX,
                             {0, 0, Z0},
                             {s.width, s.height, Z1},
                             Colour::Roof}}});
        }
        all.push_back({pieces::SKY_DOME, {box(-600, -200, -400, 600, 400, -390, Colour::Sky)}});
        all.push_back({pieces::WALL_PANEL, {box(0, 0, -3, 2, 4, -2, Colour::Wall)}});
        for (int i = 0; i < pieces::CHECKPOINT_COUNT; ++i) {
            MeshSpec dish = box(-0.6f, 2.6f, -0.1f, 0.6f, 2.8f, 0.1f, Colour::Dish);
            dish.userId = pieces::DISH;
            all.push_back({pieces::CHECKPOINT + i,
                           {box(-0.1f, 0, -0.1f, 0.1f, 2.6f, 0.1f, Colour::Dark), dish}});
        }
        all.push_back({pieces::BAG, {box(-0.3f, -0.25f, -0.2f, 0.3f, 0.25f, 0.2f, Colour::Bag)}});
        all.push_back({pieces::COLLECTABLE,
                       {box(-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f, Colour::Dish)}});
        for (int i = 0; i < pieces::MARKER_COUNT; ++i)
            all.push_back({pieces::MARKER + i, {box(0, 0, -1, 1, 0.05f, 1.2f, Colour::Marker)}});
        all.push_back({pieces::CHIMNEY, {box(0, 0, -6, 0.8f, 2.2f, -5.2f, Colour::Block)}});
        all.push_back({pieces::VENT, {box(0, 0, -4, 1.5f, 1, -2.5f, Colour::Accent)}});
        all.push_back({pieces::ANTENNA, {box(0, 0, -7, 0.15f, 6, -6.85f, Colour::Dark)}});
        all.push_back({pieces::WATER_TANK,
                       {box(0.2f, 0, -8, 0.4f, 2, -7.8f, Colour::Dark),
                        box(0, 2, -8.5f, 3, 5, -5.5f, Colour::Block)}});
        all.push_back({pieces::SKYLIGHT, {box(0, 0, -5, 2, 0.4f, -3, Colour::Accent)}});
        all.push_back({pieces::BILLBOARD,
                       {box(0, 0, -8.3f, 0.2f, 4, -8.1f, Colour::Dark),
                        box(-2, 4, -8.4f, 4, 7, -8.2f, Colour::Accent)}});
        all.push_back({pieces::PIPE_RAIL, {box(0, 0.9f, -0.6f, 4, 1, -0.5f, Colour::Dark)}});
        {
            auto const span = static_cast<float>(pieces::CABLE_SPAN);
            auto const drop = static_cast<float>(pieces::CABLE_DROP);
            auto const post = static_cast<float>(pieces::CABLE_POST);
            MeshSpec cable{PaletteMesh::Shape::BandFallingPosX,
                           {0, -drop - 0.07f, -0.08f},
                           {span, 0.07f, 0.08f},
                           Colour::Cable};
            cable.thickness = 0.14f;
            all.push_back({pieces::CABLE,
                           {cable, box(-0.12f, -post, -0.6f, 0.12f, 0.4f, -0.36f, Colour::Dark)}});
        }
        for (int i = 0; i < pieces::SKYLINE_COUNT; ++i) {
            float const height = 20.0f + 12.0f * i;
            all.push_back({pieces::SKYLINE + i,
                           {box(0, -60, 0, 10 + 2.0f * (i % 3), height, 6, Colour::Skyline)}});
        }
        return all;
    }();
    return specs;
}

uint32_t colourOf(Colour c, PaletteTheme const& theme) {
    switch (c) {
        case Colour::Roof:
            return theme.roof;
        case Colour::Wall:
            return theme.wall;
        case Colour::Block:
            return theme.block;
        case Colour::Accent:
            return theme.accent;
        case Colour::Sky:
            return theme.sky;
        case Colour::Skyline:
            return theme.skyline;
        case Colour::Marker:
            return 0xF0F0F0;
        case Colour::Bag:
            return 0x9A5B2E;
        case Colour::Dish:
            return 0xD8D8E0;
        case Colour::Dark:
            return 0x303038;
        case Colour::Cable:
            return 0xF2B134;
    }
    return 0x808080;
}

// The palettes of the demo levels: resource id and colours.
struct DemoPalette {
    int resourceId;
    PaletteTheme theme;
};

DemoPalette const DEMO_PALETTES[] = {
    {34, {0xB8B0A0, 0x8C7F70, 0x9E9488, 0xE0A030, 0x8FB8D8, 0x6E8CA8}},  // tutorial
    {35, {0xA8A8B0, 0x7A7A88, 0x8E8E9A, 0x40A0E0, 0x9FC4E0, 0x7090B0}},  // advanced tutorial
    {6, {0xB0A898, 0x7E6A5A, 0x988878, 0xC04030, 0x8FB8D8, 0x6A86A4}},   // chapter 1
    {7, {0xC09070, 0x7A5440, 0xA07A60, 0xE0C040, 0xD89A6A, 0x8A5E50}},   // chapter 1, dusk
    {8, {0x505868, 0x303848, 0x485060, 0x40E0C0, 0x1A2238, 0x283048}},   // chapter 2, night
};

}  // namespace

std::optional<LevelBox> pieceBounds(int userId) {
    for (PieceSpec const& piece : pieceSpecs()) {
        if (piece.userId != userId)
            continue;
        LevelBox b{1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
        for (MeshSpec const& m : piece.meshes) {
            b.minX = std::min<double>(b.minX, m.min[0]);
            b.minY = std::min<double>(b.minY, m.min[1]);
            b.minZ = std::min<double>(b.minZ, m.min[2]);
            b.maxX = std::max<double>(b.maxX, m.max[0]);
            b.maxY = std::max<double>(b.maxY, m.max[1]);
            b.maxZ = std::max<double>(b.maxZ, m.max[2]);
        }
        return b;
    }
    return std::nullopt;
}

int rampPiece(double width, double height, bool risesTowardsPosX) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(RAMP_SIZES[i].width - width) < 1e-6 &&
            std::abs(RAMP_SIZES[i].height - height) < 1e-6)
            return (risesTowardsPosX ? pieces::RAMP_POS_X : pieces::RAMP_NEG_X) + i;
    }
    return 0;
}

std::vector<PalettePiece> levelPalettePieces(PaletteTheme const& theme) {
    std::vector<PalettePiece> palette;
    for (PieceSpec const& spec : pieceSpecs()) {
        PalettePiece piece{spec.userId, {}};
        for (MeshSpec const& m : spec.meshes)
            piece.meshes.push_back(
                {m.shape, m.min, m.max, colourOf(m.colour, theme), m.userId, m.thickness});
        palette.push_back(std::move(piece));
    }
    return palette;
}

void writeLevelPalettes(BundleBuilder& bundle) {
    for (DemoPalette const& p : DEMO_PALETTES) {
        SceneWriter::Output const scene = writePaletteScene(levelPalettePieces(p.theme));
        if (!scene) {
            bundle.error("palette " + std::to_string(p.resourceId) + ": " + scene.error);
            continue;
        }
        bundle.writeResource(p.resourceId, scene.bytes);
    }
}

}  // namespace content::demo
