/*
 * Keeps the item catalogue and decides whether a list is answered from it or fetched anew. A view
 * call records its filter in m_iItemsReturnState and categoryName, then MTX_GetAvailableItems
 * either sends the cached items or queues request 26, whose reply enters through FillItems.
 * FilterAndSendItems reads the filter when it runs, so a later view call changes what a pending
 * request sends. The views, the badges and the saved file share the globals below, and prodSellIds
 * supplies the order that the map cannot keep.
 */
#include "sdk/core/CoreStore.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/store/Store.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/MTXTransObserver.h"
#include "sdk/core/RecordCoding.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

std::optional<std::map<std::string, MTXProduct>> mtxProdsList;
std::vector<std::string> prodSellIds;
platform::Value m_BadgesDict = platform::Value::dictionary();
// The categories left after the last category reply; emptied when a catalogue refetch is queued
// because of age or language.
std::vector<MTXCategory> m_CategoriesList;
// The last record GetCategoryObj built. After a category reply this is the last entry read, even
// if that category was then dropped as unused.
MTXCategory m_CurrCat;
std::string categoryName;
int m_iItemsReturnState = 0;
// A copy of the items FilterAndSendItems last sent.
std::vector<MTXProduct> resultProdsList;
// The language the catalogue was requested in. It is set when the request is queued, not when the
// reply arrives, and it is not part of the products file.
std::string itemsLangCode;
std::optional<double> catsUpdatedTime;
// Starts true, so the store counts as having paid items until a catalogue reply shows otherwise.
bool bHasPaidItems = true;

