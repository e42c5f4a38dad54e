/*
 * Builds the table in an in-memory SQLite database and returns the image SQLite serializes from
 * it, so no file is touched. trackingDatabase opens the database, creates the table and has
 * insertRows fill it; a failure at any step skips the rest and leaves the result empty.
 */
#include "content/TrackingDbWriter.h"

#include <sqlite3.h>

namespace content {
namespace {

constexpr char TRACKING_TABLE_SQL[] =
    "create table trackingdb (session text, eventType integer, step integer, priority integer, "
    "eventKeyType01 integer, eventValue01 text, eventKeyType02 integer, eventValue02 text, "
    "timestamp text)";

// One prepared statement serves all the rows inside one transaction; without it SQLite would
// commit after each insert. A failure returns with the transaction open, and closing the database
// then discards it.
bool insertRows(sqlite3* db, std::vector<TrackingRow> const& rows) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "insert into trackingdb values (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1,
                           &insert, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (TrackingRow const& row : rows) {
        if (!ok)
            break;
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text during the call.
        sqlite3_bind_text(insert, 1, row.session.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, row.eventType);
        sqlite3_bind_int64(insert, 3, row.step);
        sqlite3_bind_int64(insert, 4, row.priority);
        sqlite3_bind_int64(insert, 5, row.eventKeyType01);
        sqlite3_bind_text(insert, 6, row.eventValue01.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 7, row.eventKeyType02);
        sqlite3_bind_text(insert, 8, row.eventValue02.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 9, row.timestamp.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement must be reset before it takes new bindings.
        sqlite3_reset(insert);
    }
    // sqlite3_close refuses a connection that still has unfinalized statements, so this runs on
    // failure too.
    sqlite3_finalize(insert);
    return ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::vector<uint8_t> trackingDatabase(std::vector<TrackingRow> const& rows) {
    sqlite3* db = nullptr;
    std::vector<uint8_t> bytes;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_exec(db, TRACKING_TABLE_SQL, nullptr, nullptr, nullptr) == SQLITE_OK &&
        insertRows(db, rows)) {
        sqlite3_int64 size = 0;
        unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
        if (image) {
            bytes.assign(image, image + size);
            sqlite3_free(image);
        }
    }
    // A failed open can still leave a handle to release, and closing null does nothing.
    sqlite3_close(db);
    return bytes;
}

}  // namespace content
