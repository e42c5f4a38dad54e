// What the seeded fuzz tests share: a time budget, so that a slow sanitised run stops early
// instead of running long, and the bytes of a text seed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport {

// True until the seconds have passed.
inline auto deadlineIn(int seconds) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    return [deadline] { return std::chrono::steady_clock::now() < deadline; };
}

inline std::vector<uint8_t> bytesOf(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace testsupport
