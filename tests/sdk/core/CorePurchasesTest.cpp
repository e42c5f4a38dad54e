// Purchases, restores and downloads of store items against the fake backend and the
// recording platform store: the events each outcome sends and the requests that go out.
#include "sdk/core/CorePurchases.h"

#include "peers/BackendFake.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/MTXTransObserver.h"
#include "sdk/core/SBStore.h"
#include "support/StoreStage.h"

#include <gtest/gtest.h>

namespace {

using platform::PaymentOutcome;
using testsupport::catalogueEntry;
using testsupport::PeerReply;
using testsupport::PeerRequest;
using testsupport::StoreStage;

// The paid item's number is also the end of its platform product id, com.qk.mtx.6, so changing
// kPaid means changing the product strings in the stage and in the tests below.
constexpr int kFree = 5;
constexpr int kPaid = 6;

// Both numbers go in as text because the payloads are compared as whole values: sellIdResult(6,
// -7777) gives itemSellId "6" and resultCode "-7777", and the same numbers stored as integers
// would not be the payload the tests expect.
platform::Value sellIdResult(int sellId, int code) {
    platform::Value payload = platform::Value::dictionary();
    payload.set("itemSellId", std::to_string(sellId));
    payload.set("resultCode", std::to_string(code));
    return payload;
}

// A catalogue of a free and a paid item the platform store sells for 0.99.
struct PurchaseStage : StoreStage {
    // The product is added before the catalogue is filled, because filling asks the platform store
    // for the paid item's price. The backend's record reply grants by default; a test that needs
    // another outcome changes it after construction.
    PurchaseStage() {
        store.addProduct({"com.qk.mtx.6", "Gloves", "Grip", 0.99, "USD", "$"});
        sdk.backend.replace("recordPurchase", R"({"resultCode":0,"granted":true})");
        fill({catalogueEntry(kFree, "1", true), catalogueEntry(kPaid, "1", false)});
    }
    // Empty as long as no purchase has reached the backend, which is how the refusal tests tell a
    // payment problem from a recording problem.
    std::vector<PeerRequest> records() const { return sdk.requestsTo("recordPurchase"); }
};

// The catalogue is never filled here, so the answer -7777 has to come from the availability check
// and not from a look at the item.
TEST(StorePurchase, AnUnavailableStoreAnswersWithItsCode) {
    StoreStage stage;
    stage.store.setAvailable(false);
    int const id = PurchaseMTXItem(kPaid);
    EXPECT_EQ(stage.eventPayload(MTXEvent::PurchaseFailed, id), sellIdResult(kPaid, -7777));
}

// The client is registered before the purchase so that the recorder can attribute the event to it.
// The failing store keeps the run short: a single event is expected, and it must carry the client
// number given as the second argument.
TEST(StorePurchase, TheWrapperHandsTheEventsToItsClient) {
    StoreStage stage;
    stage.store.setAvailable(false);
    stage.sdk.recorder.registerClient(1);
    int const id = SBPurchaseMTXItem(kPaid, 1);
    ASSERT_TRUE(stage.sdk.waitForEvent(MTXEvent::PurchaseFailed, id));
    std::vector<testsupport::SdkEvent> const events = stage.sdk.recorder.forRequest(id);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].client, 1);
}

// The transaction id sent is a "1-" prefix followed by the platform's id. A free item has no
// platform transaction, so nothing follows the dash and the receipt is empty too.
TEST(StorePurchase, AFreeItemIsRecordedWithoutPayment) {
    PurchaseStage stage;
    int const id = PurchaseMTXItem(kFree);
    platform::Value const granted = stage.eventPayload(MTXEvent::PurchaseGranted, id);
    std::vector<PeerRequest> const records = stage.records();
    ASSERT_EQ(records.size(), 1u);
    PeerRequest const& sent = records[0];
    EXPECT_EQ(sent.queryValue("transactionId"), "1-");
    EXPECT_EQ(sent.queryValue("receipt"), "");
    EXPECT_EQ(sent.queryValue("restore"), "false");
    EXPECT_EQ(sent.queryValue("sellId"), "5");
    // The backend answers with a JSON true, but the event carries it as the text "1".
    EXPECT_EQ(*granted.find("granted"), platform::Value("1"));
    EXPECT_EQ(stage.eventsOf(id), std::vector<int>{MTXEvent::PurchaseGranted});
    // The single call is the price lookup for the paid item made while the catalogue was filled. A
    // second entry would mean that the free purchase had gone to the platform store.
    EXPECT_EQ(stage.store.calls, std::vector<std::string>{"products com.qk.mtx.6"});
    EXPECT_TRUE(IsMTXItemAllowed(kFree));
}

