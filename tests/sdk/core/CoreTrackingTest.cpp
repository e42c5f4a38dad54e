// Usage tracking's logic: the timing settings, session ids, the cache with its counters, the
// move into the table, priority eviction with the purge count, forced-post batch sizes, the
// filters and opt-out, the session's roll-over on the lifecycle and events from other threads.
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using testsupport::TrackingSdk;

std::string textAt(platform::Value const& record, char const* key) {
    platform::Value const* value = record.find(key);
    return value ? value->toText().value_or("") : "<none>";
}

// The pointer leads into the live cache, so look the record up again after a call that may change
// it. Null means that nothing is cached under the key.
platform::Value const* cached(std::string const& key) {
    return mtxUserInfo->m_TrackingData.find(key);
}

size_t cacheSize() {
    return mtxUserInfo->m_TrackingData.asDictionary()->size();
}

// Refers to the live id, which changes with the session; copy it to keep an old one.
std::string const& session() {
    return trackingState().sessionId;
}

// Each value is judged alone and falls back to its own default of 60, 600 or 100. A start of 10 or
// 179.9 is kept, while 5 and 180 are not. An interval of -1 or 3599 is kept, while 200, 300 and
// 3600 are not. A cache size of 99 is kept, while 0, -1 and 10000 are not. The call answers 1 even
// when it replaced a value.
TEST(TrackingConfig, EachValueIsCheckedAgainstItsRange) {
    struct Case {
        double start, interval, cache;
        double wantStart, wantInterval, wantCache;
    };
    Case const cases[] = {
        {10, -1, 10000, 10, -1, 100},       {5, 200, 0, 60, 600, 100},
        {179.9, 3599, 99, 179.9, 3599, 99}, {180, 300, 100, 60, 600, 100},
        {60, 3600, -1, 60, 600, 100},
    };
    TrackingSdk sdk;
    CheckMTXController();
    for (Case const& c : cases) {
        EXPECT_EQ(SetLoggingConfig(c.start, c.interval, c.cache), 1);
        EXPECT_EQ(mtxController->dEventsSendStartTime, c.wantStart) << c.start;
        EXPECT_EQ(mtxController->dTimeIntervalForEventsSending, c.wantInterval) << c.interval;
        EXPECT_EQ(mtxController->dMaxEventsCache, c.wantCache) << c.cache;
    }
}

// The id is the 14-digit time stamp, then at most ten characters of the user id, then digits up to
// 24. The 30-digit user id is cut to "1234567890", which fills the id exactly; "50001" leaves five
// places for other digits.
TEST(TrackingSession, IdsAre24CharactersFromTheUtcTimeAndTheUserOrDevice) {
    struct Case {
        char const* userId;
        std::string wantAfterStamp;  // the text right after the 14-digit stamp
    };
    Case const cases[] = {
        {"123456789012345678901234567890", "1234567890"},
        {"50001", "50001"},
    };
    TrackingSdk sdk;
    CheckMTXController();
    for (Case const& c : cases) {
        mtxUserInfo->m_QKUID = c.userId;
        std::string const id = generateSession();
        ASSERT_EQ(id.size(), 24u) << c.userId;
        EXPECT_EQ(id.substr(0, 14), "20260102030405");
        EXPECT_EQ(id.substr(14, c.wantAfterStamp.size()), c.wantAfterStamp);
        EXPECT_EQ(id.find_first_not_of("0123456789", 14 + c.wantAfterStamp.size()),
                  std::string::npos);
    }
    // Without a user id, the last eight hex digits of the device id are used as a decimal number:
    // a tail of 0000002A would give 42. Eight hex digits reach at most 4294967295, which still
    // fits the ten places after the stamp.
    mtxUserInfo->m_QKUID.clear();
    std::string const device = GetDeviceId();
    std::string const digits =
        std::to_string(std::stoul(device.substr(device.size() - 8), nullptr, 16));
    std::string const id = generateSession();
    ASSERT_EQ(id.size(), 24u);
    EXPECT_EQ(id.substr(14, digits.size()), digits);
}

