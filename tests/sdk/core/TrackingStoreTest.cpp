// The tracking table: the file made from the bundle's (owner-only, named by the sell id), a
// damaged or empty file replaced, a bundle without the file, inserts with bound values and
// the row limit, the posting order, and posts that delete exactly the rows they carried.
#include "content/TrackingDbWriter.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

namespace {

using testsupport::trackingRows;
using testsupport::TrackingSdk;

// Every value is set as text, numbers included, as in "30000" for event type 30000. The eight keys
// set here are the whole row that the posting-order test expects SelectEvents to give back.
platform::Value record(std::string const& session, int eventType, int step,
                       std::string const& value = "") {
    platform::Value r = platform::Value::dictionary();
    r.set("session", session);
    r.set("eventType", std::to_string(eventType));
    r.set("step", std::to_string(step));
    r.set("eventKeyType01", "15");
    r.set("eventValue01", value);
    r.set("eventKeyType02", "0");
    r.set("eventValue02", "");
    r.set("timestamp", "20260102_030405");
    return r;
}

// InsertEvents also takes a dictionary of records, as the posting-order test shows; this builds
// the array form.
platform::Value list(std::initializer_list<platform::Value> records) {
    platform::Value all = platform::Value::array();
    for (platform::Value const& r : records)
        all.append(r);
    return all;
}

// Shortens each row to the first letter of its session and its step, so session "a" with step 9
// reads "a9" and one vector comparison checks both content and order. The argument must hold an
// array whose rows all have a text session and a step, since the pointers are used without a
// check.
std::vector<std::string> stepsOf(platform::Value const& rows) {
    std::vector<std::string> steps;
    for (platform::Value const& row : *rows.asArray())
        steps.push_back(row.find("session")->asString()->substr(0, 1) +
                        row.find("step")->toText().value_or(""));
    return steps;
}

std::string readAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TrackingStore, CopiesTheBundlesTableOwnerOnlyNamedBySellId) {
    struct Case {
        int sellId;
        char const* name;
    };
    // A sell id of -1 gives the plain file name; 4101 gives the same name with the id and an
    // underscore in front.
    for (Case const& c : {Case{4101, "4101_trackingdb.sqlite"}, Case{-1, "trackingdb.sqlite"}}) {
        TrackingSdk sdk(trackingRows(3, "a"));
        CheckMTXController();
        // The id is set before the table is first used, so that the file GetCount opens already
        // carries it in its name.
        mtxUserInfo->m_iAppSellId = c.sellId;
        EXPECT_EQ(sdk.table().GetCount(), 3) << c.name;
        std::string const path = sdk.folders.caches().file(c.name);
        EXPECT_EQ(sdk.table().dbPath(), path);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << c.name;
        // The mask drops the file type bits of st_mode and keeps the permissions: read and write
        // for the owner, nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.name;
    }
}

TEST(TrackingStore, ADamagedFileIsKeptAsideAndAnEmptyOneReplaced) {
    struct Case {
        char const* name;
        std::string bytes;
        bool keptAside;
    };
    std::string const garbage(4096, '\x5a');
    std::vector<uint8_t> const other = content::trackingDatabase();
    std::string half(other.begin(), other.begin() + other.size() / 2);
    // A SQLite file starts with a fixed signature, so changing its first byte spoils the header,
    // while the cut to half loses the later pages.
    half[0] = 'X';
    Case const cases[] = {
        {"garbage", garbage, true}, {"empty", "", false}, {"damaged header", half, true}};
    for (Case const& c : cases) {
        TrackingSdk sdk(trackingRows(2, "a"));
        CheckMTXController();
        mtxUserInfo->m_iAppSellId = 7;
        std::string const path = sdk.folders.caches().file("7_trackingdb.sqlite");
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before GetCount opens the file.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Two rows show that the bundle's table took the place of the bad file, whether or not
        // that file was kept aside.
        EXPECT_EQ(sdk.table().GetCount(), 2) << c.name;
        EXPECT_EQ(std::filesystem::exists(path + ".damaged"), c.keptAside) << c.name;
        if (c.keptAside) {
            EXPECT_EQ(readAll(path + ".damaged"), c.bytes) << c.name;
        }
        // The replacement must also take writes: two copied rows and this one make three.
        sdk.table().InsertEvents(list({record("b", 1, 1)}));
        EXPECT_EQ(sdk.table().GetCount(), 3) << c.name;
    }
}

