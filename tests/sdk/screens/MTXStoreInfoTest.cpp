// The store state: item status and its file "itemState", the store info's archive, and the
// per-language tables of the bundle's UTF-16 text files.
#include "sdk/screens/MTXStoreInfo.h"

#include "sdk/core/CorePreferences.h"
#include "sdk/screens/BundleTextFiles.h"
#include "support/GameFolders.h"
#include "support/StoreScreen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using platform::Value;
using testsupport::storeItem;

// Takes the archive out of its optional without a check, so the root must be a value that can be
// archived.
std::string archiveOf(Value const& root) {
    return *platform::archivedData(root);
}

TEST(MTXStoreInfo, ItemStatusFollowsStoreListAndVersion) {
    // An empty optional means that the table has no entry at all, which differs from an entry
    // holding an odd text such as "x". storedAfter is the entry once the status was read, because
    // reading can write.
    struct Case {
        char const* name;
        std::optional<std::string> stored;
        std::optional<std::string> storedVersion;
        bool listed;
        bool granted;
        std::string listedVersion;
        int expected;
        std::optional<std::string> storedAfter;
    };
    // Two cases show the difference between the result and the table. Granted without a status
    // returns 2 and also stores "2". Installed with version "1.0" while the list says "1.1"
    // returns 2 but leaves "3" stored, so the status is worked out again on each read. Without a
    // stored version there is nothing to compare and 3 stands.
    Case const cases[] = {
        {"neither stored nor listed", {}, {}, false, false, "1.0", 0, {}},
        {"listed, not granted", {}, {}, true, false, "1.0", 0, {}},
        {"granted without status becomes owned", {}, {}, true, true, "1.0", 2, "2"},
        {"installed and current", "3", "1.0", true, true, "1.0", 3, "3"},
        {"installed, list version changed", "3", "1.0", true, true, "1.1", 2, "3"},
        {"installed, not listed", "3", "1.0", false, false, "1.0", 3, "3"},
        {"installed without version", "3", {}, true, true, "2.0", 3, "3"},
        {"consumed", "1", "1.0", true, true, "1.0", 1, "1"},
        {"damaged status text", "x", {}, false, false, "1.0", 0, "x"},
    };
    // One folder serves all cases. A new MTXStoreInfo reads "itemState" from it, and since no case
    // saves, each one starts with empty tables.
    testsupport::GameFolders folders;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MTXStoreInfo info;
        // The tables are filled directly because updateItemStatus would also take the version from
        // the list, and then a stored version could not differ from the listed one.
        if (c.stored)
            info.mtxItemState["7"] = *c.stored;
        if (c.storedVersion)
            info.mtxItemVersion["7"] = *c.storedVersion;
        if (c.listed)
            info.mtxItemsList.push_back(storeItem(7, false, c.granted, c.listedVersion));
        EXPECT_EQ(info.getItemStatus(7), c.expected);
        // Looked up after getItemStatus, which may have added the entry.
        auto const after = info.mtxItemState.find("7");
        EXPECT_EQ(after == info.mtxItemState.end() ? std::nullopt
                                                   : std::optional<std::string>(after->second),
                  c.storedAfter);
    }
}

TEST(MTXStoreInfo, InstalledConsumablesReadAsDeliveredAndVersionsFollowTheList) {
    testsupport::GameFolders folders;
    MTXStoreInfo info;
    // Items 4 and 5 get the same update to installed below. The consumable flag alone makes 4 read
    // back as consumed.
    MTXProduct consumable = storeItem(4, false, true, "2.5");
    consumable.m_bConsumable = true;
    info.mtxItemsList = {consumable, storeItem(5, false, true, "1.2")};
    info.updateItemStatus(4, kItemInstalled);
    info.updateItemStatus(5, kItemInstalled);
    EXPECT_EQ(info.getItemStatus(4), kItemConsumed);
    EXPECT_EQ(info.getItemStatus(5), kItemInstalled);
    EXPECT_EQ(info.mtxItemVersion.at("4"), "2.5");
    // Item 9 is not in the list, so the update has no version to take over and removes this old
    // one.
    info.mtxItemVersion["9"] = "old";
    info.updateItemStatus(9, kItemNotInstalled);
    EXPECT_EQ(info.mtxItemVersion.count("9"), 0u);  // not listed: no version kept
    // Three items have a status, but 4 counts as delivered and 9 is not installed, which leaves 5.
    EXPECT_EQ(info.getDownloadedItemsList(), std::vector<std::string>{"5"});
    // The index is the position in mtxItemsList counted from 0: the list holds 4 and then 5, so 5
    // is at 1. A missing item gives -1, which must not be used as an index unchecked.
    EXPECT_EQ(info.findItemIndex(5), 1);
    EXPECT_EQ(info.findItemIndex(6), -1);
}

