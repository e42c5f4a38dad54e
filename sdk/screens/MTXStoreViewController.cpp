/*
 * Runs the store's main screen: a strip of item panels between two bars, with its alerts,
 * downloads, restores and web pages. loadMtxProductsList takes the lists from the global
 * mtxStoreInfo and reloads the table, which builds its panels through cellForRow, initCellView and
 * initCellButton. Buttons start purchases and downloads, whose results come back through
 * itemPurchased, itemDownloaded and itemsRestored, while the loading state and request id are kept
 * on m_controller. initDlg must run first, because the table and bars it makes are used without a
 * check. update is the repeated step that scrolls the description and fills the progress bar.
 */
#include "sdk/screens/MTXStoreViewController.h"

#include "platform/net/HttpExchange.h"
#include "platform/services/Browser.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CorePurchases.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/SBStore.h"
#include "sdk/screens/MTXStoreBars.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/MTXStoreLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// The item count at the last loadMtxProductsList. Code that indexes the list tests the list's own
// size instead.
int totalItems = 0;
// Counts the runs of swapBuyBtLabel across all panels. Opening another panel does not reset it, so
// the first change of a button can come after one run or after two.
int buyCounter = 0;

namespace {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TableView;
using platform::ui::Transform;
using platform::ui::View;

// How long the open panel's button keeps each of its two faces.
constexpr double kSwapSeconds = 1.5;
// Ticks between two steps of the open panel's description.
constexpr int kDescriptionTicks = 82;
constexpr float kButtonHeight = 24;
// Only x and y are used; the size of the bars comes from their images.
constexpr Rect kProgressBarAt{40, 65, 0, 0};
constexpr Rect kSpinnerAt{115, 50, 50, 50};

// The list's transform and the panels': mirrored, then turned a quarter, which lays the rows
// side by side from the left and shows a panel upright.
Transform const kTurnedAndMirrored = Transform::scale(1, -1).then(Transform::rotation(1));

// A row of the list: the panel is its only content, over a clear background.
class StorePanelCell : public platform::ui::TableViewCell {
public:
    StorePanelCell() : TableViewCell("StorePanel") {
        setBackgroundColor(Color::clear());
        textLabel().setHidden(true);
        detailTextLabel().setHidden(true);
        imageView().setHidden(true);
    }
    char const* kind() const override { return "StorePanelCell"; }
    // The base class goes first, so that whatever background it sets for the highlight is replaced
    // by the clear one.
    void setHighlighted(bool highlighted) override {
        TableViewCell::setHighlighted(highlighted);
        setBackgroundColor(Color::clear());
    }
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        setBackgroundColor(Color::clear());
    }
    // The table gives a new row its own light look after making it; the list's background
    // shows through the panels, so the row is made clear again before it is drawn.
    void layoutSubviews() override { setBackgroundColor(Color::clear()); }
};

// The text with each "%d", "%u" or "%@" replaced by the next number; the format is bundle text
// and never reaches printf.
std::string formatCounts(std::string const& format, std::initializer_list<long> numbers) {
    // "Item %d of %d" with {2, 5} gives "Item 2 of 5". A placeholder with no number left is
    // dropped, surplus numbers are ignored, and other percent signs are copied as they are.
    std::string out;
    auto next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 'd' || format[i + 1] == 'u' || format[i + 1] == '@')) {
            out += next != numbers.end() ? std::to_string(*next++) : std::string();
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// An alert button's title: its text, else the key.
std::string buttonTitle(char const* key) {
    std::string const text = storeText(key);
    return text.empty() ? key : text;
}

}  // namespace

bool isAppStoreLink(std::string const& url) {
    std::string const host = platform::urlHost(url);
    std::string const store = kAppStoreHost;
    // The dot in the suffix test matters: for a store host H, "x.H" matches, but "xH", which
    // merely ends in the same letters, does not.
    return host == store || (host.size() > store.size() && host.ends_with("." + store));
}

MTXStoreViewController::~MTXStoreViewController() {
    teardown();
}

// Cuts every way back into this screen: the table and the web view hold it as their data source or
// delegate, and the timer and alert actions capture this. It can run more than once, since each
// step first tests what it releases.
void MTXStoreViewController::teardown() {
    stopBuyTimer();
    if (itemsView) {
        itemsView->setDataSource(nullptr);
        itemsView->setDelegate(nullptr);
    }
    if (webView)
        webView->setDelegate(nullptr);
    if (msgView)
        msgView->dismiss(-1);
    msgView.reset();
}

// Makes only the empty root view; initDlg puts the bars and the list into it.
void MTXStoreViewController::loadView() {
    auto root = std::make_shared<View>(
        Rect{0, 0, static_cast<float>(MAIN_SCREEN_WIDTH), static_cast<float>(MAIN_SCREEN_HEIGHT)});
    root->setAccessibilityLabel("Store");
    setView(root);
}

std::shared_ptr<platform::Bitmap const> MTXStoreViewController::storeImage(char const* key) const {
    return storeKeyedImage(key);
}

std::string MTXStoreViewController::text(char const* key) const {
    return storeText(key);
}

bool MTXStoreViewController::inMyStuff() const {
    return mtxStoreInfo && mtxStoreInfo->m_CurrCat == "MyStuff";
}

bool MTXStoreViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    if (LANDSCAPE_MODE)
        return platform::ui::isLandscapeInterface(orientation);
    return orientation == platform::ui::ORIENTATION_PORTRAIT ||
           orientation == platform::ui::ORIENTATION_PORTRAIT_UPSIDE_DOWN;
}

