// The POSIX side of midp::Thread: a detached pthread that runs the thread's run().
#pragma once

#include <pthread.h>

namespace midp {

class Thread;

class PThreadRuntimeObject {
public:
    virtual ~PThreadRuntimeObject() = default;
    // Counts the thread once for the new POSIX thread, then starts it detached. False
    // (and the count given back) when the system refuses to create it.
    bool startDetached(void* (*entry)(void*), Thread* thread);

private:
    pthread_t m_thread{};
};

// Thread entry: runs the thread, marks it dead, then drops the count taken at start.
void* Thread_posixRun(void* thread);

}  // namespace midp