TEST(MTXStoreInfo, StatusIsSavedWholeForTheOwnerAndReadBack) {
    testsupport::GameFolders folders;
    {
        MTXStoreInfo info;
        info.mtxItemsList = {storeItem(5, false, true, "1.2")};
        info.updateItemStatus(5, kItemInstalled);
        // Item 6 has no entry in the list, so it gets a status without a version. That is why the
        // versions read back below hold item 5 alone.
        info.updateItemStatus(6, kItemNotInstalled);
        info.SaveStatusData();
    }
    struct stat st {};
    ASSERT_EQ(stat(folders.documents().file("itemState").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Constructing the object is enough to read the file; there is no separate load call.
    MTXStoreInfo again;
    EXPECT_EQ(again.mtxItemState, (std::map<std::string, std::string>{{"5", "3"}, {"6", "2"}}));
    EXPECT_EQ(again.mtxItemVersion, (std::map<std::string, std::string>{{"5", "1.2"}}));
}

TEST(MTXStoreInfo, AStatusFileOfOtherKindsIsNotRead) {
    // The number 3 and the text "3" are told apart: statuses are accepted as texts and refused as
    // numbers.
    Value numbers = Value::dictionary();
    numbers.set("5", 3);
    Value texts = Value::dictionary();
    texts.set("5", "3");
    struct Case {
        char const* name;
        std::string bytes;
        bool read;
    };
    // The accepted root is a list with the statuses first and the versions second. Both may be
    // absent, so a list with the statuses alone and an empty list pass. A wrong kind in either
    // place refuses the whole file, as with good statuses followed by a list where the versions
    // belong.
    Case const cases[] = {
        {"not an archive", "itemState?", false},
        {"a dictionary at the root", archiveOf(texts), false},
        {"numbers as statuses", archiveOf(Value(Value::Array{numbers})), false},
        {"a list for the versions", archiveOf(Value(Value::Array{texts, Value::array()})), false},
        {"an object inside",
         archiveOf(Value(Value::Array{storeItem(5, true).encodeWithCoder().object()})), false},
        {"statuses only", archiveOf(Value(Value::Array{texts})), true},
        {"an empty list", archiveOf(Value::array()), true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::GameFolders folders;
        // Written before the object below is constructed, because the constructor is what reads
        // the file.
        ASSERT_TRUE(SavePreferences(c.bytes, "itemState", false));
        MTXStoreInfo info;  // never fails; a refused file leaves the empty tables
        std::optional<MTXStoreInfo::StatusTables> const tables =
            MTXStoreInfo::decodeStatusData(c.bytes);
        // A refused file and an empty list both leave empty tables, so the object alone cannot
        // tell them apart. Decoding the same bytes directly shows which of the two happened.
        EXPECT_EQ(tables.has_value(), c.read);
        if (!c.read) {
            EXPECT_TRUE(info.mtxItemState.empty());
        }
    }
}

TEST(MTXStoreInfo, ArchiveKeepsEveryListAndDropsForeignTickersAndBanner) {
    testsupport::GameFolders folders;
    MTXStoreInfo info;
    info.mtxItemState = {{"5", "3"}};
    info.mtxItemVersion = {{"5", "1.0"}};
    info.mtxItemsList = {storeItem(5, false, true)};
    MTXCategory category;
    category.m_iCategoryId = 12;
    category.m_Title = "Gloves";
    info.mtxCatsList = {category};
    Banner banner;
    banner.m_iBannerId = 3;
    banner.m_URL = "https://example.org/b";
    info.mtxThumbsList = {banner};
    Ticker ticker;
    ticker.m_iTickerId = 8;
    ticker.m_Message = "Hello";
    info.mtxTickerList = {ticker};
    info.mtxBanner = banner;
    info.m_LangCode = "fr";
    info.m_CurrCat = "MyStuff";
    info.m_VisitedCats = {"New", "12"};
    Value const object = info.encodeWithCoder().object();
    auto decoder = platform::KeyedDecoder::open(object, {MTXStoreInfo::kClassName});
    // Needed before *decoder: following an empty optional is undefined behaviour, and opening
    // fails for an object of another class.
    ASSERT_TRUE(decoder);
    std::optional<MTXStoreInfo> const back = MTXStoreInfo::initWithCoder(*decoder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mtxItemState, info.mtxItemState);
    EXPECT_EQ(back->mtxItemsList.at(0).m_iSellId, 5);
    EXPECT_EQ(back->mtxCatsList.at(0).m_Title, "Gloves");
    EXPECT_EQ(back->mtxThumbsList.at(0).m_URL, banner.m_URL);
    EXPECT_EQ(back->mtxTickerList.at(0).m_Message, ticker.m_Message);
    ASSERT_TRUE(back->mtxBanner);
    EXPECT_EQ(back->m_VisitedCats, info.m_VisitedCats);
    EXPECT_EQ(back->m_CurrCat, "MyStuff");

    // A banner in the ticker list and a ticker as the banner are left out; a text where a
    // list belongs refuses the archive.
    Value foreign = object;
    foreign.set("mtxTickerList", Value(Value::Array{banner.encodeWithCoder().object()}));
    foreign.set("mtxBanner", ticker.encodeWithCoder().object());
    decoder = platform::KeyedDecoder::open(foreign, {MTXStoreInfo::kClassName});
    std::optional<MTXStoreInfo> const kept = MTXStoreInfo::initWithCoder(*decoder);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->mtxTickerList.empty());
    EXPECT_FALSE(kept->mtxBanner);
    // Set on top of the two foreign entries, which were accepted just above, so the refusal can
    // only come from this text.
    foreign.set("m_VisitedCats", "New");
    decoder = platform::KeyedDecoder::open(foreign, {MTXStoreInfo::kClassName});
    EXPECT_FALSE(MTXStoreInfo::initWithCoder(*decoder));
}

TEST(BundleTextFiles, TheLanguageTableFallsBackToEnglish) {
    Value const en = Value(Value::Dictionary{{"Hello", "Hello"}});
    Value const fr = Value(Value::Dictionary{{"Hello", "Bonjour"}});
    // Builds one entry of the file, {language: [tables]}. The tables are a list of their own,
    // which can be empty.
    auto const entry = [](char const* language, Value::Array tables) {
        return Value(Value::Dictionary{{language, Value(std::move(tables))}});
    };
    // Wraps the entries as {"strings": [entries]}, the root that languageTable searches.
    auto const file = [](Value::Array entries) {
        return Value(Value::Dictionary{{"strings", Value(std::move(entries))}});
    };
    struct Case {
        char const* name;
        Value root;
        char const* language;
        std::optional<Value> table;
    };
    // The search takes the first entry of the language. If that entry is empty, a later full one
    // is not tried: with fr empty, fr full and en, the result is en. English follows the same
    // rule, and an empty or malformed English entry ends in no table.
    Case const cases[] = {
        {"the language", file({entry("en", {en}), entry("fr", {fr})}), "fr", fr},
        {"the first entry of the language", file({entry("fr", {fr}), entry("fr", {en})}), "fr", fr},
        {"an empty entry stops at English",
         file({entry("fr", {}), entry("fr", {fr}), entry("en", {en})}), "fr", en},
        {"a missing language", file({entry("en", {en})}), "de", en},
        {"neither language nor English", file({entry("fr", {fr})}), "de", std::nullopt},
        {"an empty English entry", file({entry("en", {})}), "de", std::nullopt},
        {"an entry that is no list", file({Value(Value::Dictionary{{"en", "x"}})}), "en",
         std::nullopt},
        {"no list under the key", Value(Value::Dictionary{{"strings", "x"}}), "en", std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Two empty optionals compare equal, so a case without a table passes only when the
        // function returns none.
        EXPECT_EQ(sdk::languageTable(c.root, "strings", c.language), c.table);
    }
}

}  // namespace
