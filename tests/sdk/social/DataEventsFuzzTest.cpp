// Client 2's event handler over any event and payload, with a batch waiting for every function:
// nothing may crash, and no batch may post twice. Bounded in count and time, so the sanitizers
// see any misuse in every test pass; the libFuzzer entry (fuzz_data_events) runs longer.
#include "support/DataEvents.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::Value;
using testsupport::dataEventBytes;
using testsupport::runDataEvent;

constexpr uint8_t kEverySetUp = testsupport::OWN_PROFILE | testsupport::CONTACTS_LIST |
                                testsupport::BADGES_ONLY | testsupport::DELETING_FRIEND;

void expectEachBatchPostsOnce(std::vector<uint8_t> const& bytes, std::string const& what) {
    testsupport::DataEventRun const run = runDataEvent(bytes);
    EXPECT_TRUE(run.postedAgain.empty()) << what << ": " << run.postedAgain.front();
}

// Payloads without usable data, of every kind a reaction could be wrong about.
std::vector<Value> unusablePayloads() {
    Value recordWithoutList = Value::dictionary();
    recordWithoutList.set("resultCode", "0");
    Value listsOfTexts = Value::dictionary();
    for (char const* key : {"friendsList", "newsFeedData", "registeredUsersData", "userInfo",
                            "challengesFeedData", "invitations", "contactsList",
                            "registrationMessagesData", "logoMessagesData", "gallery", "status"})
        listsOfTexts.set(key, Value(Value::Array{Value("x"), Value(int64_t{3})}));
    listsOfTexts.set("version", int64_t{4});
    listsOfTexts.set("content", Value::array());
    return {Value(), Value("a text"), Value::array(), recordWithoutList, listsOfTexts};
}

TEST(DataEventsFuzz, EveryEventWithAnyKindOfPayloadPostsEachBatchAtMostOnce) {
    std::vector<std::vector<uint8_t>> unusable;
    std::vector<Value> const payloads = unusablePayloads();
    for (size_t p = 0; p < payloads.size(); ++p)
        unusable.push_back(dataEventBytes(0, 0, p % 2 ? kEverySetUp : 0, payloads[p]));
    // Another event's well-formed payload, one in turn for each event.
    std::vector<std::vector<uint8_t>> wellFormed;
    for (testsupport::DataEvent const& seed : testsupport::dataEventSeeds())
        wellFormed.push_back(dataEventBytes(0, 0, kEverySetUp, seed.payload));
    auto const withEvents = [](std::vector<uint8_t> bytes, int eventId, int failureEvent) {
        bytes[0] = uint8_t(eventId & 0xff);
        bytes[1] = uint8_t(eventId >> 8);
        bytes[2] = uint8_t(failureEvent & 0xff);
        bytes[3] = uint8_t(failureEvent >> 8);
        return bytes;
    };
    for (int eventId = 0; eventId < 300; ++eventId) {
        std::string const what = "event " + std::to_string(eventId);
        for (size_t p = 0; p < unusable.size(); ++p)
            expectEachBatchPostsOnce(withEvents(unusable[p], eventId, eventId),
                                     what + ", payload " + std::to_string(p));
        expectEachBatchPostsOnce(
            withEvents(wellFormed[size_t(eventId) % wellFormed.size()], eventId, eventId),
            what + " with a well-formed payload");
        // The failure replayed, without data, after a generic failure.
        expectEachBatchPostsOnce(withEvents(unusable[1], 36, eventId), "36 replaying " + what);
    }
}

TEST(DataEventsFuzz, DamagedSuccessPayloadsPostEachBatchAtMostOnce) {
    std::vector<std::vector<uint8_t>> seeds;
    for (testsupport::DataEvent const& seed : testsupport::dataEventSeeds()) {
        seeds.push_back(dataEventBytes(seed.eventId, seed.eventId + 1, 0, seed.payload));
        seeds.push_back(dataEventBytes(seed.eventId, seed.eventId + 1, kEverySetUp, seed.payload));
    }
    std::mt19937 random(20261216);
    auto const inTime = testsupport::deadlineIn(3);
    for (size_t run = 0; run < 600 && inTime(); ++run) {
        std::vector<uint8_t> damaged = seeds[run % seeds.size()];
        // The header stays whole in most runs, so the damage reaches the event's own reaction.
        std::vector<uint8_t> body(damaged.begin() + 5, damaged.end());
        body = testsupport::mutate(std::move(body), {}, random);
        damaged.resize(5);
        damaged.insert(damaged.end(), body.begin(), body.end());
        if (run % 8 == 7)
            damaged = testsupport::mutate(std::move(damaged), {}, random);
        expectEachBatchPostsOnce(damaged, "run " + std::to_string(run));
    }
}

}  // namespace
