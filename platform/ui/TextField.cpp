#include "platform/ui/TextField.h"

#include "platform/ui/Drawing.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr float PADDING = 6;
constexpr float MINIMUM_FONT_SIZE = 8;
constexpr float CLEAR_BUTTON_SIDE = 19;

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

std::string TextField::describe() const {
    std::string text = "\"" + m_text + "\"";
    if (!m_placeholder.empty())
        text += " placeholder \"" + m_placeholder + "\"";
    if (isEditing())
        text += " editing";
    return text;
}

std::string TextField::accessibleText() const {
    std::string const label = View::accessibleText();
    if (!label.empty())
        return label;
    return m_text.empty() ? m_placeholder : m_text;
}

void TextField::setText(std::string text) {
    m_text = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setFontSize(float size) {
    m_fontSize = size;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(ClearButtonMode mode) {
    m_clearButtonMode = mode;
    setNeedsDisplay();
}

bool TextField::isClearButtonShown() const {
    if (m_text.empty())
        return false;
    switch (m_clearButtonMode) {
        case ClearButtonMode::WhileEditing:
            return isEditing();
        case ClearButtonMode::UnlessEditing:
            return !isEditing();
        case ClearButtonMode::Always:
            return true;
        case ClearButtonMode::Never:
            break;
    }
    return false;
}

Rect TextField::clearButtonRect() const {
    Rect const size = bounds();
    return {size.width - PADDING - CLEAR_BUTTON_SIDE, (size.height - CLEAR_BUTTON_SIDE) / 2,
            CLEAR_BUTTON_SIDE, CLEAR_BUTTON_SIDE};
}

float TextField::shownFontSize() const {
    if (!m_adjustsFontSize || m_text.empty())
        return m_fontSize;
    float const room =
        bounds().width - 2 * PADDING - (isClearButtonShown() ? CLEAR_BUTTON_SIDE : 0);
    float size = m_fontSize;
    while (size > MINIMUM_FONT_SIZE) {
        std::shared_ptr<TextFont> const font = fontOfSize(size);
        if (!font || font->advance(m_text) <= room)
            break;
        size -= 1;
    }
    return std::max(size, MINIMUM_FONT_SIZE);
}

void TextField::insertText(std::string_view utf8) {
    std::string added;
    // One line: control characters (a pasted newline among them) are dropped.
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            added.push_back(c);
    }
    if (added.empty())
        return;
    m_text += added;
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::deleteBackward() {
    if (m_text.empty())
        return;
    m_text.resize(withoutLastCharacter(m_text));
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::returnKey() {
    if (!isReturnKeyEnabled())
        return;
    if (m_delegate && !m_delegate->textFieldShouldReturn(*this))
        return;
    std::shared_ptr<View> const keep = weak_from_this().lock();
    sendActions(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
}

void TextField::touchesBegan(Touch const& touch) {
    if (!isEnabled())
        return;
    if (isClearButtonShown() && clearButtonRect().contains(convertFromWindow(touch.location))) {
        setText({});
        sendActions(ControlEvent::EditingChanged);
    }
    becomeFirstResponder();
}

void TextField::didResignFirstResponder() {
    setNeedsDisplay();
}

void TextField::drawContent(cairo_t* cr, Size size) {
    Rect const area{0, 0, size.width, size.height};
    switch (m_borderStyle) {
        case BorderStyle::RoundedRect:
            strokeRect(cr, area, Color::gray(0.55f), 1, 6);
            break;
        case BorderStyle::Line:
        case BorderStyle::Bezel:
            strokeRect(cr, area, Color::gray(0.3f), 1);
            break;
        case BorderStyle::None:
            break;
    }
    bool const clearShown = isClearButtonShown();
    Rect const textArea{PADDING, 0, size.width - 2 * PADDING - (clearShown ? CLEAR_BUTTON_SIDE : 0),
                        size.height};
    bool const placeholder = m_text.empty();
    std::shared_ptr<TextFont> const font = fontOfSize(placeholder ? m_fontSize : shownFontSize());
    if (font && (!placeholder || !m_placeholder.empty())) {
        std::string const& shown = placeholder ? m_placeholder : m_text;
        drawLines(cr, *font, {fitLine(*font, shown, textArea.width)}, textArea,
                  placeholder ? Color::gray(0.7f) : m_textColor, TextAlignment::Left);
    }
    if (isEditing() && font) {
        float const caretX =
            textArea.x +
            (placeholder ? 0 : std::min(static_cast<float>(font->advance(m_text)), textArea.width));
        float const height = lineHeight(*font);
        fillRect(cr, {caretX, (size.height - height) / 2, 2, height}, Color::rgb(66, 107, 242));
    }
    if (clearShown) {
        Rect const button = clearButtonRect();
        fillRect(cr, button, Color::gray(0.7f), CLEAR_BUTTON_SIDE / 2);
        setColor(cr, Color::white());
        cairo_set_line_width(cr, 2);
        float const inset = 6;
        cairo_move_to(cr, button.x + inset, button.y + inset);
        cairo_line_to(cr, button.right() - inset, button.bottom() - inset);
        cairo_move_to(cr, button.right() - inset, button.y + inset);
        cairo_line_to(cr, button.x + inset, button.bottom() - inset);
        cairo_stroke(cr);
    }
}

}  // namespace platform::ui
