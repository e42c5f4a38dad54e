// What the game world's object tests share: a bundle holding the demo game-object table and a
// small asset registry (one box model under every model id, appearance 0), an engine that has
// read both, and a game scene with a world, reachable through the engine.
#pragma once

#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "support/GameFolders.h"

namespace m3g {
class World;
}

namespace testsupport {

class WorldObjects {
public:
    // Model ids the registry answers (0 to MODEL_COUNT - 1), each a copy of one box.
    static constexpr int MODEL_COUNT = 24;

    WorldObjects();
    ~WorldObjects();
    WorldObjects(WorldObjects const&) = delete;
    WorldObjects& operator=(WorldObjects const&) = delete;

    GameFolders& folders() { return m_folders; }
    AppEngine& engine() { return m_engine; }
    SceneGame& scene() { return m_scene; }
    m3g::World* world() const;

private:
    GameFolders m_folders;
    AppEngine m_engine;
    SceneGame m_scene;
};

}  // namespace testsupport