// Builds the fixed parts once and resets the restore and banner state. Views are added from back
// to front, so the background picture has to go in before the clear list that lies over it.
void MTXStoreViewController::initDlg() {
    mInsuffSpace = false;
    restoreList.clear();
    myStuffBanner = false;
    cellOffset = 0;
    hardwareVersion = GetHardwareVersion();
    Rect const bounds = platform::ui::mainScreenBounds();
    // The screen bounds are read as portrait, so in landscape the bars run along the height:
    // bounds of 768 by 1024 give barLength 1024 and otherSide 768.
    float const barLength = LANDSCAPE_MODE ? bounds.height : bounds.width;
    float const otherSide = LANDSCAPE_MODE ? bounds.width : bounds.height;
    float const x0 = bounds.x;
    float const y0 = bounds.y;
    View& root = *view();
    navBar = std::make_shared<MTXStoreNavBar>(Rect{x0, y0, barLength, 44}, *this);
    root.addSubview(navBar);
    auto listBackground = std::make_shared<ImageView>(
        Rect{0, 44, static_cast<float>(MAIN_SCREEN_WIDTH),
             static_cast<float>(CONTENT_AREA_MIDDLE_HEIGHT)},
        platform::ui::imageNamed(LANDSCAPE_MODE ? "itemsbackground.png"
                                                : "itemsbackground_port.png"));
    root.addSubview(listBackground);
    std::shared_ptr<platform::Bitmap const> const barImage =
        platform::ui::imageNamed("loadingbar.png");
    std::shared_ptr<platform::Bitmap const> const fillImage =
        platform::ui::imageNamed("fillbar.png");
    // Both bar views are made once and kept. showMessage places them in whichever waiting alert
    // needs progress, and update widens the fill from zero.
    loadingBar = std::make_shared<ImageView>(
        Rect{kProgressBarAt.x, kProgressBarAt.y, barImage ? float(barImage->width) : 0,
             barImage ? float(barImage->height) : 0},
        barImage);
    fillBar = std::make_shared<ImageView>(
        Rect{kProgressBarAt.x, kProgressBarAt.y, 0, fillImage ? float(fillImage->height) : 0},
        fillImage);
    float const middle = static_cast<float>(CONTENT_AREA_MIDDLE_HEIGHT);
    float const screen = static_cast<float>(MAIN_SCREEN_WIDTH);
    // In landscape the table is made with its sides swapped, 675 wide and 1024 high, and the
    // quarter turn then makes it cover 1024 by 675.
    itemsView = std::make_shared<TableView>(LANDSCAPE_MODE ? Rect{0, 0, middle, screen}
                                                           : Rect{0, 0, screen, middle});
    // Placed by its centre, because the transform turns the table about that point. On a 1024 by
    // 768 screen this is (512, 382), half a point from the middle of the area between the bars,
    // which runs from 44 to 719.
    itemsView->setCenter({barLength / 2, otherSide / 2 - 2});
    if (LANDSCAPE_MODE)
        itemsView->setTransform(kTurnedAndMirrored);
    itemsView->setBackgroundColor(Color::clear());
    itemsView->setSeparatorStyle(platform::ui::SeparatorStyle::None);
    itemsView->setDataSource(this);
    itemsView->setDelegate(this);
    root.addSubview(itemsView);
    catBar = std::make_shared<MTXStoreCatBar>(Rect{x0, otherSide + y0 - 49, barLength, 49});
    root.addSubview(catBar);
}

bool MTXStoreViewController::isBannerRow(int row) const {
    return inMyStuff() && myStuffBanner && row == 0;
}

// True for whatever row is asked about while "MyStuff" is empty. With a banner present, row 0
// passes this test and isBannerRow alike, so code that treats them differently has to ask
// isBannerRow first.
bool MTXStoreViewController::isNoItemsRow(int /*row*/) const {
    return inMyStuff() && mtxStoreInfo && mtxStoreInfo->mtxItemsList.empty();
}

// With a banner in "MyStuff", row 3 is item 2 and the banner's own row gives -1. The upper end is
// not checked: a row left over from a longer list gives an index past the end, which callers must
// test.
int MTXStoreViewController::itemIndexOfRow(int row) const {
    if (isNoItemsRow(row))
        return -1;
    return inMyStuff() && myStuffBanner ? row - 1 : row;
}

// The inverse of itemIndexOfRow for rows that hold an item: with the banner shown, item 2 is row
// 3.
int MTXStoreViewController::rowOfItem(int itemIndex) const {
    return inMyStuff() && myStuffBanner ? itemIndex + 1 : itemIndex;
}

// Brings the screen into line with mtxStoreInfo and must be called after its lists change.
// Pictures, banner and selection are settled before the table reloads, because row count, row
// sizes and panels are all derived from them.
void MTXStoreViewController::loadMtxProductsList() {
    if (!mtxStoreInfo)
        return;
    MTXStoreInfo& info = *mtxStoreInfo;
    imgProducts.clear();
    for (MTXProduct const& item : info.mtxItemsList) {
        std::optional<std::vector<uint8_t>> const bytes =
            GetUnzipData(item.m_BinPack, "item_screenshot.png");
        std::shared_ptr<platform::Bitmap const> image = bytes ? decodedStoreImage(*bytes) : nullptr;
        if (!image)
            sdk::PRINT_LOG("***No Image Data for store item ID, %s, %s.",
                           item.m_ProdIdentifier.c_str(), item.m_Title.c_str());
        // A picture that is missing or does not decode still takes its place as null. This keeps
        // imgProducts parallel to mtxItemsList, which initCellView reads with the same index.
        imgProducts.push_back(std::move(image));
    }
    totalItems = static_cast<int>(info.mtxItemsList.size());
    bannerImg.reset();
    bannerLink.clear();
    if (info.mtxBanner) {
        bannerImg = decodedStoreImage(info.mtxBanner->m_ImgData);
        bannerLink = info.mtxBanner->m_URL.value_or(std::string());
    }
    // Follows the decoded picture, not the record: a banner whose image cannot be decoded gets no
    // row.
    myStuffBanner = bannerImg != nullptr;
    stopBuyTimer();
    // The selection is a row number in the old list; kept over the reload, it would open a
    // different item.
    selection.reset();
    itemsView->reloadData();
    int const items = totalItems;
    if (!inMyStuff() && items > 0) {
        // The requested row counts from 1 and is taken when it is at most 5 and within the list: 4
        // with six items opens row 3. Zero, or a number too high, opens the third row, or the last
        // of a shorter list, so two items open row 1. A negative number opens nothing.
        int const r = m_controller ? m_controller->m_InitialHighlightRow : 0;
        if (r >= 1 && r <= 5 && r <= items)
            selectRow({0, r - 1}, false, false);
        else if (r >= 0)
            selectRow({0, items < 4 ? items - 1 : 2}, false, false);
    }
    navBar->updateTicker(-1);
    catBar->updateCategoriesList();
    // Remembered until the next load; buyAction and downloadAction refuse on it whatever the size
    // of the item.
    mInsuffSpace = !CanSaveProductsData();
}

