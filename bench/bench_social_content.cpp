// The social chains' own work on their replies, with no bare baseline (absolute targets):
// 300 invitations matched to their user records and sorted by display name (under 3 ms).
#include "sdk/core/CoreEventIds.h"
#include "sdk/requests/InvitationChains.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// --- invitations ---

namespace {

constexpr int INVITATIONS = 300;

std::vector<IdentityInvite> invitations() {
    std::vector<IdentityInvite> invites;
    for (int i = 0; i < INVITATIONS; ++i)
        invites.push_back(IdentityReceivedInvite::withQuarryId(std::to_string(70000 + i)));
    return invites;
}

// The records reply, in another order than the invitations and not sorted by name.
platform::Value recordsReply() {
    platform::Value records = platform::Value::array();
    for (int i = INVITATIONS - 1; i >= 0; --i) {
        SocialUser user;
        user.quarryId = std::to_string(70000 + i);
        user.qkmobileUserId = std::to_string(60000 + i);
        user.username = "runner" + std::to_string(i);
        user.displayname = "Runner " + std::to_string((i * 7919) % INVITATIONS);
        records.append(user.encodeWithCoder().object());
    }
    platform::Value reply = platform::Value::dictionary();
    reply.set("userInfo", std::move(records));
    return reply;
}

void BM_Match300InvitationsToTheirRecords(benchmark::State& state) {
    std::vector<IdentityInvite> const invites = invitations();
    platform::Value const reply = recordsReply();
    for (auto _ : state) {
        CRInviteGetUserInfo chain(invites);
        chain.handleResponseFromRequestId(-1, MTXEvent::UserRecordsDone, reply);
        benchmark::DoNotOptimize(chain.isComplete());
    }
}
BENCHMARK(BM_Match300InvitationsToTheirRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
