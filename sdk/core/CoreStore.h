// The SDK's side of the in-app store catalogue: the items fetched from the product server and
// cached for the cache time per language, the views the store screens ask for (by category,
// purchased, newest), the new-item badges per category, the store's availability, and the
// products file "mtxprods" that carries the user record, the catalogue and the badges across
// launches. Lists go to the store screens as events 7 and 29. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/MTXProduct.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The catalogue by sell id text; none until loaded or fetched.
extern std::optional<std::map<std::string, MTXProduct>> mtxProdsList;
// The catalogue's sell ids in the server's order.
extern std::vector<std::string> prodSellIds;
// Category id text (and "new") → list of sell id texts counted as new there.
extern platform::Value m_BadgesDict;
extern std::vector<MTXCategory> m_CategoriesList;
extern MTXCategory m_CurrCat;
// The category filter of the next item list ("new" for the newest items).
extern std::string categoryName;
// Which view the next item list is: 0 by category, 1 purchased, 3 newest.
extern int m_iItemsReturnState;
extern std::vector<MTXProduct> resultProdsList;
extern std::string itemsLangCode;
extern std::optional<double> catsUpdatedTime;
extern bool bHasPaidItems;

inline constexpr double kNewItemSeconds = 1'296'000;  // 15 days
inline constexpr int kNewestItemsShown = 10;

// Wall-clock seconds since the epoch for release dates and the catalogue time; tests install
// their own (null restores the system clock).
double StoreNowSeconds();
void SetStoreClock(double (*secondsSinceEpoch)());

int MTX_GetAvailableItems();
// Null for every item.
int GetMTXItemsByCategory(char const* categoryId);
int GetMyPurchasedMTXItems();
int GetNewMTXItems();
bool IsMTXItemAllowed(int sellId);
bool HasPaidMTXItems();
bool IsStoreAvailable();
std::optional<int> GetBadgesCount(std::string const& categoryId);
int GetNewMTXBadgesCount();

// The catalogue reply (its "productData" list) replaces the catalogue.
void FillItems(platform::Value const& reply, int requestId);
void FilterAndSendItems(int requestId);
void FilterAndSendCategories(platform::Value const& reply, int requestId);
std::vector<MTXCategory> GetCategoriesList(platform::Value const& reply);
MTXCategory GetCategoryObj(platform::Value const& category);
void SetBadgesForItems(std::vector<MTXProduct>& items);
void SetBadgesCount(MTXProduct const& item);
void ResetBadgesCount(std::string const& categoryId);
void RemoveBadge(MTXProduct const& item);
void CheckMTXProductsList();

// The archive of [user record, catalogue, badges]; none when it cannot be written.
std::optional<std::string> PrepareProductsData();
void SaveProductsData();
// What the products file holds; none for bytes that are not such a file or carry anything but
// the user record, items and plain collections.
struct ProductsData {
    CoreUserInfo user;
    std::map<std::string, MTXProduct> catalogue;
    platform::Value badges;
};
std::optional<ProductsData> DecodeProductsData(std::string_view bytes);
void LoadProductsData();
bool CanSaveProductsData();

// "yyyyMMdd" in UTC as seconds since the epoch; none for any other text.
std::optional<double> GetDateFromReleaseStr(std::string const& text);
// The list event payload: each item's archived dictionary.
platform::Value ProductsPayload(std::vector<MTXProduct> const& items);

// Drops the catalogue, the lists and the badges (the SDK's clean-up).
void ReleaseStoreGlobals();

namespace sdk {
class StoreHooks;
// The catalogue and its purchase observer as the controller and the exchange use them; the
// store hooks answer with it unless a test installs others.
StoreHooks& catalogueStoreHooks();
}  // namespace sdk
