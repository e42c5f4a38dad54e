// The local store: products and prices from the catalogue file, payment outcomes, the
// unfinished transactions it delivers again, and restores, all answered on the run loop.
#include "platform/store/LocalStore.h"

#include "platform/app/RunLoop.h"
#include "support/RecordingStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::PaymentOutcome;
using platform::TransactionState;
using testsupport::RecordingStore;
using testsupport::RecordingStoreObserver;

// The second product leaves out its description and currency and has a whole-number price, so the
// loader must cope with missing fields and with integers. Its outcome is set in the file itself.
// The purchased entry, 4100, is not among the products on sale and matters to the restore test.
constexpr char kCatalogue[] = R"({"available": true, "products": [
    {"identifier": "com.qk.mtx.4201", "title": "Rooftops", "description": "Six levels",
     "price": 0.99, "currencyCode": "EUR", "currencySymbol": "€"},
    {"identifier": "com.qk.mtx.4202", "title": "Gloves", "price": 2, "outcome": "cancelled"}],
    "purchased": ["com.qk.mtx.4100"]})";

// A loaded store with one observer attached. The loop is declared first because the store is built
// on it, and members are destroyed in reverse order, so the loop also outlives the store.
struct StoreRig {
    platform::RunLoop loop;
    RecordingStore store{loop};
    RecordingStoreObserver observer;
    StoreRig() {
        EXPECT_TRUE(store.loadCatalogueText(kCatalogue));
        store.addObserver(&observer);
    }
};

TEST(LocalStore, ProductsComeFromTheCatalogueFile) {
    testsupport::TempDir dir;
    std::string const path = dir.path() + "/catalogue.json";
    std::ofstream(path) << kCatalogue;
    platform::RunLoop loop;
    platform::LocalStore store(loop);
    ASSERT_TRUE(store.loadCatalogueFile(path));
    RecordingStoreObserver observer;
    store.addObserver(&observer);
    // The request names 4202 before 4201, the reverse of the catalogue, and the answer must follow
    // the request. The unknown 9 goes to the invalid list and leaves no gap among the products.
    store.requestProducts({"com.qk.mtx.4202", "com.qk.mtx.9", "com.qk.mtx.4201"}, &observer);
    EXPECT_TRUE(observer.products.empty());  // answered later, on the loop
    loop.runPending();
    ASSERT_EQ(observer.products.size(), 2u);
    EXPECT_EQ(observer.products[0].identifier, "com.qk.mtx.4202");
    EXPECT_EQ(observer.products[0].price, 2.0);
    EXPECT_EQ(observer.products[1].localizedTitle, "Rooftops");
    EXPECT_EQ(observer.products[1].localizedDescription, "Six levels");
    EXPECT_EQ(observer.products[1].price, 0.99);
    EXPECT_EQ(observer.products[1].currencyCode, "EUR");
    EXPECT_EQ(observer.products[1].currencySymbol, "€");
    EXPECT_EQ(observer.invalid, std::vector<std::string>{"com.qk.mtx.9"});
    EXPECT_TRUE(store.isAvailable());
}

TEST(LocalStore, ADamagedCatalogueLeavesAnEmptyStore) {
    for (char const* text : {"", "{", "[]", R"({"products": 3})", "\xff"}) {
        platform::RunLoop loop;
        platform::LocalStore store(loop);
        // A product is added before the bad load, so the test shows that a failed load also drops
        // what the store held already, not just that it adds nothing.
        store.addProduct({"com.qk.mtx.1", "a", "", 1.0, "USD", "$"});
        EXPECT_FALSE(store.loadCatalogueText(text)) << text;
        RecordingStoreObserver observer;
        store.addObserver(&observer);
        store.requestProducts({"com.qk.mtx.1"}, &observer);
        loop.runPending();
        EXPECT_TRUE(observer.products.empty()) << text;
    }
    platform::RunLoop loop;
    EXPECT_FALSE(platform::LocalStore(loop).loadCatalogueFile("/nonexistent/catalogue.json"));
}

TEST(LocalStore, PaymentsEndAsTheirOutcomeSays) {
    // The error code is compared for the Failed rows only; the Paid row is checked for a receipt
    // instead.
    struct Case {
        PaymentOutcome outcome;
        TransactionState state;
        int errorCode;
    };
    Case const cases[] = {
        {PaymentOutcome::Paid, TransactionState::Purchased, platform::kStoreErrorUnknown},
        {PaymentOutcome::Cancelled, TransactionState::Failed,
         platform::kStoreErrorPaymentCancelled},
        {PaymentOutcome::NotAllowed, TransactionState::Failed,
         platform::kStoreErrorPaymentNotAllowed},
        {PaymentOutcome::Invalid, TransactionState::Failed, platform::kStoreErrorPaymentInvalid},
        {PaymentOutcome::Failed, TransactionState::Failed, platform::kStoreErrorUnknown},
    };
    for (Case const& c : cases) {
        StoreRig rig;
        rig.store.setOutcome("com.qk.mtx.4201", c.outcome);
        rig.store.addPayment("com.qk.mtx.4201");
        rig.loop.runPending();
        // A payment is reported twice, first as Purchasing and then with its final state, and both
        // reports carry the same transaction identifier.
        ASSERT_EQ(rig.observer.transactions.size(), 2u);
        EXPECT_EQ(rig.observer.transactions[0].state, TransactionState::Purchasing);
        platform::StoreTransaction const& ended = rig.observer.transactions[1];
        EXPECT_EQ(ended.state, c.state);
        EXPECT_EQ(ended.identifier, rig.observer.transactions[0].identifier);
        EXPECT_EQ(ended.productIdentifier, "com.qk.mtx.4201");
        if (c.state == TransactionState::Failed)
            EXPECT_EQ(ended.errorCode, c.errorCode);
        else
            EXPECT_FALSE(ended.receipt.empty());
    }
    StoreRig rig;  // the file's own outcome, and a product the store does not sell
    rig.store.addPayment("com.qk.mtx.4202");
    rig.store.addPayment("com.qk.mtx.77");
    rig.loop.runPending();
    // Two payments with two reports each make four entries, so the final states sit at indexes 1
    // and 3. This also shows that the first payment is finished with before the second is
    // reported.
    ASSERT_EQ(rig.observer.transactions.size(), 4u);
    EXPECT_EQ(rig.observer.transactions[1].errorCode, platform::kStoreErrorPaymentCancelled);
    EXPECT_EQ(rig.observer.transactions[3].errorCode, platform::kStoreErrorPaymentInvalid);
    // The payment for the product that isn't sold is recorded as a call too; it is refused by its
    // outcome, not at the call.
    EXPECT_EQ(rig.store.calls,
              (std::vector<std::string>{"payment com.qk.mtx.4202", "payment com.qk.mtx.77"}));
}

