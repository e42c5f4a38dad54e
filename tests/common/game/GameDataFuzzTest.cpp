// Seeded damage to every game-data format of support/GameDataReaders.h: the valid file, every
// cut of it, and a bounded run of mutations go through the game's readers, so the sanitizers
// see any read past the data. The libFuzzer target (tests/fuzz) explores further.
#include "support/GameDataReaders.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <random>
#include <string>

namespace testsupport {

// Test names and failure messages show the format.
void PrintTo(GameDataReader const& reader, std::ostream* out) {
    *out << reader.name;
}

}  // namespace testsupport

namespace {

using testsupport::GameDataReader;

class GameDataFuzzTest : public ::testing::TestWithParam<GameDataReader> {};

TEST_P(GameDataFuzzTest, DamagedFilesNeverReadPastTheirData) {
    GameDataReader const& reader = GetParam();
    std::vector<uint8_t> const seed = reader.seed();
    ASSERT_FALSE(seed.empty());
    reader.read(seed);
    // Bounded in count and time: a short run in every test pass.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
    // Cuts of the file, the shortest first, at most 64 of them.
    size_t const step = seed.size() / 64 + 1;
    for (size_t length = 0; length < seed.size() && inTime(); length += step)
        reader.read(std::vector<uint8_t>(seed.begin(), seed.begin() + length));
    std::mt19937 random(20240611);
    for (int run = 0; run < 300 && inTime(); ++run)
        reader.read(testsupport::mutate(seed, {}, random));
}

INSTANTIATE_TEST_SUITE_P(Formats, GameDataFuzzTest,
                         ::testing::ValuesIn(testsupport::gameDataReaders().begin(),
                                             testsupport::gameDataReaders().end()),
                         [](::testing::TestParamInfo<GameDataReader> const& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
