/*
 * Pins down the run loop's timing and threading rules. Most tests drive it by hand: they schedule
 * or post work, move a manual clock, call runPending() and look at what ran. The threaded ones
 * have a worker block in performAndWait() while the test thread serves or closes the loop, and the
 * last runs a loop on its default clock until another thread stops it.
 */
#include "platform/app/RunLoop.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::RunLoop;
using std::chrono::milliseconds;

namespace {

class RunLoopTest : public testing::Test {
protected:
    // Declared before the loop, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the clock outlives the loop.
    testsupport::ManualClock clock;
    RunLoop loop{clock};
};

}  // namespace

TEST_F(RunLoopTest, RepeatingTimerFirstFiresOnePeriodAfterScheduling) {
    int fired = 0;
    loop.schedule(milliseconds(100), true, [&] { ++fired; });
    clock.advanceMs(99);
    loop.runPending();
    EXPECT_EQ(fired, 0);
    clock.advanceMs(1);
    loop.runPending();
    EXPECT_EQ(fired, 1);
    clock.advanceMs(100);
    loop.runPending();
    EXPECT_EQ(fired, 2);
}

// After the late firing at 350 the next one is due at 400, not at 450 as it would be if the period
// were counted from the firing.
TEST_F(RunLoopTest, LateRepeatingTimerFiresOnceAndKeepsItsPhase) {
    int fired = 0;
    loop.schedule(milliseconds(100), true, [&] { ++fired; });
    clock.advanceMs(350);  // firings due at 100, 200 and 300 collapse into one
    loop.runPending();
    EXPECT_EQ(fired, 1);
    clock.advanceMs(49);  // 399: the next firing stays on the 100 ms grid
    loop.runPending();
    EXPECT_EQ(fired, 1);
    clock.advanceMs(1);
    loop.runPending();
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceThenIsGone) {
    int fired = 0;
    RunLoop::TimerId const id = loop.schedule(milliseconds(30), false, [&] { ++fired; });
    clock.advanceMs(1000);
    loop.runPending();
    // A second pass at the same moment shows that the timer was removed and not merely fired
    // early.
    loop.runPending();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(loop.isScheduled(id));
}

TEST_F(RunLoopTest, CancelledOneShotNeverFires) {
    int fired = 0;
    RunLoop::TimerId const id = loop.schedule(milliseconds(30), false, [&] { ++fired; });
    loop.cancel(id);
    clock.advanceMs(100);
    loop.runPending();
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(loop.timeUntilNextTimer().has_value());
}

TEST_F(RunLoopTest, TimerCanCancelItselfWhileFiring) {
    int fired = 0;
    RunLoop::TimerId id = 0;
    // The callback captures id by reference because schedule() returns the value only after the
    // lambda has been made. Cancelling here removes a timer whose own callback is still running.
    id = loop.schedule(milliseconds(10), true, [&] {
        ++fired;
        loop.cancel(id);
    });
    clock.advanceMs(10);
    loop.runPending();
    clock.advanceMs(10);
    loop.runPending();
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, DueTimersFireInDueOrderThenSchedulingOrder) {
    std::vector<int> order;
    // The numbers pushed are the expected positions: the 20 ms timer is scheduled first yet comes
    // third, and the two 10 ms timers keep their scheduling order.
    loop.schedule(milliseconds(20), false, [&] { order.push_back(3); });
    loop.schedule(milliseconds(10), false, [&] { order.push_back(1); });
    loop.schedule(milliseconds(10), false, [&] { order.push_back(2); });
    clock.advanceMs(20);
    loop.runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A repeating timer with no interval would be due again at once, so the loop applies a lower bound
// and nothing fires until the clock has moved by it.
TEST_F(RunLoopTest, ZeroIntervalIsRaisedToTheMinimum) {
    int fired = 0;
    loop.schedule(milliseconds(0), true, [&] { ++fired; });
    loop.runPending();
    EXPECT_EQ(fired, 0);
    clock.advance(RunLoop::kMinimumInterval);
    loop.runPending();
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, TimeUntilNextTimerFollowsTheClock) {
    loop.schedule(milliseconds(40), false, [] {});
    clock.advanceMs(15);
    EXPECT_EQ(loop.timeUntilNextTimer(), std::optional<platform::Microseconds>(milliseconds(25)));
}

TEST_F(RunLoopTest, PostedTasksRunInOrderAndRepostsWaitForTheNextPass) {
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    // The result is the number of tasks run. The task posted from inside the first one is not
    // counted: it waits, so a task that reposts itself cannot keep one pass going for ever.
    EXPECT_EQ(loop.runPending(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, PerformAndWaitRunsInlineOnTheLoopThread) {
    bool ran = false;
    // Queueing the task and waiting for it here would deadlock, since this thread is the one that
    // serves the queue.
    EXPECT_TRUE(loop.performAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, PerformAndWaitFromAnotherThreadRunsOnTheLoopThread) {
    std::thread::id ranOn;
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
        result = loop.performAndWait([&] { ranOn = std::this_thread::get_id(); });
        // Set after result is written, so the loop below goes on serving until the worker has its
        // answer.
        done = true;
    });
    while (!done)
        loop.runOnce(milliseconds(5));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A loop thread waiting on another thread serves only the tasks that thread waits for; what
// was merely posted keeps its place for the next pass.
TEST_F(RunLoopTest, RunWaitedTasksRunsOnlyWhatSomeoneWaitsFor) {
    std::vector<int> order;
    loop.post([&] { order.push_back(1); });
    std::thread worker([&] { loop.performAndWait([&] { order.push_back(2); }); });
    // The worker's task must be queued before 3 is posted. The count reaches 2 once it stands
    // beside the first post.
    while (loop.pendingTaskCount() < 2)
        std::this_thread::yield();
    loop.post([&] { order.push_back(3); });
    EXPECT_EQ(loop.runWaitedTasks(), 1);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_EQ(loop.runWaitedTasks(), 0);
    loop.runPending();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(RunLoopTest, CloseReleasesPerformAndWaitCallers) {
    // Starts as true, so the false checked below must have been written by the released call.
    bool result = true;
    std::thread worker([&] { result = loop.performAndWait([] {}); });
    while (loop.pendingTaskCount() == 0)
        std::this_thread::yield();
    loop.close();  // the queued task is dropped without running
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(loop.post([] {}));
    // 0 is the id a closed loop gives back, with no timer made.
    EXPECT_EQ(loop.schedule(milliseconds(1), false, [] {}), 0u);
}

TEST_F(RunLoopTest, StopFromAnotherThreadEndsRun) {
    RunLoop realLoop;
    int ticks = 0;
    std::thread stopper;
    realLoop.schedule(milliseconds(1), true, [&] {
        // Equality, not >=, starts the thread once: assigning to a std::thread that is still
        // joinable would end the program. More ticks may follow before the stop takes effect,
        // hence the EXPECT_GE below.
        if (++ticks == 3)
            stopper = std::thread([&] { realLoop.stop(); });
    });
    realLoop.run();
    stopper.join();
    EXPECT_GE(ticks, 3);
}
