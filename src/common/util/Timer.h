// Holds one task and asks the runtime to run it periodically; the runtime's platform
// timer does the running (see midp::Runtime::scheduleTimer).
#pragma once

#include "microedition/JString.h"
#include "util/TimerTask.h"

namespace util {

class Timer : public midp::Object {
public:
    Timer() = default;
    ~Timer() override;
    Timer(Timer const&) = delete;
    Timer& operator=(Timer const&) = delete;

    midp::Class* getClass() const override;

    void setTask(TimerTask* task);
    TimerTask* getTask() const { return m_task; }
    long getDelay() const { return m_delay; }
    long getPeriod() const { return m_period; }

    // The first run comes one period after scheduling (the delay is recorded only).
    void schedule(TimerTask* task, long delay, long period);
    void cancel();

private:
    TimerTask* m_task = nullptr;
    int32_t m_delay = 0;
    int32_t m_period = 0;
    bool m_flag = false;
};

MIDP_CLASS_COMPANION_NEW(TimerClass, "java.util.Timer", Timer);

}  // namespace util
