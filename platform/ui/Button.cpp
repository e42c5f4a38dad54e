/*
 * Keeps titles, colours and pictures per control state, turns touches into control events and
 * draws the look of the current state. Touches update the highlight first and send actions
 * afterwards, so an action sees the new state. Drawing looks up each part for that state, mostly
 * falling back to Normal, and centres picture and title as one group. Setters only store the value
 * and ask for a redraw.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Drawing.h"

#include <algorithm>

namespace platform::ui {

namespace {

// A finger that slides this far off the button still counts as on it, as on the device.
constexpr float TOUCH_SLACK = 70;
// Room between a picture and the title beside it.
constexpr float IMAGE_GAP = 4;

Color const DEFAULT_TITLE_COLOR = Color::rgb(50, 79, 133);

// titleForState returns a reference, so the missing title needs an object that outlives the call.
std::string const NO_TITLE;

}  // namespace

Button::Button(ButtonType type, Rect frame) : Control(frame), m_type(type) {}

// Falls back to the Normal value when the state has no entry, and gives null when Normal has none
// either. An entry set to an empty title or null picture counts as found and hides the Normal one.
// The pointer goes into the map, so it must not be kept past a change to that entry.
template <typename T>
T const* Button::forState(PerState<T> const& values, ControlState state) {
    auto found = values.find(state);
    if (found == values.end())
        found = values.find(ControlState::Normal);
    return found == values.end() ? nullptr : &found->second;
}

template <typename T>
void Button::setForState(PerState<T>& values, T value, ControlState state) {
    values[state] = std::move(value);
    setNeedsDisplay();
}

std::string Button::describe() const {
    std::string text = View::describe();
    auto const add = [&text](char const* word) {
        if (!text.empty())
            text += ' ';
        text += word;
    };
    if (m_type == ButtonType::Custom)
        add("custom");
    if (isSelected())
        add("selected");
    if (!isEnabled())
        add("disabled");
    return text;
}

std::string Button::accessibleText() const {
    std::string const label = View::accessibleText();
    // A button without a label of its own is read by its title for the Normal or current state, as
    // title() gives it.
    return label.empty() ? title() : label;
}

std::string const& Button::titleForState(ControlState state) const {
    std::string const* title = forState(m_titles, state);
    return title ? *title : NO_TITLE;
}

void Button::setTitle(std::string title, ControlState state) {
    setForState(m_titles, std::move(title), state);
}

void Button::setTitleColor(Color color, ControlState state) {
    setForState(m_titleColors, color, state);
}

std::shared_ptr<Bitmap const> Button::imageForState(ControlState state) const {
    auto const* image = forState(m_images, state);
    return image ? *image : nullptr;
}

void Button::setImage(std::shared_ptr<Bitmap const> image, ControlState state) {
    setForState(m_images, std::move(image), state);
}

std::shared_ptr<Bitmap const> Button::backgroundImageForState(ControlState state) const {
    auto const* image = forState(m_backgrounds, state);
    return image ? *image : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<Bitmap const> image, ControlState state) {
    setForState(m_backgrounds, std::move(image), state);
}

void Button::setTitleFont(Font font) {
    m_titleFont = std::move(font);
    setNeedsDisplay();
}

void Button::setFontSize(float size) {
    setTitleFont(m_titleFont.withSize(size));
}

void Button::setTitleLines(int lines) {
    // Negative counts become 0. Drawing treats exactly 1 as a single fitted line and passes any
    // other count to wrapText.
    m_titleLines = std::max(lines, 0);
    setNeedsDisplay();
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    m_contentInsets = insets;
    setNeedsDisplay();
}

// With a slack of 70, a button 100 wide accepts x from -70 up to, but not including, 170.
bool Button::inside(Touch const& touch) const {
    Point const local = convertFromWindow(touch.location);
    Rect const size = bounds();
    return local.x >= -TOUCH_SLACK && local.y >= -TOUCH_SLACK &&
           local.x < size.width + TOUCH_SLACK && local.y < size.height + TOUCH_SLACK;
}

void Button::touchesBegan(Touch const& touch) {
    if (!isEnabled())
        return;
    // touchesMoved compares against this to tell when the finger crosses the edge, so each touch
    // has to start with it set.
    m_touchInside = true;
    setHighlighted(true);
    // An action may release the button: the rest runs on a kept reference.
    std::shared_ptr<View> const keep = weak_from_this().lock();
    sendActions(ControlEvent::TouchDown);
    if (touch.tapCount > 1)
        sendActions(ControlEvent::TouchDownRepeat);
}

void Button::touchesMoved(Touch const& touch) {
    if (!isEnabled())
        return;
    bool const now = inside(touch);
    bool const was = m_touchInside;
    m_touchInside = now;
    // The state changes first, so that an enter or exit action sees the button as it is.
    setHighlighted(now);
    std::shared_ptr<View> const keep = weak_from_this().lock();
    // A move that crosses the edge sends two events, the enter or exit first and then the drag.
    // Other moves send only the drag.
    if (now && !was)
        sendActions(ControlEvent::TouchDragEnter);
    else if (!now && was)
        sendActions(ControlEvent::TouchDragExit);
    sendActions(now ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Button::touchesEnded(Touch const& touch) {
    if (!isEnabled())
        return;
    // No reference is kept here, as nothing in the button is used after the single action is sent.
    setHighlighted(false);
    sendActions(inside(touch) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Button::touchesCancelled(Touch const& /*touch*/) {
    // The highlight goes even if the button was disabled during the touch; only the event depends
    // on being enabled.
    setHighlighted(false);
    if (isEnabled())
        sendActions(ControlEvent::TouchCancel);
}

