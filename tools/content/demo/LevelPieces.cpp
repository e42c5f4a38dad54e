/*
 * Keeps one table of simple shapes for the demo levels' scenery and turns it into a palette
 * resource for each colour theme. The table is built once, on first use, and holds no colours:
 * each mesh names a paint and a surface, which are resolved against a theme only when a palette is
 * made. Bounds queries read the same table, so the sizes they report match the shapes that are
 * written. Piece ids, ramp order and surface order tie the functions together by number, so a
 * change to one of these orders has to be made everywhere it is used.
 */
#include "content/demo/LevelPieces.h"

#include "content/demo/CityPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::demo {
namespace {

// The level's collision depth: scenery in the play plane spans it.
constexpr float Z0 = -9;
constexpr float Z1 = 1;

// What a mesh is painted with: a colour of the theme, a fixed one, or its texture's own.
enum class Paint { Roof, Wall, Block, Accent, Sky, Skyline, Marker, Bag, Dish, Dark, Cable, Lit };

// The surfaces a palette's textures give, by their place in its texture list.
enum class Surface { None = -1, Brick, Concrete, Tar, FarWindows };

// Filled by position in box() and in the ramp entries, so reordering these members, or adding one
// in the middle, changes what those initialisers mean.
struct MeshSpec {
    PaletteMesh::Shape shape;
    std::array<float, 3> min, max;
    Paint colour;
    int32_t userId = 0;
    Surface surface = Surface::None;
    float tile = 4;
    float thickness = 0;  // a band's height across its slope
};

// A piece needs at least one mesh, because pieceBounds starts from an inside-out box that only a
// mesh can put right.
struct PieceSpec {
    int32_t userId;
    std::vector<MeshSpec> meshes;
};

// Corners are given minimum first, then maximum. The mesh's own userId stays 0 unless the caller
// sets it afterwards, as the checkpoint dish does.
MeshSpec box(float x0, float y0, float z0, float x1, float y1, float z1, Paint c,
             Surface surface = Surface::None, float tile = 4) {
    return {PaletteMesh::Shape::Box, {x0, y0, z0}, {x1, y1, z1}, c, 0, surface, tile};
}

struct RampSize {
    float width, height;
};
// A size's place here is its offset from both ramp base ids, in pieceSpecs as well as in
// rampPiece. Append new sizes rather than inserting them, and raise the literal 4 in both loops to
// match.
constexpr RampSize RAMP_SIZES[] = {{4, 2}, {6, 3}, {8, 4}, {6, 2}};
constexpr float BLOCK_WIDTHS[] = {1, 2, 4};
constexpr float BLOCK_HEIGHTS[] = {0.5f, 1, 2};

// The sky: a wall far behind the level, glowing above the roofs and darkening upwards. Its
// bands meet at these heights.
constexpr float SKY_GLOW_TOP = 10;
constexpr float SKY_HORIZON_TOP = 70;

// The function-local static is filled by the lambda on the first call and shared by reference
// afterwards. Lookups stop at the first match, so the id ranges built from the bases below must
// not overlap.
std::vector<PieceSpec> const& pieceSpecs() {
    static std::vector<PieceSpec> const specs = [] {
        std::vector<PieceSpec> all;
        // The id offset is the width itself, not an index: a roof 8 wide is ROOF + 8. The coping
        // stands 0.1 proud of the brick front and the tar lies 0.02 above y = 0, so their faces
        // don't coincide, and the bounds reach slightly beyond the nominal roof.
        for (int w : {1, 2, 4, 8}) {
            float const fw = static_cast<float>(w);
            // The brick body with its windows, the concrete coping and the tarred roof on it.
            all.push_back(
                {pieces::ROOF + w,
                 {box(0, -pieces::ROOF_DEPTH, Z0, fw, -0.3f, Z1, Paint::Lit, Surface::Brick, 4),
                  box(0, -0.3f, Z0, fw, 0, Z1 + 0.1f, Paint::Roof, Surface::Concrete, 2),
                  box(0.12f, 0, Z0 + 0.1f, fw - 0.12f, 0.02f, Z1 - 0.1f, Paint::Lit, Surface::Tar,
                      3)}});
        }
        // The id packs both indices as 3 * width index + height index: the block 2 wide and 2 high
        // has indices 1 and 2, giving BLOCK + 5. Blocks hang down from y = 0, so their origin is
        // at the top surface.
        for (int wi = 0; wi < 3; ++wi) {
            for (int hi = 0; hi < 3; ++hi) {
                all.push_back({pieces::BLOCK + 3 * wi + hi,
                               {box(0, -BLOCK_HEIGHTS[hi], Z0, BLOCK_WIDTHS[wi], 0, Z1,
                                    Paint::Block, Surface::Concrete, 2)}});
            }
        }
        // As with roofs, the offset is the length: BEAM + 2 and BEAM + 4, with nothing at BEAM +
        // 3.
        for (int length : {2, 4})
            all.push_back({pieces::BEAM + length,
                           {box(0, -0.25f, -0.3f, float(length), 0, 0.3f, Paint::Accent)}});
        // Each size gives two pieces with the same offset and the same box, differing only in
        // which end is high.
        for (int i = 0; i < 4; ++i) {
            RampSize const s = RAMP_SIZES[i];
            all.push_back({pieces::RAMP_POS_X + i,
                           {{PaletteMesh::Shape::RampRisingPosX,
                             {0, 0, Z0},
                             {s.width, s.height, Z1},
                             Paint::Roof,
                             0,
                             Surface::Concrete,
                             2}}});
            all.push_back({pieces::RAMP_NEG_X + i,
                           {{PaletteMesh::Shape::RampRisingNegX,
                             {0, 0, Z0},
                             {s.width, s.height, Z1},
                             Paint::Roof,
                             0,
                             Surface::Concrete,
                             2}}});
        }
        // Well inside the game camera's far plane (250) however the camera turns, wide and
        // tall enough for any level.
        all.push_back({pieces::SKY_DOME,
                       {box(-800, -300, -145, 1200, SKY_GLOW_TOP, -140, Paint::Sky),
                        box(-800, SKY_GLOW_TOP, -145, 1200, SKY_HORIZON_TOP, -140, Paint::Sky),
                        box(-800, SKY_HORIZON_TOP, -145, 1200, 500, -140, Paint::Sky)}});
        all.push_back(
            {pieces::WALL_PANEL, {box(0, 0, -3, 2, 4, -2, Paint::Lit, Surface::Brick, 4)}});
        for (int i = 0; i < pieces::CHECKPOINT_COUNT; ++i) {
            // The dish carries its own id, apart from the piece's, so it can be told from the
            // post. It begins at 2.6, exactly where the post ends.
            MeshSpec dish = box(-0.6f, 2.6f, -0.1f, 0.6f, 2.8f, 0.1f, Paint::Dish);
            dish.userId = pieces::DISH;
            all.push_back({pieces::CHECKPOINT + i,
                           {box(-0.1f, 0, -0.1f, 0.1f, 2.6f, 0.1f, Paint::Dark), dish}});
        }
        // The bag and the collectable are centred on their origin on all axes, unlike the pieces
        // that stand on y = 0.
        all.push_back({pieces::BAG, {box(-0.3f, -0.25f, -0.2f, 0.3f, 0.25f, 0.2f, Paint::Bag)}});
        all.push_back(
            {pieces::COLLECTABLE, {box(-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f, Paint::Dish)}});
        // The strip's top at 0.05 clears the roof's tar at 0.02, and its front at 1.2 clears the
        // coping's at 1.1, so it isn't buried in a roof it lies on.
        for (int i = 0; i < pieces::MARKER_COUNT; ++i)
            all.push_back({pieces::MARKER + i, {box(0, 0, -1, 1, 0.05f, 1.2f, Paint::Marker)}});
        all.push_back({pieces::CHIMNEY,
                       {box(0, 0, -6, 0.8f, 2.2f, -5.2f, Paint::Block, Surface::Concrete, 1)}});
        all.push_back({pieces::VENT, {box(0, 0, -4, 1.5f, 1, -2.5f, Paint::Accent)}});
        all.push_back({pieces::ANTENNA, {box(0, 0, -7, 0.15f, 6, -6.85f, Paint::Dark)}});
        all.push_back({pieces::WATER_TANK,
                       {box(0.2f, 0, -8, 0.4f, 2, -7.8f, Paint::Dark),
                        box(0, 2, -8.5f, 3, 5, -5.5f, Paint::Block, Surface::Concrete, 1.5f)}});
        all.push_back({pieces::SKYLIGHT, {box(0, 0, -5, 2, 0.4f, -3, Paint::Accent)}});
        all.push_back({pieces::BILLBOARD,
                       {box(0, 0, -8.3f, 0.2f, 4, -8.1f, Paint::Dark),
                        box(-2, 4, -8.4f, 4, 7, -8.2f, Paint::Accent)}});
        all.push_back({pieces::PIPE_RAIL, {box(0, 0.9f, -0.6f, 4, 1, -0.5f, Paint::Dark)}});
        {
            auto const span = static_cast<float>(pieces::CABLE_SPAN);
            auto const drop = static_cast<float>(pieces::CABLE_DROP);
            auto const post = static_cast<float>(pieces::CABLE_POST);
            // The box is padded by 0.07 above the start and below the end, half the band's
            // thickness of 0.14, so these numbers have to change together. The post stands behind
            // the cable, its front at z = -0.36 against the cable's back at -0.08.
            MeshSpec cable{PaletteMesh::Shape::BandFallingPosX,
                           {0, -drop - 0.07f, -0.08f},
                           {span, 0.07f, 0.08f},
                           Paint::Cable};
            cable.thickness = 0.14f;
            all.push_back({pieces::CABLE,
                           {cable, box(-0.12f, -post, -0.6f, 0.12f, 0.4f, -0.36f, Paint::Dark)}});
        }
        // Far buildings wider than the levels' spacing between them, so they stand shoulder to
        // shoulder with no sky between; each a little further back than the one before, so
        // their overlapping fronts never share a plane.
        for (int i = 0; i < pieces::SKYLINE_COUNT; ++i) {
            // Height grows with the index while the width cycles through 16, 19 and 22. For i = 4
            // the building is 40 high and 19 wide, with z from -6 to 0.
            float const height = 12.0f + 7.0f * i;
            float const width = 16 + 3.0f * (i % 3);
            float const back = -1.5f * i;
            all.push_back(
                {pieces::SKYLINE + i,
                 {box(0, -60, back, width, height, back + 6, Paint::Lit, Surface::FarWindows, 6)}});
        }
        return all;
    }();
    return specs;
}

// Themed paints come from the palette and the rest are fixed. The switch has no default, so a
// compiler can warn when a new paint is left out; the grey at the end serves only values outside
// the enum.
uint32_t colourOf(Paint c, PaletteTheme const& theme) {
    switch (c) {
        case Paint::Roof:
            return theme.roof;
        case Paint::Wall:
            return theme.wall;
        case Paint::Block:
            return theme.block;
        case Paint::Accent:
            return theme.accent;
        case Paint::Sky:
            return theme.sky;
        case Paint::Skyline:
            return theme.skyline;
        case Paint::Marker:
            return 0xF0F0F0;
        case Paint::Bag:
            return 0x9A5B2E;
        case Paint::Dish:
            return 0xD8D8E0;
        case Paint::Dark:
            return 0x303038;
        case Paint::Cable:
            return 0xF2B134;
        case Paint::Lit:
            return 0xFFFFFF;  // a texture's own colours
    }
    return 0x808080;
}

// Starts from the dusk mood, so whatever isn't overwritten here keeps its dusk value, even for the
// night palette.
city::Mood moodOf(PaletteTheme const& theme) {
    city::Mood mood = city::dusk();
    mood.zenith = rgb(theme.skyTop);
    mood.horizon = rgb(theme.sky);
    mood.glow = rgb(theme.glow);
    mood.building = rgb(theme.skyline);
    mood.litPercent = theme.litPercent;
    return mood;
}

// Packs the picture row by row from y = 0, three values to a pixel with no padding: pixel (x, y)
// starts at 3 * (y * width + x), and a 64 by 64 picture gives 12288 values.
PaletteTexture textureOf(Picture const& p) {
    PaletteTexture texture{static_cast<uint32_t>(p.width()), static_cast<uint32_t>(p.height()), {}};
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            Colour const c = p.at(x, y);
            texture.rgb.insert(texture.rgb.end(), {c.r, c.g, c.b});
        }
    }
    return texture;
}

