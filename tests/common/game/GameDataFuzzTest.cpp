// Every game data reader over seeded mutations of its writer-made file: each file is read or
// refused without a crash or a leak (the tests run under AddressSanitizer). Each row makes a
// fixed number of runs, then more within a count and a time limit.
#include "support/GameDataReaders.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <random>

namespace testsupport {

void PrintTo(GameDataReader const& reader, std::ostream* out) {
    *out << reader.name;
}

}  // namespace testsupport

namespace {

constexpr int MIN_RUNS = 12;
constexpr int MAX_RUNS = 2000;
constexpr auto TIME_LIMIT = std::chrono::milliseconds(2500);

class GameDataFuzz : public testing::TestWithParam<testsupport::GameDataReader> {};

TEST_P(GameDataFuzz, MutatedFilesAreReadOrRefusedCleanly) {
    std::vector<uint8_t> const seed = GetParam().seed();
    ASSERT_FALSE(seed.empty());
    GetParam().read(seed);
    GetParam().read({});
    std::mt19937 random(20261214);
    auto const start = std::chrono::steady_clock::now();
    int runs = 0;
    for (; runs < MIN_RUNS ||
           (runs < MAX_RUNS && std::chrono::steady_clock::now() - start < TIME_LIMIT);
         ++runs) {
        GetParam().read(testsupport::mutate(seed, {}, random));
    }
    EXPECT_GE(runs, MIN_RUNS);
}

INSTANTIATE_TEST_SUITE_P(Readers, GameDataFuzz, testing::ValuesIn(testsupport::gameDataReaders()),
                         [](testing::TestParamInfo<testsupport::GameDataReader> const& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
