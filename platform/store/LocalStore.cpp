/*
 * Keeps a catalogue, a payment queue and the observers in one State, and answers requests by
 * posting callbacks to the run loop. Each request reads or changes the State at once and hands the
 * callback a copy of the result, so later catalogue edits don't alter an answer already queued.
 * The callbacks hold the State weakly and check that an observer is still registered before
 * calling it. A payment or restore puts its transactions in the unfinished list, where they stay
 * until finishTransaction removes them, and a newly added observer is told of those still there.
 */
#include "platform/store/LocalStore.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace platform {

namespace {

// Not owned. The LocalStore destructor clears it when it points at the store being destroyed.
Store* g_store = nullptr;

// A catalogue product with the outcome its payments will have.
struct Entry {
    StoreProduct product;
    PaymentOutcome outcome = PaymentOutcome::Paid;
};

// Matches the exact, case-sensitive spelling. An unknown or missing name gives nullopt, which the
// catalogue loader turns into Paid.
std::optional<PaymentOutcome> outcomeNamed(std::string_view name) {
    static constexpr std::pair<char const*, PaymentOutcome> NAMES[] = {
        {"paid", PaymentOutcome::Paid},
        {"cancelled", PaymentOutcome::Cancelled},
        {"notAllowed", PaymentOutcome::NotAllowed},
        {"failed", PaymentOutcome::Failed},
        {"invalid", PaymentOutcome::Invalid},
    };
    for (auto const& [text, outcome] : NAMES)
        if (name == text)
            return outcome;
    return std::nullopt;
}

// Meant for outcomes other than Paid, since addPayment calls it just for payments that did not go
// through. Failed has no code of its own and falls to the default, kStoreErrorUnknown.
int errorCodeOf(PaymentOutcome outcome) {
    switch (outcome) {
        case PaymentOutcome::Cancelled:
            return kStoreErrorPaymentCancelled;
        case PaymentOutcome::NotAllowed:
            return kStoreErrorPaymentNotAllowed;
        case PaymentOutcome::Invalid:
            return kStoreErrorPaymentInvalid;
        default:
            return kStoreErrorUnknown;
    }
}

// A missing key and a value that is not a string both read as empty text, so callers need no
// separate check for either.
std::string textOf(Value const& object, std::string_view key) {
    Value const* const value = object.find(key);
    std::string const* const text = value ? value->asString() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

Store* currentStore() {
    return g_store;
}

void setCurrentStore(Store* store) {
    g_store = store;
}

struct LocalStore::State {
    bool available = true;
    std::vector<Entry> entries;
    // Product identifiers, not transaction identifiers. Each entry becomes a new transaction on
    // every successful restore.
    std::vector<std::string> completed;
    std::optional<int> restoreError;
    std::vector<StoreObserver*> observers;
    // Holds ended payments and restored purchases, never the Purchasing step of a payment.
    std::vector<StoreTransaction> unfinished;
    // Loading a catalogue does not reset it, so transaction identifiers don't repeat during the
    // life of the store.
    int nextTransaction = 1;

    // The pointer goes into the entries vector and is valid only until that vector changes. If the
    // catalogue lists an identifier twice, the first entry is the one found.
    Entry* find(std::string_view identifier) {
        auto const it = std::find_if(entries.begin(), entries.end(), [&](Entry const& entry) {
            return entry.product.identifier == identifier;
        });
        return it == entries.end() ? nullptr : &*it;
    }
    // Compares addresses without dereferencing them, so it can be asked about an observer that has
    // already been destroyed.
    bool observes(StoreObserver* observer) const {
        return std::find(observers.begin(), observers.end(), observer) != observers.end();
    }
    // Takes a new number on each call. With nextTransaction at 3, a Purchased transaction for "a"
    // is named "local-3", carries the bytes of "receipt:local-3:a" and leaves the counter at 4.
    // Other states get no receipt.
    StoreTransaction makeTransaction(std::string const& product, TransactionState state) {
        StoreTransaction transaction;
        transaction.identifier = "local-" + std::to_string(nextTransaction++);
        transaction.productIdentifier = product;
        transaction.state = state;
        if (state == TransactionState::Purchased || state == TransactionState::Restored) {
            std::string const receipt = "receipt:" + transaction.identifier + ":" + product;
            transaction.receipt.assign(receipt.begin(), receipt.end());
        }
        return transaction;
    }
    // Every registered observer, as the payment queue tells them all.
    void tellObservers(std::function<void(StoreObserver&)> const& tell) {
        // An observer may add or remove observers while it is being told, so the loop runs over a
        // copy. The check against the live list skips those removed during the round; those added
        // during it wait for the next.
        std::vector<StoreObserver*> const now = observers;
        for (StoreObserver* observer : now)
            if (observes(observer))
                tell(*observer);
    }
};

LocalStore::LocalStore(RunLoop& loop) : m_loop(loop), m_state(std::make_shared<State>()) {}

LocalStore::~LocalStore() {
    // Another store may have been installed since; that one stays in place.
    if (g_store == this)
        g_store = nullptr;
}

bool LocalStore::loadCatalogueFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened goes through the same reset as bad text, so the previous
    // catalogue is dropped either way.
    return loadCatalogueText(in ? text : std::string());
}

bool LocalStore::loadCatalogueText(std::string_view json) {
    State& state = *m_state;
    // The reset comes before parsing, so a failed load leaves no old products behind. Observers
    // and unfinished transactions are left alone.
    state.entries.clear();
    state.completed.clear();
    state.restoreError.reset();
    state.available = true;
    std::optional<Value> const root = parseJson(json);
    Value const* const products = root ? root->find("products") : nullptr;
    // Past this check root is known to hold a value, which the later root->find calls rely on.
    if (!products || !products->asArray())
        return false;
    for (Value const& item : *products->asArray()) {
        Entry entry;
        entry.product.identifier = textOf(item, "identifier");
        // Payments and requests look products up by identifier, so an item without one is skipped
        // and the rest still load.
        if (entry.product.identifier.empty())
            continue;
        entry.product.localizedTitle = textOf(item, "title");
        entry.product.localizedDescription = textOf(item, "description");
        Value const* const price = item.find("price");
        // A price may be written as a real, such as 0.99, or as a whole number, such as 1. With
        // neither, it stays 0.
        if (price && price->asReal())
            entry.product.price = *price->asReal();
        else if (price && price->asInteger())
            entry.product.price = static_cast<double>(*price->asInteger());
        entry.product.currencyCode = textOf(item, "currencyCode");
        entry.product.currencySymbol = textOf(item, "currencySymbol");
        entry.outcome = outcomeNamed(textOf(item, "outcome")).value_or(PaymentOutcome::Paid);
        state.entries.push_back(std::move(entry));
    }
    if (Value const* const available = root->find("available"); available && available->asBoolean())
        state.available = *available->asBoolean();
    if (Value const* const purchased = root->find("purchased"); purchased && purchased->asArray())
        for (Value const& id : *purchased->asArray())
            if (id.asString())
                state.completed.push_back(*id.asString());
    if (Value const* const error = root->find("restoreError"); error && error->asInteger())
        state.restoreError = static_cast<int>(*error->asInteger());
    return true;
}

void LocalStore::addProduct(StoreProduct product, PaymentOutcome outcome) {
    // Replaces a product already listed under the same identifier, outcome included, so find never
    // meets a second entry added from here.
    if (Entry* const existing = m_state->find(product.identifier))
        *existing = Entry{std::move(product), outcome};
    else
        m_state->entries.push_back(Entry{std::move(product), outcome});
}

void LocalStore::setAvailable(bool available) {
    m_state->available = available;
}

void LocalStore::setOutcome(std::string const& productIdentifier, PaymentOutcome outcome) {
    if (Entry* const entry = m_state->find(productIdentifier))
        entry->outcome = outcome;
}

void LocalStore::addCompletedPurchase(std::string const& productIdentifier) {
    m_state->completed.push_back(productIdentifier);
}

void LocalStore::setRestoreError(std::optional<int> errorCode) {
    m_state->restoreError = errorCode;
}

std::vector<std::string> LocalStore::unfinishedTransactions() const {
    std::vector<std::string> identifiers;
    for (StoreTransaction const& transaction : m_state->unfinished)
        identifiers.push_back(transaction.identifier);
    return identifiers;
}

bool LocalStore::isAvailable() const {
    return m_state->available;
}

void LocalStore::addObserver(StoreObserver* observer) {
    if (!observer || m_state->observes(observer))
        return;
    m_state->observers.push_back(observer);
    if (m_state->unfinished.empty())
        return;
    // What an earlier run left unfinished is delivered again, as the device does at launch.
    m_loop.post([weak = std::weak_ptr<State>(m_state), observer] {
        std::shared_ptr<State> const state = weak.lock();
        if (state && state->observes(observer) && !state->unfinished.empty())
            observer->transactionsUpdated(state->unfinished);
    });
}

void LocalStore::removeObserver(StoreObserver* observer) {
    // Also silences answers already queued for this observer, because the callbacks check
    // registration again when they run.
    std::erase(m_state->observers, observer);
}

void LocalStore::requestProducts(std::vector<std::string> const& identifiers,
                                 StoreObserver* delegate) {
    std::vector<StoreProduct> products;
    std::vector<std::string> invalid;
    for (std::string const& identifier : identifiers) {
        // Found products and unknown identifiers each keep the order of the request.
        if (Entry const* const entry = m_state->find(identifier))
            products.push_back(entry->product);
        else
            invalid.push_back(identifier);
    }
    // A delegate that stopped observing in between hears nothing (it may be gone).
    m_loop.post([weak = std::weak_ptr<State>(m_state), delegate, products, invalid] {
        std::shared_ptr<State> const state = weak.lock();
        // The delegate must also be registered through addObserver, or the answer is dropped. A
        // null delegate is never registered and so hears nothing.
        if (state && state->observes(delegate))
            delegate->productsReceived(products, invalid);
    });
}

void LocalStore::addPayment(std::string const& productIdentifier) {
    State& state = *m_state;
    Entry const* const entry = state.find(productIdentifier);
    // A product missing from the catalogue still gets a transaction, one that fails with
    // kStoreErrorPaymentInvalid.
    PaymentOutcome const outcome = entry ? entry->outcome : PaymentOutcome::Invalid;
    StoreTransaction const purchasing =
        state.makeTransaction(productIdentifier, TransactionState::Purchasing);
    StoreTransaction ended = purchasing;
    if (outcome == PaymentOutcome::Paid) {
        ended = state.makeTransaction(productIdentifier, TransactionState::Purchased);
        // makeTransaction gave the purchased step a new number. The first identifier is put back
        // so that observers see both updates as one transaction.
        ended.identifier = purchasing.identifier;
        state.completed.push_back(productIdentifier);
    } else {
        ended.state = TransactionState::Failed;
        ended.errorCode = errorCodeOf(outcome);
    }
    // Queued before the callback is posted, so an observer that finishes the transaction on
    // hearing of it finds it in the list.
    state.unfinished.push_back(ended);
    m_loop.post([weak = std::weak_ptr<State>(m_state), purchasing, ended] {
        std::shared_ptr<State> const state = weak.lock();
        if (!state)
            return;
        // All observers hear of the purchasing step before any hears how the payment ended.
        state->tellObservers([&](StoreObserver& o) { o.transactionsUpdated({purchasing}); });
        state->tellObservers([&](StoreObserver& o) { o.transactionsUpdated({ended}); });
    });
}

void LocalStore::finishTransaction(std::string const& transactionIdentifier) {
    std::erase_if(m_state->unfinished, [&](StoreTransaction const& transaction) {
        return transaction.identifier == transactionIdentifier;
    });
}

void LocalStore::restoreCompletedTransactions() {
    State& state = *m_state;
    std::optional<int> const error = state.restoreError;
    std::vector<StoreTransaction> restored;
    if (!error) {
        // Each restore makes new transactions with new identifiers, even for products restored
        // before, and each has to be finished on its own.
        for (std::string const& product : state.completed)
            restored.push_back(state.makeTransaction(product, TransactionState::Restored));
        state.unfinished.insert(state.unfinished.end(), restored.begin(), restored.end());
    }
    m_loop.post([weak = std::weak_ptr<State>(m_state), error, restored] {
        std::shared_ptr<State> const state = weak.lock();
        if (!state)
            return;
        if (error) {
            state->tellObservers([&](StoreObserver& o) { o.restoreFailed(*error); });
            return;
        }
        // With nothing to restore the update is left out, but restoreFinished still comes, so a
        // waiting caller always gets an end.
        if (!restored.empty())
            state->tellObservers([&](StoreObserver& o) { o.transactionsUpdated(restored); });
        state->tellObservers([](StoreObserver& o) { o.restoreFinished(); });
    });
}

}  // namespace platform
