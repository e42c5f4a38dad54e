// Runs one scheduling of a util::Timer on the main run loop: repeating every period (the
// first run one period after scheduling) or once after the delay. It stops its loop timer
// when the task asks to cancel or the timer has lost its task.
#pragma once

#include "platform/app/RunLoop.h"
#include "util/Timer.h"

#include <memory>

namespace midp {

class CocoaTimer : public std::enable_shared_from_this<CocoaTimer> {
public:
    CocoaTimer() = default;
    ~CocoaTimer();
    CocoaTimer(CocoaTimer const&) = delete;
    CocoaTimer& operator=(CocoaTimer const&) = delete;

    // The delay is not used: the first run comes one period after scheduling.
    void schedule(util::Timer* timer, long delay, long period);
    void scheduleOnce(util::Timer* timer, long delay);
    // One firing, on the main thread.
    void run();
    // Drops the held timer (and its entry in the runtime's list), then holds t.
    void setTimer(util::Timer* t);

    double getRunInterval() const { return m_runInterval; }
    bool isOnceOnly() const { return m_onceOnly; }

private:
    void start(util::Timer* timer, double intervalSeconds, bool onceOnly);
    void invalidate();

    platform::RunLoop* m_loop = nullptr;
    platform::RunLoop::TimerId m_runTimer = 0;
    double m_runInterval = 1.0 / 60.0;
    util::Timer* m_timer = nullptr;
    bool m_onceOnly = false;
};

}  // namespace midp