// The store's price of 0.99 travels as the whole number of cents, "99". The start event comes
// before the grant, whereas a free item sends the grant alone.
TEST(StorePurchase, APaidItemIsPaidThenRecordedInCents) {
    PurchaseStage stage;
    int const id = PurchaseMTXItem(kPaid);
    platform::Value const granted = stage.eventPayload(MTXEvent::PurchaseGranted, id);
    EXPECT_EQ(stage.eventsOf(id),
              (std::vector<int>{MTXEvent::PurchaseStarted, MTXEvent::PurchaseGranted}));
    std::vector<PeerRequest> const records = stage.records();
    ASSERT_EQ(records.size(), 1u);
    PeerRequest const& sent = records[0];
    EXPECT_EQ(sent.queryValue("price"), "99");
    EXPECT_EQ(sent.queryValue("currency"), "USD");
    EXPECT_EQ(sent.queryValue("sellId"), "6");
    // The event holds the bare platform transaction id, while the request puts "1-" in front of
    // it.
    EXPECT_EQ(sent.queryValue("transactionId"), "1-" + *granted.find("transactionId")->asString());
    EXPECT_EQ(sent.queryValue("receipt").front(), '<');
    EXPECT_EQ(*granted.find("receipt"), platform::Value(sent.queryValue("receipt")));
    // The platform transaction must be closed once the purchase is recorded; one left open would
    // still be listed here.
    EXPECT_TRUE(stage.store.unfinishedTransactions().empty());
    EXPECT_TRUE(IsMTXItemAllowed(kPaid));
}

// Four payment outcomes fall into two codes: cancelled and not allowed share -3333, invalid and
// failed share -4444. A fresh stage for each case keeps transactions and events from carrying
// over.
TEST(StorePurchase, RefusedPaymentsEndWithTheirCodes) {
    struct Case {
        PaymentOutcome outcome;
        int code;
    };
    Case const cases[] = {{PaymentOutcome::Cancelled, -3333},
                          {PaymentOutcome::NotAllowed, -3333},
                          {PaymentOutcome::Invalid, -4444},
                          {PaymentOutcome::Failed, -4444}};
    for (Case const& c : cases) {
        PurchaseStage stage;
        stage.store.setOutcome("com.qk.mtx.6", c.outcome);
        int const id = PurchaseMTXItem(kPaid);
        EXPECT_EQ(stage.eventPayload(MTXEvent::PurchaseFailed, id), sellIdResult(kPaid, c.code));
        // A refused payment must neither be recorded at the backend nor leave its transaction open
        // in the platform store.
        EXPECT_TRUE(stage.records().empty());
        EXPECT_TRUE(stage.store.unfinishedTransactions().empty());
    }
}

TEST(StorePurchase, AnItemTheStoreDoesNotSellOrTheCatalogueLacks) {
    PurchaseStage stage;
    // Sold in the catalogue but gone from the platform store since the prices came.
    stage.store.loadCatalogueText(R"({"products": []})");
    int const id = PurchaseMTXItem(kPaid);
    EXPECT_EQ(stage.eventPayload(MTXEvent::PurchaseFailed, id), sellIdResult(kPaid, -4444));
    // Item 99 is in no catalogue and its purchase sends no event at all. Since silence cannot be
    // waited for, a free purchase started afterwards serves as the marker: once it is granted, the
    // unknown one has had its turn.
    int const unknown = PurchaseMTXItem(99);
    int const later = PurchaseMTXItem(kFree);
    stage.eventPayload(MTXEvent::PurchaseGranted, later);
    EXPECT_TRUE(stage.eventsOf(unknown).empty());
}

// An HTTP status of 503 gives no result code to read, so the request ends with GenericFailure
// instead of PurchaseFailed with a sell id.
TEST(StorePurchase, ATransportFailureOfTheRecordIsTheGenericFailure) {
    PurchaseStage stage;
    testsupport::Knobs down;
    down.status = 503;
    stage.sdk.backend.setKnobs("recordPurchase", down);
    int const id = PurchaseMTXItem(kFree);
    EXPECT_TRUE(stage.sdk.waitForEvent(MTXEvent::GenericFailure, id));
}

