// The asset registry over writer-made scene files in a temporary bundle: nothing loads before
// it is asked for, users share loaded assets, and each cache level lets go of its own hold.
#include "generic/M3GAssets.h"

#include "content/AssetTableWriter.h"
#include "content/ByteWriter.h"
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "game/AppEngine.h"
#include "microedition/DataInputStream.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexBuffer.h"
#include "support/ByteStreams.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::AssetTable;
using content::SceneWriter;
namespace scene = content::scene;
using midp::ReferenceCountedPointer;

// Resource ids of the fixture files (all named by the registry's resource table).
constexpr int CITY_FILE = 178;    // "ui_city.m3g"
constexpr int CAMERA_FILE = 177;  // "ui_camera.m3g"
constexpr int CITY_IMAGE = 144;   // "texture_ui_city.m3g"
// The second image, which the fixture writes as texture_ui_loading_border.m3g.
constexpr int BORDER_IMAGE = 146;
// User ids inside the city file (each is in the registry's id table).
constexpr int WALL = 36;
// Texture groups map this id to a texture, so the glass box can be told apart from the walls.
constexpr int GLASS = 38;
// A node entry with this id picks the tower group alone; an entry with -1 takes the file's whole
// root.
constexpr int TOWER = 1;

std::string bytesOf(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; a failed
// write is reported and the bytes are still returned.
std::string sceneFile(SceneWriter const& writer) {
    SceneWriter::Output out = writer.write();
    EXPECT_TRUE(out) << out.error;
    return bytesOf(out.bytes);
}

// The city: a root group holding a wall box, a glass box and a tower group (user id 1) that
// holds another wall box.
std::string cityScene() {
    SceneWriter writer;
    scene::Appearance wall;
    wall.userId = WALL;
    scene::Appearance glass;
    glass.userId = GLASS;
    // Everything is added before whatever refers to it: appearances first, then meshes, then the
    // groups, with the root last. User ids are set before the add.
    scene::Ref const wallLook = writer.add(wall);
    scene::Ref const glassLook = writer.add(glass);
    // One box shape serves all three meshes, which differ only in the appearance they are given.
    scene::Shape const box = scene::addBox(writer, 1, 2, 1);
    scene::Ref const wallMesh = writer.add(box.mesh(wallLook));
    scene::Ref const glassMesh = writer.add(box.mesh(glassLook));
    scene::Ref const towerWall = writer.add(box.mesh(wallLook));
    scene::Group tower = scene::Group::of({towerWall});
    tower.userId = TOWER;
    scene::Ref const towerGroup = writer.add(tower);
    // The child order matters: it gives the walk order wall, glass, tower wall, and makes child 0
    // a wall mesh, and later tests depend on both.
    writer.add(scene::Group::of({wallMesh, glassMesh, towerGroup}));
    return sceneFile(writer);
}

std::string imageScene(uint8_t red) {
    SceneWriter writer;
    // A 2 by 2 RGB image needs 2 * 2 * 3 = 12 bytes; all of them get the same value.
    writer.add(scene::Image2D::rgb(2, 2, std::vector<uint8_t>(12, red)));
    return sceneFile(writer);
}

// Modes, appearances, images and textures every test shares; tests add groups, files, nodes
// and models.
AssetTable baseTable() {
    AssetTable table;
    // Entries are later named by index. Appearance 1 below is {0, 1, 2}: polygon mode 0, which
    // loads as no culling, compositing mode 1, the blended one, and layer 2.
    table.polygonModes = {162, 160};
    AssetTable::CompositingMode opaque;
    AssetTable::CompositingMode blended;
    blended.depthWrite = false;
    blended.alphaThreshold = 0.25;
    blended.blending = 64;
    table.compositingModes = {opaque, blended};
    table.appearances = {{1, 0, 0}, {0, 1, 2}};
    table.images = {CITY_IMAGE, BORDER_IMAGE};
    // The second entry joins image 1 to appearance 1, with 210 read back as the nearest level
    // filter, 209 as the linear image filter and 228 as the replace function.
    table.textures = {{0, 0, 209, 209, 227}, {1, 1, 210, 209, 228}};
    table.files = {CITY_FILE};
    return table;
}

// Gives each test a fresh registry over a bundle holding the city scene and two images. No camera
// file is written, so a table that names it describes a missing file. The folders are declared
// before the registry and therefore outlive it.
class AssetRegistry : public testing::Test {
protected:
    AssetRegistry() {
        m_folders.bundle().write("res/ui_city.m3g", cityScene());
        m_folders.bundle().write("res/texture_ui_city.m3g", imageScene(200));
        m_folders.bundle().write("res/texture_ui_loading_border.m3g", imageScene(50));
    }

    // Writes the table into the bundle and reads it back through the registry. It works once per
    // registry, because a second loadData does not read the file again. A failed ASSERT leaves
    // only this helper, not the calling test.
    void load(AssetTable const& table) {
        content::AssetTableOutput out = content::writeAssetTable(table);
        ASSERT_TRUE(out) << out.error;
        m_folders.bundle().write("res/m3g_assets.bin", bytesOf(out.bytes));
        m_assets.loadData();
        ASSERT_TRUE(m_assets.isLoaded());
    }

    int fileUses() const { return m_assets.getFileRecord(0)->getUseCount(); }
    // Only looks at the record and loads nothing, so it can be asked before and after a release
    // without changing the result. The same holds for the texture check below.
    bool nodeLoaded(int node) const { return m_assets.getNodeRecord(node)->getNode() != nullptr; }
    bool textureLoaded(int texture) const {
        return m_assets.getTexturedAppearance(texture) != nullptr;
    }

    testsupport::GameFolders m_folders;
    M3GAssets m_assets;
};

// Every submesh appearance below the node, depth first.
void collectAppearances(m3g::Node* node, std::vector<m3g::AppearanceBase*>& out) {
    if (auto* mesh = m3g::m3g_cast<m3g::Mesh>(node)) {
        // Submeshes come in index order and children in child order, so the list can be compared
        // with the order in which the scene was built.
        for (int i = 0; i < mesh->getSubmeshCount(); ++i)
            out.push_back(mesh->getAppearance(i));
    } else if (auto* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            collectAppearances(group->getChild(i), out);
    }
}

TEST_F(AssetRegistry, TheTableBuildsModesAndAppearancesAndLoadsNothingElse) {
    AssetTable table = baseTable();
    // The node is the whole city root, and the model uses it with neither a texture nor a group.
    table.nodes = {{0, -1, false}};
    table.models = {{0, false, false, std::nullopt, std::nullopt}};
    load(table);

    ASSERT_EQ(m_assets.getNumCompositingModes(), 2);
    m3g::CompositingMode* blended = m_assets.getCompositingMode(1);
    EXPECT_FALSE(blended->isDepthWriteEnabled());
    EXPECT_TRUE(blended->isDepthTestEnabled());
    EXPECT_FLOAT_EQ(blended->getAlphaThreshold(), 0.25f);
    EXPECT_EQ(blended->getBlending(), m3g::CompositingMode::ALPHA);
    m3g::Appearance* second = m_assets.getAppearance(1);
    EXPECT_EQ(second->getCompositingMode(), blended);
    EXPECT_EQ(second->getPolygonMode()->getCulling(), m3g::PolygonMode::CULL_NONE);
    EXPECT_EQ(second->getLayer(), 2);
    // The table has two appearances, so 2 is the first index past the end; lookups answer null
    // there and for negative indices.
    EXPECT_EQ(m_assets.getAppearance(2), nullptr);
    EXPECT_EQ(m_assets.getCompositingMode(-1), nullptr);

    // Described, not loaded.
    EXPECT_EQ(fileUses(), 0);
    EXPECT_FALSE(nodeLoaded(0));
    EXPECT_FALSE(textureLoaded(0));
    EXPECT_EQ(m_assets.getImageRecord(0)->getUseCount(), 0);

    // A second loadData reads nothing again.
    m_folders.bundle().write("res/m3g_assets.bin", "");
    // The file is now empty, so reading it again would lose the two compositing modes.
    m_assets.loadData();
    EXPECT_EQ(m_assets.getNumCompositingModes(), 2);
}

TEST_F(AssetRegistry, ATexturedAppearanceDuplicatesItsBaseAroundTheImage) {
    load(baseTable());
    // The second argument is a mask of cache levels. The load adds bit 4 as a hold, and the
    // returned pointer belongs to the registry.
    m3g::Appearance* textured = m_assets.loadTexturedAppearance(1, 4);
    ASSERT_NE(textured, nullptr);
    EXPECT_NE(textured, m_assets.getAppearance(1));
    EXPECT_EQ(textured->getCompositingMode(), m_assets.getCompositingMode(1));
    m3g::Texture2D* texture = textured->getTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getLevelFilter(), m3g::Texture2D::FILTER_NEAREST);
    EXPECT_EQ(texture->getImageFilter(), m3g::Texture2D::FILTER_LINEAR);
    EXPECT_EQ(texture->getBlending(), m3g::Texture2D::FUNC_REPLACE);
    EXPECT_EQ(texture->getImage(), m_assets.getImageRecord(1)->getImage());
    // Asking again under 8 adds a second bit to the same object. The image keeps a use count of 1,
    // because the texture holds it once however many levels hold the texture.
    EXPECT_EQ(m_assets.loadTexturedAppearance(1, 8), textured);  // shared
    EXPECT_EQ(m_assets.getImageRecord(1)->getUseCount(), 1);

    // The mask goes from 4 | 8 = 12 to 8, so the texture stays. Freeing 8 leaves 0, and then both
    // the appearance and its image go.
    m_assets.freeCaches(4);
    EXPECT_EQ(m_assets.getTexturedAppearance(1), textured);
    m_assets.freeCaches(8);
    EXPECT_EQ(m_assets.getTexturedAppearance(1), nullptr);
    EXPECT_EQ(m_assets.getImageRecord(1)->getImage(), nullptr);
}