int MTXStoreViewController::numberOfRows(TableView& /*table*/, int /*section*/) {
    if (!mtxStoreInfo)
        return 0;
    int const items = static_cast<int>(mtxStoreInfo->mtxItemsList.size());
    if (!inMyStuff())
        return items;
    // The single row shows the "no items" picture, or the banner if there is one, so a banner adds
    // no second row here.
    if (items == 0)
        return 1;
    return items + (myStuffBanner ? 1 : 0);
}

// The height is the row's extent along the list, which in landscape is the panel's width on
// screen: 440 when open, 184 when closed. Banner and "no items" rows stay closed even if selected.
float MTXStoreViewController::heightForRow(TableView& /*table*/, IndexPath path) {
    bool const open =
        selection && *selection == path && !isBannerRow(path.row) && !isNoItemsRow(path.row);
    if (LANDSCAPE_MODE)
        return static_cast<float>(open ? OPEN_PANEL_WIDTH : CLOSED_PANEL_WIDTH);
    return static_cast<float>(open ? OPEN_PANEL_HEIGHT : CLOSED_PANEL_HEIGHT);
}

std::shared_ptr<platform::ui::TableViewCell> MTXStoreViewController::cellForRow(TableView& table,
                                                                                IndexPath path) {
    // A new cell is made for each request, so nothing of an earlier panel, such as its button or
    // tag, can carry over.
    auto cell = std::make_shared<StorePanelCell>();
    bool const open = selection && *selection == path;
    std::shared_ptr<View> const panel = initCellView(path.row, open);
    float const along = heightForRow(table, path);
    float const across = table.bounds().width;
    cell->setFrame({0, 0, across, along});
    // The table's transform is a reflection and therefore its own inverse: applying it again to
    // the panel cancels it, and the content stands upright. The panel is, for example, 184 by 675
    // inside a cell of 675 by 184, so it is placed by its centre.
    if (LANDSCAPE_MODE) {
        panel->setTransform(kTurnedAndMirrored);
        panel->setCenter({across / 2, along / 2});
    }
    cell->addSubview(panel);
    return cell;
}

std::optional<IndexPath> MTXStoreViewController::willSelectRow(TableView& /*table*/,
                                                               IndexPath path) {
    // The screen keeps its own open panel; the table's selection look is not used.
    selectRow(path, false, true);
    return std::nullopt;
}

// The common way in for taps, panel buttons and the row opened after a load. A banner row reports
// the tap and follows its link, the open row closes, and another item row opens in place of the
// present one. log is false when the screen itself opens an item, so that only the user's choices
// are reported.
void MTXStoreViewController::selectRow(IndexPath path, bool /*unused*/, bool log) {
    if (!mtxStoreInfo)
        return;
    if (isBannerRow(path.row)) {
        LogQKServer(
            30013, 17,
            std::to_string(mtxStoreInfo->mtxBanner ? mtxStoreInfo->mtxBanner->m_iBannerId : 0));
        if (!bannerLink.empty())
            mtxStoreInfo->launchURL(bannerLink);
        return;
    }
    if (isNoItemsRow(path.row))
        return;
    if (selection && *selection == path) {
        selection.reset();
        stopBuyTimer();
        itemsView->reloadData();
        return;
    }
    selection = path;
    // The old timer is stopped before the reload, because building the open panel starts a new one
    // that a later stop would cancel.
    stopBuyTimer();
    itemsView->reloadData();
    int const index = itemIndexOfRow(path.row);
    if (log && index >= 0 && index < static_cast<int>(mtxStoreInfo->mtxItemsList.size()))
        LogQKServer(40002, 2, std::to_string(mtxStoreInfo->mtxItemsList[size_t(index)].m_iSellId),
                    3, mtxStoreInfo->m_CurrCat);
    // Comes after the reload, so that the rectangle is that of the row at its open size.
    itemsView->scrollRectToVisible(itemsView->rectForRow(path), true);
}

// The caller must ensure that mtxStoreInfo is set and the index is in range. A free item counts as
// owned before it is taken. A consumable counts only through its status: once installed it is
// stored as consumed, and unless it is free it is on sale again. The status lookup may itself
// record a status for a granted item.
bool MTXStoreViewController::isOwned(int itemIndex) const {
    MTXProduct const& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(itemIndex)];
    int const status = mtxStoreInfo->getItemStatus(item.m_iSellId);
    return (item.m_bGranted && !item.m_bConsumable) || status == kItemNotInstalled ||
           status == kItemInstalled || item.m_bFreeItem;
}

// Where this holds, the description rests half a line and a point further down, and update returns
// it to the top one line earlier.
bool MTXStoreViewController::scrollsFromHalfLine() const {
    return hardwareVersion == "iPhone3,1" || hardwareVersion == "iPod4,1" || !storeAvailable;
}

// The distance of one scroll step: the font's line height plus one point, or 0 before an open
// panel has been built.
float MTXStoreViewController::descLineHeight() const {
    return descTextView ? platform::ui::lineHeightOf(descTextView->font()) + 1 : 0;
}

void MTXStoreViewController::drawDividers(View& view, std::shared_ptr<platform::Bitmap const> dark,
                                          std::shared_ptr<platform::Bitmap const> light, float x,
                                          float y) {
    bool const darkDrawn = dark != nullptr;
    Size const along = LANDSCAPE_MODE ? Size{1, static_cast<float>(CLOSED_PANEL_HEIGHT)}
                                      : Size{static_cast<float>(CLOSED_PANEL_WIDTH), 1};
    if (dark)
        view.addSubview(std::make_shared<ImageView>(Rect{x, y, along.width, along.height}, dark));
    if (light) {
        // The light line lies one point beside the dark one, or takes its place when there is no
        // dark image. The pair is two points wide, which is why callers put the far one at width -
        // 2, 182 on a closed panel.
        float const step = darkDrawn ? 1 : 0;
        Rect const at = LANDSCAPE_MODE ? Rect{x + step, y, along.width, along.height}
                                       : Rect{x, y + step, along.width, along.height};
        view.addSubview(std::make_shared<ImageView>(at, light));
    }
}

