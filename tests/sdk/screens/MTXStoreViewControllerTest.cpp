// The store screen against the SDK's own catalogue, the fake backend and the recording platform
// store: opening, the open panel, badges, buying, downloading, restoring, the ticker, pages and
// links, and screenshots checked for real content.
#include "sdk/screens/MTXStoreViewController.h"
#include "support/BuildPaths.h"

#include "platform/services/Browser.h"
#include "platform/services/FreeSpace.h"
#include "sdk/core/CoreStore.h"
#include "sdk/screens/MTXStoreBars.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/MTXStoreLayout.h"
#include "support/StoreScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using platform::ui::IndexPath;
using testsupport::pictureEntry;
using testsupport::serveCatalogue;
using testsupport::storeItem;
using testsupport::StoreScreen;

// Every URL handed to the platform's opener.
struct OpenedUrls {
    // The launcher holds this object's address, so the object must not be copied or moved while it
    // is installed. The URL is the last argument of the command, and returning true reports a
    // successful start without any program being run.
    OpenedUrls() {
        platform::setProgramLauncher([this](std::vector<std::string> const& argv) {
            urls.push_back(argv.back());
            return true;
        });
    }
    // Takes the launcher out again before the captured address goes bad. The tests declare this
    // object ahead of the StoreScreen, so it is destroyed after it and the store can still use the
    // opener while it is torn down.
    ~OpenedUrls() { platform::setProgramLauncher({}); }
    std::vector<std::string> urls;
};

