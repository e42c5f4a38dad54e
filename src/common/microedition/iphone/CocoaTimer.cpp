#include "microedition/iphone/CocoaTimer.h"

#include "microedition/Runtime.h"
#include "microedition/System.h"

namespace midp {

CocoaTimer::~CocoaTimer() {
    setTimer(nullptr);
}

void CocoaTimer::schedule(util::Timer* timer, long /*delay*/, long period) {
    start(timer, static_cast<double>(period) * 0.001, false);
}

void CocoaTimer::scheduleOnce(util::Timer* timer, long delay) {
    start(timer, static_cast<double>(delay) * 0.001, true);
}

void CocoaTimer::start(util::Timer* timer, double intervalSeconds, bool onceOnly) {
    setTimer(timer);
    m_onceOnly = onceOnly;
    m_runInterval = intervalSeconds;
    m_loop = platform::RunLoop::main();
    if (!m_loop) {
        System::printf("CocoaTimer: no main run loop, timer not started");
        return;
    }
    auto const interval = std::chrono::duration_cast<platform::Microseconds>(
        std::chrono::duration<double>(m_runInterval));
    // The loop's callback keeps this object alive until the loop timer stops.
    std::shared_ptr<CocoaTimer> self = shared_from_this();
    m_runTimer = m_loop->schedule(interval, !onceOnly, [self] { self->run(); });
}

void CocoaTimer::run() {
    if (!m_timer)
        return;
    ReferenceCountedPointer<util::TimerTask> const task(m_timer->getTask());
    if (task) {
        if (!task->wantsToCancel()) {
            task->run();
            if (m_onceOnly && m_timer)
                m_timer->cancel();
            if (!task->wantsToCancel())
                return;
        }
    }
    // Cancelled, or util::Timer::cancel took the task away: either way this timer is done
    // (a timer left without its task would otherwise fire for the rest of the run).
    setTimer(nullptr);
    invalidate();
}

void CocoaTimer::invalidate() {
    if (m_loop && m_runTimer)
        m_loop->cancel(m_runTimer);
    m_runTimer = 0;
}

void CocoaTimer::setTimer(util::Timer* t) {
    util::Timer* const old = m_timer;
    INCREF(t);
    m_timer = t;
    if (old) {
        // The installed runtime only: a timer stopping at shutdown must not make a new one.
        if (Runtime* runtime = Runtime::installedRuntime())
            runtime->removeTimer(old);
        DECREF(old);
    }
}

}  // namespace midp
