// The social cache's file: save and load of a full cache (200 news items, 500 user records,
// 1,000 avatars), each against a bare libplist write and read of the same archive tree
// (target: within 2 times; building and reading the records comes on top). Full user records
// for 200 friends with avatars and games (target under 5 ms), and merging 200 news items and
// reading a page (target under 2 ms), have no bare baseline.
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "platform/services/SecureStore.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Measures the social cache's file and look-up work on made-up data. Each benchmark first makes a
// Folders, which points the platform's global folders and the keychain at a fresh temporary
// directory and sets mtxUserInfo, and then a QKMTX_TESSELData that is filled before timing starts.
// The bare libplist runs take their bytes from the cache's own getData, so both sides work on the
// same tree. Folders is declared before the cache, so it is destroyed after it and the directory
// is still there while the cache lives.
struct Folders {
    Folders() {
        char pattern[] = "/tmp/bench_social_cache.XXXXXX";
        root = ::mkdtemp(pattern);
        // The first folder is left empty, and of the others only Caches is created here. The bare
        // runs write their file there.
        platform::setFolders({std::string(), root + "/Documents", root + "/Caches"});
        platform::makeDirectories(root + "/Caches");
        platform::SecureStore::setFolder(root + "/Keychain");
        user.m_QKUID = "50001";
        mtxUserInfo = &user;
    }
    // The global pointer is cleared first because it points at the user member, which is destroyed
    // right after this body.
    ~Folders() {
        mtxUserInfo = nullptr;
        std::system(("rm -rf '" + root + "'").c_str());
    }
    std::string root;
    CoreUserInfo user;
};

// Ids run upwards from firstId and creation dates lie one second apart. newsOf(200, 1) gives ids 1
// to 200 with owners 60000 to 60199, and a larger count would start repeating the owners.
NewsFeed newsOf(int count, int64_t firstId) {
    NewsFeed feed;
    for (int i = 0; i < count; ++i) {
        NewsFeed_Content item;
        item.m_newsFeedId = std::to_string(firstId + i);
        item.m_owner = std::to_string(60000 + i % 200);
        item.m_message = "Beat the ghost on the rooftop run in record time";
        item.m_title = "New record";
        item.m_createdDate = 1700000000.0 + i;
        item.m_actionLinks.push_back(NewsFeed_ActionLink{1, "goto", "qkcorvid://feeds"});
        feed.m_newsFeed.push_back(item);
    }
    return feed;
}

// Fills every part of the cache with records that refer to one another. User 7, for example, is
// "q-7" and 60007, has avatar 7 and owns games 4103 and 4200. With 200 users or more, each news
// item's owner has a user record, since the owners stop at 60199.
void fill(QKMTX_TESSELData& cache, int users) {
    cache.updateNewsFeeds(newsOf(200, 1));
    std::vector<SocialUser> records;
    std::vector<std::string> friends;
    platform::Value owned = platform::Value::dictionary();
    for (int i = 0; i < users; ++i) {
        SocialUser user;
        user.quarryId = "q-" + std::to_string(i);
        user.qkmobileUserId = std::to_string(60000 + i);
        user.displayname = "Player " + std::to_string(i);
        user.username = "player" + std::to_string(i);
        user.email = "player" + std::to_string(i) + "@example.com";
        records.push_back(user);
        friends.push_back(*user.quarryId);
        cache.updateUserAvatarMapWithQuarryId(user.quarryId, i);
        cache.updateMeridianIdPylonIdMap(user.qkmobileUserId, "py-" + std::to_string(i));
        cache.updateIsAppUserCacheWithMeridianId(user.qkmobileUserId, true);
        owned.set(*user.qkmobileUserId,
                  platform::Value(platform::Value::Array{int64_t{4101 + i % 5}, int64_t{4200}}));
    }
    cache.updateBasicUserInfoWithSocialUsers(records);
    cache.setCachedAllFriendsIds(friends);
    cache.updateGamesOwnedWithArray(owned);
    // Avatar ids 0 to 999 cover the ids given to the users above, which equal their index, as long
    // as there are no more than 1,000 users.
    for (int i = 0; i < 1000; ++i) {
        IdentityAvatar avatar;
        avatar.avatarId = i;
        avatar.imageUrl = "https://avatars.example/small/" + std::to_string(i) + ".png";
        avatar.imageUrlMedium = "https://avatars.example/medium/" + std::to_string(i) + ".png";
        avatar.imageUrlLarge = "https://avatars.example/large/" + std::to_string(i) + ".png";
        cache.updateAvatarCache(avatar);
    }
    // These five ids are the ones 4101 + i % 5 can give. The other owned game, 4200, gets no
    // record here.
    for (int sellId = 4101; sellId <= 4105; ++sellId) {
        GameInfo game;
        game.m_sellId = sellId;
        game.m_title = "Game " + std::to_string(sellId);
        cache.updateGameInfo(game);
    }
}

