/*
 * Gives a profile header its remove, block and report links and runs the popups behind two of
 * them. One template builds the three header variants, which differ in cell class, height and set
 * of links. A press arrives by name in performAction; removing goes straight to the screen, while
 * block and report first open a popup with this cell as its delegate, and blockUser or
 * reportUserWithMessage then carries the answer on to the screen. The cell holds at most one of
 * the two popups at a time and closes it when it appears again or is destroyed.
 */
#include "sdk/screens/TESSEL_ProfileFriendInfoCell.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_REMOVE[] = "mRemoveBtn";
constexpr char OUTLET_BLOCK[] = "mBlockBtn";
constexpr char OUTLET_REPORT[] = "mReportBtn";
constexpr char ACTION_REMOVE[] = "removePressed:";
constexpr char ACTION_BLOCK[] = "blockPressed:";
constexpr char ACTION_REPORT[] = "reportPressed:";

// Two builders are at work: own has the new cell as its owner, so the outlets and actions land on
// the cell itself, while b only receives the finished cell as the layout's top view.
template <typename Cell>
void buildHeader(platform::ui::LayoutBuilder& b, float height,
                 TESSEL_ProfileFriendInfoCell::Links links) {
    auto cell = std::make_shared<Cell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_ProfileFriendInfoCell::addFriendHeaderViews(*cell, own, height, links);
    b.top(cell);
}

}  // namespace

TESSEL_ProfileFriendInfoCell::TESSEL_ProfileFriendInfoCell(std::string reuseIdentifier)
    : TESSEL_ProfileBaseInfoCell(std::move(reuseIdentifier)) {}

TESSEL_ProfileFriendInfoCell::~TESSEL_ProfileFriendInfoCell() {
    // An open popup holds a bare pointer to this cell as its delegate, so it has to be cut loose
    // before the cell goes.
    closePopups();
}

void TESSEL_ProfileFriendInfoCell::addFriendHeaderViews(TESSEL_ProfileFriendInfoCell& cell,
                                                        platform::ui::LayoutBuilder& own,
                                                        float height, Links links) {
    // Having links at all is what makes a header an expanded one: it gets 18-point entries and the
    // collapse picture, the compact one 16-point entries and the expand picture.
    bool const expanded = links != Links::None;
    addHeaderViews(cell, own, height, expanded ? EXPANDED_ENTRY_HEIGHT : COMPACT_ENTRY_HEIGHT,
                   switchImage(expanded));
    using TESSEL_PopupLayout::textLink;
    if (links == Links::RemoveBlockReport) {
        // A line of three under the facts: the friend row is tall enough for it. The remove
        // link's longer text gets the wider box.
        float const y = height - 30;
        // The three boxes cover 10 to 130, 140 to 220 and 230 to 310, which leaves gaps of 10 and
        // the same margin at both sides of the 320-point row. Being 22 high, they end 8 points
        // above the row's bottom.
        textLink(own, cell, {SIDE, y, 120, 22}, OUTLET_REMOVE, ACTION_REMOVE);
        textLink(own, cell, {140, y, 80, 22}, OUTLET_BLOCK, ACTION_BLOCK);
        textLink(own, cell, {230, y, 80, 22}, OUTLET_REPORT, ACTION_REPORT);
    } else if (links == Links::BlockReport) {
        // Under the picture, clear of the facts however far an e-mail pushes them.
        textLink(own, cell, {6, 78, AVATAR_SIZE + 8, 20}, OUTLET_BLOCK, ACTION_BLOCK);
        // The two boxes are 60 + 8 = 68 wide and reach from x 6 to 74, short of the facts at 80.
        // The picture ends at y 70, the block link takes 78 to 98 and this one 102 to 122.
        textLink(own, cell, {6, 102, AVATAR_SIZE + 8, 20}, OUTLET_REPORT, ACTION_REPORT);
    }
}

// The layout is registered under the same name that the cell is then made from, so the
// registration has to come first. This variant has no links, and its three link members stay null.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileFriendInfoCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        buildHeader<TESSEL_ProfileFriendInfoCell>(b, HEIGHT, Links::None);
    });
    return cellFromNibNamed(getNibName());
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileFriendInfoExpandedCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        buildHeader<TESSEL_ProfileFriendInfoExpandedCell>(b, HEIGHT, Links::RemoveBlockReport);
    });
    return cellFromNibNamed(getNibName());
}

