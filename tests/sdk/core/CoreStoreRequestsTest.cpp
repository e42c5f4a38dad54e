// The store's request types against the fake backend: the queries they send and the events
// and catalogue changes their replies give, failures and replies of the wrong shape included.
#include "sdk/core/CoreStoreRequests.h"

#include "platform/foundation/Json.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreStore.h"
#include "support/StoreStage.h"

#include <gtest/gtest.h>

namespace {

using testsupport::catalogueEntry;
using testsupport::PeerRequest;
using testsupport::StoreStage;

// A value that cannot be written as JSON becomes an empty string instead of throwing.
std::string jsonOf(platform::Value const& value) {
    return platform::writeJson(value).value_or("");
}

TEST(StoreRequests, TheCatalogueComesFromTheProductServer) {
    StoreStage stage;
    stage.sdk.backend.replace("getAvailableItems",
                              jsonOf(testsupport::catalogueReply(
                                  {catalogueEntry(3, "1", true), catalogueEntry(4, "2", true)})));
    // A null category asks for the whole catalogue, so items 3 and 4 both come although they are
    // in categories "1" and "2".
    int const id = GetMTXItemsByCategory(nullptr);
    EXPECT_EQ(testsupport::sellIdsOf(stage.eventPayload(MTXEvent::StoreItemsReady, id)),
              (std::vector<int>{3, 4}));
    std::vector<PeerRequest> const asked = stage.sdk.requestsTo("getAvailableItems");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("apiVer"), "1.0.0");
    EXPECT_EQ(asked[0].queryValue("typeSubstr"), "1");
    EXPECT_EQ(asked[0].queryValue("langCode"), "en");
    EXPECT_EQ(asked[0].queryValue("uid"), "50001");
    EXPECT_EQ(asked[0].queryValue("masterSellId"), std::to_string(peers::BackendFake::SELL_ID));
    // Within the cache time the next list needs no request.
    int const again = GetMTXItemsByCategory("2");
    EXPECT_EQ(testsupport::sellIdsOf(stage.eventPayload(MTXEvent::StoreItemsReady, again)),
              std::vector<int>{4});
    EXPECT_EQ(stage.sdk.requestsTo("getAvailableItems").size(), 1u);
}

TEST(StoreRequests, CatalogueFailuresEmptyTheCatalogue) {
    struct Case {
        char const* what;
        char const* reply;
        int event;
    };
    // Of the result codes here only -20000 has the catalogue's own failure event. Another code, a
    // successful code with data of the wrong shape, and a body that is not JSON all end in the
    // generic one.
    Case const cases[] = {
        {"own failure", R"({"resultCode":-20000})", MTXEvent::StoreItemsFailed},
        {"other failure", R"({"resultCode":-3})", MTXEvent::GenericFailure},
        {"no item list", R"({"resultCode":0,"productData":7})", MTXEvent::GenericFailure},
        {"no JSON", "<html>", MTXEvent::GenericFailure},
    };
    for (Case const& c : cases) {
        StoreStage stage;
        // Filled first so that there is a catalogue to lose; otherwise the emptiness checked below
        // would prove nothing.
        stage.fill({catalogueEntry(3, "1", true)});
        // Without an update time the catalogue just filled cannot pass as fresh.
        mtxUserInfo->m_ItemsLastUpdatedTime.reset();
        stage.sdk.backend.replace("getAvailableItems", c.reply);
        int const id = MTX_GetAvailableItems();
        EXPECT_TRUE(stage.sdk.waitForEvent(c.event, id)) << c.what;
        // The list is dropped altogether and its language cleared with it, so old items cannot be
        // taken for a current catalogue.
        EXPECT_FALSE(mtxProdsList) << c.what;
        EXPECT_EQ(itemsLangCode, "") << c.what;
    }
}

