/*
 * Runs a target on a detached POSIX thread and tracks it with one atomic flag: start() raises it,
 * setDead() lowers it and join() polls it.
 */
#include "microedition/Thread.h"

#include "microedition/iphone/ThreadIPhone.h"

#include <unistd.h>

namespace midp {

Thread::Thread(Runnable* target) : m_target(target) { INCREF(m_target); }

Thread::~Thread() {
    delete m_runtimeObject;
    DECREF(m_target);
}

Class* Thread::getClass() const { return new ThreadClass(); }

void Thread::run() {
    if (m_target) m_target->run();
}

void Thread::start() {
    // Raised before the launch, so a join() right after start() waits. Raised later, it could
    // overwrite the setDead() of a run that had already ended.
    m_alive.store(true, std::memory_order_release);
    delete m_runtimeObject;
    m_runtimeObject = new PThreadRuntimeObject();
    if (!m_runtimeObject->startDetached(Thread_posixRun, this)) {
        // Nothing will ever run: say so, so join() returns instead of waiting forever.
        setDead();
    }
}

void Thread::join() {
    while (isAlive()) yield();
}

void Thread::sleep(long ms) {
    // usleep takes microseconds, so 1 ms becomes 1000; zero or negative times return at once.
    if (ms > 0) ::usleep(static_cast<useconds_t>(ms * 1000));
}

void Thread::yield() { sleep(1); }

}  // namespace midp
