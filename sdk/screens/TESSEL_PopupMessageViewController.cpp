/*
 * Builds a small waiting popup in code and connects its parts to the controller by name. The
 * layout function registers views under outlet names, the outlet table maps those names to
 * members, and a tap on the close mark arrives as an action name in performAction. Members are
 * null until the view loads, so setMessage loads it first.
 */
#include "sdk/screens/TESSEL_PopupMessageViewController.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"

using platform::ui::ControlEvent;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;
using TESSEL_PopupLayout::MESSAGE_OUTLET;

namespace {

constexpr char OUTLET_INDICATOR[] = "mActivityIndicatorView";
constexpr char OUTLET_CLOSE[] = "mCloseBtnView";
constexpr char ACTION_CLOSE[] = "closePressed:";

// Later subviews lie above earlier ones, so the panel goes in first. The close mark goes in last
// because its lower left corner overlaps the label: it reaches down to 32 and the label starts at
// 28. The indicator is centred, with 120 on both sides of its 20 in a width of 260.
void buildPopupMessageLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    Rect const whole{0, 0, TESSEL_PopupMessageViewController::WIDTH,
                     TESSEL_PopupMessageViewController::HEIGHT};
    auto view = std::make_shared<View>(whole);
    b.top(view);
    view->addSubview(panel(whole, "popup_message_panel.png"));
    auto message = messageLabel({15, 28, 230, 40});
    view->addSubview(message);
    b.outlet(MESSAGE_OUTLET, message);
    auto indicator = std::make_shared<platform::ui::ActivityIndicatorView>();
    indicator->setFrame({120, 76, 20, 20});
    view->addSubview(indicator);
    b.outlet(OUTLET_INDICATOR, indicator);
    auto close = closeButton({228, 6, 26, 26});
    view->addSubview(close);
    b.outlet(OUTLET_CLOSE, close);
    b.action(*close, ControlEvent::TouchUpInside, ACTION_CLOSE);
}

}  // namespace

// Shares its name constants with the layout function; an outlet added to one must be added to the
// other, and to the check in loadView.
constexpr OutletTable POPUP_MESSAGE_VIEW_CONTROLLER_OUTLETS{
    outletRow(MESSAGE_OUTLET, &TESSEL_PopupMessageViewController::mMessageLblView),
    outletRow(OUTLET_INDICATOR, &TESSEL_PopupMessageViewController::mActivityIndicatorView),
    outletRow(OUTLET_CLOSE, &TESSEL_PopupMessageViewController::mCloseBtnView),
};

std::vector<std::string> TESSEL_PopupMessageViewController::outletNames() const {
    return POPUP_MESSAGE_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_PopupMessageViewController::setOutlet(std::string const& name,
                                                  std::shared_ptr<View> view) {
    return POPUP_MESSAGE_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_PopupMessageViewController::performAction(std::string const& name, View&) {
    // The delegate may drop the last reference while handling the close, so this one keeps the
    // controller alive until the action ends. It requires the controller to be owned by a
    // shared_ptr.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_CLOSE)
        closePressed();
}

void TESSEL_PopupMessageViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildPopupMessageLayout);
    if (top.empty() || !mMessageLblView || !mActivityIndicatorView || !mCloseBtnView) {
        mMessageLblView = std::make_shared<platform::ui::Label>();
        mActivityIndicatorView = std::make_shared<platform::ui::ActivityIndicatorView>();
        mCloseBtnView = std::make_shared<platform::ui::Button>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_PopupMessageViewController::setMessage(std::string const& text) {
    view();
    mMessageLblView->setText(text);
    mActivityIndicatorView->startAnimating();
}

// Leaves the popup in place and the indicator turning; taking it down is up to the delegate.
void TESSEL_PopupMessageViewController::closePressed() {
    if (delegate)
        delegate->popupMessageClosePressed();
}
