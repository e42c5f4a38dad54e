// Seeded damage to the tracking database file in the caches folder: every operation of the
// store on a mutated file (the tracking side's replies are in SdkRepliesFuzzTest). Bounded in count
// and time, so the sanitizers see any misuse in every test pass.
#include "content/TrackingDbWriter.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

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

}  // namespace
