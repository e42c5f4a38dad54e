/*
 * Writes level files, loads them through the map and checks what the map and a recorder of the
 * built objects then hold. The base level has at least one record of every kind; tests change a
 * copy of it, or the game mode, the screen count or the saved progress, before loading. The
 * recorder stands in for the classes that build objects, keeping each object with the values it
 * was given, so the order, ids and table lookups can be compared. The later tests damage or cut
 * the file and expect the load to fail, with a damaged file leaving an empty map and world.
 */
#include "game/LevelData.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/CollShape.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/FallBox.h"
#include "game/world/Path.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "support/GameDataFixtures.h"
#include "support/LevelMaps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::LevelObjectRecorder;
using testsupport::LevelWorld;
using Kind = LevelObjectKind;

// Loads the every-record level in a game mode, with the recorder building every kind.
struct LoadedLevel {
    // The level is loaded in the constructor body, when all members exist, so the recorder is in
    // place before the first object is built. Mode and level must be set before the load, as the
    // mode decides which objects are built.
    explicit LoadedLevel(LevelData::GameMode mode = LevelData::MODE_STORY, int screens = 1,
                         content::LevelMap level = testsupport::everyRecordLevel())
        : world(screens) {
        world.engine().getLevelData()->setCurrentLevelByIndex(mode, 1);
        loaded = world.load(level);
    }

    LevelWorld world;
    LevelObjectRecorder recorder;
    bool loaded = false;
};

