/*
 * Builds a one-button popup when its view is first needed and passes its two taps to hooks the
 * subclass must supply. Asking for the view runs loadView, which registers the layout, loads it
 * with this object as owner and checks that the three outlet members are filled; the text setters
 * then write to those members. Outlet names tie the layout's views to members through a table, and
 * action names tie its buttons to performAction.
 */
#include "sdk/screens/TESSEL_TitledPopupViewController.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"

#include <set>

using platform::ui::ControlEvent;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;
using TESSEL_PopupLayout::MESSAGE_OUTLET;
using TESSEL_PopupLayout::TITLE_OUTLET;

namespace {

// The layout builder and the lookups below share these names, so a view is bound, and a tap
// recognised, by the same string on both sides.
constexpr char OUTLET_BUTTON1[] = "mButton1View";
constexpr char ACTION_BUTTON1[] = "button1Pressed:";
constexpr char ACTION_DISMISS[] = "dismissPopup:";

void buildTitledPopupLayout(platform::ui::LayoutBuilder& b) {
    using namespace TESSEL_PopupLayout;
    std::shared_ptr<View> const view = titledPanel(
        b, {TESSEL_TitledPopupViewController::WIDTH, TESSEL_TitledPopupViewController::HEIGHT},
        "popup_titled_panel.png", TITLE_OUTLET, MESSAGE_OUTLET);
    // Centred on the 280-point panel: 60 + 160 leaves 60 on the right.
    auto button1 = faceButton({60, 142, 160, 34}, "popup_button_wide");
    view->addSubview(button1);
    b.outlet(OUTLET_BUTTON1, button1);
    b.action(*button1, ControlEvent::TouchUpInside, ACTION_BUTTON1);
    // The close mark has an action but no outlet, so no member refers to it.
    auto close = closeButton({248, 6, 26, 26});
    view->addSubview(close);
    b.action(*close, ControlEvent::TouchUpInside, ACTION_DISMISS);
}

}  // namespace

TESSEL_TitledPopupViewController::TESSEL_TitledPopupViewController(std::string nibName)
    : mNibName(std::move(nibName)) {}

constexpr OutletTable TITLED_POPUP_VIEW_CONTROLLER_OUTLETS{
    outletRow(TITLE_OUTLET, &TESSEL_TitledPopupViewController::mTitleLblView),
    outletRow(MESSAGE_OUTLET, &TESSEL_TitledPopupViewController::mMessageLblView),
    outletRow(OUTLET_BUTTON1, &TESSEL_TitledPopupViewController::mButton1View),
};

std::vector<std::string> TESSEL_TitledPopupViewController::outletNames() const {
    return TITLED_POPUP_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_TitledPopupViewController::setOutlet(std::string const& name,
                                                 std::shared_ptr<View> view) {
    return TITLED_POPUP_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_TitledPopupViewController::performAction(std::string const& name, View&) {
    // The delegate may close the popup, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    // A name that matches neither action is ignored.
    if (name == ACTION_BUTTON1)
        button1Pressed();
    else if (name == ACTION_DISMISS)
        dismissPopup();
}

void TESSEL_TitledPopupViewController::loadView() {
    // Both popups share the one layout, each under its own nib name.
    static std::set<std::string> registered;
    // insert(...).second is true only the first time a nib name is seen, so later popups with that
    // name reuse the registered layout.
    if (registered.insert(mNibName).second)
        platform::ui::registerLayout(mNibName, outletNames(), buildTitledPopupLayout);
    std::vector<std::shared_ptr<View>> const top = platform::ui::loadLayout(mNibName, this);
    // One missing outlet is enough to replace all three, so the setters below always have a label
    // or button to write to.
    if (top.empty() || !mTitleLblView || !mMessageLblView || !mButton1View) {
        // Without its layout the popup still answers its callers, with nothing to show.
        mTitleLblView = std::make_shared<platform::ui::Label>();
        mMessageLblView = std::make_shared<platform::ui::Label>();
        mButton1View = std::make_shared<platform::ui::Button>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_TitledPopupViewController::setTitle(std::string const& text) {
    // Called for its effect: it loads the view if needed, and until then the label pointer is
    // null.
    view();
    mTitleLblView->setText(text);
}

void TESSEL_TitledPopupViewController::setMessage(std::string const& text) {
    view();
    mMessageLblView->setText(text);
}

void TESSEL_TitledPopupViewController::setButton1Title(std::string const& text) {
    view();
    mButton1View->setTitle(text);
}
