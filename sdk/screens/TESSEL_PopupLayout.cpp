/*
 * Makes the styled views that the popups' layout builders put together. The simpler functions
 * return a view that belongs to no parent yet, and the caller adds it and ties it to outlets and
 * actions. titledPanel, textField and textLink attach what they make, so their callers must not
 * add those views again. Nothing is kept between calls.
 */
#include "sdk/screens/TESSEL_PopupLayout.h"

#include "platform/ui/Font.h"

namespace TESSEL_PopupLayout {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

std::shared_ptr<platform::ui::ImageView> panel(Rect frame, std::string const& picture) {
    return std::make_shared<platform::ui::ImageView>(frame, platform::ui::imageNamed(picture));
}

std::shared_ptr<Label> titleLabel(Rect frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::boldSystem(16));
    label->setTextColor(Color::white());
    label->setAlignment(platform::ui::TextAlignment::Center);
    // Shrinking works between the font's 16 points and this lower limit of 10.
    label->setMinimumFontSize(10);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

std::shared_ptr<Label> messageLabel(Rect frame, float size) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(size));
    label->setTextColor(Color::white());
    label->setAlignment(platform::ui::TextAlignment::Center);
    // Zero lifts the limit on the number of lines, so word wrapping can use as many as the text
    // needs.
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    return label;
}

// Unlike titleLabel, this sets no alignment and leaves the label's default.
std::shared_ptr<Label> captionLabel(Rect frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::boldSystem(13));
    label->setTextColor(Color::white());
    label->setMinimumFontSize(9);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

std::shared_ptr<Button> faceButton(Rect frame, std::string const& face) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    // The face is a base name without its extension: "popup_button_blue" loads
    // popup_button_blue.png and popup_button_blue_pressed.png, so a new face needs both pictures.
    button->setBackgroundImage(platform::ui::imageNamed(face + ".png"));
    button->setBackgroundImage(platform::ui::imageNamed(face + "_pressed.png"),
                               ControlState::Highlighted);
    button->setTitleColor(Color::white());
    button->setTitleFont(Font::boldSystem(14));
    return button;
}

std::shared_ptr<platform::ui::View> titledPanel(platform::ui::LayoutBuilder& b,
                                                platform::ui::Size size, std::string const& picture,
                                                std::string const& titleOutlet,
                                                std::string const& messageOutlet) {
    Rect const whole{0, 0, size.width, size.height};
    auto view = std::make_shared<platform::ui::View>(whole);
    b.top(view);
    // Added before the labels so that the picture lies behind them.
    view->addSubview(panel(whole, picture));
    // The title keeps clear of the close mark in the top right corner.
    auto title = titleLabel({36, 14, size.width - 72, 22});
    // On a panel 280 wide the title runs from 36 to 244, short of a close mark at 248. The equal
    // margins keep the centred text in the middle of the panel.
    view->addSubview(title);
    b.outlet(titleOutlet, title);
    // The message takes y 44 to 134 whatever the panel's height, so a caller's controls belong
    // below 134.
    auto message = messageLabel({15, 44, size.width - 30, 90});
    view->addSubview(message);
    b.outlet(messageOutlet, message);
    return view;
}

std::shared_ptr<Button> closeButton(Rect frame) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setImage(platform::ui::imageNamed("popup_close.png"));
    return button;
}

std::shared_ptr<platform::ui::TextField> textField(platform::ui::View& parent, Rect frame) {
    // The picture has the field's frame and goes in first, so the field is drawn over it.
    parent.addSubview(std::make_shared<platform::ui::ImageView>(
        frame, platform::ui::imageNamed("popup_field.png")));
    auto field = std::make_shared<platform::ui::TextField>(frame);
    field->setTextColor(Color::white());
    field->setFontSize(15);
    field->setReturnKeyType(platform::ui::RETURN_KEY_DONE);
    field->setClearButtonMode(platform::ui::ClearButtonMode::WhileEditing);
    parent.addSubview(field);
    return field;
}

std::shared_ptr<UnderlinedLabel> textLink(platform::ui::LayoutBuilder& b,
                                          platform::ui::View& parent, Rect frame,
                                          std::string const& outlet, std::string const& action) {
    auto link = std::make_shared<UnderlinedLabel>(frame);
    link->setFont(Font::system(13));
    link->setTextColor(Color::white());
    link->setAlignment(platform::ui::TextAlignment::Center);
    link->setMinimumFontSize(9);
    link->setAdjustsFontSizeToFitWidth(true);
    parent.addSubview(link);
    b.outlet(outlet, link);
    // The button shares the label's frame and is added after it, so it lies on top and takes the
    // taps. It has no title or picture, which leaves the underlined text visible.
    auto press = std::make_shared<Button>(ButtonType::Custom, frame);
    parent.addSubview(press);
    b.action(*press, platform::ui::ControlEvent::TouchUpInside, action);
    // Only the label is returned. The button is its sibling, so moving or hiding the label doesn't
    // move or hide the area that takes taps.
    return link;
}

}  // namespace TESSEL_PopupLayout
