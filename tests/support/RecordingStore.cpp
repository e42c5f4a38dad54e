/*
 * Puts a text log in front of the local store: an override writes its line, then passes the same
 * arguments to the base class, so the store's behaviour is unchanged. The observer gathers what
 * comes back into flat lists that grow over successive answers.
 */
#include "support/RecordingStore.h"

namespace testsupport {

void RecordingStore::requestProducts(std::vector<std::string> const& identifiers,
                                     platform::StoreObserver* delegate) {
    std::string line = "products ";
    // The comma goes before all but the first identifier: {"a", "b"} gives "products a,b", and an
    // empty list gives "products " with its trailing space.
    for (size_t i = 0; i < identifiers.size(); ++i)
        line += (i ? "," : "") + identifiers[i];
    // Noted before forwarding, so calls made while the base class runs are listed after this one.
    calls.push_back(line);
    LocalStore::requestProducts(identifiers, delegate);
}

void RecordingStore::addPayment(std::string const& productIdentifier) {
    calls.push_back("payment " + productIdentifier);
    LocalStore::addPayment(productIdentifier);
}

void RecordingStore::finishTransaction(std::string const& transactionIdentifier) {
    calls.push_back("finish " + transactionIdentifier);
    LocalStore::finishTransaction(transactionIdentifier);
}

void RecordingStore::restoreCompletedTransactions() {
    calls.push_back("restore");
    LocalStore::restoreCompletedTransactions();
}

void RecordingStoreObserver::productsReceived(std::vector<platform::StoreProduct> const& received,
                                              std::vector<std::string> const& invalidIdentifiers) {
    // Appended, so a repeated request leaves its products here twice.
    products.insert(products.end(), received.begin(), received.end());
    invalid.insert(invalid.end(), invalidIdentifiers.begin(), invalidIdentifiers.end());
}

void RecordingStoreObserver::transactionsUpdated(
    std::vector<platform::StoreTransaction> const& updated) {
    transactions.insert(transactions.end(), updated.begin(), updated.end());
}

}  // namespace testsupport
