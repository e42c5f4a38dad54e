// Writes the quad file "quads.bin": compositing modes, images (keys of the quad image table,
// support/QuadTables.h), textures, the group tree, the quads and their keyframe animations,
// big-endian. Records are written as described, so tests can make damaged files; the writer
// fails only where a value cannot be framed at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::quads {

struct Texture {
    int16_t image = 0;            // index into the file's images
    int16_t compositingMode = 0;  // 0 alpha blending, 1 additive
    int16_t filterKey = 0;        // 0: linear
    // Source rectangle in image pixels, v from the top; 0 takes the whole side, a negative
    // size mirrors.
    int16_t u = 0;
    int16_t v = 0;
    int16_t width = 0;
    int16_t height = 0;
};

struct Group {
    int16_t parent = -1;  // -1: the world
    bool visible = true;
    int16_t firstChild = 0;
    int16_t childCount = 0;
    int16_t firstQuad = 0;
    int16_t quadCount = 0;
};

struct Quad {
    int16_t group = 0;
    int16_t texture = -1;  // -1: flat-coloured
    int16_t scope = -1;
    int16_t layer = 0;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    // Centre in pixels, measured from the edge or centre the anchor names; a negative size
    // counts back from the layout's far edge (-1 spans it).
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t rotation = 0;     // whole degrees
    int32_t alpha = 0x10000;  // 16.16
    uint8_t anchor = 0;       // 2 or 4: x from the centre or right; 0x10 or 0x20: y likewise
    bool visible = true;
};

// Attribute kinds: the quad field an animation writes.
enum AttributeKind : uint8_t {
    OFFSET_X = 0,
    OFFSET_Y = 1,
    WIDTH = 2,
    HEIGHT = 3,
    ALPHA = 4,
    ROTATION = 5,
};

struct Attribute {
    int16_t quad = 0;
    uint8_t kind = OFFSET_X;
};

struct Key {
    int32_t duration = 0;         // ms to the next key
    std::vector<int32_t> values;  // 16.16, one per attribute
};

struct Animation {
    int16_t id = 0;
    std::vector<Attribute> attributes;
    std::vector<Key> keys;
};

struct QuadFile {
    uint8_t modeCount = 2;
    std::vector<int16_t> images;  // image keys
    std::vector<Texture> textures;
    std::vector<Group> groups;
    std::vector<Quad> quads;
    std::vector<Animation> animations;
};

struct QuadFileOutput {
    std::vector<uint8_t> bytes;  // empty on failure
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// Fails, naming the record, on a table over 32767 entries, an animation with more than 255
// attributes or keys, or a key whose value count is not its animation's attribute count.
QuadFileOutput writeQuadFile(QuadFile const& file);

// Fills every group's child and quad ranges from the groups' parents and the quads' groups;
// quads whose group is -1 belong to no range and are then given group 0 (a valid index that
// never loads them). Fails, naming the group, when a group's children or quads do not stand in
// one unbroken run of indices.
bool linkQuadRanges(QuadFile& file, std::string& error);

// A bordered frame of nine pieces (corners, edges, centre, row by row from the top left) and
// the two animations that stretch it, their time measured in pixels: the first's time is the
// frame's width, the second's its height. Corners keep `corner` pixels and edges and centre
// stretch between them, up to MAX_STRETCH pixels; a frame narrower than two corners shrinks
// its corners with it, and one of no size has no size in any piece. The pieces sit at the
// group's origin, so the group's position is the frame's top-left corner.
struct FramePiece {
    int16_t texture = -1;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
};
struct StretchFrame {
    int16_t group = 0;
    int16_t firstQuad = -1;  // where the nine quads go; -1 appends them
    int16_t corner = 16;  // even
    int16_t scope = -1;
    int16_t layer = 0;
    FramePiece pieces[9];
};
inline constexpr int32_t MAX_STRETCH = 2048;
// Writes the nine quads (growing the table when needed) and appends the two animations (ids:
// their indices); false when the corner is not a positive even size.
bool addStretchFrame(QuadFile& file, StretchFrame const& frame);

// A quad texture file: a scene file whose one object is an RGBA image of the picture given
// top row first. The quad layer counts texture rows up from the image's bottom, so the image
// is stored bottom row first. Empty when the pixels are not width x height x 4 bytes.
std::vector<uint8_t> writeQuadImage(uint32_t width, uint32_t height,
                                    std::vector<uint8_t> const& rgbaTopRowFirst);

}  // namespace content::quads
