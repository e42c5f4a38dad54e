// What the game world's object tests share: a bundle holding the demo game-object table and a
// small asset registry (one box model under every model id, appearance 0), an engine that has
// read both, and a recording host with a world in place of the game scene; level maps attached
// to both reach them.
#pragma once

#include "game/AppEngine.h"
#include "support/GameFolders.h"
#include "support/RecordingHost.h"

class SyloMap;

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
    RecordingHost& host() { return m_host; }
    m3g::World* world() const;
    // Hands the map the engine's services and the host, as the game scene does.
    void attach(SyloMap& map);

private:
    GameFolders m_folders;
    AppEngine m_engine;
    RecordingHost m_host;
};

}  // namespace testsupport
