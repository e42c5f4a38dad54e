/*
 * Builds and drives an expanded row: a name with its message on one line, and buttons whose taps
 * reach the row's owner with the index path. createCell registers the layout and loads a cell,
 * whose views are connected to the outlets by name. initialize then writes the button titles and
 * records the name label's width, which setUserName needs. setMIsAppUser and setMIsChallengeable
 * both change the challenge and profile buttons, so the order of those calls matters.
 */
#include "sdk/screens/TESSEL_FRAFeedCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TwoBtnUserDescriptionCell.h"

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

constexpr char OUTLET_NAME[] = "mUserNameLblView";
constexpr char OUTLET_MESSAGE[] = "mMessageLblView";
constexpr char OUTLET_DECORATION[] = "mDecorationLblView";
constexpr char OUTLET_CLOSE[] = "mCloseBtnView";
constexpr char OUTLET_CHALLENGE[] = "mChallengeBtnView";
constexpr char OUTLET_DISMISS[] = "mDismissBtnView";
constexpr char OUTLET_PROFILE[] = "mProfileBtnView";
constexpr char ACTION_CLOSE[] = "feedCloseAction:";
constexpr char ACTION_CHALLENGE[] = "challengeAction:";
constexpr char ACTION_DISMISS[] = "dismissAction:";
constexpr char ACTION_PROFILE[] = "profileAction:";

constexpr char TITLE_FONT[] = "Arial";
constexpr float TITLE_SIZE = 12;
constexpr float TITLE_SIZE_NARROW = 10;
// Titles are measured in a box this much wider than the button.
constexpr float MEASURE_SLACK = 20;
// The profile button's title needs this much room to spare to keep the larger size.
constexpr float PROFILE_MARGIN = 10;

// The builder for the outlets is bound to the cell itself, while b only receives the finished row.
// The views come from addFeedViews, which takes any row of this class, so a derived row's layout
// can use it too.
void buildFRAFeedCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_FRAFeedCell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_FRAFeedCell::addFeedViews(*cell, own);
    b.top(cell);
}

// Arial 12 unless the text, measured in the current title font, is wider than the button
// less the margin; then Arial 10.
void setFittedTitle(Button* button, std::string const& text, float margin) {
    if (!button)
        return;
    // The measuring box is wider than the button so that a title too long for it can measure as
    // too long. In a box of the button's own width, truncation could hide the overflow.
    Rect const frame = button->frame();
    // The buttons' titles truncate in the middle, as the device's buttons do by default.
    float const width = platform::ui::measureText(text, button->titleFont(),
                                                  {frame.width + MEASURE_SLACK, frame.height},
                                                  platform::ui::LineBreakMode::MiddleTruncation)
                            .width;
    // On a button 95 wide with margin 0, a title measuring 95 keeps size 12 and one measuring 96
    // drops to 10. With the profile button's margin of 10 the limit is 85.
    bool const narrow = width > frame.width - margin;
    button->setTitleFont(Font::named(TITLE_FONT, narrow ? TITLE_SIZE_NARROW : TITLE_SIZE));
    button->setTitle(text, ControlState::Normal);
}

}  // namespace

TESSEL_FRAFeedCell::TESSEL_FRAFeedCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

