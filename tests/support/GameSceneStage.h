// What the game scene's tests and benchmark share: the whole demo bundle (the one the build
// makes), an engine on a hand-moved clock over an OpenGL ES 2.0 screen on Mesa, started the
// way the application starts it (the real start-up scene, until it hands over to the menu or
// to the level an armed auto-start names, with a fresh install's options), and levels started
// through the engine's scene change, played frame by frame by their gesture scripts
// (support/GestureScripts.h) through a player's hand. Every level starts from the same random
// numbers. Launched as the application, the stage is the program's launch and exit without its
// process (runApplication): the tests of the player's saves and of the start-up's hand-overs run a
// table of launches in one process.
#pragma once

#include "game/AppEngine.h"
#include "game/LanternApp.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/objects/GameObjectPlayer.h"
#include "support/EngineScenes.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

class GestureHand;

class GameSceneStage {
public:
    static constexpr int FRAME_MS = 34;

    enum class Launch {
        // The engine alone, with a fresh install's options.
        ENGINE,
        // The engine the application object makes, which reads the player's saves in the
        // documents folder as the program's launch does; the stage's end pauses and destroys
        // the application, which writes them back as the program's exit does.
        APPLICATION,
    };

    // Over the given folders (a second launch finds what the first saved), else its own.
    explicit GameSceneStage(GameFolders* folders = nullptr, Launch launch = Launch::ENGINE);
    ~GameSceneStage();
    GameSceneStage(GameSceneStage const&) = delete;
    GameSceneStage& operator=(GameSceneStage const&) = delete;

    // False (with a test failure) when the screen or the start-up did not come up.
    bool ok() const { return m_ok; }
    AppEngine& engine() { return *m_engine; }
    GameFolders& folders() { return *m_folders; }
    ManualFrameClock& clock() { return m_clock; }
    GlesScreen& screen() { return *m_screen; }
    // The touches and tilts of a player's hand, on their way through the program's input path.
    GestureHand& hand() { return *m_hand; }
    // The game scene while it is the current scene, else null.
    SceneGame* scene() const;

    // Asks for the level and performs the change: the scene is loading afterwards.
    void chooseLevel(LevelData::GameMode mode, int index);
    // Frames until the level is loaded and its card takes a tap; false (with a test failure)
    // when that does not happen in time.
    bool loaded();
    // Then the tap that starts it and frames until the scene has left the loading state.
    bool loadAndTap();
    // One frame: the engine's update, then its paint on the screen (during play only every
    // 16th frame is drawn, or every nth as set below).
    void frame(int ms = FRAME_MS);
    // How many play frames go to one drawn on the screen; a long play through many levels
    // draws each of them often enough at a sparser pace.
    void setPlayDrawInterval(int frames) { m_playDrawInterval = frames; }
    // The same for the frames outside a level (the menu's screens), every one drawn unless set.
    void setMenuDrawInterval(int frames) { m_menuDrawInterval = frames; }
    // Frames until the condition holds (checked before each frame); whether it did.
    bool runUntil(std::function<bool()> const& condition, int maxFrames, int ms = FRAME_MS);
    // A tap as the main thread hands it to the engine, delivered at the next frame.
    void tap(int x, int y, int id = 0);

private:
    std::unique_ptr<GameFolders> m_ownFolders;
    GameFolders* m_folders;
    ManualFrameClock m_clock;
    std::unique_ptr<GlesScreen> m_screen;
    midp::ReferenceCountedPointer<LanternApp> m_app;
    midp::ReferenceCountedPointer<AppEngine> m_engine;
    std::unique_ptr<GestureHand> m_hand;
    bool m_ok = false;
    int m_frames = 0;
    int m_playDrawInterval = 16;
    int m_menuDrawInterval = 1;
};

// What a launch of the application said and how far it came.
struct ApplicationRun {
    // Whether the start-up handed over.
    bool handedOver = false;
    // Its standard output, then its log (standard error).
    std::string said;
};

// Launches the application over the folders (their bundle the demo's, unless already made), runs
// `whileRunning` on the stage once the start-up has handed over, then exits. The test's own
// output is captured meanwhile too: `whileRunning` gathers what the test checks afterwards.
ApplicationRun runApplication(GameFolders& folders,
                              std::function<void(GameSceneStage&)> const& whileRunning);

// The first runner of the scene, or null.
GameObjectPlayer* playerOf(SceneGame* scene);

// The gesture script of the current level in its game mode: the level's unique name, with
// "_speed_run" for a speed run.
std::string levelScriptName();

// Plays the loaded level (its card waiting for the tap) by its gesture script until its
// results window shows: the end-of-level window, or the two-player results.
void playToTheEnd(GameSceneStage& stage);
// Whether the level's results window shows.
bool resultsShow(GameSceneStage& stage);

}  // namespace testsupport
