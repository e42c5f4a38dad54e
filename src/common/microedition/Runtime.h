// The process-wide runtime: the list of live timers and the platform timer services that
// util::Timer schedules through. The device host supplies the concrete runtime.
#pragma once

#include "microedition/JString.h"
#include "util/Timer.h"
#include "util/VectorSE.h"

namespace midp {

class Runtime : public Object {
public:
    Runtime() = default;
    ~Runtime() override;
    Runtime(Runtime const&) = delete;
    Runtime& operator=(Runtime const&) = delete;

    Class* getClass() const override;

    // The single runtime; null until the host (or a test) installs one.
    static Runtime* getRuntime();
    // Installs the runtime (held for the process); null uninstalls.
    static void setRuntime(Runtime* runtime);

    virtual long freeMemory() = 0;
    virtual long totalMemory() = 0;
    virtual void scheduleTimer(util::Timer* timer, long delay) = 0;
    virtual void scheduleTimer(util::Timer* timer, long delay, long period) = 0;
    virtual void scheduleTimerAtFixedRate(util::Timer* timer, long delay, long period) = 0;

    void addTimer(util::Timer* timer) { m_timers.addElement(timer); }
    void removeTimer(util::Timer* timer) { m_timers.removeElement(timer); }
    util::VectorSE<util::Timer> const& getTimers() const { return m_timers; }

private:
    util::VectorSE<util::Timer> m_timers;
};

MIDP_CLASS_COMPANION(RuntimeClass, "java.lang.Runtime");

}  // namespace midp
