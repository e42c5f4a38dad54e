// The store's records: an item of the catalogue (MTXProduct) and a category tab
// (MTXCategory), kept across launches in the products file through the keyed coder and sent
// to the store screens as their archived dictionaries.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

class MTXProduct {
public:
    static constexpr char kClassName[] = "MTXProduct";

    std::string m_Title;
    int m_iSellId = 0;
    std::string m_Desc;
    std::string m_Version;
    // "com.qk.mtx.<sell id>"
    std::string m_ProdIdentifier;
    bool m_bFreeItem = false;
    // In the currency's main unit; 0 until the platform store answers.
    double m_dItemPrice = 0.0;
    // Seconds since the epoch; none when the server gave no date.
    std::optional<double> m_ReleaseDate;
    // Category ids, comma-separated.
    std::string m_Category;
    int m_iPackSize = 0;
    platform::Value::Bytes m_BinPack;
    bool m_bGranted = false;
    bool m_bDownlodable = false;
    bool m_bItemNew = false;
    std::string m_LocalCurrency = "USD";
    std::string m_CurrencySymbol = "$";
    bool m_bConsumable = false;
    // Kept with copies only, never archived.
    platform::Value m_Dummy;

    static std::string productIdentifierOf(int sellId);

    platform::KeyedEncoder encodeWithCoder() const;
    // Nothing when a key holds a value of another kind.
    static std::optional<MTXProduct> initWithCoder(platform::KeyedDecoder const& decoder);
    std::string description() const;
    // Whether the comma-separated category list holds the id whole ("5" is not in "15,20").
    bool isInCategory(std::string const& categoryId) const;
};

class MTXCategory {
public:
    static constexpr char kClassName[] = "MTXCategory";

    int m_iCategoryId = 0;
    std::string m_Title;
    // Images of the selected and the unselected tab.
    platform::Value::Bytes m_SelImgData;
    platform::Value::Bytes m_RegImgData;
    int m_BadgesCount = 0;

    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<MTXCategory> initWithCoder(platform::KeyedDecoder const& decoder);
};