// A colour set for the exact state is used as it is. Otherwise a highlighted rounded button turns
// white, to show on its blue fill, and the rest use the Normal or default colour, at 40% of its
// alpha when disabled.
Color Button::shownTitleColor() const {
    ControlState const state = this->state();
    if (auto const found = m_titleColors.find(state); found != m_titleColors.end())
        return found->second;
    if (m_type == ButtonType::RoundedRect && isHighlighted())
        return Color::white();
    Color const* normal = forState(m_titleColors, ControlState::Normal);
    Color color = normal ? *normal : DEFAULT_TITLE_COLOR;
    if (!isEnabled())
        color.alpha *= 0.4f;
    return color;
}

void Button::drawContent(cairo_t* cr, Size size) {
    Rect const area{0, 0, size.width, size.height};
    ControlState const state = this->state();
    if (std::shared_ptr<Bitmap const> const background = backgroundImageForState(state)) {
        drawBitmap(cr, *background, area);
    } else if (m_type == ButtonType::RoundedRect) {
        fillRect(cr, area, isHighlighted() ? Color::rgb(70, 130, 230) : Color::white(), 8);
        strokeRect(cr, area, Color::gray(0.6f), 1, 8);
    }
    Rect const content = insetRect(area, m_contentInsets);
    std::string const& title = titleForState(state);
    // A null font stands for "no title" from here on: it drops the gap, the measuring and the text
    // drawing.
    std::shared_ptr<TextFont> const font = title.empty() ? nullptr : drawnFaceOf(m_titleFont);
    std::shared_ptr<Bitmap const> const image = imageForState(state);

    // The picture at its own size, shrunk to fit the content; the title takes the rest.
    Size picture;
    if (image && !image->empty()) {
        auto const width = static_cast<float>(image->width);
        auto const height = static_cast<float>(image->height);
        // The 1 keeps small pictures from being enlarged. A 200 by 50 picture in a 100 by 40
        // content area gets min(1, 0.5, 0.8) = 0.5 and is drawn 100 by 25.
        float const scale = std::min({1.0f, content.width / width, content.height / height});
        picture = {width * scale, height * scale};
    }
    float const gap = picture.width > 0 && font ? IMAGE_GAP : 0;
    // The title also gives up 8 points as side room. A content width of 100 with a picture 30 wide
    // leaves 100 - 30 - 4 - 8 = 58. The floor of 0 covers a picture that fills the whole width.
    float const room = std::max(0.0f, content.width - picture.width - gap - (font ? 8 : 0));
    std::vector<std::string> lines;
    float textWidth = 0;
    if (font) {
        lines = m_titleLines == 1 ? std::vector<std::string>{fitLine(*font, title, room)}
                                  : wrapText(*font, title, room, m_titleLines);
        for (std::string const& line : lines)
            textWidth = std::max(textWidth, static_cast<float>(font->advance(line)));
    }
    // Centres picture, gap and text together. With widths 30, 4 and 40 in a content width of 100,
    // the picture starts 13 from the left and the title 47.
    float x = content.x + (content.width - picture.width - gap - textWidth) / 2;
    if (picture.width > 0) {
        drawBitmap(
            cr, *image,
            {x, content.y + (content.height - picture.height) / 2, picture.width, picture.height});
        x += picture.width + gap;
    }
    if (font)
        drawLines(cr, *font, lines, {x, content.y, textWidth, content.height}, shownTitleColor(),
                  TextAlignment::Center);
}

}  // namespace platform::ui
