// What the game scene's tests and benchmark share: the whole demo bundle (the one the build
// makes), an engine on a hand-moved clock over an OpenGL ES 2.0 screen on Mesa, started the
// way the application starts it (the real start-up scene, until it hands over to the menu),
// and levels started through the engine's scene change, played frame by frame by a script that
// leads the runner along the ground to the finish.
#pragma once

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/objects/GameObjectPlayer.h"
#include "support/EngineScenes.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

class GameSceneStage {
public:
    static constexpr int FRAME_MS = 34;

    // Over the given folders (a second launch finds what the first saved), else its own.
    explicit GameSceneStage(GameFolders* folders = nullptr);
    ~GameSceneStage();
    GameSceneStage(GameSceneStage const&) = delete;
    GameSceneStage& operator=(GameSceneStage const&) = delete;

    // False (with a test failure) when the screen or the start-up did not come up.
    bool ok() const { return m_ok; }
    AppEngine& engine() { return *m_engine; }
    GameFolders& folders() { return *m_folders; }
    ManualFrameClock& clock() { return m_clock; }
    // The game scene while it is the current scene, else null.
    SceneGame* scene() const;

    // Asks for the level and performs the change: the scene is loading afterwards.
    void chooseLevel(LevelData::GameMode mode, int index);
    // Frames until the level is loaded, then the tap that starts it and frames until the
    // scene has left the loading state. False when that does not happen in time.
    bool loadAndTap();
    // One frame: the engine's update, then its paint on the screen (during play only every
    // 16th frame is drawn).
    void frame(int ms = FRAME_MS);
    // Frames until the condition holds (checked before each frame); whether it did.
    bool runUntil(std::function<bool()> const& condition, int maxFrames, int ms = FRAME_MS);
    // A tap as the main thread hands it to the engine, delivered at the next frame.
    void tap(int x, int y, int id = 0);

private:
    std::unique_ptr<GameFolders> m_ownFolders;
    GameFolders* m_folders;
    ManualFrameClock m_clock;
    std::unique_ptr<GlesScreen> m_screen;
    midp::ReferenceCountedPointer<AppEngine> m_engine;
    bool m_ok = false;
    int m_frames = 0;
};

// The first runner of the scene, or null.
GameObjectPlayer* playerOf(SceneGame* scene);

// Leads the runner along the ground towards x (each frame the scene runs whole; the runner's
// own moves are overruled, as a player who never errs), until `done` holds; whether it did.
// At x the runner is put at height y when given.
bool leadTo(GameSceneStage& stage, float toX, std::function<bool()> const& done,
            int maxFrames = 6000, std::optional<float> endY = std::nullopt);

// Plays the started level from the intro camera to the level-complete screen.
void playToTheEnd(GameSceneStage& stage);

}  // namespace testsupport
