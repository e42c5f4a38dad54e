// The store catalogue: items from the catalogue reply, prices and texts from the platform
// store, the three views, new flags and badges, categories, the cache time and language, and
// the products file across a restart (with its damaged forms).
#include "sdk/core/CoreStore.h"

#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/MTXTransObserver.h"
#include "support/RecordingStore.h"
#include "support/SdkStartup.h"
#include "support/StoreStage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::catalogueReply;
using testsupport::kStoreDay;
using testsupport::releasedDaysAgo;
using testsupport::sellIdsOf;

// Each test fills the global catalogue through a shared stage, calls the store's free functions,
// and reads the outcome either from the event payload sent under the returned request id or
// straight from globals such as mtxProdsList and m_BadgesDict. Release dates and cache ages are
// measured against one fixed time. Because the state is global and partly computed once, a test
// that changes its inputs calls ReleaseStoreGlobals before asking again. The restart tests also
// call ReleaseMTXGlobals before they start the SDK, so that what they check comes from the
// products file.
constexpr double kNow = testsupport::kStoreNow;

// Leaving released out passes nullopt on to the entry; NewFlagsFollowTheReleaseDate expects such
// an undated item to count as new.
platform::Value item(int sellId, std::string categories, bool free,
                     std::optional<std::string> released = std::nullopt) {
    return testsupport::catalogueEntry(sellId, std::move(categories), free, std::move(released));
}

// Without a platform store: paid items keep their server texts and no prices are asked for.
class CoreStoreTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the null store set here replaces whatever
    // store the stage may have installed. Tests that need prices or availability install
    // stage.store themselves.
    CoreStoreTest() { platform::setCurrentStore(nullptr); }
    // Item lists are read from event 7, the default; the category test passes 29 for the category
    // list.
    platform::Value listOf(int requestId, int eventId = 7) {
        return stage.eventPayload(eventId, requestId);
    }
    void fill(std::vector<platform::Value> items) { stage.fill(std::move(items)); }
    testsupport::StoreStage stage;
    // Bound to a member of stage, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    testsupport::SdkStartup& sdk = stage.sdk;
};