TEST(StoreRequests, CategoriesAndBadgeCounts) {
    StoreStage stage;
    stage.fill({catalogueEntry(3, "7", true)});
    stage.sdk.backend.replace(
        "getMTXGameCategories",
        R"({"resultCode":0,"gameCategoryData":[{"categoryId":7,"title":"Gear"},{"categoryId":8}]})");
    int const categories = mtxController->getNextRequestId();
    mtxController->addState(37, categories);
    platform::Value const sent = stage.eventPayload(MTXEvent::StoreCategoriesReady, categories);
    ASSERT_TRUE(sent.asArray());
    // Category 7 has a title and an item in the catalogue. Category 8 has neither and is left out
    // of the payload.
    EXPECT_EQ(sent.asArray()->size(), 1u);

    // Fourteen unknown sell ids count as ten; without the store no products are asked for.
    std::string ids;
    // Makes the ids 100 to 113. The reply also names 3, which the catalogue knows and which
    // therefore does not count, so fourteen remain and the payload stops at "10".
    for (int i = 100; i < 114; ++i)
        ids += (ids.empty() ? "" : ",") + std::to_string(i);
    stage.sdk.backend.replace("getBadgeCount", R"({"resultCode":0,"sellId":[3,)" + ids + R"(]})");
    stage.store.setAvailable(false);
    // The store globals are released and the catalogue filled again after the store is switched
    // off, so that the badge request starts from state made without a store.
    ReleaseStoreGlobals();
    stage.fill({catalogueEntry(3, "7", true)});
    int const badges = mtxController->getNextRequestId();
    mtxController->addState(38, badges);
    EXPECT_EQ(stage.eventPayload(MTXEvent::BadgeCountsReady, badges), platform::Value("10"));
    EXPECT_TRUE(stage.store.calls.empty());
}

TEST(StoreRequests, BadgeProductsComeFromThePlatformStore) {
    StoreStage stage;
    stage.store.addProduct({"com.qk.mtx.101", "A", "", 1.0, "USD", "$"});
    stage.fill({catalogueEntry(3, "7", true)});
    // Id 3 is in the catalogue and is skipped in both lists. Of 101 and 102 the store knows only
    // 101, and 103 counts as free without being looked up, so the result is 101 and 103, a count
    // of "2".
    stage.sdk.backend.replace("getBadgeCount",
                              R"({"resultCode":0,"sellId":[3,101,102],"sellIdFree":[103,3]})");
    int const badges = mtxController->getNextRequestId();
    mtxController->addState(38, badges);
    EXPECT_EQ(stage.eventPayload(MTXEvent::BadgeCountsReady, badges), platform::Value("2"));
    // Both paid ids are asked for in one call, and the free 103 is not among them.
    EXPECT_EQ(stage.store.calls.back(), "products com.qk.mtx.101,com.qk.mtx.102");
    // The order is part of the expectation: products the store confirmed come before the free
    // ones.
    EXPECT_EQ(badgeSellIds, (std::vector<std::string>{"com.qk.mtx.101", "com.qk.mtx.103"}));
}

