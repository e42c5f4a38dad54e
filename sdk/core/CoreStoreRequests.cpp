/*
 * Turns a store request type into its address and the reply of that type into events and catalogue
 * changes. BuildStoreRequestUrl and HandleStoreReply switch on the same type numbers, so a new
 * type needs a case in both. The requests take their details from shared globals such as
 * iItemSellId, receipt and requestParams, which must be set before the address is built. Some
 * replies start the next step: type 29 stores a download address and queues type 13, and type 31
 * updates the grant and then queues 13 as well.
 */
#include "sdk/core/CoreStoreRequests.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/MTXTransObserver.h"

#include <cstdio>

namespace {

// The most new items a badge count reports; 14 unknown ids are reported as 10.
constexpr size_t kMaxBadgeCount = 10;

std::string encoded(std::string const& value) {
    return CoreController::stringURLEncode(value);
}

// Gives the builders a default record when no user record exists, so they need no null checks. The
// reference is for immediate use, since the user record behind it may change.
CoreUserInfo const& record() {
    static CoreUserInfo const none;
    return mtxUserInfo ? *mtxUserInfo : none;
}

std::string masterSellId() {
    return std::to_string(record().m_iAppSellId);
}

// A missing parameter reads as empty text, which the caller has to be ready for.
std::string requestParameter(char const* key) {
    platform::Value const* const value = requestParams.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

// The record-purchase request of a purchase (30) or a restore (35).
std::string recordPurchaseUrl(bool restore) {
    char price[64];
    // The price goes out in hundredths without decimals. Rounding matters because a binary
    // fraction can fall just short: 4.35 * 100 may come to 434.999..., which prints as 435, where
    // cutting it off would give 434.
    std::snprintf(price, sizeof price, "%.0lf", iItemPrice * 100);
    return currentServerBases().drm + "/drm/api/iphone/recordPurchase?" +
           RequestQueryPrefix("1.0.0") + "&uid=" + RequestUserIdParameter() +
           "&sellId=" + std::to_string(iItemSellId) + "&transactionId=1-" + encoded(transId) +
           "&receipt=" + encoded(receipt) + "&price=" + price + "&masterSellId=" + masterSellId() +
           "&restore=" + (restore ? "true" : "false") + "&currency=" + encoded(currency);
}

// The catalogue's and the badge count's common query.
std::string catalogueQuery() {
    return RequestQueryPrefix("1.0.0") + "&masterSellId=" + masterSellId() +
           "&langCode=" + encoded(record().m_LangCode) +
           "&typeSubstr=1&ver=" + encoded(record().m_AppVersion) +
           "&uid=" + RequestUserIdParameter();
}

void sendPlain(MTX_EventID event, int requestId, platform::Value payload = platform::Value()) {
    MTX_Events_Send(event, requestId, payload);
}

// Codes of -10000 and below send the type's own event, the others the generic failure.
void sendSplit(MTX_EventID own, int code, int requestId) {
    sendPlain(sdk::splitFailureEvent(own, code), requestId, std::to_string(code));
}

// Accounts for one item of a restore, whether it succeeded or not. With three items the total goes
// 3, 2, 1, 0, and the last step sends RestoreFinished with the collected items. A path that
// skipped this call for a failed item would leave the total above 0 and the event unsent.
void restoreStep(int code, int requestId, platform::Value const& reply) {
    if (!restoredItems.asArray())
        restoredItems = platform::Value::array();
    if (code < 0)
        sdk::PRINT_LOG("Failed to restore item: %d :: Error Code: %d", iItemSellId, code);
    else
        UpdateGrantStatus(35, reply, requestId);
    CoreController& controller = *mtxController;
    // The first test keeps a stray reply, arriving when nothing is being counted, from driving the
    // total below 0 or finishing a second time.
    if (controller.iTotalRestoredItems > 0 && --controller.iTotalRestoredItems == 0) {
        sendPlain(MTXEvent::RestoreFinished, requestId, restoredItems);
        restoredItems = platform::Value::array();
    }
}

// Takes the first address of the list and passes it on through requestParams, where
// BuildStoreRequestUrl looks for it when type 13 comes up. The request id stays the same, so the
// caller sees one download and not two requests.
void downloadUrlReply(platform::Value const& reply, int requestId) {
    platform::Value const* const info = reply.find("infoData");
    platform::Value const* const urls = info ? info->find("fileURL") : nullptr;
    platform::Value::Array const* const list = urls ? urls->asArray() : nullptr;
    if (!list || list->empty()) {
        sendPlain(MTXEvent::ItemDownloadFailed, requestId, SellIdDictionary(kDownloadRefused));
        return;
    }
    requestParams.set("fileURL", list->front());
    mtxController->addState(13, requestId);
}

// Counts the server's items that the catalogue does not have yet. When there is something to
// report and the store is available, the count is not sent from here; the observer is set to the
// badge state and asks for the product data first.
void badgeCountReply(platform::Value const& reply, int requestId) {
    badgeSellIds.clear();
    // Gives the product identifier of an id that is an integer and not in the catalogue, otherwise
    // none. Without a catalogue, every integer id counts as unknown.
    auto unknown = [](platform::Value const& id) -> std::optional<std::string> {
        std::optional<std::string> const text = id.asInteger() ? id.toText() : std::nullopt;
        if (!text || (mtxProdsList && mtxProdsList->count(*text)))
            return std::nullopt;
        return MTXProduct::productIdentifierOf(static_cast<int>(*id.asInteger()));
    };
    platform::Value const* const ids = reply.find("sellId");
    if (ids && ids->asArray())
        for (platform::Value const& id : *ids->asArray())
            if (std::optional<std::string> const product = unknown(id))
                badgeSellIds.push_back(*product);
    // Only the number is capped; badgeSellIds keeps the full list for the product request.
    size_t const count = std::min(badgeSellIds.size(), kMaxBadgeCount);
    if (count == 0 || !IsStoreAvailable()) {
        sendPlain(MTXEvent::BadgeCountsReady, requestId, std::to_string(count));
        return;
    }
    freeSellIds.clear();
    platform::Value const* const free = reply.find("sellIdFree");
    if (free && free->asArray())
        for (platform::Value const& id : *free->asArray())
            if (std::optional<std::string> const product = unknown(id))
                freeSellIds.push_back(*product);
    if (MTXTransObserver* const observer = MTXTransObserver::create()) {
        observer->requestId = requestId;
        observer->m_TransState = MTXTransObserver::kTransBadgeProducts;
        observer->requestProductData();
    }
}

}  // namespace

// Holds file addresses to the same rule as server addresses, so the two cannot drift apart.
bool isFollowableFileUrl(std::string const& url) {
    return isAcceptableServerBase(url);
}

// None has two meanings, told apart by refused. When it is true, the request was turned down here
// and its failure has already been reported, so the caller must not report it again. When it is
// false, the type has no address here.
std::optional<std::string> BuildStoreRequestUrl(int type, int requestId, bool& refused) {
    refused = false;
    ServerBases const& bases = currentServerBases();
    std::string const uid = "&uid=" + RequestUserIdParameter();
    switch (type) {
        case 13: {
            // The address was put there by an earlier step, usually the reply to type 29. A
            // missing one reads as empty text and goes through the same check.
            std::string const url = requestParameter("fileURL");
            // Only https (or http to this machine) is followed; nothing connects otherwise.
            if (!isFollowableFileUrl(url)) {
                sdk::PRINT_WARNING("Download address refused: not https");
                refused = true;
                sendPlain(MTXEvent::ItemDownloadFailed, requestId,
                          SellIdDictionary(kDownloadRefused));
                return std::nullopt;
            }
            return url;
        }
        // The "params" text goes into the query as it stands, so it must already be in query form.
        case 21:
            return bases.tracking + "/tracking/api/core/isProductPurchased?" +
                   RequestQueryPrefix("1.0.2") + "&" + requestParameter("params");
        case 26:
            return bases.product + "/product/api/core/getAvailableItems?" + catalogueQuery();
        case 27:
            return bases.drm + "/drm/api/core/getPurchasedItems?" + RequestQueryPrefix("1.0.0") +
                   "&masterSellId=" + masterSellId() + "&" + uid;
        case 28:
            return bases.drm + "/drm/api/core/getPurchasedItemsSellIds?" +
                   RequestQueryPrefix("1.0.0") + uid + "&masterSellId=" + masterSellId();
        case 29:
            return bases.product + "/product/api/core/getDownloadItemUrl?" +
                   RequestQueryPrefix("1.1.3") + uid + "&langCode=" + encoded(record().m_LangCode) +
                   "&sellId=" + std::to_string(iItemSellId) +
                   "&ver=" + encoded(record().m_AppVersion);
        case 30:
        case 35:
            // The rights server reads the receipt from the query: it goes only over https
            // (or to this machine), and the logs mask it.
            if (!isAcceptableServerBase(bases.drm)) {
                sdk::PRINT_WARNING("Purchase record refused: the rights server is not https");
                refused = true;
                // A refused restore item must still be counted, or the restore would not reach its
                // end; a purchase has its own failure event.
                if (type == 35)
                    restoreStep(kDownloadRefused, requestId, platform::Value::dictionary());
                else
                    sendPlain(MTXEvent::PurchaseFailed, requestId,
                              SellIdDictionary(kDownloadRefused));
                return std::nullopt;
            }
            return recordPurchaseUrl(type == 35);
        case 31:
            return bases.drm + "/drm/api/core/acquireGrant?" + RequestQueryPrefix("1.0.0") + uid +
                   "&sellId=" + std::to_string(iItemSellId);
        case 32:
            return bases.drm + "/drm/api/core/getRevokedItemsSellIds?" +
                   RequestQueryPrefix("1.0.0") + uid + "&masterSellId=" + masterSellId();
        case 33: {
            std::string const url = bases.drm + "/drm/api/core/confirmRevokedItems?" +
                                    RequestQueryPrefix("1.0.0") + uid +
                                    "&sellIds=" + encoded(confirmRevokedList);
            // The ids are already copied into url, so the list can be emptied; this has to come
            // after the address is built. A later type 33 then sends only ids added since.
            confirmRevokedList.clear();
            return url;
        }
        case 37:
            return bases.product + "/product/api/core/getMTXGameCategories?" +
                   RequestQueryPrefix("1.1.3") + "&masterSellId=" + masterSellId() +
                   "&langCode=" + encoded(record().m_LangCode);
        case 38:
            return bases.product + "/product/api/core/getBadgeCount?" + catalogueQuery();
        case 39:
            return bases.product + "/product/api/core/getFreeDownloadedItems?" +
                   RequestQueryPrefix("1.0.0") + uid + "&masterSellId=" + masterSellId();
        default:
            return std::nullopt;
    }
}

// Returns whether the type belongs to the store, not whether the request succeeded: failures are
// handled here and also give true. A negative code is a failure, zero and above a success.
bool HandleStoreReply(int type, sdk::JsonReply const& reply, int code, int requestId,
                      std::string const& itemIdentifier) {
    // The whole reply as a value; an empty dictionary for a reply that is no object.
    platform::Value const whole =
        reply.isObject() ? *reply.object() : platform::Value::dictionary();
    std::string const result = std::to_string(code);
    switch (type) {
        case 13:
            if (code >= 0) {
                std::optional<std::string> const pack = reply.text("binaryPack");
                platform::Value payload = platform::Value::dictionary();
                payload.set("content", CoreController::base64DataFromString(pack));
                // Type 13 serves two kinds of download. An asset is reported by its identifier, if
                // there is one, and a store item by its sell id.
                if (downloadState().downloadingAsset) {
                    if (!itemIdentifier.empty())
                        payload.set("itemIdentifier", itemIdentifier);
                    sendPlain(MTXEvent::AssetDownloadFinished, requestId, payload);
                } else {
                    payload.set("itemSellId", std::to_string(iItemSellId));
                    sendPlain(MTXEvent::ItemDownloadFinished, requestId, payload);
                }
            } else {
                sendPlain(MTXEvent::ItemDownloadFailed, requestId, SellIdDictionary(code));
            }
            return true;
        // The answer goes out as the text "1" or "0"; a reply without "purchased" counts as not
        // purchased.
        case 21:
            if (code >= 0)
                sendPlain(MTXEvent::PurchaseCheckDone, requestId,
                          reply.boolean("purchased").value_or(false) ? "1" : "0");
            else
                sendSplit(MTXEvent::PurchaseCheckFailed, code, requestId);
            return true;
        case 26:
            // A reply without its item list is a failed one.
            if (code >= 0 && !reply.array("productData"))
                code = -1;
            if (code >= 0) {
                FillItems(whole, requestId);
            } else {
                mtxProdsList.reset();
                prodSellIds.clear();
                // MTX_GetAvailableItems notes the language before the reply is known. If it stayed
                // after a failure, a call within the cache time could pass the cache test and send
                // an empty list instead of asking again.
                itemsLangCode.clear();
                sendSplit(MTXEvent::StoreItemsFailed, code, requestId);
            }
            return true;
        case 27:
            if (code >= 0) {
                // A reply without "sellIds" still counts as done and sends an empty value.
                platform::Value const* const ids = reply.value("sellIds");
                sendPlain(MTXEvent::PurchasedItemsDone, requestId, ids ? *ids : platform::Value());
            } else {
                sendSplit(MTXEvent::PurchasedItemsFailed, code, requestId);
            }
            return true;
        case 28:
        case 32:
            // A failed reply changes nothing and sends no event from here; the list time stays as
            // it was.
            if (code >= 0) {
                if (mtxUserInfo)
                    mtxUserInfo->m_ListLastUpdatedTime = StoreNowSeconds();
                UpdatePurchasedStatus(whole, type == 28, requestId);
            }
            return true;
        case 29:
            if (code >= 0)
                downloadUrlReply(whole, requestId);
            else
                sendPlain(MTXEvent::ItemDownloadFailed, requestId, SellIdDictionary(code));
            return true;
        case 30:
            if (code >= 0)
                UpdateGrantStatus(30, whole, requestId);
            else
                sendPlain(MTXEvent::PurchaseFailed, requestId, SellIdDictionary(code));
            return true;
        case 31:
            if (code >= 0) {
                // The grant is updated before the download is queued, so the rights are recorded
                // by the time type 13 runs. That request reads its address from requestParams.
                UpdateGrantStatus(31, whole, requestId);
                mtxController->addState(13, requestId);
            } else {
                sendSplit(MTXEvent::ItemDownloadFailed, code, requestId);
            }
            return true;
        case 33:
            // The code is not looked at, so a failed confirmation does not hold back the item list
            // waiting on it. The state is cleared before sending, so a second reply does not send
            // the list again.
            if (mtxController->iReturnState == 26) {
                mtxController->iReturnState = 0;
                sendPlain(MTXEvent::StoreItemsReady, requestId, sdk::storeHooks().allProducts());
            }
            return true;
        case 35:
            // Both outcomes go to restoreStep, since a failed item has to be counted too.
            restoreStep(code, requestId, whole);
            return true;
        case 37:
            if (code >= 0)
                FilterAndSendCategories(whole, requestId);
            else
                sendPlain(MTXEvent::StoreCategoriesFailed, requestId, result);
            return true;
        case 38:
            if (code >= 0)
                badgeCountReply(whole, requestId);
            else
                sendSplit(MTXEvent::BadgeCountsFailed, code, requestId);
            return true;
        // Nothing is done with this reply, but true marks the type as known.
        case 39:
            return true;
        default:
            return false;
    }
}
