/*
 * Tests how the app driver turns launches, window events and scripted events into delegate calls.
 * A recording delegate notes each call as a word, and the tests compare the whole list, so a
 * missing, extra or misplaced call fails. Time comes from a manual clock: scripted events timed in
 * milliseconds play when a test advances it and runs the loop, while those timed by frame wait for
 * playFrame. Most lifecycle tests launch first, because the driver ignores events before that.
 */
#include "platform/app/AppDriver.h"
#include "platform/app/Script.h"
#include "platform/app/WindowEvents.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::AppDriver;
using platform::Value;

namespace {

class RecordingDelegate : public platform::AppDelegate {
public:
    bool didFinishLaunching(platform::LaunchOptions const& options) override {
        calls.push_back(options.remoteNotification ? "launch+push" : "launch");
        return true;
    }
    void didBecomeActive() override { calls.push_back("active"); }
    void willResignActive() override { calls.push_back("resign"); }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    void willTerminate() override { calls.push_back("terminate"); }
    void didReceiveMemoryWarning() override { calls.push_back("memory"); }
    bool handleOpenURL(std::string const& url) override {
        calls.push_back("url " + url);
        return true;
    }
    void didReceiveRemoteNotification(Value const& payload) override {
        // The payload must hold a challengeId, as the found value is used directly; "?" stands for
        // one that has no text form.
        calls.push_back("push " + payload.find("challengeId")->toText().value_or("?"));
    }
    std::vector<std::string> calls;
};

class AppDriverTest : public testing::Test {
protected:
    using Calls = std::vector<std::string>;
    // The order of these members matters: the loop is built on the clock, and the driver on the
    // loop and the delegate.
    testsupport::ManualClock clock;
    platform::RunLoop loop{clock};
    RecordingDelegate delegate;
    AppDriver driver{loop, delegate};
};

SDL_Event windowEvent(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

}  // namespace

TEST_F(AppDriverTest, LaunchFinishesThenBecomesActive) {
    platform::LaunchOptions options;
    // An empty dictionary is enough, since the recorder only asks whether a notification is
    // present.
    options.remoteNotification = Value::dictionary();
    driver.launch(options);
    EXPECT_EQ(delegate.calls, (Calls{"launch+push", "active"}));
    EXPECT_EQ(driver.state(), AppDriver::State::Active);
}

TEST_F(AppDriverTest, BackgroundAndBackPassThroughTheStatesBetween) {
    driver.launch({});
    driver.enterBackground();
    driver.enterBackground();  // already there: nothing
    driver.becomeActive();
    // No step is skipped: resign comes before background on the way down, and foreground before
    // active on the way up. The second enterBackground adds no call.
    EXPECT_EQ(delegate.calls,
              (Calls{"launch", "active", "resign", "background", "foreground", "active"}));
}

TEST_F(AppDriverTest, TerminateFromActiveResignsBackgroundsThenTerminatesOnce) {
    driver.launch({});
    driver.terminate();
    driver.terminate();
    driver.memoryWarning();
    // The second terminate and the memory warning after it leave no trace, as nothing reaches the
    // delegate once it has been terminated.
    EXPECT_EQ(delegate.calls, (Calls{"launch", "active", "resign", "background", "terminate"}));
    EXPECT_EQ(driver.state(), AppDriver::State::Terminated);
}

TEST_F(AppDriverTest, EventsBeforeLaunchAreIgnored) {
    driver.becomeActive();
    driver.memoryWarning();
    // The delegate would have answered true, so false shows that it was not asked.
    EXPECT_FALSE(driver.openUrl("https://example.com"));
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(AppDriverTest, WindowEventsDriveTheLifecycle) {
    driver.launch({});
    struct Case {
        Uint8 event;
        char const* expected;
    };
    // The order of the cases matters, because each starts in the state the one before it left:
    // from active down to the background and back up again.
    Case const cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, "resign"},
        {SDL_WINDOWEVENT_MINIMIZED, "background"},
        {SDL_WINDOWEVENT_RESTORED, "foreground"},
        {SDL_WINDOWEVENT_FOCUS_GAINED, "active"},
    };
    for (Case const& c : cases) {
        delegate.calls.clear();
        EXPECT_TRUE(platform::applyWindowEvent(driver, windowEvent(c.event)));
        EXPECT_EQ(delegate.calls, (Calls{c.expected}));
    }
    delegate.calls.clear();
    // A move has no part in the lifecycle, so the result is false and no call is made. Closing the
    // window then ends the app from the active state, which gives all three calls.
    EXPECT_FALSE(platform::applyWindowEvent(driver, windowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_TRUE(platform::applyWindowEvent(driver, windowEvent(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_EQ(delegate.calls, (Calls{"resign", "background", "terminate"}));
}

TEST_F(AppDriverTest, ScriptPlaysEventsAtTheirTimes) {
    std::string error;
    // Each line holds a time, an event and its arguments, and text from # on is ignored. The run
    // of spaces in the typed name comes out as one, and return arrives as a keyboard event with
    // empty text.
    auto events = platform::parseScript(
        "# a short run\n"
        "100 touch down 10 20\n"
        "100 tilt 0 0.5 -0.8\n"
        "100 type Zoë   Ångström\n"
        "100 return\n"
        "250 resign   # comment after an event\n"
        "300 push aps.alert=Hi challengeId=42\n"
        "350 background\n"
        "360 foreground\n"
        "400 terminate\n",
        error);
    ASSERT_TRUE(events.has_value()) << error;
    std::vector<std::string> order;
    platform::ScriptPlayer::Targets targets;
    targets.driver = &driver;
    targets.touch = [&](platform::ScriptEvent const& e) {
        order.push_back("touch " + std::to_string(int(e.x)));
    };
    // std::to_string prints six decimals, so 0.5 is recorded as "0.500000".
    targets.tilt = [&](double, double y, double) { order.push_back("tilt " + std::to_string(y)); };
    targets.keyboard = [&](platform::ScriptEvent const& e) { order.push_back("keys " + e.text); };
    platform::ScriptPlayer player(loop, targets);
    driver.launch({});
    delegate.calls.clear();
    player.start(std::move(*events));
    // One millisecond short of the first events nothing may play; the next one makes all four due,
    // and they play in file order.
    clock.advanceMs(99);
    loop.runPending();
    EXPECT_TRUE(order.empty());
    clock.advanceMs(1);
    loop.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"touch 10", "tilt 0.500000", "keys Zoë Ångström",
                                               "keys "}));
    // The clock now stands at 400, so a single pass plays everything from 250 to 400 in order of
    // time. The foreground event also makes the app active, so terminate has to resign and go to
    // the background once more.
    clock.advanceMs(300);
    loop.runPending();
    EXPECT_EQ(delegate.calls, (Calls{"resign", "push 42", "background", "foreground", "active",
                                     "resign", "background", "terminate"}));
}

// Events timed by frame wait for the host to say the game reached their frame; those timed in
// milliseconds keep to the clock beside them.
TEST_F(AppDriverTest, EventsTimedByFramePlayWhenTheGameReachesTheirFrame) {
    std::string error;
    auto events = platform::parseScript(
        "f2 touch down 10 20\n"
        "50 touch down 30 40\n"
        "f0 touch down 50 60\n"
        "f2 tilt 0 0.5 -0.8\n"
        "f2 touch up 70 80\n",
        error);
    ASSERT_TRUE(events.has_value()) << error;
    // An event has one kind of time: one timed by frame has atMs 0, one timed in milliseconds has
    // atFrame -1. The parsed list keeps the order of the file, although f2 stands before f0.
    EXPECT_EQ((*events)[0].atFrame, 2);
    EXPECT_EQ((*events)[0].atMs, 0);
    EXPECT_EQ((*events)[1].atFrame, -1);
    EXPECT_TRUE(platform::hasFrameEvents(*events));
    std::vector<std::string> order;
    platform::ScriptPlayer::Targets targets;
    targets.driver = &driver;
    targets.touch = [&](platform::ScriptEvent const& e) {
        order.push_back("touch " + std::to_string(int(e.x)));
    };
    targets.tilt = [&](double, double y, double) { order.push_back("tilt " + std::to_string(y)); };
    platform::ScriptPlayer player(loop, targets);
    player.start(std::move(*events));
    EXPECT_TRUE(player.hasFrameEventsDue(0));
    // Only the f0 event plays, although it is third in the file.
    player.playFrame(0);
    EXPECT_EQ(order, (std::vector<std::string>{"touch 50"}));
    EXPECT_FALSE(player.hasFrameEventsDue(1));
    player.playFrame(1);
    // The event at 50 ms comes through the run loop, while the f2 events go on waiting for their
    // frame.
    clock.advanceMs(50);
    loop.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"touch 50", "touch 30"}));
    // A frame skipped by the host plays late, not never; file order holds within a frame.
    player.start(*platform::parseScript("f3 touch down 90 90\n", error));
    // Starting a second script keeps what the first still had waiting. Frame 4 then plays the
    // three f2 events in file order and the f3 event after them.
    EXPECT_TRUE(player.hasFrameEventsDue(4));
    player.playFrame(4);
    EXPECT_EQ(order, (std::vector<std::string>{"touch 50", "touch 30", "touch 10", "tilt 0.500000",
                                               "touch 70", "touch 90"}));
    // Each event plays once, so even a much later frame finds nothing left.
    EXPECT_FALSE(player.hasFrameEventsDue(1000));
}