// With a free item alone there is nothing the platform could restore. The finish event must still
// come, or the caller would wait forever.
TEST(StoreRestore, WithoutPaidItemsNothingIsAsked) {
    StoreStage stage;
    stage.fill({catalogueEntry(kFree, "1", true)});
    int const id = RestoreMTXItems();
    EXPECT_TRUE(stage.sdk.waitForEvent(MTXEvent::RestoreFinished, id));
    EXPECT_TRUE(stage.store.calls.empty());
}

TEST(StoreRestore, ThreeItemsWithOneFailingEndInOneList) {
    StoreStage stage;
    // Each item needs both a product and a completed purchase in the platform store, because the
    // restore starts from what the platform reports as bought.
    for (int sellId : {11, 12, 13}) {
        std::string const product = "com.qk.mtx." + std::to_string(sellId);
        stage.store.addProduct({product, "T", "D", 1.99, "USD", "$"});
        stage.store.addCompletedPurchase(product);
    }
    stage.fill({catalogueEntry(11, "1", false), catalogueEntry(12, "1", false),
                catalogueEntry(13, "1", false)});
    // The reply depends on the sell id and not on the order of arrival, so the outcome stays the
    // same however the three record requests are sent.
    stage.sdk.backend.script("recordPurchase", [](PeerRequest const& request) {
        bool const fails = request.queryValue("sellId") == "12";
        return PeerReply{200,
                         "application/json",
                         fails ? R"({"resultCode":-20001})" : R"({"resultCode":0,"granted":true})",
                         {}};
    });
    int const id = RestoreMTXItems();
    platform::Value const restored = stage.eventPayload(MTXEvent::RestoreFinished, id);
    ASSERT_TRUE(restored.asArray());
    std::vector<std::string> sellIds;
    for (platform::Value const& entry : *restored.asArray())
        sellIds.push_back(*entry.find("itemSellId")->asString());
    // The refused item 12 is left out of the list without failing the whole restore: 11 and 13
    // arrive together in one finish event.
    EXPECT_EQ(sellIds, (std::vector<std::string>{"11", "13"}));
    EXPECT_EQ(stage.eventsOf(id), std::vector<int>{MTXEvent::RestoreFinished});
    for (PeerRequest const& sent : stage.sdk.requestsTo("recordPurchase"))
        EXPECT_EQ(sent.queryValue("restore"), "true");
}

TEST(StoreRestore, TooLittleSpaceStopsTheRestore) {
    StoreStage stage;
    stage.store.addProduct({"com.qk.mtx.11", "T", "D", 1.99, "USD", "$"});
    stage.store.addCompletedPurchase("com.qk.mtx.11");
    stage.fill({catalogueEntry(11, "1", false, std::nullopt, 5000)});
    // The item needs 5000 and 4000 is free, so the restore stops before anything is recorded. The
    // value is set after filling and just before the restore, which reads it.
    mtxController->mFreeSpace = 4000;
    int const id = RestoreMTXItems();
    // Two events with the same id are expected, so the wait counts events instead of looking for
    // one id.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return stage.eventsOf(id).size() >= 2; }));
    std::vector<testsupport::SdkEvent> const events = stage.sdk.recorder.forRequest(id);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventId, MTXEvent::RestoreFailed);
    EXPECT_EQ(events[0].payload, sellIdResult(11, -8888));
    // The end of the stopped restore reports it as cancelled.
    EXPECT_EQ(events[1].eventId, MTXEvent::RestoreFailed);
    EXPECT_EQ(events[1].payload, sellIdResult(11, -5555));
    EXPECT_TRUE(stage.sdk.requestsTo("recordPurchase").empty());
}

TEST(StoreDownload, TheAddressThenTheFileResumedToTheExactBytes) {
    StoreStage stage;
    std::string pack(300'000, '\0');
    // The i / 7 term keeps the pattern from repeating every 256 bytes, so a piece that is lost,
    // doubled or put in the wrong place after the resume changes the comparison.
    for (size_t i = 0; i < pack.size(); ++i)
        pack[i] = static_cast<char>(i * 31 + i / 7);
    stage.sdk.backend.addDownload("item-7.zip", pack);
    stage.fill({catalogueEntry(7, "1", true, std::nullopt, double(pack.size()))});
    // The first transfer is broken off once. That explains the two file requests below, the second
    // with a Range header, while the address is asked for just once.
    stage.sdk.backend.cutDownloads(1);
    int const id = DownloadMTXItem(7);
    platform::Value const done = stage.eventPayload(MTXEvent::ItemDownloadFinished, id);
    ASSERT_TRUE(done.find("content"));
    platform::Value::Bytes const& bytes = *done.find("content")->asData();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), pack);
    EXPECT_EQ(*done.find("itemSellId"), platform::Value("7"));
    std::vector<PeerRequest> const asked = stage.sdk.requestsTo("getDownloadItemUrl");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("sellId"), "7");
    std::vector<PeerRequest> const fetched = stage.sdk.requestsTo("item-7.zip");
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_NE(fetched[1].header("Range"), "");
}