void BM_CacheSave(benchmark::State& state) {
    Folders folders;
    QKMTX_TESSELData cache;
    fill(cache, 500);
    for (auto _ : state)
        cache.save();
}
BENCHMARK(BM_CacheSave)->Unit(benchmark::kMillisecond);

void BM_CacheLoad(benchmark::State& state) {
    Folders folders;
    {
        // The filling cache lives only in this block, so the loop below has nothing but the saved
        // file to work from.
        QKMTX_TESSELData cache;
        fill(cache, 500);
        cache.save();
    }
    for (auto _ : state) {
        // A new cache for every pass keeps one load from finding the records of the last. Its
        // construction and destruction are part of the measured time.
        QKMTX_TESSELData cache;
        benchmark::DoNotOptimize(cache.load());
    }
}
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond);

// The platform's property-list reading alone (libplist's nodes turned into values, every key
// checked), to tell the reader's share of a load from the cache's own.
void BM_UnarchiveOnly(benchmark::State& state) {
    Folders folders;
    QKMTX_TESSELData cache;
    fill(cache, 500);
    // The bytes are taken once and stay in memory, so no file access is timed.
    std::string const bytes = cache.getData();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::unarchivedRoot(bytes));
}
BENCHMARK(BM_UnarchiveOnly)->Unit(benchmark::kMillisecond);

// The same archive tree as libplist's own nodes, written and read whole.
void BM_BarePlistWrite(benchmark::State& state) {
    Folders folders;
    QKMTX_TESSELData cache;
    fill(cache, 500);
    std::string const bytes = cache.getData();
    plist_t tree = nullptr;
    // The tree is built once, before timing. The loop measures only turning it into bytes and
    // writing them.
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
    std::string const path = folders.root + "/Caches/bare";
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_bin(tree, &out, &length);
        platform::writeFileAtomically(path, std::string_view(out, length));
        // plist_to_bin allocates a new buffer on each call and leaves it to the caller, so it is
        // freed on every pass.
        std::free(out);
    }
    plist_free(tree);
}
BENCHMARK(BM_BarePlistWrite)->Unit(benchmark::kMillisecond);

void BM_BarePlistRead(benchmark::State& state) {
    Folders folders;
    QKMTX_TESSELData cache;
    fill(cache, 500);
    std::string const path = folders.root + "/Caches/bare";
    platform::writeFileAtomically(path, cache.getData());
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        // The empty braces make a default iterator, which marks the end of the stream, so the
        // whole file is read.
        std::string const bytes((std::istreambuf_iterator<char>(in)), {});
        plist_t tree = nullptr;
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
        benchmark::DoNotOptimize(tree);
        // Freeing the tree is inside the loop and counts towards the read.
        plist_free(tree);
    }
}
BENCHMARK(BM_BarePlistRead)->Unit(benchmark::kMillisecond);

void BM_FullRecordsOf200Friends(benchmark::State& state) {
    Folders folders;
    QKMTX_TESSELData cache;
    fill(cache, 200);
    std::vector<std::string> ids;
    // The same "q-" ids that fill gives its 200 users, so each look-up has a record to find.
    for (int i = 0; i < 200; ++i)
        ids.push_back("q-" + std::to_string(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.getFullSocialUserWithQuarryIds(ids, std::nullopt));
}
BENCHMARK(BM_FullRecordsOf200Friends)->Unit(benchmark::kMillisecond);

void BM_Merge200NewsAndReadAPage(benchmark::State& state) {
    Folders folders;
    QKMTX_TESSELData cache;
    cache.updateNewsFeeds(newsOf(200, 1));
    // Ids 1000 to 1199 do not overlap the cached 1 to 200, so the merge brings in 200 new items
    // instead of repeating known ones.
    NewsFeed const fresh = newsOf(200, 1000);
    for (auto _ : state) {
        cache.updateNewsFeeds(fresh);
        benchmark::DoNotOptimize(cache.getNewsFeeds());
        // With the clock stopped, the cache goes back to the 200 items it held before the loop.
        // Without this, later passes would merge items that are already there.
        state.PauseTiming();
        cache.clearNewsFeeds();
        cache.updateNewsFeeds(newsOf(200, 1));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Merge200NewsAndReadAPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
