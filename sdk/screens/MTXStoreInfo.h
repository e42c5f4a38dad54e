// The store state shared by the store's screens: the lists of the current category (items,
// categories, thumbnails, tickers, the "MyStuff" banner), the language and category, and the
// install status of every item the user has touched, kept in the preference "itemState"
// (Documents) as an archive of [status by sell id, item version by sell id]. The status
// archive is read only when it holds exactly those two dictionaries of texts.
// Main thread only.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/MTXProduct.h"
#include "sdk/core/MessageRecords.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Item status values.
inline constexpr int kItemNotBought = 0;
inline constexpr int kItemConsumed = 1;
inline constexpr int kItemNotInstalled = 2;
inline constexpr int kItemInstalled = 3;

class MTXStoreInfo {
public:
    static constexpr char kClassName[] = "MTXStoreInfo";
    static constexpr char kStatusFile[] = "itemState";

    // Sell id as decimal text → status as decimal text.
    std::map<std::string, std::string> mtxItemState;
    // Sell id as decimal text → the item's version when its status was set.
    std::map<std::string, std::string> mtxItemVersion;
    std::vector<MTXProduct> mtxItemsList;
    std::vector<MTXCategory> mtxCatsList;
    std::vector<Banner> mtxThumbsList;
    std::vector<Ticker> mtxTickerList;
    std::optional<Banner> mtxBanner;
    std::string m_LangCode;
    // "MyStuff", "New" or a server category id as decimal text.
    std::string m_CurrCat;
    // Categories the user has left, each once, in order of leaving.
    std::vector<std::string> m_VisitedCats;

    // Loads the status file.
    MTXStoreInfo();

    void LoadStatusData();
    void SaveStatusData() const;
    int getItemStatus(int sellId);
    void updateItemStatus(int sellId, int status);
    // The sell-id texts whose stored status is installed.
    std::vector<std::string> getDownloadedItemsList() const;
    // The index in mtxItemsList, or -1.
    int findItemIndex(int sellId) const;
    MTXProduct const* listedItem(int sellId) const;
    // Through the open store controller; none without one or without the key.
    std::optional<std::string> getString(std::string_view key) const;
    std::optional<std::string> getImageName(std::string_view key) const;
    // Follows a link of the store (banner, ticker, thumbnail) through the SDK's link opener.
    bool launchURL(std::string const& link) const;

    platform::KeyedEncoder encodeWithCoder() const;
    // Nothing when a key holds a value of another kind; a ticker list or banner of another
    // class is left out.
    static std::optional<MTXStoreInfo> initWithCoder(platform::KeyedDecoder const& decoder);

    // The status archive's two dictionaries; none unless the root is an array whose first
    // (and second, when present) element is a dictionary of texts.
    struct StatusTables {
        std::optional<std::map<std::string, std::string>> states;
        std::optional<std::map<std::string, std::string>> versions;
    };
    static std::optional<StatusTables> decodeStatusData(std::string_view bytes);
    std::optional<std::string> encodeStatusData() const;

private:
    struct NoLoad {};
    explicit MTXStoreInfo(NoLoad) {}
};
