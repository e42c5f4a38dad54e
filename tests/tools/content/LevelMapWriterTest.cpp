/*
 * Checks the level map and palette writers from both ends: the level map by its layout and exact
 * bytes, the palette by loading the written scene with the M3G loader and inspecting the meshes.
 * Level shapes are first sorted by attribute and indexed by sections along x, and the writer
 * stores that index ahead of the shapes, so the index tests and the byte tests describe the same
 * data. Values too large for their field must make the level writer return an error and no bytes.
 * The palette tests find pieces by user id, then compare colours, texture coordinates and vertex
 * counts.
 */
#include "content/LevelMapWriter.h"
#include "content/PaletteWriter.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "support/ByteStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

// Every section's range holds each shape of its attribute that reaches into it, and the
// ranges never shrink along x, so an interval query from one section to a later one misses
// nothing either.
void expectIndexCovers(content::LevelMap const& map) {
    content::LevelShapeLayout const layout = content::layoutLevelShapes(map);
    content::LevelSectionIndex const& index = layout.index;
    int const sections = static_cast<int>(index.start.size() / 4);
    ASSERT_GE(sections, 1);
    for (int a = 0; a < 4; ++a) {
        for (int s = 0; s < sections; ++s) {
            // The index lists all sections of attribute 0, then those of attribute 1, and so on:
            // with 5 sections, attribute 2 in section 3 is entry 2 * 5 + 3 = 13.
            size_t const k = size_t(a) * sections + s;
            ASSERT_LE(index.start[k], index.end[k]);
            if (s > 0) {
                ASSERT_LE(index.start[k - 1], index.start[k]);
                ASSERT_LE(index.end[k - 1], index.end[k]);
            }
            double const lo = index.minX + s * index.sectionWidth;
            double const hi = lo + index.sectionWidth;
            for (size_t i = 0; i < layout.order.size(); ++i) {
                content::LevelShape const& shape = map.shapes[layout.order[i]];
                double const left = std::min(shape.x0, shape.x1);
                double const right = std::max(shape.x0, shape.x1);
                // Touching an edge counts as reaching. With sections 8 wide from x 0, a shape from
                // 0 to 8 belongs to section 0 and also to section 1, if there is one.
                bool const reaches = shape.attribute == a && right >= lo && left <= hi;
                // The last section must also hold shapes that run up to or past its right edge,
                // whatever the rounding of the section count.
                bool const last = s == sections - 1 && shape.attribute == a && right >= hi;
                if (reaches || last) {
                    // Here i is a position in the sorted order, not an index into map.shapes. The
                    // range is half-open: start is included, end is not.
                    ASSERT_GE(int(i), index.start[k]) << "section " << s << " shape " << i;
                    ASSERT_LT(int(i), index.end[k]) << "section " << s << " shape " << i;
                }
            }
        }
    }
    // Shapes sorted by attribute; the last end counts them all.
    for (size_t i = 1; i < layout.order.size(); ++i)
        ASSERT_LE(map.shapes[layout.order[i - 1]].attribute, map.shapes[layout.order[i]].attribute);
    ASSERT_EQ(size_t(index.end.back()), map.shapes.size());
}

TEST(LevelMapWriter, TheSectionIndexCoversEveryShape) {
    // The fixed seed repeats the same random sequence on each run, so a failing round can be
    // reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-100, 300);
    std::uniform_real_distribution<double> width(0.1, 40);
    std::uniform_int_distribution<int> attribute(0, 3);
    for (int round = 0; round < 20; ++round) {
        content::LevelMap map;
        map.sectionWidth = 3 + round;
        for (int i = 0; i < 60; ++i) {
            double const left = x(random);
            // Some shapes given right to left; some attributes left empty.
            double const right = left + width(random);
            // Rounds 0, 5, 10 and 15 put all 60 shapes under attribute 0, which leaves attributes
            // 1 to 3 with empty ranges.
            int const a = round % 5 == 0 ? 0 : attribute(random);
            map.shapes.push_back({i % 2 ? left : right, 0, i % 2 ? right : left, 1, 0, 0, a});
        }
        // A fatal assertion in the helper returns only from the helper, so later rounds still run;
        // the trace tells which round a failure came from.
        SCOPED_TRACE(round);
        expectIndexCovers(map);
    }
}