namespace {

constexpr char kProductsFile[] = "mtxprods";
constexpr char kNewBadge[] = "new";

double (*g_clock)() = nullptr;
// The remembered answer of IsStoreAvailable; empty means the platform has not been asked since the
// start or the last release.
std::optional<bool> g_storeAvailable;

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The pointer leads into mtxProdsList itself, so it must not be kept across anything that replaces
// or resets the catalogue.
MTXProduct* catalogueItem(std::string const& sellId) {
    if (!mtxProdsList)
        return nullptr;
    auto const it = mtxProdsList->find(sellId);
    return it == mtxProdsList->end() ? nullptr : &it->second;
}

// Reads a number however the reply spells it: integer, real or text. A real loses its fraction, so
// 3.9 gives 3.
std::optional<int64_t> integerOf(platform::Value const* value) {
    if (!value)
        return std::nullopt;
    if (value->asInteger())
        return *value->asInteger();
    // Converting a double outside the int64_t range is undefined behaviour, so NaN, infinities and
    // magnitudes from 9e18 up yield none; the limit lies just under the largest int64_t, about
    // 9.22e18.
    if (value->asReal() && std::isfinite(*value->asReal()) && std::fabs(*value->asReal()) < 9e18)
        return static_cast<int64_t>(*value->asReal());
    if (value->asString())
        return sdk::numberFromText<int64_t>(*value->asString());
    return std::nullopt;
}

// A real boolean is taken as it is; otherwise a non-zero number in any form integerOf reads counts
// as on. A missing or unreadable value is off.
bool switchOf(platform::Value const* value) {
    if (value && value->asBoolean())
        return *value->asBoolean();
    std::optional<int64_t> const number = integerOf(value);
    return number && *number != 0;
}

std::string textOf(platform::Value const* value) {
    return value ? value->toText().value_or(std::string()) : std::string();
}

// Out-of-range numbers become 0 rather than the nearest limit: 3000000000 gives 0, the same as a
// missing value.
int clampedInt(std::optional<int64_t> number) {
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        return 0;
    return static_cast<int>(*number);
}

// Each id of the item's category list, whole, with surrounding spaces dropped.
std::vector<std::string> categoryIdsOf(MTXProduct const& item) {
    std::vector<std::string> ids;
    size_t start = 0;
    // The test is <= so that an empty list still makes one pass, whose empty id is dropped. After
    // the last id, start becomes size + 1 and ends the loop. For "15, 20" the passes cut "15" and
    // " 20", giving the ids 15 and 20.
    while (start <= item.m_Category.size()) {
        size_t end = item.m_Category.find(',', start);
        if (end == std::string::npos)
            end = item.m_Category.size();
        std::string id = item.m_Category.substr(start, end - start);
        id.erase(0, id.find_first_not_of(' '));
        // For an id of spaces the line above has already emptied the text; find_last_not_of then
        // returns npos, and npos + 1 wraps to 0, which is a valid position to erase from.
        id.erase(id.find_last_not_of(' ') + 1);
        if (!id.empty())
            ids.push_back(std::move(id));
        start = end + 1;
    }
    return ids;
}

// Works on a copy of the list and stores it back, so a sell id already present leaves the
// dictionary untouched. An entry that is missing or not a list is replaced by a new list.
void addBadge(std::string const& list, std::string const& sellId) {
    platform::Value const* const existing = m_BadgesDict.find(list);
    platform::Value ids = existing && existing->asArray() ? *existing : platform::Value::array();
    for (platform::Value const& id : *ids.asArray())
        if (id.asString() && *id.asString() == sellId)
            return;
    ids.append(sellId);
    m_BadgesDict.set(list, std::move(ids));
}

// Rebuilds the list without the sell id. A list that loses its last id stays as an empty one, so
// GetBadgesCount then gives 0, not none.
void removeFromBadge(std::string const& list, std::string const& sellId) {
    platform::Value const* const existing = m_BadgesDict.find(list);
    if (!existing || !existing->asArray())
        return;
    platform::Value ids = platform::Value::array();
    for (platform::Value const& id : *existing->asArray())
        if (!(id.asString() && *id.asString() == sellId))
            ids.append(id);
    m_BadgesDict.set(list, std::move(ids));
}

// A badge dictionary as the products file may hold it: texts to lists of texts.
bool isBadgeDictionary(platform::Value const& value) {
    if (!value.asDictionary())
        return false;
    for (auto const& [key, list] : *value.asDictionary()) {
        if (!list.asArray())
            return false;
        for (platform::Value const& id : *list.asArray())
            if (!id.asString())
                return false;
    }
    return true;
}

// The catalogue as the products file holds it: sell id texts to archived items.
std::optional<std::map<std::string, MTXProduct>> decodeCatalogue(platform::Value const& value) {
    if (!value.asDictionary())
        return std::nullopt;
    std::map<std::string, MTXProduct> catalogue;
    for (auto const& [sellId, object] : *value.asDictionary()) {
        std::optional<platform::KeyedDecoder> const decoder =
            platform::KeyedDecoder::open(object, {MTXProduct::kClassName});
        std::optional<MTXProduct> item =
            decoder ? MTXProduct::initWithCoder(*decoder) : std::nullopt;
        // One item that fails to decode rejects the whole catalogue, so a partly read one is not
        // taken for complete.
        if (!item)
            return std::nullopt;
        catalogue.emplace(sellId, std::move(*item));
    }
    return catalogue;
}

// Clears the badges of the category on show, because the user is leaving it. The view calls must
// run this before they change categoryName, or the badges of the category about to open would be
// cleared instead.
void resetShownCategory() {
    if (!categoryName.empty())
        ResetBadgesCount(categoryName);
}

}  // namespace

double StoreNowSeconds() {
    return g_clock ? g_clock() : systemSeconds();
}

void SetStoreClock(double (*secondsSinceEpoch)()) {
    g_clock = secondsSinceEpoch;
}

std::optional<double> GetDateFromReleaseStr(std::string const& text) {
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    parts.tm_mon = std::stoi(text.substr(4, 2)) - 1;
    parts.tm_mday = std::stoi(text.substr(6, 2));
    // timegm normalises its argument in place, so the fields as asked are kept for comparison.
    // "20230231" comes back as 3 March and fails the test; a month of 13 comes back as January and
    // fails too.
    std::tm const asked = parts;
    time_t const seconds = timegm(&parts);
    // 31 February and the like are no date.
    if (parts.tm_mday != asked.tm_mday || parts.tm_mon != asked.tm_mon)
        return std::nullopt;
    return static_cast<double>(seconds);
}

