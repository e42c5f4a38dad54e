/*
 * Defines the friend list's row classes as thin layers over shared base rows. Each createCell
 * registers a layout made by rowLayout, which creates the concrete class and lets a base's static
 * function add its views. The initialize and viewWillAppear overrides call the base first and then
 * apply their own texts, so that these win. In the two rows with accept buttons, presses go
 * through owner() to a delegate interface specific to the row, carrying the row's index path.
 */
#include "sdk/screens/TESSEL_FriendRows.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::LayoutBuilder;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;

namespace {

constexpr char OUTLET_PROFILE[] = "mProfileButton";
constexpr char ACTION_PROFILE[] = "profileFriendPressed:";

// A row class's layout: its base's views on a row of the class, plus what addOwn adds.
template <typename Row, typename Base>
platform::ui::LayoutBuild rowLayout(void (*addBaseViews)(Base&, LayoutBuilder&),
                                    void (*addOwn)(Row&, LayoutBuilder&) = nullptr) {
    // Both function pointers are captured by value, because the returned build runs after
    // rowLayout's parameters are gone.
    return [addBaseViews, addOwn](LayoutBuilder& b) {
        // The cell is made as Row, not Base, so the base's views and outlets end up on an object
        // whose virtual calls reach the concrete class. Base is deduced from the function passed
        // in; only Row is named by the caller.
        auto cell = std::make_shared<Row>();
        LayoutBuilder own(cell.get());
        addBaseViews(*cell, own);
        // The row's own views go in after the base's. A row that adds nothing leaves addOwn null.
        if (addOwn)
            addOwn(*cell, own);
        b.top(cell);
    };
}

// The profile button sits right of the two action buttons.
void addProfileButton(TESSEL_FriendReqAcceptCell& cell, LayoutBuilder& own) {
    auto profile = TESSEL_TwoBtnUserDescriptionCell::actionButton({250, 52, 60, 30});
    cell.addSubview(profile);
    own.outlet(OUTLET_PROFILE, profile);
    own.action(*profile, ControlEvent::TouchUpInside, ACTION_PROFILE);
}

}  // namespace

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendCell::createCell() {
    registerCellLayout(getNibName(),
                       rowLayout<TESSEL_FriendCell>(&TESSEL_CommonUserCell::addCommonViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_FriendCell::initialize() {
    TESSEL_CommonUserCell::initialize();
    showFixedLook();
}

void TESSEL_FriendCell::viewWillAppear(bool animated) {
    TESSEL_CommonUserCell::viewWillAppear(animated);
    // Applied again at each appearance, so a description or icon set on the row in the meantime
    // gives way to the fixed one.
    showFixedLook();
}

void TESSEL_FriendCell::showFixedLook() {
    setDesc(TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_STR));
    setIconDefault();
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendRequestCell::createCell() {
    // Uses the same common views as TESSEL_FriendCell, but without that row's fixed description
    // and icon.
    registerCellLayout(getNibName(),
                       rowLayout<TESSEL_FriendRequestCell>(&TESSEL_CommonUserCell::addCommonViews));
    return cellFromNibNamed(getNibName());
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendActionCell::createCell() {
    registerCellLayout(getNibName(),
                       rowLayout<TESSEL_FriendActionCell>(&TESSEL_FRAFeedCell::addFeedViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_FriendActionCell::initialize() {
    TESSEL_FRAFeedCell::initialize();
    // Set after the base has initialized, so this text replaces whatever dismiss text the base may
    // have put there.
    setDismissText(TESSEL_Text(TESSEL_FRIENDS_REMOVE_FRIEND_STR));
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendReqAcceptCell::createCell() {
    registerCellLayout(getNibName(),
                       rowLayout<TESSEL_FriendReqAcceptCell>(
                           &TESSEL_TwoBtnUserDescriptionCell::addTwoBtnViews, &addProfileButton));
    return cellFromNibNamed(getNibName());
}

void TESSEL_FriendReqAcceptCell::initialize() {
    TESSEL_TwoBtnUserDescriptionCell::initialize();
    titleButtons();
    // The message is set only here, while the button titles are renewed at each appearance. A
    // message given later with setMessage therefore survives viewWillAppear, but a changed button
    // title does not.
    setMessage(TESSEL_Text(TESSEL_NEWS_FRIEND_REQUEST_STR));
}

void TESSEL_FriendReqAcceptCell::viewWillAppear(bool animated) {
    TESSEL_TwoBtnUserDescriptionCell::viewWillAppear(animated);
    titleButtons();
}

void TESSEL_FriendReqAcceptCell::titleButtons() {
    setFirstBtnTitle(TESSEL_Text(TESSEL_NEWS_ACCEPT_STR));
    setSecondBtnTitle(TESSEL_Text(TESSEL_NEWS_REJECT_STR));
    // The profile button is this class's own outlet and is null until the layout connects it,
    // hence the test.
    if (mProfileButton)
        mProfileButton->setTitle(TESSEL_Text(TESSEL_NEWS_PROFILE_STR), ControlState::Normal);
}

constexpr OutletTable FRIEND_REQ_ACCEPT_CELL_OUTLETS{
    outletRow(OUTLET_PROFILE, &TESSEL_FriendReqAcceptCell::mProfileButton),
};

std::vector<std::string> TESSEL_FriendReqAcceptCell::outletNames() const {
    // The base's names are passed in so that the result covers the outlets of both classes.
    return FRIEND_REQ_ACCEPT_CELL_OUTLETS.names(TESSEL_TwoBtnUserDescriptionCell::outletNames());
}

bool TESSEL_FriendReqAcceptCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    // contains decides which class takes the view before anything is moved, so view is moved into
    // just one of the two calls. Names that are not in this table, such as those of the two shared
    // buttons, must reach the base.
    if (FRIEND_REQ_ACCEPT_CELL_OUTLETS.contains(name))
        return FRIEND_REQ_ACCEPT_CELL_OUTLETS.set(*this, name, std::move(view));
    return TESSEL_TwoBtnUserDescriptionCell::setOutlet(name, std::move(view));
}

void TESSEL_FriendReqAcceptCell::performAction(std::string const& name, View& sender) {
    if (name == ACTION_PROFILE)
        profileBtnPressed();
    else
        TESSEL_TwoBtnUserDescriptionCell::performAction(name, sender);
}

TESSEL_FriendReqAcceptCellDelegate* TESSEL_FriendReqAcceptCell::owner() const {
    // An owner that does not take friend requests' callbacks hears nothing.
    return dynamic_cast<TESSEL_FriendReqAcceptCellDelegate*>(mDelegate);
}

void TESSEL_FriendReqAcceptCell::firstBtnPressed() {
    // Only the index path goes out, not the person, so the delegate has to find the request from
    // the row's position.
    if (auto* const delegate = owner())
        delegate->acceptFriend(mIndexPath);
}

void TESSEL_FriendReqAcceptCell::secondBtnPressed() {
    if (auto* const delegate = owner())
        delegate->rejectFriend(mIndexPath);
}

void TESSEL_FriendReqAcceptCell::profileBtnPressed() {
    if (auto* const delegate = owner())
        delegate->profileFriendPressed(mIndexPath);
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendChallengeAcceptCell::createCell() {
    registerCellLayout(getNibName(), rowLayout<TESSEL_FriendChallengeAcceptCell>(
                                         &TESSEL_TwoBtnUserDescriptionCell::addTwoBtnViews));
    return cellFromNibNamed(getNibName());
}

void TESSEL_FriendChallengeAcceptCell::initialize() {
    TESSEL_TwoBtnUserDescriptionCell::initialize();
    setFirstBtnTitle(TESSEL_Text(TESSEL_NEWS_ACCEPT_STR));
    setSecondBtnTitle(TESSEL_Text(TESSEL_NEWS_IGNORE_STR));
}

void TESSEL_FriendChallengeAcceptCell::viewWillAppear(bool animated) {
    TESSEL_TwoBtnUserDescriptionCell::viewWillAppear(animated);
    // Only the second title is renewed here. The first may have been changed by showGetIt, and
    // setting it back to the accept text would undo that each time the row appears.
    setSecondBtnTitle(TESSEL_Text(TESSEL_NEWS_IGNORE_STR));
}

void TESSEL_FriendChallengeAcceptCell::showGetIt(bool getIt) {
    // Only the title changes: firstBtnPressed sends launchFriendChallenge whichever text is shown,
    // so the delegate has to tell the two cases apart itself.
    setFirstBtnTitle(TESSEL_Text(getIt ? TESSEL_NEWS_GET_IT_STR : TESSEL_NEWS_ACCEPT_STR));
}

TESSEL_FriendChallengeAcceptCellDelegate* TESSEL_FriendChallengeAcceptCell::owner() const {
    // An owner that does not take challenges' callbacks hears nothing.
    return dynamic_cast<TESSEL_FriendChallengeAcceptCellDelegate*>(mDelegate);
}

void TESSEL_FriendChallengeAcceptCell::firstBtnPressed() {
    if (auto* const delegate = owner())
        delegate->launchFriendChallenge(mIndexPath);
}

void TESSEL_FriendChallengeAcceptCell::secondBtnPressed() {
    if (auto* const delegate = owner())
        delegate->ignoreFriendChallenge(mIndexPath);
}
