// Stands in for the device's main run loop: tasks posted from any thread, perform-and-wait,
// repeating and one-shot timers, all run on the one thread that drives the loop.
// Timers follow the device's rules: the first firing comes one interval after scheduling,
// a late repeating timer fires once and keeps its phase. Limits: no run-loop modes, no fd
// watches; the clock is injectable so tests move time by hand.
#pragma once

#include "platform/app/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

namespace platform {

class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = uint64_t;

    // Intervals at or below zero become this, as on the device.
    static constexpr Microseconds kMinimumInterval{100};

    explicit RunLoop(Clock& clock = Clock::system());
    ~RunLoop();
    RunLoop(RunLoop const&) = delete;
    RunLoop& operator=(RunLoop const&) = delete;

    // The application's main loop, installed by the host; null when none is installed.
    static RunLoop* main();
    static void setMain(RunLoop* loop);

    Clock& clock() const { return m_clock; }
    // True on the thread that drives the loop (the one that made it, or the last to run it).
    bool isLoopThread() const;

    // Queues a task for the loop thread; any thread. False (task dropped) once closed.
    bool post(Task task);
    // Runs the task on the loop thread and returns after it ran: inline when called there,
    // otherwise posted and waited for. False when the loop closed before running it.
    bool performAndWait(Task task);

    // Any thread. A repeating timer fires every interval until cancelled; a one-shot timer
    // fires once. Returns 0 once the loop is closed.
    TimerId schedule(Microseconds interval, bool repeats, Task task);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    // Tasks posted and not yet run.
    size_t pendingTaskCount() const;
    // Time from now to the next timer, or nothing when no timer is scheduled.
    std::optional<Microseconds> timeUntilNextTimer() const;

    // Runs the tasks posted so far and every timer due now, without waiting; loop thread.
    // Returns how many callbacks ran.
    int runPending();
    // Runs only the queued tasks whose posters wait for them (performAndWait), leaving the
    // rest in order; loop thread. A loop thread that must itself wait for another thread
    // calls it while it waits, so that the other thread's wait on it cannot close a circle.
    int runWaitedTasks();
    // Waits at most maxWait for a posted task or the next timer, then runs what is due.
    int runOnce(Microseconds maxWait);
    // Runs until stop(); the calling thread becomes the loop thread. When given, eachPass
    // runs after every pass, which waits at most maxWait (event pumps, signal checks).
    void run();
    void run(Task const& eachPass, Microseconds maxWait);
    // Makes run() return after the pass in progress; any thread.
    void stop();
    // Refuses further tasks and timers, drops the queued ones and releases every thread
    // waiting in performAndWait. Called when the application ends.
    void close();
    bool isClosed() const;

private:
    struct TimerEntry {
        Microseconds interval;
        bool repeats;
        TimePoint due;
        std::shared_ptr<Task> task;
    };
    struct DueEntry {
        TimePoint due;
        TimerId id;
        bool operator>(DueEntry const& other) const {
            return due != other.due ? due > other.due : id > other.id;
        }
    };

    // Pops the earliest live timer due at or before now; the caller holds the lock.
    bool popDueTimer(TimePoint now, TimerId& id, std::shared_ptr<Task>& task);
    std::optional<TimePoint> nextDueLocked();

    struct Queued {
        Task task;
        bool waited = false;
    };

    bool enqueue(Task task, bool waited);

    Clock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<std::thread::id> m_loopThread;
    std::deque<Queued> m_tasks;
    std::map<TimerId, TimerEntry> m_timers;
    std::priority_queue<DueEntry, std::vector<DueEntry>, std::greater<DueEntry>> m_dueOrder;
    TimerId m_nextTimerId = 1;
    bool m_stopRequested = false;
    bool m_closed = false;
};

// Runs the task on the application's main loop: waiting for it (at once when called there),
// or queued for a later pass. Without a main loop it runs at once.
void runOnMain(RunLoop::Task task, bool wait);

}  // namespace platform
