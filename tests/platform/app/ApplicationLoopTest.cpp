#include "platform/app/ApplicationLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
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
    bool record(std::string call) {
        calls.push_back(std::move(call));
        return true;
    }
    std::vector<std::string> calls;
};

}  // namespace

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

TEST(ApplicationLoop, SdlEventsReachTheDriverTouchesAndTilt) {
    platform::RunLoop loop;
    CountingDelegate delegate;
    int touched = 0;
    platform::Accelerometer accelerometer(&loop);
    platform::ApplicationLoop application(
        loop, delegate, [&](TouchPhase, std::vector<Touch> const&) { ++touched; }, accelerometer);
    application.driver().launch({});
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.5f;
    EXPECT_TRUE(application.handleEvent(event));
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
    EXPECT_FALSE(application.handleEvent(event));
    EXPECT_EQ(touched, 1);
    EXPECT_DOUBLE_EQ(accelerometer.currentSample().y, -0.5);
    EXPECT_EQ(delegate.calls.back(), "resign");
}
