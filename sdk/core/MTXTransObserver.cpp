/*
 * Keeps a single store listener and turns the store's answers into SDK events and controller
 * states. A product request goes out with a mode set beforehand, and productsReceived uses that
 * mode to route the answer to a purchase, the badge list or the catalogue prices. Payments and
 * restores come back through transactionsUpdated, which sends each transaction to a handler by its
 * state. The handlers pass results on through variables shared with the rest of the SDK, such as
 * transId, receipt and iItemSellId, and then finish the transaction with the store.
 */
#include "sdk/core/MTXTransObserver.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/EventDispatch.h"

#include <algorithm>
#include <memory>

namespace {

// Owns the observer, while the store is handed only the raw pointer; the destructor therefore has
// to unregister it.
std::unique_ptr<MTXTransObserver> g_observer;

}  // namespace

MTXTransObserver* MTXTransObserver::create() {
    // Without a store nothing is kept, so a later call tries again.
    if (!g_observer) {
        platform::Store* const store = platform::currentStore();
        if (!store)
            return nullptr;
        // The pointer is stored before registration, so a callback made during addObserver already
        // finds the observer through instance().
        g_observer.reset(new MTXTransObserver(*store));
        store->addObserver(g_observer.get());
    }
    return g_observer.get();
}

MTXTransObserver* MTXTransObserver::instance() {
    return g_observer.get();
}

void MTXTransObserver::release() {
    g_observer.reset();
}

bool MTXTransObserver::requestCataloguePrices(int requestId) {
    MTXTransObserver* const observer = create();
    if (!observer)
        return false;
    // The id and the state are set before the request, because requestProductData branches on the
    // state and may send the list under this id before it returns.
    observer->requestId = requestId;
    observer->m_TransState = kTransCataloguePrices;
    observer->requestProductData();
    return true;
}

MTXTransObserver::~MTXTransObserver() {
    // The store may have been replaced since; only the one registered with is told.
    if (platform::currentStore() == &m_store)
        m_store.removeObserver(this);
}

void MTXTransObserver::requestProductData() {
    // Clears what an earlier getProductForPurchase may have left set; otherwise the answer to this
    // request would be taken for a product to buy.
    m_RequestingProductForPurchase = false;
    std::vector<std::string> identifiers;
    if (m_TransState == kTransBadgeProducts)
        identifiers = badgeSellIds;
    else if (mtxProdsList)
        for (std::string const& sellId : prodSellIds) {
            // Sell ids without a catalogue entry and free items are passed over: neither has a
            // price to ask for.
            auto const it = mtxProdsList->find(sellId);
            if (it != mtxProdsList->end() && !it->second.m_bFreeItem)
                identifiers.push_back(it->second.m_ProdIdentifier);
        }
    if (!identifiers.empty()) {
        m_store.requestProducts(identifiers, this);
        return;
    }
    // Nothing to ask, for instance when the catalogue holds only free items: the list goes out at
    // once, since no answer will come to trigger it. The badge mode sends nothing here.
    if (m_TransState != kTransBadgeProducts)
        FilterAndSendItems(requestId);
}

void MTXTransObserver::productsReceived(std::vector<platform::StoreProduct> const& products,
                                        std::vector<std::string> const& invalidIdentifiers) {
    if (bAppMinimized)
        return;
    for (std::string const& identifier : invalidIdentifiers)
        sdk::PRINT_LOG("Invalid Identifier: %s", identifier.c_str());
    // The answer itself does not say which request it belongs to. The flag is looked at first,
    // then m_TransState, so both must still hold the values set for that request when the answer
    // arrives.
    if (m_RequestingProductForPurchase) {
        m_RequestingProductForPurchase = false;
        if (products.empty()) {
            sdk::PRINT_LOG("Product Not Found on iTunes Connect.");
            returnError(MTXEvent::PurchaseFailed, kPaymentFailed);
        } else {
            purchaseItem(products.front());
        }
    } else if (m_TransState == kTransBadgeProducts) {
        applyBadgeProducts(products);
    } else {
        applyCataloguePrices(products);
    }
}

// Replaces the requested badge ids with those the store knows, then appends the free ones, which
// the store is not asked about. freeSellIds is emptied so that a second answer does not add them
// again.
void MTXTransObserver::applyBadgeProducts(std::vector<platform::StoreProduct> const& products) {
    badgeSellIds.clear();
    for (platform::StoreProduct const& product : products)
        badgeSellIds.push_back(product.identifier);
    badgeSellIds.insert(badgeSellIds.end(), freeSellIds.begin(), freeSellIds.end());
    freeSellIds.clear();
    // Only the reported count is capped, not the list: 8 store products and 4 free items make 12
    // ids, and "10" is sent.
    size_t const count = std::min<size_t>(badgeSellIds.size(), 10);
    MTX_Events_Send(MTXEvent::BadgeCountsReady, requestId, std::to_string(count));
}

