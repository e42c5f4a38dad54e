#include "microedition/Runtime.h"

#include "microedition/System.h"

#include <atomic>

namespace midp {

namespace {

std::atomic<Runtime*> g_runtime{nullptr};

}  // namespace

Runtime::~Runtime() {
    System::println("~Runtime");
    // Copy first: cancelling may reach back into the list.
    util::VectorSE<util::Timer> timers(m_timers.size() + 1);
    for (util::Timer* timer : m_timers) timers.addElement(timer);
    m_timers.removeAllElements();
    for (util::Timer* timer : timers) timer->cancel();
}

Class* Runtime::getClass() const { return new RuntimeClass(); }

Runtime* Runtime::getRuntime() { return g_runtime.load(std::memory_order_acquire); }

void Runtime::setRuntime(Runtime* runtime) {
    INCREF(runtime);
    DECREF(g_runtime.exchange(runtime, std::memory_order_acq_rel));
}

}  // namespace midp