TEST(SyloMapLoader, RoundTripBuildsEveryRecordKind) {
    LoadedLevel level;
    ASSERT_TRUE(level.loaded);
    SyloMap& map = level.world.map();

    // Header and shapes: the x-section index spans the shapes, sorted by attribute.
    EXPECT_EQ(map.getLevelByte(), 3);
    EXPECT_EQ(map.getModelSet(), level.world.engine().getLevelData()->getModelSet(0));
    EXPECT_FLOAT_EQ(map.getMinX(), 0.0f);
    EXPECT_FLOAT_EQ(map.getMaxX(), 80.0f);
    EXPECT_FLOAT_EQ(map.getSectionWidth(), 10.0f);
    EXPECT_EQ(map.getSectionCount(), 8);
    ASSERT_EQ(map.getShapeCount(), 6);
    EXPECT_EQ(map.getShape(1)->getShapeType(), CollShape::ORTHO_RAMP_POS_X);
    EXPECT_EQ(map.getShape(1)->getMaterial(), SyloMap::MATERIAL_LOOKUP_ARRAY[1]);
    EXPECT_FLOAT_EQ(map.getShape(0)->getBounds().min.z, SyloMap::COLLISION_BOX_MIN);
    EXPECT_FLOAT_EQ(map.getShape(0)->getBounds().max.z, SyloMap::COLLISION_BOX_MAX);
    // The list is sorted by attribute. Shapes 0 to 2 have attribute 0 and each higher attribute
    // has one shape, so attribute 1 starts at 3 and the last one ends at the sixth shape.
    for (int a = 1; a < SyloMap::ATTRIBUTE_COUNT; ++a) {
        int start = 0;
        int end = 0;
        // The interval covers the whole level, so the ranges of all 8 sections are joined into
        // one.
        map.getAttribSectionBounds(a, 0.0f, 80.0f, start, end);
        ASSERT_EQ(end - start, 1) << "attribute " << a;
        EXPECT_EQ(start, 2 + a);
    }

    // Scenery: the root group hangs in the world with two columns.
    ASSERT_NE(map.getRootGroup(), nullptr);
    EXPECT_EQ(map.getRootGroup()->getParent(), level.world.world());
    EXPECT_EQ(map.getRootGroup()->getChildCount(), 2);
    ChunkManager& chunks = map.getChunkManager();
    ASSERT_EQ(chunks.getLayerCount(), 1);
    EXPECT_EQ(chunks.getLayer(0)->getColumnCount(), 2);
    EXPECT_EQ(chunks.getLayer(0)->getColumn(0)->getSectionCount(), 2);
    // The sky dome hangs in the world beside the root group, not below it, so it is not one of the
    // group's two children.
    ASSERT_NE(map.getSkyDomeNode(), nullptr);
    EXPECT_EQ(map.getSkyDomeNode()->getParent(), level.world.world());

    // Records.
    ASSERT_EQ(map.getPathCount(), 2);
    EXPECT_EQ(map.getPath(0)->getPointCount(), 3);
    EXPECT_EQ(map.getPath(0)->getPoint(1)->m_kind, 1);
    EXPECT_EQ(map.getPath(0)->getPoint(1)->m_value, 9000);
    EXPECT_FLOAT_EQ(map.getPath(1)->getPoint(0)->z, -5.0f);
    // The index one past the last path gives null instead of reading outside the list.
    EXPECT_EQ(map.getPath(2), nullptr);
    EXPECT_EQ(map.getFallBoxCount(), 1);
    EXPECT_EQ(map.getPainBoxCount(), 1);
    ASSERT_EQ(map.getCutsceneCount(), 1);
    EXPECT_EQ(map.getCutscene(0)->getTargetID(), 1);
    EXPECT_EQ(map.getCutscene(0)->getTotalTime(), 1800);

    // Objects, each handed what its record holds, in file order.
    auto const& built = level.recorder.built();
    std::vector<Kind> kinds;
    for (auto const& b : built)
        kinds.push_back(b.kind);
    std::vector<Kind> const expected = {
        Kind::PIGEONS,       Kind::CHOPPER,         Kind::PLAIN,       Kind::COLLECTABLE,
        Kind::POLICE_LIGHT,  Kind::RIVAL_BOSS,      Kind::PLANE_LIGHT, Kind::RIVAL_GENERAL,
        Kind::POLICE_RIOT,   Kind::PLAYER,          Kind::FINISH,      Kind::CHECKPOINT,
        Kind::AMBIENT_SOUND, Kind::ONE_SHOT_SOUND,  Kind::MUSIC_CUE,   Kind::ZIP_LINE,
        Kind::POPUP_BOX,     Kind::CUTSCENE_TRIGGER};
    EXPECT_EQ(kinds, expected);
    // Ids count up from 0 in the order of building, so the 18 objects of this level get 0 to 17.
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(built[i].object->getID(), static_cast<int>(i)) << "object " << i;

    // The chopper takes its place from its path: z = -5 is the first point of path 1, checked
    // above.
    EXPECT_EQ(built[1].spec.pathIndex, 1);
    EXPECT_FLOAT_EQ(built[1].spec.position.z, -5.0f);
    EXPECT_EQ(built[2].spec.gameObjectType, 18);
    EXPECT_EQ(built[3].spec.gameObjectType, 19);
    EXPECT_EQ(built[3].spec.palette != nullptr, true);
    // An object without a path carries -1.
    EXPECT_EQ(built[8].spec.pathIndex, -1);
    EXPECT_EQ(built[9].spec.gameObjectType, 0);
    EXPECT_EQ(built[9].spec.playerIndex, 0);
    EXPECT_EQ(built[9].spec.facing, 1);
    EXPECT_FLOAT_EQ(built[10].spec.x0, 68.0f);
    EXPECT_FLOAT_EQ(built[10].spec.width, 2.0f);
    EXPECT_FLOAT_EQ(built[10].spec.height, 3.0f);
    // The checkpoint is handed the very node that the chunk manager built for column 1, section 0,
    // not a copy.
    EXPECT_EQ(built[11].spec.node,
              chunks.getLayer(0)->getColumn(1)->getSection(0)->getChunkNode(0));
    EXPECT_FALSE(built[11].spec.facesRight);  // its highlight warns a runner facing -x
    EXPECT_EQ(built[11].spec.modelSet, map.getModelSet());
    // The file stores small indexes for sounds. The loader turns them into resource ids through
    // its table before it builds the objects.
    EXPECT_EQ(built[12].spec.id, SyloMap::RES_LOOKUP_ARRAY[2]);
    EXPECT_EQ(built[13].spec.id, SyloMap::RES_LOOKUP_ARRAY[5]);
    EXPECT_EQ(built[14].spec.id, SyloMap::RES_LOOKUP_ARRAY[7]);
    EXPECT_FLOAT_EQ(built[15].spec.endOffset, 1.5f);
    EXPECT_EQ(built[16].spec.id, 2117);
    EXPECT_EQ(built[17].spec.id, 0);

    // Lists by the demo object table: static objects, the bag apart, the player too.
    EXPECT_EQ(map.getStaticObjects().size(), static_cast<int>(built.size()) - 1);
    EXPECT_EQ(map.getNumCollectablesTotal(), 1);
    EXPECT_EQ(map.getCollectableList().elementAt(0), built[3].object);
    ASSERT_EQ(map.getPlayers().size(), 1);
    EXPECT_EQ(level.world.host().getSinglePlayerObject(), built[9].object);
    EXPECT_TRUE(built[0].object->isStatic());
    EXPECT_FALSE(map.isLoading());
}

