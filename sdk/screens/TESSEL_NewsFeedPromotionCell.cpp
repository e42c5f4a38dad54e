/*
 * Builds a promotion row whose single button either gets or launches the promoted item. The member
 * state decides the button's visibility, its title and which delegate method a tap calls, so
 * setButtonState is the place to change it. initialize starts the row in STATE_GET_IT, and
 * viewWillAppear applies the stored state again.
 */
#include "sdk/screens/TESSEL_NewsFeedPromotionCell.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;

namespace {

constexpr char OUTLET_GET_IT_LAUNCH[] = "mGetItLaunchBtnView";
constexpr char ACTION_GET_IT_LAUNCH[] = "getItLaunchPressed:";

void buildNewsFeedPromotionCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_NewsFeedPromotionCell;
    auto cell = std::make_shared<W>();
    platform::ui::LayoutBuilder own(cell.get());
    W::addSuperViews(*cell, own, W::HEIGHT, false);
    auto button = W::rowButton({58, 46, 100, 28});
    cell->addSubview(button);
    own.outlet(OUTLET_GET_IT_LAUNCH, button);
    own.action(*button, ControlEvent::TouchUpInside, ACTION_GET_IT_LAUNCH);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedPromotionCell::TESSEL_NewsFeedPromotionCell()
    : TESSEL_NewsFeedSuperCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedPromotionCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedPromotionCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable NEWS_FEED_PROMOTION_CELL_OUTLETS{
    outletRow(OUTLET_GET_IT_LAUNCH, &TESSEL_NewsFeedPromotionCell::mGetItLaunchBtnView),
};

std::vector<std::string> TESSEL_NewsFeedPromotionCell::outletNames() const {
    return NEWS_FEED_PROMOTION_CELL_OUTLETS.names(TESSEL_NewsFeedSuperCell::outletNames());
}

bool TESSEL_NewsFeedPromotionCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    // Names of this row's own table are tried first. The rest, such as the close button or the
    // labels, are connected by the base class.
    if (NEWS_FEED_PROMOTION_CELL_OUTLETS.contains(name))
        return NEWS_FEED_PROMOTION_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_NewsFeedSuperCell::setOutlet(name, std::move(view));
}

void TESSEL_NewsFeedPromotionCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_GET_IT_LAUNCH)
        getItLaunchPressed();
    else
        TESSEL_NewsFeedSuperCell::performAction(name, sender);
}

void TESSEL_NewsFeedPromotionCell::initialize() {
    TESSEL_NewsFeedSuperCell::initialize();
    setButtonState(STATE_GET_IT);
}

// Stores the state even when no button is connected, because getItLaunchPressed reads it later.
// For example 0 shows the button with the get-it title, 1 shows it with the launch title, and 2
// hides it and leaves its title as it was.
void TESSEL_NewsFeedPromotionCell::setButtonState(int buttonState) {
    state = buttonState;
    if (mGetItLaunchBtnView) {
        mGetItLaunchBtnView->setHidden(state == STATE_NO_BUTTON);
        if (state != STATE_NO_BUTTON)
            mGetItLaunchBtnView->setTitle(state != STATE_GET_IT
                                              ? TESSEL_Text(TESSEL_NEWS_LAUNCH_STR)
                                              : TESSEL_Text(TESSEL_NEWS_GET_IT_STR),
                                          ControlState::Normal);
    }
    // Stands outside the button check, so the flag is cleared for a row without a button too.
    mIsSelectable = false;
}

void TESSEL_NewsFeedPromotionCell::viewWillAppear(bool) {
    setButtonState(state);
}

void TESSEL_NewsFeedPromotionCell::getItLaunchPressed() {
    auto* const delegate = ownerAs<TESSEL_NewsFeedPromotionCellDelegate>();
    if (!delegate)
        return;
    // The same button serves both calls, so the stored state, not the title, picks the delegate
    // method.
    if (state == STATE_LAUNCH)
        delegate->newsFeedPromotionLaunch(mIndexPath);
    else
        delegate->newsFeedPromotionGetIt(mIndexPath);
}