// The demo levels' palettes: resource id and colours. Every level plays at dusk or at night.
struct DemoPalette {
    // Also the seed of the palette's textures, so renumbering a palette changes their look too.
    int resourceId;
    PaletteTheme theme;
};

// Theme values are given by position and must follow the member order of PaletteTheme.
DemoPalette const DEMO_PALETTES[] = {
    // tutorial: early dusk
    {34, {0xC2B6A6, 0x8C7F70, 0x9E9488, 0xE0A030, 0x6E5A86, 0x2A2C40, 0x16224A, 0xF2A060, 22}},
    // advanced tutorial: violet dusk
    {35, {0xB4B0B8, 0x7A7A88, 0x8E8E9A, 0x40A0E0, 0x5A4A7E, 0x22243A, 0x121A3E, 0xE07A7A, 26}},
    // chapter 1: dusk
    {6, {0xBCAE9C, 0x7E6A5A, 0x988878, 0xC04030, 0x6A507A, 0x282838, 0x141E44, 0xF0945A, 26}},
    // chapter 1, late: red dusk
    {7, {0xB09080, 0x7A5440, 0xA07A60, 0xE0C040, 0x7A4060, 0x2A1E2C, 0x1A1638, 0xF07050, 30}},
    // chapter 2: night
    {8, {0x8A90A0, 0x303848, 0x707888, 0x40E0C0, 0x1A2446, 0x121828, 0x04070F, 0x2E3C6A, 38}},
};

}  // namespace

