// Seeded damage to what the tracking side reads from outside: the tracking database file in the
// caches folder (every operation of the store on a mutated file) and the JSON replies of the
// tracking post, the tracking switches and the geolocation. Bounded in count and time, so the
// sanitizers see any misuse in every test pass.
#include "content/TrackingDbWriter.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>

namespace {

using testsupport::deadlineIn;

using testsupport::TrackingSdk;

TEST(TrackingFuzz, ADamagedDatabaseFileNeverBreaksTheStore) {
    std::vector<uint8_t> const seed = content::trackingDatabase(testsupport::trackingRows(20, "a"));
    ASSERT_FALSE(seed.empty());
    std::mt19937 random(20261215);
    auto const inTime = deadlineIn(3);
    TrackingSdk sdk;
    CheckMTXController();
    mtxUserInfo->m_iAppSellId = 5;
    std::string const path = sdk.folders.caches().file("5_trackingdb.sqlite");
    platform::Value record = platform::Value::dictionary();
    record.set("session", "b");
    record.set("eventType", "1");
    record.set("step", "1");
    platform::Value records = platform::Value::array();
    records.append(record);
    for (int run = 0; run < 60 && inTime(); ++run) {
        std::vector<uint8_t> const damaged = testsupport::mutate(seed, {}, random);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<char const*>(damaged.data()),
                   static_cast<std::streamsize>(damaged.size()));
        sdk.table().markDatabaseNotCreated();
        int const before = sdk.table().GetCount();
        EXPECT_GE(before, 0);
        sdk.table().InsertEvents(records);
        platform::Value const rows = sdk.table().SelectEvents(30);
        ASSERT_TRUE(rows.asArray());
        sdk.table().DeletePostedEvents();
        EXPECT_GE(sdk.table().GetCount(), 0);
    }
}

TEST(TrackingFuzz, DamagedRepliesOfTheTrackingTypesAreHandled) {
    std::string const seeds[] = {
        R"({"resultCode":0})",
        R"({"resultCode":0,"appDisabled":1,"eventsDisabled":[30001,"30002"]})",
        R"({"resultCode":0,"countryCode":"DE"})",
        R"({"resultCode":-3,"errorType":"T","errorField":"F","errorReason":"R"})",
    };
    std::mt19937 random(20261216);
    auto const inTime = deadlineIn(3);
    TrackingSdk sdk;
    CheckMTXController();
    for (int run = 0; run < 400 && inTime(); ++run) {
        std::string const& seed = seeds[run % std::size(seeds)];
        std::vector<uint8_t> const damaged =
            testsupport::mutate(std::vector<uint8_t>(seed.begin(), seed.end()), {}, random);
        std::string const text(damaged.begin(), damaged.end());
        for (int type : {1, 10, 74})
            NetworkHandler_CallBack(type, text, 40, 0, 0, "");
    }
    ASSERT_TRUE(mtxUserInfo->m_DisabledEvents.asArray());
}

}  // namespace
