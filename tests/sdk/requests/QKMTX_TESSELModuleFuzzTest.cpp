// Seeded damage to the replies of the account, friends and avatar servers, state by state:
// every damaged reply still gives exactly one event. Bounded in count and time, so the
// sanitizers see any misuse in every test pass.
#include "support/AccountReplies.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(AccountModuleFuzz, DamagedRepliesGiveExactlyOneEvent) {
    QKMTX_TESSELModule module;
    std::vector<int> const& states = testsupport::accountModuleStates();
    std::mt19937 random(20261216);
    auto const inTime = testsupport::deadlineIn(3);
    for (size_t run = 0; run < 1200 && inTime(); ++run) {
        int const state = states[run % states.size()];
        // Now and then a reply meant for another state, as a confused server would send it.
        int const seedState = run % 7 == 0 ? states[(run / 7) % states.size()] : state;
        std::vector<uint8_t> const damaged = testsupport::mutate(
            testsupport::bytesOf(testsupport::accountReplySeed(seedState)), {}, random);
        std::string const body(damaged.begin(), damaged.end());
        ASSERT_EQ(testsupport::feedAccountReply(module, state, body), 1) << state << ": " << body;
    }
}

}  // namespace
