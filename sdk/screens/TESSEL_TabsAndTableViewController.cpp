/*
 * Provides the base for screens with two tabs, an edit or back button and a table that can be
 * pulled down to refresh. loadView builds or loads the views and connects the table to the screen;
 * touches come back through performAction, and scrolling through the drag callbacks. A pull far
 * enough starts a reload on screens that also implement TESSEL_ReloadingDataSource, and
 * mReloadingTable blocks further pulls until dataSourceDidFinishLoadingNewData or synchingDone
 * ends it. The header view keeps its own status and texts, and the screen tells it when to change.
 */
#include "sdk/screens/TESSEL_TabsAndTableViewController.h"

#include "platform/foundation/Locale.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

using platform::ui::Button;
using platform::ui::ControlEvent;
using platform::ui::EdgeInsets;
using platform::ui::IndexPath;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::View;

namespace {

// These names tie the layout to the outlet table near the end of the file. A layout registered
// from elsewhere has to use the same strings, or loadView falls back to the built-in one.
constexpr char OUTLET_LEFT_TAB[] = "mLeftTabBtnView";
constexpr char OUTLET_RIGHT_TAB[] = "mRightTabBtnView";
constexpr char OUTLET_EDIT_BACK_TAB[] = "mEditBackTabBtnView";
constexpr char OUTLET_TAB_BAR[] = "mTabBarImgView";
constexpr char OUTLET_COUNTER[] = "mRightCounter";
constexpr char OUTLET_TABLE[] = "mMainTableView";
constexpr char OUTLET_CONTENT[] = "mContentView";
constexpr char ACTION_LEFT_TAB[] = "leftTabPressed:";
constexpr char ACTION_RIGHT_TAB[] = "rightTabPressed:";
constexpr char ACTION_EDIT_BACK_TAB[] = "editBackTabPressed:";
constexpr char ACTION_TAB_DOWN[] = "tabTouchDown:";
constexpr char ACTION_TAB_EXIT[] = "tabDragExit:";
constexpr char ACTION_TAB_ENTER[] = "tabDragEnter:";

constexpr char OUTLET_LAST_UPDATE[] = "mLastUpdateTimeLblView";
constexpr char OUTLET_STATUS[] = "mStatusLblView";
constexpr char OUTLET_ACTIVITY[] = "mActivityView";

constexpr float WIDTH = 320;
constexpr float HEIGHT = 400;
// The root places every screen with its top strip under the navigation bar (or above the
// phone's landscape screen): the tabs lie between that strip and the list, which keeps its
// place (the screens size their lists from it).
constexpr float TOP_STRIP = 22;
constexpr float CONTENT_TOP = 44;
// 44 - 22 = 22, so the tabs fill exactly the space between the see-through strip and the content.
constexpr float TAB_BAR_HEIGHT = CONTENT_TOP - TOP_STRIP;
// Across the 320 width the left tab covers 4 to 128, the right tab 130 to 254 and the edit button
// 258 to 316, so none of them overlap.
constexpr Rect LEFT_TAB{4, TOP_STRIP, 124, TAB_BAR_HEIGHT};
constexpr Rect RIGHT_TAB{130, TOP_STRIP, 124, TAB_BAR_HEIGHT};
constexpr Rect EDIT_BACK_TAB{258, TOP_STRIP + 1, 58, TAB_BAR_HEIGHT - 2};
constexpr float BADGE = 26;
constexpr float HEADER_HEIGHT = 60;
constexpr double RELOAD_SHOW_SECONDS = 0.2;
constexpr double RELOAD_END_SECONDS = 0.3;
// Both factors scale the title's line height in layoutRightTabTitle. For the tabs' 14 point font
// that height is 16.8, so the width limits are 13.44 when a number is set and 15.12 when the
// screen appears.
constexpr float COUNTER_FACTOR = 0.8f;
constexpr float APPEAR_FACTOR = 0.9f;

// Has to match the marker in the last-update text; setMLastUpdateDate puts the formatted time in
// its place.
constexpr char LAST_UPDATE_PLACEHOLDER[] = "%TIME%";

std::shared_ptr<Button> tabButton(Rect frame) {
    auto tab = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    tab->setBackgroundImage(platform::ui::imageNamed("list_tab.png"));
    tab->setBackgroundImage(platform::ui::imageNamed("list_tab_selected.png"),
                            platform::ui::ControlState::Selected);
    tab->setTitleFont(platform::ui::Font::boldSystem(14));
    tab->setTitleColor(TESSEL_TableViewCell::TEXT_LIGHT);
    tab->setTitleColor(platform::ui::Color::white(), platform::ui::ControlState::Selected);
    // Top 2 and bottom -2 move the title down by 2 without changing the height of its box.
    // layoutRightTabTitle keeps this pair when it replaces the side insets.
    tab->setContentEdgeInsets({2, 0, -2, 0});
    return tab;
}

// The press is bound to a release inside, so a finger that leaves the tab before lifting changes
// its look but does not switch tabs.
void wireTab(platform::ui::LayoutBuilder& b, Button& tab, char const* pressed) {
    b.action(tab, ControlEvent::TouchUpInside, pressed);
    b.action(tab, ControlEvent::TouchDown, ACTION_TAB_DOWN);
    b.action(tab, ControlEvent::TouchDragExit, ACTION_TAB_EXIT);
    b.action(tab, ControlEvent::TouchDragEnter, ACTION_TAB_ENTER);
}

void buildTabsAndTableLayout(platform::ui::LayoutBuilder& b) {
    // The top strip stays see-through: on the tablet the screen lies over the lower half of
    // the navigation bar, whose title must show. The tab bar and the content fill the rest.
    auto view = std::make_shared<View>(Rect{0, 0, WIDTH, HEIGHT});
    // The first top-level view is the one loadView takes as the screen's view.
    b.top(view);

    auto bar = std::make_shared<platform::ui::ImageView>(
        Rect{0, TOP_STRIP, WIDTH, TAB_BAR_HEIGHT}, platform::ui::imageNamed("list_tab_bar.png"));
    view->addSubview(bar);
    b.outlet(OUTLET_TAB_BAR, bar);

    auto left = tabButton(LEFT_TAB);
    view->addSubview(left);
    b.outlet(OUTLET_LEFT_TAB, left);
    wireTab(b, *left, ACTION_LEFT_TAB);
    auto right = tabButton(RIGHT_TAB);
    view->addSubview(right);
    b.outlet(OUTLET_RIGHT_TAB, right);
    wireTab(b, *right, ACTION_RIGHT_TAB);

    auto editBack = std::make_shared<Button>(platform::ui::ButtonType::Custom, EDIT_BACK_TAB);
    editBack->setBackgroundImage(platform::ui::imageNamed("list_tab.png"));
    editBack->setTitleFont(platform::ui::Font::boldSystem(13));
    editBack->setTitleColor(platform::ui::Color::white());
    editBack->setTitleColor(TESSEL_TableViewCell::TEXT_DIM, platform::ui::ControlState::Disabled);
    // The layout's own title, shown dimmed while a screen keeps the tab off.
    editBack->setTitle(TESSEL_Text(TESSEL_NEWS_EDIT_STR));
    view->addSubview(editBack);
    b.outlet(OUTLET_EDIT_BACK_TAB, editBack);
    b.action(*editBack, ControlEvent::TouchUpInside, ACTION_EDIT_BACK_TAB);

    // The badge sits on the right tab's top right corner.
    std::shared_ptr<TESSEL_CounterView> counter = TESSEL_CounterView::counterViewFromNib();
    // The screen needs a counter in any case, since setRightTabNumber dereferences it without a
    // check, so a plain one is made when the layout gives none.
    if (!counter)
        counter = std::make_shared<TESSEL_CounterView>();
    // x is 130 + 124 - 26 + 2 = 230 and y is 20, so the badge reaches 2 past the tab's right edge
    // at 254 and 2 above its top at 22.
    counter->setFrame({RIGHT_TAB.x + RIGHT_TAB.width - BADGE + 2, RIGHT_TAB.y - 2, BADGE, BADGE});
    view->addSubview(counter);
    b.outlet(OUTLET_COUNTER, counter);

    auto content = std::make_shared<View>(Rect{0, CONTENT_TOP, WIDTH, HEIGHT - CONTENT_TOP});
    content->setBackgroundColor(TESSEL_TableViewCell::ROW_FACE);
    view->addSubview(content);
    b.outlet(OUTLET_CONTENT, content);

    // The frame is in the content view's coordinates: it starts at 0 and fills the whole height of
    // 400 - 44 = 356.
    auto table = std::make_shared<TableView>(Rect{0, 0, WIDTH, HEIGHT - CONTENT_TOP});
    table->setBackgroundColor(TESSEL_TableViewCell::ROW_FACE);
    table->setSeparatorStyle(platform::ui::SeparatorStyle::None);
    table->setContentInset({TESSEL_TabsAndTableViewController::RESTING_INSET_TOP, 0, 0, 0});
    content->addSubview(table);
    b.outlet(OUTLET_TABLE, table);
    // The counter stays over the tab it belongs to.
    view->bringSubviewToFront(counter.get());
}

void registerHeaderLayout() {
    // The static's initializer runs once, so making another header does not register the built-in
    // layout again over one that has since been registered under the same name.
    static bool const registered = [] {
        platform::ui::registerLayout(
            TESSEL_UpdateTableHeaderView::LAYOUT_NAME, {}, [](platform::ui::LayoutBuilder& b) {
                auto header = std::make_shared<TESSEL_UpdateTableHeaderView>(
                    Rect{0, 0, WIDTH, HEADER_HEIGHT});
                auto status = TESSEL_TableViewCell::rowLabel({60, 12, WIDTH - 80, 18},
                                                             platform::ui::Font::boldSystem(14),
                                                             platform::ui::Color::white());
                auto last = TESSEL_TableViewCell::rowLabel({60, 32, WIDTH - 80, 16},
                                                           platform::ui::Font::system(12),
                                                           TESSEL_TableViewCell::TEXT_LIGHT);
                for (auto const& label : {status, last}) {
                    label->setAdjustsFontSizeToFitWidth(true);
                    label->setMinimumFontSize(9);
                }
                auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>(
                    platform::ui::ActivityIndicatorStyle::White);
                spinner->setFrame({22, 20, 20, 20});
                header->addSubview(status);
                header->addSubview(last);
                header->addSubview(spinner);
                // headerViewFromNib loads the layout without an owner, so a second builder owned
                // by the header itself is needed to fill the header's outlets.
                platform::ui::LayoutBuilder own(header.get());
                own.outlet(OUTLET_STATUS, status);
                own.outlet(OUTLET_LAST_UPDATE, last);
                own.outlet(OUTLET_ACTIVITY, spinner);
                b.top(header);
            });
        return true;
    }();
    (void)registered;
}

// The date in the user's language's short date and time style.
std::string shortDateAndTime(double secondsSinceEpoch) {
    // Rounds down rather than toward zero, which makes a difference before the epoch: -0.5 becomes
    // -1 and not 0.
    time_t const at = static_cast<time_t>(std::floor(secondsSinceEpoch));
    std::tm local{};
    if (!localtime_r(&at, &local))
        return std::string();
    // tm_year counts from 1900, so 2024 is held as 124 and gives 24.
    int const year = local.tm_year % 100;
    char text[48];
    // This is the platform's preferred language, not the string manager's current one, so the
    // date's style and the text around it come from separate settings.
    std::string const language = platform::preferredLanguage();
    if (language.empty() || language == "en") {
        // Hours 0 and 12 both show as 12, and 13 shows as 1. In this branch 5 March 2024 at 14:07
        // reads "3/5/24, 2:07 PM".
        int const hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        std::snprintf(text, sizeof text, "%d/%d/%02d, %d:%02d %s", local.tm_mon + 1, local.tm_mday,
                      year, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    } else if (language == "de") {
        // The same moment reads "05.03.24, 14:07" here.
        std::snprintf(text, sizeof text, "%02d.%02d.%02d, %02d:%02d", local.tm_mday,
                      local.tm_mon + 1, year, local.tm_hour, local.tm_min);
    } else if (language == "ja" || language == "zh" || language == "ko") {
        // Year first and in full: "2024/03/05 14:07".
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    } else {
        // Languages not named above get the day first on a 24-hour clock: "05/03/24 14:07".
        std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", local.tm_mday,
                      local.tm_mon + 1, year, local.tm_hour, local.tm_min);
    }
    return text;
}

}  // namespace