// Builds the panel for a banner, for an empty "MyStuff" or for an item, in that order of tests.
// Building an open item panel also replaces descTextView and restarts its scrolling, so update
// works on the panel made last.
std::shared_ptr<View> MTXStoreViewController::initCellView(int row, bool selected) {
    bool const open = selected && !isBannerRow(row) && !isNoItemsRow(row);
    float const width = static_cast<float>(open ? OPEN_PANEL_WIDTH : CLOSED_PANEL_WIDTH);
    float const height = static_cast<float>(CLOSED_PANEL_HEIGHT);
    auto panel = std::make_shared<View>(Rect{0, 0, width, height});
    std::shared_ptr<platform::Bitmap const> const dark =
        platform::ui::imageNamed(LANDSCAPE_MODE ? "divider_dark.png" : "divider_dark_port.png");
    std::shared_ptr<platform::Bitmap const> const light =
        platform::ui::imageNamed(LANDSCAPE_MODE ? "divider_light.png" : "divider_light_port.png");
    auto const centred = [&](std::shared_ptr<platform::Bitmap const> const& image) {
        auto view = std::make_shared<ImageView>(Rect{0, 0, width, height}, image);
        // A picture no larger than the panel keeps its own size; a larger one, or one too wide or
        // too high, is scaled down to fit whole.
        bool const fits = image && image->width <= width && image->height <= height;
        view->setContentMode(fits ? platform::ui::ContentMode::Center
                                  : platform::ui::ContentMode::AspectFit);
        return view;
    };
    if (!mtxStoreInfo)
        return panel;
    if (isBannerRow(row)) {
        panel->setAccessibilityLabel("Banner");
        panel->addSubview(centred(bannerImg));
        return panel;
    }
    if (isNoItemsRow(row)) {
        panel->addSubview(centred(storeImage("NoItemsImg")));
        drawDividers(*panel, dark, light, 0, 0);
        drawDividers(*panel, dark, light, width - 2, 0);
        return panel;
    }
    int const index = itemIndexOfRow(row);
    // A row the table kept from a list that has changed since shows nothing.
    if (!mtxStoreInfo || index < 0 || index >= static_cast<int>(mtxStoreInfo->mtxItemsList.size()))
        return panel;
    MTXProduct const& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(index)];
    // imgProducts is rebuilt only by loadMtxProductsList, so its size is tested separately from
    // that of the item list.
    std::shared_ptr<platform::Bitmap const> const screenshot =
        static_cast<size_t>(index) < imgProducts.size() ? imgProducts[size_t(index)] : nullptr;
    auto title = std::make_shared<Label>();
    title->setText(item.m_Title);
    title->setTextColor(Color::white());
    title->setNumberOfLines(2);
    title->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    float buttonY = 0;
    if (open) {
        panel->addSubview(std::make_shared<ImageView>(
            Rect{0, 0, width, height},
            platform::ui::imageNamed(LANDSCAPE_MODE ? "open_panel.png" : "open_panel_port.png")));
        float const inner = width - 2 * static_cast<float>(TITLE_SELECTED_X);
        title->setFont(Font::named("Helvetica-Bold", 15));
        title->setFrame({static_cast<float>(TITLE_SELECTED_X), static_cast<float>(TITLE_SELECTED_Y),
                         inner, 40});
        if (LANDSCAPE_MODE)
            title->setAlignment(platform::ui::TextAlignment::Center);
        panel->addSubview(title);
        auto shot = std::make_shared<ImageView>(
            Rect{static_cast<float>(TITLE_SELECTED_X), 70, inner, 270}, screenshot);
        shot->setContentMode(platform::ui::ContentMode::AspectFit);
        shot->setHidden(!screenshot);
        panel->addSubview(shot);
        buttonY = static_cast<float>(BUYNOW_OFFSET_Y);
        // With the button at 360, the text starts at 360 + 24 + 20 = 404 and is 675 - 360 - 24 -
        // 40 = 251 high, which leaves 20 points below it.
        descTextView = std::make_shared<platform::ui::TextView>(
            Rect{static_cast<float>(DESC_SELECTED_X), buttonY + kButtonHeight + 20,
                 width - 2 * static_cast<float>(DESC_SELECTED_X),
                 height - buttonY - kButtonHeight - 40});
        descTextView->setEditable(false);
        descTextView->setUserInteractionEnabled(false);
        descTextView->setBackgroundColor(Color::clear());
        descTextView->setTextColor(Color::white());
        descTextView->setFont(Font::named("Helvetica", storeAvailable ? 12 : 13));
        descTextView->setText(item.m_Desc);
        // Laid out now because the text height is read on the next line; update compares that
        // height with the visible part to know when the end is reached.
        descTextView->layoutSubviews();
        descMsgHeight = descTextView->textHeight();
        // Counting restarts, so a newly opened description rests for a full interval before its
        // first step.
        frameCounter = 0;
        if (scrollsFromHalfLine())
            descTextView->setContentOffset({0, descLineHeight() / 2 + 1});
        panel->addSubview(descTextView);
    } else {
        title->setFont(Font::named("Helvetica-Bold", 13));
        title->setFrame({10, 14, width - 20, 36});
        panel->addSubview(title);
        float const side = width - 2 * static_cast<float>(IMAGE_UNSELECTED_X);
        auto shot = std::make_shared<ImageView>(
            Rect{static_cast<float>(IMAGE_UNSELECTED_X), 60, side, side}, screenshot);
        shot->setContentMode(platform::ui::ContentMode::AspectFit);
        shot->setHidden(!screenshot);
        panel->addSubview(shot);
        // The closed picture is a square of 184 - 2 * 12 = 160 points, starts at 60 and ends at
        // 220, so the button sits at 240.
        buttonY = 60 + side + 20;
        drawDividers(*panel, dark, light, 0, 0);
        drawDividers(*panel, dark, light, width - 2, 0);
    }
    // Added after the picture and the title so that the ribbon lies over them.
    if (item.m_bItemNew)
        if (std::shared_ptr<platform::Bitmap const> const ribbon = storeImage("NewRibbonImg"))
            panel->addSubview(std::make_shared<ImageView>(
                Rect{0, 0, float(ribbon->width), float(ribbon->height)}, ribbon));
    panel->addSubview(initCellButton(index, open, buttonY));
    return panel;
}

