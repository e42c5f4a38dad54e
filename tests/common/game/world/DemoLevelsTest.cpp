/*
 * Checks the demo levels twice over, as built data and as worlds loaded from them. demoLevels()
 * builds the levels once for all the tests; where a test needs a running map, DemoWorld writes one
 * level into a bundle folder of its own and loads it in a chosen game mode. The expected values
 * come from the built level itself or from its JSON source, which also holds the route that
 * LevelRoute walks through the loaded map. Tests that change a level work on a copy, since the
 * built list is shared.
 */
#include "content/BundleBuilder.h"
#include "content/demo/LevelMaps.h"
#include "content/demo/LevelPieces.h"
#include "game/LevelData.h"
#include "game/world/CollShape.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/Path.h"
#include "game/world/Splines.h"
#include "game/world/SyloMap.h"
#include "generic/ResourceNames.h"
#include "support/BuildPaths.h"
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
    // Built on the first call and kept for the whole run. The bundle and its temporary folder end
    // with the lambda, so the tests see only the returned levels.
    static std::vector<content::demo::DemoLevel> const levels = [] {
        testsupport::TempDir out;
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
        std::vector<content::demo::DemoLevel> built = content::demo::buildDemoLevels(bundle);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        return built;
    }();
    return levels;
}

// The result refers into the shared static list, so it stays valid for the whole run and has to be
// copied before any change.
content::demo::DemoLevel const& demoLevel(std::string const& source) {
    auto const found = std::find_if(demoLevels().begin(), demoLevels().end(),
                                    [&](auto const& l) { return l.source == source; });
    EXPECT_NE(found, demoLevels().end()) << source;
    return *found;
}

// The route is read from the level's JSON source, not from the built level. Parsing is told not to
// throw: a missing or malformed file gives a discarded value, which is no object, and the result
// is then a null route.
nlohmann::json routeOf(content::demo::DemoLevel const& level) {
    std::ifstream in(std::string(testsupport::demoSourcesFolder()) + "/levels/" + level.source);
    nlohmann::json const document = nlohmann::json::parse(in, nullptr, false);
    return document.is_object() && document.contains("route") ? document["route"]
                                                              : nlohmann::json();
}

// A world with the demo palettes, loading one demo level in a game mode.
struct DemoWorld {
    // The order counts: the palettes go into the bundle folder and the mode is set before the map
    // is loaded. What a load creates depends on the mode, as the race test shows with its missing
    // bags and popups.
    DemoWorld(content::demo::DemoLevel const& level, LevelData::GameMode mode, int screens = 1)
        : world(screens) {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      world.folders().bundle().path());
        content::demo::writeLevelPalettes(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        world.engine().getLevelData()->setCurrentLevelByIndex(mode, 1);
        // A level can have several resource ids; the first serves both for writing and for
        // loading. If the write fails, the load is not tried and loaded ends up false.
        loaded = world.writeLevel(level.map, level.resourceIds.front()) &&
                 world.map().loadMap(level.resourceIds.front(), world.world());
    }