platform::Value ProductsPayload(std::vector<MTXProduct> const& items) {
    platform::Value list = platform::Value::array();
    for (MTXProduct const& item : items)
        list.append(item.encodeWithCoder().object());
    return list;
}

// Turns "no catalogue" into an empty one, so callers may dereference mtxProdsList afterwards. An
// existing catalogue is left alone.
void CheckMTXProductsList() {
    if (!mtxProdsList)
        mtxProdsList.emplace();
}

// Returns the request id under which the list event will come, or -1 without a controller. The
// cached path uses the same id, so callers need not know which path was taken.
int MTX_GetAvailableItems() {
    CheckMTXController();
    CheckMTXProductsList();
    if (!mtxController)
        return -1;
    CoreController& controller = *mtxController;
    int const requestId = controller.getNextRequestId();
    bool const haveUserId = mtxUserInfo && !mtxUserInfo->m_QKUID.empty();
    // Without a user id, and with no request for one in the queue, the fetch is handed over as one
    // that needs the id first. If such a request is already queued, the code goes on to the
    // ordinary cache test.
    if (!haveUserId && !controller.isUIDReqInQ()) {
        controller.addStateNeedingUserId(26, requestId);
        return requestId;
    }
    std::string const language = mtxUserInfo ? mtxUserInfo->m_LangCode : std::string();
    std::optional<double> const updated =
        mtxUserInfo ? mtxUserInfo->m_ItemsLastUpdatedTime : std::nullopt;
    // The cache counts only when it is young enough and was requested in the current language.
    // itemsLangCode is empty after a launch, so a user with a language set gets a fetch first even
    // if the loaded time is recent.
    if (updated && StoreNowSeconds() - *updated < mCacheTime && itemsLangCode == language) {
        FilterAndSendItems(requestId);
        return requestId;
    }
    itemsLangCode = language;
    m_CategoriesList.clear();
    controller.addState(26, requestId);
    return requestId;
}

// The filter must be in place before MTX_GetAvailableItems is called, since a cached answer is
// filtered and handed to the event sender inside that call.
int GetMTXItemsByCategory(char const* categoryId) {
    resetShownCategory();
    m_iItemsReturnState = 0;
    categoryName = categoryId ? categoryId : "";
    return MTX_GetAvailableItems();
}

int GetMyPurchasedMTXItems() {
    resetShownCategory();
    // categoryName keeps its old value here; the purchased view does not read it.
    m_iItemsReturnState = 1;
    return MTX_GetAvailableItems();
}

int GetNewMTXItems() {
    resetShownCategory();
    m_iItemsReturnState = 3;
    // Naming the view "new" makes the next view call clear the "new" badges through
    // resetShownCategory, just as for an ordinary category.
    categoryName = kNewBadge;
    return MTX_GetAvailableItems();
}

// Not mended: the granted flag comes from the owner-only products file and is trusted.
bool IsMTXItemAllowed(int sellId) {
    CheckMTXController();
    // An id that is not in the catalogue is not allowed.
    MTXProduct const* const item = catalogueItem(std::to_string(sellId));
    return item && (item->m_bFreeItem || item->m_bGranted);
}

bool HasPaidMTXItems() {
    return bHasPaidItems;
}

// Asks the platform once and keeps the answer until ReleaseStoreGlobals, so a change in between
// goes unnoticed. A true "LowVersionHack" in the bundle turns the store off whatever the platform
// says.
bool IsStoreAvailable() {
    if (!g_storeAvailable) {
        std::optional<platform::Value> const hack = platform::bundleInfoValue("LowVersionHack");
        bool const lowVersion = hack && hack->asBoolean() && *hack->asBoolean();
        platform::Store const* const store = platform::currentStore();
        g_storeAvailable = store && store->isAvailable() && !lowVersion;
    }
    return *g_storeAvailable;
}

