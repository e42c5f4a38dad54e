// What the player runner's tests and benchmark share: a bundle holding the demo's runners and
// the test level table and palette, an engine that has read them, a recording host with a world
// in place of the game scene (or, for the play screens' tests, a game scene), and a level map
// attached to that host, written by the level writer and loaded through the game's loader,
// whose player starts become the player runners. A script feeds gestures and tilt at given frames
// and the stage records a trace of every frame: the first player's state, position and speed.
#pragma once

#include "content/LevelMapWriter.h"
#include "game/AppEngine.h"
#include "game/SceneGame.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/SyloMap.h"
#include "support/GameFolders.h"
#include "support/LevelMaps.h"
#include "support/RecordingHost.h"

#include <string>
#include <vector>

namespace testsupport {

// One line of a script: what the play screen and the accelerometer hand the game before the
// frame's update.
struct PlayerInput {
    int frame = 0;
    int gestures = 0;  // GameObjectPlayer gesture bits, added to the first player
    bool setTilt = false;
    float tilt = 0.0f;  // the host's filtered device tilt
    float tiltVelocity = 0.0f;
};

struct PlayerTraceRow {
    int frame = 0;
    int state = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float speed = 0.0f;  // forward speed along the facing

    bool operator==(PlayerTraceRow const&) const = default;
};

// Level pieces for scenarios: a flat floor under [x0, x1] with its top at y, boxes, ramps.
content::LevelShape floorShape(float x0, float x1, float y = 0.0f, int attribute = 0);
content::LevelShape boxShape(float x0, float y0, float x1, float y1, int attribute = 0);
// A level of the shapes with one player start (facing +x unless told).
content::LevelMap scenarioLevel(std::vector<content::LevelShape> shapes, float startX, float startY,
                                int facing = 1);

class PlayerStage {
public:
    static constexpr int FRAME_MS = 33;

    // Who the level's objects report to: the recording host, or the game scene.
    enum class Host { RECORDING, SCENE };

    // A story level unless told otherwise (a speed run records a ghost).
    explicit PlayerStage(LevelData::GameMode mode = LevelData::MODE_STORY, int screens = 1,
                         Host host = Host::RECORDING);
    ~PlayerStage();
    PlayerStage(PlayerStage const&) = delete;
    PlayerStage& operator=(PlayerStage const&) = delete;

    GameFolders& folders() { return m_folders; }
    AppEngine& engine() { return m_engine; }
    RecordingHost& host() { return m_host; }
    SceneGame& scene() { return m_scene; }
    SyloMap& map() { return m_map; }

    // Writes the level, loads it and resets it: its players stand in their intros. False (and
    // a test failure) when the writer or the loader refuses it.
    bool load(content::LevelMap const& level, int resourceId = TEST_LEVEL_RESOURCE);
    // Adds the demo levels' palettes to the bundle (before loading a demo level).
    void writeDemoPalettes();
    // Frames until the first player has left its intro (bounded).
    bool skipIntro();
    GameObjectPlayer* player(int screen = 0) const;

    // One frame as the game scene runs it: input, the map's objects, their collisions.
    void frame(PlayerInput const& input = {}, int ms = FRAME_MS);
    // Runs the frames [0, frames) of the script (frame numbers count from this call), tracing
    // every frame.
    std::vector<PlayerTraceRow> run(std::vector<PlayerInput> const& script, int frames,
                                    int ms = FRAME_MS);
    // Runs frames until the first player reaches the state (or the limit): whether it did.
    bool runUntilState(int state, int maxFrames, int ms = FRAME_MS);

    // "state@frame" for every change of state in the trace, for failure messages.
    static std::string states(std::vector<PlayerTraceRow> const& trace);
    static bool passesThrough(std::vector<PlayerTraceRow> const& trace, int state);

private:
    GameFolders m_folders;
    AppEngine m_engine;
    RecordingHost m_host;
    SceneGame m_scene;
    SyloMap m_map;
};

}  // namespace testsupport
