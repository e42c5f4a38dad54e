#include "content/BundleBuilder.h"
#include "content/demo/LevelMaps.h"
#include "content/demo/LevelPieces.h"
#include "game/LevelData.h"
#include "game/world/CollShape.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/Path.h"
#include "game/world/SyloMap.h"
#include "support/LevelMaps.h"
#include "support/LevelRoute.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace {

using testsupport::LevelObjectRecorder;
using testsupport::LevelWorld;
using Kind = LevelObjectKind;

// The demo levels as the bundle part builds them.
std::vector<content::demo::DemoLevel> const& demoLevels() {
    static std::vector<content::demo::DemoLevel> const levels = [] {
        testsupport::TempDir out;
        content::BundleBuilder bundle(SKYVAULT_DEMO_SOURCES, out.path());
        std::vector<content::demo::DemoLevel> built = content::demo::buildDemoLevels(bundle);
        EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        return built;
    }();
    return levels;
}

nlohmann::json routeOf(content::demo::DemoLevel const& level) {
    std::ifstream in(std::string(SKYVAULT_DEMO_SOURCES) + "/levels/" + level.source);
    nlohmann::json const document = nlohmann::json::parse(in, nullptr, false);
    return document.is_object() && document.contains("route") ? document["route"]
                                                              : nlohmann::json();
}


// A world with the demo palettes, loading one demo level in a game mode.
struct DemoWorld {
    DemoWorld(content::demo::DemoLevel const& level, LevelData::GameMode mode, int screens = 1)
        : world(screens) {
        content::BundleBuilder bundle(SKYVAULT_DEMO_SOURCES, world.folders().bundle().path());
        content::demo::writeLevelPalettes(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        world.engine().getLevelData()->setCurrentLevelByIndex(mode, 1);
        loaded = world.writeLevel(level.map, level.resourceIds.front()) &&
                 world.map().loadMap(level.resourceIds.front(), world.world());
    }

    LevelWorld world;
    LevelObjectRecorder recorder;
    bool loaded = false;
};

TEST(DemoLevels, EveryLevelLoadsWithItsShapesScenesRecordsAndObjects) {
    ASSERT_FALSE(demoLevels().empty());
    for (content::demo::DemoLevel const& level : demoLevels()) {
        SCOPED_TRACE(level.source);
        DemoWorld demo(level, LevelData::MODE_STORY);
        ASSERT_TRUE(demo.loaded);
        SyloMap& map = demo.world.map();
        content::LevelMap const& file = level.map;
        EXPECT_EQ(map.getShapeCount(), static_cast<int>(file.shapes.size()));
        EXPECT_EQ(map.getSectionCount(),
                  static_cast<int>(std::ceil((map.getMaxX() - map.getMinX()) / file.sectionWidth)));
        // Every solid shape is found by the x section of its middle.
        for (int i = 0; i < map.getShapeCount(); ++i) {
            MathOrthoBox const& b = map.getShape(i)->getBounds();
            int start = 0;
            int end = 0;
            for (int a = 0; a < SyloMap::ATTRIBUTE_COUNT; ++a) {
                map.getAttribSectionBounds(a, (b.min.x + b.max.x) * 0.5f, start, end);
                if (i >= start && i < end)
                    break;
            }
            EXPECT_TRUE(i >= start && i < end) << "shape " << i;
        }
        EXPECT_EQ(map.getChunkManager().getLayerCount(), static_cast<int>(file.layers.size()));
        EXPECT_GE(map.getChunkManager().getLayerCount(), 2);
        EXPECT_NE(map.getSkyDomeNode(), nullptr);
        EXPECT_EQ(map.getPathCount(), static_cast<int>(file.paths.size()));
        EXPECT_EQ(map.getFallBoxCount(), static_cast<int>(file.fallBoxes.size()));
        EXPECT_GE(map.getFallBoxCount(), 1);
        EXPECT_EQ(map.getPainBoxCount(), static_cast<int>(file.painBoxes.size()));
        EXPECT_EQ(map.getCutsceneCount(), static_cast<int>(file.cameraAnims.size()));
        EXPECT_EQ(demo.recorder.ofKind(Kind::CHECKPOINT).size(), file.checkpoints.size());
        EXPECT_EQ(demo.recorder.ofKind(Kind::FINISH).size(), file.finishes.size());
        EXPECT_EQ(demo.recorder.ofKind(Kind::ZIP_LINE).size(), file.zipLines.size());
        EXPECT_EQ(demo.recorder.ofKind(Kind::POPUP_BOX).size(), file.popupBoxes.size());
        size_t const bags =
            std::count_if(file.objects.begin(), file.objects.end(),
                          [](content::LevelObject const& o) { return o.type == 3; });
        EXPECT_EQ(map.getNumCollectablesTotal(), static_cast<int>(bags));
        EXPECT_EQ(map.getPlayers().size(), 1);
        EXPECT_GE(file.playerStarts.size(), 2u);
    }
}

TEST(DemoLevels, RoutesReachTheFinishThroughEveryCheckpoint) {
    for (content::demo::DemoLevel const& level : demoLevels()) {
        SCOPED_TRACE(level.source);
        DemoWorld demo(level, LevelData::MODE_STORY);
        ASSERT_TRUE(demo.loaded);
        testsupport::LevelRoute route(demo.world.map(), level.map);
        EXPECT_TRUE(route.walk(routeOf(level))) << route.failure();
        EXPECT_TRUE(route.finished());
        EXPECT_EQ(route.checkpointsPassed(), static_cast<int>(level.map.checkpoints.size()));
    }
}

TEST(DemoLevels, TheTutorialMeetsEveryMove) {
    auto const tutorial = std::find_if(demoLevels().begin(), demoLevels().end(),
                                       [](auto const& l) { return l.source == "tutorial.json"; });
    ASSERT_NE(tutorial, demoLevels().end());
    DemoWorld demo(*tutorial, LevelData::MODE_STORY);
    ASSERT_TRUE(demo.loaded);
    testsupport::LevelRoute route(demo.world.map(), tutorial->map);
    ASSERT_TRUE(route.walk(routeOf(*tutorial))) << route.failure();
    std::set<std::string> const met(route.moves().begin(), route.moves().end());
    for (char const* move :
         {"run", "jump", "longJump", "roll", "halfClamber", "fullClamber", "wallRun", "wallClimb",
          "wallJump", "hang", "climb", "slide", "zipLine", "swing", "balance", "painBox"})
        EXPECT_EQ(met.count(move), 1u) << move;
    EXPECT_GT(route.painSeconds(), 0.0f);
}

}  // namespace