// None means there is no list under that id, for instance after ResetBadgesCount; 0 means a list
// whose ids were taken out one by one.
std::optional<int> GetBadgesCount(std::string const& categoryId) {
    platform::Value const* const list = m_BadgesDict.find(categoryId);
    if (!list || !list->asArray())
        return std::nullopt;
    return static_cast<int>(list->asArray()->size());
}

int GetNewMTXBadgesCount() {
    return GetBadgesCount(kNewBadge).value_or(0);
}

// Builds the new catalogue beside the old one and swaps at the end. The old one must stay in place
// during the loop, because it supplies the granted flags and tells which items are new.
void FillItems(platform::Value const& reply, int requestId) {
    if (mtxUserInfo)
        mtxUserInfo->m_ItemsLastUpdatedTime = StoreNowSeconds();
    std::map<std::string, MTXProduct> catalogue;
    std::vector<std::string> order;
    bool paid = false;
    platform::Value const* const data = reply.find("productData");
    platform::Value::Array const empty;
    for (platform::Value const& entry : data && data->asArray() ? *data->asArray() : empty) {
        if (!entry.asDictionary())
            continue;
        MTXProduct item;
        item.m_iSellId = clampedInt(integerOf(entry.find("sellId")));
        item.m_ProdIdentifier = MTXProduct::productIdentifierOf(item.m_iSellId);
        item.m_Title = textOf(entry.find("title"));
        item.m_Desc = textOf(entry.find("desc"));
        item.m_Version = textOf(entry.find("ver"));
        item.m_ReleaseDate = GetDateFromReleaseStr(textOf(entry.find("released")));
        platform::Value const* const pack = entry.find("binaryPack");
        item.m_BinPack = CoreController::base64DataFromString(
            pack && pack->asString() ? std::optional<std::string>(*pack->asString())
                                     : std::nullopt);
        item.m_Category = textOf(entry.find("categories"));
        item.m_iPackSize = clampedInt(integerOf(entry.find("size")));
        item.m_bFreeItem = switchOf(entry.find("free"));
        item.m_bConsumable = switchOf(entry.find("consumable"));
        item.m_bDownlodable = item.m_iPackSize != 0;
        paid = paid || !item.m_bFreeItem;
        std::string const sellId = std::to_string(item.m_iSellId);
        // The server's entry carries no granted flag here, so it is taken over from the known
        // item; without this a refetch would forget purchases. An item not known before gets its
        // badges instead.
        if (MTXProduct const* const old = catalogueItem(sellId))
            item.m_bGranted = old->m_bGranted;
        else
            SetBadgesCount(item);
        // A repeated sell id keeps its first place in the order while its later entry replaces the
        // earlier data. The check must come before the insert, which would make the count 1.
        if (catalogue.count(sellId) == 0)
            order.push_back(sellId);
        catalogue.insert_or_assign(sellId, std::move(item));
    }
    bHasPaidItems = paid;
    mtxProdsList = std::move(catalogue);
    prodSellIds = std::move(order);
    // With the store available and paid items present, prices are asked for first; if that request
    // is taken up, nothing is sent from here. Otherwise the list goes out at once.
    if (IsStoreAvailable() && paid && MTXTransObserver::requestCataloguePrices(requestId))
        return;
    FilterAndSendItems(requestId);
}

void SetBadgesForItems(std::vector<MTXProduct>& items) {
    double const now = StoreNowSeconds();
    for (MTXProduct& item : items) {
        // An item is new for 15 days from midnight UTC of its release: one released 1 January
        // stops being new at 00:00 on 16 January. Undated items and future dates count as new.
        item.m_bItemNew = !item.m_ReleaseDate || now - *item.m_ReleaseDate < kNewItemSeconds;
        // The items passed in are copies, so the flag is written to the catalogue's own item as
        // well; otherwise the two would disagree.
        if (MTXProduct* const kept = catalogueItem(std::to_string(item.m_iSellId)))
            kept->m_bItemNew = item.m_bItemNew;
    }
}

