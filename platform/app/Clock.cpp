/*
 * Reads steady_clock through one shared instance, built on the first call to system().
 */
#include "platform/app/Clock.h"

namespace platform {

namespace {

class SystemClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform
