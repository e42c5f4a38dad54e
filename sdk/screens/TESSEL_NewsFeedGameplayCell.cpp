/*
 * Builds the gameplay row from the shared game layout and reports its challenge, launch and
 * profile taps to the owner. The base class chooses the hook from the row's state; the hooks here
 * only find the delegate and hand over the index path.
 */
#include "sdk/screens/TESSEL_NewsFeedGameplayCell.h"

namespace {

std::string const OUTLET_ACTION = "mChallengeLaunchBtnView";
std::string const ACTION_ACTION = "challengeLaunchPressed:";

void buildNewsFeedGameplayCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_NewsFeedGameplayCell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_NewsFeedGameCell::addGameViews(*cell, own, OUTLET_ACTION, ACTION_ACTION);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedGameplayCell::TESSEL_NewsFeedGameplayCell()
    : TESSEL_NewsFeedGameCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedGameplayCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedGameplayCellLayout);
    return cellFromNibNamed(getNibName());
}

std::string const& TESSEL_NewsFeedGameplayCell::actionOutletName() const {
    return OUTLET_ACTION;
}

std::string const& TESSEL_NewsFeedGameplayCell::actionActionName() const {
    return ACTION_ACTION;
}

// A direct way into the same handling; a tap sent through performAction reaches actionPressed
// without passing here.
void TESSEL_NewsFeedGameplayCell::challengeLaunchPressed() {
    actionPressed();
}

// Without a matching owner nothing happens, and the index path may be empty when it arrives.
void TESSEL_NewsFeedGameplayCell::challenge() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedGameplayCellDelegate>())
        delegate->newsFeedGameplayChallenge(mIndexPath);
}

void TESSEL_NewsFeedGameplayCell::launch() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedGameplayCellDelegate>())
        delegate->newsFeedGameplayLaunch(mIndexPath);
}

void TESSEL_NewsFeedGameplayCell::profile() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedGameplayCellDelegate>())
        delegate->newsFeedGameplayProfile(mIndexPath);
}

// Only fonts and titles are refreshed; button visibility and the profile button's place stay as
// the last setButtonState left them.
void TESSEL_NewsFeedGameplayCell::viewWillAppear(bool) {
    applyButtonFonts();
}
