// The demo levels' scenery pieces: the user ids of the palette nodes the demo level maps place,
// where each piece lies in its own space, and the palette scenes built from them (one colour
// theme per palette). The level builder tiles rooftops, blocks, ramps and walls from these
// pieces; a piece is only ever moved, never scaled.
#pragma once

#include "content/BundleBuilder.h"
#include "content/LevelMapWriter.h"
#include "content/PaletteWriter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace content::demo {

namespace pieces {
// Rooftop tiles: a building 1, 2, 4 or 8 wide whose roof is at y 0, reaching 40 down.
constexpr int ROOF = 100;  // + width
constexpr float ROOF_DEPTH = 40;
// Blocks w x h (w 1, 2 or 4; h 0.5, 1 or 2) whose top is at y 0: 110 + 3 * w index + h index.
constexpr int BLOCK = 110;
// Beams 2 or 4 long, 0.25 thick, their top at y 0.
constexpr int BEAM = 130;  // + length
// Ramps rising towards +x (140 +) or -x (150 +): 4 x 2, 6 x 3, 8 x 4 and 6 x 2, from (0, 0).
constexpr int RAMP_POS_X = 140;
constexpr int RAMP_NEG_X = 160;
// The sky dome the loader hangs in the world.
constexpr int SKY_DOME = 150;
// A wall panel 2 wide and 4 tall behind the runner (a wall-run surface's wall).
constexpr int WALL_PANEL = 170;
// Checkpoint posts (shared, one per checkpoint), each with its dish (user id 202).
constexpr int CHECKPOINT = 180;
constexpr int CHECKPOINT_COUNT = 10;
constexpr int DISH = 202;
// Bags and other collectables (the collectables' own models).
constexpr int BAG = 270;
constexpr int COLLECTABLE = 271;
// Edge markers the path highlights tint (shared, one per highlight).
constexpr int MARKER = 300;
constexpr int MARKER_COUNT = 40;
// Roof decor, and the far skyline.
constexpr int CHIMNEY = 400, VENT = 401, ANTENNA = 402, WATER_TANK = 403, SKYLIGHT = 404,
              BILLBOARD = 405, PIPE_RAIL = 406;
constexpr int SKYLINE = 500;  // 500 to 505: far buildings of rising height
constexpr int SKYLINE_COUNT = 6;
// A zip line's cable, drawn thick and bright over the game's one-pixel line, and the post it
// hangs from: from (0, 0) down to (CABLE_SPAN, -CABLE_DROP), the post's foot CABLE_POST below.
// Every zip line of the demo levels has this span.
constexpr int CABLE = 410;
constexpr double CABLE_SPAN = 29;
constexpr double CABLE_DROP = 3.95;
constexpr double CABLE_POST = 2.45;
}  // namespace pieces

// Where a piece lies in its own space; empty for a user id that is no piece.
std::optional<LevelBox> pieceBounds(int userId);

// The ramp piece of that size rising that way; 0 when there is none.
int rampPiece(double width, double height, bool risesTowardsPosX);

// A palette's colours: the tints of the concrete roofs, the walls, the blocks and the steel,
// the sky just above the far roofs (and its zenith and the glow along the horizon), the far
// buildings' walls, and how many of the windows are lit, out of 100.
struct PaletteTheme {
    uint32_t roof, wall, block, accent, sky, skyline;
    uint32_t skyTop = 0x101A3C;
    uint32_t glow = 0xF0945A;
    int litPercent = 28;
};

std::vector<PalettePiece> levelPalettePieces(PaletteTheme const& theme);
// The palette's textures, in the order its pieces name them: brick walls with windows,
// concrete, roofing tar and the far buildings' windows.
std::vector<PaletteTexture> levelPaletteTextures(PaletteTheme const& theme, uint32_t seed);

// Writes the palette scenes the demo levels name.
void writeLevelPalettes(BundleBuilder& bundle);

}  // namespace content::demo
