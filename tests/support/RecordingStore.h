// The platform store's recording fake: the local store with its settable outcomes, noting
// every call the SDK makes of it; and an observer that notes every answer.
#pragma once

#include "platform/store/LocalStore.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingStore : public platform::LocalStore {
public:
    using LocalStore::LocalStore;

    // "products a,b", "payment id", "finish id", "restore": one line per call.
    std::vector<std::string> calls;

    void requestProducts(std::vector<std::string> const& identifiers,
                         platform::StoreObserver* delegate) override;
    void addPayment(std::string const& productIdentifier) override;
    void finishTransaction(std::string const& transactionIdentifier) override;
    void restoreCompletedTransactions() override;
};

class RecordingStoreObserver : public platform::StoreObserver {
public:
    std::vector<platform::StoreProduct> products;
    std::vector<std::string> invalid;
    std::vector<platform::StoreTransaction> transactions;
    int restoresFinished = 0;
    std::vector<int> restoreErrors;

    void productsReceived(std::vector<platform::StoreProduct> const& received,
                          std::vector<std::string> const& invalidIdentifiers) override;
    void transactionsUpdated(std::vector<platform::StoreTransaction> const& updated) override;
    void restoreFinished() override { ++restoresFinished; }
    void restoreFailed(int errorCode) override { restoreErrors.push_back(errorCode); }
};

}  // namespace testsupport
