// The one listener of the platform store for the whole process: it asks the store for the
// catalogue's prices and texts and for the badge products, buys, and watches the payment
// queue for purchases and restores. Transactions that arrive while the application is in the
// background stay unfinished, so the store delivers them again.
// Created on first need, registered with the store at creation, dropped at the SDK's clean-up.
// Main thread only.
#pragma once

#include "platform/store/Store.h"

#include <string>
#include <vector>

class MTXTransObserver : public platform::StoreObserver {
public:
    // Transaction states.
    static constexpr int kTransIdle = 0;
    static constexpr int kTransCataloguePrices = 1;
    static constexpr int kTransBadgeProducts = 2;
    static constexpr int kTransPaymentSent = 4;

    // The observer, made and registered with the current store when there is none; null
    // without a store.
    static MTXTransObserver* create();
    static MTXTransObserver* instance();
    static void release();
    // Asks the store for the paid catalogue items' prices under the request id; the item list
    // is sent when they arrive. False when there is no store to ask.
    static bool requestCataloguePrices(int requestId);

    ~MTXTransObserver() override;

    void requestProductData();
    // Asks the store for the one product a purchase pays for.
    void getProductForPurchase(std::string const& productIdentifier);
    void purchaseItem(platform::StoreProduct const& product);
    void restoreCompletedTransactions();
    // The event with {"itemSellId", "resultCode"} under the observer's request id.
    void returnError(int eventId, int resultCode);
    bool restoreAborted() const { return m_RestoreState > 1; }

    void productsReceived(std::vector<platform::StoreProduct> const& products,
                          std::vector<std::string> const& invalidIdentifiers) override;
    void transactionsUpdated(std::vector<platform::StoreTransaction> const& transactions) override;
    void restoreFinished() override;
    void restoreFailed(int errorCode) override;

    int requestId = -1;
    int m_RestoreState = 0;
    int m_TransState = kTransIdle;
    int m_PurchaseState = 0;
    bool m_RequestingProductForPurchase = false;

private:
    explicit MTXTransObserver(platform::Store& store) : m_store(store) {}
    void applyCataloguePrices(std::vector<platform::StoreProduct> const& products);
    void applyBadgeProducts(std::vector<platform::StoreProduct> const& products);
    void completeTransaction(platform::StoreTransaction const& transaction);
    void recordTransaction(platform::StoreTransaction const& transaction);
    void failedTransaction(platform::StoreTransaction const& transaction);
    void restoreTransaction(platform::StoreTransaction const& transaction);

    platform::Store& m_store;
};