// Compares the whole line, with the type first and then key=value pairs as in "40003 2=6 3=New". A
// changed order or an extra pair makes it fail.
bool logged(StoreScreen const& store, std::string const& line) {
    std::vector<std::string> const lines = store.loggedEvents();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Looks for the type at the very start of a line. The added space makes the match exact: type
// "4000" does not match a line that begins with "40003 ".
bool loggedType(StoreScreen const& store, std::string const& type) {
    std::vector<std::string> const lines = store.loggedEvents();
    return std::any_of(lines.begin(), lines.end(),
                       [&](std::string const& line) { return line.rfind(type + " ", 0) == 0; });
}

// A point inside the panel of the row (its title area), in window points.
platform::ui::Point panelPoint(StoreScreen& store, int row) {
    // ASSERT_NE cannot be used in a function that returns a value. A missing cell is therefore
    // reported here and the empty frame gives the point (30, 30), so that the test goes on without
    // following a null pointer.
    platform::ui::TableViewCell* const cell = store.screen().itemsView->cellForRow({0, row});
    EXPECT_NE(cell, nullptr);
    platform::ui::Rect const frame = cell ? cell->windowFrame() : platform::ui::Rect{};
    return {frame.x + 30, frame.y + 30};
}

// Meant as a condition for tickUntil. The controller is tested first because the store may have
// been left meanwhile. Asking for no message as well means that a load ending in an error alert
// does not pass as finished.
bool waitsForNothing() {
    return m_controller && m_controller->loadingState == kStoreWaitingNothing &&
           !m_controller->storeView->msgView;
}

// The ids run upwards from 20, so a count of 3 gives 20, 21 and 22. A count of 0 gives an empty
// list.
std::vector<MTXProduct> paidItems(int count) {
    std::vector<MTXProduct> items;
    for (int i = 0; i < count; ++i)
        items.push_back(storeItem(20 + i, false));
    return items;
}

TEST(MTXStoreScreen, OpensOnNewWithTheItemsOfTheCatalogue) {
    StoreScreen store;
    serveCatalogue(store.stage,
                   {pictureEntry(5, true, 0xC04040), pictureEntry(6, false, 0x40C040),
                    pictureEntry(7, false, 0x4040C0), pictureEntry(8, true, 0xC0C040)});
    store.stage.store.addProduct({"com.qk.mtx.6", "Gloves", "Grip", 0.99, "USD", "$"});
    store.stage.store.addProduct({"com.qk.mtx.7", "Boots", "Run", 1.99, "USD", "$"});
    store.open();
    // Read before the first tick; the message is gone once waitsForNothing holds.
    EXPECT_NE(store.alertText().find("Loading items ..."), std::string::npos);
    ASSERT_TRUE(store.tickUntil(waitsForNothing));
    MTXStoreViewController& screen = store.screen();
    EXPECT_EQ(mtxStoreInfo->m_CurrCat, "New");
    EXPECT_EQ(screen.itemsView->numberOfRows(0), 4);
    // No row was asked for, so the default opens the third one, which is item 7. Item 6 stays
    // closed, and its price is the one looked for below.
    EXPECT_EQ(screen.selection, (IndexPath{0, 2}));
    EXPECT_EQ(totalItems, 4);
    ASSERT_EQ(screen.imgProducts.size(), 4u);
    // The pointer is tested first because a picture that failed to load would otherwise be
    // followed as null.
    EXPECT_TRUE(screen.imgProducts[0] && screen.imgProducts[0]->width == 160);
    EXPECT_EQ(store.stage.sdk.requestsTo("getAvailableItems").size(), 1u);
    // The closed paid item shows its price from the platform store; the open one buys.
    EXPECT_NE(store.driver().find("$0.99"), nullptr);
    EXPECT_NE(store.driver().find("BuyNowImg"), nullptr);
    EXPECT_FALSE(store.storeEvents().empty());
}

TEST(MTXStoreScreen, TheRowOpenedFirstFollowsTheCreatorsChoice) {
    struct Case {
        int row;  // counted from 1; 0 the default
        int items;
        std::optional<int> open;
    };
    // Asked-for rows count from 1 and selected rows from 0, so 5 of 6 opens 4. The default is 2,
    // cut to the last row of a shorter list: two items open 1, one item opens 0. A row past the
    // end, such as 4 of 3, takes the default, and so does the last row, 6 of 6. With -1 no row
    // opens.
    Case const cases[] = {{0, 6, 2}, {0, 3, 2}, {0, 2, 1}, {0, 1, 0},  {3, 6, 2},
                          {5, 6, 4}, {6, 6, 2}, {4, 3, 2}, {-1, 6, {}}};
    StoreScreen store;
    store.openWith({});
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " of " + std::to_string(c.items));
        // Both the row and the list have to be in place before loadMtxProductsList, which picks
        // the selection from them.
        m_controller->m_InitialHighlightRow = c.row;
        mtxStoreInfo->mtxItemsList = paidItems(c.items);
        store.screen().loadMtxProductsList();
        std::optional<int> const open = store.screen().selection
                                            ? std::optional<int>(store.screen().selection->row)
                                            : std::nullopt;
        EXPECT_EQ(open, c.open);
    }
}

TEST(MTXStoreScreen, TheNewBadgeCountsUpToTenAndTheListWhileNewIsOpen) {
    struct Case {
        int newItems;
        char const* category;
        int listed;
        char const* badge;  // null: none
    };
    // Outside "New" the badge is the number of new ids, capped at ten: 12 ids give 10. While "New"
    // is open the length of its list decides as well: 12 ids with 4 listed give 4, and 11 listed
    // are too many for a badge. The category "12" shows that the two listed items do not matter
    // elsewhere.
    Case const cases[] = {
        {3, "New", 3, "badge 3"}, {12, "MyStuff", 0, "badge 10"}, {12, "New", 4, "badge 4"},
        {12, "New", 11, nullptr}, {0, "New", 0, nullptr},         {10, "12", 2, "badge 10"},
    };
    StoreScreen store;
    store.openWith({});
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.newItems) + " in " + c.category);
        // The ids are texts from "100" upwards; for the badge it matters only how many there are.
        platform::Value ids = platform::Value::array();
        for (int i = 0; i < c.newItems; ++i)
            ids.append(std::to_string(100 + i));
        m_BadgesDict.set("new", ids);
        mtxStoreInfo->m_CurrCat = c.category;
        mtxStoreInfo->mtxItemsList = paidItems(c.listed);
        // The bar does not follow the globals by itself. It is rebuilt after the ids, the category
        // and the list have all been set, and then settled so that the lookups below see the new
        // views.
        store.screen().catBar->updateCategoriesList();
        store.driver().settle();
        for (int n = 1; n <= 10; ++n) {
            std::string const name = "badge " + std::to_string(n);
            // Going through all ten names catches a wrong badge as well as a missing one. The null
            // test keeps the case without a badge from comparing a string with a null pointer.
            EXPECT_EQ(store.driver().find(name) != nullptr, c.badge && name == c.badge) << name;
        }
    }
}

