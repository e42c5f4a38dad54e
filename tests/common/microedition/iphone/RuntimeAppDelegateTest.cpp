/*
 * Drives the application delegate through launch, pause, return, memory warning, termination,
 * notifications and audio interruptions, and checks what reaches the app and the audio session.
 * The fixture wires a driver to a run loop and the delegate; the recording MIDlet, its canvas and
 * the audio session write into one shared trace, so a single list shows the order across all of
 * them. Reading the trace with take() empties it, so each expectation covers only the events since
 * the last one. SetUp has to install the loop, runtime, session and MIDlet factory before a test
 * launches the driver.
 */
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/RuntimeAppDelegate.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/app/AppDriver.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/core/CoreMain.h"
#include "support/GameFolders.h"
#include "support/HostRelease.h"
#include "support/ManualClock.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;
using Calls = std::vector<std::string>;

namespace {

// The factory is a plain function without arguments, so it reaches the running test's trace
// through this pointer. SetUp points it at the trace before any launch can call the factory.
testsupport::Trace* g_trace = nullptr;

midp::MIDlet* makeRecordingMIDlet() {
    g_trace->add("factory");
    return new testsupport::RecordingMIDlet(*g_trace);
}

// The whole host on a headless GL surface, a recording audio session and a clock the test
// moves.
class RuntimeAppDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Value info = platform::Value::dictionary();
        info.set("EAGLRenderingAPI", "OpenGLES2");
        // The launch starts the SDK (its sign-in), which needs a well-formed version and
        // talks only to the local development servers.
        info.set("CFBundleVersion", "1.0.0");
        info.set("ServerEnvironment", "dev");
        platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                    platform::PropertyListFormat::Xml);
        // Has to follow the write, so that the bundle information comes from the property list
        // made just above.
        platform::reloadBundleInfo();
        platform::RunLoop::setMain(&loop);
        midp::Runtime::setRuntime(runtime);
        platform::AudioSession::setShared(&session);
        g_trace = &trace;
        midp::setMIDletFactory(&makeRecordingMIDlet);
    }
    void TearDown() override {
        testsupport::releaseHost(runtime);
        // The SDK the launch started keeps timers on this loop: it goes first.
        CleanTQMS();
        loop.close();
        platform::RunLoop::setMain(nullptr);
    }

    // The order of these members matters: the loop takes the clock, the session takes the trace,
    // and the driver takes the loop and the delegate. Each is declared after what it refers to,
    // and so is destroyed before it.
    testsupport::GameFolders folders;
    testsupport::ManualClock clock;
    platform::RunLoop loop{clock};
    testsupport::Trace trace;
    testsupport::RecordingAudioSession session{trace};
    ReferenceCountedPointer<midp::RuntimeIPhone> runtime{new midp::RuntimeIPhone()};
    midp::RuntimeAppDelegate delegate;
    platform::AppDriver driver{loop, delegate};
};

}  // namespace

TEST_F(RuntimeAppDelegateTest, LaunchAndLifecycleRunInTheDevicesOrder) {
    driver.launch({});
    EXPECT_EQ(
        trace.take(),
        (Calls{"session.initialize", "session.routeListener", "session.category soloAmbient",
               "session.rate 22050", "session.active", "factory", "midlet.startApp",
               "canvas.sizeChanged 768x1024", "canvas.orientationChanged 2", "canvas.showNotify"}));

    // The launch put the GL view turned into the window, made the display and the media tick.
    midp::EAGLView* view = delegate.getGLView();
    ASSERT_NE(view, nullptr);
    // The frame is given before the turn. Its centre is 128 + 384 = 512 across and -128 + 512 =
    // 384 down, the middle of a 1024x768 area, so a quarter turn about the centre makes the
    // 768x1024 view cover that area exactly.
    EXPECT_EQ(view->getFrame(), (midp::ViewRect{128, -128, 768, 1024}));
    EXPECT_FLOAT_EQ(view->getRotation(), -1.5707964f);
    EXPECT_TRUE(view->isValid());
    EXPECT_TRUE(delegate.getWindow()->isVisible());
    EXPECT_EQ(midp::DisplayIPhone::getStaticDisplay(), view->getDisplay());
    EXPECT_TRUE(view->getDisplay()->isShown());
    EXPECT_EQ(runtime->timerCount(), 1);
    EXPECT_EQ(delegate.getSoftGate(), nullptr);  // nobody is online here

    runtime->pointerPressed(5, 5, 0, 1);
    driver.resignActive();
    EXPECT_EQ(trace.take(), (Calls{"pressed 5,5 id 0 taps 1", "midlet.pauseApp", "session.inactive",
                                   "canvas.hideNotify"}));
    driver.becomeActive();
    // Coming back sets category, rate and activation again, but neither initializes the session
    // nor adds the route listener a second time. The factory is not called either: the same MIDlet
    // is started again.
    EXPECT_EQ(trace.take(), (Calls{"session.category soloAmbient", "session.rate 22050",
                                   "session.active", "midlet.startApp", "canvas.showNotify"}));
    EXPECT_EQ(runtime->getPointerStatus(0).pressed, 0);  // touches from before are forgotten

    driver.memoryWarning();
    EXPECT_EQ(trace.take(), (Calls{"canvas.memoryWarning"}));
    driver.terminate();
    // Termination from the active state goes through the same pause steps as losing focus, and
    // only then destroys the MIDlet.
    EXPECT_EQ(trace.take(), (Calls{"midlet.pauseApp", "session.inactive", "canvas.hideNotify",
                                   "midlet.destroyApp true"}));
    EXPECT_EQ(runtime->getCurrentMIDlet(), nullptr);
}