// Sends event 7 in every case: without a catalogue, or with a view number other than 0, 1 or 3,
// the list is empty.
void FilterAndSendItems(int requestId) {
    std::vector<MTXProduct> result;
    if (mtxProdsList) {
        std::vector<MTXProduct const*> inOrder;
        // The map is sorted by id text, so the walk goes through prodSellIds to keep the server's
        // order. The pointers stay valid below because nothing is added to or removed from the
        // catalogue meanwhile.
        for (std::string const& sellId : prodSellIds)
            if (MTXProduct const* const item = catalogueItem(sellId))
                inOrder.push_back(item);
        if (m_iItemsReturnState == 0) {
            // Whole ids only: category 5 is not among "15,20".
            for (MTXProduct const* item : inOrder)
                if (categoryName.empty() || item->isInCategory(categoryName))
                    result.push_back(*item);
            SetBadgesForItems(result);
        } else if (m_iItemsReturnState == 1) {
            for (MTXProduct const* item : inOrder)
                if (item->m_bGranted)
                    result.push_back(*item);
        } else if (m_iItemsReturnState == 3) {
            // Newest first, equal dates in server order; undated items count as oldest.
            std::vector<size_t> ranked(inOrder.size());
            for (size_t i = 0; i < ranked.size(); ++i)
                ranked[i] = i;
            auto date = [&](size_t i) { return inOrder[i]->m_ReleaseDate.value_or(-INFINITY); };
            std::stable_sort(ranked.begin(), ranked.end(),
                             [&](size_t a, size_t b) { return date(a) > date(b); });
            ranked.resize(std::min<size_t>(ranked.size(), kNewestItemsShown));
            // The ranking only picks which ten items are shown; sorting the indices again puts
            // them back in server order. Of 12 items whose oldest are at 3 and 7, those at 0, 1,
            // 2, 4, 5, 6, 8, 9, 10 and 11 are sent in that order.
            std::sort(ranked.begin(), ranked.end());
            for (size_t i : ranked)
                result.push_back(*inOrder[i]);
            SetBadgesForItems(result);
        }
    }
    resultProdsList = result;
    MTX_Events_Send_Delayed(7, requestId, ProductsPayload(result));
}

MTXCategory GetCategoryObj(platform::Value const& category) {
    MTXCategory record;
    record.m_iCategoryId = clampedInt(integerOf(category.find("categoryId")));
    record.m_Title = textOf(category.find("title"));
    auto image = [&](char const* key) {
        platform::Value const* const text = category.find(key);
        return CoreController::base64DataFromString(
            text && text->asString() ? std::optional<std::string>(*text->asString())
                                     : std::nullopt);
    };
    record.m_SelImgData = image("imageOn");
    record.m_RegImgData = image("imageOff");
    // The badge lists are keyed by the id's decimal text, so the number is turned back into text
    // for the lookup.
    record.m_BadgesCount = GetBadgesCount(std::to_string(record.m_iCategoryId)).value_or(0);
    m_CurrCat = record;
    return record;
}

std::vector<MTXCategory> GetCategoriesList(platform::Value const& reply) {
    std::vector<MTXCategory> list;
    platform::Value const* const data = reply.find("gameCategoryData");
    if (data && data->asArray())
        for (platform::Value const& entry : *data->asArray())
            if (entry.asDictionary())
                list.push_back(GetCategoryObj(entry));
    return list;
}

// Keeps the categories that at least one catalogue item belongs to, so the catalogue should be
// filled first: without one, none is kept and event 29 carries an empty list.
void FilterAndSendCategories(platform::Value const& reply, int requestId) {
    std::vector<MTXCategory> kept;
    for (MTXCategory& category : GetCategoriesList(reply)) {
        std::string const id = std::to_string(category.m_iCategoryId);
        bool used = false;
        if (mtxProdsList)
            for (auto const& [sellId, item] : *mtxProdsList)
                used = used || item.isInCategory(id);
        if (used)
            kept.push_back(std::move(category));
    }
    m_CategoriesList = kept;
    catsUpdatedTime = StoreNowSeconds();
    platform::Value list = platform::Value::array();
    for (MTXCategory const& category : kept)
        list.append(category.encodeWithCoder().object());
    MTX_Events_Send_Delayed(29, requestId, list);
}