TEST(MTXStoreScreen, ABuyShortOfSpaceShowsItsMessageAndAsksNothing) {
    struct Case {
        char const* name;
        uint64_t freeSpace;
        bool archiveFull;
    };
    // The pack takes 8 << 20 = 8388608 bytes. In the first case 6 << 20 = 6291456 are free, which
    // is too few. In the second 1 << 30 = 1073741824 are free, which is plenty, so only the flag
    // mInsuffSpace can stop the buy.
    for (Case const& c : {Case{"pack larger than the free space", uint64_t{6} << 20, false},
                          Case{"the products file cannot grow", uint64_t{1} << 30, true}}) {
        SCOPED_TRACE(c.name);
        StoreScreen store;
        store.stage.store.addProduct({"com.qk.mtx.20", "Gloves", "Grip", 0.99, "USD", "$"});
        MTXProduct item = storeItem(20, false);
        item.m_iPackSize = 8 << 20;
        store.openWith({item});
        platform::setFreeSpaceOverride(c.freeSpace);
        store.screen().mInsuffSpace = c.archiveFull;
        ASSERT_TRUE(store.driver().tap("BuyNowImg"));
        EXPECT_NE(store.alertText().find("not enough free space"), std::string::npos);
        // The condition is never true, so this runs for the whole limit of tickUntil. A request or
        // payment sent later by mistake gets the time to show up before the checks.
        store.tickUntil([] { return false; });
        EXPECT_TRUE(store.stage.sdk.requestsTo("recordPurchase").empty());
        EXPECT_TRUE(
            std::none_of(store.stage.store.calls.begin(), store.stage.store.calls.end(),
                         [](std::string const& call) { return call.rfind("payment", 0) == 0; }));
        // Both types are logged when a buy goes through, as
        // ABoughtItemIsRecordedDownloadedAndInstalled shows; a refused buy must leave neither.
        EXPECT_FALSE(loggedType(store, "40003"));
        EXPECT_FALSE(loggedType(store, "40009"));
    }
}

TEST(MTXStoreScreen, ABoughtItemIsRecordedDownloadedAndInstalled) {
    StoreScreen store;
    std::vector<uint8_t> const pack = testsupport::screenshotPack(0x808080);
    // The size told in the catalogue is that of the very bytes served below as item-6.zip, so that
    // the two agree.
    serveCatalogue(store.stage, {pictureEntry(6, false, 0x40C040, double(pack.size()))});
    store.stage.store.addProduct({"com.qk.mtx.6", "Gloves", "Grip", 0.99, "USD", "$"});
    store.stage.sdk.backend.replace("recordPurchase", R"({"resultCode":0,"granted":true})");
    store.stage.sdk.backend.addDownload("item-6.zip", std::string(pack.begin(), pack.end()));
    // The text "menu" given here comes back in the event 40008 as 15=menu.
    store.open("en", 1, "menu");
    ASSERT_TRUE(store.tickUntil(waitsForNothing));
    // The buy button belongs to the open panel, so the tap below depends on the only row being
    // open.
    ASSERT_EQ(store.screen().selection, (IndexPath{0, 0}));
    ASSERT_TRUE(store.driver().tap("BuyNowImg"));
    // Checked before the next tick: the tap itself starts the wait.
    EXPECT_EQ(m_controller->loadingState, kStoreBuying);
    // Both conditions are needed. Installed alone could hold while a message is still up, and
    // waiting for nothing alone could hold between the purchase and the download.
    ASSERT_TRUE(store.tickUntil([] {
        return mtxStoreInfo && mtxStoreInfo->getItemStatus(6) == kItemInstalled &&
               waitsForNothing();
    }));
    // A second request would record the same purchase twice, so the count is checked and not
    // merely that one was sent.
    EXPECT_EQ(store.stage.sdk.requestsTo("recordPurchase").size(), 1u);
    EXPECT_EQ(store.stage.sdk.requestsTo("item-6.zip").size(), 1u);
    EXPECT_TRUE(logged(store, "40003 2=6 3=New"));
    EXPECT_TRUE(logged(store, "40009 2=6 15=Slot #1"));
    EXPECT_TRUE(logged(store, "40008 2=6 15=menu"));
    EXPECT_NE(store.driver().find("InstalledImg"), nullptr);
    // The status outlives the store.
    MTXStore_ExitStore();
    MTXStoreInfo again;
    // The new object has read the file again, so this is the saved status and not the one in
    // memory. at() throws when the entry is missing, which fails the test.
    EXPECT_EQ(again.mtxItemState.at("6"), "3");
}