TEST_F(AssetRegistry, ANodeNamedByTwoModelsGivesTheFirstACopyAndTheLastTheSharedInstance) {
    AssetTable table = baseTable();
    table.nodes = {{0, TOWER, false}};
    // Two models name node 0. The first one loaded must leave the shared instance untouched for
    // the other, so it gets a copy; the last one can take the instance itself.
    table.models = {{0, false, false, std::nullopt, std::nullopt},
                    {0, false, false, std::nullopt, std::nullopt}};
    load(table);

    // The copy is kept in a counted pointer because the test owns it. The shared instance is held
    // by the registry and is not used after the release below.
    ReferenceCountedPointer<m3g::Node> first(m_assets.loadModel(0, 4));
    ASSERT_NE(first.get(), nullptr);
    m3g::Node* shared = m_assets.getNodeRecord(0)->getNode();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(first.get(), shared);
    EXPECT_EQ(shared->getUserID(), TOWER);
    EXPECT_EQ(shared->getParent(), nullptr);  // detached from the file's tree
    EXPECT_EQ(m_assets.loadModel(1, 4), shared);
    // Both models go through one node record, which holds the file once, so the count is 1 and not
    // 2.
    EXPECT_EQ(fileUses(), 1);

    m_assets.freeCaches(4);
    EXPECT_FALSE(nodeLoaded(0));
    EXPECT_EQ(fileUses(), 0);
    // When the last node lets go of the file, its parsed root is dropped too.
    EXPECT_EQ(m_assets.getFileRecord(0)->getRoot(), nullptr);
}

