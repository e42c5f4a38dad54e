// What the level benchmarks share: the game's engine over the demo bundle the build made
// (read-only; documents and caches in a temporary folder), with the tables a level load reads;
// the tests' recording host in place of the game scene, or a game scene for the benchmarks that
// draw its play screens, both over one world; and the demo's level maps found through its level
// table.
#pragma once

#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/world/SyloMap.h"
#include "generic/ResourceManager.h"
#include "microedition/m3g/World.h"
#include "platform/foundation/Paths.h"
#include "support/RecordingHost.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace levelbench {

class DemoLevelWorld {
public:
    explicit DemoLevelWorld(std::string const& bundle) {
        char pattern[] = "/tmp/skyvault-bench-XXXXXX";
        m_temp = ::mkdtemp(pattern) ? pattern : "/tmp";
        platform::setFolders({bundle, m_temp + "/Documents", m_temp + "/Caches"});
        m_engine = std::make_unique<AppEngine>();
        m_engine->getGameObjectData()->loadData();
        AppEngine::getM3GAssets()->loadData();
        m_engine->getLevelData()->loadData();
        midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
        m_host.setM3GWorld(world);
        m_scene.setM3GWorld(world);
    }
    ~DemoLevelWorld() {
        m_host.setM3GWorld(nullptr);
        m_scene.setM3GWorld(nullptr);
        m_engine.reset();
        std::filesystem::remove_all(m_temp);
    }

    m3g::World* world() const { return m_host.getM3GWorld(); }
    testsupport::RecordingHost& host() { return m_host; }
    SceneGame& scene() { return m_scene; }
    // Hands the map the engine's services and the recording host (or the game scene), as the
    // game scene does.
    void attach(SyloMap& map) { map.attach(m_engine->getLevelServices(), &m_host); }
    void attachToScene(SyloMap& map) { map.attach(m_engine->getLevelServices(), &m_scene); }

    // The single-player maps of the level table.
    std::vector<int> levelMaps() const {
        std::set<int> maps;
        LevelData* levels = m_engine->getLevelData();
        for (int i = 0; i < levels->getLevelNum(); ++i)
            maps.insert(levels->getLevel(i)->getMapResId());
        return {maps.begin(), maps.end()};
    }

    // The map whose file is the largest.
    int largestMap() const {
        int best = -1;
        long bestSize = -1;
        for (int id : levelMaps()) {
            midp::ReferenceCountedPointer<midp::InputStream> file(
                ResourceManager::loadBinaryFile(id));
            if (file && file->size() > bestSize) {
                bestSize = file->size();
                best = id;
            }
        }
        return best;
    }

    // The map that reaches furthest along x, loaded into `map` (attached to the host).
    int loadLongestMap(SyloMap& map) {
        attach(map);
        int best = -1;
        float bestLength = -1;
        for (int id : levelMaps()) {
            if (map.loadMap(id, world()) && map.getMaxX() - map.getMinX() > bestLength) {
                bestLength = map.getMaxX() - map.getMinX();
                best = id;
            }
        }
        return best >= 0 && map.loadMap(best, world()) ? best : -1;
    }

private:
    std::string m_temp;
    std::unique_ptr<AppEngine> m_engine;
    testsupport::RecordingHost m_host;
    SceneGame m_scene;
};

}  // namespace levelbench