TEST(LocalStore, UnfinishedTransactionsReachTheNextObserverAgain) {
    StoreRig rig;
    rig.store.addPayment("com.qk.mtx.4201");
    rig.loop.runPending();
    std::string const id = rig.observer.transactions.back().identifier;
    // A purchased transaction stays on this list until finishTransaction is called with its
    // identifier, even though an observer has already seen it.
    EXPECT_EQ(rig.store.unfinishedTransactions(), std::vector<std::string>{id});

    rig.store.removeObserver(&rig.observer);
    RecordingStoreObserver next;
    rig.store.addObserver(&next);
    rig.loop.runPending();
    // The new observer gets one report, the final Purchased state; the earlier Purchasing step is
    // not replayed.
    ASSERT_EQ(next.transactions.size(), 1u);
    EXPECT_EQ(next.transactions[0].state, TransactionState::Purchased);

    // Once finished, the transaction is off the list, so the third observer has nothing delivered
    // to it.
    rig.store.finishTransaction(id);
    EXPECT_TRUE(rig.store.unfinishedTransactions().empty());
    RecordingStoreObserver third;
    rig.store.addObserver(&third);
    rig.loop.runPending();
    EXPECT_TRUE(third.transactions.empty());
}

TEST(LocalStore, RestoresReplayCompletedPurchasesOrFail) {
    StoreRig rig;
    rig.store.addPayment("com.qk.mtx.4201");
    rig.loop.runPending();
    // Drops the two reports of the payment itself, so that the counts below cover the restore
    // alone.
    rig.observer.transactions.clear();
    rig.store.restoreCompletedTransactions();
    rig.loop.runPending();
    // One comes from the catalogue's purchased list and one from the payment just made, in that
    // order. The payment was never finished, yet it is restored all the same.
    ASSERT_EQ(rig.observer.transactions.size(), 2u);
    EXPECT_EQ(rig.observer.transactions[0].productIdentifier, "com.qk.mtx.4100");
    EXPECT_EQ(rig.observer.transactions[1].productIdentifier, "com.qk.mtx.4201");
    for (platform::StoreTransaction const& transaction : rig.observer.transactions) {
        EXPECT_EQ(transaction.state, TransactionState::Restored);
        EXPECT_FALSE(transaction.receipt.empty());
    }
    EXPECT_EQ(rig.observer.restoresFinished, 1);

    // With an error set, the restore ends in the error callback instead of the finished one, so
    // the finished count stays at 1 from the first restore.
    rig.store.setRestoreError(platform::kStoreErrorPaymentCancelled);
    rig.store.restoreCompletedTransactions();
    rig.loop.runPending();
    EXPECT_EQ(rig.observer.restoreErrors, std::vector<int>{platform::kStoreErrorPaymentCancelled});
    EXPECT_EQ(rig.observer.restoresFinished, 1);
}

TEST(LocalStore, AnswersToAGoneObserverOrStoreAreDropped) {
    // The loop and the observer are declared outside the inner block so that they outlive the
    // store, and work it queued can still be run after it is gone.
    platform::RunLoop loop;
    RecordingStoreObserver observer;
    {
        platform::LocalStore store(loop);
        store.loadCatalogueText(kCatalogue);
        store.addObserver(&observer);
        store.requestProducts({"com.qk.mtx.4201"}, &observer);
        // The observer was passed to the request directly, yet removing it before the loop runs is
        // enough to drop the answer.
        store.removeObserver(&observer);
        loop.runPending();
        EXPECT_TRUE(observer.products.empty());
        store.addObserver(&observer);
        store.addPayment("com.qk.mtx.4201");
        // Makes this store the current one just before it is destroyed; the null check after the
        // block shows that its destruction clears that pointer.
        platform::setCurrentStore(&store);
    }
    EXPECT_EQ(platform::currentStore(), nullptr);
    // The payment was still waiting when the store was destroyed, so running the loop now must
    // neither reach the store nor report to the observer.
    loop.runPending();
    EXPECT_TRUE(observer.transactions.empty());
}

}  // namespace
