/*
 * Builds the player's own profile header at two heights and hands its presses to the screen.
 * createCell registers a layout under the class's nib name and then asks for a cell of that name;
 * the layout makes the cell, lets the base add its views and puts the edit button and log-out link
 * beside them. The name strings tie the parts together: an outlet name leads through the table to
 * a member, and an action name comes back to performAction, which picks the handler. The handlers
 * pass the press to mDelegate when it is of the right type.
 */
#include "sdk/screens/TESSEL_ProfileInfoCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_LOGOUT[] = "mLogoutBtn";
constexpr char OUTLET_EDIT[] = "mEditButton";
constexpr char ACTION_EDIT[] = "editPressed:";
constexpr char ACTION_LOGOUT[] = "logoutPressed:";

// The cell gets a builder of its own, which takes the outlets and actions, while the outer one
// receives just the finished cell.
template <typename Cell>
void buildHeader(platform::ui::LayoutBuilder& b, float height, bool expanded) {
    auto cell = std::make_shared<Cell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_ProfileInfoCell::addOwnHeaderViews(*cell, own, height, expanded);
    b.top(cell);
}

}  // namespace

TESSEL_ProfileInfoCell::TESSEL_ProfileInfoCell(std::string reuseIdentifier)
    : TESSEL_ProfileBaseInfoCell(std::move(reuseIdentifier)) {}

// The flag picks the entries' height and the switch image; the rest is shared, so both header
// classes pass through here.
void TESSEL_ProfileInfoCell::addOwnHeaderViews(TESSEL_ProfileInfoCell& cell,
                                               platform::ui::LayoutBuilder& own, float height,
                                               bool expanded) {
    addHeaderViews(cell, own, height, expanded ? EXPANDED_ENTRY_HEIGHT : COMPACT_ENTRY_HEIGHT,
                   switchImage(expanded));
    auto edit = TESSEL_PopupLayout::faceButton({SIDE, 78, AVATAR_SIZE, 24}, "profile_edit_button");
    edit->setTitleFont(platform::ui::Font::boldSystem(13));
    cell.addSubview(edit);
    own.outlet(OUTLET_EDIT, edit);
    own.action(*edit, platform::ui::ControlEvent::TouchUpInside, ACTION_EDIT);
    TESSEL_PopupLayout::textLink(own, cell, {6, 108, AVATAR_SIZE + 8, 20}, OUTLET_LOGOUT,
                                 ACTION_LOGOUT);
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileInfoCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        buildHeader<TESSEL_ProfileInfoCell>(b, HEIGHT, false);
    });
    return cellFromNibNamed(getNibName());
}

// HEIGHT and getNibName here are this class's own, hiding the inherited ones: the row is 165 high,
// not 150.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileInfoExpandedCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        buildHeader<TESSEL_ProfileInfoExpandedCell>(b, HEIGHT, true);
    });
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileInfoCell::initialize() {
    TESSEL_ProfileBaseInfoCell::initialize();
    setTexts();
}

// Looks the texts up again on each appearance instead of keeping those read in initialize.
void TESSEL_ProfileInfoCell::viewWillAppear(bool animated) {
    TESSEL_ProfileBaseInfoCell::viewWillAppear(animated);
    setTexts();
}

void TESSEL_ProfileInfoCell::setTexts() {
    if (mLogoutBtn)
        mLogoutBtn->setText(TESSEL_Text(TESSEL_PROFILE_LOGOUT_STR));
    if (mEditButton)
        mEditButton->setTitle(TESSEL_Text(TESSEL_PROFILE_SETTINGS_EDIT_STR), ControlState::Normal);
}

constexpr OutletTable PROFILE_INFO_CELL_OUTLETS{
    outletRow(OUTLET_LOGOUT, &TESSEL_ProfileInfoCell::mLogoutBtn),
    outletRow(OUTLET_EDIT, &TESSEL_ProfileInfoCell::mEditButton),
};

std::vector<std::string> TESSEL_ProfileInfoCell::outletNames() const {
    return PROFILE_INFO_CELL_OUTLETS.names(TESSEL_ProfileBaseInfoCell::outletNames());
}

// This class's names are tried first; others go to the base.
bool TESSEL_ProfileInfoCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    if (PROFILE_INFO_CELL_OUTLETS.contains(name))
        return PROFILE_INFO_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileBaseInfoCell::setOutlet(name, std::move(view));
}

void TESSEL_ProfileInfoCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_EDIT)
        editPressed(&sender);
    else if (name == ACTION_LOGOUT)
        logoutPressed();
    else
        TESSEL_ProfileBaseInfoCell::performAction(name, sender);
}

// The delegate interface derives virtually from the row's, so static_cast cannot go down to it. A
// null delegate or one of another type gives null, and the press is then dropped.
TESSEL_ProfileInfoCellDelegate* TESSEL_ProfileInfoCell::owner() const {
    return dynamic_cast<TESSEL_ProfileInfoCellDelegate*>(mDelegate);
}

void TESSEL_ProfileInfoCell::switchLayoutPressed() {
    if (TESSEL_ProfileInfoCellDelegate* const to = owner())
        to->switchLayout();
}

void TESSEL_ProfileInfoCell::editPressed(View* sender) {
    if (TESSEL_ProfileInfoCellDelegate* const to = owner())
        to->editPressed(sender);
}

void TESSEL_ProfileInfoCell::logoutPressed() {
    if (TESSEL_ProfileInfoCellDelegate* const to = owner())
        to->logout();
}
