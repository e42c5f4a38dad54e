// Stands in for the device's store with a local catalogue file: the products and prices it
// lists, a payment queue whose outcome per product the file or a test sets, and restores of
// the purchases completed in this run or listed in the file. Every answer is posted to the
// run loop. Catalogue file (JSON):
//   {"available": true,
//    "products": [{"identifier": "com.qk.mtx.4201", "title": "…", "description": "…",
//                  "price": 0.99, "currencyCode": "USD", "currencySymbol": "$",
//                  "outcome": "paid" | "cancelled" | "notAllowed" | "failed" | "invalid"}],
//    "purchased": ["com.qk.mtx.4201"], "restoreError": 2}
// Limits: receipts are plain bytes naming the transaction; nothing persists across runs.
#pragma once

#include "platform/store/Store.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RunLoop;

enum class PaymentOutcome { Paid, Cancelled, NotAllowed, Failed, Invalid };

class LocalStore : public Store {
public:
    explicit LocalStore(RunLoop& loop);
    ~LocalStore() override;

    // Replaces the catalogue with the file's; false (and an empty, available catalogue) when
    // the file is missing or is no catalogue.
    bool loadCatalogueFile(std::string const& path);
    bool loadCatalogueText(std::string_view json);

    void addProduct(StoreProduct product, PaymentOutcome outcome = PaymentOutcome::Paid);
    void setAvailable(bool available);
    // The outcome of later payments of the product.
    void setOutcome(std::string const& productIdentifier, PaymentOutcome outcome);
    // A product restores as if bought before this run.
    void addCompletedPurchase(std::string const& productIdentifier);
    // Later restores fail with the code; none lets them succeed again.
    void setRestoreError(std::optional<int> errorCode);
    // Transactions delivered and not yet finished, by identifier.
    std::vector<std::string> unfinishedTransactions() const;

    bool isAvailable() const override;
    void addObserver(StoreObserver* observer) override;
    void removeObserver(StoreObserver* observer) override;
    void requestProducts(std::vector<std::string> const& identifiers,
                         StoreObserver* delegate) override;
    void addPayment(std::string const& productIdentifier) override;
    void finishTransaction(std::string const& transactionIdentifier) override;
    void restoreCompletedTransactions() override;

private:
    struct State;
    RunLoop& m_loop;
    // Shared with the posted answers, which do nothing once the store is gone.
    std::shared_ptr<State> m_state;
};

}  // namespace platform
