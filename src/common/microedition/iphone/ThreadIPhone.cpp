/*
 * Runs a Thread on a detached pthread; the count taken at the start is dropped by the entry
 * function after run() has returned.
 */
#include "microedition/iphone/ThreadIPhone.h"

#include "microedition/Thread.h"

namespace midp {

bool PThreadRuntimeObject::startDetached(void* (*entry)(void*), Thread* thread) {
    // Taken before pthread_create, since the new thread may finish and drop it before that call
    // returns.
    INCREF(thread);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int const result = pthread_create(&m_thread, &attributes, entry, thread);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        DECREF_NO_DELETE(thread);
        return false;
    }
    return true;
}

void* Thread_posixRun(void* argument) {
    auto* thread = static_cast<Thread*>(argument);
    thread->run();
    thread->setDead();
    DECREF(thread);
    return nullptr;
}

}  // namespace midp
