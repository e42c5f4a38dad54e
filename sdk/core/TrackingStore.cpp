/*
 * Stores tracking events in an SQLite file in the caches folder and hands them out in batches for
 * posting. InsertEvents adds rows, SelectEvents returns some and puts their row ids at the back of
 * m_batches, and DeletePostedEvents or forgetBatch settles the front batch. That queue ties a
 * reply to its rows by position alone, so selections and outcomes must come one to one and in the
 * same order. Work on the rows opens and closes its own connection, and the first such call
 * creates the file.
 */
#include "sdk/core/TrackingStore.h"

#include "platform/foundation/Paths.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreUserInfo.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace sdk {
namespace {

constexpr char BUNDLE_FILE[] = "trackingdb.sqlite";
// Used only when the bundle carries no table of its own.
constexpr char TABLE_SQL[] =
    "create table trackingdb (session text, eventType integer, step integer, priority integer, "
    "eventKeyType01 integer, eventValue01 text, eventKeyType02 integer, eventValue02 text, "
    "timestamp text)";
constexpr char INSERT_SQL[] =
    "insert into trackingdb (session, eventType, step, priority, eventKeyType01, eventValue01, "
    "eventKeyType02, eventValue02, timestamp) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The row id comes first because SelectEvents reads it as column 0; as the last sort key it fixes
// the order of rows that tie on the others.
constexpr char SELECT_SQL[] =
    "select rowid, session, eventType, step, eventKeyType01, eventValue01, eventKeyType02, "
    "eventValue02, timestamp from trackingdb order by priority asc, session asc, step asc, "
    "rowid asc limit ?";
// The eight keys of a record after the row id, in the select's column order.
constexpr char const* RECORD_KEYS[] = {"session",        "eventType",    "step",
                                       "eventKeyType01", "eventValue01", "eventKeyType02",
                                       "eventValue02",   "timestamp"};

// Owns one prepared statement. A failed prepare leaves it null, which the bool operator reports
// and sqlite3_finalize accepts as a no-op. Copying is off, since two owners would finalize the
// same statement.
class Statement {
public:
    Statement(sqlite3* db, char const* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(Statement const&) = delete;
    Statement& operator=(Statement const&) = delete;
    explicit operator bool() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

std::string textOf(platform::Value const& record, char const* key) {
    platform::Value const* value = record.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

// Takes the leading number of the text: "12ab" gives 12, while "", "ab" and a number too large for
// 64 bits give 0, as from_chars then leaves the value untouched.
int64_t integerOf(platform::Value const& record, char const* key) {
    std::string const text = textOf(record, key);
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Gives -1 when the count fails, for example because the table is missing; holdsTrackingTable uses
// that as its test.
int64_t rowCount(sqlite3* db) {
    Statement count(db, "select count(*) from trackingdb");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(count.get(), 0);
}

// True when the file opens as a database holding the tracking table.
bool holdsTrackingTable(std::string const& path) {
    sqlite3* db = nullptr;
    bool const ok =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        rowCount(db) >= 0;
    sqlite3_close_v2(db);
    return ok;
}

// The file's bytes, written owner-only; false when it cannot be written whole.
bool writeOwnerOnly(std::string const& path, std::string const& bytes) {
    // O_EXCL refuses an existing file, so callers must clear the path first. The mode is given at
    // creation, so there is no moment with wider permissions.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 go, the next round starts at
        // byte 4096.
        ssize_t const n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool const ok = ::close(fd) == 0 && written == bytes.size();
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

// A fresh table at the path, for a bundle without its file.
bool makeTable(std::string const& path) {
    // SQLite takes an empty file as an empty database, so making it here first sets the owner-only
    // mode before SQLite opens it.
    if (!writeOwnerOnly(path, std::string()))
        return false;
    sqlite3* db = nullptr;
    bool const ok =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, TABLE_SQL, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

std::string copyFromBundle(std::string const& path) {
    std::optional<std::string> const source = platform::bundleLookup("", BUNDLE_FILE);
    if (!source)
        return makeTable(path) ? std::string() : std::string("cannot make the table");
    std::ifstream in(*source, std::ios::binary);
    std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof())
        return "cannot read " + *source;
    return writeOwnerOnly(path, bytes) ? std::string() : "cannot write " + path;
}

}  // namespace

// The next open() runs CreateDB again, which picks the file by the sell id of that moment. The
// batches go too, because their row ids belong to the file in use until now.
void TrackingStore::markDatabaseNotCreated() {
    bDBCreated = false;
    m_batches.clear();
}

void TrackingStore::CreateDB() {
    // Set before the work, so a failure is not retried at each open(); m_dbPath then stays empty
    // and open() returns null until markDatabaseNotCreated is called.
    bDBCreated = true;
    int const sellId = mtxUserInfo ? mtxUserInfo->m_iAppSellId : -1;
    if (sellId == -1)
        PRINT_WARNING("Warning!!!!Creating DB: App Sell Id is Not Set.");
    std::string const caches = platform::folders().caches;
    // Each sell id has its own file: 12 gives "12_trackingdb.sqlite", and -1 the plain bundle
    // name.
    std::string const name =
        sellId == -1 ? std::string(BUNDLE_FILE) : std::to_string(sellId) + "_" + BUNDLE_FILE;
    m_dbPath.clear();
    if (caches.empty() || !platform::makeDirectories(caches)) {
        PRINT_WARNING("Error!!!!! Not able to create tracking dabase -- %s", "no caches folder");
        return;
    }
    std::string const path = platform::joinPath(caches, name);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (info.st_size > 0 && holdsTrackingTable(path)) {
            ::chmod(path.c_str(), 0600);
            m_dbPath = path;
            return;
        }
        // A damaged file would swallow every later event: it is kept aside for inspection
        // and a fresh table takes its place.
        if (info.st_size > 0) {
            std::string const aside = path + ".damaged";
            PRINT_WARNING("Tracking database is damaged; kept as %s", aside.c_str());
            // rename replaces an earlier damaged copy, so one is kept. If it fails the file is
            // removed, as writeOwnerOnly needs the path free.
            if (std::rename(path.c_str(), aside.c_str()) != 0)
                std::remove(path.c_str());
        } else {
            std::remove(path.c_str());
        }
    }
    std::string error = copyFromBundle(path);
    // A bundle file that is no tracking table would leave every operation failing.
    if (error.empty() && !holdsTrackingTable(path)) {
        std::remove(path.c_str());
        error = makeTable(path) ? std::string() : std::string("cannot make the table");
    }
    if (!error.empty()) {
        PRINT_WARNING("Error!!!!! Not able to create tracking dabase -- %s", error.c_str());
        std::remove(path.c_str());
        return;
    }
    m_dbPath = path;
}

// The caller owns the connection and must close it; null means that there is nothing to close.
sqlite3* TrackingStore::open() {
    if (!bDBCreated)
        CreateDB();
    sqlite3* db = nullptr;
    if (m_dbPath.empty() ||
        sqlite3_open_v2(m_dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        PRINT_WARNING("Error while opening Database: '%s'",
                      db ? sqlite3_errmsg(db) : "no tracking database");
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

void TrackingStore::InsertEvents(platform::Value const& events) {
    std::vector<platform::Value const*> records;
    if (platform::Value::Dictionary const* cache = events.asDictionary()) {
        // The keys are ignored. Taken by reference, as the pointers must lead into events and not
        // to a loop copy.
        for (platform::Value::Entry const& entry : *cache)
            records.push_back(&entry.second);
    } else if (platform::Value::Array const* list = events.asArray()) {
        for (platform::Value const& record : *list)
            records.push_back(&record);
    }
    if (records.empty())
        return;
    sqlite3* db = open();
    if (!db)
        return;
    Statement insert(db, INSERT_SQL);
    // The limit is tested once, before the batch, so one call may carry the table past kMaxRows.
    // The transaction spares a disk sync for each row.
    if (insert && rowCount(db) <= kMaxRows &&
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* const s = insert.get();
        for (platform::Value const* record : records) {
            if (!record->asDictionary())
                continue;
            std::string const session = textOf(*record, "session");
            std::string const value1 = textOf(*record, "eventValue01");
            std::string const value2 = textOf(*record, "eventValue02");
            std::string const timestamp = textOf(*record, "timestamp");
            // SQLITE_STATIC means that SQLite keeps the pointer without copying, so these strings
            // must outlive the step, and the bindings are cleared before they go out of scope.
            sqlite3_bind_text(s, 1, session.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, integerOf(*record, "eventType"));
            sqlite3_bind_int64(s, 3, integerOf(*record, "step"));
            sqlite3_bind_int64(s, 4, 0);
            sqlite3_bind_int64(s, 5, integerOf(*record, "eventKeyType01"));
            sqlite3_bind_text(s, 6, value1.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 7, integerOf(*record, "eventKeyType02"));
            sqlite3_bind_text(s, 8, value2.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 9, timestamp.c_str(), -1, SQLITE_STATIC);
            bool const stored = sqlite3_step(s) == SQLITE_DONE;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (!stored) {
                PRINT_WARNING("Error while inserting data '%s'", sqlite3_errmsg(db));
                continue;
            }
            // Stops adding, but the rows stored so far are still committed.
            if (sqlite3_last_insert_rowid(db) > kLastRowId)
                break;
        }
        if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            PRINT_WARNING("Error while inserting data '%s'", sqlite3_errmsg(db));
    }
    // The insert statement is still alive here; sqlite3_close_v2 allows that and finishes the
    // close once it is finalized, where sqlite3_close would return SQLITE_BUSY.
    sqlite3_close_v2(db);
}

int TrackingStore::GetCount() {
    sqlite3* db = open();
    if (!db)
        return 0;
    int64_t const count = rowCount(db);
    sqlite3_close_v2(db);
    return count < 0 ? 0 : static_cast<int>(std::min<int64_t>(count, INT32_MAX));
}

platform::Value TrackingStore::SelectEvents(int count) {
    platform::Value rows = platform::Value::array();
    std::vector<int64_t> batch;
    std::vector<int64_t> inFlight;
    for (std::vector<int64_t> const& kept : m_batches)
        inFlight.insert(inFlight.end(), kept.begin(), kept.end());
    std::sort(inFlight.begin(), inFlight.end());
    sqlite3* db = count > 0 ? open() : nullptr;
    if (db) {
        Statement select(db, SELECT_SQL);
        if (select) {
            // Enough rows to fill the batch even if those in flight all sort first: with count 10
            // and 3 in flight the limit is 13, of which at most 3 are skipped.
            sqlite3_bind_int64(select.get(), 1, int64_t{count} + int64_t(inFlight.size()));
            while (int64_t(batch.size()) < count && sqlite3_step(select.get()) == SQLITE_ROW) {
                int64_t const rowId = sqlite3_column_int64(select.get(), 0);
                // Rows already in a post still waiting for its reply go out only once.
                if (std::binary_search(inFlight.begin(), inFlight.end(), rowId))
                    continue;
                platform::Value record = platform::Value::dictionary();
                for (int column = 1; column <= 8; ++column) {
                    // SQLite turns the integer columns into text here. The pointer holds until the
                    // next step, hence the copy.
                    unsigned char const* text = sqlite3_column_text(select.get(), column);
                    record.set(
                        RECORD_KEYS[column - 1],
                        text ? std::string(reinterpret_cast<char const*>(text)) : std::string());
                }
                rows.append(std::move(record));
                batch.push_back(rowId);
            }
        }
        sqlite3_close_v2(db);
    }
    // Queued even when empty, after a failed open for instance, because each post's outcome takes
    // one batch off the front.
    m_batches.push_back(std::move(batch));
    return rows;
}

void TrackingStore::DeleteEvents(int count) {
    if (m_batches.empty())
        return;
    // Off the queue before the database is touched, so if the delete fails the rows can be
    // selected and posted again.
    std::vector<int64_t> const batch = std::move(m_batches.front());
    m_batches.pop_front();
    // A batch of 5 with count 3 deletes its first three rows and releases the other two; a
    // negative count becomes 0.
    size_t const n = std::min(batch.size(), static_cast<size_t>(std::max(count, 0)));
    if (n == 0)
        return;
    sqlite3* db = open();
    if (!db)
        return;
    Statement remove(db, "delete from trackingdb where rowid = ?");
    int deleted = 0;
    bool ok = remove && sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < n; ++i) {
        sqlite3_bind_int64(remove.get(), 1, batch[i]);
        ok = sqlite3_step(remove.get()) == SQLITE_DONE;
        deleted += sqlite3_changes(db);
        sqlite3_reset(remove.get());
    }
    if (ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK) {
        PRINT_LOG("'%d' events deleted", deleted);
    } else {
        // Logged first, since the rollback would replace the error text.
        PRINT_WARNING("Error while deleting data '%s'", sqlite3_errmsg(db));
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

// An empty batch passes 0, yet DeleteEvents still takes it off the queue.
void TrackingStore::DeletePostedEvents() {
    DeleteEvents(m_batches.empty() ? 0 : static_cast<int>(m_batches.front().size()));
}

// Drops the row ids alone; the rows stay in the table.
void TrackingStore::forgetBatch() {
    if (!m_batches.empty())
        m_batches.pop_front();
}

TrackingStore& trackingStore() {
    static TrackingStore store;
    return store;
}

}  // namespace sdk
