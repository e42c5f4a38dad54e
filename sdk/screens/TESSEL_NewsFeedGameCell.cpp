/*
 * Lays out and drives the rows that share a name line, an action button and a profile button. The
 * integer state ties it together: setButtonState stores it, applyStateTitle draws the buttons from
 * it, and actionPressed reads it again to decide what a tap means. Derived rows supply the action
 * button, its names and the final calls to the owner. Outlets must be set before initialize, which
 * notes the profile button's frame that later state changes restore.
 */
#include "sdk/screens/TESSEL_NewsFeedGameCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <algorithm>

using platform::ui::Button;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_PROFILE[] = "mProfileBtnView";
constexpr char OUTLET_SEPARATOR[] = "mSeparator";
constexpr char ACTION_PROFILE[] = "profilePressed:";
// The gap the line leaves between the name and the separator.
constexpr float SEPARATOR_GAP = 3;
// Buttons' titles are one line; a title too long for it is cut in its middle.
constexpr platform::ui::LineBreakMode TITLE_BREAK = platform::ui::LineBreakMode::MiddleTruncation;

// Whether the text in the button's font is wider than the button.
bool overflows(Button const& button, std::string const& text) {
    Rect const frame = button.frame();
    // The measuring box is 20 wider than the button so that a long text can come back wider than
    // the frame. For a button 100 wide the limit is 120: a text measuring 110 overflows, one
    // measuring exactly 100 does not.
    platform::ui::Size const size = platform::ui::measureText(
        text, button.titleFont(), {frame.width + 20, frame.height}, TITLE_BREAK);
    return size.width > frame.width;
}

}  // namespace

// The outlet and action names passed in must equal the row's actionOutletName and
// actionActionName, because setOutlet and performAction compare against those.
void TESSEL_NewsFeedGameCell::addGameViews(TESSEL_NewsFeedGameCell& cell,
                                           platform::ui::LayoutBuilder& own,
                                           std::string const& actionOutlet,
                                           std::string const& actionName) {
    addSuperViews(cell, own, HEIGHT, true);
    // The x of 0 is provisional; setTitle moves the separator to the end of the name.
    auto separator = rowLabel({0, 6, 8, 20}, Font::system(13), TEXT_DIM);
    separator->setText("|");
    auto action = rowButton({58, 46, 100, 28});
    auto profile = rowButton({170, 46, 100, 28});
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{separator, action, profile})
        cell.addSubview(view);
    own.outlet(OUTLET_SEPARATOR, separator);
    own.outlet(actionOutlet, action);
    own.outlet(OUTLET_PROFILE, profile);
    own.action(*action, ControlEvent::TouchUpInside, actionName);
    own.action(*profile, ControlEvent::TouchUpInside, ACTION_PROFILE);
}

// The action button is not in the table: each game row names it and holds it itself.
constexpr OutletTable NEWS_FEED_GAME_CELL_OUTLETS{
    outletRow(OUTLET_PROFILE, &TESSEL_NewsFeedGameCell::mProfileBtnView),
    outletRow(OUTLET_SEPARATOR, &TESSEL_NewsFeedGameCell::mSeparator),
};

std::vector<std::string> TESSEL_NewsFeedGameCell::outletNames() const {
    std::vector<std::string> names = TESSEL_NewsFeedSuperCell::outletNames();
    names.push_back(actionOutletName());
    return NEWS_FEED_GAME_CELL_OUTLETS.names(std::move(names));
}

bool TESSEL_NewsFeedGameCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    // actionButton returns a reference to the derived row's own pointer, so the view lands in that
    // row's member.
    if (name == actionOutletName())
        return platform::ui::takeOutlet(actionButton(), std::move(view));
    if (NEWS_FEED_GAME_CELL_OUTLETS.contains(name))
        return NEWS_FEED_GAME_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_NewsFeedSuperCell::setOutlet(name, std::move(view));
}

void TESSEL_NewsFeedGameCell::performAction(std::string const& name, View& sender) {
    if (name == actionActionName())
        actionPressed();
    else if (name == ACTION_PROFILE)
        profilePressed();
    else
        TESSEL_NewsFeedSuperCell::performAction(name, sender);
}

void TESSEL_NewsFeedGameCell::initialize() {
    TESSEL_NewsFeedSuperCell::initialize();
    if (mProfileBtnView) {
        mProfileBtnView->setTitle(TESSEL_Text(TESSEL_CAT_PROFILE_STR), ControlState::Normal);
        // Noted before setButtonState, because applyStateTitle moves the profile button to this
        // frame.
        mProfileBtnFrame = mProfileBtnView->frame();
    }
    setButtonState(STATE_LAUNCH);
}

// Any value outside the named states behaves like STATE_NONE. Selection is only ever switched off
// here, not back on.
void TESSEL_NewsFeedGameCell::setButtonState(int buttonState) {
    state = buttonState;
    applyStateTitle();
    if (!keepsHighlighting())
        mIsSelectable = false;
}