// ---- The pull-to-refresh header

std::shared_ptr<TESSEL_UpdateTableHeaderView> TESSEL_UpdateTableHeaderView::headerViewFromNib() {
    registerHeaderLayout();
    std::vector<std::shared_ptr<View>> const top = platform::ui::loadLayout(LAYOUT_NAME, nullptr);
    // The header must be the layout's first view.
    return top.empty() ? nullptr
                       : std::dynamic_pointer_cast<TESSEL_UpdateTableHeaderView>(top.front());
}

void TESSEL_UpdateTableHeaderView::initialize(platform::ui::Color textColor) {
    Rect place = frame();
    place.x = 0;
    // Parks the header just above the table's first row, at y -60 for the built-in height of 60,
    // so it comes into sight only when the table is pulled down.
    place.y = -place.height;
    setFrame(place);
    setStatus(STATUS_PULL);
    for (auto* label : {mLastUpdateTimeLblView.get(), mStatusLblView.get()}) {
        if (label)
            label->setTextColor(textColor);
    }
}

// A status outside the three known ones leaves the text as it was but is still stored, and
// getStatus is what the scroll callback decides by.
void TESSEL_UpdateTableHeaderView::setStatus(int status) {
    std::optional<TESSEL_StringKey> key;
    switch (status) {
        case STATUS_RELEASE:
            key = TESSEL_NEWS_RELEASE_TO_UPDATE_STR;
            break;
        case STATUS_PULL:
            key = TESSEL_NEWS_PULLDOWN_TO_UPDATE_STR;
            break;
        case STATUS_LOADING:
            key = TESSEL_PROFILE_SETTINGS_LOADING_STR;
            break;
        default:
            break;
    }
    // The label may be absent in a replaced layout; the status is recorded all the same.
    if (key && mStatusLblView)
        mStatusLblView->setText(TESSEL_Text(*key));
    mCurrentStatus = status;
}