void TESSEL_FRAFeedCell::addFeedViews(TESSEL_FRAFeedCell& cell, platform::ui::LayoutBuilder& own) {
    using W = TESSEL_FRAFeedCell;
    cell.setRowLook({W::WIDTH, W::HEIGHT});
    // The layout leaves a 6-point gap between the name and the message.
    auto name = W::rowLabel({10, 8, 120, 20}, Font::boldSystem(14), Color::white());
    auto message = W::rowLabel({136, 8, 144, 20}, Font::system(13), W::TEXT_LIGHT);
    auto decoration = W::rowLabel({136, 28, 144, 16}, Font::system(11), W::TEXT_DIM);
    // No screen writes a decoration: it moves with the message but stays out of sight.
    decoration->setHidden(true);
    // The buttons span 10 to 105, 115 to 210 and 220 to 310, which leaves 10 points between them
    // and at both ends of the 320-point row. The first gap equals PROFILE_SPACING, so
    // setMIsAppUser finds the profile button's layout place again; keep the two in step.
    auto challenge = TESSEL_TwoBtnUserDescriptionCell::actionButton({10, 52, 95, 30});
    auto profile = TESSEL_TwoBtnUserDescriptionCell::actionButton({115, 52, 95, 30});
    auto dismiss = TESSEL_TwoBtnUserDescriptionCell::actionButton({220, 52, 90, 30});
    // Starts at 288, clear of the message label, which ends at 136 + 144 = 280 in the layout.
    auto close = std::make_shared<Button>(ButtonType::Custom, Rect{288, 4, 26, 26});
    close->setImage(platform::ui::imageNamed("popup_close.png"), ControlState::Normal);
    for (std::shared_ptr<View> const& view : std::initializer_list<std::shared_ptr<View>>{
             name, message, decoration, challenge, profile, dismiss, close})
        cell.addSubview(view);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_MESSAGE, message);
    own.outlet(OUTLET_DECORATION, decoration);
    own.outlet(OUTLET_CLOSE, close);
    own.outlet(OUTLET_CHALLENGE, challenge);
    own.outlet(OUTLET_DISMISS, dismiss);
    own.outlet(OUTLET_PROFILE, profile);
    // Each action is registered by name and comes back through performAction, so a new button
    // needs an entry in both places.
    own.action(*close, ControlEvent::TouchUpInside, ACTION_CLOSE);
    own.action(*challenge, ControlEvent::TouchUpInside, ACTION_CHALLENGE);
    own.action(*dismiss, ControlEvent::TouchUpInside, ACTION_DISMISS);
    own.action(*profile, ControlEvent::TouchUpInside, ACTION_PROFILE);
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FRAFeedCell::createCell() {
    // Registered before the load, which looks the layout up by the same name.
    registerCellLayout(getNibName(), buildFRAFeedCellLayout);
    return cellFromNibNamed(getNibName());
}

void TESSEL_FRAFeedCell::initialize() {
    TESSEL_TableViewCell::initialize();
    setChallengeText(TESSEL_Text(TESSEL_NEWS_CHALLENGE_STR));
    setDismissText(TESSEL_Text(TESSEL_NEWS_DISMISS_STR));
    setProfileText(TESSEL_Text(TESSEL_CAT_PROFILE_STR));
    // Read while still 0, which means not yet recorded. setUserName hands the label over to be
    // laid out, so a width read at a later initialize might no longer be the layout's 120.
    if (userNameOriginalWidth == 0 && mUserNameLblView)
        userNameOriginalWidth = mUserNameLblView->frame().width;
}

// Names must match those given to own.outlet in addFeedViews; a view connected there without a row
// here has no field to land in.
constexpr OutletTable F_R_A_FEED_CELL_OUTLETS{
    outletRow(OUTLET_NAME, &TESSEL_FRAFeedCell::mUserNameLblView),
    outletRow(OUTLET_MESSAGE, &TESSEL_FRAFeedCell::mMessageLblView),
    outletRow(OUTLET_DECORATION, &TESSEL_FRAFeedCell::mDecorationLblView),
    outletRow(OUTLET_CLOSE, &TESSEL_FRAFeedCell::mCloseBtnView),
    outletRow(OUTLET_CHALLENGE, &TESSEL_FRAFeedCell::mChallengeBtnView),
    outletRow(OUTLET_DISMISS, &TESSEL_FRAFeedCell::mDismissBtnView),
    outletRow(OUTLET_PROFILE, &TESSEL_FRAFeedCell::mProfileBtnView),
};

std::vector<std::string> TESSEL_FRAFeedCell::outletNames() const {
    return F_R_A_FEED_CELL_OUTLETS.names();
}

bool TESSEL_FRAFeedCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return F_R_A_FEED_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_FRAFeedCell::performAction(std::string const& name, View&) {
    // A name that matches none of these is ignored.
    if (name == ACTION_CLOSE)
        feedCloseAction();
    else if (name == ACTION_CHALLENGE)
        challengeAction();
    else if (name == ACTION_DISMISS)
        dismissAction();
    else if (name == ACTION_PROFILE)
        profileAction();
}

