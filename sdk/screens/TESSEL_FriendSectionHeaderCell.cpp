/*
 * Builds the friends list's section header and switches it between a count badge and a network
 * icon. createCell() registers the layout builder under the nib name and then asks for a cell of
 * that name; the builder makes the views and hands them over by outlet name, which the outlet
 * table turns into members. After that setCounterValue() and setIconImg() work on the same two
 * views, each hiding what the other shows, so the later call decides what is seen. The setters
 * skip views that were not connected.
 */
#include "sdk/screens/TESSEL_FriendSectionHeaderCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"

#include <array>
#include <initializer_list>

using platform::ui::Color;
using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The layout builder and the outlet table share these names, so a view finds its member only while
// both use the same constant.
constexpr char OUTLET_TITLE[] = "mTitleLblView";
constexpr char OUTLET_ICON[] = "mIconImgView";
constexpr char OUTLET_ARROW[] = "mArrowImgView";
constexpr char OUTLET_COUNTER[] = "mCounterView";

// The mini icons by friend-search network number.
constexpr std::array<char const*, 5> NETWORK_ICONS = {
    "icon_mini_contact.png", "icon_mini_tessel.png", "icon_mini_facebook.png", "btn_gmail.png",
    "icon_mini_twitter.png"};

void buildFriendSectionHeaderCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FriendSectionHeaderCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::HEIGHT});
    auto icon = std::make_shared<ImageView>(Rect{8, 8, 16, 16});
    icon->setContentMode(platform::ui::ContentMode::AspectFit);
    // Neither the icon nor the count shows until the list says which the section has.
    icon->setHidden(true);
    auto title = W::rowLabel({30, 6, 220, 20}, platform::ui::Font::boldSystem(14), Color::white());
    auto arrow = std::make_shared<ImageView>(Rect{294, 8, 16, 16},
                                             platform::ui::imageNamed(W::ARROW_PICTURE));
    // The badge comes from its own nib and may be null; the header is then built without a count,
    // and the setters' null checks cover the gap.
    std::shared_ptr<TESSEL_CounterView> counter = TESSEL_CounterView::counterViewFromNib();
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{icon, title, arrow})
        cell->addSubview(view);
    // A second builder whose owner is the new cell: the outlets belong to the cell itself, while b
    // only receives the finished cell as its top object.
    platform::ui::LayoutBuilder own(cell.get());
    own.outlet(OUTLET_TITLE, title);
    own.outlet(OUTLET_ICON, icon);
    own.outlet(OUTLET_ARROW, arrow);
    if (counter) {
        Rect const badge = counter->frame();
        // Keeps the badge's own size and centres it in the row's height: a badge 20 high gets y =
        // (32 - 20) / 2 = 6.
        counter->setFrame({262, (W::HEIGHT - badge.height) / 2, badge.width, badge.height});
        counter->setLblValue(0);
        cell->addSubview(counter);
        own.outlet(OUTLET_COUNTER, counter);
    }
    b.top(cell);
}

}  // namespace

TESSEL_FriendSectionHeaderCell::TESSEL_FriendSectionHeaderCell()
    : TESSEL_TableViewCell(getNibName()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendSectionHeaderCell::createCell() {
    // Must come before the lookup below, which finds the layout by this name.
    registerCellLayout(getNibName(), buildFriendSectionHeaderCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable FRIEND_SECTION_HEADER_CELL_OUTLETS{
    outletRow(OUTLET_TITLE, &TESSEL_FriendSectionHeaderCell::mTitleLblView),
    outletRow(OUTLET_ICON, &TESSEL_FriendSectionHeaderCell::mIconImgView),
    outletRow(OUTLET_ARROW, &TESSEL_FriendSectionHeaderCell::mArrowImgView),
    outletRow(OUTLET_COUNTER, &TESSEL_FriendSectionHeaderCell::mCounterView),
};

std::vector<std::string> TESSEL_FriendSectionHeaderCell::outletNames() const {
    return FRIEND_SECTION_HEADER_CELL_OUTLETS.names();
}

bool TESSEL_FriendSectionHeaderCell::setOutlet(std::string const& name,
                                               std::shared_ptr<View> view) {
    return FRIEND_SECTION_HEADER_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_FriendSectionHeaderCell::setTitle(std::string const& title) {
    if (mTitleLblView)
        mTitleLblView->setText(title);
}

// The badge is shown again here because an earlier setIconImg() on the same row may have hidden
// it.
void TESSEL_FriendSectionHeaderCell::setCounterValue(int n) {
    if (mCounterView) {
        mCounterView->setHidden(false);
        mCounterView->setLblValue(n);
    }
    if (mIconImgView)
        mIconImgView->setHidden(true);
}

// The badge is hidden even when there is no icon view to take its place.
void TESSEL_FriendSectionHeaderCell::setIconImg(int network) {
    if (mCounterView)
        mCounterView->setHidden(true);
    if (!mIconImgView)
        return;
    mIconImgView->setHidden(false);
    // Only 0 to 4 index the icon table. A 5 or a -1 skips the load, and since the view is already
    // unhidden, a row that never had an icon shows an empty one.
    if (network >= 0 && network < static_cast<int>(NETWORK_ICONS.size()))
        mIconImgView->setImage(platform::ui::imageNamed(NETWORK_ICONS[network]));
}

// Each call sets the whole transform instead of adding to the present one, so collapsing twice in
// a row leaves the arrow at the same single turn.
void TESSEL_FriendSectionHeaderCell::setIsCollapsed(bool collapsed) {
    // A quarter turn back: the arrow pointing down at an open section points right.
    if (mArrowImgView)
        mArrowImgView->setTransform(collapsed ? platform::ui::Transform::rotation(-1)
                                              : platform::ui::Transform{});
}