// Has no remove link, so mRemoveBtn stays null here and setTexts passes over it.
std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileNotFriendInfoExpandedCell::createCell() {
    registerCellLayout(getNibName(), [](platform::ui::LayoutBuilder& b) {
        buildHeader<TESSEL_ProfileNotFriendInfoExpandedCell>(b, HEIGHT, Links::BlockReport);
    });
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileFriendInfoCell::initialize() {
    TESSEL_ProfileBaseInfoCell::initialize();
    setTexts();
}

void TESSEL_ProfileFriendInfoCell::viewWillAppear(bool animated) {
    TESSEL_ProfileBaseInfoCell::viewWillAppear(animated);
    // The texts are looked up again at each appearance, not just when the cell is made.
    setTexts();
    closePopups();
}

// Does nothing here: the compact layout has no links that could have opened a popup. The expanded
// cell below does close them.
void TESSEL_ProfileFriendInfoCell::viewWillDisappear(bool) {}

void TESSEL_ProfileFriendInfoExpandedCell::viewWillDisappear(bool animated) {
    TESSEL_ProfileFriendInfoCell::viewWillDisappear(animated);
    closePopups();
}

// Each link is checked on its own, as the layouts carry three, two or none of them.
void TESSEL_ProfileFriendInfoCell::setTexts() {
    if (mRemoveBtn)
        mRemoveBtn->setText(TESSEL_Text(TESSEL_FRIENDS_REMOVE_FRIEND_STR));
    if (mBlockBtn)
        mBlockBtn->setText(TESSEL_Text(TESSEL_FRIENDS_BLOCK_STR));
    if (mReportBtn)
        mReportBtn->setText(TESSEL_Text(TESSEL_FRIENDS_REPORT_STR));
}

constexpr OutletTable PROFILE_FRIEND_INFO_CELL_OUTLETS{
    outletRow(OUTLET_REMOVE, &TESSEL_ProfileFriendInfoCell::mRemoveBtn),
    outletRow(OUTLET_BLOCK, &TESSEL_ProfileFriendInfoCell::mBlockBtn),
    outletRow(OUTLET_REPORT, &TESSEL_ProfileFriendInfoCell::mReportBtn),
};

std::vector<std::string> TESSEL_ProfileFriendInfoCell::outletNames() const {
    // The base's names come along, so the avatar, the name and the entries are still offered to
    // the layout.
    return PROFILE_FRIEND_INFO_CELL_OUTLETS.names(TESSEL_ProfileBaseInfoCell::outletNames());
}

bool TESSEL_ProfileFriendInfoCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    // The name alone decides which table is used, so a view that this table refuses is reported as
    // refused and not tried on the base.
    if (PROFILE_FRIEND_INFO_CELL_OUTLETS.contains(name))
        return PROFILE_FRIEND_INFO_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_ProfileBaseInfoCell::setOutlet(name, std::move(view));
}

// The last branch matters: the switch button's action is known only to the base.
void TESSEL_ProfileFriendInfoCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_REMOVE)
        removePressed();
    else if (name == ACTION_BLOCK)
        blockPressed();
    else if (name == ACTION_REPORT)
        reportPressed();
    else
        TESSEL_ProfileBaseInfoCell::performAction(name, sender);
}

// Null when there is no delegate and also when the delegate doesn't implement this cell's
// interface, so each caller checks the result before using it.
TESSEL_ProfileFriendInfoCellDelegate* TESSEL_ProfileFriendInfoCell::owner() const {
    return dynamic_cast<TESSEL_ProfileFriendInfoCellDelegate*>(mDelegate);
}

void TESSEL_ProfileFriendInfoCell::switchLayoutPressed() {
    if (TESSEL_ProfileFriendInfoCellDelegate* const to = owner())
        to->switchLayout();
}

void TESSEL_ProfileFriendInfoCell::removePressed() {
    if (TESSEL_ProfileFriendInfoCellDelegate* const to = owner())
        to->removeFriend();
}

template <typename Popup>
void TESSEL_ProfileFriendInfoCell::openPopup(std::shared_ptr<Popup>& slot) {
    // Closes both kinds, so a report popup never opens over a block popup. It happens even if no
    // screen is found afterwards and nothing new opens.
    closePopups();
    TESSEL_ProfileFriendInfoCellDelegate* const to = owner();
    View* const screen = to ? to->screenView() : nullptr;
    if (!screen)
        return;
    auto popup = std::make_shared<Popup>();
    popup->delegate = this;
    // The popup's view is put straight into the screen's view, so its appearance call is made by
    // hand here; closePopup makes the matching disappearance call.
    screen->addSubview(popup->view());
    popup->viewWillAppear(false);
    // The name is taken from the header's label at the moment of opening; a later setUserName on
    // the cell doesn't reach the open popup.
    popup->setUserName(mUserNameLbl ? mUserNameLbl->text() : std::string());
    slot = std::move(popup);
}

template <typename Popup>
void TESSEL_ProfileFriendInfoCell::closePopup(std::shared_ptr<Popup>& slot) {
    if (!slot)
        return;
    // Forgotten first: whatever the popup's going sets off finds the row without it.
    std::shared_ptr<Popup> const popup = std::move(slot);
    slot.reset();
    // From here on the popup can't call back into the cell, while the local pointer keeps it alive
    // until its view is gone.
    popup->delegate = nullptr;
    // One that went on its own (its block or report pressed) has already said so.
    if (!popup->view()->superview())
        return;
    popup->viewWillDisappear(false);
    popup->view()->removeFromSuperview();
}

// Nothing is blocked yet: this only opens the popup, and the screen is told in blockUser.
void TESSEL_ProfileFriendInfoCell::blockPressed() {
    openPopup(popupBlockUserViewController);
}

void TESSEL_ProfileFriendInfoCell::reportPressed() {
    openPopup(popupReportUserViewController);
}

// Can be called at any time, as an empty slot is passed over.
void TESSEL_ProfileFriendInfoCell::closePopups() {
    closePopup(popupBlockUserViewController);
    closePopup(popupReportUserViewController);
}

// Only passes the answer on. The popup stays in its slot until the next closePopups, which skips
// the disappearance call if its view has already left the screen.
void TESSEL_ProfileFriendInfoCell::blockUser() {
    if (TESSEL_ProfileFriendInfoCellDelegate* const to = owner())
        to->blockFriend();
}

void TESSEL_ProfileFriendInfoCell::reportUserWithMessage(std::string const& message) {
    // Without a fitting screen the message is dropped silently.
    if (TESSEL_ProfileFriendInfoCellDelegate* const to = owner())
        to->reportFriendWithMessage(message);
}
