// Writes the SDK's tracking database: an SQLite file holding the one table "trackingdb" with
// its nine columns in the order the SDK reads them. The demo bundle ships it empty as
// "trackingdb.sqlite"; tests fill it with rows to make tables of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// One stored tracking event, its columns in table order.
struct TrackingRow {
    std::string session;
    int64_t eventType = 0;
    int64_t step = 0;
    int64_t priority = 0;
    int64_t eventKeyType01 = 0;
    std::string eventValue01;
    int64_t eventKeyType02 = 0;
    std::string eventValue02;
    std::string timestamp;
};

// The database file's bytes with the rows inserted in order; empty when SQLite fails.
std::vector<uint8_t> trackingDatabase(std::vector<TrackingRow> const& rows = {});

}  // namespace content