// The box around all meshes of a piece, in the piece's own coordinates, or nothing for an unknown
// id. The water tank's leg and barrel together give x 0 to 3, y 0 to 5 and z -8.5 to -5.5. The
// minimum needn't be 0: the billboard starts at x = -2.
std::optional<LevelBox> pieceBounds(int userId) {
    for (PieceSpec const& piece : pieceSpecs()) {
        if (piece.userId != userId)
            continue;
        // Inside out, so the first mesh replaces every side. The sides are floats widened to
        // double, so a value such as 0.8f won't equal 0.8 exactly.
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

// Finds the ramp of exactly this size, within a tiny tolerance: 6 by 2 is entry 3, so it gives
// RAMP_POS_X + 3 or RAMP_NEG_X + 3. A result of 0 means no such ramp, and callers must check for
// it.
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
        for (MeshSpec const& m : spec.meshes) {
            PaletteMesh mesh;
            mesh.shape = m.shape;
            mesh.min = m.min;
            mesh.max = m.max;
            mesh.colour = colourOf(m.colour, theme);
            mesh.userId = m.userId;
            mesh.thickness = m.thickness;
            // The enum's value is the index into levelPaletteTextures' list, with -1 for an
            // untextured mesh.
            mesh.texture = static_cast<int>(m.surface);
            mesh.tile = m.tile;
            if (m.colour == Paint::Sky) {
                // The sky's bands, bottom to top: the glow, the glow into the horizon's colour,
                // the horizon's into the zenith's; none of it shaded.
                mesh.shaded = false;
                // The band is recognised by its top edge, using the constants that built it: 10 is
                // flat glow, 70 fades glow to sky, 500 fades sky to skyTop. Neighbouring bands
                // share the colour where they meet, so no seam shows. These colours replace the
                // one colourOf gave.
                if (m.max[1] <= SKY_GLOW_TOP) {
                    mesh.colour = theme.glow;
                } else if (m.max[1] <= SKY_HORIZON_TOP) {
                    mesh.colour = theme.glow;
                    mesh.topColour = theme.sky;
                } else {
                    mesh.colour = theme.sky;
                    mesh.topColour = theme.skyTop;
                }
            }
            piece.meshes.push_back(mesh);
        }
        palette.push_back(std::move(piece));
    }
    return palette;
}

