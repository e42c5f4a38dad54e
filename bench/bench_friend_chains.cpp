// The friend-list and avatar chains answered from the social cache, the manager's 0.15-second
// timers left out (its completion passes are called directly): a friend list of 500 from a
// fresh cached id list (the records chain, the full records, the sort by folded name) and the
// avatars of 500 cached ids. Every step of these chains otherwise waits on a server, so no bare
// baseline exists: the figures stand against absolute targets (10 ms and 5 ms).
#include "BenchSdk.h"
#include "sdk/requests/ProfileChains.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFriends = 500;

// The friend list's completion, seen by the game's handler.
int g_lastEvent = 0;
size_t g_lastCount = 0;

void recordEvent(int eventId, int, MTX_Payload const& payload) {
    g_lastEvent = eventId;
    platform::Value const* list = payload.find("friendsList");
    if (!list)
        list = payload.find("userInfo");
    g_lastCount = list && list->asArray() ? list->asArray()->size() : 0;
}

struct Sdk : BenchSdk {
    Sdk() : BenchSdk(recordEvent) {
        installTesselData(&cache);
        // Names in no order, some upper case, so the sort has work to do.
        std::vector<SocialUser> records;
        for (int i = 0; i < kFriends; ++i) {
            SocialUser user;
            int const shuffled = (i * 7919) % kFriends;
            user.quarryId = std::to_string(1000 + i);
            user.qkmobileUserId = std::to_string(60000 + i);
            user.displayname =
                (shuffled % 3 == 0 ? "Runner " : "runner ") + std::to_string(shuffled);
            user.username = "runner" + std::to_string(i);
            records.push_back(user);
            ids.push_back(*user.quarryId);
            cache.updateUserAvatarMapWithQuarryId(user.quarryId, i);
            IdentityAvatar avatar;
            avatar.avatarId = i;
            avatar.imageUrl = "https://avatars.example/small/" + std::to_string(i) + ".png";
            avatar.imageUrlMedium = "https://avatars.example/medium/" + std::to_string(i) + ".png";
            avatar.imageUrlLarge = "https://avatars.example/large/" + std::to_string(i) + ".png";
            cache.updateAvatarCache(avatar);
        }
        cache.updateBasicUserInfoWithSocialUsers(records);
        cache.setCachedAllFriendsIds(ids);
    }
    ~Sdk() { installTesselData(nullptr); }
    QKMTX_TESSELData cache;
    std::vector<std::string> ids;
};

void BM_FriendListOf500FromAFreshCache(benchmark::State& state) {
    Sdk sdk;
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    for (auto _ : state) {
        auto list = std::make_shared<CRGetFriendList>(false);
        list->initOriginalRequestId(mtxController->getNextRequestId(), MTXEvent::FriendListDone,
                                    MTXEvent::FriendListFailed);
        manager->addChainedRequest(list);
        // What the send pass does: the records chain starts, complete at once.
        list->sendNextRequest();
        manager->sendCompletedChainedRequestEvents();  // the records reach the list
        manager->sendCompletedChainedRequestEvents();  // the list reaches the game
    }
    if (g_lastEvent != MTXEvent::FriendListDone || g_lastCount != kFriends)
        state.SkipWithError("the friend list did not come from the cache");
}
BENCHMARK(BM_FriendListOf500FromAFreshCache)->Unit(benchmark::kMillisecond);

void BM_AvatarsOf500CachedIds(benchmark::State& state) {
    Sdk sdk;
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    for (auto _ : state) {
        auto avatars = std::make_shared<CRGetAvatarsByUserIds>(sdk.ids);
        avatars->initOriginalRequestId(mtxController->getNextRequestId(), MTXEvent::AvatarsReady,
                                       MTXEvent::AvatarsFailed);
        manager->addChainedRequest(avatars);
        manager->sendCompletedChainedRequestEvents();
    }
    if (g_lastCount != kFriends)
        state.SkipWithError("the avatars did not come from the cache");
}
BENCHMARK(BM_AvatarsOf500CachedIds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
