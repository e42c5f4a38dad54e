/*
 * Checks chunk highlights and chunk culling through the public classes. The highlight tests feed
 * hand-built records to ChunkPathHighlight and read the result from its getters and from the
 * vertex buffer's default colour. The visibility tests load a synthetic level into a LevelWorld,
 * move a camera along x and compare the rendering flags of columns and sections with an
 * independent plane test in rejectedBy. For each view the map is updated first and culled second,
 * and the flags are read after that.
 */
#include "content/ByteWriter.h"
#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/ChunkManager.h"
#include "game/world/MapPalette.h"
#include "game/world/MathFrustum.h"
#include "game/world/SyloMap.h"
#include "microedition/DataInputStream.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "support/ByteStreams.h"
#include "support/LevelMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::LevelObjectRecorder;
using testsupport::LevelWorld;

// A highlight of the type over the box (minX, minY) - (maxX, maxY), on a mesh whose colour the
// tint writes.
struct Highlight {
    // The record is one signed type byte followed by minX, minY, maxX and maxY as fixed-point
    // values. That order has to match what the ChunkPathHighlight constructor reads. The default
    // colour is set beforehand, so a later difference shows that the highlight wrote it.
    Highlight(int type, float minX, float minY, float maxX, float maxY)
        : vertices(new m3g::VertexBuffer()), mesh(new m3g::Mesh()) {
        vertices->setDefaultColor(UNTOUCHED);
        mesh->setVertexBuffer(vertices);
        content::ByteWriter w;
        w.i8(static_cast<int8_t>(type));
        for (float v : {minX, minY, maxX, maxY})
            w.fixed(v);
        midp::ReferenceCountedPointer<midp::DataInputStream> in(
            new midp::DataInputStream(testsupport::byteStream(w.take())));
        highlight = new ChunkPathHighlight(*in, mesh);
    }

    // Differs from the tint colours expected below, which have full alpha and red, so an unwritten
    // buffer can't be mistaken for a tinted one.
    static constexpr int UNTOUCHED = 0x12345678;
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices;
    midp::ReferenceCountedPointer<m3g::Mesh> mesh;
    midp::ReferenceCountedPointer<ChunkPathHighlight> highlight;
};

// The box spans x 10 to 20 and y 0 to 2. Along x the expected target is 0 at a distance of 5, 128
// at 10 and 255 at 15; vertically it is 0 at 3, 128 at 4 and 255 at 5. A target of 255 means no
// tint. Type 1 reacts to a runner on the right facing -x, type 2 to one on the left facing +x, and
// type 3 ignores the facing.
TEST(ChunkPathHighlight, TargetFollowsTheRunnersSideAndDistance) {
    struct Case {
        char const* name;
        int type;
        float x, y;
        int facing;
        int target;
    } const cases[] = {
        {"facing -x, 10 to the right of a type-1 box", 1, 30, 1, -1, 128},
        {"same runner facing +x", 1, 30, 1, 1, 255},
        {"facing -x, left of a type-1 box", 1, 9, 1, -1, 255},
        {"facing +x, 5 before a type-2 box", 2, 5, 1, 1, 0},
        {"facing +x, 15 before a type-2 box", 2, -5, 1, 1, 255},
        {"facing +x, past a type-2 box", 2, 21, 1, 1, 255},
        {"either side, inside", 3, 15, 1, -1, 0},
        {"either side, 10 left", 3, 0, 1, 1, 128},
        {"inside, 4 above the box", 3, 15, 6, 1, 128},
        {"inside, 3 below the box", 3, 15, -3, 1, 0},
        {"inside, 5 above the box", 3, 15, 7, 1, 255},
        {"type 0 never highlights", 0, 15, 1, 1, 255},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new highlight for each case keeps the intensity reached in one case out of the next.
        Highlight h(c.type, 10, 0, 20, 2);
        h.highlight->updateIntensity(0.034f, {c.x, c.y, 0}, c.facing);
        EXPECT_EQ(h.highlight->getTargetIntensity(), c.target);
    }
}