TEST(MTXStoreScreen, RestoresTellWhatTheyFound) {
    StoreScreen store;
    store.openWith({storeItem(5, false, true), storeItem(6, true)});
    mtxStoreInfo->updateItemStatus(5, kItemInstalled);
    // Only installed items: nothing to do.
    store.screen().itemsRestored(platform::Value(platform::Value::Array{
        platform::Value(platform::Value::Dictionary{{"itemSellId", "5"}, {"granted", "1"}}),
        platform::Value(platform::Value::Dictionary{{"itemSellId", "99"}, {"granted", "1"}})}));
    // The result named 5, which is installed already, and 99, which is not in the list. Neither
    // gives anything to download, and the unknown id causes no error.
    EXPECT_NE(store.alertText().find("All your items are installed already."), std::string::npos);
    ASSERT_TRUE(store.driver().tap("Dismiss"));
    // Nothing paid: the restore button explains and asks the store nothing.
    bHasPaidItems = false;
    // Setting the category and loading the list again brings up "MyStuff" with its restore button,
    // without a tap on the category bar.
    mtxStoreInfo->m_CurrCat = "MyStuff";
    store.screen().loadMtxProductsList();
    store.driver().settle();
    ASSERT_TRUE(store.driver().tap("RestoreImg"));
    EXPECT_NE(store.alertText().find("only free items"), std::string::npos);
    // The message alone would not prove this: the platform store's record shows that no restore
    // was asked for.
    EXPECT_TRUE(std::none_of(store.stage.store.calls.begin(), store.stage.store.calls.end(),
                             [](std::string const& call) { return call == "restore"; }));
}

