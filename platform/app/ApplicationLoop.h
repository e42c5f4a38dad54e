// Stands in for the device's application main loop: launches the application through the
// driver, then runs the main run loop until the application terminates. Windowed, it pumps
// SDL events (window lifecycle, mouse and touch, keys and game pad); headless, it plays the
// script. SIGINT and SIGTERM end the run as a window close would.
// Limits: one application per process; SDL events are read every 10 ms at most.
#pragma once

#include "platform/app/AppDriver.h"
#include "platform/app/RunLoop.h"
#include "platform/app/Script.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/TouchInput.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class ApplicationLoop {
public:
    struct Options {
        bool windowed = false;
        LaunchOptions launch;
        std::vector<ScriptEvent> script;
        // What the script's shots write: the game's last frame with the views over it, as a
        // landscape RGBA picture; empty while no frame has been drawn.
        std::function<std::vector<uint8_t>()> landscapeFrame;
        // How many frames the game has presented; none: shots take the picture at once.
        std::function<int64_t()> framesDrawn;
    };

    // Touches go to the handler (the GL view) in view coordinates.
    ApplicationLoop(RunLoop& loop, AppDelegate& delegate, TouchInput::Handler touches,
                    Accelerometer& accelerometer = Accelerometer::shared());

    AppDriver& driver() { return m_driver; }

    // Returns when the application has terminated.
    void run(Options const& options);
    // Why the last run's script could not go on (it then ended the run); empty when it went
    // through. Read after run().
    std::string const& scriptFailure() const { return m_scriptFailure; }

    // Plays one SDL event: lifecycle, touch or tilt. False for events nobody wants.
    bool handleEvent(SDL_Event const& event);

    // The game's frame thread calls this before each frame with the frames it has run: the
    // script's events timed up to there are played on the loop thread, and it returns once
    // they have reached the application (at once when none are due), so each lands before the
    // same frame on a machine of any speed. It stops waiting when keepWaiting turns false (a
    // game that is ending) or the loop closes.
    void beforeFrame(int64_t frames, std::function<bool()> const& keepWaiting);

private:
    void playScriptTouch(ScriptEvent const& event);

    RunLoop& m_loop;
    // The script being played, while run() runs; set and read on the loop thread, and read
    // under the lock by beforeFrame.
    std::mutex m_scriptLock;
    ScriptPlayer* m_script = nullptr;
    std::string m_scriptFailure;
    AppDriver m_driver;
    TouchInput m_touches;
    Accelerometer& m_accelerometer;
};

}  // namespace platform