    LevelWorld world;
    // Constructed before the constructor's body runs, so it already exists when loadMap is called.
    LevelObjectRecorder recorder;
    // Kept for the test to assert on, because gtest's ASSERT macros return from the function and
    // can't be used in a constructor.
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
        // A last, partly filled section counts as a whole one: a map 100 wide with sections of 30
        // has 4.
        EXPECT_EQ(map.getSectionCount(),
                  static_cast<int>(std::ceil((map.getMaxX() - map.getMinX()) / file.sectionWidth)));
        // Every solid shape is found by the x section of its middle.
        for (int i = 0; i < map.getShapeCount(); ++i) {
            MathOrthoBox const& b = map.getShape(i)->getBounds();
            int start = 0;
            int end = 0;
            // For one attribute and x, the map gives a half-open range of shape indices. The
            // shape's own attribute isn't asked for, so each is tried until a range holds i; if
            // none does, the last range is left in start and end and the expectation fails.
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
        // Objects of type 3 are the bags, and in story mode they make up the map's whole
        // collectable total.
        size_t const bags =
            std::count_if(file.objects.begin(), file.objects.end(),
                          [](content::LevelObject const& o) { return o.type == 3; });
        EXPECT_EQ(map.getNumCollectablesTotal(), static_cast<int>(bags));
        // Story mode creates a single player even though the level has to offer at least two
        // starts.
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
        // Checked apart from walk(), so a checkpoint missed on the way fails the test even when
        // every step of the route succeeded.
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
    // A set drops repeats, so a move made several times still counts as 1 below.
    std::set<std::string> const met(route.moves().begin(), route.moves().end());
    for (char const* move :
         {"run", "jump", "longJump", "roll", "halfClamber", "fullClamber", "wallRun", "wallClimb",
          "wallJump", "hang", "climb", "slide", "zipLine", "swing", "balance", "painBox"})
        EXPECT_EQ(met.count(move), 1u) << move;
    // Having "painBox" among the moves is not enough: some time must have been spent in one.
    EXPECT_GT(route.painSeconds(), 0.0f);
}

// Returns the whole document, since obstaclesOf needs the blocks, starts and finishes as well as
// the route.
nlohmann::json levelSource(content::demo::DemoLevel const& level) {
    std::ifstream in(std::string(testsupport::demoSourcesFolder()) + "/levels/" + level.source);
    return nlohmann::json::parse(in, nullptr, false);
}

// The tutorial's obstacles in the order its route meets them, where the runner meets each and
// which way she runs there: the start, each move of the route (a jump into a bar or a wall
// with the swing, hang or climb after it), the beams she balances on and the finish.
struct Obstacle {
    // One of the names used in the Taught table below, which are not the names LevelRoute gives
    // its moves.
    std::string move;
    double x;
    // 1 when running towards +x, -1 towards -x.
    int facing;
};

// Position and facing are carried from step to step, and only a "run" step changes them. With a
// start at 2, a run to 10 and then a jump, the result begins {"run", 2, 1}, {"jump", 10, 1}; a
// following run to 5 turns facing to -1.
std::vector<Obstacle> obstaclesOf(nlohmann::json const& source) {
    nlohmann::json const& route = source["route"];
    double x = source["playerStarts"][0][0].get<double>();
    int facing = 1;
    std::vector<Obstacle> found = {{"run", x, facing}};
    for (size_t i = 0; i < route.size(); ++i) {
        nlohmann::json const& step = route[i];
        // Null after the last step; contains() is false on null, so the look-ahead needs no
        // further check.
        nlohmann::json const next = i + 1 < route.size() ? route[i + 1] : nlohmann::json();
        if (step.contains("run")) {
            double const to = step["run"].get<double>();
            // A run to the place she already stands at keeps the old facing.
            if (to != x)
                facing = to > x ? 1 : -1;
            // A beam run over on the way.
            for (nlohmann::json const& block : source["blocks"]) {
                if (!block.contains("beam"))
                    continue;
                // The end of the beam she reaches first: element 0 when running right, element 2
                // when running left.
                double const beam =
                    facing > 0 ? block["beam"][0].get<double>() : block["beam"][2].get<double>();
                // Multiplying by facing lets one test serve both directions. Running from 20 to 10
                // with the beam's end at 15 gives (15 - 20) * -1 = 5 and (10 - 15) * -1 = 5, so it
                // is met. An end exactly at either limit of the run is not counted.
                if ((beam - x) * facing > 0 && (to - beam) * facing > 0)
                    found.push_back({"balance", beam, facing});
            }
            x = to;
            continue;
        }
        std::string move;
        if (step.contains("jump")) {
            std::string const into = step.value("into", "");
            std::string const kind = step["jump"].get<std::string>();
            // What the jump leads into is tested before its kind, so a long jump into a bar is a
            // "swing", not a "long jump". A jump into a wall is told apart by the next step: with
            // a hang after it, it is a "hang", otherwise a "wall climb".
            move = into == "bar"                             ? "swing"
                   : into == "wall" && next.contains("hang") ? "hang"
                   : into == "wall"                          ? "wall climb"
                   : kind == "long"                          ? "long jump"
                                                             : "jump";
        } else if (step.contains("clamber")) {
            move = "clamber";
        } else if (step.contains("drop")) {
            move = "roll";
        } else if (step.contains("slide")) {
            move = "ramp";
        } else if (step.contains("wallRun")) {
            move = "wall run";
        } else if (step.contains("zipLine")) {
            move = "zip line";
        } else {
            continue;  // the hang, swing or climb of the jump before
        }
        found.push_back({move, x, facing});
    }
    // Placed at the first x of the first finish box, with the facing of the last run.
    found.push_back({"finish", source["finishes"][0][0].get<double>(), facing});
    return found;
}

// Each tutorial text names the move of the obstacle right after it, the basics first: the
// table gives each popup's text (an index of the game's popup table) and the move it teaches.
TEST(DemoLevels, EachTutorialTextNamesTheMoveOfTheObstacleAfterIt) {
    struct Taught {
        int text;
        char const* move;
    };
    // Rows are matched to the popups by position, so a popup added to the tutorial needs its row
    // at the same place here.
    Taught const taught[] = {
        {2, "run"},      {3, "jump"},        {10, "clamber"},  {12, "long jump"}, {17, "roll"},
        {5, "ramp"},     {19, "wall run"},   {16, "zip line"}, {4, "swing"},      {7, "hang"},
        {11, "balance"}, {18, "wall climb"}, {39, "finish"},
    };
    content::demo::DemoLevel const& tutorial = demoLevel("tutorial.json");
    std::vector<Obstacle> const obstacles = obstaclesOf(levelSource(tutorial));
    std::vector<content::LevelTrigger> const& popups = tutorial.map.popupBoxes;
    ASSERT_EQ(popups.size(), std::size(taught));
    // Shared by all the popups and only moved forward, which is what holds the texts to the order
    // of the route.
    size_t next = 0;
    for (size_t i = 0; i < popups.size(); ++i) {
        content::LevelTrigger const& popup = popups[i];
        SCOPED_TRACE("popup " + std::to_string(i));
        EXPECT_EQ(popup.index, taught[i].text);
        // The first obstacle of the route not yet behind the box, and close ahead of it.
        while (next < obstacles.size()) {
            Obstacle const& o = obstacles[next];
            // An obstacle inside the box still counts as ahead: for a box from 10 to 12 and a
            // runner going right, one at 11 is taken and one at 9 is skipped.
            if (o.facing > 0 ? o.x >= popup.x0 : o.x <= popup.x1)
                break;
            ++next;
        }
        ASSERT_LT(next, obstacles.size());
        // The obstacle is used up here, so two popups can't both be matched to it. Obstacles
        // passed over by the loop above need no text of their own.
        Obstacle const& after = obstacles[next++];
        EXPECT_EQ(after.move, taught[i].move);
        // Measured from the edge where she leaves the box, so it is negative for an obstacle
        // inside it, which passes as close.
        double const ahead = after.facing > 0 ? after.x - popup.x1 : popup.x0 - after.x;
        EXPECT_LT(ahead, 15.0) << after.move << " at " << after.x;
    }
}

// A runner sent back to a checkpoint stands in the middle of its box: its post stands beside
// that, not on it.
TEST(DemoLevels, EveryCheckpointsPostStandsBesideWhereTheRunnerComesBack) {
    for (content::demo::DemoLevel const& level : demoLevels()) {
        SCOPED_TRACE(level.source);
        for (content::LevelCheckpoint const& c : level.map.checkpoints) {
            content::LevelGraphicsRef const& g = c.graphics;
            // The checkpoint names its post by four indices, from the layer down to the node.
            content::LevelChunkNode const& post = level.map.layers[size_t(g.layer)]
                                                      .columns[size_t(g.column)]
                                                      .sections[size_t(g.section)]
                                                      .nodes[size_t(g.node)];
            // For a box from 10 to 14 the middle is 12, so the post must be at 10.5 or less, or at
            // 13.5 or more.
            EXPECT_GE(std::abs(post.x - (c.x0 + c.x1) / 2), 1.5) << "box at " << c.x0;
        }
    }
}

// Every zip line is drawn thick and bright over the game's one-pixel line, with its post.
TEST(DemoLevels, EveryZipLineHasItsCable) {
    for (content::demo::DemoLevel const& level : demoLevels()) {
        SCOPED_TRACE(level.source);
        std::vector<content::LevelChunkNode> cables;
        for (content::LevelChunkLayer const& layer : level.map.layers)
            for (content::LevelChunkColumn const& column : layer.columns)
                for (content::LevelChunkSection const& section : column.sections)
                    for (content::LevelChunkNode const& node : section.nodes)
                        if (node.userId == content::demo::pieces::CABLE)
                            cables.push_back(node);
        // Asserted because the loop below uses one index for both lists. Cables are collected in
        // the order of the layers and their nodes, and must come out in the same order as the zip
        // lines.
        ASSERT_EQ(cables.size(), level.map.zipLines.size());
        for (size_t i = 0; i < cables.size(); ++i) {
            EXPECT_EQ(cables[i].x, level.map.zipLines[i].x0);
            EXPECT_EQ(cables[i].y, level.map.zipLines[i].y0);
        }
    }
}

}  // namespace

