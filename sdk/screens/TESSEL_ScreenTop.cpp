/*
 * Builds the title and back button shared by several layouts and switches the back button's two
 * pictures. The add function hooks the pieces to the builder's owner by the names it is given and
 * also returns them, so the calling layout can go on working with them. showBackPressed keeps no
 * state: the caller passes the finger's state each time, and either picture may be missing.
 */
#include "sdk/screens/TESSEL_ScreenTop.h"

#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

using platform::ui::ControlEvent;
using platform::ui::Rect;

TESSEL_ScreenTop TESSEL_ScreenTop::add(platform::ui::LayoutBuilder& b, platform::ui::View& view,
                                       float width, TESSEL_ScreenTopNames const& names) {
    TESSEL_ScreenTop top;
    // The title starts at 8 + 64 + 4 = 76 and gives up 76 on both sides. In a view 320 wide it is
    // 168 wide and ends at 244, which keeps it centred.
    top.title = TESSEL_TableViewCell::rowLabel(
        {BACK_FRAME.x + BACK_FRAME.width + 4, TITLE_TOP, width - 2 * (BACK_FRAME.width + 12), 32},
        platform::ui::Font::boldSystem(17), platform::ui::Color::white());
    top.title->setAlignment(platform::ui::TextAlignment::Center);
    top.title->setAdjustsFontSizeToFitWidth(true);
    top.title->setMinimumFontSize(11);
    view.addSubview(top.title);
    b.outlet(names.titleOutlet, top.title);

    top.back = std::make_shared<platform::ui::View>(BACK_FRAME);
    view.addSubview(top.back);
    b.outlet(names.backOutlet, top.back);
    top.backButton = std::make_shared<platform::ui::Button>(
        platform::ui::ButtonType::Custom, Rect{0, 0, BACK_FRAME.width, BACK_FRAME.height});
    top.back->addSubview(top.backButton);
    b.outlet(names.backButtonOutlet, top.backButton);
    b.action(*top.backButton, ControlEvent::TouchDown, names.backDownAction);
    // A release inside sends backAction but no backUpAction, so a handler that leaves the screen
    // up has to bring back the normal picture itself.
    b.action(*top.backButton, ControlEvent::TouchUpInside, names.backAction);
    b.action(*top.backButton, ControlEvent::TouchUpOutside, names.backUpAction);
    b.action(*top.backButton, ControlEvent::TouchCancel, names.backUpAction);
    return top;
}

void TESSEL_ScreenTop::showBackPressed(platform::ui::View* normal, platform::ui::View* pressed,
                                       bool down) {
    if (pressed)
        pressed->setHidden(!down);
    if (normal)
        normal->setHidden(down);
}
