// The tracking store against bare SQLite: moving 100 cached events into the table against bare
// prepared inserts of the same rows in one transaction (both open and close the file, as the
// store does for every operation); building a 200-event post against a bare prepared select of
// the same rows plus a bare JSON dump of the same body; and LogQKServer with a full cache,
// which has no bare baseline (target: under 20 us).
#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/TrackingStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The order matches the column list of the select in BM_BareSelectAndDump200, so column 2 of a row
// is stored under KEYS[2], "step". Changing one order without the other would file values under
// the wrong names with no error.
constexpr char const* KEYS[] = {"session",      "eventType",      "step",         "eventKeyType01",
                                "eventValue01", "eventKeyType02", "eventValue02", "timestamp"};

// A temporary caches folder and the SDK's globals around one benchmark.
struct Tracking {
    Tracking() : controller(loop) {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/bench_tracking_XXXXXX";
        folder = mkdtemp(pattern);
        platform::setFolders({folder, folder, folder});
        user.m_iHWID = 7001;
        user.m_iAppSellId = 4101;
        user.m_QKUID = "50001";
        user.m_DeviceId = "233533342F2D0123456789ABCDEF";
        // The SDK globals point into this object, so two Tracking objects must not be alive at
        // once: the second would take over the globals, and whichever ended first would null them
        // for both.
        mtxUserInfo = &user;
        mtxController = &controller;
        controller.Start();
        controller.mFreeSpace = uint64_t{1} << 30;
        controller.bProcessStarted = true;
        ResetTrackingState();
        // A clock that stands still gives every iteration the same time. The value is the same
        // moment, in UTC, as the timestamp text that cache() writes.
        SetTrackingWallClock([] { return 1767323045.0; });
        // The store is reached through a global accessor while the folder is new for each
        // benchmark, so what it noted about an earlier database no longer holds.
        store().markDatabaseNotCreated();
        // The file and its table must exist from here on: BM_BareInsert100 makes no further store
        // call before it opens the database, and it opens it without SQLITE_OPEN_CREATE.
        store().GetCount();
    }
    ~Tracking() {
        // The clock and the globals are cleared in the body because the members they refer to are
        // destroyed only after it ends.
        SetTrackingWallClock(nullptr);
        mtxController = nullptr;
        mtxUserInfo = nullptr;
        std::filesystem::remove_all(folder);
    }
    static sdk::TrackingStore& store() { return sdk::trackingStore(); }
    std::string path() const { return store().dbPath(); }
    // Empties the table over a connection of its own but keeps the table itself. The insert
    // benchmarks call it with timing paused; otherwise each iteration would meet a table 100 rows
    // larger than the last.
    void clear() const {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db, "delete from trackingdb", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The cache as LogQKServer leaves it: count records keyed by type, number and session.
    platform::Value cache(int count) const {
        platform::Value records = platform::Value::dictionary();
        for (int i = 1; i <= count; ++i) {
            platform::Value record = platform::Value::dictionary();
            record.set("session", "202601020304055000112345");
            record.set("eventType", "30000");
            record.set("step", std::to_string(i));
            record.set("eventKeyType01", "15");
            record.set("eventValue01", std::to_string(i % 7));
            record.set("eventKeyType02", "20");
            record.set("eventValue02", "en");
            record.set("timestamp", "20260102_030405");
            // The step number makes each key different, so count passes give count records. Record
            // 8, for example, has step "8" and eventValue01 "1" (8 % 7).
            records.set("30000-" + std::to_string(i) + "-202601020304055000112345",
                        std::move(record));
        }
        return records;
    }

    std::string folder;
    // Declared before controller, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the loop outlives the controller.
    platform::RunLoop loop;
    CoreUserInfo user;
    CoreController controller;
};

void BM_StoreInsert100(benchmark::State& state) {
    Tracking tracking;
    platform::Value const cache = tracking.cache(100);
    for (auto _ : state) {
        Tracking::store().InsertEvents(cache);
        state.PauseTiming();
        tracking.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreInsert100)->Unit(benchmark::kMicrosecond);

void BM_BareInsert100(benchmark::State& state) {
    Tracking tracking;
    platform::Value const cache = tracking.cache(100);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(tracking.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* insert = nullptr;
        // No columns are named, so the bind numbers below must follow the table's own column
        // order. Eight slots come from the record; slot 4 has no field there and is bound to 0.
        sqlite3_prepare_v2(db, "insert into trackingdb values (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1,
                           &insert, nullptr);
        // Without an explicit transaction SQLite would commit after every insert, and the 100
        // commits would swamp the cost being measured.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (platform::Value::Entry const& entry : *cache.asDictionary()) {
            platform::Value const& r = entry.second;
            // SQLITE_STATIC tells SQLite not to copy the text, so the bytes must stay valid and
            // unchanged until sqlite3_step has used them.
            sqlite3_bind_text(insert, 1, r.find("session")->asString()->c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 2, std::atoll(r.find("eventType")->asString()->c_str()));
            sqlite3_bind_int64(insert, 3, std::atoll(r.find("step")->asString()->c_str()));
            sqlite3_bind_int64(insert, 4, 0);
            sqlite3_bind_int64(insert, 5,
                               std::atoll(r.find("eventKeyType01")->asString()->c_str()));
            sqlite3_bind_text(insert, 6, r.find("eventValue01")->asString()->c_str(), -1,
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 7,
                               std::atoll(r.find("eventKeyType02")->asString()->c_str()));
            sqlite3_bind_text(insert, 8, r.find("eventValue02")->asString()->c_str(), -1,
                              SQLITE_STATIC);
            sqlite3_bind_text(insert, 9, r.find("timestamp")->asString()->c_str(), -1,
                              SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement refuses new bindings until it is reset. The reset keeps the old
            // bindings, but each pass replaces all nine.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        // Finalized before the close, since sqlite3_close refuses to close a connection that still
        // has a prepared statement.
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.PauseTiming();
        tracking.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareInsert100)->Unit(benchmark::kMicrosecond);

void BM_BuildPost200(benchmark::State& state) {
    Tracking tracking;
    Tracking::store().InsertEvents(tracking.cache(200));
    connectionType = "W";
    for (auto _ : state) {
        // Set again each time so that every build starts from the same request, whatever the
        // previous one left in this global.
        eventsToPost = 200;
        std::string const body = GetEventsData();
        benchmark::DoNotOptimize(body.data());
        // Runs inside the timed part, so its cost counts towards the result.
        Tracking::store().forgetBatch();
    }
}
BENCHMARK(BM_BuildPost200)->Unit(benchmark::kMicrosecond);

void BM_BareSelectAndDump200(benchmark::State& state) {
    Tracking tracking;
    // Filled through the store, as in BM_BuildPost200, so both benchmarks read the same 200 rows;
    // the limit of 200 below therefore takes the whole table.
    Tracking::store().InsertEvents(tracking.cache(200));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(tracking.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "select session, eventType, step, eventKeyType01, eventValue01, "
                           "eventKeyType02, eventValue02, timestamp from trackingdb order by "
                           "priority asc, session asc, step asc, rowid asc limit ?",
                           -1, &select, nullptr);
        sqlite3_bind_int(select, 1, 200);
        nlohmann::json events = nlohmann::json::array();
        while (sqlite3_step(select) == SQLITE_ROW) {
            // sqlite3_column_text also gives integers as text, so an eventType of 30000 is dumped
            // as the string "30000". Its pointer lasts only until the next step, which is why each
            // value is copied into the event at once.
            nlohmann::json event = nlohmann::json::object();
            for (int column = 0; column < 8; ++column)
                event[KEYS[column]] =
                    reinterpret_cast<char const*>(sqlite3_column_text(select, column));
            events.push_back(std::move(event));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        // The JSON library turns a braced list made up of pairs that start with a string into an
        // object, not an array. The events are moved in, as the array is built afresh in each
        // iteration.
        nlohmann::json const body = {{"uid", "50001"},
                                     {"sellId", "4101"},
                                     {"now_timestamp", "20260102_030405"},
                                     {"timezone", "UTC"},
                                     {"networkAccess", "W"},
                                     {"buildId", "1.0.0"},
                                     {"hwId", "7001"},
                                     {"firmwareVer", "6.1.0"},
                                     {"sdkVer", "4.3.1"},
                                     {"sdkCfg", "DL"},
                                     {"carrier", "000000"},
                                     {"deviceId", "0123456789ABCDEF"},
                                     {"events", std::move(events)}};
        std::string const text = body.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BareSelectAndDump200)->Unit(benchmark::kMicrosecond);

void BM_LogQKServerFullCache(benchmark::State& state) {
    Tracking tracking;
    connectionType = "W";
    // This call and the 99 in the loop make 100. The loop's types cycle through 30001, 30002,
    // 30003, 30004 and 30000.
    LogQKServer(20000);
    for (int i = 1; i < 100; ++i)
        LogQKServer(30000 + i % 5);
    // A session end with a full cache: the priority walk, a replaced record and the purge
    // count, and no table work.
    for (auto _ : state)
        benchmark::DoNotOptimize(LogQKServer(20000));
}
BENCHMARK(BM_LogQKServerFullCache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
