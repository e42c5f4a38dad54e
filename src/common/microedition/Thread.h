// A detached worker thread that runs its own run() or a given runnable's. There is no
// handle to wait on: join() polls the alive flag in 1 ms steps. The running thread holds
// one count on its Thread, so a thread dropped by its creator still runs to the end.
#pragma once

#include "microedition/JString.h"
#include "microedition/Runnable.h"

#include <atomic>

namespace midp {

class PThreadRuntimeObject;

class Thread : public Runnable {
public:
    Thread() = default;
    explicit Thread(Runnable* target);
    ~Thread() override;

    Class* getClass() const override;
    void run() override;

    // Starts the thread; when the system cannot create one the thread stays not alive.
    void start();
    bool isAlive() const { return m_alive.load(std::memory_order_acquire); }
    void setDead() { m_alive.store(false, std::memory_order_release); }
    void join();

    static void sleep(long ms);
    // A 1 ms sleep, not a bare processor yield.
    static void yield();

private:
    Runnable* m_target = nullptr;
    std::atomic<bool> m_alive{false};
    PThreadRuntimeObject* m_runtimeObject = nullptr;
};

MIDP_CLASS_COMPANION(ThreadClass, "java.util.Thread");

}  // namespace midp