TEST(MTXStoreScreen, ARestoreDownloadsEachRestoredItemInTurn) {
    StoreScreen store;
    std::vector<uint8_t> const pack = testsupport::screenshotPack(0x808080);
    serveCatalogue(store.stage, {pictureEntry(5, false, 0xC04040, double(pack.size())),
                                 pictureEntry(6, false, 0x40C040, double(pack.size()))});
    // Each id needs all three: the product, a completed purchase for the restore to find, and a
    // file to download. The name of the file must match the id, because the requests are counted
    // by it at the end.
    for (int id : {5, 6}) {
        std::string const product = "com.qk.mtx." + std::to_string(id);
        store.stage.store.addProduct({product, "Item", "About", 0.99, "USD", "$"});
        store.stage.store.addCompletedPurchase(product);
        store.stage.sdk.backend.addDownload("item-" + std::to_string(id) + ".zip",
                                            std::string(pack.begin(), pack.end()));
    }
    store.stage.sdk.backend.replace("recordPurchase", R"({"resultCode":0,"granted":true})");
    store.open();
    ASSERT_TRUE(store.tickUntil(waitsForNothing));
    // Bought on this device before and not installed: "MyStuff" lists them.
    for (auto& [sellId, item] : *mtxProdsList)
        item.m_bGranted = true;
    // A point in window coordinates on the bar at the bottom of the 768 points high screen, inside
    // its first slot from the left.
    platform::ui::Point const myStuff{10, 740};
    ASSERT_TRUE(store.driver().tap(myStuff));
    ASSERT_TRUE(store.tickUntil(waitsForNothing));
    // A category counts as visited once it is left. "New" was open first and is listed now, while
    // "MyStuff" is not there yet.
    EXPECT_EQ(mtxStoreInfo->m_VisitedCats, std::vector<std::string>{"New"});
    EXPECT_TRUE(logged(store, "40001 3=MyStuff"));
    ASSERT_TRUE(store.driver().tap("RestoreImg"));
    EXPECT_NE(store.alertText().find("Restoring your items"), std::string::npos);
    // "Restoring your items ..." does not contain "Restored", so the wait cannot end on the
    // message that is already up. It ends on the closing message, after both downloads.
    bool const finished =
        store.tickUntil([&] { return store.alertText().find("Restored") != std::string::npos; });
    ASSERT_TRUE(finished);
    EXPECT_EQ(mtxStoreInfo->getItemStatus(5), kItemInstalled);
    EXPECT_EQ(mtxStoreInfo->getItemStatus(6), kItemInstalled);
    // Has to be cleared after the last item; left set, the screen would still count as being in
    // the middle of a restore.
    EXPECT_FALSE(store.screen().restoreDownloading);
    EXPECT_EQ(store.stage.sdk.requestsTo("item-5.zip").size(), 1u);
    EXPECT_EQ(store.stage.sdk.requestsTo("item-6.zip").size(), 1u);
}

TEST(MTXStoreScreen, TheOpenPanelClosesOnATapAndTheBannerOpensItsLink) {
    OpenedUrls opened;
    StoreScreen store;
    store.openWith({storeItem(5, false, true), storeItem(6, false, true)});
    Banner banner;
    banner.m_iBannerId = 31;
    banner.m_URL = "https://example.org/offer";
    std::vector<uint8_t> const pack = testsupport::screenshotPack(0x2050A0);
    // Takes the picture out of a pack made for items, because the banner needs real image data.
    // The optional is followed without a check, so the member must be in the pack.
    banner.m_ImgData = *GetUnzipData(pack, "item_screenshot.png");
    mtxStoreInfo->mtxBanner = banner;
    mtxStoreInfo->m_CurrCat = "MyStuff";
    store.screen().loadMtxProductsList();
    // The banner takes row 0 and moves the items down by one: item 5 is in row 1 and item 6 in row
    // 2. That gives three rows for two items.
    store.screen().selectRow({0, 2}, false, true);
    store.driver().settle();
    ASSERT_EQ(store.screen().itemsView->numberOfRows(0), 3);
    ASSERT_TRUE(store.driver().tap(panelPoint(store, 0)));
    EXPECT_EQ(opened.urls, std::vector<std::string>{"https://example.org/offer"});
    EXPECT_TRUE(logged(store, "30013 17=31"));
    // A tap on the banner opens its link and leaves the open panel as it was, unlike a tap on an
    // item.
    EXPECT_EQ(store.screen().selection, (IndexPath{0, 2}));
    store.driver().settle();
    // panelPoint reads the cell's present frame, so it is asked anew for each tap: opening or
    // closing a panel changes where the others stand.
    ASSERT_TRUE(store.driver().tap(panelPoint(store, 2)));
    EXPECT_FALSE(store.screen().selection);
    ASSERT_TRUE(store.driver().tap(panelPoint(store, 1)));
    EXPECT_EQ(store.screen().selection, (IndexPath{0, 1}));
    // Row 1 holds item 5 because of the banner above it, hence 2=5.
    EXPECT_TRUE(logged(store, "40002 2=5 3=MyStuff"));
}