TEST(StoreRequests, OwnedAndRevokedItemsUpdateTheCatalogue) {
    StoreStage stage;
    stage.store.addProduct({"com.qk.mtx.3", "A", "", 1.0, "USD", "$"});
    stage.store.addProduct({"com.qk.mtx.4", "B", "", 1.0, "USD", "$"});
    stage.fill({catalogueEntry(3, "7", false), catalogueEntry(4, "7", false)});
    // Id 9 is not in the catalogue, so the reply also shows that an unknown owned item does not
    // keep item 3 from being granted.
    stage.sdk.backend.replace("getPurchasedItemsSellIds",
                              R"({"resultCode":0,"sellIds":[{"sellId":3},{"sellId":9}]})");
    int const owned = mtxController->getNextRequestId();
    mtxController->addState(28, owned);
    ASSERT_TRUE(stage.sdk.tickUntil([] { return mtxProdsList->at("3").m_bGranted; }));
    // Handling the owned list also records when it was last updated.
    EXPECT_TRUE(mtxUserInfo->m_ListLastUpdatedTime);

    stage.sdk.backend.replace("getRevokedItemsSellIds",
                              R"({"resultCode":0,"sellIds":[{"sellId":3}]})");
    int const revoked = mtxController->getNextRequestId();
    mtxController->addState(32, revoked);
    // Waits for the confirmation to reach the backend, since that is the last step: the grant must
    // already be withdrawn by then.
    ASSERT_TRUE(
        stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo("confirmRevokedItems").empty(); }));
    EXPECT_FALSE(mtxProdsList->at("3").m_bGranted);
    EXPECT_EQ(stage.sdk.requestsTo("confirmRevokedItems")[0].queryValue("sellIds"), "3,3");
    // The list of ids to confirm is emptied once they have been sent, so a later confirmation does
    // not repeat them.
    EXPECT_EQ(confirmRevokedList, "");
}

TEST(StoreRequests, RepliesOfTheOtherTypesGiveTheirEvents) {
    struct Case {
        int type;
        char const* endpoint;
        char const* reply;
        int event;
        platform::Value payload;
    };
    platform::Value ids = platform::Value::array();
    ids.append(3);
    // Payloads carry codes and flags as text: true becomes "1" and -5 becomes "-5", while a list
    // of sell ids stays an array. The failure of type 27 has no event of its own here and gives
    // the generic one.
    Case const cases[] = {
        {21, "isProductPurchased", R"({"resultCode":0,"purchased":true})",
         MTXEvent::PurchaseCheckDone, "1"},
        {21, "isProductPurchased", R"({"resultCode":-10001})", MTXEvent::PurchaseCheckFailed,
         "-10001"},
        {27, "getPurchasedItems", R"({"resultCode":0,"sellIds":[3]})", MTXEvent::PurchasedItemsDone,
         ids},
        {27, "getPurchasedItems", R"({"resultCode":-5})", MTXEvent::GenericFailure, "-5"},
        {37, "getMTXGameCategories", R"({"resultCode":-5})", MTXEvent::StoreCategoriesFailed, "-5"},
    };
    for (Case const& c : cases) {
        StoreStage stage;
        stage.sdk.backend.replace(c.endpoint, c.reply);
        // Must be set before addState, because the request takes its parameters from this shared
        // value and not from an argument.
        requestParams.set("params", "sellId=3");
        int const id = mtxController->getNextRequestId();
        mtxController->addState(c.type, id);
        EXPECT_EQ(stage.eventPayload(c.event, id), c.payload) << c.type << " " << c.reply;
    }
}

TEST(StoreRequests, PurchaseRecordsGoOnlyToASecureRightsServer) {
    StoreStage stage;
    stage.fill({catalogueEntry(5, "1", true)});
    // Replaced before the purchase starts, so that the record would have to go over plain http.
    // The purchase then fails with "-9999" and no record request is sent.
    currentServerBases().drm = "http://drm.example.com";
    int const id = PurchaseMTXItem(5);
    platform::Value const failed = stage.eventPayload(MTXEvent::PurchaseFailed, id);
    EXPECT_EQ(*failed.find("resultCode"), platform::Value("-9999"));
    EXPECT_TRUE(stage.sdk.requestsTo("recordPurchase").empty());
    // A file url is refused outright and https is accepted. Plain http is accepted for the
    // loopback address but not for another host, which lets a local test server be used.
    EXPECT_FALSE(isFollowableFileUrl("file:///etc/passwd"));
    EXPECT_FALSE(isFollowableFileUrl("http://example.com/a.zip"));
    EXPECT_TRUE(isFollowableFileUrl("https://example.com/a.zip"));
    EXPECT_TRUE(isFollowableFileUrl("http://127.0.0.1:9/a.zip"));
}

}  // namespace