TEST(LogQKServer, BuildsTheRecordUnderTheKeyOfIdNumberAndSession) {
    TrackingSdk sdk;
    EXPECT_EQ(LogQKServer(30000, 15, std::string("3"), 20, std::string("en")), 1);
    // With the other arguments left out the record still has its value fields, filled with empty
    // text.
    EXPECT_EQ(LogQKServer(30000), 1);
    ASSERT_EQ(session().size(), 24u);
    platform::Value const* first = cached("30000-1-" + session());
    platform::Value const* second = cached("30000-2-" + session());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(textAt(*first, "eventType"), "30000");
    EXPECT_EQ(textAt(*first, "step"), "1");
    EXPECT_EQ(textAt(*first, "session"), session());
    EXPECT_EQ(textAt(*first, "eventKeyType01"), "15");
    EXPECT_EQ(textAt(*first, "eventValue01"), "3");
    EXPECT_EQ(textAt(*first, "eventKeyType02"), "20");
    EXPECT_EQ(textAt(*first, "eventValue02"), "en");
    EXPECT_EQ(textAt(*first, "timestamp"), "20260102_030405");
    EXPECT_EQ(textAt(*second, "step"), "2");
    EXPECT_EQ(textAt(*second, "eventValue01"), "");
    EXPECT_EQ(textAt(mtxUserInfo->m_EventsCounter, "30000"), "2");
    EXPECT_EQ(textAt(mtxUserInfo->m_EventsCounter, "70000"), "0");
    // No test code set these: logging the first event put the default timing in place.
    EXPECT_EQ(mtxController->dEventsSendStartTime, 60);
    EXPECT_EQ(mtxController->dTimeIntervalForEventsSending, 600);
    EXPECT_EQ(mtxController->dMaxEventsCache, 100);
}

TEST(LogQKServer, TheFilterRequestIsQueuedOnceAndItsSwitchesFilter) {
    TrackingSdk sdk;
    CheckMTXController();
    auto filterRequests = [] {
        int found = 0;
        // The comparison adds 1 for each queued request in state 10, the filter request.
        for (platform::Value const& record : mtxController->requestsQ)
            found += testsupport::stateOf(record) == 10;
        return found;
    };
    LogQKServer(30000);
    LogQKServer(30001);
    EXPECT_EQ(filterRequests(), 1);

    // Ids in the filter list count both as text and as numbers. A filtered event is answered with
    // 0.
    mtxUserInfo->m_DisabledEvents.append("30001");
    mtxUserInfo->m_DisabledEvents.append(int64_t{30002});
    EXPECT_EQ(LogQKServer(30001), 0);
    EXPECT_EQ(LogQKServer(30002), 0);
    EXPECT_EQ(LogQKServer(30003), 1);
    // This switch stops events that the list lets through: 30003 was accepted just before.
    mtxUserInfo->m_bAppLoggingDisabled = true;
    EXPECT_EQ(LogQKServer(30003), 0);
    // The three are 30000, 30001 from before it was filtered, and the one accepted 30003.
    EXPECT_EQ(cacheSize(), 3u);
}

// Unlike a filtered event, an event from an opted-out player is still answered with 1, although
// neither the cache nor the table receives it.
TEST(LogQKServer, AnOptedOutPlayerCachesNothing) {
    TrackingSdk sdk;
    SetLoggingDisable(true);
    EXPECT_TRUE(GetLoggingDisable());
    EXPECT_EQ(LogQKServer(10000), 1);
    EXPECT_EQ(cacheSize(), 0u);
    EXPECT_EQ(sdk.table().GetCount(), 0);
    SetLoggingDisable(false);
    EXPECT_FALSE(GetLoggingDisable());
}

// The limit is checked before the new event is added. A hundred events fit the default limit of
// 100; the next one finds the cache full, sends those hundred to the table and is then cached
// alone.
TEST(LogQKServer, The101stEventMovesTheCacheIntoTheTable) {
    TrackingSdk sdk;
    for (int i = 0; i < 100; ++i)
        LogQKServer(30000);
    EXPECT_EQ(cacheSize(), 100u);
    EXPECT_EQ(sdk.table().GetCount(), 0);
    LogQKServer(30001);
    EXPECT_EQ(sdk.table().GetCount(), 100);
    EXPECT_EQ(cacheSize(), 1u);
    EXPECT_NE(cached("30001-1-" + session()), nullptr);
}

TEST(LogQKServer, SessionEndsPassAFullCacheAndEvictByPriority) {
    TrackingSdk sdk;
    CheckMTXController();
    // With a limit of 3 the next three events fill the cache exactly.
    SetLoggingConfig(60, 600, 3);
    LogQKServer(20000);
    LogQKServer(30000);
    LogQKServer(99999);
    ASSERT_EQ(cacheSize(), 3u);
    // 99999, the lowest priority with a record, makes room and the purge count starts.
    LogQKServer(20000);
    EXPECT_EQ(cached("99999-1-" + session()), nullptr);
    // Evictions are counted in a record of their own, event 70000, whose value rises by one with
    // each purge: 1 here, then 2 and 3 below.
    ASSERT_NE(cached("70000-1-" + session()), nullptr);
    EXPECT_EQ(textAt(*cached("70000-1-" + session()), "eventKeyType01"), "5");
    EXPECT_EQ(textAt(*cached("70000-1-" + session()), "eventValue01"), "1");
    ASSERT_NE(cached("20000-2-" + session()), nullptr);
    // A session end carries the id of the event logged before it, here 99999, even though that
    // record has just been evicted.
    EXPECT_EQ(textAt(*cached("20000-2-" + session()), "eventValue01"), "99999");
    EXPECT_EQ(textAt(*cached("20000-2-" + session()), "eventKeyType01"), "15");
    // The replacement reuses the key ending in number 2, so only the step can show that the record
    // is a new one.
    std::string const replacedStep = textAt(*cached("20000-2-" + session()), "step");
    // Only 20000's own records are below it now: its newest is replaced.
    LogQKServer(20000);
    EXPECT_EQ(textAt(*cached("70000-1-" + session()), "eventValue01"), "2");
    ASSERT_NE(cached("20000-2-" + session()), nullptr);
    EXPECT_NE(textAt(*cached("20000-2-" + session()), "step"), replacedStep);
    EXPECT_NE(cached("30000-1-" + session()), nullptr);
    // Two records of 20000, one of 30000 and the purge count, which comes on top of the limit of
    // 3.
    EXPECT_EQ(cacheSize(), 4u);
    // A new type with nothing cached is dropped and counted.
    LogQKServer(20001);
    EXPECT_EQ(textAt(*cached("70000-1-" + session()), "eventValue01"), "3");
    EXPECT_EQ(cached("20001-1-" + session()), nullptr);
}

