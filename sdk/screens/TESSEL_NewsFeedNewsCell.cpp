/*
 * Builds a news row: the views shared by the update rows plus one button whose tap goes to the
 * row's owner. The layout connects the button under an outlet name and an action name, and
 * setOutlet and performAction recognise those names here and hand other names to the base class.
 * The button gets its title in viewWillAppear, which initialize also calls.
 */
#include "sdk/screens/TESSEL_NewsFeedNewsCell.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;

namespace {

constexpr char OUTLET_GO_TO[] = "mGoToBtnView";
constexpr char ACTION_GO_TO[] = "goToPressed:";

void buildNewsFeedNewsCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_NewsFeedNewsCell;
    auto cell = std::make_shared<W>();
    platform::ui::LayoutBuilder own(cell.get());
    W::addSuperViews(*cell, own, W::HEIGHT, false);
    auto button = W::rowButton({58, 46, 100, 28});
    cell->addSubview(button);
    own.outlet(OUTLET_GO_TO, button);
    // The tap comes back to performAction as this string. A name it doesn't match goes on to the
    // base class, which ignores names it doesn't know.
    own.action(*button, ControlEvent::TouchUpInside, ACTION_GO_TO);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedNewsCell::TESSEL_NewsFeedNewsCell() : TESSEL_NewsFeedSuperCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedNewsCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedNewsCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable NEWS_FEED_NEWS_CELL_OUTLETS{
    outletRow(OUTLET_GO_TO, &TESSEL_NewsFeedNewsCell::mGoToBtnView),
};

std::vector<std::string> TESSEL_NewsFeedNewsCell::outletNames() const {
    return NEWS_FEED_NEWS_CELL_OUTLETS.names(TESSEL_NewsFeedSuperCell::outletNames());
}

bool TESSEL_NewsFeedNewsCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    if (NEWS_FEED_NEWS_CELL_OUTLETS.contains(name))
        return NEWS_FEED_NEWS_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_NewsFeedSuperCell::setOutlet(name, std::move(view));
}

void TESSEL_NewsFeedNewsCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_GO_TO)
        goToPressed();
    else
        TESSEL_NewsFeedSuperCell::performAction(name, sender);
}

void TESSEL_NewsFeedNewsCell::initialize() {
    TESSEL_NewsFeedSuperCell::initialize();
    // The news screen's rowOf tells only reused rows viewWillAppear, so the title has to be set
    // here for a new one.
    viewWillAppear(false);
}

void TESSEL_NewsFeedNewsCell::viewWillAppear(bool) {
    if (mGoToBtnView)
        mGoToBtnView->setTitle(TESSEL_Text(TESSEL_NEWS_GO_TO_STR), ControlState::Normal);
}

void TESSEL_NewsFeedNewsCell::goToPressed() {
    // ownerAs gives null for an owner that doesn't implement this delegate, and the tap is then
    // dropped.
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedNewsCellDelegate>())
        delegate->newsFeedNewsGoTo(mIndexPath);
}
