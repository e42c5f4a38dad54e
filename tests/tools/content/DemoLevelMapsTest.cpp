/*
 * Follows a level from its JSON description to the map files of a bundle. The tests that build
 * levels write a description into a temporary source folder, turn it into a DemoLevel in memory,
 * and look either at its map or at the errors the bundle gathered. The first test also writes the
 * map files out from the same folder. The last one needs no folder: it checks the tables of
 * scenery pieces, their bounds and the choice of ramp. Errors collect in the builder, so a test
 * has to ask for them itself.
 */
#include "content/BundleBuilder.h"
#include "content/demo/LevelMaps.h"
#include "content/demo/LevelPieces.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::TempDir;

// A description folder of its own, built into a bundle of its own.
struct Sources {
    // Returns a new builder with its own error list. It is told where the two folders are, so a
    // test declares its Sources first: locals are destroyed in reverse order, and the folders then
    // outlive the builder.
    content::BundleBuilder bundle() { return content::BundleBuilder(source.path(), out.path()); }
    TempDir source;
    TempDir out;
};

TEST(DemoLevelMaps, BlocksBecomeShapesAndTiledScenery) {
    Sources s;
    s.source.write("levels/one.json", R"({
        "files": ["chapter_01.bin", "multiplayer_01.bin"],
        "blocks": [{"building": [0, 13, 0]}, {"box": [2, 0, 3.5, 1.5]},
                   {"beam": [13, 0, 19]}, {"ramp": [19, -2, 23, 0], "rises": "-x"},
                   {"wallRun": [5, -0.5, 9, 3]}],
        "checkpoints": [{"box": [1, 0, 3, 2], "at": [2, 0], "faces": "-x"}],
        "playerStarts": [[1, 0, 1]]
    })");
    content::BundleBuilder bundle = s.bundle();
    std::optional<content::demo::DemoLevel> level =
        content::demo::buildDemoLevel(bundle, "one.json");
    ASSERT_TRUE(level) << bundle.errors().front();
    EXPECT_EQ(level->resourceIds, (std::vector<int>{185, 204}));
    content::LevelMap const& map = level->map;
    // The rooftop tiled 8 + 4 + 1 wide, a collision box under each tile; the box; the beam
    // and its balance zone; the ramp; the wall-run surface.
    ASSERT_EQ(map.shapes.size(), 3u + 1 + 2 + 1 + 1);
    // Shapes keep the order of the blocks in the JSON, so these indexes move if a block is added:
    // 0 to 2 are the roof tiles starting at x 0, 8 and 12, 3 is the box, 4 and 5 the beam and its
    // zone, 6 the ramp and 7 the wall run.
    EXPECT_EQ(map.shapes[2].x0, 12);
    EXPECT_EQ(map.shapes[2].y0, -content::demo::pieces::ROOF_DEPTH);
    EXPECT_EQ(map.shapes[5].attribute, 2);
    EXPECT_EQ(map.shapes[6].kind, 1);
    EXPECT_EQ(map.shapes[7].attribute, 1);
    // The checkpoint's post leads its section, its highlight warning a runner facing -x.
    ASSERT_EQ(map.checkpoints.size(), 1u);
    // A checkpoint does not hold its post but an address made of layer, column, section and node,
    // which is followed here through the map's nested lists.
    content::LevelGraphicsRef const ref = map.checkpoints[0].graphics;
    content::LevelChunkNode const& post = map.layers[size_t(ref.layer)]
                                              .columns[size_t(ref.column)]
                                              .sections[size_t(ref.section)]
                                              .nodes[size_t(ref.node)];
    EXPECT_EQ(ref.node, 0);
    EXPECT_EQ(post.userId, content::demo::pieces::CHECKPOINT);
    ASSERT_TRUE(post.highlight);
    EXPECT_EQ(post.highlight->type, 1);
    EXPECT_TRUE(post.shared);

    // Works from the source folder again, not from the level above, and must leave one file for
    // each name listed under "files".
    content::demo::writeLevelMaps(bundle);
    EXPECT_TRUE(bundle.errors().empty());
    EXPECT_TRUE(std::filesystem::exists(s.out.file("res/chapter_01.bin")));
    EXPECT_TRUE(std::filesystem::exists(s.out.file("res/multiplayer_01.bin")));
}

TEST(DemoLevelMaps, MistakesAreReportedWithTheirFile) {
    struct Case {
        char const* name;
        char const* json;
    } const cases[] = {
        {"an unknown block", R"({"blocks": [{"roof": [0, 1, 0]}]})"},
        {"a ramp of no piece's size", R"({"blocks": [{"ramp": [0, 0, 5, 1], "rises": "+x"}]})"},
        {"an unknown object", R"({"objects": [{"type": "dragon", "at": [0, 0]}]})"},
        {"a short path point", R"({"paths": [[[0, 0, 0]]]})"},
        {"an unknown level file", R"({"files": ["nowhere.bin"]})"},
        {"an unknown decor piece", R"({"decor": [{"piece": "statue", "at": [0, 0]}]})"},
        {"a field of the wrong kind", R"({"palette": "two"})"},
        {"a zip line the cable does not span", R"({"zipLines": [[0, 5, 20, 1, 1.5]]})"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Sources s;
        s.source.write("levels/bad.json", c.json);
        content::BundleBuilder bundle = s.bundle();
        EXPECT_FALSE(content::demo::buildDemoLevel(bundle, "bad.json"));
        // Fatal because front() below is undefined on an empty list. It ends the whole test, so
        // later cases do not run after such a failure.
        ASSERT_FALSE(bundle.errors().empty());
        EXPECT_NE(bundle.errors().front().find("levels/bad.json"), std::string::npos)
            << bundle.errors().front();
    }
}

TEST(DemoLevelMaps, EveryPieceOfThePalettesHasItsBounds) {
    std::vector<content::PalettePiece> const pieces =
        content::demo::levelPalettePieces({1, 2, 3, 4, 5, 6});
    for (content::PalettePiece const& piece : pieces)
        EXPECT_TRUE(content::demo::pieceBounds(piece.userId)) << piece.userId;
    EXPECT_FALSE(content::demo::pieceBounds(4242));
    // The cable runs the whole span of a zip line, over the line from its top to its bottom.
    std::optional<content::LevelBox> const cable =
        content::demo::pieceBounds(content::demo::pieces::CABLE);
    ASSERT_TRUE(cable);
    EXPECT_LE(cable->minX, 0);
    EXPECT_EQ(cable->maxX, content::demo::pieces::CABLE_SPAN);
    EXPECT_LT(cable->minY, -content::demo::pieces::CABLE_DROP);
    EXPECT_GT(cable->maxY, 0);
    // The arguments are width, height and whether the ramp rises towards +x. A ramp 6 wide and 3
    // high is one id after the first of the -x ramps; no piece is 5 by 3, and 0 reports that.
    EXPECT_EQ(content::demo::rampPiece(6, 3, false), content::demo::pieces::RAMP_NEG_X + 1);
    EXPECT_EQ(content::demo::rampPiece(5, 3, true), 0);
}

}  // namespace