// The start event 10000 sets the start time, and the end event 20002 adds a record 10005 with the
// seconds between them, 42 here. The start time is empty again afterwards.
TEST(LogQKServer, SessionStartAndEndLogTheSessionLength) {
    TrackingSdk sdk;
    LogQKServer(10000);
    sdk.clock.advance(std::chrono::seconds(42));
    LogQKServer(20002);
    platform::Value const* length = cached("10005-1-" + session());
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(textAt(*length, "eventKeyType01"), "7");
    EXPECT_EQ(textAt(*length, "eventValue01"), "42");
    EXPECT_FALSE(mtxController->mSessionStartedTime.has_value());
}

// A count of 0 asks for the whole cap, which is 200 on "W" and 100 on "N". A larger count is cut
// to the cap, and a smaller one, such as 50 on "G", is used as it is.
TEST(PostEventsByCount, TheBatchIsTheCountUpToTheConnectionsCap) {
    struct Case {
        char const* connection;
        int count;
        int want;
    };
    Case const cases[] = {{"W", 0, 200}, {"W", 1000, 200}, {"G", 50, 50},
                          {"N", 0, 100}, {"N", 1000, 100}, {"N", 100, 100}};
    TrackingSdk sdk;
    CheckMTXController();
    for (Case const& c : cases) {
        connectionType = c.connection;
        // Cleared for each case, so that the check below shows this call set it.
        mtxController->bForcePostEventsData = false;
        int const id = PostEventsByCount(c.count);
        EXPECT_GT(id, 0);
        EXPECT_EQ(eventsToPost, c.want) << c.connection << " " << c.count;
        EXPECT_TRUE(mtxController->bForcePostEventsData);
        EXPECT_TRUE(sdk.table().isForcedPosting());
    }
    connectionType = "N";
    PostEventsData();
    EXPECT_EQ(eventsToPost, 100);
}

// Going into the background logs 20003 and then the session end 20000, as their values show: 20003
// names the earlier 30000, and 20000 names 20003.
TEST(TrackingSession, BackgroundEndsTheSessionAndForegroundStartsANewOne) {
    TrackingSdk sdk;
    LogQKServer(30000);
    std::string const old = session();
    SendTQMSIntoBackground();
    ASSERT_NE(cached("20003-1-" + old), nullptr);
    EXPECT_EQ(textAt(*cached("20003-1-" + old), "eventValue01"), "30000");
    ASSERT_NE(cached("20000-1-" + old), nullptr);
    EXPECT_EQ(textAt(*cached("20000-1-" + old), "eventValue01"), "20003");
    // The session id begins with the time, so one minute more makes the new id differ for certain:
    // the stamp 20260102030405 becomes 20260102030505.
    SetTrackingWallClock([] { return TrackingSdk::kWallClock + 60; });
    BringTQMSIntoForeground();
    EXPECT_NE(session(), old);
    EXPECT_EQ(session().size(), 24u);
    // The old session's end record has left the cache, and the counters and steps begin afresh for
    // the new session.
    EXPECT_EQ(cached("20000-1-" + old), nullptr);
    EXPECT_EQ(textAt(mtxUserInfo->m_EventsCounter, "20000"), "0");
    ASSERT_NE(cached("10004-1-" + session()), nullptr);
    EXPECT_EQ(textAt(*cached("10004-1-" + session()), "step"), "1");
}

// Away from the main thread the call only posts the event and answers 1 at once. The cache is
// filled when the main loop runs, so it is still empty before runPending.
TEST(LogQKServer, EventsFromOtherThreadsArePostedToTheMainLoop) {
    TrackingSdk sdk;
    CheckMTXController();
    int answer = -1;
    std::thread other([&] { answer = LogQKServer(30000); });
    // The join puts the thread's write to answer before the read below.
    other.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(cacheSize(), 0u);
    sdk.loop.runPending();
    EXPECT_EQ(cacheSize(), 1u);
}

}  // namespace
