// Stands in for the device's notion of "now" used by the run loop and its timers: a
// monotonic clock that tests replace with one they move by hand.
// Limits: monotonic time only; wall-clock dates come from midp::System.
#pragma once

#include <chrono>

namespace platform {

using Microseconds = std::chrono::microseconds;
using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // The process's steady clock.
    static Clock& system();
};

}  // namespace platform
