// A task that a util::Timer runs periodically on the main thread. Concrete tasks override
// run(); cancel() asks the platform timer to stop at its next firing.
#pragma once

#include "microedition/JString.h"
#include "microedition/Runnable.h"

#include <atomic>
#include <cstdint>

namespace util {

class TimerTask : public midp::Runnable {
public:
    midp::Class* getClass() const override;
    // The base run only records that the task has run.
    void run() override { m_hasRun.store(true, std::memory_order_release); }

    // True on the first request unless the task already ran once and is not periodic.
    bool cancel();
    bool wantsToCancel() const { return m_cancelRequested.load(std::memory_order_acquire); }

private:
    [[maybe_unused]] int32_t m_unused0 = 0;
    [[maybe_unused]] int32_t m_unused1 = 0;
    bool m_periodic = false;
    std::atomic<bool> m_hasRun{false};
    std::atomic<bool> m_cancelRequested{false};
};

MIDP_CLASS_COMPANION(TimerTaskClass, "java.util.TimerTask");

}  // namespace util
