/*
 * Keeps the install status of store items in two text maps keyed by sell id, and turns those maps,
 * or the whole shared store state, into keyed archives and back. Construction loads the status
 * file; getItemStatus and updateItemStatus then work on the maps in memory, and SaveStatusData has
 * to be called to write a change back. Both status methods also look at mtxItemsList, so the
 * answer for a sell id can depend on whether its item is in the list loaded at that moment. Texts
 * and image names are asked of the open controller.
 */
#include "sdk/screens/MTXStoreInfo.h"

#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/screens/MTXStoreController.h"

#include <algorithm>

namespace {

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::Value;
using platform::ValueKind;
using TextTable = std::map<std::string, std::string>;

Value dictionaryOf(TextTable const& table) {
    Value dictionary = Value::dictionary();
    for (auto const& [key, text] : table)
        dictionary.set(key, text);
    return dictionary;
}

// A dictionary whose every value is a text; none otherwise.
std::optional<TextTable> textTableOf(Value const& value) {
    Value::Dictionary const* const dictionary = value.asDictionary();
    if (!dictionary)
        return std::nullopt;
    TextTable table;
    // One value that is not a text rejects the whole table, so a caller never works with part of a
    // damaged one.
    for (auto const& [key, text] : *dictionary) {
        if (!text.asString())
            return std::nullopt;
        table[key] = *text.asString();
    }
    return table;
}

// The key form shared by both status maps: sell id 1207 becomes "1207". Lookups, updates and the
// saved archive all rely on this spelling, so a change here would orphan the statuses already
// stored.
std::string sellIdText(int sellId) {
    return std::to_string(sellId);
}

template <typename Record>
std::vector<KeyedEncoder> encodersOf(std::vector<Record> const& records) {
    std::vector<KeyedEncoder> encoders;
    for (Record const& record : records)
        encoders.push_back(record.encodeWithCoder());
    return encoders;
}

// Every element decoded, or none when the key is missing, holds another class or a record
// does not decode.
template <typename Record>
std::optional<std::vector<Record>> recordsOf(KeyedDecoder const& decoder, char const* key) {
    std::optional<std::vector<KeyedDecoder>> const objects =
        decoder.decodeObjects(key, {Record::kClassName});
    if (!objects)
        return std::nullopt;
    std::vector<Record> records;
    for (KeyedDecoder const& object : *objects) {
        std::optional<Record> record = Record::initWithCoder(object);
        // One bad record throws away those decoded before it. The caller decides what that means:
        // items, categories and thumbnails fail the whole archive, tickers become an empty list.
        if (!record)
            return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace

// initWithCoder goes through the NoLoad constructor instead, so that a decoded state is not mixed
// with the statuses of the file.
MTXStoreInfo::MTXStoreInfo() {
    LoadStatusData();
}

// Reads by position, in the order encodeStatusData appends: states first, versions second. An
// empty array gives two unset tables, an array of one gives states only, and elements after the
// second are ignored.
std::optional<MTXStoreInfo::StatusTables> MTXStoreInfo::decodeStatusData(std::string_view bytes) {
    std::optional<Value> const root = platform::unarchivedRoot(bytes);
    Value::Array const* const parts = root ? root->asArray() : nullptr;
    if (!parts)
        return std::nullopt;
    StatusTables tables;
    if (!parts->empty()) {
        tables.states = textTableOf((*parts)[0]);
        if (!tables.states)
            return std::nullopt;
    }
    if (parts->size() > 1) {
        tables.versions = textTableOf((*parts)[1]);
        if (!tables.versions)
            return std::nullopt;
    }
    return tables;
}

// Both dictionaries are written even when empty, and their order must stay as it is, since
// decodeStatusData tells them apart by position alone.
std::optional<std::string> MTXStoreInfo::encodeStatusData() const {
    Value root = Value::array();
    root.append(dictionaryOf(mtxItemState));
    root.append(dictionaryOf(mtxItemVersion));
    return platform::archivedData(root);
}

void MTXStoreInfo::LoadStatusData() {
    std::optional<std::string> const bytes = LoadPreferences(kStatusFile, false);
    // A missing or empty file counts as nothing stored yet and is not logged; only bytes that do
    // not decode are.
    if (!bytes || bytes->empty())
        return;
    std::optional<StatusTables> tables = decodeStatusData(*bytes);
    if (!tables) {
        sdk::PRINT_LOG("Exception unarchiving 'itemState'");
        return;
    }
    // The maps are touched only after the whole archive has decoded. Each is replaced, not merged,
    // and a table absent from the archive leaves its map as it was.
    if (tables->states)
        mtxItemState = std::move(*tables->states);
    if (tables->versions)
        mtxItemVersion = std::move(*tables->versions);
}

void MTXStoreInfo::SaveStatusData() const {
    // When encoding fails, the preference already stored stays in place instead of being
    // overwritten with nothing.
    std::optional<std::string> const archive = encodeStatusData();
    // Written whole to a temporary file and renamed, readable by the owner only.
    if (archive && !archive->empty())
        SavePreferences(*archive, kStatusFile, false);
}

// The pointer leads into mtxItemsList, so it is valid only until that list is changed or replaced.
MTXProduct const* MTXStoreInfo::listedItem(int sellId) const {
    int const index = findItemIndex(sellId);
    return index < 0 ? nullptr : &mtxItemsList[static_cast<size_t>(index)];
}

// Not a pure read: a granted item without a stored status is recorded as not installed, with its
// listed version, before that status is returned. Without a grant or a stored status the item is
// not bought.
int MTXStoreInfo::getItemStatus(int sellId) {
    std::string const key = sellIdText(sellId);
    MTXProduct const* const item = listedItem(sellId);
    auto const stored = mtxItemState.find(key);
    if (stored == mtxItemState.end()) {
        if (item && item->m_bGranted) {
            updateItemStatus(sellId, kItemNotInstalled);
            return kItemNotInstalled;
        }
        return kItemNotBought;
    }
    // Stored text that is not a number counts as not bought.
    int const status = sdk::numberFromText<int>(stored->second).value_or(kItemNotBought);
    // Versions are compared for equality, not order: stored status 3 with version "1.0" against a
    // listed "1.1" returns 2. The stored 3 is not changed.
    auto const version = mtxItemVersion.find(key);
    // Installed content older than the listed item is an update waiting.
    if (status == kItemInstalled && item && version != mtxItemVersion.end() &&
        version->second != item->m_Version)
        return kItemNotInstalled;
    return status;
}

void MTXStoreInfo::updateItemStatus(int sellId, int status) {
    std::string const key = sellIdText(sellId);
    MTXProduct const* const item = listedItem(sellId);
    // A consumable is never stored as installed: 3 becomes 1, so the item can be bought again
    // after use.
    if (status == kItemInstalled && item && item->m_bConsumable)
        status = kItemConsumed;
    mtxItemState[key] = std::to_string(status);
    // For an item outside the list the old version is erased, because it would belong to an
    // earlier status and could mislead the comparison in getItemStatus.
    if (item)
        mtxItemVersion[key] = item->m_Version;
    else
        mtxItemVersion.erase(key);
}

// Uses the stored statuses without the version check of getItemStatus, so an installed item with
// an update waiting is still included. The order is that of the text keys: "10" comes before "9".
std::vector<std::string> MTXStoreInfo::getDownloadedItemsList() const {
    std::vector<std::string> installed;
    for (auto const& [sellId, status] : mtxItemState)
        if (sdk::numberFromText<int>(status) == kItemInstalled)
            installed.push_back(sellId);
    return installed;
}

// A linear search; if a sell id is listed twice, the first entry wins.
int MTXStoreInfo::findItemIndex(int sellId) const {
    auto const found =
        std::find_if(mtxItemsList.begin(), mtxItemsList.end(),
                     [&](MTXProduct const& item) { return item.m_iSellId == sellId; });
    return found == mtxItemsList.end() ? -1 : static_cast<int>(found - mtxItemsList.begin());
}

std::optional<std::string> MTXStoreInfo::getString(std::string_view key) const {
    return m_controller ? m_controller->getString(key) : std::nullopt;
}

std::optional<std::string> MTXStoreInfo::getImageName(std::string_view key) const {
    return m_controller ? m_controller->getImageName(key) : std::nullopt;
}

bool MTXStoreInfo::launchURL(std::string const& link) const {
    return OpenURLFromTQMS(link);
}

KeyedEncoder MTXStoreInfo::encodeWithCoder() const {
    KeyedEncoder coder(kClassName);
    coder.encodeValue("mtxItemState", dictionaryOf(mtxItemState));
    coder.encodeValue("mtxItemVersion", dictionaryOf(mtxItemVersion));
    coder.encodeObjects("mtxItemsList", encodersOf(mtxItemsList));
    coder.encodeObjects("mtxCatsList", encodersOf(mtxCatsList));
    coder.encodeObjects("mtxThumbsList", encodersOf(mtxThumbsList));
    coder.encodeObjects("mtxTickerList", encodersOf(mtxTickerList));
    // Without a banner the key is not written, and initWithCoder reads its absence as no banner.
    if (mtxBanner)
        coder.encodeObject("mtxBanner", mtxBanner->encodeWithCoder());
    coder.encodeValue("m_LangCode", m_LangCode);
    coder.encodeValue("m_CurrCat", m_CurrCat);
    Value visited = Value::array();
    for (std::string const& category : m_VisitedCats)
        visited.append(category);
    coder.encodeValue("m_VisitedCats", std::move(visited));
    return coder;
}

// A missing key leaves the member at its default, while a key of the wrong kind fails the whole
// decode, apart from the tickers and the banner. The state is built in a local object, so a
// failure hands out nothing half filled.
std::optional<MTXStoreInfo> MTXStoreInfo::initWithCoder(KeyedDecoder const& decoder) {
    if (decoder.className() != kClassName)
        return std::nullopt;
    MTXStoreInfo info{NoLoad{}};
    // Each pair joins a key to the member it fills, so both tables pass through the same checks.
    for (auto [key, table] : {std::pair{"mtxItemState", &info.mtxItemState},
                              std::pair{"mtxItemVersion", &info.mtxItemVersion}}) {
        if (!decoder.contains(key))
            continue;
        Value const* const value = decoder.decode(key, ValueKind::Dictionary);
        std::optional<TextTable> decoded = value ? textTableOf(*value) : std::nullopt;
        if (!decoded)
            return std::nullopt;
        *table = std::move(*decoded);
    }
    if (decoder.contains("mtxItemsList")) {
        auto items = recordsOf<MTXProduct>(decoder, "mtxItemsList");
        if (!items)
            return std::nullopt;
        info.mtxItemsList = std::move(*items);
    }
    if (decoder.contains("mtxCatsList")) {
        auto categories = recordsOf<MTXCategory>(decoder, "mtxCatsList");
        if (!categories)
            return std::nullopt;
        info.mtxCatsList = std::move(*categories);
    }
    if (decoder.contains("mtxThumbsList")) {
        auto thumbs = recordsOf<Banner>(decoder, "mtxThumbsList");
        if (!thumbs)
            return std::nullopt;
        info.mtxThumbsList = std::move(*thumbs);
    }
    // Tickers and the banner are taken only as their own class; anything else is left out.
    info.mtxTickerList =
        recordsOf<Ticker>(decoder, "mtxTickerList").value_or(std::vector<Ticker>());
    if (std::optional<KeyedDecoder> const banner =
            decoder.decodeObject("mtxBanner", {Banner::kClassName}))
        info.mtxBanner = Banner::initWithCoder(*banner);
    for (auto [key, text] :
         {std::pair{"m_LangCode", &info.m_LangCode}, std::pair{"m_CurrCat", &info.m_CurrCat}}) {
        if (!decoder.contains(key))
            continue;
        Value const* const value = decoder.decode(key, ValueKind::Text);
        if (!value)
            return std::nullopt;
        *text = *value->asString();
    }
    if (decoder.contains("m_VisitedCats")) {
        Value const* const value = decoder.decode("m_VisitedCats", ValueKind::Array);
        if (!value)
            return std::nullopt;
        for (Value const& category : *value->asArray()) {
            if (!category.asString())
                return std::nullopt;
            info.m_VisitedCats.push_back(*category.asString());
        }
    }
    return info;
}
