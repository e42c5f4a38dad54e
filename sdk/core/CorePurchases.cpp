/*
 * Starts purchases, restores and downloads, and turns their replies into events for the store
 * screens. A starting call takes a request id from the controller and hands the work to the
 * transaction observer or to a numbered controller state. The replies arrive later through the
 * update and callback functions, which get the request id but read the sell id, receipt and price
 * from shared globals. Those globals describe one operation at a time, so they must be set before
 * the work is queued.
 */
#include "sdk/core/CorePurchases.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/MTXTransObserver.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"

std::string transId;
std::string receipt;
double iItemPrice = 0.0;
std::string currency;
platform::Value restoredItems = platform::Value::array();
std::string confirmRevokedList;
std::vector<std::string> badgeSellIds;
std::vector<std::string> freeSellIds;

namespace {

constexpr char kOldStoreWarning[] = "Warning!!!!!!QK MTX Store requires iPhone OS3.0 or later.";

// The catalogue is keyed by the sell id as decimal text. The result points into the catalogue
// itself, so writing through it changes the stored product, and it is null when no catalogue is
// loaded or the id is unknown.
MTXProduct* catalogueItem(int sellId) {
    if (!mtxProdsList)
        return nullptr;
    auto const it = mtxProdsList->find(std::to_string(sellId));
    return it == mtxProdsList->end() ? nullptr : &it->second;
}

// A boolean decides by itself; otherwise a non-zero integer counts as on, and a missing value as
// off.
bool switchOf(platform::Value const* value) {
    if (value && value->asBoolean())
        return *value->asBoolean();
    return value && value->asInteger() && *value->asInteger() != 0;
}

}  // namespace

platform::Value SellIdDictionary(int resultCode) {
    platform::Value payload = platform::Value::dictionary();
    payload.set("itemSellId", std::to_string(iItemSellId));
    payload.set("resultCode", std::to_string(resultCode));
    return payload;
}

// Gives -1 only when there is no controller.
int PurchaseMTXItem(int sellId) {
    CheckMTXController();
    if (!mtxController)
        return -1;
    int const requestId = mtxController->getNextRequestId();
    if (!IsStoreAvailable()) {
        sdk::PRINT_LOG("%s", kOldStoreWarning);
        // Built by hand because iItemSellId has not been set yet, so SellIdDictionary would report
        // the previous operation's item.
        platform::Value payload = platform::Value::dictionary();
        payload.set("itemSellId", std::to_string(sellId));
        payload.set("resultCode", std::to_string(kStoreUnavailable));
        MTX_Events_Send_Delayed(MTXEvent::PurchaseFailed, requestId, payload);
        return requestId;
    }
    iItemSellId = sellId;
    MTXTransObserver* const observer = MTXTransObserver::create();
    MTXProduct const* const item = catalogueItem(sellId);
    if (!observer || !item)
        return requestId;
    // A free item skips the platform store. The transaction id and receipt are emptied first, or
    // those of an earlier paid purchase would go out with this item's grant event.
    if (item->m_bFreeItem) {
        transId.clear();
        receipt.clear();
        iItemPrice = item->m_dItemPrice;
        mtxController->addState(30, requestId);
        return requestId;
    }
    // Set before the product request, so the observer already knows its purpose and request id
    // when an answer comes.
    observer->m_PurchaseState = 1;
    observer->requestId = requestId;
    observer->getProductForPurchase(item->m_ProdIdentifier);
    return requestId;
}

int RestoreMTXItems() {
    CheckMTXController();
    if (!mtxController)
        return -1;
    CoreController& controller = *mtxController;
    int const requestId = controller.getNextRequestId();
    if (!IsStoreAvailable()) {
        sdk::PRINT_LOG("%s", kOldStoreWarning);
        MTX_Events_Send_Delayed(MTXEvent::RestoreFinished, requestId,
                                platform::Value::dictionary());
        return requestId;
    }
    controller.iTotalRestoredItems = 0;
    bool paid = false;
    if (mtxProdsList)
        for (auto const& [sellId, item] : *mtxProdsList)
            paid = paid || !item.m_bFreeItem;
    // Only paid items need the platform's transactions, so a missing or wholly free catalogue
    // makes no observer and the restore finishes at once.
    MTXTransObserver* const observer = paid ? MTXTransObserver::create() : nullptr;
    if (!observer) {
        MTX_Events_Send_Delayed(MTXEvent::RestoreFinished, requestId, platform::Value());
        return requestId;
    }
    // UpdateGrantStatus appends to this list for each restored item, so entries of an earlier
    // restore must go before the replay starts.
    restoredItems = platform::Value::array();
    observer->m_RestoreState = 1;
    observer->requestId = requestId;
    observer->restoreCompletedTransactions();
    return requestId;
}