// Picks the button's look and action. The cases are tested in order: owned, free and not yet
// taken, closed panel, open panel. As isOwned also accepts free items, freeOffer is what lets an
// open panel show "Free"; the closed panel of the same item shows the install button.
std::shared_ptr<Button> MTXStoreViewController::initCellButton(int itemIndex, bool selected,
                                                               float y) {
    MTXProduct const& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(itemIndex)];
    int const status = mtxStoreInfo->getItemStatus(item.m_iSellId);
    bool const owned = isOwned(itemIndex);
    bool const freeOffer = selected && item.m_bFreeItem && !item.m_bGranted;
    auto button = std::make_shared<Button>(ButtonType::Custom);
    // The tag and the actions carry the item's index, not a reference to the item, because the
    // list may be replaced while the button still exists. buyAction, downloadAction and
    // swapBuyBtLabel check the index again.
    button->setTag(itemIndex);
    auto const look = [&](char const* imageKey, Rect frame) {
        button->setBackgroundImage(storeImage(imageKey));
        button->setFrame(frame);
        button->setAccessibilityLabel(imageKey);
    };
    float const priceX = LANDSCAPE_MODE ? static_cast<float>(PRICE_OFFSET_X)
                                        : static_cast<float>(PRICE_OFFSET_X + BUTTON_OFFSET_X);
    float const priceY = LANDSCAPE_MODE ? y : static_cast<float>(BUYNOW_OFFSET_Y);
    Rect const priceFrame{priceX, priceY, static_cast<float>(PRICE_WIDTH), kButtonHeight};
    if (owned && !freeOffer) {
        float const x = LANDSCAPE_MODE ? (selected ? static_cast<float>(INSTALLED_OFFSET_X) : 8)
                                       : static_cast<float>(BUTTON_OFFSET_X);
        float const at = LANDSCAPE_MODE ? y : static_cast<float>(BUYNOW_OFFSET_Y);
        Rect const frame{x, at, static_cast<float>(INSTALLED_WIDTH), kButtonHeight};
        // For an installed item the button only opens or closes the panel; in the other owned
        // states it starts the download.
        if (status == kItemInstalled) {
            look("InstalledImg", frame);
            button->addAction(ControlEvent::TouchUpInside,
                              [this, itemIndex] { hightlightAction(itemIndex); });
        } else {
            look("InstallImg", frame);
            button->addAction(ControlEvent::TouchUpInside,
                              [this, itemIndex] { downloadAction(itemIndex); });
        }
    } else if (freeOffer) {
        look("FreeImg", priceFrame);
        button->addAction(ControlEvent::TouchUpInside,
                          [this, itemIndex] { downloadAction(itemIndex); });
    } else if (!selected) {
        // The price on a closed panel opens the panel rather than buying; the purchase starts from
        // the open panel. When the store is not available no price is shown, and buyAction answers
        // the press with the version message.
        if (storeAvailable) {
            button->setBackgroundImage(platform::ui::imageNamed("button_price.png"));
            button->setFrame(priceFrame);
            char price[64];
            std::snprintf(price, sizeof price, "%.2f", item.m_dItemPrice);
            button->setTitle(item.m_CurrencySymbol + price);
            button->addAction(ControlEvent::TouchUpInside,
                              [this, itemIndex] { hightlightAction(itemIndex); });
        } else {
            // In landscape the button is centred on the closed panel: (184 - 120) / 2 = 32.
            float const width = static_cast<float>(BUYNOW_WIDTH);
            look("BuyNowImg",
                 {LANDSCAPE_MODE ? (static_cast<float>(CLOSED_PANEL_WIDTH) - width) / 2 : priceX,
                  priceY, width, kButtonHeight});
            button->addAction(ControlEvent::TouchUpInside,
                              [this, itemIndex] { buyAction(itemIndex); });
        }
    } else {
        look("BuyNowImg", {LANDSCAPE_MODE ? 54.0f : priceX, priceY,
                           static_cast<float>(BUYNOW_WIDTH), kButtonHeight});
        button->addAction(ControlEvent::TouchUpInside, [this, itemIndex] { buyAction(itemIndex); });
    }
    if (storeAvailable) {
        button->setTitleFont(Font::boldSystem(item.m_CurrencySymbol.size() > 2 ? 10 : 12));
        button->setTitleLines(1);
        button->setTitleColor(Color::white());
    }
    // Only the open panel's button changes its face, so one timer is enough; the one of an earlier
    // open panel is cancelled first.
    if (selected) {
        stopBuyTimer();
        swapButton = button;
        buyBtTimer = platform::RunLoop::main()->schedule(
            platform::Microseconds(static_cast<int64_t>(kSwapSeconds * 1e6)), true,
            [this] { swapBuyBtLabel(); });
    }
    return button;
}

void MTXStoreViewController::stopBuyTimer() {
    // The main loop is tested because this also runs from the destructor, when there may be none.
    // The id is zeroed either way, since 0 stands for no timer.
    if (buyBtTimer != 0 && platform::RunLoop::main())
        platform::RunLoop::main()->cancel(buyBtTimer);
    buyBtTimer = 0;
    swapButton.reset();
}

// Alternates the open panel's button between its plain picture and its price. A title that is not
// empty marks the price face. If the panel opens with the counter at 4, run 5 changes nothing, run
// 6 shows the price, run 7 removes it and run 8 shows it again, so each face lasts 1.5 seconds.
void MTXStoreViewController::swapBuyBtLabel() {
    if (!swapButton || !mtxStoreInfo)
        return;
    int const index = swapButton->tag();
    if (index < 0 || index >= static_cast<int>(mtxStoreInfo->mtxItemsList.size()))
        return;
    MTXProduct const& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(index)];
    ++buyCounter;
    Button& button = *swapButton;
    // The price face is taken away whatever the counter says; only putting it up waits for an even
    // count.
    if (!button.title().empty()) {
        char const* const key =
            isOwned(index)
                ? (mtxStoreInfo->getItemStatus(item.m_iSellId) == kItemInstalled ? "InstalledImg"
                                                                                 : "InstallImg")
                : "BuyNowImg";
        button.setBackgroundImage(storeImage(key));
        button.setTitle("");
        return;
    }
    if (buyCounter % 2 != 0)
        return;
    if (item.m_bFreeItem) {
        button.setBackgroundImage(storeImage("FreeImg"));
        // The space shows nothing, but it makes the title non-empty, so the next run recognises
        // this face and replaces it.
        button.setTitle(" ");
    } else if (storeAvailable) {
        button.setBackgroundImage(platform::ui::imageNamed("button_price.png"));
        char price[64];
        std::snprintf(price, sizeof price, "%.2f", item.m_dItemPrice);
        button.setTitle(item.m_CurrencySymbol + price);
    } else {
        button.setBackgroundImage(storeImage("BuyNowImg"));
    }
}

