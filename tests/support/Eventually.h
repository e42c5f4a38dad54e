// Waits for something another thread makes true, with a deadline so that a test whose
// condition never comes fails instead of hanging.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Polls pred until it holds or limit has passed; whether it held. Polls are a millisecond
// apart, so that the thread being waited for is not starved of the core.
template <typename Pred>
bool eventually(Pred pred, std::chrono::steady_clock::duration limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