TEST(LevelMapWriter, ALevelWithoutShapesHasOneEmptySection) {
    content::LevelMap map;
    content::LevelShapeLayout const layout = content::layoutLevelShapes(map);
    EXPECT_EQ(layout.index.start, std::vector<int>(4, 0));
    EXPECT_EQ(layout.index.end, std::vector<int>(4, 0));
    content::FileBytes const file = content::writeLevelMap(map);
    ASSERT_TRUE(file) << file.error;
    // Header, four index entries, then every section's empty count.
    size_t const header = 4 + 1 + 4 + 4 + 4 + 4 + 2;
    // With 23 header bytes, 16 for the four start and end pairs and 25 for the counts, the file is
    // 64 bytes long. A field added to the format, or a count changed from one byte to two, shows
    // up here.
    size_t const counts = 1 + 2 + 2 + 2 + 2 + 1 + 1 + 1 + 2 + 2 + 2 + 1 + 2 + 2 + 2;
    EXPECT_EQ(file.bytes.size(), header + 4 * 4 + counts);
}

TEST(LevelMapWriter, HeaderBytesInFileOrder) {
    content::LevelMap map;
    map.paletteIndex = 2;
    map.levelByte = -1;
    map.modelSetIndex = 1;
    map.sectionWidth = 8;
    // The shape spans x 0 to 10, so sections 8 wide need two, and it reaches into both.
    // Coordinates are stored as 16.16 fixed point, which turns 10 into 00 0A 00 00. The shape's
    // bytes follow the index with no count before them, as the index's last end already gives it.
    map.shapes = {{0, 0, 10, 1, 1, 3, 0}};
    content::FileBytes const file = content::writeLevelMap(map);
    ASSERT_TRUE(file) << file.error;
    // clang-format off
    std::vector<uint8_t> const expected = {
        0, 0, 0, 2,  0xFF,  0, 0, 0, 1,                 // palette, level byte, model set
        0, 0, 0, 0,  0, 0x0A, 0, 0,  0, 0x08, 0, 0,     // min x 0, max x 10, width 8
        0, 2,                                           // two sections
        0, 0, 0, 1,  0, 0, 0, 1,                        // attribute 0: both hold shape 0
        0, 1, 0, 1,  0, 1, 0, 1,  0, 1, 0, 1,           // attributes 1 to 3: empty
        0, 1, 0, 1,  0, 1, 0, 1,  0, 1, 0, 1,
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0x0A, 0, 0,  0, 1, 0, 0,  1,  0, 0, 0, 3,  // the ramp
    };
    // clang-format on
    ASSERT_GE(file.bytes.size(), expected.size());
    // Only the start of the file is compared; the bytes after the shape are left out of this test.
    EXPECT_EQ(std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + long(expected.size())),
              expected);
}