void MTXStoreViewController::hightlightAction(int itemIndex) {
    // Going through selectRow means that a press on the panel already open closes it.
    selectRow({0, rowOfItem(itemIndex)}, false, true);
}

void MTXStoreViewController::showTextOfKey(char const* key, bool dismiss) {
    showMessage(text(key), dismiss);
}

// Refuses with a message when the store is not available or space is short; otherwise it reports
// the press, puts up the waiting state and sends the purchase. The result arrives later in
// itemPurchased.
void MTXStoreViewController::buyAction(int itemIndex) {
    if (!mtxStoreInfo || !m_controller || itemIndex < 0 ||
        itemIndex >= static_cast<int>(mtxStoreInfo->mtxItemsList.size()))
        return;
    if (!storeAvailable) {
        // Set before the message is shown, because showMessage chooses the layout for the long
        // version text by this flag.
        m_controller->m_bLowVersionMessage = true;
        showTextOfKey("LowVersionMsg", true);
        return;
    }
    MTXProduct const& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(itemIndex)];
    // A negative pack size is raised to 0 before the cast; as an unsigned number it would be
    // enormous, and the item would be refused for lack of space.
    if (mInsuffSpace || getFreeSpace() < static_cast<uint64_t>(std::max(0, item.m_iPackSize))) {
        showTextOfKey("InsufficientSpaceMsg", true);
        return;
    }
    std::string const sellId = std::to_string(item.m_iSellId);
    LogQKServer(40003, 2, sellId, 3, mtxStoreInfo->m_CurrCat);
    // The slot is reported counted from 1: item index 0 is "Slot #1".
    LogQKServer(40009, 2, sellId, 15, "Slot #" + std::to_string(itemIndex + 1));
    MTXStore_StartLoading(kStoreBuying);
    // The request id is kept so that alertClicked can cancel the request when the user presses
    // Cancel.
    m_controller->m_currRequestId = SBPurchaseMTXItem(item.m_iSellId, kStoreClient);
}

// Starts the download of an item that has content. An item without content, or one not in the
// current list, is unlocked through the game event instead, and no result follows.
void MTXStoreViewController::startDownload(int sellId, bool restoring) {
    MTXProduct const* const item = mtxStoreInfo ? mtxStoreInfo->listedItem(sellId) : nullptr;
    // Tells update which item's percentage to draw.
    dItemSellId = sellId;
    if (item && item->m_bDownlodable) {
        // A restore has already put up its own numbered message, so only the state changes; a
        // single download raises the waiting message here.
        if (!restoring)
            MTXStore_StartLoading(kStoreDownloading);
        else if (m_controller)
            m_controller->loadingState = kStoreDownloading;
        itemDownloaded_ = false;
        // Restored items too: their results belong to the store like every other.
        int const id = SBDownloadMTXItem(sellId, kStoreClient);
        if (m_controller)
            m_controller->m_currRequestId = id;
        return;
    }
    MTXStore_UnlockItem(sellId);
}

void MTXStoreViewController::downloadAction(int itemIndex) {
    if (!mtxStoreInfo || itemIndex < 0 ||
        itemIndex >= static_cast<int>(mtxStoreInfo->mtxItemsList.size()))
        return;
    MTXProduct& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(itemIndex)];
    // Taking a free item grants it without a purchase. The mark is set before the checks below, so
    // it stays even if one of them refuses the download.
    if (item.m_bFreeItem)
        item.m_bGranted = true;
    // This refusal is silent, unlike the one for lack of space.
    if (!IsMTXItemAllowed(item.m_iSellId))
        return;
    if (mInsuffSpace || getFreeSpace() < static_cast<uint64_t>(std::max(0, item.m_iPackSize))) {
        showTextOfKey("InsufficientSpaceMsg", true);
        return;
    }
    startDownload(item.m_iSellId, false);
}

// Takes the result of a purchase: closes the waiting message, stores the grant, redraws the list
// and, for a granted item, goes straight on to the download.
void MTXStoreViewController::itemPurchased(int sellId, bool granted) {
    // Done before the item is looked up, so that the message goes away even if the list no longer
    // holds the item.
    showMessage(std::nullopt, false);
    int const index = findItemIndex(sellId);
    if (index < 0)
        return;
    MTXProduct& item = mtxStoreInfo->mtxItemsList[static_cast<size_t>(index)];
    item.m_bGranted = granted;
    stopBuyTimer();
    itemsView->reloadData();
    if (!granted)
        return;
    std::string const id = std::to_string(sellId);
    LogQKServer(40006, 2, id, 3, mtxStoreInfo->m_CurrCat);
    LogQKServer(40008, 2, id, 15, m_controller ? m_controller->context : std::string());
    // Recorded before the download starts: if the download fails, the item is still owned and its
    // panel offers to install it.
    mtxStoreInfo->updateItemStatus(sellId, kItemNotInstalled);
    startDownload(sellId, false);
}

// Carries the restore forward to its next download, unlocking items without content on the way.
// itemsRestored calls it first and itemDownloaded calls it again after each result, so one failed
// item does not hold up the rest. mtxStoreInfo must be set.
void MTXStoreViewController::downloadOrUnlockNextRestored() {
    while (!restoreList.empty()) {
        // Worked out before the item is taken off the list: with 5 items in all and 3 left, done
        // is 2 and the message gets the numbers 3 and 5.
        unsigned const done = restoreCount - static_cast<unsigned>(restoreList.size());
        showMessage(formatCounts(text("RestoreNumItems"), {long(done) + 1, long(restoreCount)}),
                    false);
        // Items are taken from the back, so they are restored in the reverse of the order in which
        // they were listed.
        int const sellId = restoreList.back();
        restoreList.pop_back();
        MTXProduct const* const item = mtxStoreInfo->listedItem(sellId);
        dItemSellId = sellId;
        if (item && item->m_bDownlodable) {
            startDownload(sellId, true);
            return;
        }
        // An item without content is unlocked at once; no result follows, so the next goes.
        MTXStore_UnlockItem(sellId);
    }
    // From here on itemDownloaded treats a result as that of a single download again.
    restoreDownloading = false;
    showMessage(formatCounts(text("RestoreFinished"), {1, 0}), true);
}

