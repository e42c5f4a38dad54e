/*
 * Exercises the device runtime directly, without an application delegate: timers, notification
 * payloads, audio suspension, the browser and system queries. Timers run on a loop whose clock
 * stands still until the test moves it, so firing times are exact to the millisecond. The audio
 * session is a recorder that can be told to fail, and its calls land in the trace in order. The
 * fixture installs loop, runtime and session as the shared ones, and takes them out again because
 * they are global and would reach into the next test.
 */
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/app/RunLoop.h"
#include "platform/services/Browser.h"
#include "support/ManualClock.h"
#include "support/RecordingApp.h"
#include "support/Strings.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>

using midp::ReferenceCountedPointer;
using midp::RuntimeIPhone;
using platform::Value;
using testsupport::Trace;
using Calls = std::vector<std::string>;

namespace {

class CountingTask : public util::TimerTask {
public:
    void run() override {
        util::TimerTask::run();
        ++runs;
        // Compared after the count goes up, so 2 means during the second run. The default of -1 is
        // never reached, since the count starts at 0 and only grows.
        if (cancelOnRun == runs)
            cancel();
    }
    int runs = 0;
    int cancelOnRun = -1;
};

class RuntimeIPhoneTest : public testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::setMain(&loop);
        midp::Runtime::setRuntime(runtime);
        platform::AudioSession::setShared(&session);
    }
    void TearDown() override {
        platform::AudioSession::setShared(nullptr);
        midp::Runtime::setRuntime(nullptr);
        loop.close();
        platform::RunLoop::setMain(nullptr);
    }
    void advance(long ms) {
        // Moving the clock fires nothing by itself; due timers run only when the loop is asked to
        // run them.
        clock.advanceMs(ms);
        loop.runPending();
    }

    testsupport::ManualClock clock;
    platform::RunLoop loop{clock};
    Trace trace;
    testsupport::RecordingAudioSession session{trace};
    ReferenceCountedPointer<RuntimeIPhone> runtime{new RuntimeIPhone()};
};

}  // namespace

TEST_F(RuntimeIPhoneTest, PeriodicTimerFirstRunsOnePeriodAfterSchedulingAndStopsWhenCancelled) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    timer->schedule(task, 5000, 100);  // the delay is not used
    EXPECT_TRUE(runtime->hasTimer(timer));
    advance(99);
    EXPECT_EQ(task->runs, 0);
    // The first run comes at 100 ms and the second at 200 ms. Had the delay of 5000 counted, there
    // would be none yet.
    advance(1);
    advance(100);
    EXPECT_EQ(task->runs, 2);
    task->cancel();
    advance(100);  // the first firing after the cancellation stops it
    advance(100);
    EXPECT_EQ(task->runs, 2);
    EXPECT_FALSE(runtime->hasTimer(timer));
    // The loop must have no timer left as well; one that stayed behind would keep waking it for a
    // cancelled task.
    EXPECT_FALSE(loop.timeUntilNextTimer().has_value());
}

TEST_F(RuntimeIPhoneTest, TimerThatLostItsTaskStopsAtItsNextFiring) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    timer->schedule(task, 0, 50);
    advance(50);
    // Here the timer is cancelled and not the task. It stays scheduled until the firing at 100 ms
    // finds no task, so the count remains at the one run from 50 ms.
    timer->cancel();
    advance(50);
    EXPECT_EQ(task->runs, 1);
    EXPECT_FALSE(runtime->hasTimer(timer));
    EXPECT_FALSE(loop.timeUntilNextTimer().has_value());
}

TEST_F(RuntimeIPhoneTest, OneShotRunsOnceAfterItsDelayThenLeavesTheRuntime) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    timer->setTask(task);
    // Called on the runtime directly with the task already attached, since schedule() on the
    // timer, as used above, sets up a repeating one.
    runtime->scheduleTimer(timer, 30);
    advance(29);
    EXPECT_EQ(task->runs, 0);
    advance(1);
    advance(100);
    EXPECT_EQ(task->runs, 1);
    EXPECT_FALSE(runtime->hasTimer(timer));
    // The timer also lets go of its task after the single run, so the task is not kept alive by a
    // finished timer.
    EXPECT_EQ(timer->getTask(), nullptr);
}