namespace {

TEST(DemoLevels, TheChaptersUseEveryObjectKind) {
    // Gathered over all the chapters: a kind need appear in only one of them, while the minimums
    // inside the loop hold for each chapter.
    std::set<int> types;
    int chapters = 0;
    for (content::demo::DemoLevel const& level : demoLevels()) {
        // rfind with position 0 can match only at the start, so this keeps the sources whose name
        // begins with "chapter".
        if (level.source.rfind("chapter", 0) != 0)
            continue;
        SCOPED_TRACE(level.source);
        ++chapters;
        content::LevelMap const& map = level.map;
        for (content::LevelObject const& o : map.objects) {
            types.insert(o.type);
            // Objects of these types must name an existing path of at least two points; the others
            // may leave it unset.
            bool const follows =
                o.type == 1 || o.type == 4 || o.type == 5 || o.type == 7 || o.type == 8;
            if (!follows)
                continue;
            // Tested before the casts to size_t below, which would turn a negative index into a
            // huge one.
            ASSERT_GE(o.path, 0);
            ASSERT_LT(size_t(o.path), map.paths.size());
            EXPECT_GE(map.paths[size_t(o.path)].points.size(), 2u);
            // Type 1 has an upper limit too: its path must stay below Splines::MAX_NODES points.
            if (o.type == 1) {
                EXPECT_LT(map.paths[size_t(o.path)].points.size(), size_t(Splines::MAX_NODES));
            }
        }
        auto const count = [&](int type) {
            return std::count_if(map.objects.begin(), map.objects.end(),
                                 [&](content::LevelObject const& o) { return o.type == type; });
        };
        EXPECT_GE(count(3), 3) << "bags";
        EXPECT_GE(map.checkpoints.size(), 2u);
        EXPECT_EQ(map.finishes.size(), 1u);
        EXPECT_FALSE(map.popupBoxes.empty());
        EXPECT_EQ(map.cutsceneTriggers.size(), 1u);
        EXPECT_EQ(map.cameraAnims.size(), 1u);
        EXPECT_FALSE(map.musicCues.empty());
    }
    // Keeps the test from passing on fewer chapters, for example when renamed sources are skipped
    // by the prefix test.
    EXPECT_GE(chapters, 3);
    // An exact match, so a type outside 0 to 8 fails just as a missing one does.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DemoLevels, ChaptersLoadInTheRaceAndTwoPlayerModes) {
    for (content::demo::DemoLevel const& level : demoLevels()) {
        if (level.source.rfind("chapter", 0) != 0)
            continue;
        SCOPED_TRACE(level.source);
        // Both single-player race modes drop the bags and popups and add one chopper.
        for (LevelData::GameMode mode : {LevelData::MODE_SPEED_RUN, LevelData::MODE_CHALLENGE}) {
            DemoWorld race(level, mode);
            ASSERT_TRUE(race.loaded);
            EXPECT_EQ(race.world.map().getNumCollectablesTotal(), 0);
            EXPECT_TRUE(race.recorder.ofKind(Kind::POPUP_BOX).empty());
            EXPECT_EQ(race.recorder.ofKind(Kind::CHOPPER).size(), 1u);
        }
        // Two screens for two players; this mode has no chopper.
        DemoWorld split(level, LevelData::MODE_MULTIPLAYER_RACE, 2);
        ASSERT_TRUE(split.loaded);
        auto const players = split.recorder.ofKind(Kind::PLAYER);
        ASSERT_EQ(players.size(), 2u);
        // The players must not start on the same spot along x.
        EXPECT_NE(players[0].spec.position.x, players[1].spec.position.x);
        EXPECT_TRUE(split.recorder.ofKind(Kind::CHOPPER).empty());
    }
}

TEST(DemoLevels, EveryLevelOfTheTableHasItsMaps) {
    std::set<int> written;
    for (content::demo::DemoLevel const& level : demoLevels())
        written.insert(level.resourceIds.begin(), level.resourceIds.end());
    std::ifstream in(std::string(testsupport::demoSourcesFolder()) + "/levels.json");
    nlohmann::json const table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object());
    for (nlohmann::json const& level : table["levels"]) {
        for (char const* key : {"map", "multiplayerMap"}) {
            // An entry without a map of this kind holds no string here and has nothing to check.
            if (!level[key].is_string())
                continue;
            std::string const name = level[key].get<std::string>();
            // Stays -1 for a name that is not in the resource list, so that the expectation below
            // reports it.
            int id = -1;
            for (int i = 0; i < resources::RESOURCE_COUNT; ++i) {
                if (name == resources::RESOURCE_FILENAMES_LIST[i])
                    id = i;
            }
            EXPECT_EQ(written.count(id), 1u) << name;
        }
    }
}

