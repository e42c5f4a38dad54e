/*
 * A user row whose trailing control is an arrow, a get-it button or nothing. showGetIt and
 * setMoreButton each set both views and the selectable flag, so the later call decides how the row
 * looks. The views are null-checked, so a layout without one of them still works.
 */
#include "sdk/screens/TESSEL_NewsFeedCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;

namespace {

constexpr char OUTLET_GET_IT[] = "mGetItBtnView";
constexpr char ACTION_GET_IT[] = "getItPressed";

void buildNewsFeedCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_NewsFeedCell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_CommonUserCell::addCommonViews(*cell, own);
    auto getIt = std::make_shared<Button>(ButtonType::Custom, platform::ui::Rect{232, 30, 78, 24});
    getIt->setBackgroundImage(platform::ui::imageNamed("btn_gray_ex_large_on.png"),
                              ControlState::Normal);
    getIt->setTitleColor(Color::white());
    getIt->setTitleFont(platform::ui::Font::named("Arial", 12));
    // Hidden from the start, so a row shows no button until showGetIt is called.
    getIt->setHidden(true);
    cell->addSubview(getIt);
    own.outlet(OUTLET_GET_IT, getIt);
    own.action(*getIt, ControlEvent::TouchUpInside, ACTION_GET_IT);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedCell::TESSEL_NewsFeedCell() : TESSEL_CommonUserCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable NEWS_FEED_CELL_OUTLETS{
    outletRow(OUTLET_GET_IT, &TESSEL_NewsFeedCell::mGetItBtnView),
};

std::vector<std::string> TESSEL_NewsFeedCell::outletNames() const {
    // The base row's names are passed in, so the result covers the inherited outlets as well as
    // the button.
    return NEWS_FEED_CELL_OUTLETS.names(TESSEL_CommonUserCell::outletNames());
}

bool TESSEL_NewsFeedCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    // The table is asked first and other names go to the base row, so the view is moved along one
    // path only.
    if (NEWS_FEED_CELL_OUTLETS.contains(name))
        return NEWS_FEED_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_CommonUserCell::setOutlet(name, std::move(view));
}

void TESSEL_NewsFeedCell::performAction(std::string const& name, View&) {
    if (name == ACTION_GET_IT)
        getItPressed();
}

// Swaps the arrow for the button. The title is set here too, so the button has its text whether or
// not viewWillAppear has already run.
void TESSEL_NewsFeedCell::showGetIt() {
    if (mMoreImgView)
        mMoreImgView->setHidden(true);
    if (mGetItBtnView) {
        mGetItBtnView->setHidden(false);
        mGetItBtnView->setTitle(TESSEL_Text(TESSEL_NEWS_GET_IT_STR), ControlState::Normal);
    }
    mIsSelectable = false;
}

// Undoes an earlier showGetIt, which matters when a row is set up again for other content. With
// false, neither the arrow nor the button is shown.
void TESSEL_NewsFeedCell::setMoreButton(bool more) {
    if (mMoreImgView)
        mMoreImgView->setHidden(!more);
    if (mGetItBtnView)
        mGetItBtnView->setHidden(true);
    mIsSelectable = more;
}

// Refreshes the text even while the button is hidden, and leaves visibility alone.
void TESSEL_NewsFeedCell::viewWillAppear(bool) {
    if (mGetItBtnView)
        mGetItBtnView->setTitle(TESSEL_Text(TESSEL_NEWS_GET_IT_STR), ControlState::Normal);
}

void TESSEL_NewsFeedCell::getItPressed() {}