void TESSEL_UpdateTableHeaderView::toggleActivityView(bool on) {
    if (on) {
        if (mActivityView)
            mActivityView->startAnimating();
        setStatus(STATUS_LOADING);
    } else if (mActivityView) {
        // Switching off stops the spinner but leaves the loading status and its text, so the
        // caller has to set the next status itself.
        mActivityView->stopAnimating();
    }
}

// An empty date shows the "never updated" text. The date is kept even when the layout has no label
// for it.
void TESSEL_UpdateTableHeaderView::setMLastUpdateDate(std::optional<double> secondsSinceEpoch) {
    mLastUpdateDate = secondsSinceEpoch;
    if (mLastUpdateTimeLblView) {
        if (secondsSinceEpoch) {
            std::string text = TESSEL_Text(TESSEL_NEWS_LAST_UPDATE_STR);
            std::string const time = shortDateAndTime(*secondsSinceEpoch);
            std::string_view const placeholder = LAST_UPDATE_PLACEHOLDER;
            // Continues behind the inserted time, so the time itself is not searched for the
            // marker.
            for (size_t at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at + time.size()))
                text.replace(at, placeholder.size(), time);
            mLastUpdateTimeLblView->setText(text);
        } else {
            mLastUpdateTimeLblView->setText(TESSEL_Text(TESSEL_NEWS_LASTUPDATE_NEVER_STR));
        }
    }
    // Setting the same status again reads its text afresh, which brings the status line into the
    // current language along with the date line.
    setStatus(mCurrentStatus);
}

