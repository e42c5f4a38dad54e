/*
 * Keeps one string and derives the rest from it. A change of text or font asks for layout and
 * redraw; layout wraps the string to set the scrolling height, and drawing wraps it again and
 * paints the lines that the scroll offset leaves in view. Typing, Return and deleting change the
 * end of the string and share textChanged with the setters.
 */
#include "platform/ui/TextView.h"

#include <cmath>

namespace platform::ui {

namespace {

// Room between the text and the view's edges, as the device keeps.
constexpr float MARGIN = 8;

}  // namespace

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    setShowsHorizontalScrollIndicator(false);
}

std::string TextView::describe() const {
    std::string text = "\"" + m_text + "\"";
    if (!m_editable)
        text += " read-only";
    if (isEditing())
        text += " editing";
    return text + " " + ScrollView::describe();
}

std::string TextView::accessibleText() const {
    std::string const label = View::accessibleText();
    return label.empty() ? m_text : label;
}

void TextView::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    textChanged();
}

void TextView::setFont(Font font) {
    m_font = std::move(font);
    textChanged();
}

void TextView::setTextColor(Color color) {
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::insertText(std::string_view utf8) {
    std::string added;
    // New lines and tabs are text here; other control characters are dropped.
    for (char c : utf8) {
        // Bytes of 0x80 and above are parts of multi-byte UTF-8 characters and must all pass; the
        // cast keeps them from comparing as negative where char is signed.
        if (c == '\n' || c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F))
            added.push_back(c);
    }
    if (added.empty())
        return;
    m_text += added;
    textChanged();
}

void TextView::deleteBackward() {
    if (m_text.empty())
        return;
    m_text.resize(withoutLastCharacter(m_text));
    textChanged();
}

void TextView::returnKey() {
    insertText("\n");
}

void TextView::touchesEnded(Touch const& touch) {
    // A tap (not a drag of the text) starts the editing.
    bool const dragged = isDragging();
    // The drag state is read before this call, since the base class handles the end of the touch
    // and may clear it.
    ScrollView::touchesEnded(touch);
    if (!dragged && m_editable)
        becomeFirstResponder();
}

void TextView::layoutSubviews() {
    std::shared_ptr<TextFont> const face = drawnFaceOf(m_font);
    // The line height is rounded up before it is multiplied, as in drawContent, so the scrolling
    // height matches the drawn lines: 3 lines of 13.2 give 14 * 3 + 16 = 58.
    float const height =
        face ? std::ceil(lineHeight(*face)) * static_cast<float>(lines().size()) + 2 * MARGIN : 0;
    setContentSize({bounds().width, height});
}

void TextView::didScroll() {
    setNeedsDisplay();
}

void TextView::textChanged() {
    setNeedsLayout();
    setNeedsDisplay();
}

std::vector<std::string> TextView::lines() const {
    std::shared_ptr<TextFont> const face = drawnFaceOf(m_font);
    if (!face)
        return {};
    return wrapText(*face, m_text, bounds().width - 2 * MARGIN, 0);
}

void TextView::drawContent(cairo_t* cr, Size size) {
    std::shared_ptr<TextFont> const face = drawnFaceOf(m_font);
    if (!face)
        return;
    std::vector<std::string> const all = lines();
    float const height = std::ceil(lineHeight(*face));
    // The text scrolls under the view: only the lines inside it are drawn.
    float y = MARGIN - contentOffset().y;
    for (std::string const& line : all) {
        // A line cut by an edge is still drawn: at offset 20 the first starts at 8 - 20 = -12, and
        // with a height of 14 its last 2 points show.
        if (y + height > 0 && y < size.height)
            drawLines(cr, *face, {line}, {MARGIN, y, size.width - 2 * MARGIN, height}, m_textColor,
                      m_alignment);
        y += height;
    }
}

}  // namespace platform::ui
