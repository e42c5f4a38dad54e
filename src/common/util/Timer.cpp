/*
 * Ties a counted task to the runtime's timer. Scheduling stores the task before the runtime gets
 * the timer, and cancelling drops the task and marks it as cancelled.
 */
#include "util/Timer.h"

#include "microedition/Runtime.h"

namespace util {

midp::Class* TimerTask::getClass() const { return new TimerTaskClass(); }

bool TimerTask::cancel() {
    // The exchange lets one request alone see the flag unset; later ones answer false.
    if (m_cancelRequested.exchange(true, std::memory_order_acq_rel)) return false;
    return m_periodic || !m_hasRun.load(std::memory_order_acquire);
}

Timer::~Timer() { midp::DECREF(m_task); }

midp::Class* Timer::getClass() const { return new TimerClass(); }

void Timer::setTask(TimerTask* task) {
    // Counted before the old task is released, so setting the same task again cannot destroy it.
    midp::INCREF(task);
    TimerTask* const old = m_task;
    m_task = task;
    midp::DECREF(old);
}

void Timer::schedule(TimerTask* task, long delay, long period) {
    setTask(task);
    m_delay = static_cast<int32_t>(delay);
    m_period = static_cast<int32_t>(period);
    m_flag = false;
    if (midp::Runtime* runtime = midp::Runtime::getRuntime()) {
        runtime->scheduleTimer(this, delay, period);
    }
}

void Timer::cancel() {
    if (!m_task) {
        setTask(nullptr);
        return;
    }
    // Keeps the task alive once the timer gives up its count, for the cancel call below.
    midp::ReferenceCountedPointer<TimerTask> const task(m_task);
    setTask(nullptr);
    task->cancel();
}

}  // namespace util
