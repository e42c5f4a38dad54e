/*
 * Runs a report form from layout to removal. Button taps come in as action names through
 * performAction, and both ways out end in removeItself, which puts the keyboard away, ends the
 * appearance and detaches the view. Between viewWillAppear and viewWillDisappear the controller
 * listens for keyboard notices, and mMovedUp records whether the frame is currently shifted.
 * Widgets exist once the view has loaded, so setUserName loads it before touching the title.
 */
#include "sdk/screens/TESSEL_PopupReportUserViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TabletPopup.h"

using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;
using TESSEL_PopupLayout::MESSAGE_OUTLET;
using TESSEL_PopupLayout::TITLE_OUTLET;

namespace {

constexpr char OUTLET_REPORT[] = "mReportView";
constexpr char OUTLET_CANCEL[] = "mCancelView";
constexpr char OUTLET_CLOSE[] = "mCloseView";
constexpr char OUTLET_TEXT[] = "mReportText";
constexpr char ACTION_REPORT[] = "reportPressed:";
constexpr char ACTION_CANCEL[] = "cancelPressed:";
constexpr char ACTION_HIDE_KEYBOARD[] = "hideKeyboard:";

constexpr char USERNAME_PLACEHOLDER[] = "%USERNAME%";

// Order of adding is order of stacking. With W at 280 the title runs from 36 to 244 and the close
// mark starts at 248. The two lower buttons are 105 wide with 20 between them and 25 at either
// side.
void buildPopupReportUserLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    constexpr float W = TESSEL_PopupReportUserViewController::WIDTH;
    constexpr float H = TESSEL_PopupReportUserViewController::HEIGHT;
    auto view = std::make_shared<View>(Rect{0, 0, W, H});
    b.top(view);
    view->addSubview(panel({0, 0, W, H}, "popup_report_panel.png"));
    // A tap on the panel beside the text box puts the keyboard away.
    auto away =
        std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect{0, 0, W, H});
    // Added straight after the panel, beneath the controls, so it gets just the taps they don't
    // take.
    view->addSubview(away);
    b.action(*away, ControlEvent::TouchUpInside, ACTION_HIDE_KEYBOARD);
    // The title keeps clear of the close mark in the top right corner.
    auto title = titleLabel({36, 14, W - 72, 22});
    view->addSubview(title);
    b.outlet(TITLE_OUTLET, title);
    auto message = messageLabel({15, 42, W - 30, 36});
    view->addSubview(message);
    b.outlet(MESSAGE_OUTLET, message);
    Rect const box{15, 86, W - 30, 110};
    view->addSubview(std::make_shared<platform::ui::ImageView>(
        box, platform::ui::imageNamed("popup_report_text.png")));
    // Inset by 4 on every side of the box picture, so the 250 by 110 box holds a 242 by 102 text
    // area.
    auto text = std::make_shared<platform::ui::TextView>(
        Rect{box.x + 4, box.y + 4, box.width - 8, box.height - 8});
    text->setBackgroundColor(platform::ui::Color::clear());
    text->setTextColor(platform::ui::Color::white());
    text->setFont(platform::ui::Font::system(14));
    view->addSubview(text);
    b.outlet(OUTLET_TEXT, text);
    auto report = faceButton({25, 210, 105, 34}, "popup_button_orange");
    view->addSubview(report);
    b.outlet(OUTLET_REPORT, report);
    b.action(*report, ControlEvent::TouchUpInside, ACTION_REPORT);
    auto cancel = faceButton({150, 210, 105, 34}, "popup_button_grey");
    view->addSubview(cancel);
    b.outlet(OUTLET_CANCEL, cancel);
    b.action(*cancel, ControlEvent::TouchUpInside, ACTION_CANCEL);
    // The close mark does what cancel does.
    auto close = closeButton({W - 32, 6, 26, 26});
    view->addSubview(close);
    b.outlet(OUTLET_CLOSE, close);
    b.action(*close, ControlEvent::TouchUpInside, ACTION_CANCEL);
}

}  // namespace

// The observers capture a raw `this`, so none may outlive the controller, even if it is destroyed
// without viewWillDisappear.
TESSEL_PopupReportUserViewController::~TESSEL_PopupReportUserViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// These names must agree with the ones the layout function registers, and a new member also
// belongs in the check in loadView.
constexpr OutletTable POPUP_REPORT_USER_VIEW_CONTROLLER_OUTLETS{
    outletRow(TITLE_OUTLET, &TESSEL_PopupReportUserViewController::mTitleLblView),
    outletRow(MESSAGE_OUTLET, &TESSEL_PopupReportUserViewController::mMessageLblView),
    outletRow(OUTLET_REPORT, &TESSEL_PopupReportUserViewController::mReportView),
    outletRow(OUTLET_CANCEL, &TESSEL_PopupReportUserViewController::mCancelView),
    outletRow(OUTLET_CLOSE, &TESSEL_PopupReportUserViewController::mCloseView),
    outletRow(OUTLET_TEXT, &TESSEL_PopupReportUserViewController::mReportText),
};