// An item 700 with the categories "15,20" is entered under "15", "20" and "new". RemoveBadge
// undoes exactly these entries.
void SetBadgesCount(MTXProduct const& item) {
    std::string const sellId = std::to_string(item.m_iSellId);
    for (std::string const& id : categoryIdsOf(item))
        addBadge(id, sellId);
    addBadge(kNewBadge, sellId);
}

// Drops the whole list at once, for a category that has been seen. The same ids may still stand
// under other categories or under "new".
void ResetBadgesCount(std::string const& categoryId) {
    m_BadgesDict.remove(categoryId);
}

void RemoveBadge(MTXProduct const& item) {
    std::string const sellId = std::to_string(item.m_iSellId);
    for (std::string const& id : categoryIdsOf(item))
        removeFromBadge(id, sellId);
    removeFromBadge(kNewBadge, sellId);
}

std::optional<std::string> PrepareProductsData() {
    // Makes the dereference of mtxProdsList below valid when nothing has been loaded or fetched.
    CheckMTXProductsList();
    CheckMTXController();
    platform::Value catalogue = platform::Value::dictionary();
    for (auto const& [sellId, item] : *mtxProdsList)
        catalogue.set(sellId, item.encodeWithCoder().object());
    // DecodeProductsData reads the parts by position, so their order is the file format and must
    // stay user record, catalogue, badges. A missing user record is written as a default one to
    // keep the places.
    platform::Value root = platform::Value::array();
    root.append(mtxUserInfo ? mtxUserInfo->encodeWithCoder().object()
                            : CoreUserInfo().encodeWithCoder().object());
    root.append(std::move(catalogue));
    root.append(m_BadgesDict.asDictionary() ? m_BadgesDict : platform::Value::dictionary());
    return platform::archivedData(root);
}

void SaveProductsData() {
    // An SDK that never started changed nothing since the file was written; starting it here
    // only to save would queue requests at shutdown.
    if (!mtxController)
        return;
    sdk::PRINT_LOG("Saving Products Data... Start");
    std::optional<std::string> const archive = PrepareProductsData();
    // Written whole to a temporary file and renamed, readable by the owner only.
    if (archive && !archive->empty())
        SavePreferences(*archive, kProductsFile, false);
    sdk::PRINT_LOG("Saving Products Data... Done");
}

bool CanSaveProductsData() {
    std::optional<std::string> const archive = PrepareProductsData();
    size_t const saved = LoadPreferences(kProductsFile, false).value_or(std::string()).size();
    size_t const size = archive ? archive->size() : 0;
    // Only the growth over the saved file has to fit. With 4000 bytes saved and 4600 to write,
    // more than 600 must be free. The comparison keeps the unsigned subtraction from wrapping when
    // the new archive is smaller.
    uint64_t const growth = size > saved ? size - saved : 0;
    uint64_t const free = mtxController ? mtxController->mFreeSpace : 0;
    return free > growth;
}

// Touches no globals, so a rejected file leaves the running state as it was. The three parts must
// all decode; further parts are ignored.
std::optional<ProductsData> DecodeProductsData(std::string_view bytes) {
    std::optional<platform::Value> const root = platform::unarchivedRoot(bytes);
    platform::Value::Array const* const parts = root ? root->asArray() : nullptr;
    if (!parts || parts->size() < 3)
        return std::nullopt;
    std::optional<platform::KeyedDecoder> const userDecoder = platform::KeyedDecoder::open(
        (*parts)[0], {CoreUserInfo::kClassName, CoreUserInfo::kOlderClassName});
    std::optional<CoreUserInfo> user =
        userDecoder ? CoreUserInfo::initWithCoder(*userDecoder) : std::nullopt;
    std::optional<std::map<std::string, MTXProduct>> catalogue = decodeCatalogue((*parts)[1]);
    if (!user || !catalogue || !isBadgeDictionary((*parts)[2]))
        return std::nullopt;
    return ProductsData{std::move(*user), std::move(*catalogue), (*parts)[2]};
}

