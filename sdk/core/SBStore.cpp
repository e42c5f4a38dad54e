/*
 * Runs each store request through its core function and then ties the returned id to the calling
 * client.
 */
#include "sdk/core/SBStore.h"

#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/EventDispatch.h"

namespace {

// Passes the id through unchanged, so a wrapper returns just what the core function did; the core
// call has finished by the time the owner is recorded.
int owned(int requestId, int client) {
    SBSetOwnerRequestId(client, requestId);
    return requestId;
}

}  // namespace

int SBGetMTXItemsByCategory(char const* categoryId, int client) {
    return owned(GetMTXItemsByCategory(categoryId), client);
}

int SBGetMyPurchasedMTXItems(int client) { return owned(GetMyPurchasedMTXItems(), client); }

int SBGetNewMTXItems(int client) { return owned(GetNewMTXItems(), client); }

int SBPurchaseMTXItem(int sellId, int client) { return owned(PurchaseMTXItem(sellId), client); }

int SBDownloadMTXItem(int sellId, int client) { return owned(DownloadMTXItem(sellId), client); }

int SBRestoreMTXItems(int client) { return owned(RestoreMTXItems(), client); }
