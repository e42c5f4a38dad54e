// What the seeded fuzz tests share: a time budget, so that a slow sanitised run stops early
// instead of running long, the bytes of a text seed, and damaged copies of archived records.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "support/SceneMutations.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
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

// Damages the archives (taken in turn) the same way every test run, and hands each copy that
// still reads as an archive's root to decode: 600 runs, or three seconds at most.
template <typename Decode>
void fuzzArchives(std::span<std::string const> archives, uint32_t randomSeed, Decode decode) {
    std::mt19937 random(randomSeed);
    auto const inTime = deadlineIn(3);
    for (size_t run = 0; run < 600 && inTime(); ++run) {
        std::vector<uint8_t> const damaged =
            mutate(bytesOf(archives[run % archives.size()]), {}, random);
        std::optional<platform::Value> const root = platform::unarchivedRoot(
            std::string_view(reinterpret_cast<char const*>(damaged.data()), damaged.size()));
        if (root)
            decode(*root);
    }
}

}  // namespace testsupport