TEST_F(RuntimeIPhoneTest, TaskCancellingItselfWhileRunningStopsThePlatformTimer) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    task->cancelOnRun = 2;
    runtime->scheduleTimerAtFixedRate(timer, 0, 10);
    // The task is attached after scheduling, which works because nothing fires before the loop
    // runs. Of the five firings offered, the second cancels and the other three find nothing to
    // run.
    timer->setTask(task);
    for (int i = 0; i < 5; ++i)
        advance(10);
    EXPECT_EQ(task->runs, 2);
    EXPECT_FALSE(runtime->hasTimer(timer));
}

TEST_F(RuntimeIPhoneTest, NotificationTextsKeepTheAlertAndTextValues) {
    Value aps = Value::dictionary();
    aps.set("alert", "Race me!");
    aps.set("badge", 3);
    Value payload = Value::dictionary();
    payload.set("aps", aps);
    payload.set("challengeId", "1234");
    // The alert moves from the nested dictionary to the top level, challengeId is kept as it is,
    // and the badge is dropped.
    EXPECT_EQ(RuntimeIPhone::notificationTexts(payload),
              (std::map<std::string, std::string>{{"alert", "Race me!"}, {"challengeId", "1234"}}));

    // Values with no text form are skipped, never passed on as null texts.
    Value odd = Value::dictionary();
    Value structuredAps = Value::dictionary();
    structuredAps.set("alert", Value::dictionary());
    odd.set("aps", structuredAps);
    odd.set("list", Value::array());
    // A number does have a text form, so 7 is kept as "7", the one entry of this payload that
    // survives.
    odd.set("count", 7);
    odd.set("empty", Value());
    // Neither byte can occur in UTF-8, so the value cannot become text. The key below fails in the
    // same way: 0xC3 opens a two-byte character whose second byte is not there.
    odd.set("broken", "\xff\xfe");
    odd.set("key\xc3", "text");
    EXPECT_EQ(RuntimeIPhone::notificationTexts(odd),
              (std::map<std::string, std::string>{{"count", "7"}}));
    Value brokenAlert = Value::dictionary();
    Value brokenAps = Value::dictionary();
    // 0xE9 is an accented e in Latin-1, but in UTF-8 it opens a three-byte character, so the whole
    // alert is left out, not cut down to "caf".
    brokenAps.set("alert", "caf\xe9");
    brokenAlert.set("aps", brokenAps);
    EXPECT_TRUE(RuntimeIPhone::notificationTexts(brokenAlert).empty());
    // A payload that is no dictionary gives an empty map, not an error.
    EXPECT_TRUE(RuntimeIPhone::notificationTexts(Value("not a dictionary")).empty());
}

TEST_F(RuntimeIPhoneTest, RemoteNotificationReachesTheCurrentMIDletOnly) {
    Value payload = Value::dictionary();
    payload.set("challengeId", "9");
    runtime->applicationDidReceiveRemoteNotification(payload);  // nobody to tell
    ReferenceCountedPointer<testsupport::RecordingMIDlet> midlet(
        new testsupport::RecordingMIDlet(trace));
    runtime->setMIDlet(midlet, nullptr);
    runtime->applicationDidReceiveRemoteNotification(payload);
    // Exactly one: the payload that came before there was a MIDlet is not stored and delivered
    // later.
    ASSERT_EQ(midlet->notifications.size(), 1u);
    EXPECT_EQ(midlet->notifications[0].at("challengeId"), "9");
}

TEST_F(RuntimeIPhoneTest, PushStartupKeepsThePayload) {
    EXPECT_FALSE(runtime->isPushStartup());
    EXPECT_EQ(runtime->getPushOption("challengeId"), nullptr);
    Value payload = Value::dictionary();
    payload.set("challengeId", "77");
    runtime->setPushStartup(payload);
    EXPECT_TRUE(runtime->isPushStartup());
    ASSERT_NE(runtime->getPushOption("challengeId"), nullptr);
    EXPECT_EQ(*runtime->getPushOption("challengeId")->asString(), "77");
    // A key that the payload lacks gives null, the same answer as with no payload at all, so
    // callers have to check before reading the text.
    EXPECT_EQ(runtime->getPushOption("other"), nullptr);
    EXPECT_EQ(runtime->getDeviceToken(), nullptr);
}