TEST(MTXStoreScreen, TheTickerRunsLeftAndWrapsToTheFirstLine) {
    OpenedUrls opened;
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    for (int id : {1, 2}) {
        Ticker ticker;
        ticker.m_iTickerId = id;
        ticker.m_Message = "Line " + std::to_string(id);
        // The second line has a link that the opener must refuse, which the end of the test relies
        // on.
        ticker.m_URL = id == 1 ? "https://example.org/one" : "javascript:alert(1)";
        mtxStoreInfo->mtxTickerList.push_back(ticker);
    }
    MTXStoreNavBar& bar = *store.screen().navBar;
    bar.updateTicker(-1);
    EXPECT_EQ(currTickerIdx, 0);
    EXPECT_EQ(bar.ticker->text(), "Line 1");
    EXPECT_EQ(bar.ticker->frame().x, float(MAIN_SCREEN_WIDTH));
    store.ticks(3);
    // The line starts just outside the right edge and moves one point to the left with each tick,
    // so three ticks take off 3.
    EXPECT_EQ(bar.ticker->frame().x, float(MAIN_SCREEN_WIDTH - 3));
    ASSERT_TRUE(store.driver().tap({400, 20}));
    EXPECT_TRUE(logged(store, "30014 16=1"));
    // The last line gives way to the first.
    bar.updateTicker(0);
    EXPECT_EQ(bar.ticker->text(), "Line 2");
    platform::ui::Rect end = bar.ticker->frame();
    // Puts the line one point short of having left on the left side, which saves ticking through
    // its whole way. The two ticks below carry it past the edge, and as it is the last line, the
    // index goes back to 0.
    end.x = -bar.tickerMsgWidth + 1;
    bar.ticker->setFrame(end);
    store.ticks(2);
    EXPECT_EQ(currTickerIdx, 0);
    EXPECT_EQ(bar.ticker->text(), "Line 1");
    // A link the platform's opener refuses never reaches it.
    bar.updateTicker(0);
    ASSERT_TRUE(store.driver().tap({400, 20}));
    EXPECT_EQ(opened.urls, std::vector<std::string>{"https://example.org/one"});
}

TEST(MTXStoreScreen, HelpOpensInAPageAndItsLinksLeaveThroughTheOpener) {
    OpenedUrls opened;
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    ASSERT_TRUE(store.driver().tap("HelpImg"));
    ASSERT_TRUE(store.screen().webView);
    EXPECT_TRUE(store.screen().navBar->showingBrowser);
    // The exit button is hidden while the page is open, so the way out leads through the back
    // button.
    EXPECT_EQ(store.driver().find("ExitImg"), nullptr);
    ASSERT_TRUE(store.screen().webView->followLink("More help on the web"));
    EXPECT_EQ(opened.urls, std::vector<std::string>{"https://example.org/skyvault/store-help"});
    // The link went to the opener, yet the bar counts it as a further level. This is why two taps
    // on the back button are needed below: the first returns to the help page and the second
    // closes it.
    EXPECT_TRUE(store.screen().navBar->showingInGameBrowser);
    ASSERT_TRUE(store.driver().tap("BackImg"));  // back to help
    EXPECT_TRUE(store.screen().webView);
    ASSERT_TRUE(store.driver().tap("BackImg"));  // out
    EXPECT_FALSE(store.screen().webView);
    EXPECT_NE(store.driver().find("ExitImg"), nullptr);
}

