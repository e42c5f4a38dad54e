/*
 * Keeps the stack of MIDlets, the list of timers and the pointer slots behind one global runtime
 * pointer. Lifecycle calls act on the top of the stack; touch calls first record the pointer's
 * state, then go to the current MIDlet's display and on to its current displayable. Any missing
 * link in that chain ends the event quietly. The global pointer is atomic and the timer list has
 * its own lock, while the MIDlet stack and the pointer slots have neither.
 */
#include "microedition/Runtime.h"

#include "microedition/Display.h"
#include "microedition/Displayable.h"
#include "microedition/MIDlet.h"
#include "microedition/System.h"

#include <atomic>

namespace midp {

namespace {

std::atomic<Runtime*> g_runtime{nullptr};

}  // namespace

// Defined by the device host: makes the device runtime on first use.
Runtime* makeDeviceRuntime();

Runtime::~Runtime() {
    System::println("~Runtime");
    // Each pass destroys the top MIDlet and removes it, so the stack unwinds from the newest to
    // the oldest. This comes before the timers are cancelled, so destroyApp still finds the timer
    // list in place.
    while (!m_midlets.isEmpty())
        destroyMIDlet(true);
    // Copy first: cancelling may reach back into the list.
    util::VectorSE<util::Timer> timers(timerCount() + 1);
    {
        std::lock_guard<std::mutex> lock(m_timersLock);
        for (util::Timer* timer : m_timers)
            timers.addElement(timer);
        m_timers.removeAllElements();
    }
    // The lock is already released here: std::mutex is not recursive, so a cancel that came back
    // through removeTimer would otherwise deadlock.
    for (util::Timer* timer : timers)
        timer->cancel();
}

Class* Runtime::getClass() const {
    return new RuntimeClass();
}

Runtime* Runtime::getRuntime() {
    Runtime* runtime = g_runtime.load(std::memory_order_acquire);
    if (runtime)
        return runtime;
    // Lock-free first use: a thread that loses the race drops its own runtime.
    Runtime* const made = makeDeviceRuntime();
    // The global's count is taken before the pointer is published, so no other thread can get a
    // runtime that is not yet held.
    INCREF(made);
    // On failure the exchange writes the winner's pointer into runtime. If threads A and B both
    // read null and A installs first, B's exchange fails, B drops its own and returns A's.
    if (g_runtime.compare_exchange_strong(runtime, made, std::memory_order_acq_rel))
        return made;
    DECREF(made);
    return runtime;
}

Runtime* Runtime::installedRuntime() {
    return g_runtime.load(std::memory_order_acquire);
}

void Runtime::setRuntime(Runtime* runtime) {
    INCREF(runtime);
    // The new runtime is counted before the old one is released, so installing the same runtime
    // again cannot drop its last count.
    DECREF(g_runtime.exchange(runtime, std::memory_order_acq_rel));
}

bool Runtime::eventLoop() {
    return !m_midlets.isEmpty();
}

void Runtime::removeMIDlet(MIDlet* midlet) {
    m_midlets.removeElement(midlet);
}

void Runtime::addMIDlet(MIDlet* midlet) {
    m_midlets.addElement(midlet);
}

MIDlet* Runtime::getCurrentMIDlet() const {
    return m_midlets.isEmpty() ? nullptr : m_midlets.lastElement();
}

void Runtime::setMIDlet(MIDlet* midlet, Display* display) {
    ReferenceCountedHardReference const hold(midlet);
    // The current MIDlet is paused even when the new one is null; in that case nothing else
    // changes.
    if (MIDlet* current = getCurrentMIDlet())
        current->pauseApp();
    if (!midlet)
        return;
    // The display is set before the push, so once the MIDlet is current, getCurrentDisplayable can
    // already reach its display.
    midlet->setDisplay(display);
    addMIDlet(midlet);
}

void Runtime::startMIDlet() {
    if (MIDlet* current = getCurrentMIDlet())
        current->startApp();
}

void Runtime::pauseMIDlet() {
    if (MIDlet* current = getCurrentMIDlet())
        current->pauseApp();
}

void Runtime::destroyMIDlet(bool unconditional) {
    MIDlet* const current = getCurrentMIDlet();
    if (!current)
        return;
    // Keeps the MIDlet alive through destroyApp and the removal, either of which may drop the
    // stack's count.
    ReferenceCountedPointer<MIDlet> const hold(current);
    current->destroyApp(unconditional);
    // Removal goes by pointer, not by position, so it still hits the right MIDlet if destroyApp
    // pushed another one. The MIDlet below becomes current without a startApp from here.
    removeMIDlet(current);
}

void Runtime::destroyMIDlet(MIDlet* midlet) {
    if (midlet)
        removeMIDlet(midlet);
}

Displayable* Runtime::getCurrentDisplayable() const {
    MIDlet* const midlet = getCurrentMIDlet();
    if (!midlet || !midlet->getDisplay())
        return nullptr;
    return midlet->getDisplay()->getCurrent();
}

void Runtime::addTimer(util::Timer* timer) {
    std::lock_guard<std::mutex> lock(m_timersLock);
    m_timers.addElement(timer);
}

void Runtime::removeTimer(util::Timer* timer) {
    // Dropping the list's count may delete the timer: do it outside the lock.
    ReferenceCountedPointer<util::Timer> const hold(timer);
    // Locals are destroyed in reverse order: the lock is released first and hold goes after it, so
    // keep these two declarations in this order.
    std::lock_guard<std::mutex> lock(m_timersLock);
    m_timers.removeElement(timer);
}

bool Runtime::hasTimer(util::Timer const* timer) const {
    std::lock_guard<std::mutex> lock(m_timersLock);
    return m_timers.contains(timer);
}

int Runtime::timerCount() const {
    std::lock_guard<std::mutex> lock(m_timersLock);
    return m_timers.size();
}

Runtime::PointerStatus const& Runtime::getPointerStatus(int id) const {
    // The cast only reaches slot(), which picks an element and changes nothing. The reference is
    // to the live slot, so later events show through it.
    return const_cast<Runtime*>(this)->slot(id);
}

Runtime::PointerStatus& Runtime::slot(int id) {
    // Id 2 gives slot 2, while 0, 4 and -1 all share slot 0, so the index stays in range for any
    // id.
    return id >= 1 && id < POINTER_SLOTS ? m_pointers[id] : m_pointers[0];
}

void Runtime::pointerPressed(int x, int y, int id, int tapCount, std::optional<int64_t> finger) {
    // The slot is filled before the event is forwarded, so a handler that asks getPointerStatus
    // sees the new state. The displayable gets the id as given, not the slot number.
    PointerStatus& status = slot(id);
    status.pressed = 1;
    status.finger = finger;
    status.x = x;
    status.y = y;
    status.tapCount = tapCount;
    // Held for the length of the call, because the handler may make another displayable current.
    ReferenceCountedPointer<Displayable> const displayable(getCurrentDisplayable());
    if (displayable)
        displayable->pointerPressed(x, y, id, tapCount);
}

void Runtime::pointerDragged(int x, int y, int id) {
    // A drag moves only the coordinates; pressed, tap count and finger stay as the press left
    // them.
    PointerStatus& status = slot(id);
    status.x = x;
    status.y = y;
    ReferenceCountedPointer<Displayable> const displayable(getCurrentDisplayable());
    if (displayable)
        displayable->pointerDragged(x, y, id);
}

void Runtime::pointerReleased(int x, int y, int id) {
    PointerStatus& status = slot(id);
    status.pressed = 0;
    status.x = x;
    status.y = y;
    ReferenceCountedPointer<Displayable> const displayable(getCurrentDisplayable());
    if (displayable)
        displayable->pointerReleased(x, y, id);
}

void Runtime::pointerClearAll() {
    // Only the flags change: the displayable gets no pointerReleased for these touches.
    for (int id = 0; id < 3; ++id)
        m_pointers[id].pressed = 0;
}

}  // namespace midp