void MTXTransObserver::getProductForPurchase(std::string const& productIdentifier) {
    // Set before the request, so that even an answer given during the call leads to purchaseItem.
    m_RequestingProductForPurchase = true;
    m_store.requestProducts({productIdentifier}, this);
}

void MTXTransObserver::purchaseItem(platform::StoreProduct const& product) {
    // A purchase in state 2 stops here, between the product answer and the payment: the store is
    // not charged with anything and no PurchaseStarted goes out.
    if (m_PurchaseState == 2) {
        returnError(MTXEvent::PurchaseFailed, kPaymentCancelled);
        return;
    }
    // Sent before the payment is queued, so listeners hear of the start before any outcome.
    MTX_Events_Send(MTXEvent::PurchaseStarted, requestId, platform::Value());
    m_TransState = kTransPaymentSent;
    m_store.addPayment(product.identifier);
}

void MTXTransObserver::restoreCompletedTransactions() {
    m_store.restoreCompletedTransactions();
}

void MTXTransObserver::returnError(int eventId, int resultCode) {
    MTX_Events_Send(eventId, requestId, SellIdDictionary(resultCode));
}

// Copies the store's texts and prices into the catalogue by product identifier, then sends the
// list even if nothing matched. Free items without a match keep their values.
void MTXTransObserver::applyCataloguePrices(std::vector<platform::StoreProduct> const& products) {
    if (mtxProdsList) {
        // Ids are collected first and erased after the loop, because erasing the current entry
        // would invalidate the iterator of the running range loop.
        std::vector<std::string> dropped;
        for (auto& [sellId, item] : *mtxProdsList) {
            platform::StoreProduct const* match = nullptr;
            for (platform::StoreProduct const& product : products)
                if (product.identifier == item.m_ProdIdentifier)
                    match = &product;
            if (match) {
                item.m_Title = match->localizedTitle;
                item.m_Desc = match->localizedDescription;
                item.m_dItemPrice = match->price;
                item.m_CurrencySymbol = match->currencySymbol;
                item.m_LocalCurrency = match->currencyCode;
            } else if (!item.m_bFreeItem) {
                // A paid item the store does not sell cannot be bought: it leaves the list.
                RemoveBadge(item);
                dropped.push_back(sellId);
            }
        }
        for (std::string const& sellId : dropped) {
            mtxProdsList->erase(sellId);
            // The id list is trimmed along with the map, so the two keep naming the same items.
            std::erase(prodSellIds, sellId);
        }
    }
    FilterAndSendItems(requestId);
}

void MTXTransObserver::transactionsUpdated(
    std::vector<platform::StoreTransaction> const& transactions) {
    if (bAppMinimized)
        return;
    for (platform::StoreTransaction const& transaction : transactions) {
        switch (transaction.state) {
            // Still in progress: it is neither reported nor finished.
            case platform::TransactionState::Purchasing:
                break;
            case platform::TransactionState::Purchased:
                completeTransaction(transaction);
                break;
            case platform::TransactionState::Failed:
                failedTransaction(transaction);
                break;
            case platform::TransactionState::Restored:
                restoreTransaction(transaction);
                break;
        }
    }
}

namespace {

// The device's description of a data object: hexadecimal in groups of four bytes, in angle
// brackets.
std::string describedBytes(std::vector<uint8_t> const& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A space goes before bytes 4, 8 and so on, never at the end: the bytes 01 ab 02 03 ff
        // give "<01ab0203 ff>", and no bytes give "<>".
        if (i > 0 && i % 4 == 0)
            text += ' ';
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 15];
    }
    return text + ">";
}

// Walks the whole list, because it is keyed by sell id while a transaction names the store's
// identifier. The pointer refers into the list and holds only until that entry is erased.
MTXProduct const* itemOfProduct(std::string const& productIdentifier) {
    if (mtxProdsList)
        for (auto const& [sellId, item] : *mtxProdsList)
            if (item.m_ProdIdentifier == productIdentifier)
                return &item;
    return nullptr;
}

void takeItem(MTXProduct const& item) {
    iItemSellId = item.m_iSellId;
    iItemPrice = item.m_dItemPrice;
    currency = item.m_LocalCurrency;
}

char const* const ERROR_NAMES[] = {"Unknown", "Client Invalid", "Payment Canceled",
                                   "Payment Invalid", "Payment Not Allowed"};