// Starts by undoing what the no-action state does, so a row can leave that state. With the
// layout's frames, state 0 moves the profile button from x 170 to 58, and a later state 2 puts it
// back at 170.
void TESSEL_NewsFeedGameCell::applyStateTitle() {
    std::shared_ptr<Button> const& action = actionButton();
    if (action)
        action->setHidden(false);
    if (mProfileBtnView)
        mProfileBtnView->setFrame(mProfileBtnFrame);
    if (!action)
        return;
    switch (state) {
        case STATE_CHALLENGE:
            action->setTitle(TESSEL_Text(TESSEL_NEWS_CHALLENGE_STR), ControlState::Normal);
            break;
        case STATE_LAUNCH:
        // Looks the same as the launch state; the difference shows on the tap, when actionPressed
        // asks for the error popup.
        case STATE_NOT_LAUNCHABLE:
            action->setTitle(TESSEL_Text(TESSEL_NEWS_LAUNCH_STR), ControlState::Normal);
            break;
        case STATE_NOT_OWNED:
            action->setTitle(notOwnedTitle(), ControlState::Normal);
            break;
        default:
            // No action: the profile button stands where the action button was.
            action->setHidden(true);
            if (mProfileBtnView)
                mProfileBtnView->setFrame(action->frame());
            break;
    }
}

std::string TESSEL_NewsFeedGameCell::notOwnedTitle() const {
    return TESSEL_Text(TESSEL_NEWS_GET_IT_STR);
}

void TESSEL_NewsFeedGameCell::applyButtonFonts() {
    std::shared_ptr<Button> const& action = actionButton();
    if (action) {
        // The challenge text is measured in every state, so the font choice does not depend on the
        // title being shown.
        bool const tooWide = overflows(*action, TESSEL_Text(TESSEL_NEWS_CHALLENGE_STR));
        action->setTitleFont(Font::named("Arial", tooWide ? 11 : 12));
        // The other states keep the title applyStateTitle gave them.
        if (state == STATE_CHALLENGE)
            action->setTitle(TESSEL_Text(TESSEL_NEWS_CHALLENGE_STR), ControlState::Normal);
        else if (state == STATE_LAUNCH)
            action->setTitle(TESSEL_Text(TESSEL_NEWS_LAUNCH_STR), ControlState::Normal);
    }
    if (mProfileBtnView) {
        std::string const profile = TESSEL_Text(TESSEL_CAT_PROFILE_STR);
        mProfileBtnView->setTitleFont(
            Font::named("Arial", overflows(*mProfileBtnView, profile) ? 10 : 12));
        mProfileBtnView->setTitle(profile, ControlState::Normal);
    }
}

void TESSEL_NewsFeedGameCell::setTitle(std::string const& title) {
    if (!mDescriptionLblView)
        return;
    platform::ui::Label& d = *mDescriptionLblView;
    // The right edge comes from the original layout, not the current frame, so repeated calls do
    // not shrink or shift the description's end.
    float const descriptionRight = mOriginalDescriptionRect.x + mOriginalDescriptionRect.width;
    // The title is not shown in this case, and whichever of the two labels exists is hidden.
    if (!mNameLblView || !mSeparator) {
        // Without a name the description takes the name's place.
        d.setFrame({mOriginalNameRect.x, d.frame().y, descriptionRight - mOriginalNameRect.x,
                    d.frame().height});
        if (mNameLblView)
            mNameLblView->setHidden(true);
        if (mSeparator)
            mSeparator->setHidden(true);
        return;
    }
    platform::ui::Label& n = *mNameLblView;
    n.setHidden(false);
    n.setText(title);
    // sizeToFit may change the whole frame, so the position and height are kept from here and only
    // the width is taken from the fit.
    Rect const noted = n.frame();
    n.sizeToFit();
    // A server's name longer than the layout's name box is cut there, so the line keeps its
    // separator and its description inside the row.
    float const nameWidth = std::min(n.frame().width, mOriginalNameRect.width);
    n.setFrame({noted.x, noted.y, nameWidth, noted.height});
    Rect const s = mSeparator->frame();
    // Say the name box starts at 58, is 140 wide, and the description ends at 280. A name 60 wide
    // puts the separator at 121 and, with a separator 8 wide, the description at 129 with width
    // 151. A name 200 wide is cut to 140, giving 201, 209 and 71.
    float const separatorX = noted.x + n.frame().width + SEPARATOR_GAP;
    mSeparator->setFrame({separatorX, s.y, s.width, s.height});
    float const descriptionX = separatorX + s.width;
    // Clamped so the width cannot go negative when the separator ends past the description's right
    // edge.
    d.setFrame({descriptionX, d.frame().y, std::max(0.0f, descriptionRight - descriptionX),
                d.frame().height});
    mSeparator->setHidden(false);
}

// Challenge and launch go to the derived row, which looks up its own delegate type. The error
// popup accepts an empty index path, but buying needs a row number, so without an index path that
// tap does nothing.
void TESSEL_NewsFeedGameCell::actionPressed() {
    auto* const delegate = ownerAs<TESSEL_NewsFeedGameCellDelegate>();
    switch (state) {
        case STATE_CHALLENGE:
            challenge();
            break;
        case STATE_LAUNCH:
            launch();
            break;
        case STATE_NOT_LAUNCHABLE:
            if (delegate)
                delegate->showLaunchErrorPopup(mIndexPath);
            break;
        case STATE_NOT_OWNED:
            if (delegate && mIndexPath)
                delegate->buyAction(mIndexPath->row);
            break;
        default:
            noActionPressed();
            break;
    }
}

void TESSEL_NewsFeedGameCell::profilePressed() {
    profile();
}