// Each texture gets its own seed, counting up from the one given: palette 6 uses 6, 7, 8 and 9.
// Only the brick and the windows take the theme's mood; concrete and tar differ between palettes
// by seed alone.
std::vector<PaletteTexture> levelPaletteTextures(PaletteTheme const& theme, uint32_t seed) {
    city::Mood const mood = moodOf(theme);
    // In the order of the surfaces.
    return {textureOf(city::brickWall(128, mood, seed)),
            textureOf(city::concrete(64, rgb(0xC8C4BC), seed + 1)),
            textureOf(city::tar(64, seed + 2)),
            textureOf(city::windowGrid(64, mood, rgb(theme.skyline), 16, seed + 3))};
}

void writeLevelPalettes(BundleBuilder& bundle) {
    for (DemoPalette const& p : DEMO_PALETTES) {
        SceneWriter::Output const scene =
            writePaletteScene(levelPalettePieces(p.theme),
                              levelPaletteTextures(p.theme, static_cast<uint32_t>(p.resourceId)));
        // A palette that fails is reported and not written, and the loop goes on, so one run can
        // report several failures.
        if (!scene) {
            bundle.error("palette " + std::to_string(p.resourceId) + ": " + scene.error);
            continue;
        }
        bundle.writeResource(p.resourceId, scene.bytes);
    }
}

}  // namespace content::demo