TEST(LevelMapWriter, ValuesThatDoNotFitTheirFieldsAreRefused) {
    // Each change breaks one limit in an otherwise default map. One less than the refused size is
    // the most the field can hold: 127 for a signed byte, 255 for an unsigned one, 32767 for a
    // signed 16-bit count. A 16.16 value has to stay below 32768, so 40000 cannot be stored.
    struct Case {
        char const* name;
        void (*change)(content::LevelMap&);
    } const cases[] = {
        {"128 zip lines", [](content::LevelMap& m) { m.zipLines.resize(128); }},
        {"256 player starts", [](content::LevelMap& m) { m.playerStarts.resize(256); }},
        {"128 layers", [](content::LevelMap& m) { m.layers.resize(128); }},
        {"32768 paths", [](content::LevelMap& m) { m.paths.resize(32768); }},
        {"a fixed-point value past 32768", [](content::LevelMap& m) { m.finishes = {{40000}}; }},
        {"a level byte of 200", [](content::LevelMap& m) { m.levelByte = 200; }},
        {"attribute 4",
         [](content::LevelMap& m) {
             m.shapes = {{0, 0, 1, 1, 0, 0, 4}};
         }},
        {"a shape kind past a byte",
         [](content::LevelMap& m) {
             m.shapes = {{0, 0, 1, 1, 300}};
         }},
        {"an index of uneven length",
         [](content::LevelMap& m) {
             // A ready-made index is given here instead of a computed one; one of its lists has an
             // entry and the other has none, so they cannot be paired.
             m.sectionIndex = content::LevelSectionIndex{0, 1, 1, {0}, {}};
         }},
    };
    for (Case const& c : cases) {
        content::LevelMap map;
        c.change(map);
        content::FileBytes const file = content::writeLevelMap(map);
        EXPECT_FALSE(file) << c.name;
        // A refusal must leave no partial bytes behind, so that a caller cannot write half a
        // level.
        EXPECT_TRUE(file.bytes.empty()) << c.name;
        EXPECT_FALSE(file.error.empty()) << c.name;
    }
}

TEST(PaletteWriter, PiecesCarryTheirUserIdsAndColours) {
    content::PaletteMesh post;
    post.max = {0.2f, 2, 1};
    post.colour = 0x404040;
    content::PaletteMesh dish;
    dish.shape = content::PaletteMesh::Shape::RampRisingNegX;
    dish.colour = 0xC0A080;
    dish.userId = 202;
    content::SceneWriter::Output const out =
        content::writePaletteScene({{150, {post}}, {200, {post, dish}}});
    ASSERT_TRUE(out) << out.error;
    midp::array<m3g::Object3D*> roots = m3g::Loader::load(testsupport::byteStream(out.bytes));
    ASSERT_EQ(roots.length, 1);
    // The smart pointer takes hold of the root before the array's reference is dropped; the other
    // way round, the root could be destroyed in between.
    midp::ReferenceCountedPointer<m3g::Object3D> root(roots[0]);
    midp::DECREF(roots[0]);
    // A piece of one mesh is found as that mesh under the piece's id, while a piece of several
    // becomes a group whose children can carry ids of their own, such as 202.
    auto* sky = m3g::m3g_cast<m3g::Mesh>(root->find(150));
    ASSERT_NE(sky, nullptr);
    // The default colour is ARGB with full alpha added, so 0x404040 reads back as 0xFF404040. The
    // cast is needed because the getter returns a signed int.
    EXPECT_EQ(sky->getVertexBuffer()->getDefaultColor(), static_cast<int>(0xFF404040u));
    auto* checkpoint = m3g::m3g_cast<m3g::Group>(root->find(200));
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->getChildCount(), 2);
    auto* wedge = m3g::m3g_cast<m3g::Mesh>(checkpoint->find(202));
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->getVertexBuffer()->getDefaultColor(), static_cast<int>(0xFFC0A080u));
    // A wedge: bottom, wall and slope as quads, the two ends as triangles.
    EXPECT_EQ(wedge->getVertexBuffer()->getVertexCount(), 3 * 4 + 2 * 3);
}

}  // namespace

namespace {

// The colours of a mesh's vertices as bytes (r, g, b per vertex) and its vertices' heights.
struct Shaded {
    std::vector<int> rgb;
    std::vector<float> y;
};

Shaded shadedOf(m3g::Mesh* mesh) {
    Shaded s;
    m3g::VertexBuffer* buffer = mesh->getVertexBuffer();
    int const n = buffer->getVertexCount();
    std::vector<signed char> colours(static_cast<size_t>(n) * 3);
    // ASSERT macros return without a value and so cannot be used in a function that returns one; a
    // missing colour array is recorded as a failure and the zeros stay.
    EXPECT_TRUE(buffer->getColors() && buffer->getColors()->get(0, n, colours.data()));
    // Colours arrive as signed bytes, so a full channel reads as -1 and has to be turned back into
    // 255.
    for (signed char c : colours)
        s.rgb.push_back(static_cast<unsigned char>(c));
    float scaleBias[4] = {};
    std::vector<float> positions(static_cast<size_t>(n) * 3);
    EXPECT_TRUE(buffer->getPositions(scaleBias)->get(0, n, positions.data()));
    for (int i = 0; i < n; ++i)
        s.y.push_back(positions[static_cast<size_t>(i) * 3 + 1]);
    return s;
}

}  // namespace