// The release date only chooses which ten items are kept. They are still listed in catalogue
// order, so item 2 (3 days old) leads although item 4 (1 day old) is the newest.
TEST_F(CoreStoreTest, TheNewestViewGivesTheTenNewestInServerOrder) {
    std::vector<platform::Value> items;
    // Twelve dated items, oldest at the ends: 1 (40 days) and 12 (50 days) drop out.
    double const ages[] = {40, 3, 20, 1, 7, 9, 2, 30, 5, 12, 25, 50};
    for (int i = 0; i < 12; ++i)
        items.push_back(item(i + 1, "1", true, releasedDaysAgo(ages[i])));
    fill(items);
    int const id = GetNewMTXItems();
    EXPECT_EQ(sellIdsOf(listOf(id)), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// An age of 14 days is still new and 16 days is not, so the limit lies between them. An item
// without a date and one dated three days ahead (a negative age) are both flagged new.
TEST_F(CoreStoreTest, NewFlagsFollowTheReleaseDate) {
    fill({item(1, "1", true, releasedDaysAgo(14)), item(2, "1", true, releasedDaysAgo(16)),
          item(3, "1", true), item(4, "1", true, releasedDaysAgo(-3))});
    platform::Value const list = listOf(GetMTXItemsByCategory(nullptr));
    std::vector<std::string> flags;
    for (platform::Value const& entry : *list.asArray())
        flags.push_back(*entry.find("itemNew")->asString());
    EXPECT_EQ(flags, (std::vector<std::string>{"1", "0", "1", "1"}));
}

// The category text is a comma-separated list compared entry by entry. "5" must not match inside
// "15,20", "1" matches nothing, and the blank in "20, 5" does no harm. Item 4 has no category and
// so appears only when a null category asks for everything.
TEST_F(CoreStoreTest, CategoriesMatchOnWholeIds) {
    fill({item(1, "15,20", true), item(2, "5", true), item(3, "20, 5", true), item(4, "", true)});
    struct Case {
        char const* category;
        std::vector<int> sellIds;
    };
    Case const cases[] = {
        {"5", {2, 3}}, {"15", {1}}, {"20", {1, 3}}, {"1", {}}, {nullptr, {1, 2, 3, 4}}};
    for (Case const& c : cases)
        EXPECT_EQ(sellIdsOf(listOf(GetMTXItemsByCategory(c.category))), c.sellIds)
            << (c.category ? c.category : "all");

    // Categories without an item are left out: 5, 15 and 7 go in, no item names 7, so 5 and 15
    // come back.
    platform::Value categories = platform::Value::dictionary();
    platform::Value list = platform::Value::array();
    for (int id : {5, 15, 7}) {
        platform::Value category = platform::Value::dictionary();
        category.set("categoryId", id);
        category.set("title", "Cat " + std::to_string(id));
        // The image goes in as text and is expected back under selImgData as the three bytes 1, 2,
        // 3.
        category.set("imageOn", "AQID");
        list.append(category);
    }
    categories.set("gameCategoryData", list);
    // The filter is called directly here, so the test draws the request id itself to find the
    // payload afterwards.
    int const requestId = mtxController->getNextRequestId();
    FilterAndSendCategories(categories, requestId);
    platform::Value const sent = listOf(requestId, 29);
    ASSERT_EQ(sent.asArray()->size(), 2u);
    // The ids went in as numbers and come out as text.
    EXPECT_EQ(*sent.asArray()->at(0).find("categoryId"), platform::Value("5"));
    EXPECT_EQ(*sent.asArray()->at(1).find("categoryId"), platform::Value("15"));
    EXPECT_EQ(*sent.asArray()->at(0).find("selImgData"),
              platform::Value(platform::Value::Bytes{1, 2, 3}));
    // The filtered list also stays in the global, stamped with the fixed time.
    EXPECT_EQ(m_CategoriesList.size(), 2u);
    EXPECT_EQ(catsUpdatedTime, kNow);
}

// Purchased means granted: the free item 2 may be used but is not listed. An item is allowed when
// it is free or granted, so the ungranted paid item 1 and the unknown id 99 are both refused.
TEST_F(CoreStoreTest, ThePurchasedViewListsGrantedItems) {
    fill({item(1, "1", false), item(2, "1", true), item(3, "1", false)});
    (*mtxProdsList)["3"].m_bGranted = true;
    EXPECT_EQ(sellIdsOf(listOf(GetMyPurchasedMTXItems())), std::vector<int>{3});
    EXPECT_TRUE(IsMTXItemAllowed(2));
    EXPECT_TRUE(IsMTXItemAllowed(3));
    EXPECT_FALSE(IsMTXItemAllowed(1));
    EXPECT_FALSE(IsMTXItemAllowed(99));
    EXPECT_TRUE(HasPaidMTXItems());
}

// The second fill meets item 1 as already known: its grant is carried over and it raises no second
// badge. That is why "5", reset just before, stays without a badge, while "7" stands at 2, one for
// each item.
TEST_F(CoreStoreTest, AReturningItemKeepsItsGrantAndANewOneGetsBadges) {
    fill({item(1, "5,7", false)});
    EXPECT_EQ(GetBadgesCount("5"), 1);
    EXPECT_EQ(GetNewMTXBadgesCount(), 1);
    (*mtxProdsList)["1"].m_bGranted = true;
    ResetBadgesCount("5");
    fill({item(1, "5,7", false), item(2, "7", true)});
    EXPECT_TRUE((*mtxProdsList)["1"].m_bGranted);
    EXPECT_FALSE((*mtxProdsList)["2"].m_bGranted);
    EXPECT_EQ(GetBadgesCount("5"), std::nullopt);
    EXPECT_EQ(GetBadgesCount("7"), 2);
    EXPECT_EQ(GetNewMTXBadgesCount(), 2);
    // Opening a category clears its badge when the next category is shown.
    listOf(GetMTXItemsByCategory("7"));
    listOf(GetMTXItemsByCategory("5"));
    EXPECT_EQ(GetBadgesCount("7"), std::nullopt);
    // Only item 2 loses its mark, so the overall count falls from 2 to 1 with item 1 still
    // counted.
    RemoveBadge((*mtxProdsList)["2"]);
    EXPECT_EQ(GetNewMTXBadgesCount(), 1);
    // The returning item 1 is not entered a second time.
    EXPECT_EQ(prodSellIds, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(HasPaidMTXItems());
}

// While the list is young enough and in the user's language, each call gets its own request id and
// its own payload from memory, and the request queue does not grow. When either condition fails, a
// catalogue request is made.
TEST_F(CoreStoreTest, TheCacheHoldsForItsTimeAndLanguage) {
    fill({item(1, "1", true)});
    mtxUserInfo->m_ItemsLastUpdatedTime = kNow - 10;
    itemsLangCode = mtxUserInfo->m_LangCode;
    size_t const queued = mtxController->requestsQ.size();
    int const first = GetNewMTXItems();
    int const second = GetNewMTXItems();
    EXPECT_EQ(sellIdsOf(listOf(first)), std::vector<int>{1});
    EXPECT_EQ(sellIdsOf(listOf(second)), std::vector<int>{1});
    EXPECT_EQ(mtxController->requestsQ.size(), queued);

    struct Case {
        char const* what;
        double updated;
        char const* language;
    };
    // Each case breaks one condition and keeps the other: the first is one past mCacheTime in the
    // same language, the second is only 10 old but was loaded in "en" for a user now set to "fr".
    Case const stale[] = {{"older than the cache time", kNow - mCacheTime - 1, "en"},
                          {"another language", kNow - 10, "fr"}};
    for (Case const& c : stale) {
        mtxUserInfo->m_ItemsLastUpdatedTime = c.updated;
        // Set again for each case, because a fetch overwrites it with the language it asked for.
        itemsLangCode = "en";
        mtxUserInfo->m_LangCode = c.language;
        int const requestId = MTX_GetAvailableItems();
        EXPECT_EQ(mtxController->iCurrState, 26) << c.what;
        EXPECT_EQ(itemsLangCode, c.language) << c.what;
        // Taken off again so that the second case does not start with the first one's request
        // still queued.
        mtxController->removeRequestFromQ(requestId);
    }
}

// Free items need no price, so only the paid items 2 and 3 are asked for, in a single call. The
// store knows only item 2, and its texts replace those of the catalogue.
TEST_F(CoreStoreTest, PricesAndTextsComeFromThePlatformStore) {
    testsupport::RecordingStore& store = stage.store;
    store.addProduct({"com.qk.mtx.2", "Rooftops", "Six levels", 0.99, "EUR", "€"});
    platform::setCurrentStore(&store);
    // Availability is remembered once computed, so an answer from before the store was installed
    // has to be dropped here.
    ReleaseStoreGlobals();
    int const id = mtxController->getNextRequestId();
    FillItems(catalogueReply({item(1, "1", true), item(2, "1", false), item(3, "1", false)}), id);
    EXPECT_EQ(store.calls, std::vector<std::string>{"products com.qk.mtx.2,com.qk.mtx.3"});
    platform::Value const list = listOf(id);
    // The paid item the store does not sell leaves the list.
    EXPECT_EQ(sellIdsOf(list), (std::vector<int>{1, 2}));
    platform::Value const& priced = list.asArray()->at(1);
    EXPECT_EQ(*priced.find("title"), platform::Value("Rooftops"));
    EXPECT_EQ(*priced.find("desc"), platform::Value("Six levels"));
    // The price is sent as text with six decimals, 0.99 becoming "0.990000". The symbol goes under
    // currency and the currency code under localCurrency.
    EXPECT_EQ(*priced.find("itemPrice"), platform::Value("0.990000"));
    EXPECT_EQ(*priced.find("currency"), platform::Value("€"));
    EXPECT_EQ(*priced.find("localCurrency"), platform::Value("EUR"));
    // The unsold item is erased from the global map as well, not just hidden from this list.
    EXPECT_EQ(mtxProdsList->count("3"), 0u);
    EXPECT_EQ(MTXTransObserver::instance()->m_TransState, MTXTransObserver::kTransCataloguePrices);
}

// Installing a store does not change an answer already given; only ReleaseStoreGlobals makes the
// next call look again. Each change of input below therefore needs a release before the check that
// depends on it.
TEST_F(CoreStoreTest, TheStoreIsAvailableOnlyWithAStoreAndWithoutTheLowVersionSwitch) {
    ReleaseStoreGlobals();
    EXPECT_FALSE(IsStoreAvailable());
    platform::setCurrentStore(&stage.store);
    EXPECT_FALSE(IsStoreAvailable());  // computed once
    ReleaseStoreGlobals();
    EXPECT_TRUE(IsStoreAvailable());
    ReleaseStoreGlobals();
    // The store is still installed, so the switch alone turns the answer to false.
    platform::Value info = testsupport::SdkStartup::defaultInfo();
    info.set("LowVersionHack", true);
    sdk.writeInfo(info);
    EXPECT_FALSE(IsStoreAvailable());
}

TEST_F(CoreStoreTest, TheProductsFileCarriesRecordCatalogueAndBadgesAcrossARestart) {
    fill({item(1, "5", false, releasedDaysAgo(3)), item(2, "7", true)});
    (*mtxProdsList)["1"].m_bGranted = true;
    mtxUserInfo->m_TrackingData.set("20000", "cached event");
    mtxUserInfo->m_iHWID = 7001;
    SaveProductsData();
    struct stat info {};
    ASSERT_EQ(::stat(sdk.folders.documents().file("mtxprods").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Taken as copies, because the globals they come from are released next.
    std::map<std::string, MTXProduct> const before = *mtxProdsList;
    platform::Value const badges = m_BadgesDict;
    ReleaseStoreGlobals();
    ReleaseMTXGlobals();
    sdk.start();
    ASSERT_TRUE(mtxProdsList);
    ASSERT_EQ(mtxProdsList->size(), 2u);
    // Comparing the encoded forms covers each field the coder writes, without a comparison
    // operator on the product.
    for (auto const& [sellId, product] : before)
        EXPECT_EQ(mtxProdsList->at(sellId).encodeWithCoder().object(),
                  product.encodeWithCoder().object());
    EXPECT_EQ(m_BadgesDict, badges);
    EXPECT_EQ(*mtxUserInfo->m_TrackingData.find("20000"), platform::Value("cached event"));
    EXPECT_EQ(mtxUserInfo->m_QKUID, "50001");
    // The hardware id is not carried over by the file, unlike the cached event and the user id.
    EXPECT_NE(mtxUserInfo->m_iHWID, 7001);
    // The next list is fetched again.
    EXPECT_FALSE(mtxUserInfo->m_ItemsLastUpdatedTime);
    // Item 1 is a paid item, so it is allowed only because its grant came back from the file.
    EXPECT_TRUE(IsMTXItemAllowed(1));
}

// The file is a list of three parts: user record, catalogue and badges. One bad part drops them
// all, so even a good user record beside bad badges must not be taken over; its id "777" would
// give it away.
TEST_F(CoreStoreTest, ADamagedProductsFileLeavesAnEmptyStoreAndAFreshRecord) {
    platform::Value const user = [] {
        CoreUserInfo record;
        record.m_QKUID = "777";
        return record.encodeWithCoder().object();
    }();
    MTXProduct product;
    product.m_iSellId = 4;
    platform::Value goodCatalogue = platform::Value::dictionary();
    goodCatalogue.set("4", product.encodeWithCoder().object());
    // Each damaged part starts as a copy of a good encoding with one value changed, so a case can
    // fail for that reason alone.
    platform::Value badKind = product.encodeWithCoder().object();
    badKind.set("packSize", 12);
    platform::Value badKindCatalogue = platform::Value::dictionary();
    badKindCatalogue.set("4", badKind);
    platform::Value otherClass = product.encodeWithCoder().object();
    otherClass.set("$class", "NSURL");
    platform::Value otherClassCatalogue = platform::Value::dictionary();
    otherClassCatalogue.set("4", otherClass);
    platform::Value badBadges = platform::Value::dictionary();
    badBadges.set("new", 3);
    platform::Value const goodBadges = platform::Value::dictionary();

    auto archive = [](std::vector<platform::Value> parts) {
        return platform::archivedData(platform::Value(platform::Value::Array(std::move(parts))))
            .value_or("");
    };
    struct Case {
        char const* what;
        std::string bytes;
    };
    Case const cases[] = {
        {"no archive", "not a property list"},
        {"two objects", archive({user, goodCatalogue})},
        {"a record of another class", archive({goodCatalogue, goodCatalogue, goodBadges})},
        {"an item value of another kind", archive({user, badKindCatalogue, goodBadges})},
        {"an item of another class", archive({user, otherClassCatalogue, goodBadges})},
        {"badges of another shape", archive({user, goodCatalogue, badBadges})},
        {"a root that is no list", platform::archivedData(user).value_or("")},
    };
    // If the helper could not archive at all, the damaged cases would pass for the wrong reason,
    // so it is first tried on good parts.
    ASSERT_NE(archive({user, goodCatalogue, goodBadges}), "");
    for (Case const& c : cases) {
        // Both sets of globals go before each start, so that nothing left from the previous case
        // can stand in for what the file gives.
        ReleaseStoreGlobals();
        ReleaseMTXGlobals();
        ASSERT_TRUE(SavePreferences(c.bytes, "mtxprods", false)) << c.what;
        sdk.start();
        // A missing map and an empty one both count as an empty store.
        EXPECT_TRUE(!mtxProdsList || mtxProdsList->empty()) << c.what;
        EXPECT_EQ(m_BadgesDict, platform::Value::dictionary()) << c.what;
        EXPECT_EQ(mtxUserInfo->m_QKUID, "") << c.what;
    }
    // The well-formed file is read.
    ReleaseMTXGlobals();
    SavePreferences(archive({user, goodCatalogue, goodBadges}), "mtxprods", false);
    sdk.start();
    EXPECT_EQ(mtxUserInfo->m_QKUID, "777");
    EXPECT_EQ(mtxProdsList->size(), 1u);
}

// The file is cleared first, so one found afterwards could only come from this SaveProductsData
// call. With the globals released the call must write nothing, and it must not create a controller
// either.
TEST_F(CoreStoreTest, NothingIsSavedBeforeTheSdkStarts) {
    ClearPreferences("mtxprods", false);
    ReleaseMTXGlobals();
    SaveProductsData();
    EXPECT_FALSE(LoadPreferences("mtxprods", false));
    EXPECT_EQ(mtxController, nullptr);
}

}  // namespace