std::vector<std::string> TESSEL_PopupReportUserViewController::outletNames() const {
    return POPUP_REPORT_USER_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_PopupReportUserViewController::setOutlet(std::string const& name,
                                                     std::shared_ptr<View> view) {
    return POPUP_REPORT_USER_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_PopupReportUserViewController::performAction(std::string const& name, View&) {
    // Report and cancel take the popup down, and its owner may release it on the way. This
    // reference keeps the members valid until the handler returns.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_REPORT)
        reportPressed();
    else if (name == ACTION_CANCEL)
        cancelPressed();
    else if (name == ACTION_HIDE_KEYBOARD)
        hideKeyboard();
}

void TESSEL_PopupReportUserViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildPopupReportUserLayout);
    if (top.empty() || !mTitleLblView || !mMessageLblView || !mReportView || !mCancelView ||
        !mCloseView || !mReportText) {
        mTitleLblView = std::make_shared<platform::ui::Label>();
        mMessageLblView = std::make_shared<platform::ui::Label>();
        mReportView = std::make_shared<platform::ui::Button>();
        mCancelView = std::make_shared<platform::ui::Button>();
        mCloseView = std::make_shared<platform::ui::Button>();
        mReportText = std::make_shared<platform::ui::TextView>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_PopupReportUserViewController::viewDidLoad() {
    mMessageLblView->setText(TESSEL_Text(TESSEL_FRIENDS_COMMENT_STR));
    // Both states get the title, so the wording stays the same while a button is held down.
    for (ControlState state : {ControlState::Normal, ControlState::Highlighted}) {
        mReportView->setTitle(TESSEL_Text(TESSEL_FRIENDS_REPORT_STR), state);
        mCancelView->setTitle(TESSEL_Text(TESSEL_GMAIL_CANCEL_STR), state);
    }
}

// May be called before the popup is shown, since view() loads the label. If the string manager
// returns no text, the title becomes empty and any earlier name is cleared.
void TESSEL_PopupReportUserViewController::setUserName(std::string const& name) {
    view();
    std::optional<std::string> const title =
        TESSEL_StringManager::getSharedInstance()->getStringWithKeyAndData(
            TESSEL_FRIENDS_REPORT_USER_STR, USERNAME_PLACEHOLDER, name);
    mTitleLblView->setText(title.value_or(std::string()));
}

TESSELUIMainViewController* TESSEL_PopupReportUserViewController::root() const {
    return TESSEL_TabletPopup::rootOr(mRootController);
}

// Zero on the tablet layout: the keyboard handlers still flip mMovedUp there, but the frame stays
// where it is.
float TESSEL_PopupReportUserViewController::shift() const {
    return TESSEL_TabletPopup::isTablet(root()) ? 0 : KEYBOARD_SHIFT;
}

// Changes y alone, keeping x and size. Negative values move the popup up.
void TESSEL_PopupReportUserViewController::moveBy(float dy) {
    Rect frame = view()->frame();
    frame.y += dy;
    view()->setFrame(frame);
}

void TESSEL_PopupReportUserViewController::viewWillAppear(bool animated) {
    // Clears any transform left on the view before its frame is read and moved below.
    view()->setTransform(platform::ui::Transform{});
    // Each showing starts unshifted, also after a view taken away while the keyboard showed.
    if (mMovedUp) {
        // Such a view missed its hide notice, so the shift is undone here. Left at 80 from an
        // original 200, it goes back to 200 before the keyboard can move it again.
        mMovedUp = false;
        moveBy(shift());
    }
    ViewController::viewWillAppear(animated);
    // Words typed in an earlier showing don't carry over to the next player.
    mReportText->setText(std::string());
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Drops earlier registrations first, so appearing twice without a disappearance between
    // doesn't leave two observers for one notice.
    center.removeObserver(this);
    center.addObserver(this, platform::ui::KEYBOARD_WILL_SHOW,
                       [this](std::string const&, platform::Value const&) { keyboardWillShow(); });
    center.addObserver(this, platform::ui::KEYBOARD_WILL_HIDE,
                       [this](std::string const&, platform::Value const&) { keyboardWillHide(); });
    TESSEL_TabletPopup::willAppear(root(), *view());
}

// Stops listening for the keyboard, so a notice raised for another screen's text field can't move
// a popup that is gone.
void TESSEL_PopupReportUserViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, platform::ui::KEYBOARD_WILL_SHOW);
    center.removeObserver(this, platform::ui::KEYBOARD_WILL_HIDE);
    TESSEL_TabletPopup::willDisappear(root());
}

// The flag makes repeated notices harmless: from y 200 the first show moves to 80, and a second
// returns early instead of going on to -40.
void TESSEL_PopupReportUserViewController::keyboardWillShow() {
    if (mMovedUp)
        return;
    mMovedUp = true;
    moveBy(-shift());
}

// A hide without a preceding show is ignored; otherwise a popup at 200 would drop to 320.
void TESSEL_PopupReportUserViewController::keyboardWillHide() {
    if (!mMovedUp)
        return;
    mMovedUp = false;
    moveBy(shift());
}

void TESSEL_PopupReportUserViewController::hideKeyboard() {
    mReportText->resignFirstResponder();
}

// The keyboard goes first, while the observers are still registered, so a hide notice sent at that
// moment can still move the frame back. viewWillDisappear then removes them before the view is
// detached.
void TESSEL_PopupReportUserViewController::removeItself() {
    hideKeyboard();
    viewWillDisappear(false);
    view()->removeFromSuperview();
}

// The text is handed over before removal starts. The popup goes whether or not there is a
// delegate, and it doesn't wait for the report's outcome.
void TESSEL_PopupReportUserViewController::reportPressed() {
    if (delegate)
        delegate->reportUserWithMessage(mReportText->text());
    removeItself();
}

// The delegate isn't told, so an opener can't learn of a cancel through it.
void TESSEL_PopupReportUserViewController::cancelPressed() {
    removeItself();
}
