// Builds the demo's skinned figures as scene files: a body lofted around the bones of the
// shared rig (FigureRig.h), each part bound wholly to one bone, textured from a 64x64 atlas of
// colour cells and shaded by baked vertex colours (the engine does no lighting); accessories
// (hood, mask, cap, pistol) hung on bones as meshes of their own; and every clip as one
// animation controller (the blender's channel) driving a track per bone, keyed every 80 ms.
// The file's root group holds the skinned mesh.
#pragma once

#include "content/SceneWriter.h"
#include "content/demo/FigureRig.h"

#include <array>
#include <cstdint>
#include <vector>

namespace content::demo::figure {

// Cells of the texture atlas, four by four cells of 16 pixels.
enum Region {
    SKIN,
    HAIR,
    TOP,
    SLEEVE,  // ends in a cuff
    TROUSERS,
    SHOES,  // a sole around the bottom
    FACE,   // eyes at the front
    HOOD,
    MASK,
    METAL,
    BELT,
    ACCENT,
    REGION_COUNT
};

// One ring of a part's loft: at t along the part (0 at `from`, 1 at `to`), half-widths rx
// (sideways) and rz (front to back), shifted by dx and dz.
struct Ring {
    float t;
    float rx;
    float rz;
    float dx = 0;
    float dz = 0;
};

struct Part {
    rig::Bone bone;
    rig::Vec3 from;
    rig::Vec3 to;
    std::vector<Ring> rings;
    Region region;
    // The direction a ring's "front" half-width points along (up for the feet).
    rig::Vec3 front{0, 0, 1};
    int sides = 10;
};

// Parts hung on a bone as a mesh of their own, found by its user id.
struct Accessory {
    int userId;
    rig::Bone bone;
    std::vector<Part> parts;
};

struct Build {
    rig::Joints joints;
    std::vector<Part> body;
    std::vector<Accessory> accessories;
};

using Rgb = std::array<uint8_t, 3>;

// The atlas colours of one dressing of a figure.
struct Palette {
    std::array<Rgb, REGION_COUNT> regions;
    Rgb eyes{30, 24, 22};
    Rgb cuff{240, 240, 236};
    Rgb sole{240, 120, 40};
    Rgb stripe{245, 245, 240};  // across the top's chest
    bool stripeOnTop = true;
};

// 64 x 64 RGB pixels of the atlas.
std::vector<uint8_t> paintAtlas(Palette const& palette);
// The palette tinted toward a light colour (dusk, night, underground ...) and scaled.
Palette tinted(Palette const& palette, Rgb tint, float amount, float brightness);

// Writes the figure with its clips into the writer and returns the root group. Controllers
// get user ids controllerBase | channel; the controller of channel 0 starts at weight 1, the
// others at 0, so the file alone shows channel 0. The atlas dresses the file's own appearance.
scene::Ref writeFigure(SceneWriter& writer, Build const& build, std::vector<rig::Clip> const& clips,
                       int controllerBase, Palette const& palette);

// The root-motion node of the origin clips: a group whose translation is keyed on the clips'
// timeline frames (absolute, 40 ms a frame), under a default controller.
scene::Ref writeOriginNode(SceneWriter& writer, std::vector<rig::Clip> const& clips);

// How many vertices the body of a build has, for tests and the benchmark's reading.
int bodyVertexCount(Build const& build);

}  // namespace content::demo::figure