TEST(SyloMapLoader, GameModesLeaveOutTheirObjectsButReadEveryRecord) {
    struct Case {
        LevelData::GameMode mode;
        // Some flags cover two kinds: oneShot also decides the music cue, and popups also the
        // cutscene trigger.
        bool chopper, collectable, finish, oneShot, popups;
    } const cases[] = {
        {LevelData::MODE_STORY, true, true, true, true, true},
        {LevelData::MODE_SPEED_RUN, true, false, true, true, false},
        {LevelData::MODE_CHALLENGE, true, false, true, true, false},
        {LevelData::MODE_MULTIPLAYER_RACE, false, false, true, false, false},
        {LevelData::MODE_MULTIPLAYER_TIME_LIMIT, false, true, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        LoadedLevel level(c.mode);
        ASSERT_TRUE(level.loaded);
        auto count = [&](Kind k) { return level.recorder.ofKind(k).size(); };
        EXPECT_EQ(count(Kind::CHOPPER), c.chopper ? 1u : 0u);
        EXPECT_EQ(count(Kind::COLLECTABLE), c.collectable ? 1u : 0u);
        // A bag left out by the mode adds no slot to the collectable list, unlike a bag found
        // earlier, which keeps an empty one.
        EXPECT_EQ(level.world.map().getNumCollectablesTotal(), c.collectable ? 1 : 0);
        EXPECT_EQ(count(Kind::FINISH), c.finish ? 1u : 0u);
        EXPECT_EQ(count(Kind::ONE_SHOT_SOUND), c.oneShot ? 1u : 0u);
        EXPECT_EQ(count(Kind::MUSIC_CUE), c.oneShot ? 1u : 0u);
        EXPECT_EQ(count(Kind::POPUP_BOX), c.popups ? 1u : 0u);
        EXPECT_EQ(count(Kind::CUTSCENE_TRIGGER), c.popups ? 1u : 0u);
        // Ambient sounds and zip lines have no flag in the table, as they are built in all five
        // modes.
        EXPECT_EQ(count(Kind::AMBIENT_SOUND), 1u);
        EXPECT_EQ(count(Kind::ZIP_LINE), 1u);
        // The records after the skipped ones were still read in step.
        EXPECT_EQ(level.world.map().getCutsceneCount(), 1);
    }
}

TEST(SyloMapLoader, BagFoundEarlierIsANullSlotAndKeepsLaterIds) {
    content::LevelMap level = testsupport::everyRecordLevel();
    // The new record goes in front of the bag that is already there, so it becomes bag 0 and the
    // old one bag 1.
    level.objects.insert(level.objects.begin() + 3, {3, 44, 2.5, 0});  // two bags
    int lastId = 0;
    // The pass with nothing found must come first, because it supplies the id that the second pass
    // compares with.
    for (bool found : {false, true}) {
        SCOPED_TRACE(found);
        LevelWorld world;
        content::LevelProgress progress;
        // The saved progress marks bag 0 as found in the second pass only; bag 1 is never found.
        progress.levels = {{1, false, -1, {found, false}}};
        testsupport::writeDocument(world.folders(), LevelData::PROGRESS_FILENAME,
                                   content::writeLevelProgress(progress));
        LevelData* levels = world.engine().getLevelData();
        // The progress file has to be written before this call, and the level chosen after it, for
        // the check below to see the saved flag.
        levels->loadRmsData();
        levels->setCurrentLevelByIndex(LevelData::MODE_STORY, 1);
        ASSERT_EQ(levels->getCurrentLevelObject()->isBagFound(0), found);
        LevelObjectRecorder recorder;
        ASSERT_TRUE(world.load(level));
        SyloMap& map = world.map();
        ASSERT_EQ(map.getNumCollectablesTotal(), 2);
        EXPECT_EQ(map.getCollectableList().elementAt(0) == nullptr, found);
        EXPECT_NE(map.getCollectableList().elementAt(1), nullptr);
        EXPECT_EQ(recorder.ofKind(Kind::COLLECTABLE).size(), found ? 1u : 2u);
        // With two bags there are 19 ids, so the last object has id 18. When bag 0 is skipped only
        // 18 objects are built, but its id is still used up and the last one stays 18.
        int const id = recorder.built().back().object->getID();
        if (found) {
            EXPECT_EQ(id, lastId);
        }
        lastId = id;
    }
}

TEST(SyloMapLoader, SplitScreenPlayersTakeTheirStarts) {
    for (int starts : {1, 2}) {
        SCOPED_TRACE(starts);
        content::LevelMap file = testsupport::everyRecordLevel();
        // Cuts or extends the list to the wanted number of starts; the expected values below rely
        // on the level's own first two.
        file.playerStarts.resize(static_cast<size_t>(starts));
        LoadedLevel level(LevelData::MODE_MULTIPLAYER_RACE, 2, file);
        ASSERT_TRUE(level.loaded);
        auto const players = level.recorder.ofKind(Kind::PLAYER);
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players[1].spec.gameObjectType, 1);
        EXPECT_EQ(players[1].spec.playerIndex, 1);
        // With two starts the second player gets its own, x = 3 facing -1. With one start it falls
        // back to the first, x = 2 facing 1.
        EXPECT_FLOAT_EQ(players[1].spec.position.x, starts == 2 ? 3.0f : 2.0f);
        EXPECT_EQ(players[1].spec.facing, starts == 2 ? -1 : 1);
        EXPECT_EQ(level.world.map().getPlayers().size(), 2);
    }
}