// One table serves both outletNames and setOutlet, so a new outlet needs only a row here. The
// string constants must be the ones the header's layout uses.
constexpr OutletTable UPDATE_TABLE_HEADER_VIEW_OUTLETS{
    outletRow(OUTLET_LAST_UPDATE, &TESSEL_UpdateTableHeaderView::mLastUpdateTimeLblView),
    outletRow(OUTLET_STATUS, &TESSEL_UpdateTableHeaderView::mStatusLblView),
    outletRow(OUTLET_ACTIVITY, &TESSEL_UpdateTableHeaderView::mActivityView),
};

std::vector<std::string> TESSEL_UpdateTableHeaderView::outletNames() const {
    return UPDATE_TABLE_HEADER_VIEW_OUTLETS.names();
}

bool TESSEL_UpdateTableHeaderView::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return UPDATE_TABLE_HEADER_VIEW_OUTLETS.set(*this, name, std::move(view));
}

// ---- The screen

TESSEL_TabsAndTableViewController::TESSEL_TabsAndTableViewController(std::string layoutName)
    : mNibName(std::move(layoutName)) {}

TESSEL_TabsAndTableViewController::~TESSEL_TabsAndTableViewController() {
    // The table outlives nothing of the screen's: it must not call back into it.
    if (mMainTableView) {
        mMainTableView->setDataSource(nullptr);
        mMainTableView->setDelegate(nullptr);
        mMainTableView->setScrollDelegate(nullptr);
    }
}

