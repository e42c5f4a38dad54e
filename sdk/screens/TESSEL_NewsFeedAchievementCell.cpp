/*
 * Builds the achievement row from the shared game layout and turns its taps into calls on the
 * owner. The base class matches a tap's action name, picks a hook by the row's state, and the
 * hooks here pass the row's index path to the delegate.
 */
#include "sdk/screens/TESSEL_NewsFeedAchievementCell.h"

#include "sdk/screens/TESSEL_StringManager.h"

namespace {

// Kept as strings at namespace scope because the name getters below return references that must
// outlive the call.
std::string const OUTLET_ACTION = "mLaunchChallengeBtnView";
std::string const ACTION_ACTION = "launchChallengePressed:";

void buildNewsFeedAchievementCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_NewsFeedAchievementCell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_NewsFeedGameCell::addGameViews(*cell, own, OUTLET_ACTION, ACTION_ACTION);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedAchievementCell::TESSEL_NewsFeedAchievementCell()
    : TESSEL_NewsFeedGameCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedAchievementCell::createCell() {
    // The layout is registered first, since the load on the next line asks for it by the same
    // name.
    registerCellLayout(getNibName(), buildNewsFeedAchievementCellLayout);
    return cellFromNibNamed(getNibName());
}

std::string const& TESSEL_NewsFeedAchievementCell::actionOutletName() const {
    return OUTLET_ACTION;
}

std::string const& TESSEL_NewsFeedAchievementCell::actionActionName() const {
    return ACTION_ACTION;
}

void TESSEL_NewsFeedAchievementCell::launchChallengePressed() {
    actionPressed();
}

// With no owner of this delegate type the tap is dropped. The index path goes on as an optional,
// so the owner must expect an empty one.
void TESSEL_NewsFeedAchievementCell::challenge() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedAchievementCellDelegate>())
        delegate->newsFeedAchievementChallenge(mIndexPath);
}

void TESSEL_NewsFeedAchievementCell::launch() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedAchievementCellDelegate>())
        delegate->newsFeedAchievementLaunch(mIndexPath);
}

void TESSEL_NewsFeedAchievementCell::profile() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedAchievementCellDelegate>())
        delegate->newsFeedAchievementProfile(mIndexPath);
}

// Sets the titles again; applyStateTitle also restores the action button's visibility and the
// profile button's place for the current state.
void TESSEL_NewsFeedAchievementCell::viewWillAppear(bool) {
    if (mProfileBtnView)
        mProfileBtnView->setTitle(TESSEL_Text(TESSEL_CAT_PROFILE_STR),
                                  platform::ui::ControlState::Normal);
    applyStateTitle();
}

std::string TESSEL_NewsFeedAchievementCell::notOwnedTitle() const {
    return TESSEL_Text(TESSEL_FRIENDS_BUY_STR);
}

// The index path is checked here because buyAction takes a plain row number.
void TESSEL_NewsFeedAchievementCell::noActionPressed() {
    auto* const delegate = ownerAs<TESSEL_NewsFeedGameCellDelegate>();
    if (delegate && mIndexPath)
        delegate->buyAction(mIndexPath->row);
}