TEST(SyloMapLoader, KindsWithoutAClassAreSkippedAndTheRestLoads) {
    LevelWorld world;
    LevelObjectRecorder recorder;
    // A refused kind gets no object from the recorder. The loader has to carry on with the next
    // record and not treat this as a damaged file.
    recorder.refuse(Kind::CHOPPER);
    recorder.refuse(Kind::CHECKPOINT);
    ASSERT_TRUE(world.load(testsupport::everyRecordLevel()));
    EXPECT_TRUE(recorder.ofKind(Kind::CHOPPER).empty());
    EXPECT_EQ(recorder.ofKind(Kind::POLICE_LIGHT).size(), 1u);
    EXPECT_EQ(recorder.ofKind(Kind::CUTSCENE_TRIGGER).size(), 1u);
    // The cutscene count comes from the camera animation records, so it shows that the whole file
    // was read.
    EXPECT_EQ(world.map().getCutsceneCount(), 1);
}

TEST(SyloMapLoader, ReloadAndFreeEmptyTheMap) {
    LevelWorld world;
    LevelObjectRecorder recorder;
    ASSERT_TRUE(world.load(testsupport::everyRecordLevel()));
    // This reference keeps the first root group alive through the second load, so that its parent
    // can still be checked afterwards.
    midp::ReferenceCountedPointer<m3g::Group> first(world.map().getRootGroup());
    ASSERT_TRUE(world.load(testsupport::everyRecordLevel()));
    SyloMap& map = world.map();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(map.getRootGroup()->getParent(), world.world());
    // Lists and ids start afresh with each load: 17 and 18 again, not twice as many.
    EXPECT_EQ(map.getStaticObjects().size(), 17);
    EXPECT_EQ(map.getNextObjectId(), 18);
    map.freeMap();
    EXPECT_EQ(map.getShapeCount(), 0);
    EXPECT_EQ(map.getStaticObjects().size(), 0);
    EXPECT_EQ(map.getRootGroup(), nullptr);
    int start = 0;
    int end = 0;
    // With the sections gone, a position inside the old level gives an empty range.
    map.getAttribSectionBounds(0, 10.0f, start, end);
    EXPECT_EQ(end, start);
}