void TESSEL_TabsAndTableViewController::loadView() {
    std::vector<std::shared_ptr<View>> top =
        platform::ui::loadOwnLayout(mNibName, this, buildTabsAndTableLayout);
    // Later methods dereference these outlets without checks, so one missing outlet rejects the
    // whole layout. The tab bar picture is not tested, which lets a layout leave it out.
    if (top.empty() || !mLeftTabBtnView || !mRightTabBtnView || !mEditBackTabBtnView ||
        !mMainTableView || !mContentView || !mRightCounter) {
        // A layout registered under the name without the base's outlets: the built-in one.
        mLeftTabBtnView.reset();
        // Clearing what the rejected layout filled in keeps its views from mixing with those of
        // the built-in layout.
        mRightTabBtnView.reset();
        mEditBackTabBtnView.reset();
        mTabBarImgView.reset();
        mRightCounter.reset();
        mMainTableView.reset();
        mContentView.reset();
        platform::ui::LayoutBuilder builder(this);
        buildTabsAndTableLayout(builder);
        top = builder.topLevel();
    }
    setView(top.front());
    mMainTableView->setDataSource(this);
    mMainTableView->setDelegate(this);
    mMainTableView->setScrollDelegate(this);
}

void TESSEL_TabsAndTableViewController::viewDidLoad() {
    TESSELUIViewController::viewDidLoad();
    mLeftTabBtnView->setTitle(getLeftTabName());
    mRightTabBtnView->setTitle(getRightTabName());
    // The header may be null when its registered layout does not begin with one, so the other
    // methods test it before use.
    mUpdateHeaderView = TESSEL_UpdateTableHeaderView::headerViewFromNib();
    if (mUpdateHeaderView) {
        // Without a root to ask for the colour, the header uses the light text colour of the rows.
        platform::ui::Color const textColor = mRootControllerDelegate
                                                  ? mRootControllerDelegate->getCustomTextColor()
                                                  : TESSEL_TableViewCell::TEXT_LIGHT;
        mUpdateHeaderView->initialize(textColor);
        // As a subview of the table the header scrolls with the rows, which is what lets a pull
        // uncover it.
        mMainTableView->addSubview(mUpdateHeaderView);
    }
}

void TESSEL_TabsAndTableViewController::viewWillAppear(bool animated) {
    // Called for its effect: it makes sure the view is loaded, because the outlets used below are
    // null until then. The tab and number methods begin the same way.
    view();
    TESSELUIViewController::viewWillAppear(animated);
    // The names are read again at each appearance, so a change of language or of the names while
    // the screen was hidden shows up.
    mLeftTabBtnView->setTitle(getLeftTabName());
    mRightTabBtnView->setTitle(getRightTabName());
    layoutRightTabTitle(APPEAR_FACTOR, std::nullopt);
    for (IndexPath const& path : mMainTableView->indexPathsForVisibleRows()) {
        // Rows of other classes, or paths that have no cell, fail the cast and are passed over.
        if (auto* row = dynamic_cast<TESSEL_TableViewCell*>(mMainTableView->cellForRow(path)))
            row->viewWillAppear(animated);
    }
}

void TESSEL_TabsAndTableViewController::leftTabPressed(View* /*sender*/) {
    view();
    // The two tabs are set as a pair so that exactly one is selected afterwards. Only the look
    // changes here; no rows are loaded.
    mLeftTabBtnView->setSelected(true);
    mRightTabBtnView->setSelected(false);
}

void TESSEL_TabsAndTableViewController::rightTabPressed(View* /*sender*/) {
    view();
    mRightTabBtnView->setSelected(true);
    mLeftTabBtnView->setSelected(false);
}

void TESSEL_TabsAndTableViewController::setEditBackTabState(int state) {
    view();
    if (state == EDIT_BACK_EDIT) {
        mEditBackTabBtnView->setTitle(TESSEL_Text(TESSEL_NEWS_EDIT_STR));
        mEditBackTabBtnView->setEnabled(true);
    } else if (state == EDIT_BACK_BACK) {
        mEditBackTabBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_BACK_STR));
        mEditBackTabBtnView->setEnabled(true);
    } else {
        // Any other state switches the button off and keeps its last title, so a screen that
        // disables it still shows the word it had.
        mEditBackTabBtnView->setEnabled(false);
    }
    mEditBackTabState = state;
}

