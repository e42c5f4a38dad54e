// The store's screen inside the store window: the navigation bar, the list of item panels
// (turned to run across the screen and mirrored, so the first item is at the left) and the
// category bar. A tap opens a panel (description, buy or install button); buying,
// downloading and restoring go through the SDK's store requests for the store's client and
// show a waiting alert with a cancel button and a spinner or a progress bar. Results reach
// it through itemPurchased, itemsRestored and itemDownloaded. Links leave the application
// only through the SDK's link opener (http and https). Main thread only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MTXStoreNavBar;
class MTXStoreCatBar;

// Number of items when the list was last loaded; ticks of the buy-button alternation.
extern int totalItems;
extern int buyCounter;

// The host of the platform vendor's app-store web site: links to it (or a subdomain) leave
// the application even from a page inside the store.
inline constexpr char kAppStoreHost[] = "itunes.apple.com";

// Whether a link's host is the app-store host or one of its subdomains.
bool isAppStoreLink(std::string const& url);

class MTXStoreViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::WebViewDelegate {
public:
    MTXStoreViewController() = default;
    ~MTXStoreViewController() override;

    void initDlg();
    // The two landscape orientations in the landscape layout, the two portrait ones otherwise.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void loadMtxProductsList();
    void update();
    // None hides the alert.
    void showMessage(std::optional<std::string> const& text, bool dismiss);
    void selectRow(platform::ui::IndexPath path, bool unused, bool log);
    void hightlightAction(int itemIndex);
    void buyAction(int itemIndex);
    void downloadAction(int itemIndex);
    void swapBuyBtLabel();
    std::shared_ptr<platform::ui::View> initCellView(int row, bool selected);
    std::shared_ptr<platform::ui::Button> initCellButton(int itemIndex, bool selected, float y);
    void drawDividers(platform::ui::View& view, std::shared_ptr<platform::Bitmap const> dark,
                      std::shared_ptr<platform::Bitmap const> light, float x, float y);
    void displayWebView(std::string const& url);
    void displayWebViewFromData(std::string const& html);
    void hideWebView();
    int findItemIndex(int sellId) const;
    void clearRestoreList();
    void itemPurchased(int sellId, bool granted);
    // Each entry a dictionary with "itemSellId" and "granted".
    void itemsRestored(platform::Value const& items);
    void itemDownloaded(int sellId, bool succeeded);
    void displayProductPage(int /*itemIndex*/) {}
    void hideProductPage() {}
    void changeRowSelection() {}
    // The alert's button.
    void alertClicked(int button);
    // Stops the timers and drops the views' references back to this screen.
    void teardown();

    // Table.
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    std::optional<platform::ui::IndexPath> willSelectRow(platform::ui::TableView& table,
                                                         platform::ui::IndexPath path) override;
    // Pages.
    bool shouldStartLoad(platform::ui::WebView& view, std::string const& url,
                         int navigationType) override;

    std::shared_ptr<platform::ui::TableView> itemsView;
    std::optional<platform::ui::IndexPath> selection;
    platform::RunLoop::TimerId buyBtTimer = 0;
    std::shared_ptr<platform::ui::AlertView> msgView;
    std::vector<std::shared_ptr<platform::Bitmap const>> imgProducts;
    bool myStuffBanner = false;
    unsigned restoreCount = 0;
    std::vector<int> restoreList;
    std::shared_ptr<MTXStoreNavBar> navBar;
    std::shared_ptr<MTXStoreCatBar> catBar;
    std::shared_ptr<platform::Bitmap const> bannerImg;
    std::string bannerLink;
    std::shared_ptr<platform::ui::TextView> descTextView;
    float descMsgHeight = 0;
    int frameCounter = 0;
    std::shared_ptr<platform::ui::WebView> webView;
    bool restoreDownloading = false;
    bool mInsuffSpace = false;
    bool requestCancelled = false;
    int dItemSellId = 0;
    std::shared_ptr<platform::ui::ImageView> fillBar;
    std::shared_ptr<platform::ui::ImageView> loadingBar;
    std::string hardwareVersion;
    int cellOffset = 0;
    bool itemDownloaded_ = false;
    // The button whose label the buy timer swaps.
    std::shared_ptr<platform::ui::Button> swapButton;

protected:
    void loadView() override;

private:
    // Whether the row is the "MyStuff" banner or the no-items row.
    bool isBannerRow(int row) const;
    bool isNoItemsRow(int row) const;
    int itemIndexOfRow(int row) const;
    int rowOfItem(int itemIndex) const;
    bool inMyStuff() const;
    // Description lines scroll on these devices from half a line down.
    bool scrollsFromHalfLine() const;
    float descLineHeight() const;
    void reloadRows(std::vector<int> const& rows);
    void stopBuyTimer();
    void startDownload(int sellId, bool restoring);
    void downloadOrUnlockNextRestored();
    void showTextOfKey(char const* key, bool dismiss);
    std::shared_ptr<platform::Bitmap const> storeImage(char const* key) const;
    std::string text(char const* key) const;
    bool isOwned(int itemIndex) const;

    std::shared_ptr<platform::ui::View> m_root;
};
