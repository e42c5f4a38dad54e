/*
 * Builds the table row with three underlined links and hands their taps to the screen. createCell
 * registers the layout and loads a row from it; the outlet table ties the three labels to their
 * members, and a tap arrives as an action name in performAction, which calls the matching method
 * of the row's delegate. Texts are set in initialize and again in viewWillAppear, while the colour
 * is read from the root in initialize alone. A missing label, root or delegate is skipped.
 */
#include "sdk/screens/TESSEL_ProfileTermsAndPolicyCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// Both the layout and the outlet table use these names, so a label reaches its member only while
// the two agree.
constexpr char OUTLET_TERMS[] = "mTermsBtn";
constexpr char OUTLET_PRIVACY[] = "mPrivacyBtn";
constexpr char OUTLET_ABOUT[] = "mAboutBtn";
// performAction compares whole strings, the colon included.
constexpr char ACTION_TERMS[] = "termsOfUseAction:";
constexpr char ACTION_PRIVACY[] = "privacyPolicyAction:";
constexpr char ACTION_ABOUT[] = "aboutAction:";

// The links stand side by side in the 320-point row: x 10 to 120, 125 to 235 and 240 to 310. Each
// is 20 points high from y 12, which leaves 12 below it in the 44-point row.
void buildProfileTermsAndPolicyCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_ProfileTermsAndPolicyCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::HEIGHT});
    cell->setBackgroundColor(W::FACE);
    // The row owns its links, so outlets and taps go to the cell; b receives just the finished
    // row.
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_PopupLayout::textLink(own, *cell, {10, 12, 110, 20}, OUTLET_TERMS, ACTION_TERMS);
    TESSEL_PopupLayout::textLink(own, *cell, {125, 12, 110, 20}, OUTLET_PRIVACY, ACTION_PRIVACY);
    TESSEL_PopupLayout::textLink(own, *cell, {240, 12, 70, 20}, OUTLET_ABOUT, ACTION_ABOUT);
    b.top(cell);
}

}  // namespace

TESSEL_ProfileTermsAndPolicyCell::TESSEL_ProfileTermsAndPolicyCell()
    : TESSEL_TableViewCell(getNibName()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileTermsAndPolicyCell::createCell() {
    // The registration must come first, because the next line looks the layout up under the same
    // name.
    registerCellLayout(getNibName(), buildProfileTermsAndPolicyCellLayout);
    return cellFromNibNamed(getNibName());
}

void TESSEL_ProfileTermsAndPolicyCell::initialize() {
    mIsSelectable = false;
    setTexts();
    // Without the root the links keep the layout's colour.
    auto* const root = dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
    if (!root)
        return;
    platform::ui::Color const colour = root->getCustomTextColor();
    for (UnderlinedLabel* link : {mTermsBtn.get(), mPrivacyBtn.get(), mAboutBtn.get()}) {
        if (!link)
            continue;
        link->setTextColor(colour);
        // The highlighted state gets the same colour, so pressing a link does not change its text
        // colour.
        link->setHighlightedTextColor(colour);
    }
}

void TESSEL_ProfileTermsAndPolicyCell::viewWillAppear(bool animated) {
    TESSEL_TableViewCell::viewWillAppear(animated);
    setTexts();
}

// Each label is tested by itself, so a layout that lacks one still gets the other texts.
void TESSEL_ProfileTermsAndPolicyCell::setTexts() {
    if (mTermsBtn)
        mTermsBtn->setText(TESSEL_Text(TESSEL_PROFILE_TOS_STR));
    if (mPrivacyBtn)
        mPrivacyBtn->setText(TESSEL_Text(TESSEL_PROFILE_PRIVACY_POLICY_STR));
    if (mAboutBtn)
        mAboutBtn->setText(TESSEL_Text(TESSEL_PROFILE_ABOUT_STR));
}

constexpr OutletTable PROFILE_TERMS_AND_POLICY_CELL_OUTLETS{
    outletRow(OUTLET_TERMS, &TESSEL_ProfileTermsAndPolicyCell::mTermsBtn),
    outletRow(OUTLET_PRIVACY, &TESSEL_ProfileTermsAndPolicyCell::mPrivacyBtn),
    outletRow(OUTLET_ABOUT, &TESSEL_ProfileTermsAndPolicyCell::mAboutBtn),
};

std::vector<std::string> TESSEL_ProfileTermsAndPolicyCell::outletNames() const {
    return PROFILE_TERMS_AND_POLICY_CELL_OUTLETS.names();
}

bool TESSEL_ProfileTermsAndPolicyCell::setOutlet(std::string const& name,
                                                 std::shared_ptr<View> view) {
    return PROFILE_TERMS_AND_POLICY_CELL_OUTLETS.set(*this, name, std::move(view));
}

// A name that is none of the three does nothing.
void TESSEL_ProfileTermsAndPolicyCell::performAction(std::string const& name, View&) {
    if (name == ACTION_TERMS)
        termsOfUseAction();
    else if (name == ACTION_PRIVACY)
        privacyPolicyAction();
    else if (name == ACTION_ABOUT)
        aboutAction();
}

// The links' delegate class derives virtually from the base delegate, and a downcast from a
// virtual base needs dynamic_cast. No delegate, or one of another class, gives null, and the link
// actions then do nothing.
TESSEL_ProfileTermsAndPolicyCellDelegate* TESSEL_ProfileTermsAndPolicyCell::owner() const {
    return dynamic_cast<TESSEL_ProfileTermsAndPolicyCellDelegate*>(mDelegate);
}

void TESSEL_ProfileTermsAndPolicyCell::termsOfUseAction() {
    if (auto* const delegate = owner())
        delegate->showTermsOfUse();
}

void TESSEL_ProfileTermsAndPolicyCell::privacyPolicyAction() {
    if (auto* const delegate = owner())
        delegate->showPrivacyPolicy();
}

void TESSEL_ProfileTermsAndPolicyCell::aboutAction() {
    if (auto* const delegate = owner())
        delegate->showAbout();
}
