// The loading thread a scene runs beside its frames: the frame thread sets its control (run,
// pause or stop) and the thread takes one loading step at a time until told to stop, idling
// while paused.
#pragma once

#include "microedition/ReferenceCounted.h"
#include "microedition/Thread.h"

#include <atomic>
#include <mutex>

namespace SceneLoader {

constexpr int RUN = 0;
constexpr int PAUSE = 1;
constexpr int STOP = 2;
// How long a paused loader sleeps between looks at its control, and how long the frame
// thread yields to a running one.
constexpr int PAUSED_SLEEP_MS = 1000;
constexpr int FRAME_SLEEP_MS = 40;

template <typename Step>
void run(std::atomic<int> const& control, Step step) {
    for (;;) {
        int const now = control.load();
        if (now == STOP)
            return;
        if (now == PAUSE)
            midp::Thread::sleep(PAUSED_SLEEP_MS);
        else
            step();
    }
}

// Takes the held loading thread out under its lock, tells it to stop and joins it, so that
// nothing it uses is freed while it runs; nothing when no thread is held.
inline void stop(std::mutex& lock, midp::ReferenceCountedPointer<midp::Thread>& held,
                 std::atomic<int>& control) {
    midp::ReferenceCountedPointer<midp::Thread> thread;
    {
        std::lock_guard<std::mutex> guard(lock);
        thread = held;
        held = nullptr;
    }
    if (!thread)
        return;
    control.store(STOP);
    thread->join();
}

inline bool isHeld(std::mutex& lock, midp::ReferenceCountedPointer<midp::Thread> const& held) {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<bool>(held);
}

}  // namespace SceneLoader
