/*
 * Edits a single line of UTF-8 text at its end and draws it with its border, placeholder, caret
 * and clear button. Typing and deleting follow one path: work out the change, ask the delegate
 * with a range in UTF-16 units, alter the text, then send EditingChanged. Gaining and losing first
 * responder status send the begin and end events, the action before the delegate call. Drawing,
 * font fitting and the touch test share the same helpers for the shown text and the clear button,
 * so they agree on where things are.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Drawing.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr float PADDING = 6;
constexpr float MINIMUM_FONT_SIZE = 8;
constexpr float CLEAR_BUTTON_SIDE = 19;
constexpr char BULLET[] = "\xE2\x80\xA2";

// UTF-16 units of UTF-8 text: two for each character beyond the Basic Multilingual Plane.
size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (char c : utf8) {
        auto const byte = static_cast<unsigned char>(c);
        // Continuation bytes have the top bits 10 and are skipped, so each character counts once,
        // at its lead byte. Lead bytes from 0xF0 start four-byte characters, which take a
        // surrogate pair: "a", "é" and an emoji are 7 bytes but 1 + 1 + 2 = 4 units.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

std::string TextField::describe() const {
    // A secure field's text (a password) stays out of the dump, its length too.
    std::string text = m_secure ? std::string("secure") : "\"" + m_text + "\"";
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
    // A secure field answers with its placeholder even when filled, so the password is not given
    // out here.
    return m_text.empty() || m_secure ? m_placeholder : m_text;
}

std::string TextField::shownText() const {
    if (!m_secure)
        return m_text;
    std::string bullets;
    // One bullet for each UTF-16 unit, so an emoji in a password shows as two.
    for (size_t i = utf16Length(m_text); i > 0; --i)
        bullets += BULLET;
    return bullets;
}

void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

// Neither asks the delegate nor sends EditingChanged; a caller acting for the user has to send the
// event itself, as touchesBegan() does.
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
    // With nothing to clear the button stays hidden in every mode, Always included.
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
    // Against the right padding and centred in height: in a field of 200 by 31 it sits at x 175, y
    // 6.
    return {size.width - PADDING - CLEAR_BUTTON_SIDE, (size.height - CLEAR_BUTTON_SIDE) / 2,
            CLEAR_BUTTON_SIDE, CLEAR_BUTTON_SIDE};
}

float TextField::shownFontSize() const {
    if (!m_adjustsFontSize || m_text.empty())
        return m_fontSize;
    // Must match the text area in drawContent(), or text that was shrunk to fit would still be
    // cut: 200 wide leaves 188, or 169 beside the clear button.
    float const room =
        bounds().width - 2 * PADDING - (isClearButtonShown() ? CLEAR_BUTTON_SIDE : 0);
    float size = m_fontSize;
    // Goes down a point at a time until the shown text, bullets for a secure field, fits or no
    // font is found. From 10.5 the steps are 9.5, 8.5 and 7.5, and the last is raised to 8 on
    // return.
    while (size > MINIMUM_FONT_SIZE) {
        std::shared_ptr<TextFont> const font = fontOfSize(size);
        if (!font || font->advance(shownText()) <= room)
            break;
        size -= 1;
    }
    return std::max(size, MINIMUM_FONT_SIZE);
}

void TextField::insertText(std::string_view utf8) {
    std::string added;
    // One line: control characters (a pasted newline among them) are dropped.
    for (char c : utf8) {
        // The cast matters where char is signed: bytes of characters beyond ASCII would be
        // negative there and be dropped as control characters.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            added.push_back(c);
    }
    if (added.empty())
        return;
    // An insertion is an empty range at the end of the text, since the field has no other caret
    // position.
    if (m_delegate && !m_delegate->shouldChangeCharacters(*this, utf16Length(m_text), 0, added))
        return;
    m_text += added;
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::deleteBackward() {
    if (m_text.empty())
        return;
    // A count of bytes to keep, turned into units for the delegate. For "a" and an emoji 1 byte of
    // 5 stays, and the delegate hears of a range at 1 with length 2.
    size_t const kept = withoutLastCharacter(m_text);
    size_t const keptUnits = utf16Length(std::string_view(m_text).substr(0, kept));
    if (m_delegate && !m_delegate->shouldChangeCharacters(
                          *this, keptUnits, utf16Length(m_text) - keptUnits, std::string()))
        return;
    m_text.resize(kept);
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::returnKey() {
    if (!isReturnKeyEnabled())
        return;
    if (m_delegate && !m_delegate->textFieldShouldReturn(*this))
        return;
    // Holds the field through the action, whose handler may release the last other reference,
    // because resignFirstResponder() still needs it. It holds nothing if no shared_ptr owns the
    // field.
    std::shared_ptr<View> const keep = weak_from_this().lock();
    sendActions(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
}

void TextField::touchesBegan(Touch const& touch) {
    if (!isEnabled())
        return;
    if (isClearButtonShown() && clearButtonRect().contains(convertFromWindow(touch.location))) {
        // The touch that clears the text also goes on to start editing.
        setText({});
        sendActions(ControlEvent::EditingChanged);
    }
    becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    // The action's handler may let go of the field, and m_delegate is read after it.
    std::shared_ptr<View> const keep = weak_from_this().lock();
    sendActions(ControlEvent::EditingDidBegin);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    // Takes the caret away, and the clear button may come or go with the end of editing.
    setNeedsDisplay();
    std::shared_ptr<View> const keep = weak_from_this().lock();
    sendActions(ControlEvent::EditingDidEnd);
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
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
    // The placeholder is drawn at the full font size; only entered text is shrunk.
    std::shared_ptr<TextFont> const font = fontOfSize(placeholder ? m_fontSize : shownFontSize());
    std::string const text = shownText();
    if (font && (!placeholder || !m_placeholder.empty())) {
        std::string const& shown = placeholder ? m_placeholder : text;
        drawLines(cr, *font, {fitLine(*font, shown, textArea.width)}, textArea,
                  placeholder ? Color::gray(0.7f) : m_textColor, m_alignment);
    }
    if (isEditing() && font) {
        // Capped at the area's width, so the caret of an overlong text waits at the right end
        // instead of leaving the field.
        float const width =
            placeholder ? 0 : std::min(static_cast<float>(font->advance(text)), textArea.width);
        // The free room decides where the caret stands. With an area of 188 from x 6 and text 60
        // wide the slack is 128: the caret is at 66 for left alignment, 130 for centred and 194
        // for right.
        float const slack = textArea.width - width;
        float const caretX = textArea.x + width +
                             (m_alignment == TextAlignment::Center  ? slack / 2
                              : m_alignment == TextAlignment::Right ? slack
                                                                    : 0);
        float const height = lineHeight(*font);
        fillRect(cr, {caretX, (size.height - height) / 2, 2, height}, Color::rgb(66, 107, 242));
    }
    if (clearShown) {
        Rect const button = clearButtonRect();
        // A corner radius of half the side turns the square into a disc, with the cross drawn over
        // it.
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