TEST_F(RuntimeIPhoneTest, AudioResumesOnceAndSuspendsOnce) {
    runtime->resumeAudio();
    runtime->resumeAudio();
    // The suspension is a line of the debug log, not of the player's terminal.
    ::setenv("SKYVAULT_DEBUG", "1", 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    runtime->suspendAudio();
    runtime->suspendAudio();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RuntimeIPhone::suspendAudio done\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ::unsetenv("SKYVAULT_DEBUG");
    // Two resumptions and two suspensions leave one set of calls each, so a repeated call does not
    // reach the session.
    EXPECT_EQ(trace.take(), (Calls{"session.category soloAmbient", "session.rate 22050",
                                   "session.active", "session.inactive"}));
}

TEST_F(RuntimeIPhoneTest, OtherAudioChoosesTheMixingCategoryAndFailuresAreLoggedNotFatal) {
    session.otherAudio = true;
    session.failAll = true;
    testing::internal::CaptureStderr();
    runtime->resumeAudio();
    // Each of the three steps fails and is logged, and the next one is still tried. The runtime
    // counts as resumed all the same.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR SETTING AUDIO CATEGORY!\nERROR SETTING AUDIO SAMPLE RATE!\n"
              "ERROR SETTING AUDIO SESSION ACTIVE!\n");
    EXPECT_FALSE(runtime->isAudioSuspended());
    // With other audio playing the category is ambient, which mixes with it, in place of the
    // soloAmbient seen in the test above, which silences it.
    EXPECT_EQ(trace.take()[0], "session.category ambient");
}

TEST_F(RuntimeIPhoneTest, OtherAudioCheckClearsACurrentOpenALContextAndRestoresIt) {
    // Null asks OpenAL for the default device, so this test needs a working OpenAL output on the
    // machine.
    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    ASSERT_TRUE(alcMakeContextCurrent(context));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(runtime->isOtherAudioPlaying());
    runtime->isOtherAudioPlaying();  // cached: no second check
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Clearing AL context for audio check\n");
    EXPECT_EQ(alcGetCurrentContext(), context);
    // A context must not be current when it is destroyed, and the device can be closed only after
    // its contexts are gone, so these three calls keep their order.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

TEST_F(RuntimeIPhoneTest, BrowserTakesOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Stands in for starting a real program and notes the last argument, which is the address. It
    // refers to a local vector, so it has to be removed before the test returns.
    platform::setProgramLauncher([&](std::vector<std::string> const& argv) {
        opened.push_back(argv.back());
        return true;
    });
    testing::internal::CaptureStderr();
    runtime->launchBrowser(testsupport::str("https://example.com/news"));
    runtime->launchBrowser(testsupport::str("file:///etc/passwd"));
    runtime->launchBrowser(nullptr);
    testing::internal::GetCapturedStderr();
    platform::setProgramLauncher(nullptr);
    // Only the https address gets through. The file address and the null string never reach the
    // launcher, and the null does no harm.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/news"}));
}

TEST_F(RuntimeIPhoneTest, SystemQueriesAnswer) {
    EXPECT_GT(runtime->totalMemory(), 0);
    EXPECT_GT(runtime->freeMemory(), 0);
    // The total has to fit a signed 32-bit integer, even on a machine with more memory than that
    // can express.
    EXPECT_LE(runtime->totalMemory(), INT32_MAX);
    EXPECT_FALSE(testsupport::text(runtime->getOSVersion()).empty());
    EXPECT_FALSE(runtime->isOSMediaPickerSupported());
}

TEST(RuntimeIPhoneSingleton, GetRuntimeMakesTheDeviceRuntimeOnce) {
    // Clearing the installed runtime first forces the next call to make one. Later calls must
    // return that same object, or state such as timers would be split between two runtimes.
    midp::Runtime::setRuntime(nullptr);
    midp::Runtime* first = midp::Runtime::getRuntime();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(midp::Runtime::getRuntime(), first);
    EXPECT_EQ(midp::Runtime::installedRuntime(), first);
    testing::internal::CaptureStdout();
    midp::Runtime::setRuntime(nullptr);
    testing::internal::GetCapturedStdout();
}
