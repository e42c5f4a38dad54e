/*
 * Builds the placeholder row for an empty list and passes a tap on its go button to the screen.
 * The layout ties the button to an action name, performAction() turns that name into goPressed(),
 * and goPressed() calls the delegate if it is of the right kind. The texts, the picture and the
 * button's title are not set here, so whoever shows the row fills them through the public outlets.
 * hideGoButton() is for a list that has nowhere to lead: it drops the button and widens the labels
 * beside it.
 */
#include "sdk/screens/TESSEL_FriendsBlankCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"

#include <initializer_list>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_GO[] = "mGoBtnView";
constexpr char OUTLET_NAME[] = "mNameLblView";
constexpr char OUTLET_NAME_LONG[] = "mNameLongLblView";
constexpr char OUTLET_DESCRIPTION[] = "mDescriptionLblView";
constexpr char OUTLET_IMAGE[] = "mImageView";
// The layout attaches this name to the button and performAction() compares against it, so both
// must use this constant.
constexpr char ACTION_GO[] = "goPressed:";

constexpr char GO_FACE[] = "friends_blank_go.png";
constexpr char GO_FACE_PRESSED[] = "friends_blank_go_on.png";

void buildFriendsBlankCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FriendsBlankCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::HEIGHT});
    auto image = std::make_shared<platform::ui::ImageView>(Rect{10, 15, 60, 60});
    image->setContentMode(platform::ui::ContentMode::AspectFit);
    // The short name leaves room for the go button; the long one runs the row's width.
    auto name = W::rowLabel({80, 10, 140, 20}, Font::boldSystem(14), Color::white());
    // Lies at the same place as the short name, so the two overlap if both hold text; whoever
    // fills the row is expected to use one of them.
    auto nameLong = W::rowLabel({80, 10, 230, 20}, Font::boldSystem(14), Color::white());
    auto description = W::rowLabel({80, 32, 140, 50}, Font::system(12), W::TEXT_LIGHT);
    description->setNumberOfLines(3);
    description->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    // A long text shrinks down to size 9 before it is cut.
    for (auto* label : {name.get(), nameLong.get(), description.get()}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(9);
    }
    auto go = std::make_shared<Button>(ButtonType::Custom, Rect{230, 30, 80, 30});
    go->setBackgroundImage(platform::ui::imageNamed(GO_FACE), ControlState::Normal);
    go->setBackgroundImage(platform::ui::imageNamed(GO_FACE_PRESSED), ControlState::Highlighted);
    go->setTitleColor(Color::white());
    go->setTitleFont(Font::boldSystem(13));
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{image, name, nameLong, description, go})
        cell->addSubview(view);
    platform::ui::LayoutBuilder own(cell.get());
    // These names must match the outlet table below, which stores each view in its member.
    own.outlet(OUTLET_GO, go);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_NAME_LONG, nameLong);
    own.outlet(OUTLET_DESCRIPTION, description);
    own.outlet(OUTLET_IMAGE, image);
    own.action(*go, ControlEvent::TouchUpInside, ACTION_GO);
    b.top(cell);
}

}  // namespace

TESSEL_FriendsBlankCell::TESSEL_FriendsBlankCell() : TESSEL_TableViewCell(getNibName()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendsBlankCell::createCell() {
    // Registered before the lookup, which goes by the same name.
    registerCellLayout(getNibName(), buildFriendsBlankCellLayout);
    return cellFromNibNamed(getNibName());
}

void TESSEL_FriendsBlankCell::initialize() {}

void TESSEL_FriendsBlankCell::viewWillAppear(bool animated) {
    TESSEL_TableViewCell::viewWillAppear(animated);
}

constexpr OutletTable FRIENDS_BLANK_CELL_OUTLETS{
    outletRow(OUTLET_GO, &TESSEL_FriendsBlankCell::mGoBtnView),
    outletRow(OUTLET_NAME, &TESSEL_FriendsBlankCell::mNameLblView),
    outletRow(OUTLET_NAME_LONG, &TESSEL_FriendsBlankCell::mNameLongLblView),
    outletRow(OUTLET_DESCRIPTION, &TESSEL_FriendsBlankCell::mDescriptionLblView),
    outletRow(OUTLET_IMAGE, &TESSEL_FriendsBlankCell::mImageView),
};

std::vector<std::string> TESSEL_FriendsBlankCell::outletNames() const {
    return FRIENDS_BLANK_CELL_OUTLETS.names();
}

bool TESSEL_FriendsBlankCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return FRIENDS_BLANK_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_FriendsBlankCell::performAction(std::string const& name, View&) {
    if (name == ACTION_GO)
        goPressed();
}

// A delegate that is null or does not implement the blank row's interface makes the cast null, and
// the tap does nothing.
void TESSEL_FriendsBlankCell::goPressed() {
    if (auto* const owner = dynamic_cast<TESSEL_FriendsBlankCellDelegate*>(mDelegate))
        owner->friendsBlankGoPressed();
}

// One way only: nothing in this class shows the button again or narrows the labels, so a row that
// needs its button back must be laid out anew or restored by the caller.
void TESSEL_FriendsBlankCell::hideGoButton() {
    if (mGoBtnView)
        mGoBtnView->setHidden(true);
    float const rowWidth = frame().width;
    // The long name is left out because it was laid out at full width from the start.
    for (platform::ui::Label* label : {mNameLblView.get(), mDescriptionLblView.get()}) {
        if (!label)
            continue;
        Rect f = label->frame();
        // Takes the row's present width, not the constant, so a resized row is filled as well. At
        // 320 wide, a label at x = 80 gets 320 - 80 - 10 = 230, the long name's width.
        f.width = rowWidth - f.x - RIGHT_MARGIN;
        label->setFrame(f);
    }
}