void TESSEL_FRAFeedCell::setChallengeText(std::string const& text) {
    setFittedTitle(mChallengeBtnView.get(), text, 0);
}

void TESSEL_FRAFeedCell::setDismissText(std::string const& text) {
    setFittedTitle(mDismissBtnView.get(), text, 0);
}

void TESSEL_FRAFeedCell::setProfileText(std::string const& text) {
    // The margin makes this title shrink sooner than the other two: at a measured width of 90 it
    // goes to size 10, while the challenge title on an equally wide button stays at 12.
    setFittedTitle(mProfileBtnView.get(), text, PROFILE_MARGIN);
}

void TESSEL_FRAFeedCell::setUserName(std::string const& name) {
    // All three labels are passed on by reference, so one missing label leaves the whole line
    // untouched.
    if (!mUserNameLblView || !mMessageLblView || !mDecorationLblView)
        return;
    // The recorded width is 0 until initialize has run, so initialize has to come before the first
    // name.
    TESSEL_TwoBtnUserDescriptionCell::layOutNameLine(name, *mUserNameLblView, *mMessageLblView,
                                                     *mDecorationLblView, userNameOriginalWidth);
}

void TESSEL_FRAFeedCell::setMessage(std::string const& message) {
    // Writes the text alone; the label's place on the line is settled by setUserName.
    if (mMessageLblView)
        mMessageLblView->setText(message);
}

void TESSEL_FRAFeedCell::setMIsChallengeable(bool challengeable) {
    mIsChallengeable = challengeable;
    // A true value is only recorded: it does not bring back a challenge button hidden earlier,
    // which is left to setMIsAppUser.
    if (challengeable || !mChallengeBtnView || !mProfileBtnView)
        return;
    mChallengeBtnView->setHidden(true);
    Rect const challenge = mChallengeBtnView->frame();
    Rect const profile = mProfileBtnView->frame();
    // Takes the challenge button's corner but keeps its own size: from the layout's places, x goes
    // from 115 to 10 and the width stays 95.
    mProfileBtnView->setFrame({challenge.x, challenge.y, profile.width, profile.height});
}

// The number is stored but does not affect the layout. Because the challenge button is shown again
// here, a row that is not challengeable needs setMIsChallengeable(false) after this call, not
// before it.
void TESSEL_FRAFeedCell::setMIsAppUser(int appUser) {
    mIsAppUser = appUser;
    if (!mChallengeBtnView || !mProfileBtnView)
        return;
    mChallengeBtnView->setHidden(false);
    Rect const challenge = mChallengeBtnView->frame();
    Rect const profile = mProfileBtnView->frame();
    // Worked out from the challenge button's present frame, so it holds wherever the profile
    // button was moved: 10 + 95 + 10 = 115.
    mProfileBtnView->setFrame(
        {challenge.right() + PROFILE_SPACING, profile.y, profile.width, profile.height});
}

TESSEL_FRAFeedCellDelegate* TESSEL_FRAFeedCell::owner() const {
    // An owner that does not take expanded rows' callbacks hears nothing.
    return dynamic_cast<TESSEL_FRAFeedCellDelegate*>(mDelegate);
}

// The index path is optional in the delegate's interface, so an owner must be ready for a row that
// has none. The other three actions follow the same pattern.
void TESSEL_FRAFeedCell::feedCloseAction() {
    if (auto* const delegate = owner())
        delegate->feedClosed(mIndexPath);
}

void TESSEL_FRAFeedCell::challengeAction() {
    if (auto* const delegate = owner())
        delegate->challengePressed(mIndexPath);
}

void TESSEL_FRAFeedCell::dismissAction() {
    if (auto* const delegate = owner())
        delegate->dismissPressed(mIndexPath);
}

// The action is bound to the button and not to its position, so it reports the same way after the
// button has moved into the challenge button's place.
void TESSEL_FRAFeedCell::profileAction() {
    if (auto* const delegate = owner())
        delegate->profilePressed(mIndexPath);
}
