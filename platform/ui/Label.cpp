#include "platform/ui/Label.h"

namespace platform::ui {

Label::Label(Rect frame, std::string text) : View(frame), m_text(std::move(text)) {
    setUserInteractionEnabled(false);
}

std::string Label::accessibleText() const {
    std::string const label = View::accessibleText();
    return label.empty() ? m_text : label;
}

void Label::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFontSize(float size) {
    m_fontSize = size;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    m_lines = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

float Label::heightForWidth(float width) const {
    std::shared_ptr<TextFont> const font = fontOfSize(m_fontSize);
    if (!font)
        return 0;
    std::size_t const lines = m_lines == 1 ? 1 : wrapText(*font, m_text, width, m_lines).size();
    return lineHeight(*font) * static_cast<float>(lines);
}

void Label::drawContent(cairo_t* cr, Size size) {
    std::shared_ptr<TextFont> const font = fontOfSize(m_fontSize);
    if (!font || m_text.empty())
        return;
    std::vector<std::string> const lines =
        m_lines == 1 ? std::vector<std::string>{fitLine(*font, m_text, size.width)}
                     : wrapText(*font, m_text, size.width, m_lines);
    drawLines(cr, *font, lines, {0, 0, size.width, size.height}, m_textColor, m_alignment);
}

}  // namespace platform::ui