void TESSEL_TabsAndTableViewController::setRightTabNumber(int n) {
    view();
    mRightCounter->setLblValue(n);
    // The title is laid out again with each number, because room for the badge is needed only
    // while the number is above zero.
    layoutRightTabTitle(COUNTER_FACTOR, n);
}

// Adjusts the side insets of the right tab's title. With a number it may make room for the badge
// on the right; without one, as when the screen appears, it only nudges a wide title from the
// left.
void TESSEL_TabsAndTableViewController::layoutRightTabTitle(float factor,
                                                            std::optional<int> counterNumber) {
    Button& tab = *mRightTabBtnView;
    // The title's box: the button less its insets, one line of the title's font high.
    EdgeInsets const insets = tab.contentEdgeInsets();
    // The current insets count: a tab 124 wide measures its title in 124, but in 116 once an
    // earlier call has set the badge's 8.
    float const boxWidth = tab.frame().width - insets.left - insets.right;
    float const lineHeight = tab.titleFont().size * 1.2f;
    platform::ui::Size const measured =
        platform::ui::measureText(getRightTabName(), tab.titleFont(), {boxWidth, lineHeight},
                                  platform::ui::LineBreakMode::WordWrap);
    // As the device's lays it out: the width is weighed against the title's height.
    bool const wide = measured.width > lineHeight * factor;
    if (counterNumber) {
        // With a 14 point title 60 wide, 60 exceeds 16.8 * 0.8 = 13.44, so the number 3 gives a
        // right inset of 8, while 0 takes it back to 0.
        bool const makeRoom = *counterNumber > 0 && wide;
        tab.setContentEdgeInsets({2, 0, -2, makeRoom ? 8.0f : 0.0f});
    } else {
        tab.setContentEdgeInsets({2, wide ? 1.0f : 0.0f, -2, 0});
    }
}

void TESSEL_TabsAndTableViewController::synchingDone() {
    // Stamps the time of success before ending the reload. A reload that ends without new data can
    // call dataSourceDidFinishLoadingNewData directly and keep the old time.
    if (mUpdateHeaderView)
        mUpdateHeaderView->setMLastUpdateDate(TrackingWallClock());
    dataSourceDidFinishLoadingNewData();
}

void TESSEL_TabsAndTableViewController::dataSourceDidFinishLoadingNewData() {
    // Lets the next drag arm a refresh again; while the flag is set the drag callbacks do nothing.
    mReloadingTable = false;
    if (mMainTableView)
        mMainTableView->setContentInset({RESTING_INSET_TOP, 0, 0, 0}, RELOAD_END_SECONDS);
    if (mUpdateHeaderView) {
        // Needed alongside the call below, which stops the spinner but would leave the loading
        // text in place.
        mUpdateHeaderView->setStatus(TESSEL_UpdateTableHeaderView::STATUS_PULL);
        mUpdateHeaderView->toggleActivityView(false);
    }
}

void TESSEL_TabsAndTableViewController::showReloadAnimationAnimated(bool animated) {
    // Set before the inset changes, so scroll callbacks that arrive during the reload do not alter
    // the header's loading status.
    mReloadingTable = true;
    if (mUpdateHeaderView)
        mUpdateHeaderView->toggleActivityView(true);
    if (!mMainTableView)
        return;
    // The larger top inset is meant to hold the header in view until the reload ends, when the
    // resting inset returns.
    EdgeInsets const reloading{RELOADING_INSET_TOP, 0, 0, 0};
    if (animated)
        mMainTableView->setContentInset(reloading, RELOAD_SHOW_SECONDS);
    else
        mMainTableView->setContentInset(reloading, false);
}

void TESSEL_TabsAndTableViewController::orientationChanged() {
    reloadData();
}

int TESSEL_TabsAndTableViewController::numberOfRows(TableView& /*table*/, int /*section*/) {
    // The base shows an empty table, which is why cellForRow may return null; a screen that
    // reports rows has to override both.
    return 0;
}

std::shared_ptr<platform::ui::TableViewCell> TESSEL_TabsAndTableViewController::cellForRow(
    TableView& /*table*/, IndexPath /*path*/) {
    return nullptr;
}

// ---- Pull-to-refresh

void TESSEL_TabsAndTableViewController::scrollViewWillBeginDragging(
    platform::ui::ScrollView& /*view*/) {
    // Arms the header for this drag. scrollViewDidScroll ignores movement that no drag has armed,
    // such as scrolling done by code.
    if (!mReloadingTable)
        mCheckForRefresh = true;
}

