/*
 * Checks how a timer, its task and the runtime hold and release one another, without waiting for
 * time to pass. Scheduling passes the timer to the installed runtime, which here registers it and
 * notes the delay and period. A task runs only when a test calls run itself. The fixture installs
 * a fresh runtime before each of its tests; the tests without the fixture install none.
 */
#include "microedition/Runtime.h"
#include "util/Timer.h"

#include <gtest/gtest.h>

#include <vector>

using midp::ReferenceCountedPointer;

namespace {

// Records what the timers ask of the platform; firing belongs to the host's run loop.
class RecordingRuntime : public midp::Runtime {
public:
    struct Scheduled {
        util::Timer* timer;
        long delay;
        long period;
    };
    long freeMemory() override { return 0; }
    long totalMemory() override { return 0; }
    // A one-shot request is recorded with period -1, which tells it apart from a repeating one.
    void scheduleTimer(util::Timer* timer, long delay) override { scheduleTimer(timer, delay, -1); }
    void scheduleTimer(util::Timer* timer, long delay, long period) override {
        // Registration with the base class is what hasTimer reports and what lets the runtime's
        // destruction reach the timer.
        addTimer(timer);
        scheduled.push_back({timer, delay, period});
    }
    void scheduleTimerAtFixedRate(util::Timer* timer, long delay, long period) override {
        // Recorded just like a fixed-delay request, so the list cannot tell the two apart.
        scheduleTimer(timer, delay, period);
    }
    std::vector<Scheduled> scheduled;
};

class CountingTask : public util::TimerTask {
public:
    void run() override {
        // The base call notes that the task has run; without it the later cancel in CancelRules
        // would not return false.
        util::TimerTask::run();
        ++runs;
    }
    int runs = 0;
};

// Installs a recording runtime for one test.
class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        runtime = new RecordingRuntime();
        midp::Runtime::setRuntime(runtime);
    }
    void TearDown() override { midp::Runtime::setRuntime(nullptr); }
    // Owns nothing: the hold belongs to setRuntime, so this must not be used once the runtime is
    // set to null.
    RecordingRuntime* runtime = nullptr;
};

}  // namespace

TEST_F(TimerTest, ScheduleHandsTimerToRuntime) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    timer->schedule(task, 100, 100);
    ASSERT_EQ(runtime->scheduled.size(), 1u);
    EXPECT_EQ(runtime->scheduled[0].timer, timer.get());
    EXPECT_EQ(runtime->scheduled[0].delay, 100);
    EXPECT_EQ(runtime->scheduled[0].period, 100);
    EXPECT_TRUE(runtime->hasTimer(timer));
    EXPECT_EQ(timer->getTask(), task.get());
}

TEST_F(TimerTest, RuntimeDestructionCancelsLiveTimers) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    timer->schedule(task, 0, 50);
    midp::Runtime::setRuntime(nullptr);  // the last hold: the runtime goes
    EXPECT_EQ(timer->getTask(), nullptr);
    EXPECT_TRUE(task->wantsToCancel());
    // Only the test's own pointer is left, so the runtime gave up its hold.
    EXPECT_EQ(timer->getRefCount(), 1);
}

TEST_F(TimerTest, ReschedulingWithAnotherTaskReleasesTheFirst) {
    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> first(new CountingTask());
    timer->schedule(first, 0, 10);
    // One count for the test's pointer and one for the timer's.
    EXPECT_EQ(first->getRefCount(), 2);
    timer->schedule(new CountingTask(), 0, 10);
    EXPECT_EQ(first->getRefCount(), 1);
}

TEST(TimerTask, CancelRules) {
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    EXPECT_FALSE(task->wantsToCancel());
    EXPECT_TRUE(task->cancel());
    EXPECT_TRUE(task->wantsToCancel());
    EXPECT_FALSE(task->cancel());

    // A one-shot task that has already run has nothing left to cancel.
    ReferenceCountedPointer<CountingTask> ran(new CountingTask());
    ran->run();
    EXPECT_FALSE(ran->cancel());
    // The wish to cancel reads true even though cancel returned false, so the two answers must not
    // be taken for one another.
    EXPECT_TRUE(ran->wantsToCancel());
}

TEST(Timer, CancelWithAndWithoutTask) {
    ReferenceCountedPointer<util::Timer> empty(new util::Timer());
    empty->cancel();
    EXPECT_EQ(empty->getTask(), nullptr);

    ReferenceCountedPointer<util::Timer> timer(new util::Timer());
    ReferenceCountedPointer<CountingTask> task(new CountingTask());
    // Attaches the task without scheduling, so no runtime is needed.
    timer->setTask(task);
    timer->cancel();
    EXPECT_EQ(timer->getTask(), nullptr);
    EXPECT_TRUE(task->wantsToCancel());
    EXPECT_EQ(task->getRefCount(), 1);

    ReferenceCountedPointer<midp::Class> descriptor(timer->getClass());
    ReferenceCountedPointer<midp::Object> made(descriptor->newInstance());
    EXPECT_NE(made.get(), nullptr);
}