// The figure is kept bytes plus received bytes over the catalogue size: 250,000 of 1,000,000 gives
// 25, and another 100,000 in the cache gives 35. Another item, or a network state other than the
// download's 13, gives 0.
TEST(StoreDownload, PercentDownloadedCountsKeptAndReceivedBytes) {
    StoreStage stage;
    stage.fill({catalogueEntry(7, "1", true, std::nullopt, 1'000'000)});
    iItemSellId = 7;
    iNetworkState = 13;
    downloadState().downloadedBytesSize = 250'000;
    EXPECT_EQ(GetPercentDownloaded(7), 25);
    downloadState().m_iDSellId = 7;
    downloadState().dCachedData = platform::Value::Bytes(100'000);
    EXPECT_EQ(GetPercentDownloaded(7), 35);
    EXPECT_EQ(GetPercentDownloaded(8), 0);
    iNetworkState = 0;
    EXPECT_EQ(GetPercentDownloaded(7), 0);
    // The download state is global and outlives the stage, so it is reset for the tests that
    // follow.
    downloadState() = DownloadState{};
}

TEST(StoreDownload, AddressesThatAreMissingOrNotHttpsEndWithoutAConnection) {
    struct Case {
        char const* what;
        char const* reply;
    };
    Case const cases[] = {
        {"an empty list", R"({"resultCode":0,"infoData":{"fileURL":[]}})"},
        {"no list", R"({"resultCode":0})"},
        {"a file URL", R"({"resultCode":0,"infoData":{"fileURL":["file:///etc/passwd"]}})"},
        {"plain http elsewhere",
         R"({"resultCode":0,"infoData":{"fileURL":["http://example.com/a"]}})"},
    };
    for (Case const& c : cases) {
        StoreStage stage;
        stage.fill({catalogueEntry(7, "1", true)});
        stage.sdk.backend.replace("getDownloadItemUrl", c.reply);
        // Filling the catalogue has already sent requests; the count marks where those of the
        // download begin.
        size_t const before = stage.sdk.backend.requests().size();
        int const id = DownloadMTXItem(7);
        EXPECT_EQ(stage.eventPayload(MTXEvent::ItemDownloadFailed, id), sellIdResult(7, -9999))
            << c.what;
        // Of the store's servers only the address request was asked (the director's switch
        // request and tracking go out beside it).
        std::vector<std::string> sent;
        std::vector<PeerRequest> const seen = stage.sdk.backend.requests();
        for (size_t i = before; i < seen.size(); ++i) {
            if (seen[i].path.find("/director/") == std::string::npos &&
                seen[i].path.find("/tracking/") == std::string::npos)
                sent.push_back(seen[i].path);
        }
        EXPECT_EQ(sent, (std::vector<std::string>{"/product/api/core/getDownloadItemUrl"}))
            << c.what;
    }
}

TEST(StoreDownload, AnAssetDownloadEndsWithItsOwnEvent) {
    StoreStage stage;
    stage.sdk.backend.addDownload("a.bin", "asset bytes");
    // The flag makes a type 13 request end as an asset download. The file address is given
    // directly in the parameters, so no address request comes first, and the result is identified
    // by itemIdentifier instead of a sell id.
    downloadState().downloadingAsset = true;
    requestParams.set("fileURL",
                      stage.sdk.backend.url(peers::BackendFake::DOWNLOAD_PATH) + "a.bin");
    requestParams.set("itemIdentifier", "level-pack");
    int const id = mtxController->getNextRequestId();
    mtxController->addState(13, id);
    platform::Value const done = stage.eventPayload(MTXEvent::AssetDownloadFinished, id);
    ASSERT_TRUE(done.find("content"));
    platform::Value::Bytes const& bytes = *done.find("content")->asData();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "asset bytes");
    EXPECT_EQ(*done.find("itemIdentifier"), platform::Value("level-pack"));
    downloadState() = DownloadState{};
}

}  // namespace