// The walk is only worth its pass when it fails a level a runner could not finish.
TEST(DemoLevels, TheRouteWalkFailsWhereTheRunnerCouldNotGo) {
    content::demo::DemoLevel broken = demoLevel("tutorial.json");
    struct Case {
        char const* name;
        void (*change)(content::LevelMap&);
        // Text that failure() must contain, so a case passes only if the walk stopped at the move
        // that was broken.
        char const* failure;
    } const cases[] = {
        {"no wall-run surface",
         [](content::LevelMap& m) {
             // The tutorial's wall-run surfaces are the shapes with attribute 1.
             std::erase_if(m.shapes, [](auto& s) { return s.attribute == 1; });
         },
         "wallRun"},
        {"the long jump's landing roof moved away",
         [](content::LevelMap& m) {
             for (auto& s : m.shapes) {
                 // Moves the landing edge 5 units further off. The 108 has to match the roof in
                 // the tutorial's source: if that edge moves, nothing is changed here, the walk
                 // succeeds and the case fails.
                 if (s.x0 == 108)
                     s.x0 = 113;
             }
         },
         "long"},
        {"the zip line too low to reach", [](content::LevelMap& m) { m.zipLines[0].y0 += 2; },
         "zipLine"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the changes don't add up.
        content::demo::DemoLevel level = broken;
        c.change(level.map);
        DemoWorld demo(level, LevelData::MODE_STORY);
        // The changed level must still load; only the walk is meant to fail.
        ASSERT_TRUE(demo.loaded);
        testsupport::LevelRoute route(demo.world.map(), level.map);
        // routeOf reads the source file by name, so the unchanged route is walked over the changed
        // map.
        EXPECT_FALSE(route.walk(routeOf(level)));
        EXPECT_NE(route.failure().find(c.failure), std::string::npos) << route.failure();
    }
}

}  // namespace
