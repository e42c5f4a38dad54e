#include "content/LevelMapWriter.h"
#include "content/PaletteWriter.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "support/ByteStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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
                bool const reaches = shape.attribute == a && right >= lo && left <= hi;
                bool const last = s == sections - 1 && shape.attribute == a && right >= hi;
                if (reaches || last) {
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
            int const a = round % 5 == 0 ? 0 : attribute(random);
            map.shapes.push_back({i % 2 ? left : right, 0, i % 2 ? right : left, 1, 0, 0, a});
        }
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
    size_t const counts = 1 + 2 + 2 + 2 + 2 + 1 + 1 + 1 + 2 + 2 + 2 + 1 + 2 + 2 + 2;
    EXPECT_EQ(file.bytes.size(), header + 4 * 4 + counts);
}

TEST(LevelMapWriter, HeaderBytesInFileOrder) {
    content::LevelMap map;
    map.paletteIndex = 2;
    map.levelByte = -1;
    map.modelSetIndex = 1;
    map.sectionWidth = 8;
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
    EXPECT_EQ(std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + long(expected.size())),
              expected);
}

TEST(LevelMapWriter, ValuesThatDoNotFitTheirFieldsAreRefused) {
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
             m.sectionIndex = content::LevelSectionIndex{0, 1, 1, {0}, {}};
         }},
    };
    for (Case const& c : cases) {
        content::LevelMap map;
        c.change(map);
        content::FileBytes const file = content::writeLevelMap(map);
        EXPECT_FALSE(file) << c.name;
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
    midp::ReferenceCountedPointer<m3g::Object3D> root(roots[0]);
    midp::DECREF(roots[0]);
    auto* sky = m3g::m3g_cast<m3g::Mesh>(root->find(150));
    ASSERT_NE(sky, nullptr);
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