TEST_F(AssetRegistry, UniqueNodesAndLoadNodeAlwaysGiveCopies) {
    AssetTable table = baseTable();
    // Node 0 is marked unique and node 1 is not. Only one model names node 0, so without the mark
    // that model would be the last user and receive the shared instance.
    table.nodes = {{0, -1, true}, {0, TOWER, false}};
    table.models = {{0, false, false, std::nullopt, std::nullopt}};
    load(table);

    ReferenceCountedPointer<m3g::Node> onlyModel(m_assets.loadModel(0, 2));
    EXPECT_NE(onlyModel.get(), m_assets.getNodeRecord(0)->getNode());

    // loadNode takes no mask, so the registry keeps nothing for it: each call returns a separate
    // copy that lives as long as the caller holds it.
    ReferenceCountedPointer<m3g::Node> a(m_assets.loadNode(1));
    ReferenceCountedPointer<m3g::Node> b(m_assets.loadNode(1));
    ASSERT_NE(a.get(), nullptr);
    ASSERT_NE(b.get(), nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getUserID(), TOWER);
    EXPECT_FALSE(nodeLoaded(1));  // nothing holds the shared instance between the calls
    EXPECT_EQ(fileUses(), 1);     // the unique model's node still holds the file

    // With a mask the shared instance stays loaded under level 16, yet the caller still receives a
    // copy.
    ReferenceCountedPointer<m3g::Node> cached(m_assets.loadNodeCached(1, 16));
    EXPECT_TRUE(nodeLoaded(1));
    EXPECT_NE(cached.get(), m_assets.getNodeRecord(1)->getNode());
    m_assets.freeCaches(16);
    EXPECT_FALSE(nodeLoaded(1));
    // Level 2 was the unique model's, the last hold on the city file.
    m_assets.freeCaches(2);
    EXPECT_EQ(fileUses(), 0);
}