TEST(ChunkPathHighlight, IntensityMovesAtMostFiveHundredStepsASecond) {
    Highlight h(3, 10, 0, 20, 2);
    EXPECT_EQ(h.highlight->getIntensity(), 255);
    h.highlight->updateIntensity(0.034f, {15, 1, 0}, 1);
    // 0.034 s at 500 steps a second gives 17 steps, so 255 drops to 238.
    EXPECT_EQ(h.highlight->getIntensity(), 255 - 17);
    // 238 is 0xEE and goes into green and blue, while alpha and red stay at 0xFF: the lower the
    // intensity, the redder the mesh.
    EXPECT_EQ(h.vertices->getDefaultColor(), static_cast<int>(0xFFFFEEEEu));
    // 0.001 s is worth only half a step, yet the intensity still falls by a whole one, from 238 to
    // 237.
    h.highlight->updateIntensity(0.001f, {15, 1, 0}, 1);
    EXPECT_EQ(h.highlight->getIntensity(), 255 - 18);
    // Twenty updates of 17 could take off 340, more than the 237 left, so this also checks that
    // the intensity stops at 0.
    for (int i = 0; i < 20; ++i)
        h.highlight->updateIntensity(0.034f, {15, 1, 0}, 1);
    EXPECT_EQ(h.highlight->getIntensity(), 0);
    EXPECT_EQ(h.vertices->getDefaultColor(), static_cast<int>(0xFFFF0000u));
    // Back towards untinted from the other side.
    h.highlight->updateIntensity(0.1f, {50, 1, 0}, 1);
    EXPECT_EQ(h.highlight->getIntensity(), 50);
}

// At x = -30 the runner is 40 before the box, so the target is 255, which is also the starting
// intensity. Nothing changes and the buffer must keep its marker colour.
TEST(ChunkPathHighlight, ColourIsWrittenOnlyWhenTheIntensityChanges) {
    Highlight h(2, 10, 0, 20, 2);
    h.highlight->updateIntensity(0.034f, {-30, 1, 0}, 1);
    EXPECT_EQ(h.vertices->getDefaultColor(), Highlight::UNTOUCHED);
}

// A level along x with `columns` columns of 10 units, each holding a low and a high section,
// and one single-section column at the end.
content::LevelMap columnLevel(int columns) {
    // The base level already brings layer 0, so the layer appended here is layer 1, the one the
    // culling tests ask for.
    content::LevelMap level = testsupport::everyRecordLevel();
    content::LevelChunkLayer layer;
    for (int c = 0; c < columns; ++c) {
        float const x = 10.0f * c;
        content::LevelChunkSection low;
        low.bounds = {x, -1, -9, x + 10, 0, 1};
        low.nodes = {{testsupport::piece::WIDE_BLOCK, x, 0, 0, false},
                     {testsupport::piece::WIDE_BLOCK, x + 4, 0, 0, false}};
        content::LevelChunkSection high;
        high.bounds = {x, 30, -4, x + 10, 31, 0};  // 4 deep: extended to 10
        high.nodes = {{testsupport::piece::BLOCK, x, 31, 0, false}};
        layer.columns.push_back({{x, -1, -9, x + 10, 31, 1}, {low, high}});
    }
    // The closing column starts where the last full one ends, which makes columns + 1 in total.
    float const end = 10.0f * columns;
    content::LevelChunkSection lone;
    lone.bounds = {end, 0, -9, end + 2, 1, 1};
    lone.nodes = {{testsupport::piece::BLOCK, end, 1, 0, false}};
    layer.columns.push_back({{end, 0, -9, end + 2, 1, 1}, {lone}});
    level.layers.push_back(layer);
    return level;
}

