/*
 * Implements a table row with a user name, a message beside it, two action buttons and a close
 * button. createCell registers the layout and loads a cell from it; the cell is the owner of its
 * own outlets and actions, so taps come back to its performAction. Setting the name also moves the
 * message and decoration, because the three share one line layout. Closing, reporting and blocking
 * go to the delegate together with the row's mIndexPath, and the cell itself changes nothing.
 */
#include "sdk/screens/TESSEL_TwoBtnUserDescriptionCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_MESSAGE[] = "mMessageLblView";
constexpr char OUTLET_NAME[] = "mUserNameLblView";
constexpr char OUTLET_DECORATION[] = "mDecorationLblView";
constexpr char OUTLET_CLOSE[] = "mCloseBtnView";
constexpr char OUTLET_FIRST[] = "mFirstBtnView";
constexpr char OUTLET_SECOND[] = "mSecondBtnView";
constexpr char ACTION_FIRST[] = "firstBtnPressed:";
constexpr char ACTION_SECOND[] = "secondBtnPressed:";
constexpr char ACTION_CLOSE[] = "closeBtnPressed:";

void buildTwoBtnUserDescriptionCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_TwoBtnUserDescriptionCell>();
    // This second builder has the cell as its owner, so outlets and actions bind to the cell; the
    // outer builder receives only the finished cell as a top-level view.
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_TwoBtnUserDescriptionCell::addTwoBtnViews(*cell, own);
    b.top(cell);
}

}  // namespace

TESSEL_TwoBtnUserDescriptionCell::TESSEL_TwoBtnUserDescriptionCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

// Works on the cell it is given, which may be of a derived class, and binds through the builder
// passed in, so that builder's owner must be able to take these outlet and action names.
void TESSEL_TwoBtnUserDescriptionCell::addTwoBtnViews(TESSEL_TwoBtnUserDescriptionCell& cell,
                                                      platform::ui::LayoutBuilder& own) {
    using W = TESSEL_TwoBtnUserDescriptionCell;
    cell.setRowLook({W::WIDTH, W::HEIGHT});
    // The layout leaves a 6-point gap between the name and the message.
    auto name = W::rowLabel({10, 8, 120, 20}, platform::ui::Font::boldSystem(14), Color::white());
    // The message ends at 136 + 144 = 280, 8 points before the close button at 288. layOutNameLine
    // keeps that right edge when it moves the message.
    auto message = W::rowLabel({136, 8, 144, 20}, platform::ui::Font::system(13), W::TEXT_LIGHT);
    auto decoration = W::rowLabel({136, 28, 144, 16}, platform::ui::Font::system(11), W::TEXT_DIM);
    // No screen writes a decoration: it moves with the message but stays out of sight.
    decoration->setHidden(true);
    auto first = W::actionButton({10, 52, 110, 30});
    auto second = W::actionButton({130, 52, 110, 30});
    auto close = std::make_shared<Button>(ButtonType::Custom, Rect{288, 4, 26, 26});
    close->setImage(platform::ui::imageNamed("popup_close.png"), ControlState::Normal);
    for (std::shared_ptr<View> const& view : std::initializer_list<std::shared_ptr<View>>{
             name, message, decoration, first, second, close})
        cell.addSubview(view);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_MESSAGE, message);
    own.outlet(OUTLET_DECORATION, decoration);
    own.outlet(OUTLET_FIRST, first);
    own.outlet(OUTLET_SECOND, second);
    own.outlet(OUTLET_CLOSE, close);
    own.action(*first, ControlEvent::TouchUpInside, ACTION_FIRST);
    own.action(*second, ControlEvent::TouchUpInside, ACTION_SECOND);
    own.action(*close, ControlEvent::TouchUpInside, ACTION_CLOSE);
}