// Models loaded under some masks, then masks freed one after another: the model (and its node)
// stays loaded while any of its bits remains.
TEST_F(AssetRegistry, ReleasePerCacheLevel) {
    // One run: the model is loaded once per load mask, then each free mask is applied in turn. The
    // last list needs one entry for each free mask, since both are read with the same index.
    struct Case {
        char const* name;
        std::vector<int> loadMasks;
        std::vector<int> freeMasks;
        std::vector<bool> loadedAfterEachFree;
    };
    // Load masks add up and free masks take bits away. For "other level freed" the hold is 2:
    // freeing 16 and then 4 changes nothing, and freeing 2 empties it. For "freeing several bits"
    // 2 and 16 make 18, and a single free of 18 clears both.
    Case const cases[] = {
        {"one level", {4}, {4}, {false}},
        {"palette freed first", {4, 8}, {8, 4}, {true, false}},
        {"game freed first", {4, 8}, {4, 8}, {true, false}},
        {"both bits at once", {4 | 8}, {8, 4}, {true, false}},
        {"other level freed", {2}, {16, 4, 2}, {true, true, false}},
        {"freeing several bits", {2, 16}, {2 | 16}, {false}},
        {"freed twice", {4}, {4, 4}, {false, false}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own registry, as one that has loaded its table does not load it
        // again and could carry holds over from the case before.
        M3GAssets assets;
        AssetTable table = baseTable();
        table.nodes = {{0, -1, false}};
        table.models = {{0, false, false, std::nullopt, 0}};
        // Texture 0 is the group's default and texture 1 is for the glass id, so loading the model
        // also loads both textures and their images.
        table.textureGroups = {{0, {{1, GLASS}}}};
        content::AssetTableOutput out = content::writeAssetTable(table);
        ASSERT_TRUE(out) << out.error;
        m_folders.bundle().write("res/m3g_assets.bin", bytesOf(out.bytes));
        assets.loadData();
        for (int mask : c.loadMasks)
            ASSERT_NE(assets.loadModel(0, mask), nullptr);
        for (size_t i = 0; i < c.freeMasks.size(); ++i) {
            assets.freeCaches(c.freeMasks[i]);
            bool const loaded = c.loadedAfterEachFree[i];
            // The model, node, group, texture, file and image must all go at the same step. The
            // use counts never pass 1, even when two masks load the model, and a second free must
            // not take them below 0.
            EXPECT_EQ(assets.getModelRecord(0)->getLoadedNode() != nullptr, loaded) << i;
            EXPECT_EQ(assets.getNodeRecord(0)->getNode() != nullptr, loaded) << i;
            EXPECT_EQ(assets.getTextureGroupRecord(0)->isLoaded(), loaded) << i;
            EXPECT_EQ(assets.getTexturedAppearance(0) != nullptr, loaded) << i;
            EXPECT_EQ(assets.getFileRecord(0)->getUseCount(), loaded ? 1 : 0) << i;
            EXPECT_EQ(assets.getImageRecord(0)->getUseCount(), loaded ? 1 : 0) << i;
        }
    }
}

TEST_F(AssetRegistry, ATextureStaysWhileEitherItsGroupOrItsMaskHoldsIt) {
    AssetTable table = baseTable();
    table.textureGroups = {{0, {{1, GLASS}}}};
    load(table);

    ASSERT_NE(m_assets.loadTextureGroup(0, 2), nullptr);
    ASSERT_NE(m_assets.loadTexturedAppearance(1, 4), nullptr);
    // The count is 1 although two holders exist: it covers the group's hold, while the hold of
    // level 4 is kept in the mask. The texture goes only when both are gone.
    EXPECT_EQ(m_assets.getTextureRecord(1)->getInternalRefCount(), 1);

    m_assets.freeCaches(2);  // the group goes, the mask still holds texture 1
    // Texture 0 was held by the group alone and goes with it.
    EXPECT_FALSE(m_assets.getTextureGroupRecord(0)->isLoaded());
    EXPECT_FALSE(textureLoaded(0));
    EXPECT_TRUE(textureLoaded(1));
    m_assets.freeCaches(4);
    EXPECT_FALSE(textureLoaded(1));

    // The other order.
    m_assets.loadTextureGroup(0, 2);
    m_assets.loadTexturedAppearance(1, 4);
    // Now the mask is cleared first, and the group's counted hold has to keep texture 1 loaded by
    // itself.
    m_assets.freeCaches(4);
    EXPECT_TRUE(textureLoaded(1));
    m_assets.freeCaches(2);
    EXPECT_FALSE(textureLoaded(1));
    EXPECT_EQ(m_assets.getImageRecord(1)->getUseCount(), 0);
}

TEST_F(AssetRegistry, ModelsAreDressedByTheirGroupAndCommitted) {
    AssetTable table = baseTable();
    table.nodes = {{0, -1, false}};
    // Two entries name the glass id. The wall id is in neither, so walls get the default, texture
    // 0.
    table.textureGroups = {{0, {{1, GLASS}, {0, GLASS}}}};
    table.models = {{0, true, true, std::nullopt, 0}};
    load(table);

    ReferenceCountedPointer<m3g::Node> city(m_assets.loadModel(0, 2));
    ASSERT_NE(city.get(), nullptr);
    // The registry keeps its own loaded node, and the caller gets another one that must be dressed
    // and committed as well.
    EXPECT_NE(city.get(), m_assets.getModelRecord(0)->getLoadedNode());  // a duplicating model
    std::vector<m3g::AppearanceBase*> looks;
    collectAppearances(city, looks);
    m3g::Appearance* wall = m_assets.getTexturedAppearance(0);
    m3g::Appearance* glass = m_assets.getTexturedAppearance(1);
    // Wall, glass, then the tower's wall; the first mapping of the glass id wins.
    EXPECT_EQ(looks, (std::vector<m3g::AppearanceBase*>{wall, glass, wall}));
    // The static cast relies on the node being the file's root, which is a group. Its child 0 is
    // the first wall box.
    auto* firstMesh = m3g::m3g_cast<m3g::Mesh>(static_cast<m3g::Group*>(city.get())->getChild(0));
    ASSERT_NE(firstMesh, nullptr);
    EXPECT_FALSE(firstMesh->isMutable());
}

TEST_F(AssetRegistry, AModelWithATextureIsDressedWithItAlone) {
    AssetTable table = baseTable();
    table.nodes = {{0, TOWER, false}, {0, -1, false}};
    // A group with no mappings dresses everything with its default, texture 0, which tells it
    // apart from the model's own texture 1.
    table.textureGroups = {{0, {}}};
    // Model 0 names texture 1 and the group; model 1 holds the group for itself.
    table.models = {{0, false, false, 1, 0}, {1, false, false, std::nullopt, 0}};
    load(table);

    ReferenceCountedPointer<m3g::Node> tower(m_assets.loadModel(0, 4));
    std::vector<m3g::AppearanceBase*> looks;
    collectAppearances(tower, looks);
    // The tower holds a single box, so the walk finds one appearance. The model's own texture
    // wins, and the group it also names is not even loaded.
    EXPECT_EQ(looks, (std::vector<m3g::AppearanceBase*>{m_assets.getTexturedAppearance(1)}));
    EXPECT_FALSE(m_assets.getTextureGroupRecord(0)->isLoaded());

    ReferenceCountedPointer<m3g::Node> city(m_assets.loadModel(1, 2));
    EXPECT_TRUE(m_assets.getTextureGroupRecord(0)->isLoaded());
    // Freeing the textured model gives back only its texture: the group stays with model 1.
    m_assets.freeCaches(4);
    EXPECT_TRUE(m_assets.getTextureGroupRecord(0)->isLoaded());
    EXPECT_FALSE(textureLoaded(1));
    m_assets.freeCaches(2);
    EXPECT_FALSE(m_assets.getTextureGroupRecord(0)->isLoaded());
}

TEST_F(AssetRegistry, OnlyMarkerOneIntroducesATextureIndex) {
    AssetTable table = baseTable();
    table.nodes = {{0, -1, false}};
    AssetTable::Model model;
    // This marker is written for a model that has no texture index. A reader that took any nonzero
    // value as the sign of an index would swallow bytes of what follows and misread the next
    // model, so the count and both loads are checked.
    model.absentMarker = 2;
    table.models = {model, {0, false, false, 0, std::nullopt}};
    load(table);
    ASSERT_EQ(m_assets.getNumModels(), 2);
    ReferenceCountedPointer<m3g::Node> plain(m_assets.loadModel(0, 2));
    EXPECT_FALSE(textureLoaded(0));
    ReferenceCountedPointer<m3g::Node> dressed(m_assets.loadModel(1, 2));
    EXPECT_TRUE(textureLoaded(0));
}

TEST_F(AssetRegistry, MissingFilesAndNodesLoadNothingAndHoldNothing) {
    AssetTable table = baseTable();
    table.files = {CITY_FILE, CAMERA_FILE};
    table.images = {CITY_IMAGE, 101};               // no such file in the bundle
    table.nodes = {{0, 2, false}, {1, -1, false}};  // no user id 2; no camera file
    table.models = {{0, false, false, std::nullopt, std::nullopt},
                    {1, false, false, std::nullopt, std::nullopt}};
    load(table);
    // The city file opens but has no such node, so the hold taken on it during the attempt must be
    // given back; the count of 0 below shows that. Model 1 fails earlier, as its file is missing.
    EXPECT_EQ(m_assets.loadModel(0, 4), nullptr);
    EXPECT_EQ(m_assets.loadModel(1, 4), nullptr);
    EXPECT_EQ(m_assets.loadNode(1), nullptr);
    EXPECT_EQ(m_assets.getFileRecord(0)->getUseCount(), 0);
    EXPECT_EQ(m_assets.getFileRecord(1)->getUseCount(), 0);
    EXPECT_EQ(m_assets.loadTexturedAppearance(1, 4), nullptr);
    EXPECT_EQ(m_assets.getImageRecord(1)->getUseCount(), 0);
    // Nodes, models and textures have two entries each, so 2 is just past the end. There are no
    // texture groups, so every index is out of range for them.
    for (int i : {-1, 2, 100}) {
        EXPECT_EQ(m_assets.loadModel(i, 4), nullptr);
        EXPECT_EQ(m_assets.loadNode(i), nullptr);
        EXPECT_EQ(m_assets.loadNodeCached(i, 4), nullptr);
        EXPECT_EQ(m_assets.loadTextureGroup(i, 4), nullptr);
        EXPECT_EQ(m_assets.loadTexturedAppearance(i, 4), nullptr);
    }
    // No load succeeded, so the release has to cope with finding no holds.
    m_assets.freeCaches(4);
}

// Files that break their own counts or indices load as an empty registry.
TEST(AssetRegistryFile, BadTablesLoadAsEmpty) {
    // Builds a small valid table with one group, one node and one model; most of the bad cases
    // below are made by damaging its bytes.
    auto valid = [] {
        AssetTable table = baseTable();
        table.textureGroups = {{0, {{1, GLASS}}}};
        table.nodes = {{0, -1, false}};
        table.models = {{0, false, false, std::nullopt, 0}};
        return table;
    };
    std::vector<uint8_t> const good = content::writeAssetTable(valid()).bytes;
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Everything before the models can be read, so this shows that parts already read are dropped
    // as well.
    cases.push_back({"cut in the models", {good.begin(), good.end() - 3}});
    std::vector<uint8_t> huge = good;
    // The count is a big-endian 16-bit value, so changing its high byte turns 2 (00 02) into FF
    // 02, which is 65282 entries.
    huge[0] = 0xFF;  // a polygon-mode count far beyond the file
    cases.push_back({"count past the end", huge});
    std::vector<uint8_t> culling = good;
    // Bytes 2 and 3 are the first polygon mode's culling index. It changes from 0 to 2, one past
    // the last entry.
    culling[3] = 2;  // culling index 2 of a two-entry table
    cases.push_back({"culling index", culling});
    std::vector<uint8_t> negative = good;
    // The index is signed: 80 00 reads as -32768, which a check against the upper bound alone
    // would let through.
    negative[2] = 0x80;
    cases.push_back({"negative culling index", negative});
    // An appearance naming a compositing mode that does not exist.
    content::ByteWriter bytes;
    // Written by hand in file order: one polygon mode, no compositing modes, then one appearance
    // made of a polygon mode, a compositing mode and a layer.
    bytes.u16(1);
    bytes.i16(0);  // polygon mode: culling none
    bytes.u16(0);  // no compositing modes
    bytes.u16(1);
    bytes.i16(0);
    bytes.i16(3);  // compositing mode 3
    bytes.i16(0);
    cases.push_back({"appearance index", bytes.take()});
    cases.push_back({"valid", good});

    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(c.bytes));
        ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
        M3GAssets assets;
        // This overload reads from a stream and reports success, so no bundle is needed.
        bool const ok = assets.loadData(*in);
        bool const expectOk = std::string(c.name) == "valid";
        EXPECT_EQ(ok, expectOk);
        // The valid table gives one model and two appearances; a rejected one must give 0 for
        // both, with no half-filled lists left behind.
        EXPECT_EQ(assets.getNumModels(), expectOk ? 1 : 0);
        EXPECT_EQ(assets.getNumAppearances(), expectOk ? 2 : 0);
        EXPECT_EQ(assets.getPolygonMode(0) != nullptr, expectOk);
        EXPECT_EQ(assets.loadModel(0, 2), nullptr);  // no bundle: nothing to load either way
        assets.freeCaches(2);
    }
}

