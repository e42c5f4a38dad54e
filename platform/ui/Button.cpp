#include "platform/ui/Button.h"

#include "platform/ui/Drawing.h"

namespace platform::ui {

namespace {

// A finger that slides this far off the button still counts as on it, as on the device.
constexpr float TOUCH_SLACK = 70;

}  // namespace

Button::Button(ButtonType type, Rect frame) : Control(frame), m_type(type) {}

std::string Button::describe() const {
    std::string text = View::describe();
    if (m_type == ButtonType::Custom)
        text += text.empty() ? "custom" : " custom";
    if (!isEnabled())
        text += " disabled";
    return text;
}

std::string Button::accessibleText() const {
    std::string const label = View::accessibleText();
    return label.empty() ? m_title : label;
}

void Button::setTitle(std::string title) {
    m_title = std::move(title);
    setNeedsDisplay();
}

void Button::setTitleColor(Color color) {
    m_titleColor = color;
    setNeedsDisplay();
}

void Button::setFontSize(float size) {
    m_fontSize = size;
    setNeedsDisplay();
}

void Button::setImage(std::shared_ptr<Bitmap const> image) {
    m_image = std::move(image);
    setNeedsDisplay();
}

bool Button::inside(Touch const& touch) const {
    Point const local = convertFromWindow(touch.location);
    Rect const size = bounds();
    return local.x >= -TOUCH_SLACK && local.y >= -TOUCH_SLACK &&
           local.x < size.width + TOUCH_SLACK && local.y < size.height + TOUCH_SLACK;
}

void Button::touchesBegan(Touch const& /*touch*/) {
    if (!isEnabled())
        return;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Button::touchesMoved(Touch const& touch) {
    if (isEnabled())
        setHighlighted(inside(touch));
}

void Button::touchesEnded(Touch const& touch) {
    if (!isEnabled())
        return;
    setHighlighted(false);
    if (inside(touch))
        sendActions(ControlEvent::TouchUpInside);
}

void Button::touchesCancelled(Touch const& /*touch*/) {
    setHighlighted(false);
}

void Button::drawContent(cairo_t* cr, Size size) {
    Rect const area{0, 0, size.width, size.height};
    if (m_type == ButtonType::RoundedRect) {
        fillRect(cr, area, isHighlighted() ? Color::rgb(70, 130, 230) : Color::white(), 8);
        strokeRect(cr, area, Color::gray(0.6f), 1, 8);
    }
    if (m_image)
        drawBitmap(cr, *m_image, area);
    if (m_title.empty())
        return;
    std::shared_ptr<TextFont> const font = fontOfSize(m_fontSize);
    if (!font)
        return;
    Color color =
        m_type == ButtonType::RoundedRect && isHighlighted() ? Color::white() : m_titleColor;
    if (!isEnabled())
        color.alpha *= 0.4f;
    drawLines(cr, *font, {fitLine(*font, m_title, size.width - 8)},
              {4, 0, size.width - 8, size.height}, color, TextAlignment::Center);
}

}  // namespace platform::ui