// Takes the end of a download, good or bad. A failure leaves the stored status alone, yet it too
// closes the waiting message or moves the restore on.
void MTXStoreViewController::itemDownloaded(int sellId, bool succeeded) {
    if (!mtxStoreInfo)
        return;
    if (succeeded) {
        // Installed: the panel shows it so, and the status survives the session.
        mtxStoreInfo->updateItemStatus(sellId, kItemInstalled);
        if (MTXProduct const* item = mtxStoreInfo->listedItem(sellId); item && item->m_bFreeItem)
            LogQKServer(40005, 2, std::to_string(sellId), 3, mtxStoreInfo->m_CurrCat);
    }
    itemsView->reloadData();
    if (!restoreDownloading) {
        // Set before the message is closed; showMessage reads it to take down a waiting alert that
        // comes up only after the download has ended.
        itemDownloaded_ = true;
        showMessage(std::nullopt, false);
        return;
    }
    downloadOrUnlockNextRestored();
}

// Expects an array of dictionaries with "itemSellId" and "granted". It stores the grants in the
// current list, then queues and fetches what is granted but not installed. Anything that is not an
// array restores nothing.
void MTXStoreViewController::itemsRestored(platform::Value const& items) {
    if (!mtxStoreInfo)
        return;
    restoreList.clear();
    if (platform::Value::Array const* entries = items.asArray()) {
        for (platform::Value const& entry : *entries) {
            platform::Value const* const id = entry.find("itemSellId");
            // The id is read through its text form and then parsed. An entry whose id is missing,
            // is not a number or is not in the current list is skipped.
            std::optional<std::string> const text = id ? id->toText() : std::nullopt;
            std::optional<int> const sellId = text ? sdk::numberFromText<int>(*text) : std::nullopt;
            int const index = sellId ? findItemIndex(*sellId) : -1;
            if (index < 0)
                continue;
            platform::Value const* const grant = entry.find("granted");
            // A grant is the boolean true or a value whose text is "1" or "true". Everything else,
            // a missing key included, clears the item's grant.
            bool const granted = grant && ((grant->asBoolean() && *grant->asBoolean()) ||
                                           grant->toText() == std::optional<std::string>("1") ||
                                           grant->toText() == std::optional<std::string>("true"));
            mtxStoreInfo->mtxItemsList[static_cast<size_t>(index)].m_bGranted = granted;
            // An installed item is marked as granted but not fetched again. One whose listed
            // version differs reads as not installed, so it is queued and updated.
            if (granted && mtxStoreInfo->getItemStatus(*sellId) != kItemInstalled)
                restoreList.push_back(*sellId);
        }
    }
    if (restoreList.empty()) {
        showTextOfKey("RestoreNothing", true);
        return;
    }
    loadMtxProductsList();
    // The total is fixed now because the list shrinks with each item; downloadOrUnlockNextRestored
    // needs both numbers for its progress text.
    restoreCount = static_cast<unsigned>(restoreList.size());
    restoreDownloading = true;
    downloadOrUnlockNextRestored();
}

int MTXStoreViewController::findItemIndex(int sellId) const {
    return mtxStoreInfo ? mtxStoreInfo->findItemIndex(sellId) : -1;
}

void MTXStoreViewController::clearRestoreList() {
    restoreList.clear();
}

// The one place where this screen raises and closes its alerts. No text closes the present alert;
// a text with dismiss false is a waiting message, and one with dismiss true is a notice for the
// user to close. loadingState must already be set, since it decides the button and the progress
// view.
void MTXStoreViewController::showMessage(std::optional<std::string> const& message, bool dismiss) {
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller)
        return;
    if (!message) {
        if (msgView) {
            controller->m_bLoadStoreFirstTime = false;
            // A download whose alert is not yet on the screen keeps its state, unless loading is
            // being stopped by force. In all other cases closing the alert ends the waiting.
            bool const downloadPending = controller->loadingState == kStoreDownloading &&
                                         !msgView->isShown() && !controller->m_ForceStopLoading;
            msgView->dismiss(-1);
            if (!downloadPending)
                controller->loadingState = kStoreWaitingNothing;
            msgView.reset();
        }
        return;
    }
    if (msgView) {
        msgView->dismiss(-1);
        msgView.reset();
    }
    // Records what a press on the new alert will mean: on a waiting message it cancels the
    // request, on a notice it only closes it. alertClicked reads it.
    requestCancelled = !dismiss;
    // Negative numbers are dropped, so an alert taken down by the code with -1 is not mistaken for
    // a press by the user.
    auto const onButton = [this](int button) {
        if (button >= 0)
            alertClicked(button);
    };
    int const state = controller->loadingState;
    bool const restoringDownloads = state == kStoreRestoring && restoreDownloading;
    if (!dismiss) {
        // A purchase in progress cannot be cancelled, nor can a restore before its downloads have
        // begun. Those alerts have no button and stay until the code closes them.
        bool const cancellable =
            state != kStorePurchasing && (restoringDownloads || state != kStoreRestoring);
        msgView = cancellable ? std::make_shared<platform::ui::AlertView>(
                                    "", *message + "\n\n\n",
                                    std::vector<std::string>{buttonTitle("Cancel")}, onButton)
                              : std::make_shared<platform::ui::AlertView>(
                                    "", *message, std::vector<std::string>{}, onButton);
        auto accessory = std::make_shared<View>(Rect{0, 0, 280, 110});
        // Downloads have a percentage, so they get the bar; other waits get the spinner. The fill
        // view is reused and goes back to zero width, or it would start at the last download's
        // level.
        if (state == kStoreDownloading || restoringDownloads) {
            accessory->addSubview(loadingBar);
            fillBar->setFrame({kProgressBarAt.x, kProgressBarAt.y, 0, fillBar->frame().height});
            accessory->addSubview(fillBar);
        } else {
            auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>(
                platform::ui::ActivityIndicatorStyle::WhiteLarge);
            spinner->setFrame(kSpinnerAt);
            spinner->startAnimating();
            accessory->addSubview(spinner);
        }
        msgView->setAccessoryView(accessory);
    } else if (controller->m_bLowVersionMessage) {
        // The version text goes into a label of its own, with a small font and up to eight lines,
        // while the alert's own text holds only blank lines.
        msgView = std::make_shared<platform::ui::AlertView>(
            "", "\n\n\n\n\n", std::vector<std::string>{buttonTitle("Close")}, onButton);
        auto label = std::make_shared<Label>(Rect{10, 0, 260, 160}, *message);
        label->setFont(Font::named("Helvetica", 13));
        label->setNumberOfLines(8);
        label->setAlignment(platform::ui::TextAlignment::Left);
        label->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
        label->setTextColor(Color::white());
        label->setBackgroundColor(Color::clear());
        auto accessory = std::make_shared<View>(Rect{0, 0, 280, 160});
        accessory->addSubview(label);
        msgView->setAccessoryView(accessory);
        controller->m_bLoadStoreFirstTime = false;
    } else {
        msgView = std::make_shared<platform::ui::AlertView>(
            "", *message, std::vector<std::string>{buttonTitle("Dismiss")}, onButton);
        // Once a notice has been shown, a later Cancel no longer counts as giving up the first
        // load, which would close the store.
        controller->m_bLoadStoreFirstTime = false;
    }
    if (controller->window)
        msgView->show(*controller->window);
    // The download ended before its alert came up: nothing is left to wait for.
    if (itemDownloaded_ && controller->loadingState == kStoreDownloading && !dismiss) {
        msgView->dismiss(-1);
        msgView.reset();
        controller->loadingState = kStoreWaitingNothing;
    }
}