// Registration comes before loading because the load looks the layout up by name; both calls must
// therefore get the same string from getNibName().
std::shared_ptr<TESSEL_TableViewCell> TESSEL_TwoBtnUserDescriptionCell::createCell() {
    registerCellLayout(getNibName(), buildTwoBtnUserDescriptionCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable TWO_BTN_USER_DESCRIPTION_CELL_OUTLETS{
    outletRow(OUTLET_MESSAGE, &TESSEL_TwoBtnUserDescriptionCell::mMessageLblView),
    outletRow(OUTLET_NAME, &TESSEL_TwoBtnUserDescriptionCell::mUserNameLblView),
    outletRow(OUTLET_DECORATION, &TESSEL_TwoBtnUserDescriptionCell::mDecorationLblView),
    outletRow(OUTLET_CLOSE, &TESSEL_TwoBtnUserDescriptionCell::mCloseBtnView),
    outletRow(OUTLET_FIRST, &TESSEL_TwoBtnUserDescriptionCell::mFirstBtnView),
    outletRow(OUTLET_SECOND, &TESSEL_TwoBtnUserDescriptionCell::mSecondBtnView),
};

std::vector<std::string> TESSEL_TwoBtnUserDescriptionCell::outletNames() const {
    return TWO_BTN_USER_DESCRIPTION_CELL_OUTLETS.names();
}

bool TESSEL_TwoBtnUserDescriptionCell::setOutlet(std::string const& name,
                                                 std::shared_ptr<View> view) {
    return TWO_BTN_USER_DESCRIPTION_CELL_OUTLETS.set(*this, name, std::move(view));
}

// Names outside these three are ignored.
void TESSEL_TwoBtnUserDescriptionCell::performAction(std::string const& name, View&) {
    if (name == ACTION_FIRST)
        firstBtnPressed();
    else if (name == ACTION_SECOND)
        secondBtnPressed();
    else if (name == ACTION_CLOSE)
        closeBtnPressed();
}

// The button comes back without a title, parent, outlet or action; the caller adds what it needs.
std::shared_ptr<Button> TESSEL_TwoBtnUserDescriptionCell::actionButton(Rect frame) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundImage(platform::ui::imageNamed("btn_gray_ex_large_on.png"),
                               ControlState::Normal);
    button->setTitleColor(Color::white());
    button->setTitleFont(platform::ui::Font::boldSystem(13));
    return button;
}

// Fits the name to its text and moves the other two labels by the same shift. From the layout's
// frames the gap is 136 - 130 = 6. A name 80 wide gives a shift of 10 + 80 + 6 - 136 = -40, so the
// message starts at 96 and grows to 184, still ending at 280. The frames are read back from the
// labels, so a reused row starts from its previous name's layout, not from the original one.
void TESSEL_TwoBtnUserDescriptionCell::layOutNameLine(std::string const& name, Label& n,
                                                      Label& message, Label& decoration,
                                                      float maxWidth) {
    n.setText(name);
    Rect const nameFrame = n.frame();
    Rect const messageFrame = message.frame();
    float const gap = std::trunc(messageFrame.x - nameFrame.right());
    // A name wider than the line is cut where the message ends, so it stays inside the row.
    float const room = std::max(0.0f, messageFrame.right() - nameFrame.x - gap);
    // The smallest of three limits wins: the caller's maximum, the room in the row and the text's
    // own width. With the layout's frames the room is 280 - 10 - 6 = 264, so a name 300 wide is
    // cut to 264, the shift is 144 and the message is left at x 280 with width 0.
    float const w =
        std::min({maxWidth, room,
                  platform::ui::measureOneLine(name, n.font(), 0, std::numeric_limits<float>::max(),
                                               platform::ui::LineBreakMode::Clip)
                      .size.width});
    n.setFrame({nameFrame.x, nameFrame.y, w, nameFrame.height});
    // Negative when the name gets shorter, which pulls the message left and widens it. Truncating
    // keeps the shift a whole number, so a message at a whole x stays at one.
    float const shift = std::trunc(nameFrame.x + w + gap - messageFrame.x);
    // A name wider than the row leaves the message no room rather than a negative width.
    message.setFrame({messageFrame.x + shift, messageFrame.y,
                      std::max(0.0f, messageFrame.width - shift), messageFrame.height});
    // The decoration keeps its width and only follows the shift, which keeps it under the start of
    // the message.
    Rect const decorationFrame = decoration.frame();
    decoration.setFrame({decorationFrame.x + shift, decorationFrame.y, decorationFrame.width,
                         decorationFrame.height});
}

void TESSEL_TwoBtnUserDescriptionCell::setUserName(std::string const& name) {
    // All three labels are needed because the layout reads and writes each of them; if one is
    // missing, the name is not set at all.
    if (!mUserNameLblView || !mMessageLblView || !mDecorationLblView)
        return;
    // The maximum float means no limit from this caller, so only the row's room can cut the name.
    layOutNameLine(name, *mUserNameLblView, *mMessageLblView, *mDecorationLblView,
                   std::numeric_limits<float>::max());
}

void TESSEL_TwoBtnUserDescriptionCell::setMessage(std::string const& message) {
    // Only the text changes here; the label's frame depends on the name, so this can be called
    // before or after setUserName.
    if (mMessageLblView)
        mMessageLblView->setText(message);
}

void TESSEL_TwoBtnUserDescriptionCell::setFirstBtnTitle(std::string const& title) {
    if (mFirstBtnView)
        mFirstBtnView->setTitle(title, ControlState::Normal);
}

void TESSEL_TwoBtnUserDescriptionCell::setSecondBtnTitle(std::string const& title) {
    if (mSecondBtnView)
        mSecondBtnView->setTitle(title, ControlState::Normal);
}

// A tap on the first button reaches this through performAction and has no effect in this class;
// the same holds for the second.
void TESSEL_TwoBtnUserDescriptionCell::firstBtnPressed() {}

void TESSEL_TwoBtnUserDescriptionCell::secondBtnPressed() {}

// The cast also gives null when mDelegate itself is null, so callers need just one check. The
// pointer is not owned and is looked up again for each callback.
TESSEL_TwoBtnUserDescriptionCellDelegate* TESSEL_TwoBtnUserDescriptionCell::owner() const {
    // An owner that does not take two-button rows' callbacks hears nothing.
    return dynamic_cast<TESSEL_TwoBtnUserDescriptionCellDelegate*>(mDelegate);
}

// The row stays as it is until the delegate acts. mIndexPath is read at the moment of the tap, so
// it must match the row the cell is showing by then.
void TESSEL_TwoBtnUserDescriptionCell::closeBtnPressed() {
    if (auto* const delegate = owner())
        delegate->twoBtnCellClosed(mIndexPath);
}

void TESSEL_TwoBtnUserDescriptionCell::reportUserWithMessage(std::string const& message) {
    if (auto* const delegate = owner())
        delegate->reportUserAtIndex(mIndexPath, message);
}

void TESSEL_TwoBtnUserDescriptionCell::blockUser() {
    if (auto* const delegate = owner())
        delegate->blockUserAtIndex(mIndexPath);
}
