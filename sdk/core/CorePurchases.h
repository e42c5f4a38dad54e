// Buying, restoring and downloading store items: paid items through the platform store and
// then the rights server, free items recorded at once, restores replaying the platform's
// completed transactions, downloads after asking the product server for the file's address.
// Every result reaches the store screens as an event under the starting call's request id.
// Main thread only.
#pragma once

#include "platform/foundation/Value.h"

#include <string>
#include <vector>

// The operation in progress, shared with the store's request types.
extern std::string transId;
extern std::string receipt;
extern double iItemPrice;
extern std::string currency;
// Restored-item dictionaries of the running restore.
extern platform::Value restoredItems;
// Sell ids joined by ",".
extern std::string confirmRevokedList;
// Platform product ids of the badge operation.
extern std::vector<std::string> badgeSellIds;
extern std::vector<std::string> freeSellIds;

// The store's own result codes.
inline constexpr int kStoreUnavailable = -7777;
inline constexpr int kPaymentCancelled = -3333;
inline constexpr int kPaymentFailed = -4444;
inline constexpr int kRestoreCancelled = -5555;
inline constexpr int kRestoreFailed = -6666;
inline constexpr int kRestoreNoSpace = -8888;
inline constexpr int kDownloadRefused = -9999;

int PurchaseMTXItem(int sellId);
int RestoreMTXItems();
int DownloadMTXItem(int sellId);
int GetPercentDownloaded(int sellId);

// The replies of the record-purchase (30), grant (31) and restore (35) requests.
void UpdateGrantStatus(int requestType, platform::Value const& reply, int requestId);
// The owned (granted) or revoked items of a reply's "sellIds".
void UpdatePurchasedStatus(platform::Value const& reply, bool granted, int requestId);
// The end of a download with the item's or asset's bytes (empty when nothing came).
int StoreDownloadCallBack(int requestType, platform::Value::Bytes const& data, int requestId,
                          std::string const& itemIdentifier);

// {"itemSellId": the current sell id, "resultCode": the code}.
platform::Value SellIdDictionary(int resultCode);
// Drops the operation state (the SDK's clean-up).
void ReleasePurchaseGlobals();