TEST(PaletteWriter, MeshesWearTheirTextureFadeUpwardsAndShadeBySide) {
    content::PaletteMesh wall;
    wall.max = {8, 4, 1};
    wall.colour = 0xFFFFFF;
    wall.texture = 0;
    // One repeat covers 4 units, so the 8-unit side runs to texture coordinate 8 / 4 = 2, the
    // largest value expected below.
    wall.tile = 4;
    content::PaletteMesh sky;
    sky.max = {10, 10, 1};
    sky.colour = 0xF09050;
    sky.topColour = 0x101A3C;
    sky.shaded = false;
    content::PaletteTexture brick{2, 2, std::vector<uint8_t>(12, 150)};
    content::SceneWriter::Output const out =
        content::writePaletteScene({{100, {wall}}, {150, {sky}}}, {brick});
    ASSERT_TRUE(out) << out.error;
    midp::array<m3g::Object3D*> roots = m3g::Loader::load(testsupport::byteStream(out.bytes));
    ASSERT_EQ(roots.length, 1);
    midp::ReferenceCountedPointer<m3g::Object3D> root(roots[0]);
    midp::DECREF(roots[0]);

    // The wall: its texture, repeated every 4 units (two times across its 8).
    auto* brickWall = m3g::m3g_cast<m3g::Mesh>(root->find(100));
    ASSERT_NE(brickWall, nullptr);
    auto* look = dynamic_cast<m3g::Appearance*>(brickWall->getAppearance(0));
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->getTexture(0), nullptr);
    float scaleBias[4] = {};
    m3g::VertexArray* uv = brickWall->getVertexBuffer()->getTexCoords(0, scaleBias);
    ASSERT_NE(uv, nullptr);
    int const n = brickWall->getVertexBuffer()->getVertexCount();
    std::vector<float> coords(static_cast<size_t>(n) * 2);
    ASSERT_TRUE(uv->get(0, n, coords.data()));
    EXPECT_FLOAT_EQ(*std::max_element(coords.begin(), coords.end()), 2.0f);
    // Its faces shaded by their side: the top lighter than the +x side.
    Shaded const lit = shadedOf(brickWall);
    // The wall is white, so the three channels of a vertex are equal and each distinct number is
    // one shade: at least three shades, the brightest still at the full 255.
    std::set<int> const shades(lit.rgb.begin(), lit.rgb.end());
    EXPECT_GE(shades.size(), 3u);
    EXPECT_EQ(*shades.rbegin(), 255);

    // The sky: unshaded, its colour at the bottom fading to its top colour.
    auto* fade = m3g::m3g_cast<m3g::Mesh>(root->find(150));
    ASSERT_NE(fade, nullptr);
    auto* plain = dynamic_cast<m3g::Appearance*>(fade->getAppearance(0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(0), nullptr);
    Shaded const faded = shadedOf(fade);
    // The sky is 10 high and has vertices only at its bottom and top, so a height of 5 tells them
    // apart. Each must carry exactly one of the two colours; the fade between them is left to
    // interpolation.
    for (size_t v = 0; v < faded.y.size(); ++v) {
        std::vector<int> const colour(faded.rgb.begin() + static_cast<long>(v) * 3,
                                      faded.rgb.begin() + static_cast<long>(v) * 3 + 3);
        EXPECT_EQ(colour, faded.y[v] > 5 ? (std::vector<int>{0x10, 0x1A, 0x3C})
                                         : (std::vector<int>{0xF0, 0x90, 0x50}))
            << v;
    }
}
