/*
 * Turns store items and category tabs into keyed archives and back, and answers questions about a
 * single item. One table per record type pairs each archived key with its member, and encoding and
 * decoding are both given that same table, so the two directions cannot drift apart. Decoding
 * fills a fresh record and hands it out only when the decoder reports success, so a caller gets a
 * full record or nothing.
 */
#include "sdk/core/MTXProduct.h"

#include "sdk/core/RecordCoding.h"

namespace {

using ProductField = sdk::RecordField<MTXProduct>;
using CategoryField = sdk::RecordField<MTXCategory>;

// The key strings are the stored format: after renaming one, values archived under the old key are
// no longer found. A member without a row, such as m_Dummy, is not carried over.
ProductField const PRODUCT_FIELDS[] = {
    {"title", &MTXProduct::m_Title},
    {"sellId", &MTXProduct::m_iSellId},
    {"desc", &MTXProduct::m_Desc},
    {"version", &MTXProduct::m_Version},
    {"prodIdentifier", &MTXProduct::m_ProdIdentifier},
    {"freeItem", &MTXProduct::m_bFreeItem},
    {"itemPrice", &MTXProduct::m_dItemPrice},
    {"releaseDate", &MTXProduct::m_ReleaseDate},
    {"category", &MTXProduct::m_Category},
    {"packSize", &MTXProduct::m_iPackSize},
    {"binPack", &MTXProduct::m_BinPack},
    {"granted", &MTXProduct::m_bGranted},
    {"downloadable", &MTXProduct::m_bDownlodable},
    {"itemNew", &MTXProduct::m_bItemNew},
    {"localCurrency", &MTXProduct::m_LocalCurrency},
    {"currency", &MTXProduct::m_CurrencySymbol},
    {"consumable", &MTXProduct::m_bConsumable},
};

CategoryField const CATEGORY_FIELDS[] = {
    {"categoryId", &MTXCategory::m_iCategoryId},  {"title", &MTXCategory::m_Title},
    {"selImgData", &MTXCategory::m_SelImgData},   {"regImgData", &MTXCategory::m_RegImgData},
    {"badgesCount", &MTXCategory::m_BadgesCount},
};

}  // namespace

std::string MTXProduct::productIdentifierOf(int sellId) {
    return "com.qk.mtx." + std::to_string(sellId);
}

platform::KeyedEncoder MTXProduct::encodeWithCoder() const {
    platform::KeyedEncoder coder(kClassName);
    sdk::encodeRecord(coder, *this, PRODUCT_FIELDS);
    return coder;
}

std::optional<MTXProduct> MTXProduct::initWithCoder(platform::KeyedDecoder const& decoder) {
    MTXProduct product;
    if (!sdk::decodeRecord(decoder, product, PRODUCT_FIELDS))
        return std::nullopt;
    return product;
}

std::string MTXProduct::description() const {
    return "Title(" + m_Title + ") ProdId(" + m_ProdIdentifier + ") Cat(" + m_Category + ") Ver(" +
           m_Version + ") Desc(" + m_Desc + ")";
}

// Scans entry by entry without copying and trims spaces only. For "15, 20" and the id "20", the
// second entry spans positions 3 to 6, first moves on to 4, and the compare matches.
bool MTXProduct::isInCategory(std::string const& categoryId) const {
    size_t start = 0;
    while (start <= m_Category.size()) {
        size_t end = m_Category.find(',', start);
        if (end == std::string::npos)
            end = m_Category.size();
        size_t first = start;
        size_t last = end;
        while (first < last && m_Category[first] == ' ')
            ++first;
        while (last > first && m_Category[last - 1] == ' ')
            --last;
        if (m_Category.compare(first, last - first, categoryId) == 0)
            return true;
        // After the last entry end equals the size, so start passes it and the loop stops. An
        // empty list, or one that ends in a comma, still yields a final empty entry, which only an
        // empty id matches.
        start = end + 1;
    }
    return false;
}

platform::KeyedEncoder MTXCategory::encodeWithCoder() const {
    platform::KeyedEncoder coder(kClassName);
    sdk::encodeRecord(coder, *this, CATEGORY_FIELDS);
    return coder;
}

std::optional<MTXCategory> MTXCategory::initWithCoder(platform::KeyedDecoder const& decoder) {
    MTXCategory category;
    if (!sdk::decodeRecord(decoder, category, CATEGORY_FIELDS))
        return std::nullopt;
    return category;
}