TEST(MTXStoreScreen, TheCategoryBarPagesItsCategoriesAndOpensItsThumbnails) {
    OpenedUrls opened;
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    auto const categories = [](int count) {
        std::vector<MTXCategory> list;
        for (int i = 0; i < count; ++i) {
            MTXCategory category;
            category.m_iCategoryId = 50 + i;
            category.m_Title = "Cat " + std::to_string(i);
            list.push_back(category);
        }
        return list;
    };
    MTXStoreCatBar& bar = *store.screen().catBar;
    float const slot = float(BUTTON_WIDTH);
    // Calls the bar directly with a point 5 inside the slot's left edge, so the test does not
    // depend on where the bar stands in the window. Index 2 is the first slot for a category.
    auto const tapSlot = [&](int index) { bar.receiveTouchPoint({index * slot + 5, 20}); };
    // More categories than slots: a page of NAV_CATS_SLOTS - 1, "More" in the last slot.
    mtxStoreInfo->mtxCatsList = categories(8);
    bar.updateCategoriesList();
    tapSlot(NAV_CATS_SLOTS + 1);
    // The first page showed NAV_CATS_SLOTS - 1 categories, so the next one starts at that position
    // in the list.
    EXPECT_EQ(bar.currentArrayPos, NAV_CATS_SLOTS - 1);
    tapSlot(2);
    // Ids start at 50 and follow the position, so the first slot of the second page opens 50 plus
    // that position.
    EXPECT_EQ(mtxStoreInfo->m_CurrCat, std::to_string(50 + NAV_CATS_SLOTS - 1));
    EXPECT_EQ(mtxStoreInfo->m_VisitedCats, std::vector<std::string>{"New"});
    // Choosing a category starts a load. It has to be over before the next tap, or the waiting
    // message would still be up.
    ASSERT_TRUE(store.tickUntil(waitsForNothing));
    tapSlot(NAV_CATS_SLOTS + 1);  // past the last page: back to the first
    // This needs the second page to reach the last of the eight categories. With fewer slots there
    // would be a third page and the position would not be 0.
    EXPECT_EQ(bar.currentArrayPos, 0);
    // Fewer categories than slots: the last two slots are the thumbnails' links.
    for (char const* link : {"https://example.org/t1", "https://example.org/t2"}) {
        Banner thumbnail;
        thumbnail.m_URL = link;
        mtxStoreInfo->mtxThumbsList.push_back(thumbnail);
    }
    mtxStoreInfo->mtxCatsList = categories(2);
    bar.updateCategoriesList();
    EXPECT_EQ(bar.thumbsCount, 2);
    // The thumbnails are laid out from the right: the first one in the list is in the last slot
    // and the second one in the slot before it. The order of the opened links below depends on
    // this.
    tapSlot(NAV_CATS_SLOTS + 1);
    tapSlot(NAV_CATS_SLOTS);
    EXPECT_EQ(opened.urls,
              (std::vector<std::string>{"https://example.org/t1", "https://example.org/t2"}));
    // Two categories fill the indexes 2 and 3 and the thumbnails the last two, so this index is
    // free as long as NAV_CATS_SLOTS - 1 is above 3. The category chosen earlier stays current
    // although it is no longer in the list.
    tapSlot(NAV_CATS_SLOTS - 1);  // an empty slot changes nothing
    EXPECT_EQ(mtxStoreInfo->m_CurrCat, std::to_string(50 + NAV_CATS_SLOTS - 1));
}