TEST(AssetRegistryEngine, TheEngineHoldsTheOneRegistry) {
    // Needs a moment when no engine exists. Building one creates the registry, but does not load
    // its table.
    EXPECT_EQ(AppEngine::getM3GAssets(), nullptr);
    AppEngine engine;
    ASSERT_NE(AppEngine::getM3GAssets(), nullptr);
    EXPECT_EQ(engine.getM3GAssets(), AppEngine::getM3GAssets());
    EXPECT_FALSE(AppEngine::getM3GAssets()->isLoaded());
}

TEST(AssetRegistryWalks, AppearancesColoursAlphaAndCommitReachSkeletonMeshes) {
    ReferenceCountedPointer<m3g::Group> root(new m3g::Group());
    // The scene has one mesh directly under the root, one skinned mesh with two submeshes, and one
    // mesh inside its skeleton. The skeleton is set on the skinned mesh and is not an ordinary
    // child, so a walk over group children alone would miss it.
    auto* skinned = new m3g::SkinnedMesh();
    skinned->setSubmeshCount(2);
    auto* skeleton = new m3g::Group();
    auto* inSkeleton = new m3g::Mesh(1, 0);
    auto* vertices = new m3g::VertexBuffer();
    inSkeleton->setVertexBuffer(vertices);
    skeleton->addChild(inSkeleton);
    skinned->setSkeleton(skeleton);
    root->addChild(skinned);
    // Kept in a counted pointer because the node later leaves its parents, which would otherwise
    // hold the only references, and its count is checked at the end.
    ReferenceCountedPointer<m3g::Mesh> plain(new m3g::Mesh(1, 0));
    root->addChild(plain);

    ReferenceCountedPointer<m3g::Appearance> look(new m3g::Appearance());
    M3GAssets::applyAppearance(root, look);
    EXPECT_EQ(skinned->getAppearance(0), look.get());
    EXPECT_EQ(skinned->getAppearance(1), look.get());
    EXPECT_EQ(inSkeleton->getAppearance(0), look.get());
    EXPECT_EQ(plain->getAppearance(0), look.get());

    // Half-transparent red as ARGB. Only the skeleton's mesh was given a vertex buffer, so the
    // walk also has to pass meshes without one. The constant does not fit a signed int, hence the
    // cast in the check.
    M3GAssets::applyColor(root, 0x80FF0000);
    EXPECT_EQ(vertices->getDefaultColor(), static_cast<int>(0x80FF0000));
    M3GAssets::applyAlphaFactor(root, 0.5f);
    EXPECT_FLOAT_EQ(inSkeleton->getAlphaFactor(), 0.5f);
    EXPECT_FLOAT_EQ(plain->getAlphaFactor(), 0.5f);
    EXPECT_FLOAT_EQ(root->getAlphaFactor(), 1.0f);  // groups are passed through

    // A group appearance map: the user id of the current appearance picks the replacement.
    M3GAssets_AppGroup group(2);
    ReferenceCountedPointer<m3g::Appearance> first(new m3g::Appearance());
    ReferenceCountedPointer<m3g::Appearance> second(new m3g::Appearance());
    ReferenceCountedPointer<m3g::Appearance> fallback(new m3g::Appearance());
    EXPECT_TRUE(group.addElement(0, first));
    EXPECT_TRUE(group.addElement(0, second));
    EXPECT_FALSE(group.addElement(5, second));  // full
    group.setDefaultAppearance(fallback);
    EXPECT_EQ(group.getAppearance(0), first.get());
    EXPECT_EQ(group.getAppearance(7), fallback.get());
    // The meshes wear the earlier look, whose user id was never set and is 0, so they change to
    // the first appearance.
    M3GAssets::applyAppearanceGroup(root, group);
    EXPECT_EQ(plain->getAppearance(0), first.get());

    // Orphaning and adding move a node between groups and keep it alive.
    ReferenceCountedPointer<m3g::Group> other(new m3g::Group());
    // The node still has a parent here, so adding it must also take it out of the root, whose
    // children drop from two to one.
    M3GAssets::addNode(other, plain);
    EXPECT_EQ(root->getChildCount(), 1);
    EXPECT_EQ(other->getChild(0), plain.get());
    M3GAssets::orphanNode(plain);
    EXPECT_EQ(other->getChildCount(), 0);
    // All three helpers accept null and do nothing.
    M3GAssets::orphanNode(nullptr);
    M3GAssets::cacheSkinTransforms(nullptr);
    M3GAssets::commit(nullptr);
    EXPECT_EQ(plain->getRefCount(), 1);  // only the test's hold is left
}

}  // namespace