// A side view from (x, 1, 12) looking along -z.
MathFrustum viewAt(float x) {
    MathFrustum f;
    f.set({x, 1, 12}, {x, 1, 0}, 0.1f, 200, 60, 1024, 768);
    return f;
}

bool rejectedBy(MathFrustum const& f, int plane, MathOrthoBox const& box) {
    // The frustum's own rule: a box is out when a plane holds all of it beyond 0.05.
    MathVector const& n = f.planes[plane].normal;
    // Picks the box corner lying furthest against the plane's outward normal. If even this corner
    // is beyond the plane, the whole box is. With normal (1, 0, 0) and distance -5, a box starting
    // at x = 5.1 gives 0.1 and is out, while one starting at 5.04 gives 0.04 and stays in.
    MathVector const p(n.x >= 0 ? box.min.x : box.max.x, n.y >= 0 ? box.min.y : box.max.y,
                       n.z >= 0 ? box.min.z : box.max.z);
    return n.dot(p) + f.planes[plane].distance > 0.05f;
}

TEST(ChunkVisibility, SectionsReadTheirBoxesAndNodes) {
    LevelWorld world;
    LevelObjectRecorder recorder;
    ASSERT_TRUE(world.load(columnLevel(2)));
    ChunkLayer* layer = world.map().getChunkManager().getLayer(1);
    ASSERT_NE(layer, nullptr);
    ChunkSection* low = layer->getColumn(0)->getSection(0);
    ChunkSection* high = layer->getColumn(0)->getSection(1);
    EXPECT_EQ(low->getNodeCount(), 2);
    EXPECT_NE(low->getChunkNode(0), low->getChunkNode(1));
    // With several nodes, an index past the end gives null, unlike the single-node section below.
    EXPECT_EQ(low->getChunkNode(2), nullptr);
    // The high section runs from z -4 to 0; the extension keeps the near face and moves the far
    // one to -10. The low section is already 10 deep and stays as loaded.
    EXPECT_FLOAT_EQ(high->getBounds().min.z, -10.0f);
    EXPECT_FLOAT_EQ(low->getBounds().min.z, -9.0f);
    // One node is the section's node for any index.
    EXPECT_EQ(high->getChunkNode(5), high->getSectionNode());
    EXPECT_EQ(high->getPathHighlightChunk(0), nullptr);
    // Copies of one palette node are independent nodes with their own places.
    float a[3];
    float b[3];
    static_cast<m3g::Transformable*>(low->getChunkNode(0))->getTranslation(a);
    static_cast<m3g::Transformable*>(low->getChunkNode(1))->getTranslation(b);
    EXPECT_FLOAT_EQ(b[0] - a[0], 4.0f);
    EXPECT_EQ(layer->getColumn(0)->getColumnGroup()->getParent(), world.map().getRootGroup());
}

