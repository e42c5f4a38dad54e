/*
 * Measures and draws one string in one font, on a single line or wrapped. The setters store a
 * value and ask for a redraw, while shrinking, wrapping and truncation are worked out afresh in
 * each drawContent. The measuring methods use the same face lookup and wrapping helper as drawing,
 * but ignore the shrink towards the minimum size.
 */
#include "platform/ui/Label.h"

#include <cmath>

namespace platform::ui {

Label::Label(Rect frame, std::string text) : View(frame), m_text(std::move(text)) {
    setUserInteractionEnabled(false);
}

std::string Label::accessibleText() const {
    std::string const label = View::accessibleText();
    // Non-empty text from the base class takes precedence over the label's own text.
    return label.empty() ? m_text : label;
}

void Label::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFontSize(float size) {
    setFont(m_font.withSize(size));
}

void Label::setFont(Font font) {
    m_font = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(Color color) {
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // A negative count is stored as 0, meaning as many lines as the text needs.
    m_lines = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    m_lineBreak = mode;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(float size) {
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

float Label::heightForWidth(float width) const {
    std::shared_ptr<TextFont> const font = drawnFaceOf(m_font);
    if (!font)
        return 0;
    // The width matters only when wrapping; a one-line label has the same height at any width.
    std::size_t const lines = m_lines == 1 ? 1 : wrapText(*font, m_text, width, m_lines).size();
    return lineHeight(*font) * static_cast<float>(lines);
}

void Label::sizeToFit() {
    std::shared_ptr<TextFont> const font = drawnFaceOf(m_font);
    if (!font)
        return;
    Rect frame = this->frame();
    // The negated test also catches a NaN width. Without a usable width there is nothing to wrap
    // to, so even a multi-line label is measured as one line.
    if (m_lines == 1 || !(frame.width > 0)) {
        frame.width = std::ceil(static_cast<float>(font->advance(m_text)));
        frame.height = std::ceil(lineHeight(*font));
    } else {
        std::vector<std::string> const lines = wrapText(*font, m_text, frame.width, m_lines);
        // The frame shrinks to the widest wrapped line: lines of 80.2 and 95.5 points in a
        // 120-point frame give a width of 96. The origin stays as it was.
        float width = 0;
        for (std::string const& line : lines)
            width = std::max(width, static_cast<float>(font->advance(line)));
        frame.width = std::ceil(width);
        frame.height = std::ceil(lineHeight(*font)) * static_cast<float>(lines.size());
    }
    setFrame(frame);
}

void Label::drawContent(cairo_t* cr, Size size) {
    if (m_text.empty())
        return;
    Font font = m_font;
    // Only a single line shrinks, and only with a positive minimum; the face is looked up
    // afterwards so that it has the final size.
    if (m_lines == 1 && m_adjustsFontSize && m_minimumFontSize > 0)
        font = font.withSize(
            measureOneLine(m_text, font, m_minimumFontSize, size.width, m_lineBreak).fontSize);
    std::shared_ptr<TextFont> const face = drawnFaceOf(font);
    if (!face)
        return;
    std::vector<std::string> lines;
    if (m_lines != 1)
        lines = wrapText(*face, m_text, size.width, m_lines);
    else if (m_lineBreak == LineBreakMode::Clip || m_lineBreak == LineBreakMode::WordWrap ||
             m_lineBreak == LineBreakMode::CharacterWrap)
        lines = {m_text};  // cut by the view's edge
    else
        lines = {fitLine(*face, m_text, size.width)};
    // Without a highlighted colour of its own, a highlighted label keeps the normal one.
    Color const color =
        m_highlighted && m_highlightedTextColor ? *m_highlightedTextColor : m_textColor;
    drawLines(cr, *face, lines, {0, 0, size.width, size.height}, color, m_alignment);
}

}  // namespace platform::ui
