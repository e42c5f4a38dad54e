/*
 * Runs the application loop against a recording delegate and checks what reaches the delegate, the
 * touch callback and the accelerometer. Input comes by two routes: scripts played by run(), timed
 * in milliseconds or by frame, and SDL events handed straight to handleEvent(). The frame-timed
 * test adds a second thread that calls beforeFrame(), so its records are kept under a lock. The
 * last test follows arrow keys and a stick through the run loop's clock to the tilt computed from
 * the raw sample.
 */
#include "platform/app/ApplicationLoop.h"

#include "microedition/iphone/AccelerometerIPhone.h"
#include "support/ManualClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::Touch;
using platform::TouchPhase;

namespace {

class CountingDelegate : public platform::AppDelegate {
public:
    bool didFinishLaunching(platform::LaunchOptions const&) override { return record("launch"); }
    void didBecomeActive() override { record("active"); }
    void willResignActive() override { record("resign"); }
    void didEnterBackground() override { record("background"); }
    void willEnterForeground() override { record("foreground"); }
    void willTerminate() override { record("terminate"); }
    void didReceiveMemoryWarning() override { record("memory"); }
    bool handleOpenURL(std::string const&) override { return record("url"); }
    void didReceiveRemoteNotification(platform::Value const&) override { record("push"); }
    // Returns true so that the callbacks with a bool result can record and report success in one
    // expression.
    bool record(std::string call) {
        calls.push_back(std::move(call));
        return true;
    }
    std::vector<std::string> calls;
};

}  // namespace

// The script has no resign or background line: both calls come from terminate, which takes the
// application through them first. The touch keeps landscape coordinates in the script and arrives
// turned, x being 768 - 200 = 568 and y the landscape x of 100.
TEST(ApplicationLoop, HeadlessRunPlaysTheScriptUntilItTerminates) {
    platform::RunLoop loop;
    CountingDelegate delegate;
    std::vector<std::pair<TouchPhase, Touch>> touches;
    platform::Accelerometer accelerometer(&loop);
    platform::ApplicationLoop application(
        loop, delegate,
        [&](TouchPhase phase, std::vector<Touch> const& t) { touches.emplace_back(phase, t[0]); },
        accelerometer);
    std::string error;
    platform::ApplicationLoop::Options options;
    options.script = *platform::parseScript(
        "5 touch down 100 200 3\n6 touch up 100 200 3\n7 tilt 0.1 0.2 -0.9\n8 memory\n"
        "9 terminate\n",
        error);
    application.run(options);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "active", "memory", "resign",
                                                        "background", "terminate"}));
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].first, TouchPhase::Began);
    EXPECT_EQ(touches[0].second.x, 568);  // landscape (100, 200) on the portrait view
    EXPECT_EQ(touches[0].second.y, 100);
    EXPECT_DOUBLE_EQ(accelerometer.currentSample().y, 0.2);
}

namespace {

// Starts the game's stand-in frame thread when the launch finishes, as the game's engine does.
class FramesDelegate : public CountingDelegate {
public:
    bool didFinishLaunching(platform::LaunchOptions const& options) override {
        if (onLaunch)
            onLaunch();
        return CountingDelegate::didFinishLaunching(options);
    }
    std::function<void()> onLaunch;
};

}  // namespace

// A script timed by frames: each event reaches the application on the loop thread before the
// frame it names, whatever the two threads' pace, and a tilt reaches the game at once.
TEST(ApplicationLoop, EventsTimedByFrameReachTheGameBeforeTheirFrame) {
    platform::RunLoop loop;
    FramesDelegate delegate;
    std::mutex lock;
    std::vector<std::string> seen;
    // Stays -1 until the frame thread stores its first number, so an event played before that
    // would be recorded as "before -1" and fail the comparison.
    std::atomic<int> frame{-1};
    auto see = [&](std::string what) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(what + " before " + std::to_string(frame.load()));
    };
    platform::Accelerometer accelerometer(&loop);
    // A long interval keeps periodic updates out of this short run, so the tilt recorded before
    // frame 3 has to come from the script event itself.
    accelerometer.setUpdateInterval(1000.0);
    accelerometer.setDelegate([&](platform::Accelerometer::Sample const& sample) {
        // Samples with a y of 0 are left out; the script's tilt has a y of 0.5 and is recorded.
        if (sample.y != 0)
            see("tilt");
    });
    platform::ApplicationLoop application(
        loop, delegate, [&](TouchPhase, std::vector<Touch> const&) { see("touch"); },
        accelerometer);
    std::thread frames;
    std::atomic<bool> running{true};
    // run() calls this during the launch, so the frame thread starts with the loop already in use
    // and frames is joinable once run() returns.
    delegate.onLaunch = [&] {
        frames = std::thread([&] {
            for (int f = 0; f < 8 && running.load(); ++f) {
                // The number is stored before beforeFrame() is called, so events played during
                // that call are recorded against the frame about to start.
                frame.store(f);
                application.beforeFrame(f, [&] { return running.load(); });
            }
        });
    };
    std::string error;
    platform::ApplicationLoop::Options options;
    options.script = *platform::parseScript(
        "f0 touch down 100 200\nf3 touch up 100 200\nf3 tilt 0 0.5 -0.87\nf5 terminate\n", error);
    application.run(options);
    // Clear the flag before joining: the loop no longer runs, and both the frame loop and the
    // condition given to beforeFrame() read it to learn that they should end.
    running.store(false);
    frames.join();
    accelerometer.setDelegate(nullptr);
    // Both f3 events carry frame 3 and keep their script order. The frame thread has been joined
    // by now, so seen is read without the lock.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"touch before 0", "touch before 3", "tilt before 3"}));
    EXPECT_EQ(delegate.calls.back(), "terminate");
}

