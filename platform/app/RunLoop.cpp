/*
 * Runs posted tasks and timers one after another on the thread that drives the loop. Other threads
 * add to m_tasks and m_timers under m_mutex and wake the loop; a pass takes work out under that
 * lock and calls it with the lock released, so a callback may post, schedule or cancel. Timers
 * live in m_timers, while m_dueOrder is a heap of due times that may hold stale entries. A thread
 * in performAndWait sleeps on a Completion until its task has run or been dropped.
 */
#include "platform/app/RunLoop.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

std::atomic<RunLoop*> g_mainLoop{nullptr};

// Signals a perform-and-wait caller when its task is gone, whether it ran or was dropped.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;

    void finish(bool didRun) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ran = ran || didRun;
        done.notify_all();
    }
};

// Reports the task as not run when its last reference goes. After a normal run finish(true) came
// first and ran stays true, so this late call changes nothing. A std::function needs a copyable
// callable and this class is not copyable, hence performAndWait shares it through a shared_ptr.
class CompletionGuard {
public:
    explicit CompletionGuard(std::shared_ptr<Completion> completion)
        : m_completion(std::move(completion)) {}
    ~CompletionGuard() { m_completion->finish(false); }
    CompletionGuard(CompletionGuard const&) = delete;
    CompletionGuard& operator=(CompletionGuard const&) = delete;

private:
    std::shared_ptr<Completion> m_completion;
};

}  // namespace

RunLoop::RunLoop(Clock& clock) : m_clock(clock), m_loopThread(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
    close();
    RunLoop* self = this;
    // Clears the main loop only if it is still this one; another loop installed since then stays.
    g_mainLoop.compare_exchange_strong(self, nullptr);
}

RunLoop* RunLoop::main() {
    return g_mainLoop.load(std::memory_order_acquire);
}

void RunLoop::setMain(RunLoop* loop) {
    g_mainLoop.store(loop, std::memory_order_release);
}

bool RunLoop::isLoopThread() const {
    return m_loopThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool RunLoop::post(Task task) {
    return enqueue(std::move(task), false);
}

bool RunLoop::enqueue(Task task, bool waited) {
    if (!task)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return false;
        m_tasks.push_back({std::move(task), waited});
    }
    m_wake.notify_all();
    return true;
}

bool RunLoop::performAndWait(Task task) {
    if (!task)
        return false;
    // Queueing here would leave the thread waiting for itself.
    if (isLoopThread()) {
        task();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    auto guard = std::make_shared<CompletionGuard>(completion);
    bool const posted = enqueue(
        [task = std::move(task), guard, completion]() {
            task();
            completion->finish(true);
        },
        true);
    guard.reset();  // from here the queued task alone keeps the guard alive
    if (!posted)
        return false;
    std::unique_lock<std::mutex> lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
    return completion->ran;
}

RunLoop::TimerId RunLoop::schedule(Microseconds interval, bool repeats, Task task) {
    if (!task)
        return 0;
    interval = std::max(interval, kMinimumInterval);
    TimerId id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return 0;
        // Ids start at 1, which leaves 0 free to mean that no timer was made.
        id = m_nextTimerId++;
        TimePoint const due = m_clock.now() + interval;
        m_timers.emplace(
            id, TimerEntry{interval, repeats, due, std::make_shared<Task>(std::move(task))});
        m_dueOrder.push({due, id});
    }
    m_wake.notify_all();
    return id;
}

// Leaves the timer's entry in m_dueOrder, where nextDueLocked drops it later; an unknown or
// finished id is ignored.
void RunLoop::cancel(TimerId id) {
    std::shared_ptr<Task> task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_timers.find(id);
        if (found == m_timers.end())
            return;
        // The callback may be the one running now: destroy it outside the lock.
        task = std::move(found->second.task);
        m_timers.erase(found);
    }
}

size_t RunLoop::pendingTaskCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers.count(id) != 0;
}

std::optional<TimePoint> RunLoop::nextDueLocked() {
    // Drop entries of cancelled or rescheduled timers from the top of the heap.
    while (!m_dueOrder.empty()) {
        DueEntry const top = m_dueOrder.top();
        auto found = m_timers.find(top.id);
        if (found != m_timers.end() && found->second.due == top.due)
            return top.due;
        m_dueOrder.pop();
    }
    return std::nullopt;
}

std::optional<Microseconds> RunLoop::timeUntilNextTimer() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Dropping stale heap entries changes nothing a caller can see, so a const method may do it.
    auto* self = const_cast<RunLoop*>(this);
    std::optional<TimePoint> const due = self->nextDueLocked();
    if (!due)
        return std::nullopt;
    auto const left = std::chrono::duration_cast<Microseconds>(*due - m_clock.now());
    return std::max(left, Microseconds(0));
}

