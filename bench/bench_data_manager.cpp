// The social data manager's work on the main thread, against absolute targets (no bare baseline
// exists). The address book: 2,000 contacts with a 2 KB picture each, read from the vCard file
// the bench writes (3.0, folded at 75 bytes, base64 pictures), parsed and sorted by name under
// the collation; target under 50 ms. The friends call answered by a friend list of 500 whose
// app-user flags are known, and the News call answered by 200 feed items, each from the event
// reaching the handler to the batch's notification posted; targets under 5 ms each.
#include "platform/app/NotificationCenter.h"
#include "platform/services/AddressBook.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/DataEvents.h"
#include "support/TempDir.h"
#include "support/VCardFiles.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kContacts = 2000;
constexpr size_t kPictureBytes = 2048;

void BM_AddressBookFromVCardFile(benchmark::State& state) {
    testsupport::TempDir dir;
    testsupport::VCardStyle style;
    style.version = testsupport::VCardVersion::V3;
    std::string const path = dir.write(
        "contacts.vcf",
        testsupport::vCardText(testsupport::numberedContacts(kContacts, kPictureBytes), style));
    size_t read = 0;
    for (auto _ : state) {
        std::vector<platform::AddressBookPerson> people = platform::addressBookPeople(path);
        read = people.size();
        benchmark::DoNotOptimize(people.data());
    }
    if (read != kContacts)
        state.SkipWithError("the address book lost contacts");
}
BENCHMARK(BM_AddressBookFromVCardFile)->Unit(benchmark::kMillisecond);

// One call under its notification, answered by the event: each round queues the call on a
// fresh data manager (untimed; the News answer queues a call of its own) and times the
// handler, which posts synchronously.
void answerOneCall(benchmark::State& state, char const* function, int32_t notificationType,
                   int eventId, platform::Value const& payload) {
    ResetEventDispatchTables();
    TESSEL_DataManager::releaseSharedInstance();
    installTesselData(nullptr);
    std::string const name = TESSEL_DataManager::getNotificationTypeAsString(notificationType);
    size_t posts = 0;
    platform::NotificationCenter& centre = platform::NotificationCenter::defaultCenter();
    centre.addObserver(&posts, name,
                       [&posts](std::string const&, platform::Value const&) { ++posts; });
    constexpr int kRequestId = 11;
    size_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TESSEL_DataManager::releaseSharedInstance();
        TESSEL_DataManager& manager = TESSEL_DataManager::getSharedInstance();
        manager.queueBatch({function}, notificationType);
        manager.registerRequestWithErrorCallback(kRequestId, eventId + 1);
        state.ResumeTiming();
        QKMTX_EventHandler(eventId, kRequestId, payload);
        ++rounds;
    }
    centre.removeObserver(&posts);
    TESSEL_DataManager::releaseSharedInstance();
    ResetEventDispatchTables();
    if (posts != rounds)
        state.SkipWithError("a round's batch did not post once");
}

void BM_FriendsBatchOf500(benchmark::State& state) {
    answerOneCall(state, "fetchMyFriends", dm_type::MY_FRIENDS_DATA, 103,
                  testsupport::friendListPayload(500));
}
BENCHMARK(BM_FriendsBatchOf500)->Unit(benchmark::kMillisecond);

void BM_NewsBatchOf200(benchmark::State& state) {
    answerOneCall(state, "fetchNewsUpdates", dm_type::NEWS_UPDATES_DATA, 42,
                  testsupport::newsFeedPayload(200));
}
BENCHMARK(BM_NewsBatchOf200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
