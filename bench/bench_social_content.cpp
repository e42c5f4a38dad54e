// The social content and invitation chains' own work, with no bare baseline, so against absolute
// targets.
#include "BenchSdk.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/requests/ContentChains.h"
#include "sdk/requests/InvitationChains.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Owned games and logo messages: the owned games of 100 users with 20 games each answered from
// the cache (target under 5 ms), and the tokens of a 2 KB logo message with 10 keys replaced
// (target under 50 us). Both run the chains' own steps without the manager's 0.15 s timers.
namespace {

using platform::Value;

// The request machinery the chains take their ids from, the game's handler taking every event.
struct ContentSdk : BenchSdk {
    ContentSdk() : BenchSdk([](int, int, Value const&) {}) {}
};

// 100 users who own 20 games each out of 200, every record cached.
IdList fillOwnedGames(QKMTX_TESSELData& cache) {
    IdList ids;
    std::vector<SocialUser> users;
    std::map<int, GameInfo> games;
    for (int i = 0; i < 100; ++i) {
        SocialUser user;
        user.quarryId = "q-" + std::to_string(i);
        user.qkmobileUserId = std::to_string(60000 + i);
        user.displayname = "Player " + std::to_string(i);
        users.push_back(user);
        ids.push_back(*user.qkmobileUserId);
        Value owned = Value::array();
        for (int g = 0; g < 20; ++g) {
            int const sellId = 5000 + (i * 7 + g) % 200;
            owned.append(sellId);
            GameInfo& game = games[sellId];
            game.m_sellId = sellId;
            game.m_title = "Game " + std::to_string(sellId);
            game.m_imageUrl = "https://images.example/" + std::to_string(sellId) + ".png";
        }
        cache.updateGamesOwned(*user.qkmobileUserId, owned);
    }
    cache.updateBasicUserInfoWithSocialUsers(users);
    cache.updateGameInfoWithDictionary(games);
    return ids;
}

void BM_OwnedGamesFromTheCache(benchmark::State& state) {
    ContentSdk sdk;
    IdList const ids = fillOwnedGames(tesselData());
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    for (auto _ : state) {
        auto chain = std::make_shared<CRGetGamesOwned>(ids);
        chain->initOriginalRequestId(mtxController->getNextRequestId(), 175, 176);
        manager->addChainedRequest(chain);
        // The game step: a game-information chain answered from the cache.
        chain->sendNextRequest();
        manager->sendCompletedChainedRequestEvents();
        // The owned games' own completion.
        manager->sendCompletedChainedRequestEvents();
        if (manager->chainCount() != 0)
            state.SkipWithError("the chains did not complete");
    }
}
BENCHMARK(BM_OwnedGamesFromTheCache)->Unit(benchmark::kMillisecond);

void BM_LogoMessageTokensReplaced(benchmark::State& state) {
    ContentSdk sdk;
    LogoMessage message;
    message.m_messageId = 7;
    message.m_messageType = LogoMessage::kGlobalType;
    Value replacements = Value::dictionary();
    std::string body;
    for (int k = 0; k < 10; ++k) {
        std::string const key = "%KEY" + std::to_string(k) + "%";
        replacements.set(key, "value number " + std::to_string(k));
        for (int n = 0; n < 4; ++n)
            body += "Runners cross the rooftops, " + key + " leads the pack. ";
    }
    body.resize(2048, '.');
    message.m_body = body;
    tesselData().updateGlobalLogoMessages({{LogoMessage::kGlobalType, message}}, "en");
    for (auto _ : state) {
        // A fresh cache: the chain fills its message as it is made.
        CRGetLogoMessages chain(LogoMessage::kGlobalType, replacements);
        benchmark::DoNotOptimize(chain.isComplete());
    }
}
BENCHMARK(BM_LogoMessageTokensReplaced)->Unit(benchmark::kMicrosecond);

}  // namespace
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Invitations: 300 invitations matched to their user records and sorted by display name (target
// under 3 ms).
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

// ---------------------------------------------------------------------------------------------

BENCHMARK_MAIN();