void LoadProductsData() {
    std::optional<std::string> const bytes = LoadPreferences(kProductsFile, false);
    if (!bytes)
        return;
    std::optional<ProductsData> data = DecodeProductsData(*bytes);
    if (!data) {
        // Anything unreadable leaves the empty store and the fresh record.
        sdk::PRINT_WARNING("Products data unreadable; starting with an empty store");
        return;
    }
    // The controller starts before the start-up makes the record; the loaded one is it.
    CheckMTXUserInfo();
    // The hardware id is never stored: the running one stays until the director answers.
    data->user.m_iHWID = mtxUserInfo->m_iHWID;
    *mtxUserInfo = std::move(data->user);
    mtxProdsList = std::move(data->catalogue);
    // The server's order is not in the file, so until the next catalogue reply the items follow
    // the map's text order, in which "10" comes before "9".
    prodSellIds.clear();
    for (auto const& [sellId, item] : *mtxProdsList)
        prodSellIds.push_back(sellId);
    m_BadgesDict = std::move(data->badges);
}

// Puts the globals back to their starting values, so a later start behaves like the first. The
// clock set by SetStoreClock is kept.
void ReleaseStoreGlobals() {
    mtxProdsList.reset();
    prodSellIds.clear();
    m_BadgesDict = platform::Value::dictionary();
    m_CategoriesList.clear();
    m_CurrCat = MTXCategory{};
    categoryName.clear();
    m_iItemsReturnState = 0;
    resultProdsList.clear();
    itemsLangCode.clear();
    catsUpdatedTime.reset();
    bHasPaidItems = true;
    g_storeAvailable.reset();
    MTXTransObserver::release();
    ReleasePurchaseGlobals();
}

namespace {

// Lends the globals above to code that knows only the sdk::StoreHooks interface. It has no state
// of its own, so one shared instance is enough.
class CatalogueStoreHooks : public sdk::StoreHooks {
public:
    // The leading :: is needed: without it the name would find this member and the call would
    // recurse without end.
    void LoadProductsData() override { ::LoadProductsData(); }
    void SaveProductsData() override { ::SaveProductsData(); }
    platform::Value allProducts() const override {
        std::vector<MTXProduct> items;
        for (std::string const& sellId : prodSellIds)
            if (MTXProduct const* const item = catalogueItem(sellId))
                items.push_back(*item);
        return ProductsPayload(items);
    }
    platform::Value takeRestoredItems() override {
        // Hands the list over and leaves an empty array, so the same restored items are not
        // delivered twice.
        return std::exchange(restoredItems, platform::Value::array());
    }
    bool isRestoreAborted() const override {
        MTXTransObserver const* const observer = MTXTransObserver::instance();
        return observer && observer->m_RestoreState > 1;
    }
    bool hasPurchaseObserver() const override { return MTXTransObserver::instance() != nullptr; }
    int purchaseObserverRequestId() const override {
        MTXTransObserver const* const observer = MTXTransObserver::instance();
        return observer ? observer->requestId : -1;
    }
    void setPurchaseObserverStates(int restoreState, int purchaseState) override {
        if (MTXTransObserver* const observer = MTXTransObserver::instance()) {
            observer->m_RestoreState = restoreState;
            observer->m_PurchaseState = purchaseState;
        }
    }
    int64_t packSizeOf(int sellId) const override {
        MTXProduct const* const item = catalogueItem(std::to_string(sellId));
        // An unknown item reports 0, the same as one without a pack.
        return item ? item->m_iPackSize : 0;
    }
};

}  // namespace

sdk::StoreHooks& sdk::catalogueStoreHooks() {
    static CatalogueStoreHooks hooks;
    return hooks;
}
