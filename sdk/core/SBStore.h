// The store's request wrappers for the SDK's clients: each forwards to the core function of
// the same name without "SB" and records the client as the owner of the returned request id,
// so that the request's events reach that client's handler (the store screens are client 1).
#pragma once

int SBGetMTXItemsByCategory(char const* categoryId, int client);
int SBGetMyPurchasedMTXItems(int client);
int SBGetNewMTXItems(int client);
int SBPurchaseMTXItem(int sellId, int client);
int SBDownloadMTXItem(int sellId, int client);
int SBRestoreMTXItems(int client);
