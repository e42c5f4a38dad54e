// Gesture scripts: a demo level played by touches and tilts alone, in the program's script
// format timed by frames (platform/app/Script.h), one file per level in content/demo/scripts.
// Frame 0 is the first frame at which the level's loading card takes its tap. A script is
// played on a game-scene stage the way a finger and a tilted tablet reach the game in the
// program: touches through the touch input and the view's routing into the runtime, whose
// current displayable is the engine; tilts as the accelerometer hands its samples to the game.
#pragma once

#include "microedition/MIDlet.h"
#include "microedition/Runtime.h"
#include "platform/app/Script.h"
#include "platform/input/TouchInput.h"
#include "support/GameSceneStage.h"
#include "support/ManualClock.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The events of the script of a demo level (its unique name, a suffix for another mode);
// empty, with a test failure, when it does not read.
std::vector<platform::ScriptEvent> levelScript(std::string const& name);

class GestureHand {
public:
    // Makes the stage's engine the current displayable of its screen, as the program's view
    // shows it (the stage makes its own hand once its engine has started).
    explicit GestureHand(GameSceneStage& stage);
    ~GestureHand();
    GestureHand(GestureHand const&) = delete;
    GestureHand& operator=(GestureHand const&) = delete;

    // One touch or tilt, handed to the game now: it acts in the stage's next frame.
    void deliver(platform::ScriptEvent const& event);
    // From frame 0, each frame's events then the frame, until done holds (checked before each
    // frame's events) or `after` frames have passed the last event; whether done held.
    bool play(std::vector<platform::ScriptEvent> const& events, std::function<bool()> const& done,
              int after = 600);
    // Frames played so far.
    int frames() const { return m_frames; }

private:
    class Midlet : public midp::MIDlet {
    public:
        void startApp() override {}
        void pauseApp() override {}
        void destroyApp(bool) override {}
        void receivedNotification(std::map<std::string, std::string>) override {}
    };

    GameSceneStage& m_stage;
    ManualClock m_clock;
    midp::ReferenceCountedPointer<midp::Runtime> m_runtime;
    // The process's runtime, where the hand's application is the current one while it plays.
    midp::ReferenceCountedPointer<midp::Runtime> m_process;
    midp::ReferenceCountedPointer<Midlet> m_midlet;
    platform::TouchInput m_touches;
    int m_frames = 0;
};

}  // namespace testsupport
