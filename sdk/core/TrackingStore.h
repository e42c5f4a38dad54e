// The tracking table: the SQLite file in the caches folder into which the tracking cache is
// moved and from which the tick's posts select their batches. Each operation opens the file
// and closes it again; the first one after the controller starts makes the file from the
// bundle's "trackingdb.sqlite". A post deletes exactly the rows it selected, by their row
// ids; rows of a failed post stay for the next one. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreHooks.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct sqlite3;

namespace sdk {

class TrackingStore : public TrackingHooks {
public:
    static constexpr int kMaxRows = 9999;
    static constexpr int64_t kLastRowId = 10000;

    void markDatabaseNotCreated() override;
    // Takes the cache (a dictionary of event records) or a list of records.
    void InsertEvents(platform::Value const& events) override;
    int GetCount() override;
    bool isForcedPosting() const override { return m_bForcePosting; }
    void clearForcedPosting() override { m_bForcePosting = false; }

    // Makes the database file when missing; a damaged file is renamed aside (kept with
    // ".damaged" appended) and a fresh one made. The path is empty when none can be made.
    void CreateDB();
    // At most n records in posting order, rows already in a post excluded; the selected
    // row ids are kept as one batch for DeleteEvents or forgetBatch.
    platform::Value SelectEvents(int count);
    // Deletes up to n rows of the oldest kept batch; the rest of that batch stays in the table.
    void DeleteEvents(int count);
    // The oldest kept batch was posted: all its rows go.
    void DeletePostedEvents();
    // The oldest kept batch's post failed: its rows stay for the next post.
    void forgetBatch();
    // Every post in flight was cancelled.
    void forgetAllBatches() { m_batches.clear(); }

    void setForcedPosting(bool forced) { m_bForcePosting = forced; }
    std::string const& dbPath() const { return m_dbPath; }
    bool isCreated() const { return bDBCreated; }

private:
    sqlite3* open();

    std::string m_dbPath;
    bool bDBCreated = false;
    bool m_bForcePosting = false;
    std::deque<std::vector<int64_t>> m_batches;
};

// The store the controller reaches through its tracking hooks unless tests install another.
TrackingStore& trackingStore();

}  // namespace sdk
