// A run-loop clock that only moves when the test says so.
#pragma once

#include "platform/app/Clock.h"

#include <atomic>

namespace testsupport {

class ManualClock : public platform::Clock {
public:
    platform::TimePoint now() const override {
        return platform::TimePoint(platform::Microseconds(m_now.load()));
    }
    void advance(platform::Microseconds by) { m_now.fetch_add(by.count()); }
    void advanceMs(long ms) { advance(std::chrono::milliseconds(ms)); }

private:
    // Starts well above zero so "now minus an interval" never goes below the epoch.
    std::atomic<int64_t> m_now{1'000'000'000};
};

}  // namespace testsupport