TEST_F(RuntimeAppDelegateTest, TheInvitationGoesOnTopOfTheWindowAndIsLetGoWhenClosed) {
    driver.launch({});
    platform::ui::Window* views = delegate.getWindow()->views();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(platform::ui::Window::key(), views);
    delegate.showSoftGate();
    ASSERT_NE(delegate.getSoftGate(), nullptr);
    EXPECT_EQ(views->subviews().back(), delegate.getSoftGate()->view());
    // The touch is sent through the window, so it also shows that the invitation receives touches
    // there. Closing takes its view out of the window and drops the delegate's hold on it.
    EXPECT_TRUE(views->touchBegan(1, {900, 100}));  // the close area
    EXPECT_EQ(delegate.getSoftGate(), nullptr);
    EXPECT_TRUE(views->subviews().empty());
}

TEST_F(RuntimeAppDelegateTest, MediaTickRunsEveryHundredMilliseconds) {
    driver.launch({});
    ASSERT_EQ(runtime->timerCount(), 1);
    // The tick's timer stays registered while it runs; the accelerometer samples beside it.
    for (int i = 0; i < 10; ++i) {
        // Each step is one full period of the tick. After ten of them the count is still 1, so
        // firing neither drops the timer nor registers another.
        clock.advanceMs(100);
        loop.runPending();
    }
    EXPECT_EQ(runtime->timerCount(), 1);
}

TEST_F(RuntimeAppDelegateTest, LaunchFromANotificationKeepsItsPayload) {
    platform::LaunchOptions options;
    platform::Value payload = platform::Value::dictionary();
    payload.set("challengeId", "31");
    options.remoteNotification = payload;
    driver.launch(options);
    EXPECT_TRUE(runtime->isPushStartup());
    EXPECT_EQ(*runtime->getPushOption("challengeId")->asString(), "31");
}

TEST_F(RuntimeAppDelegateTest, NotificationWhileRunningReachesTheMIDlet) {
    driver.launch({});
    platform::Value aps = platform::Value::dictionary();
    aps.set("alert", "Your turn");
    aps.set("sound", "ping");
    platform::Value payload = platform::Value::dictionary();
    payload.set("aps", aps);
    payload.set("challengeId", "8");
    driver.remoteNotification(payload);
    // The cast holds because the installed factory makes nothing but recording MIDlets.
    auto* midlet = static_cast<testsupport::RecordingMIDlet*>(runtime->getCurrentMIDlet());
    ASSERT_EQ(midlet->notifications.size(), 1u);
    // The alert is lifted out of the nested dictionary to stand beside challengeId, while the
    // sound is left out.
    EXPECT_EQ(midlet->notifications[0],
              (std::map<std::string, std::string>{{"alert", "Your turn"}, {"challengeId", "8"}}));
    EXPECT_TRUE(driver.openUrl("qkcorvid://news"));
}

TEST_F(RuntimeAppDelegateTest, InterruptionEndResumesAudio) {
    driver.launch({});
    // Audio must be suspended first, or the resume further down would have nothing to change. The
    // trace of the launch and of this suspension is thrown away.
    runtime->suspendAudio();
    trace.take();
    testing::internal::CaptureStdout();
    midp::RuntimeAppDelegate::interruptionListener(&delegate, 1);
    EXPECT_TRUE(runtime->isAudioSuspended());
    midp::RuntimeAppDelegate::interruptionListener(&delegate, 0);
    // 1 is logged as a suspension and 0 as a resumption. 7 is neither: it adds no line to the
    // output and leaves the audio running.
    midp::RuntimeAppDelegate::interruptionListener(&delegate, 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "RuntimeAppDelegate::interruptionListener suspend\n"
              "RuntimeAppDelegate::interruptionListener resume\n");
    EXPECT_FALSE(runtime->isAudioSuspended());
}

TEST_F(RuntimeAppDelegateTest, FailingAudioSessionIsLoggedAndTheLaunchGoesOn) {
    session.failAll = true;
    testing::internal::CaptureStderr();
    driver.launch({});
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR INITIALIZING AUDIO SESSION!\n"), std::string::npos);
    // Only the failed initialization is reported here; the message about the property listener
    // must not follow it. The launch still gets as far as a current MIDlet.
    EXPECT_EQ(log.find("ERROR ADDING AUDIO SESSION PROP LISTENER!"), std::string::npos);
    EXPECT_NE(runtime->getCurrentMIDlet(), nullptr);
}