// Each alert made here has at most one button, so its number is not needed; requestCancelled tells
// what the press meant.
void MTXStoreViewController::alertClicked(int /*button*/) {
    // The local reference keeps the controller alive: MTXStore_ExitFromStore drops the global one,
    // and the flags are still written afterwards.
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller)
        return;
    msgView.reset();
    controller->m_bLowVersionMessage = false;
    if (requestCancelled) {
        // Emptied before the request is cancelled, so that a late result cannot start the next
        // restored item.
        clearRestoreList();
        restoreDownloading = false;
        // Nothing waits for the request any more: its failure event is not a message.
        controller->loadingState = kStoreWaitingNothing;
        CancelNetworkRequest(controller->m_currRequestId);
        // Cancelling the very first load leaves nothing to show, so the store closes; a later
        // Cancel goes back to the list already loaded.
        if (controller->m_bLoadStoreFirstTime) {
            controller->m_bExitFromStore = true;
            MTXStore_ExitFromStore();
        } else {
            loadMtxProductsList();
        }
    } else if (controller->m_bLowVersionError) {
        controller->m_bExitFromStore = true;
        MTXStore_ExitFromStore();
    }
    controller->m_ForceStopLoading = false;
    controller->loadingState = kStoreWaitingNothing;
}

// One tick of the screen. The ticker bar and the description move even without a controller; the
// progress bar needs one for its loading state.
void MTXStoreViewController::update() {
    if (navBar)
        navBar->update();
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    ++frameCounter;
    // At 0.025 seconds a tick, 82 ticks make one step about every two seconds. The selection is
    // tested because descTextView still points to the last description after its panel has closed.
    if (descTextView && selection && frameCounter % kDescriptionTicks == 0) {
        float const line = descLineHeight();
        float const top = scrollsFromHalfLine() ? line / 2 + 1 : 0;
        float const early = scrollsFromHalfLine() ? line : 0;
        float const offset = descTextView->contentOffset().y;
        float const shown = descTextView->bounds().height;
        // Moves on by a line until the end of the text is visible, then goes back to the top. With
        // 300 points of text, 251 visible, a step of 15 and a start at 0, the offsets are 0, 15,
        // 30, 45, 60 and then 0 again.
        if (offset + shown < descMsgHeight - early)
            descTextView->setContentOffset({0, offset + line});
        else
            descTextView->setContentOffset({0, top});
    }
    if (!controller || !fillBar)
        return;
    int const state = controller->loadingState;
    if (state == kStoreDownloading || (state == kStoreRestoring && restoreDownloading)) {
        // The percentage is held between 0 and 100, so the fill never leaves its bar. At 45
        // percent an image 200 points wide is drawn 90 points wide.
        int const percent = std::min(GetPercentDownloaded(dItemSellId), 100);
        float const full = fillBar->image() ? float(fillBar->image()->width) : 0;
        fillBar->setFrame({kProgressBarAt.x, kProgressBarAt.y,
                           static_cast<float>(std::max(percent, 0)) * full / 100,
                           fillBar->frame().height});
    }
}

// Shows a page held in memory, replacing any page already open. It covers everything below the
// navigation bar, the category bar included (768 - 44 = 724 points), which leaves the bar's Back
// button as the way out.
void MTXStoreViewController::displayWebViewFromData(std::string const& html) {
    hideWebView();
    webView = std::make_shared<platform::ui::WebView>(Rect{
        0, 44, static_cast<float>(MAIN_SCREEN_WIDTH), static_cast<float>(MAIN_SCREEN_HEIGHT - 44)});
    webView->setBackgroundColor(Color::lightGray());
    webView->setDelegate(this);
    navBar->showingInGameBrowser = false;
    navBar->showBackOnly();
    view()->addSubview(webView);
    webView->loadHTMLString(html);
}

void MTXStoreViewController::displayWebView(std::string const& url) {
    hideWebView();
    webView = std::make_shared<platform::ui::WebView>(Rect{
        0, 44, static_cast<float>(MAIN_SCREEN_WIDTH), static_cast<float>(MAIN_SCREEN_HEIGHT - 44)});
    // Set before the load starts, so that shouldStartLoad can judge the first request as well.
    webView->setDelegate(this);
    navBar->showingInGameBrowser = false;
    navBar->showBackOnly();
    view()->addSubview(webView);
    webView->loadRequest(url);
}

void MTXStoreViewController::hideWebView() {
    if (!webView)
        return;
    // The delegate goes first, so that stopping the load cannot call back into this screen.
    webView->setDelegate(nullptr);
    webView->stopLoading();
    webView->removeFromSuperview();
    webView.reset();
}

bool MTXStoreViewController::shouldStartLoad(platform::ui::WebView& /*view*/,
                                             std::string const& url, int navigationType) {
    // Links leave the application only through the platform's opener (http and https).
    if (isAppStoreLink(url)) {
        platform::openUrl(url);
        return false;
    }
    // Only links clicked in the help page are handed to the platform's opener; other navigation
    // that is not a store link loads in this view. Returning false leaves the present page where
    // it is.
    if (navigationType == platform::ui::WEB_NAVIGATION_LINK_CLICKED && navBar->showingHelp) {
        platform::openUrl(url);
        navBar->showingInGameBrowser = true;
        return false;
    }
    return true;
}