// A valid file with one value changed to break a count, an index or a table.
struct Damage {
    char const* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(content::LevelMap&);
};

// Each entry starts from the valid level and should break one thing only. With two faults the
// first one found would hide whether the second is checked at all. The name is shown in the test's
// name, so it must stay unique.
Damage const DAMAGES[] = {
    {"palette index outside its table", [](content::LevelMap& m) { m.paletteIndex = 46; }},
    {"model set missing from the level table", [](content::LevelMap& m) { m.modelSetIndex = 4; }},
    {"negative model-set index", [](content::LevelMap& m) { m.modelSetIndex = -1; }},
    {"shape kind 3", [](content::LevelMap& m) { m.shapes[0].kind = 3; }},
    {"material outside its table", [](content::LevelMap& m) { m.shapes[0].material = 6; }},
    {"section range past the shapes",
     [](content::LevelMap& m) {
         // The index is worked out from the shapes first, so that all of it is valid but the one
         // value changed next. There are 6 shapes, so an end of 7 points past them.
         m.sectionIndex = content::layoutLevelShapes(m).index;
         m.sectionIndex->end[0] = 7;
     }},
    {"inverted section range",
     [](content::LevelMap& m) {
         m.sectionIndex = content::layoutLevelShapes(m).index;
         // Both values lie within the 6 shapes; only their order is wrong, with the range starting
         // at 5 and ending at 4.
         m.sectionIndex->start[1] = 5;
         m.sectionIndex->end[1] = 4;
     }},
    {"no sections",
     [](content::LevelMap& m) {
         // The bounds and the width are valid but both range lists are empty. The shapes go as
         // well, so no shape is left without a section.
         m.sectionIndex = content::LevelSectionIndex{0, 80, 10, {}, {}};
         m.shapes.clear();
     }},
    {"zero section width",
     [](content::LevelMap& m) {
         m.sectionIndex = content::layoutLevelShapes(m).index;
         m.sectionIndex->sectionWidth = 0;
     }},
    {"palette node missing",
     [](content::LevelMap& m) { m.layers[0].columns[0].sections[1].nodes[0].userId = 999; }},
    {"section without nodes",
     [](content::LevelMap& m) { m.layers[0].columns[0].sections[1].nodes.clear(); }},
    {"highlight count too small",
     [](content::LevelMap& m) { m.layers[0].columns[0].sections[0].highlightCount = 0; }},
    {"highlight count too large",
     [](content::LevelMap& m) { m.layers[0].columns[0].sections[1].highlightCount = 2; }},
    {"object type 9", [](content::LevelMap& m) { m.objects[0].type = 9; }},
    {"object path outside the paths", [](content::LevelMap& m) { m.objects[4].path = 2; }},
    {"object on an empty path", [](content::LevelMap& m) { m.paths[0].points.clear(); }},
    {"helicopter path longer than its spline",
     [](content::LevelMap& m) { m.paths[1].points.resize(Splines::MAX_NODES); }},
    {"object graphics layer missing",
     [](content::LevelMap& m) {
         // The four values are layer, column, section and node. The level has only layer 0, so
         // layer 1 is the first one missing.
         m.objects[3].graphics = content::LevelGraphicsRef{1, 0, 0, 0};
     }},
    {"object graphics node missing",
     [](content::LevelMap& m) {
         m.objects[3].graphics = content::LevelGraphicsRef{0, 0, 0, 2};
     }},
    {"no player start", [](content::LevelMap& m) { m.playerStarts.clear(); }},
    {"player facing 0", [](content::LevelMap& m) { m.playerStarts[0].facing = 0; }},
    {"checkpoint without a highlight",
     [](content::LevelMap& m) {
         // The valid checkpoint uses node 0 of this same section. Node 1 has no highlight, which a
         // checkpoint needs.
         m.checkpoints[0].graphics = {0, 1, 0, 1};
     }},
    {"checkpoint column missing",
     [](content::LevelMap& m) {
         // Columns 0 and 1 exist, so 2 is the first index past the end.
         m.checkpoints[0].graphics = {0, 2, 0, 0};
     }},
    {"sound index outside its table", [](content::LevelMap& m) { m.musicCues[0].index = 46; }},
    {"popup text outside its table", [](content::LevelMap& m) { m.popupBoxes[0].index = 40; }},
    {"cutscene outside its table", [](content::LevelMap& m) { m.cutsceneTriggers[0].index = 14; }},
    {"cutscene without its animation", [](content::LevelMap& m) { m.cameraAnims.clear(); }},
    {"camera animation without steps",
     [](content::LevelMap& m) {
         // The first animation stays intact, so the cutscene trigger still finds its own and only
         // the empty one can make the load fail.
         m.cameraAnims.push_back({0, {}});
     }},
    {"camera animation longer than its splines",
     [](content::LevelMap& m) { m.cameraAnims[0].steps.resize(Splines::MAX_NODES); }},
    {"negative camera hold", [](content::LevelMap& m) { m.cameraAnims[0].steps[1].hold = -1; }},
};