bool RunLoop::popDueTimer(TimePoint now, TimerId& id, std::shared_ptr<Task>& task) {
    std::optional<TimePoint> const due = nextDueLocked();
    if (!due || *due > now)
        return false;
    id = m_dueOrder.top().id;
    m_dueOrder.pop();
    TimerEntry& entry = m_timers.at(id);
    // The shared copy keeps the callback alive if it cancels its own timer while running.
    task = entry.task;
    if (!entry.repeats) {
        m_timers.erase(id);
        return true;
    }
    // Keep the phase; firings missed while the loop was busy collapse into this one.
    auto const missed = (now - entry.due) / entry.interval;
    // With an interval of 100, due at 1000 and now 1350, missed is 3 and the next firing falls at
    // 1400.
    entry.due += entry.interval * (missed + 1);
    m_dueOrder.push({entry.due, id});
    return true;
}

int RunLoop::runWaitedTasks() {
    std::deque<Queued> waited;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // From a queue of A, w1, B, w2, where the w tasks are waited for, w1 and w2 run now and A,
        // B stay queued.
        auto const firstKept = std::stable_partition(
            m_tasks.begin(), m_tasks.end(), [](Queued const& queued) { return queued.waited; });
        std::move(m_tasks.begin(), firstKept, std::back_inserter(waited));
        m_tasks.erase(m_tasks.begin(), firstKept);
    }
    for (Queued& queued : waited)
        queued.task();
    return static_cast<int>(waited.size());
}

int RunLoop::runPending() {
    int ran = 0;
    std::deque<Queued> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_tasks);
    }
    // Tasks posted while these run wait for the next pass, so a task that re-posts
    // itself cannot starve the timers.
    for (Queued& queued : tasks) {
        queued.task();
        ++ran;
    }
    tasks.clear();

    // Read once for the whole pass: a popped repeating timer is moved past this time, so it cannot
    // fire twice in one pass, however slow the callbacks are.
    TimePoint const now = m_clock.now();
    for (;;) {
        TimerId id = 0;
        std::shared_ptr<Task> task;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!popDueTimer(now, id, task))
                break;
        }
        (*task)();
        ++ran;
    }
    return ran;
}

int RunLoop::runOnce(Microseconds maxWait) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Microseconds wait = maxWait;
        if (std::optional<TimePoint> const due = nextDueLocked()) {
            auto const left = std::chrono::duration_cast<Microseconds>(*due - m_clock.now());
            // An overdue timer gives a negative left and so no wait. maxWait must not be negative,
            // as std::clamp needs its bounds in order.
            wait = std::clamp(left, Microseconds(0), maxWait);
        }
        // Checked under the lock that posters and stop also take, so a wake-up cannot slip in
        // between the check and the wait. Waking early does no harm: runPending then finds nothing
        // due.
        if (m_tasks.empty() && !m_stopRequested && !m_closed && wait > Microseconds(0)) {
            m_wake.wait_for(lock, wait);
        }
    }
    return runPending();
}

void RunLoop::run() {
    run(nullptr, std::chrono::seconds(1));
}

void RunLoop::run(Task const& eachPass, Microseconds maxWait) {
    m_loopThread.store(std::this_thread::get_id(), std::memory_order_release);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopRequested || m_closed) {
                // Using up the request lets run be called again; a stop that came before run ends
                // it without a pass.
                m_stopRequested = false;
                return;
            }
        }
        runOnce(maxWait);
        if (eachPass)
            eachPass();
    }
}

void RunLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
}

void RunLoop::close() {
    // Swapped into locals so that the tasks' destructors, which may call back into the loop, run
    // after the lock is released.
    std::deque<Queued> dropped;
    std::map<TimerId, TimerEntry> timers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        dropped.swap(m_tasks);
        timers.swap(m_timers);
        m_dueOrder = {};
    }
    m_wake.notify_all();
    // Destroying the dropped tasks releases their perform-and-wait callers.
}

bool RunLoop::isClosed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

void runOnMain(RunLoop::Task task, bool wait) {
    RunLoop* const loop = RunLoop::main();
    // From another thread, a closed loop drops the task and the caller is not told.
    if (!loop || (wait && loop->isLoopThread())) {
        task();
    } else if (wait) {
        loop->performAndWait(std::move(task));
    } else {
        loop->post(std::move(task));
    }
}

}  // namespace platform