TEST(ChunkVisibility, MovingTheCameraCullsColumnsThenSectionsWithCoherency) {
    LevelWorld world;
    LevelObjectRecorder recorder;
    ASSERT_TRUE(world.load(columnLevel(30)));
    SyloMap& map = world.map();
    ChunkLayer* layer = map.getChunkManager().getLayer(1);
    int const columns = layer->getColumnCount();
    // Starting from true makes a column that is hidden in the first view count as a change.
    std::vector<bool> wasVisible(columns, true);
    int changes = 0;
    // The columns cover x 0 to 302, so the camera starts and ends well outside the level and
    // passes over all of it.
    for (float x = -60; x <= 380; x += 7) {
        SCOPED_TRACE(x);
        MathFrustum const f = viewAt(x);
        // Sections of a culled column keep what they had: remember them first.
        std::vector<std::vector<bool>> before(columns);
        for (int c = 0; c < columns; ++c) {
            ChunkColumn* column = layer->getColumn(c);
            for (int s = 0; s < column->getSectionCount(); ++s)
                before[c].push_back(column->getSection(s)->getSectionNode()->isRenderingEnabled());
        }
        map.updateChunkVisibility(34);
        map.cullView(f);
        for (int c = 0; c < columns; ++c) {
            ChunkColumn* column = layer->getColumn(c);
            MathOrthoBox const& box = column->getBounds();
            // Columns are tested against the two side planes only, 2 on the right and 3 on the
            // left. Height is left to the sections.
            bool const out = rejectedBy(f, 2, box) || rejectedBy(f, 3, box);
            bool const visible = column->getColumnGroup()->isRenderingEnabled();
            ASSERT_EQ(visible, !out) << "column " << c;
            changes += visible != wasVisible[c];
            wasVisible[c] = visible;
            if (out) {
                // The plane that rejected it is remembered: right of the view, the right
                // plane; left of it, the left one.
                unsigned const expected = box.min.x > x ? 2u : 3u;
                EXPECT_EQ(column->getCoherencyIndex(), expected) << "column " << c;
                for (int s = 0; s < column->getSectionCount(); ++s) {
                    EXPECT_EQ(column->getSection(s)->getSectionNode()->isRenderingEnabled(),
                              before[c][s]);
                }
                continue;
            }
            if (column->getSectionCount() == 1) {
                // A lone section is shown without a test.
                EXPECT_TRUE(column->getSection(0)->getSectionNode()->isRenderingEnabled());
                // The index still holds the all-ones value, since no plane has rejected this
                // section.
                EXPECT_EQ(column->getSection(0)->getCoherencyIndex(), unsigned(-1));
                continue;
            }
            for (int s = 0; s < column->getSectionCount(); ++s) {
                ChunkSection* section = column->getSection(s);
                bool sectionOut = false;
                // Sections are also checked against planes 4 and 5, above and below the view.
                for (int p = 2; p <= 5; ++p)
                    sectionOut = sectionOut || rejectedBy(f, p, section->getBounds());
                EXPECT_EQ(section->getSectionNode()->isRenderingEnabled(), !sectionOut)
                    << "column " << c << " section " << s;
            }
            // The high sections lie above the view.
            EXPECT_FALSE(column->getSection(1)->getSectionNode()->isRenderingEnabled());
            // Plane 4 is the only one of the four that can reject a high section here. It shares
            // its column's x range and, once extended to z = -10, reaches further back than the
            // column's -9, where the view is wider. So side planes that let the column through let
            // this section through too.
            EXPECT_EQ(column->getSection(1)->getCoherencyIndex(), 4u);
        }
    }
    // Every column came into view and left it again at least once.
    EXPECT_GE(changes, 2 * (columns - 2));
}

TEST(ChunkVisibility, HighlightsMoveWithOneScreenOnly) {
    for (int screens : {1, 2}) {
        SCOPED_TRACE(screens);
        LevelWorld world(screens);
        // The mode is chosen before the level loads: story for one screen, multiplayer race for
        // two.
        world.engine().getLevelData()->setCurrentLevelByIndex(
            screens == 1 ? LevelData::MODE_STORY : LevelData::MODE_MULTIPLAYER_RACE, 1);
        LevelObjectRecorder recorder;
        ASSERT_TRUE(world.load(testsupport::everyRecordLevel()));
        SyloMap& map = world.map();
        ChunkPathHighlight* marker =
            map.getChunkManager().getLayer(0)->getColumn(0)->getSection(0)->getPathHighlightChunk(
                0);
        ASSERT_NE(marker, nullptr);
        GameObject* player = world.host().getPlayerObject(0);
        ASSERT_NE(player, nullptr);
        player->getPosition().set(24, 1, 0);  // inside the marker's box, facing +x
        map.updateChunkVisibility(100);
        map.cullView(viewAt(8));
        // The 100 passed above acts as milliseconds: 0.1 s at 500 steps a second takes 50 off 255.
        // With two screens the highlight stays at its starting value although the player stands in
        // the box.
        EXPECT_EQ(marker->getIntensity(), screens == 1 ? 205 : 255);
    }
}

}  // namespace