void TESSEL_TabsAndTableViewController::scrollViewDidScroll(platform::ui::ScrollView& view) {
    if (mReloadingTable || !mCheckForRefresh || !mUpdateHeaderView)
        return;
    // Negative while the table is pulled down past its top, so a longer pull gives a smaller
    // number.
    float const offset = view.contentOffset().y;
    int const status = mUpdateHeaderView->getStatus();
    // Changes the text only when the limit is crossed. If REFRESH_PULL were 50, an offset of -51
    // would ask for a release and -49 would go back to the pull text; an offset of 0 or more
    // leaves the status alone.
    if (status == TESSEL_UpdateTableHeaderView::STATUS_RELEASE && offset > -REFRESH_PULL &&
        offset < 0)
        mUpdateHeaderView->setStatus(TESSEL_UpdateTableHeaderView::STATUS_PULL);
    else if (status != TESSEL_UpdateTableHeaderView::STATUS_RELEASE && offset < -REFRESH_PULL)
        mUpdateHeaderView->setStatus(TESSEL_UpdateTableHeaderView::STATUS_RELEASE);
}

void TESSEL_TabsAndTableViewController::scrollViewDidEndDragging(platform::ui::ScrollView& view,
                                                                 bool /*decelerate*/) {
    if (mReloadingTable)
        return;
    // Decided by the offset at the moment of release and not by the header's status, so it works
    // without a header too.
    if (view.contentOffset().y <= -REFRESH_PULL) {
        // The refresh is optional for derived screens: one that does not implement this interface
        // fails the cast, and the pull has no effect.
        if (auto* source = dynamic_cast<TESSEL_ReloadingDataSource*>(this)) {
            // Must come before the source is called. A source that finishes at once ends the
            // reload inside that call, and starting the animation afterwards would leave the table
            // marked as reloading.
            showReloadAnimationAnimated(true);
            // A pull shows no loading popup.
            source->reloadTableViewDataSource(false);
        }
    }
    // Disarms the header, so the table's movement after the finger lifts no longer changes its
    // text.
    mCheckForRefresh = false;
}

// ---- Layout

constexpr OutletTable TABS_AND_TABLE_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_LEFT_TAB, &TESSEL_TabsAndTableViewController::mLeftTabBtnView),
    outletRow(OUTLET_RIGHT_TAB, &TESSEL_TabsAndTableViewController::mRightTabBtnView),
    outletRow(OUTLET_EDIT_BACK_TAB, &TESSEL_TabsAndTableViewController::mEditBackTabBtnView),
    outletRow(OUTLET_TAB_BAR, &TESSEL_TabsAndTableViewController::mTabBarImgView),
    outletRow(OUTLET_COUNTER, &TESSEL_TabsAndTableViewController::mRightCounter),
    outletRow(OUTLET_TABLE, &TESSEL_TabsAndTableViewController::mMainTableView),
    outletRow(OUTLET_CONTENT, &TESSEL_TabsAndTableViewController::mContentView),
};

std::vector<std::string> TESSEL_TabsAndTableViewController::outletNames() const {
    // The same table fills the outlets in setOutlet, so the names announced here and the names
    // accepted there cannot drift apart.
    return TABS_AND_TABLE_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_TabsAndTableViewController::setOutlet(std::string const& name,
                                                  std::shared_ptr<View> view) {
    return TABS_AND_TABLE_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

// Receives the actions the layout wired up by name. The three presses go to their own methods,
// which derived screens can extend; the touch-tracking names act on whichever button sent them,
// and an unknown name does nothing.
void TESSEL_TabsAndTableViewController::performAction(std::string const& name, View& sender) {
    if (name == ACTION_LEFT_TAB) {
        leftTabPressed(&sender);
    } else if (name == ACTION_RIGHT_TAB) {
        rightTabPressed(&sender);
    } else if (name == ACTION_EDIT_BACK_TAB) {
        editBackTabPressed(&sender);
    } else if (auto* tab = dynamic_cast<Button*>(&sender)) {
        // The tab under the finger shows where the touch would go.
        if (name == ACTION_TAB_DOWN)
            tab->setSelected(false);
        else if (name == ACTION_TAB_EXIT)
            tab->setSelected(true);
        else if (name == ACTION_TAB_ENTER && tab->isHighlighted())
            tab->setSelected(false);
    }
}
