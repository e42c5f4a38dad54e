/*
 * Plays scripted touches and tilts on a game-scene stage, frame by frame. A script file is loaded
 * into events, and a hand built on the stage makes the engine current on the display, then hands
 * over each event just before the frame it is due in. The hand also works on process-wide state,
 * the static accelerometer and the process runtime, so its destructor levels the one and leaves
 * the other.
 */
#include "support/GestureScripts.h"

#include "microedition/iphone/AccelerometerIPhone.h"
#include "microedition/iphone/EAGLView.h"
#include "support/BuildPaths.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

namespace {

// The program's view shows the game turned a quarter into the landscape window.
constexpr int LANDSCAPE_ORIENTATION = 2;

// The accelerometer is shared by the process, so a hand levels it at both ends of its life: a tilt
// left by one script must not carry into the next.
void levelTilt() {
    midp::AccelerometerIPhone::getStaticAccelerometer()->setRawXYZ(0.0f, 0.0f, -1.0f);
}

}  // namespace

std::vector<platform::ScriptEvent> levelScript(std::string const& name) {
    std::string const path = std::string(demoSourcesFolder()) + "/scripts/" + name + ".txt";
    std::string error;
    std::optional<std::vector<platform::ScriptEvent>> events = platform::loadScript(path, error);
    EXPECT_TRUE(events.has_value()) << path << ": " << error;
    if (!events)
        return {};
    // A negative frame fails the test, but the event is still returned, and play would deliver it
    // at frame 0.
    for (platform::ScriptEvent const& event : *events)
        EXPECT_GE(event.atFrame, 0) << path << ": every event is timed by frame";
    return std::move(*events);
}

GestureHand::GestureHand(GameSceneStage& stage)
    : m_stage(stage),
      m_runtime(new PlainRuntime()),
      m_midlet(new Midlet()),
      m_touches(
          [this](platform::TouchPhase phase, std::vector<platform::Touch> const& touches) {
              midp::EAGLView::routeTouches(phase, touches, LANDSCAPE_ORIENTATION, m_runtime.get());
          },
          m_clock) {
    midp::Display* display = stage.screen().display();
    m_runtime->setMIDlet(m_midlet.get(), display);
    display->setOrientation(LANDSCAPE_ORIENTATION);
    display->setCurrent(&stage.engine());
    // The 3D views turn their viewport into the landscape screen through the process runtime's
    // current application, as the program's do: without it they fill only a square of it.
    m_process = midp::Runtime::getRuntime();
    if (m_process)
        m_process->addMIDlet(m_midlet.get());
    levelTilt();
}

GestureHand::~GestureHand() {
    levelTilt();
    // m_process holds the runtime joined at construction, so the MIDlet leaves that one even if
    // the process has switched runtimes since.
    if (m_process)
        m_process->removeMIDlet(m_midlet.get());
    // The engine leaves the screen as it would leave the device's: paused.
    m_stage.screen().display()->setCurrent(nullptr);
    m_runtime->destroyMIDlet(m_midlet.get());
}

void GestureHand::deliver(platform::ScriptEvent const& event) {
    auto const x = static_cast<float>(event.x);
    auto const y = static_cast<float>(event.y);
    switch (event.kind) {
        case platform::ScriptEvent::Kind::TouchDown:
            m_touches.pointerDown(event.finger, x, y);
            break;
        case platform::ScriptEvent::Kind::TouchMove:
            m_touches.pointerMove(event.finger, x, y);
            break;
        case platform::ScriptEvent::Kind::TouchUp:
            m_touches.pointerUp(event.finger, x, y);
            break;
        case platform::ScriptEvent::Kind::Tilt:
            // What the accelerometer's delegate does with each sample.
            midp::AccelerometerIPhone::getStaticAccelerometer()->setRawXYZ(
                static_cast<float>(event.x), static_cast<float>(event.y),
                static_cast<float>(event.z));
            break;
        default:
            ADD_FAILURE() << "a gesture script holds touches and tilts only";
            break;
    }
}

// With the last event at frame 40 and `after` at 600, frames 0 to 640 run, and done is asked once
// more before false is returned.
bool GestureHand::play(std::vector<platform::ScriptEvent> const& events,
                       std::function<bool()> const& done, int after) {
    std::vector<platform::ScriptEvent> byFrame = events;
    // The sort is stable so that events of one frame keep their script order, such as a touch down
    // before its up.
    std::stable_sort(byFrame.begin(), byFrame.end(),
                     [](auto const& a, auto const& b) { return a.atFrame < b.atFrame; });
    int64_t const last = byFrame.empty() ? 0 : byFrame.back().atFrame;
    size_t next = 0;
    // m_frames runs on across plays, so each play counts its own frame 0 from here.
    int const start = m_frames;
    for (;;) {
        if (done())
            return true;
        int const frame = m_frames - start;
        if (frame > last + after)
            return false;
        while (next < byFrame.size() && byFrame[next].atFrame <= frame)
            deliver(byFrame[next++]);
        m_stage.frame();
        // The touch input was built on this clock, so touches of successive frames lie FRAME_MS
        // apart on it.
        m_clock.advanceMs(GameSceneStage::FRAME_MS);
        ++m_frames;
    }
}

}  // namespace testsupport