char const* errorName(int code) {
    // The range test guards the array: -1 or 5 gives "Unknown" instead of reading outside it.
    return code >= 0 && code <= 4 ? ERROR_NAMES[code] : "Unknown";
}

}  // namespace

void MTXTransObserver::completeTransaction(platform::StoreTransaction const& transaction) {
    // Recording comes first, since a finished transaction is not delivered again.
    recordTransaction(transaction);
    m_store.finishTransaction(transaction.identifier);
}

void MTXTransObserver::recordTransaction(platform::StoreTransaction const& transaction) {
    transId = transaction.identifier;
    receipt = describedBytes(transaction.receipt);
    if (MTXProduct const* const item = itemOfProduct(transaction.productIdentifier))
        takeItem(*item);
    if (mtxController)
        mtxController->addState(30, requestId);
}

void MTXTransObserver::failedTransaction(platform::StoreTransaction const& transaction) {
    sdk::PRINT_LOG("failedTransaction: Error: %d", transaction.errorCode);
    sdk::PRINT_LOG("Purchase Error: %s", errorName(transaction.errorCode));
    // Failed payments are finished as well; left open, they would be delivered again.
    m_store.finishTransaction(transaction.identifier);
    // A cancelled and a disallowed payment both reach the listeners as cancelled; other errors
    // count as failures.
    bool const refused = transaction.errorCode == platform::kStoreErrorPaymentCancelled ||
                         transaction.errorCode == platform::kStoreErrorPaymentNotAllowed;
    returnError(MTXEvent::PurchaseFailed, refused ? kPaymentCancelled : kPaymentFailed);
}

void MTXTransObserver::restoreTransaction(platform::StoreTransaction const& transaction) {
    std::string const& product = transaction.productIdentifier;
    // Takes what follows the last dot: "com.qk.mtx.1234" gives "1234". Without a dot, npos + 1
    // wraps to 0 and the whole string is used.
    std::string const sellId = product.substr(product.rfind('.') + 1);
    // Restored items are accepted only while the state is 1; once one of them moves it to 3, the
    // rest of the batch ends up here.
    if (m_RestoreState != 1 || !mtxController) {
        sdk::PRINT_LOG("Ignoring transaction restore request: %s, sellID: %s",
                       transaction.identifier.c_str(), sellId.c_str());
    } else {
        transId = transaction.identifier;
        receipt = describedBytes(transaction.receipt);
        MTXProduct const* item = nullptr;
        if (mtxProdsList && mtxProdsList->count(sellId))
            item = &mtxProdsList->at(sellId);
        if (!item) {
            sdk::PRINT_LOG("Product %s not found.  Unable to restore.", sellId.c_str());
        } else if (mtxController->mFreeSpace <
                   static_cast<uint64_t>(std::max(0, item->m_iPackSize))) {
            // Free space equal to the pack size is enough. The max with 0 keeps a negative size
            // from turning into a huge unsigned number.
            sdk::PRINT_LOG("Insufficient space - unable to restore: %s", sellId.c_str());
            // State 3 makes restoreAborted() true, so restoreFinished takes its cancelled branch.
            m_RestoreState = 3;
            iItemSellId = item->m_iSellId;
            returnError(MTXEvent::RestoreFailed, kRestoreNoSpace);
        } else {
            takeItem(*item);
            // restoreFinished reads this count to tell whether anything was restored.
            ++mtxController->iTotalRestoredItems;
            mtxController->addState(35, requestId);
        }
    }
    // Reached on every path, ignored and refused restores included, so none of them stays in the
    // queue.
    m_store.finishTransaction(transaction.identifier);
}

void MTXTransObserver::restoreFinished() {
    if (bAppMinimized)
        return;
    if (restoreAborted()) {
        returnError(MTXEvent::RestoreFailed, kRestoreCancelled);
        return;
    }
    // The empty array tells listeners that there was nothing to restore. With a count above 0, the
    // states added per item carry the result instead.
    if (mtxController && mtxController->iTotalRestoredItems == 0)
        MTX_Events_Send(MTXEvent::RestoreFinished, requestId, platform::Value::array());
    // Back at 0, a restored transaction that arrives late is ignored by restoreTransaction.
    m_RestoreState = 0;
}

void MTXTransObserver::restoreFailed(int errorCode) {
    if (bAppMinimized)
        return;
    sdk::PRINT_LOG("Restore Error: %d", errorCode);
    sdk::PRINT_LOG("Restore Error: %s", errorName(errorCode));
    returnError(MTXEvent::RestoreFailed, errorCode == platform::kStoreErrorPaymentCancelled
                                             ? kRestoreCancelled
                                             : kRestoreFailed);
    m_RestoreState = 0;
}
