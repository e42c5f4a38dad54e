// What the level benchmarks share: the game's engine and game scene over the demo bundle the
// build made (read-only; documents and caches in a temporary folder), with the tables a level
// load reads, and the demo's level maps found through its level table.
#pragma once

#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/world/SyloMap.h"
#include "generic/ResourceManager.h"
#include "microedition/m3g/World.h"
#include "platform/foundation/Paths.h"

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
        m_scene.setM3GWorld(new m3g::World());
        m_engine->setSceneGame(&m_scene);
    }
    ~DemoLevelWorld() {
        m_engine->setSceneGame(nullptr);
        m_scene.setM3GWorld(nullptr);
        m_engine.reset();
        std::filesystem::remove_all(m_temp);
    }

    m3g::World* world() const { return m_scene.getM3GWorld(); }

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

    // The map that reaches furthest along x, loaded into `map`.
    int loadLongestMap(SyloMap& map) const {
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
    SceneGame m_scene;
};

}  // namespace levelbench