TEST(TrackingStore, WithoutAUsableBundleFileTheTableIsMade) {
    // The empty string stands for no bundle file: the source is removed in both rounds and written
    // again only for the other text.
    for (char const* bundleFile : {"", "not a database"}) {
        TrackingSdk sdk;
        std::string const source = sdk.folders.bundle().file("trackingdb.sqlite");
        std::filesystem::remove(source);
        if (*bundleFile)
            std::ofstream(source) << bundleFile;
        CheckMTXController();
        EXPECT_EQ(sdk.table().GetCount(), 0) << bundleFile;
        sdk.table().InsertEvents(list({record("a", 1, 1)}));
        EXPECT_EQ(sdk.table().GetCount(), 1) << bundleFile;
    }
}

TEST(TrackingStore, WithoutACachesFolderEveryOperationIsEmpty) {
    TrackingSdk sdk;
    CheckMTXController();
    // The folders are process-wide, so a copy is kept to put back at the end.
    platform::Folders const kept = platform::folders();
    platform::setFolders({kept.bundle, kept.documents, ""});
    sdk.table().InsertEvents(list({record("a", 1, 1)}));
    EXPECT_EQ(sdk.table().GetCount(), 0);
    // The result is still an array, only without elements, so callers can walk it without a
    // special case.
    EXPECT_TRUE(sdk.table().SelectEvents(10).asArray()->empty());
    sdk.table().DeletePostedEvents();
    EXPECT_EQ(sdk.table().dbPath(), "");
    // A failed EXPECT does not leave the test, so the folders are restored then too and later
    // tests find a caches folder.
    platform::setFolders(kept);
}

TEST(TrackingStore, ValuesAreStoredAsTheyAreAndSelectedInPostingOrder) {
    TrackingSdk sdk;
    CheckMTXController();
    // Pasted into a statement, this text would end the quoted value and drop the table. Bound as a
    // value, it comes back character for character.
    std::string const hostile = "x'); drop table trackingdb; --";
    platform::Value cache = platform::Value::dictionary();
    // The records go in as b2, a9, b1 and then a3, and none of the k1 to k3 keys shows up in a
    // stored row.
    cache.set("k1", record("b", 30000, 2));
    cache.set("k2", record("a", 30000, 9, hostile));
    cache.set("k3", record("b", 30000, 1));
    sdk.table().InsertEvents(cache);
    sdk.table().InsertEvents(list({record("a", 30000, 3)}));
    platform::Value const rows = sdk.table().SelectEvents(10);
    // Session a comes before b, and the lower step first within a session, whatever the order of
    // insertion. That puts a9, the record with the quoted text, at index 1.
    EXPECT_EQ(stepsOf(rows), (std::vector<std::string>{"a3", "a9", "b1", "b2"}));
    platform::Value const& stored = (*rows.asArray())[1];
    EXPECT_EQ(*stored.find("eventValue01")->asString(), hostile);
    EXPECT_EQ(stored.asDictionary()->size(), 8u);
    EXPECT_EQ(stored.find("priority"), nullptr);
    EXPECT_EQ(*stored.find("eventType")->asString(), "30000");
    EXPECT_EQ(*stored.find("timestamp")->asString(), "20260102_030405");
}

TEST(TrackingStore, AFullTableTakesNoMoreRows) {
    // The bundle's table starts exactly at the limit, so a single further row is already one too
    // many.
    TrackingSdk sdk(trackingRows(10000, "a"));
    CheckMTXController();
    sdk.table().InsertEvents(list({record("b", 1, 1)}));
    EXPECT_EQ(sdk.table().GetCount(), 10000);
}

TEST(TrackingStore, APostDeletesExactlyItsRowsAndAFailedOneNone) {
    TrackingSdk sdk(trackingRows(3, "a"));
    CheckMTXController();
    EXPECT_EQ(stepsOf(sdk.table().SelectEvents(2)), (std::vector<std::string>{"a1", "a2"}));
    // A row stored while the post waits sorts before the selected ones.
    sdk.table().InsertEvents(list({record("0", 1, 1)}));
    // A second post in flight carries none of the first one's rows.
    EXPECT_EQ(stepsOf(sdk.table().SelectEvents(5)), (std::vector<std::string>{"01", "a3"}));
    // Four rows are stored and two batches are out: a1 with a2, then 01 with a3. One call deletes
    // the older batch only, which leaves two rows.
    sdk.table().DeletePostedEvents();
    EXPECT_EQ(sdk.table().GetCount(), 2);
    // Forgetting the batch deletes nothing; it makes 01 and a3 selectable again, as after a failed
    // post.
    sdk.table().forgetBatch();
    EXPECT_EQ(stepsOf(sdk.table().SelectEvents(5)), (std::vector<std::string>{"01", "a3"}));
    // The count is taken from the front of the posting order, so 01 goes. a3 is then offered
    // again, although the selection just before had already carried it.
    sdk.table().DeleteEvents(1);
    EXPECT_EQ(stepsOf(sdk.table().SelectEvents(5)), (std::vector<std::string>{"a3"}));
}

}  // namespace
