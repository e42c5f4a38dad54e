// Writes a level palette: a scene file whose nodes carry the user ids a level map file places
// its scenery by (and the sky dome, collectables and checkpoints are looked up by). Every
// piece is built from boxes and ramps, each in its own place in the piece's space, so that a
// level only moves pieces about. A mesh is one colour, or a colour fading upwards into another,
// its faces shaded by the way they face (as if lit from above and in front); it may wear one of
// the palette's textures, repeated across its faces at a size in world units.
#pragma once

#include "content/SceneWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace content {

// One mesh of a piece: a box, a wedge whose slope rises towards +x or -x like the game's
// ramps, or a band (a cable) of the given thickness falling from the top of the min-x side to
// the bottom of the max-x side, between two corners; one colour (0xRRGGBB) for all of it, or
// from `colour` at its bottom to `topColour` at its top.
struct PaletteMesh {
    enum class Shape { Box, RampRisingPosX, RampRisingNegX, BandFallingPosX };
    Shape shape = Shape::Box;
    std::array<float, 3> min{0, 0, 0};
    std::array<float, 3> max{1, 1, 1};
    uint32_t colour = 0x808080;
    int32_t userId = 0;   // 0: the mesh has none
    float thickness = 0;  // a band's height across its slope
    std::optional<uint32_t> topColour;
    int texture = -1;  // an index into the palette's textures; -1 none
    float tile = 4;    // the texture repeats every `tile` units along each face
    bool shaded = true;
};

// A texture of the palette: RGB bytes, its top row first; sides powers of two.
struct PaletteTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// A palette node: its one mesh, or a group of its meshes.
struct PalettePiece {
    int32_t userId = 0;
    std::vector<PaletteMesh> meshes;
};

// The scene: one group holding every piece in order.
SceneWriter::Output writePaletteScene(std::vector<PalettePiece> const& pieces,
                                      std::vector<PaletteTexture> const& textures = {});

}  // namespace content