int DownloadMTXItem(int sellId) {
    CheckMTXController();
    if (!mtxController)
        return -1;
    int const requestId = mtxController->getNextRequestId();
    // StoreDownloadCallBack chooses between asset and item events by this flag.
    downloadState().downloadingAsset = false;
    iItemSellId = sellId;
    // Only the running count restarts; bytes kept from a broken attempt stay and still count in
    // GetPercentDownloaded.
    downloadState().downloadedBytesSize = 0;
    mtxController->addStateNeedingUserId(29, requestId);
    return requestId;
}

int GetPercentDownloaded(int sellId) {
    MTXProduct const* const item = catalogueItem(sellId);
    // Progress exists only for the current item while the network state is 13; the pack size test
    // also prevents a division by zero.
    if (!item || sellId != iItemSellId || iNetworkState != 13 || item->m_iPackSize <= 0)
        return 0;
    DownloadState const& state = downloadState();
    int64_t const kept =
        state.dCachedData && state.m_iDSellId == sellId ? int64_t(state.dCachedData->size()) : 0;
    // Multiplying before dividing keeps the integer result from dropping to 0: with 500 bytes
    // kept, 300 received and a pack size of 2000, 80000 / 2000 gives 40.
    return static_cast<int>((kept + state.downloadedBytesSize) * 100 / item->m_iPackSize);
}

// A reply without "granted" counts as a refusal and clears the product's flag. Type 30 reports the
// purchase and sends its event, type 35 adds the payload to the restore list, and other types only
// update the flag.
void UpdateGrantStatus(int requestType, platform::Value const& reply, int requestId) {
    MTXProduct* const item = catalogueItem(iItemSellId);
    bool const granted = switchOf(reply.find("granted"));
    if (item)
        item->m_bGranted = granted;
    platform::Value payload = platform::Value::dictionary();
    payload.set("itemSellId", std::to_string(iItemSellId));
    payload.set("granted", granted ? "1" : "0");
    payload.set("receipt", receipt);
    payload.set("transactionId", transId);
    if (requestType == 30) {
        RovezoDadoviTrackingManager::uploadPurchaseEvent(
            "", iItemPrice != 0 ? std::optional<double>(iItemPrice) : std::nullopt, currency);
        MTX_Events_Send(MTXEvent::PurchaseGranted, requestId, payload);
    } else if (requestType == 35)
        restoredItems.append(std::move(payload));
}

void UpdatePurchasedStatus(platform::Value const& reply, bool granted, int requestId) {
    platform::Value const* const ids = reply.find("sellIds");
    if (ids && ids->asArray())
        for (platform::Value const& entry : *ids->asArray()) {
            platform::Value const* const sellId = entry.find("sellId");
            std::optional<std::string> const text = sellId ? sellId->toText() : std::nullopt;
            // Ids outside the catalogue are skipped, which also keeps the at() below from
            // throwing.
            if (!text || !mtxProdsList || mtxProdsList->count(*text) == 0)
                continue;
            mtxProdsList->at(*text).m_bGranted = granted;
            // Starting from an empty list, ids 12 and 15 give "12,15".
            confirmRevokedList += (confirmRevokedList.empty() ? "" : ",") + *text;
        }
    // Used without a check, so a controller must exist when this reply is handled.
    CoreController& controller = *mtxController;
    if (!granted) {
        controller.addState(33, requestId);
    } else if (controller.iReturnState == 26) {
        // Cleared before the event goes out, so a later reply does not announce the store items
        // again.
        controller.iReturnState = 0;
        MTX_Events_Send(MTXEvent::StoreItemsReady, requestId, sdk::storeHooks().allProducts());
    }
}

int StoreDownloadCallBack(int /*requestType*/, platform::Value::Bytes const& data, int requestId,
                          std::string const& itemIdentifier) {
    bool const asset = downloadState().downloadingAsset;
    platform::Value payload = platform::Value::dictionary();
    payload.set("content", data);
    if (asset) {
        if (!itemIdentifier.empty())
            payload.set("itemIdentifier", itemIdentifier);
    } else {
        payload.set("itemSellId", std::to_string(iItemSellId));
    }
    // Empty data is the only sign of failure; the payload still carries the empty content.
    MTX_EventID const event =
        asset ? (data.empty() ? MTXEvent::AssetDownloadFailed : MTXEvent::AssetDownloadFinished)
              : (data.empty() ? MTXEvent::ItemDownloadFailed : MTXEvent::ItemDownloadFinished);
    MTX_Events_Send(event, requestId, payload);
    sdk::PRINT_LOG("End of Download Item CallBack");
    return 0;
}

// Leaves iItemSellId and the shared download state as they are.
void ReleasePurchaseGlobals() {
    transId.clear();
    receipt.clear();
    iItemPrice = 0.0;
    currency.clear();
    restoredItems = platform::Value::array();
    confirmRevokedList.clear();
    badgeSellIds.clear();
    freeSellIds.clear();
}
