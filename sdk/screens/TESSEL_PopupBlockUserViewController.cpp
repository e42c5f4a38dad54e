/*
 * Lays out the dialog that asks before a player is blocked and handles its presses. Loading the
 * view runs the builder, which makes the views and ties controls to action names, while the outlet
 * table hands each view to its member. viewDidLoad then fills in the fixed texts, and setUserName
 * the title. A press comes back by name through performAction, and either handler ends in
 * removeItself.
 */
#include "sdk/screens/TESSEL_PopupBlockUserViewController.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TabletPopup.h"

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;
using TESSEL_PopupLayout::MESSAGE_OUTLET;
using TESSEL_PopupLayout::TITLE_OUTLET;

namespace {

constexpr char OUTLET_BLOCK[] = "mBlockView";
constexpr char OUTLET_CANCEL[] = "mCancelView";
constexpr char OUTLET_CLOSE[] = "mCloseView";
constexpr char ACTION_BLOCK[] = "blockPressed:";
constexpr char ACTION_CANCEL[] = "cancelPressed:";

constexpr char USERNAME_PLACEHOLDER[] = "%USERNAME%";

void buildPopupBlockUserLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    // titledPanel has already registered the top view and the title and message outlets, so just
    // the three controls remain to be tied here.
    std::shared_ptr<View> const view = titledPanel(
        b,
        {TESSEL_PopupBlockUserViewController::WIDTH, TESSEL_PopupBlockUserViewController::HEIGHT},
        "popup_block_panel.png", TITLE_OUTLET, MESSAGE_OUTLET);
    // The two buttons sit evenly on the 280 wide panel: 25 to 130 and 150 to 255, which leaves 25
    // free on both sides and 20 between them.
    auto block = faceButton({25, 150, 105, 34}, "popup_button_orange");
    view->addSubview(block);
    b.outlet(OUTLET_BLOCK, block);
    b.action(*block, ControlEvent::TouchUpInside, ACTION_BLOCK);
    auto cancel = faceButton({150, 150, 105, 34}, "popup_button_grey");
    view->addSubview(cancel);
    b.outlet(OUTLET_CANCEL, cancel);
    b.action(*cancel, ControlEvent::TouchUpInside, ACTION_CANCEL);
    // The close mark does what cancel does.
    auto close = closeButton({248, 6, 26, 26});
    view->addSubview(close);
    b.outlet(OUTLET_CLOSE, close);
    b.action(*close, ControlEvent::TouchUpInside, ACTION_CANCEL);
}

}  // namespace

// Both outletNames and setOutlet read this table, so the names announced and the names accepted
// can't drift apart. A new outlet needs a row here and a matching b.outlet call in the builder.
constexpr OutletTable POPUP_BLOCK_USER_VIEW_CONTROLLER_OUTLETS{
    outletRow(TITLE_OUTLET, &TESSEL_PopupBlockUserViewController::mTitleLblView),
    outletRow(MESSAGE_OUTLET, &TESSEL_PopupBlockUserViewController::mMessageLblView),
    outletRow(OUTLET_BLOCK, &TESSEL_PopupBlockUserViewController::mBlockView),
    outletRow(OUTLET_CANCEL, &TESSEL_PopupBlockUserViewController::mCancelView),
    outletRow(OUTLET_CLOSE, &TESSEL_PopupBlockUserViewController::mCloseView),
};

std::vector<std::string> TESSEL_PopupBlockUserViewController::outletNames() const {
    return POPUP_BLOCK_USER_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_PopupBlockUserViewController::setOutlet(std::string const& name,
                                                    std::shared_ptr<View> view) {
    return POPUP_BLOCK_USER_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_PopupBlockUserViewController::performAction(std::string const& name, View&) {
    // The delegate or the removal of the view may drop the last outside reference, so this one
    // keeps the controller alive until the handler returns. It needs the controller to be owned by
    // a shared_ptr.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_BLOCK)
        blockPressed();
    else if (name == ACTION_CANCEL)
        cancelPressed();
}

void TESSEL_PopupBlockUserViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildPopupBlockUserLayout);
    // One missing outlet is enough to replace all five with blank ones, even those that were
    // filled. The rest of the class can then use them without null checks, and the base class
    // supplies the view.
    if (top.empty() || !mTitleLblView || !mMessageLblView || !mBlockView || !mCancelView ||
        !mCloseView) {
        mTitleLblView = std::make_shared<platform::ui::Label>();
        mMessageLblView = std::make_shared<platform::ui::Label>();
        mBlockView = std::make_shared<platform::ui::Button>();
        mCancelView = std::make_shared<platform::ui::Button>();
        mCloseView = std::make_shared<platform::ui::Button>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_PopupBlockUserViewController::viewDidLoad() {
    mMessageLblView->setText(TESSEL_Text(TESSEL_FRIENDS_BLOCKING_A_USER_STR));
    // Both states get the same text, so the wording stays put while a button is pressed.
    for (ControlState state : {ControlState::Normal, ControlState::Highlighted}) {
        mBlockView->setTitle(TESSEL_Text(TESSEL_FRIENDS_BLOCK_STR), state);
        mCancelView->setTitle(TESSEL_Text(TESSEL_GMAIL_CANCEL_STR), state);
    }
}

void TESSEL_PopupBlockUserViewController::setUserName(std::string const& name) {
    // Called for its effect: it loads the view if that hasn't happened yet. Without it,
    // mTitleLblView could still be null when the name is given before the popup is shown.
    view();
    std::optional<std::string> const title =
        TESSEL_StringManager::getSharedInstance()->getStringWithKeyAndData(
            TESSEL_FRIENDS_BLOCK_USER_STR, USERNAME_PLACEHOLDER, name);
    // If no string comes back, the title is emptied instead of keeping an earlier player's name.
    mTitleLblView->setText(title.value_or(std::string()));
}

void TESSEL_PopupBlockUserViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    TESSEL_TabletPopup::willAppear(TESSEL_TabletPopup::rootOr(mRootController), *view());
}

void TESSEL_PopupBlockUserViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    TESSEL_TabletPopup::willDisappear(TESSEL_TabletPopup::rootOr(mRootController));
}

void TESSEL_PopupBlockUserViewController::removeItself() {
    // Called by hand so that TESSEL_TabletPopup::willDisappear runs before the view leaves its
    // superview.
    viewWillDisappear(false);
    view()->removeFromSuperview();
}

void TESSEL_PopupBlockUserViewController::blockPressed() {
    // With no delegate the press just closes the popup. The pointer isn't read again after
    // blockUser, so the delegate may clear it during the call.
    if (delegate)
        delegate->blockUser();
    removeItself();
}

void TESSEL_PopupBlockUserViewController::cancelPressed() {
    removeItself();
}
