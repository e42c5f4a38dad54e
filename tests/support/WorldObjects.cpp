/*
 * Builds a small world for object tests out of files written on the spot: a one-box scene, a
 * registry whose models all lead to it, and the demo's object table. The engine member exists
 * before the constructor's body writes those files, so its tables are loaded explicitly
 * afterwards. The host then gets an empty world, and attach connects a map to the engine's
 * services and that host.
 */
#include "support/WorldObjects.h"

#include "content/AssetTableWriter.h"
#include "content/BundleBuilder.h"
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "content/demo/GameObjectTable.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/World.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {
namespace {

constexpr int MODEL_FILE = 37;  // "plane_light.m3g"

std::string boxScene() {
    content::SceneWriter writer;
    content::scene::Shape const box = content::scene::addBox(writer, 1, 1, 1);
    content::scene::Ref const look = writer.add(content::scene::Appearance{});
    content::scene::Ref const mesh = writer.add(box.mesh(look));
    writer.add(content::scene::Group::of({mesh}));
    content::SceneWriter::Output out = writer.write();
    EXPECT_TRUE(out) << out.error;
    return std::string(out.bytes.begin(), out.bytes.end());
}

std::string registry() {
    content::AssetTable table;
    table.polygonModes = {162};
    table.compositingModes = {content::AssetTable::CompositingMode{}};
    // Appearance 0 refers to the single modes above by index; the writer refuses an index with no
    // record behind it.
    table.appearances = {{0, 0, 0}};
    table.files = {MODEL_FILE};
    table.nodes = {{0, -1, false}};
    content::AssetTable::Model model;
    model.duplicate = true;
    // The same record 24 times, so ids 0 to 23 give the same box.
    table.models.assign(WorldObjects::MODEL_COUNT, model);
    content::AssetTableOutput out = content::writeAssetTable(table);
    EXPECT_TRUE(out) << out.error;
    return std::string(out.bytes.begin(), out.bytes.end());
}

}  // namespace

WorldObjects::WorldObjects() {
    content::BundleBuilder bundle(demoSourcesFolder(), m_folders.bundle().path());
    content::demo::writeGameObjectTable(bundle);
    EXPECT_TRUE(bundle.errors().empty());
    // This path and MODEL_FILE name the same file, so they change together.
    m_folders.bundle().write("res/plane_light.m3g", boxScene());
    m_folders.bundle().write("res/m3g_assets.bin", registry());
    m_engine.getGameObjectData()->loadData();
    AppEngine::getM3GAssets()->loadData();
    m_host.setM3GWorld(new m3g::World());
}

WorldObjects::~WorldObjects() = default;

m3g::World* WorldObjects::world() const {
    return m_host.getM3GWorld();
}

void WorldObjects::attach(SyloMap& map) {
    map.attach(m_engine.getLevelServices(), &m_host);
}

}  // namespace testsupport