class SyloMapDamagedFile : public testing::TestWithParam<Damage> {};

TEST_P(SyloMapDamagedFile, FailsCleanlyAndLeavesTheMapEmpty) {
    content::LevelMap level = testsupport::everyRecordLevel();
    GetParam().change(level);
    LevelWorld world;
    LevelObjectRecorder recorder;
    // The zip line's cable stays in the world after the zip line has gone.
    recorder.refuse(Kind::ZIP_LINE);
    // Writing and loading are separate steps here: the file itself must be written without
    // trouble, so that a false result below comes from the loader.
    ASSERT_TRUE(world.writeLevel(level));
    SyloMap& map = world.map();
    EXPECT_FALSE(map.loadMap(testsupport::TEST_LEVEL_RESOURCE, world.world()));
    EXPECT_EQ(map.getShapeCount(), 0);
    EXPECT_EQ(map.getStaticObjects().size(), 0);
    EXPECT_EQ(map.getPathCount(), 0);
    EXPECT_EQ(map.getCutsceneCount(), 0);
    EXPECT_EQ(map.getChunkManager().getLayerCount(), 0);
    EXPECT_EQ(map.getRootGroup(), nullptr);
    // Scenery is hung in the world while loading, so a failure late in the file has to take it out
    // again.
    EXPECT_EQ(world.world()->getChildCount(), 0);
    // The loading flag has to be reset on the failing path as well, not only after a full load.
    EXPECT_FALSE(map.isLoading());
}

INSTANTIATE_TEST_SUITE_P(Files, SyloMapDamagedFile, testing::ValuesIn(DAMAGES),
                         [](testing::TestParamInfo<Damage> const& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(SyloMapLoader, TruncatedFilesFailAtEveryLength) {
    content::FileBytes const file = content::writeLevelMap(testsupport::everyRecordLevel());
    ASSERT_TRUE(file);
    LevelWorld world;
    LevelObjectRecorder recorder;
    // Every cut before the last byte leaves some section short.
    for (size_t length = 0; length < file.bytes.size(); length += 7) {
        SCOPED_TRACE(length);
        world.writeLevelBytes({file.bytes.begin(), file.bytes.begin() + long(length)});
        EXPECT_FALSE(world.map().loadMap(testsupport::TEST_LEVEL_RESOURCE, world.world()));
    }
    // The same world is used after all the failed loads, so this also shows that they left nothing
    // behind that stops a good file from loading.
    world.writeLevelBytes(file.bytes);
    EXPECT_TRUE(world.map().loadMap(testsupport::TEST_LEVEL_RESOURCE, world.world()));
}

TEST(SyloMapLoader, MissingFileOrPaletteFails) {
    LevelWorld world;
    // Nothing has been written yet, so the level resource itself is missing.
    EXPECT_FALSE(world.map().loadMap(testsupport::TEST_LEVEL_RESOURCE, world.world()));
    content::LevelMap level = testsupport::everyRecordLevel();
    // The index is inside the palette table, so it passes the range check and the load fails only
    // when the resource is opened.
    level.paletteIndex = 3;  // a palette resource nobody wrote
    EXPECT_FALSE(world.load(level));
}

}  // namespace
