// Seeded damage to the answers every registered chain receives, chain by chain: whatever the
// payload, a chain ends with at most one event under its own id, or keeps waiting for an
// answer it can still receive; it never stops waiting for nothing. Bounded in count and time,
// so the sanitizers see any misuse in every test pass.
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/MTXTESSEL.h"
#include "support/ChainPayloads.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(ChainPayloadsFuzz, EveryChainEndsOnceOrKeepsWaitingWhateverItIsAnswered) {
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    std::vector<std::vector<uint8_t>> const seeds = testsupport::chainPayloadSeeds();
    ASSERT_EQ(seeds.size(), testsupport::fuzzedChainNames().size());
    // The well-formed answers first: each name is made, and none is left stuck.
    for (std::vector<uint8_t> const& seed : seeds) {
        testsupport::ChainRun const run = testsupport::driveChainWithBytes(sdk.recorder, seed);
        std::string const name = testsupport::fuzzedChainNames()[seed[0]];
        ASSERT_TRUE(run.made) << name;
        EXPECT_FALSE(run.stuck) << name;
        EXPECT_LE(run.eventsUnderItsId, 1u) << name;
    }
    std::mt19937 random(20261216);
    auto const inTime = testsupport::deadlineIn(3);
    for (size_t run = 0; run < 1500 && inTime(); ++run) {
        std::vector<uint8_t> damaged = testsupport::mutate(seeds[run % seeds.size()], {}, random);
        if (damaged.empty())
            continue;
        // The chain stays the seed's: the damage is in the answers.
        damaged[0] = seeds[run % seeds.size()][0];
        testsupport::ChainRun const result =
            testsupport::driveChainWithBytes(sdk.recorder, damaged);
        std::string const name = testsupport::fuzzedChainNames()[damaged[0]];
        ASSERT_FALSE(result.stuck) << name;
        ASSERT_LE(result.eventsUnderItsId, 1u) << name;
    }
}

}  // namespace