TEST(MTXStoreScreen, OnlyTheAppStoreHostOrItsSubdomainsCountAsTheAppStore) {
    struct Case {
        char const* url;
        bool store;
    };
    // The host decides, compared without regard to case and after the user and the port are taken
    // off. A subdomain needs the dot in front: buy.itunes.apple.com counts and notitunes.apple.com
    // does not. The name in the query or at the start of a longer host does not count, nor does a
    // text without a scheme.
    Case const cases[] = {
        {"https://itunes.apple.com/app/id1", true},
        {"http://ITUNES.apple.com", true},
        {"https://buy.itunes.apple.com/x", true},
        {"https://user@itunes.apple.com:443/x", true},
        {"https://example.org/?next=itunes.apple.com", false},
        {"https://itunes.apple.com.example.org/", false},
        {"https://notitunes.apple.com/", false},
        {"itunes.apple.com", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(isAppStoreLink(c.url), c.store) << c.url;
}

TEST(MTXStoreScreen, ExitLeavesTheStoreAndTellsTheGame) {
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    // Watches the controller without keeping it alive, so that the last line can tell whether the
    // store let go of it.
    std::weak_ptr<MTXStoreController> const opened = m_controller;
    ASSERT_TRUE(store.driver().tap("ExitImg"));
    EXPECT_FALSE(m_controller);
    // Reads the events of all clients and not just those of client 0, so nothing at all may be
    // sent after this one.
    EXPECT_EQ(store.stage.sdk.recorder.events.back().eventId, 34);
    store.ticks(1);
    EXPECT_TRUE(opened.expired());
}

// Real content: the catalogue's pictures, texts and bars, no empty label or missing picture
// (the kit's alert draws its empty title row as a label without text).
std::vector<std::string> problemsBesidesTheAlertTitle(StoreScreen& store) {
    std::vector<std::string> problems = store.driver().contentProblems();
    auto const title = std::find(problems.begin(), problems.end(), "a shown Label without text");
    // Takes out a single entry, and only while an alert is up. A second empty label, or one
    // without an alert, is still reported.
    if (title != problems.end() && store.screen().msgView)
        problems.erase(title);
    return problems;
}

TEST(MTXStoreScreen, ScreenshotsOfNewWithAnOpenPanelAndOfAWaitingAlert) {
    StoreScreen store;
    serveCatalogue(store.stage, {pictureEntry(5, true, 0xC04040), pictureEntry(6, false, 0x40C040),
                                 pictureEntry(7, false, 0x4040C0), pictureEntry(8, true, 0xC0C040),
                                 pictureEntry(9, false, 0x40C0C0)});
    // The ids 5 and 8 get no product in the platform store; the catalogue gives them the other
    // value for its second argument.
    for (int id : {6, 7, 9})
        store.stage.store.addProduct(
            {"com.qk.mtx." + std::to_string(id), "Item", "About", 1.49, "EUR", "\u20AC"});
    store.open();
    ASSERT_TRUE(store.tickUntil(waitsForNothing));
    Ticker ticker;
    ticker.m_Message = "New gloves this week";
    mtxStoreInfo->mtxTickerList = {ticker};
    store.screen().navBar->updateTicker(-1);
    // At one point per tick the line has moved 200 points in from the right edge, so its text is
    // on the picture.
    store.ticks(200);
    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "store_screenshots";
    std::filesystem::create_directories(folder);
    // Written before the content is checked, so that the picture is there to look at when a check
    // fails.
    ASSERT_TRUE(store.driver().writePng((folder / "store_new_open_panel.png").string()));
    EXPECT_EQ(problemsBesidesTheAlertTitle(store), std::vector<std::string>{});
    // The panel's own pictures are on screen where the open panel stands.
    platform::ui::TableViewCell* const open = store.screen().itemsView->cellForRow({0, 2});
    ASSERT_NE(open, nullptr);
    // Width is what tells an open panel from a closed one, so the third row must be wider than the
    // closed measure.
    EXPECT_GT(open->windowFrame().width, float(CLOSED_PANEL_WIDTH));

    // The bytes are no real pack. That does not matter here, because the download is cancelled
    // before it is installed.
    store.stage.sdk.backend.addDownload("item-5.zip", "0123456789");
    // There is no banner, so row 0 is item 5, whose file was added above.
    store.screen().downloadAction(0);
    EXPECT_EQ(m_controller->loadingState, kStoreDownloading);
    store.driver().settle();
    ASSERT_TRUE(store.driver().writePng((folder / "store_waiting_alert.png").string()));
    EXPECT_NE(store.alertText().find("Downloading ..."), std::string::npos);
    EXPECT_NE(store.driver().find("Cancel"), nullptr);
    EXPECT_EQ(problemsBesidesTheAlertTitle(store), std::vector<std::string>{});
    ASSERT_TRUE(store.driver().tap("Cancel"));
    // Cancelling ends the wait at once, without a further tick.
    EXPECT_EQ(m_controller->loadingState, kStoreWaitingNothing);
}

}  // namespace