TEST(ApplicationLoop, SdlEventsReachTheDriverTouchesAndTilt) {
    platform::RunLoop loop;
    CountingDelegate delegate;
    int touched = 0;
    platform::Accelerometer accelerometer(&loop);
    platform::ApplicationLoop application(
        loop, delegate, [&](TouchPhase, std::vector<Touch> const&) { ++touched; }, accelerometer);
    // The test never calls run(), so it launches through the driver itself; losing the focus can
    // then be seen as a resign.
    application.driver().launch({});
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.5f;
    EXPECT_TRUE(application.handleEvent(event));
    // SDL_Event is a union, so it is cleared before each reuse to keep fields of the previous
    // event out of the next one.
    event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RIGHT;
    EXPECT_TRUE(application.handleEvent(event));
    event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(application.handleEvent(event));
    event = {};
    event.type = SDL_TEXTINPUT;
    // False tells the caller that the event was not consumed; the three before it were.
    EXPECT_FALSE(application.handleEvent(event));
    EXPECT_EQ(touched, 1);
    EXPECT_DOUBLE_EQ(accelerometer.currentSample().y, -0.5);
    EXPECT_EQ(delegate.calls.back(), "resign");
}

namespace {

// The device tilt the game scene reads from a raw sample: the angle about the landscape
// screen's long axis, -1 for a full quarter turn one way.
float gameTilt(midp::AccelerometerIPhone const& accelerometer) {
    float x = 0, y = 0, z = 0;
    accelerometer.getRawXYZ(&x, &y, &z);
    // The square root is never negative, so the angle stays within a quarter turn either way and
    // the factor maps it to -1..1 with the sign turned. A y of -0.5 with 0.866 across the other
    // axes is -30 degrees, which gives 1/3.
    return std::atan2(y, std::sqrt(x * x + z * z)) * (-2.0f / static_cast<float>(M_PI));
}

}  // namespace

// On the desktop the arrow keys and a game pad's left stick stand in for tilting the tablet:
// through the window's events they reach the sample the game scene reads 30 times a second.
TEST(ApplicationLoop, ArrowKeysAndAGamePadTiltWhatTheGameReads) {
    testsupport::ManualClock clock;
    platform::RunLoop loop(clock);
    CountingDelegate delegate;
    platform::Accelerometer source(&loop);
    platform::ApplicationLoop application(
        loop, delegate, [](TouchPhase, std::vector<Touch> const&) {}, source);
    midp::AccelerometerIPhone accelerometer(source);

    auto key = [](Uint32 type, SDL_Keycode sym) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        return event;
    };
    auto stick = [](Uint8 axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = axis;
        event.caxis.value = value;
        return event;
    };
    struct Step {
        char const* what;
        SDL_Event event;
        // Expected gameTilt() value, where 1 is 90 degrees: 1/3 is 30 degrees and 0.5 is 45.
        float tilt;
    };
    // The steps share one application, so keys stay held until their own key-up row. The up arrow
    // is pressed while the right one is down and must leave the tilt at 1/3.
    Step const steps[] = {
        {"left arrow held", key(SDL_KEYDOWN, SDLK_LEFT), -1.0f / 3},
        {"left arrow let go", key(SDL_KEYUP, SDLK_LEFT), 0.0f},
        {"right arrow held", key(SDL_KEYDOWN, SDLK_RIGHT), 1.0f / 3},
        {"up arrow too: no roll", key(SDL_KEYDOWN, SDLK_UP), 1.0f / 3},
        {"right arrow let go", key(SDL_KEYUP, SDLK_RIGHT), 0.0f},
        {"up arrow let go", key(SDL_KEYUP, SDLK_UP), 0.0f},
        {"stick pushed left", stick(SDL_CONTROLLER_AXIS_LEFTX, -32767), -0.5f},
        {"stick half right", stick(SDL_CONTROLLER_AXIS_LEFTX, 16384), 0.23f},
        {"stick inside its dead zone", stick(SDL_CONTROLLER_AXIS_LEFTX, 3000), 0.0f},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(application.handleEvent(step.event));
        // 34 ms is just over a thirtieth of a second (33.3 ms), so the periodic update falls due
        // and runPending() delivers the new sample.
        clock.advanceMs(34);
        loop.runPending();
        EXPECT_NEAR(gameTilt(accelerometer), step.tilt, 0.01f);
    }
}
