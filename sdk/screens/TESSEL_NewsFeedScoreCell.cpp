/*
 * Builds a score row on the game row base, which lays out the views and handles the button, and
 * reports its taps to the owner. This class supplies the outlet and action names, the button
 * member and the three outcomes challenge, launch and profile, each passed on with the row's index
 * path.
 */
#include "sdk/screens/TESSEL_NewsFeedScoreCell.h"

namespace {

// Kept as std::string objects at file scope because actionOutletName and actionActionName return
// references to them, which must stay valid after the call.
std::string const OUTLET_ACTION = "mChallengeLaunchBtnView";
std::string const ACTION_ACTION = "challengeLaunchPressed:";

void buildNewsFeedScoreCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_NewsFeedScoreCell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_NewsFeedGameCell::addGameViews(*cell, own, OUTLET_ACTION, ACTION_ACTION);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedScoreCell::TESSEL_NewsFeedScoreCell() : TESSEL_NewsFeedGameCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedScoreCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedScoreCellLayout);
    return cellFromNibNamed(getNibName());
}

std::string const& TESSEL_NewsFeedScoreCell::actionOutletName() const {
    return OUTLET_ACTION;
}

std::string const& TESSEL_NewsFeedScoreCell::actionActionName() const {
    return ACTION_ACTION;
}

// Adds nothing of its own: the base's actionPressed handles the tap.
void TESSEL_NewsFeedScoreCell::challengeLaunchPressed() {
    actionPressed();
}

void TESSEL_NewsFeedScoreCell::challenge() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedScoreCellDelegate>())
        delegate->newsFeedScoreChallenge(mIndexPath);
}

void TESSEL_NewsFeedScoreCell::launch() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedScoreCellDelegate>())
        delegate->newsFeedScoreLaunch(mIndexPath);
}

void TESSEL_NewsFeedScoreCell::profile() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedScoreCellDelegate>())
        delegate->newsFeedScoreProfile(mIndexPath);
}

void TESSEL_NewsFeedScoreCell::viewWillAppear(bool) {
    applyButtonFonts();
}
