// Stands in for the device's store: product requests, the payment queue and restores of
// completed transactions, answered by a local catalogue file (LocalStore) instead of a shop.
// Answers arrive later on the run loop, as the device's delegate calls do.
// Limits: no real payments, no receipts a server could verify; one process-wide store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A product as the store prices it for the player.
struct StoreProduct {
    std::string identifier;
    std::string localizedTitle;
    std::string localizedDescription;
    double price = 0.0;
    // From the price's locale.
    std::string currencyCode;
    std::string currencySymbol;
};

enum class TransactionState { Purchasing, Purchased, Failed, Restored };

// The device's payment error codes.
enum StoreError : int {
    kStoreErrorUnknown = 0,
    kStoreErrorClientInvalid = 1,
    kStoreErrorPaymentCancelled = 2,
    kStoreErrorPaymentInvalid = 3,
    kStoreErrorPaymentNotAllowed = 4,
};

struct StoreTransaction {
    std::string identifier;
    std::string productIdentifier;
    TransactionState state = TransactionState::Purchasing;
    // Set when purchased or restored.
    std::vector<uint8_t> receipt;
    // Set when failed.
    int errorCode = kStoreErrorUnknown;
};

// The payment queue's observer and the delegate of product requests.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    virtual void productsReceived(std::vector<StoreProduct> const& products,
                                  std::vector<std::string> const& invalidIdentifiers) = 0;
    virtual void transactionsUpdated(std::vector<StoreTransaction> const& transactions) = 0;
    virtual void restoreFinished() = 0;
    virtual void restoreFailed(int errorCode) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // Whether the store can be used at all on this device.
    virtual bool isAvailable() const = 0;
    // Transactions not finished by an earlier observer are delivered again to a new one.
    virtual void addObserver(StoreObserver* observer) = 0;
    virtual void removeObserver(StoreObserver* observer) = 0;
    // The answer goes to the delegate only.
    virtual void requestProducts(std::vector<std::string> const& identifiers,
                                 StoreObserver* delegate) = 0;
    virtual void addPayment(std::string const& productIdentifier) = 0;
    virtual void finishTransaction(std::string const& transactionIdentifier) = 0;
    virtual void restoreCompletedTransactions() = 0;
};

// The store the SDK uses; null when none is installed (the store is then unavailable).
Store* currentStore();
// The caller keeps the store alive until it installs another or null.
void setCurrentStore(Store* store);

}  // namespace platform
