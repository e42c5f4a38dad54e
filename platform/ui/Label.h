// Stands in for the device's label: text in a font by name, one line cut short with an ellipsis
// or clipped (or shrunk down to a minimum size), or broken into lines at spaces; another colour
// while highlighted. Labels let touches through to what is behind.
#pragma once

#include "platform/ui/Drawing.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform::ui {

class Label : public View {
public:
    explicit Label(Rect frame = {}, std::string text = {});

    char const* kind() const override { return "Label"; }
    std::string accessibleText() const override;

    std::string const& text() const { return m_text; }
    virtual void setText(std::string text);
    float fontSize() const { return m_font.size; }
    void setFontSize(float size);
    Font const& font() const { return m_font; }
    void setFont(Font font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    void setHighlightedTextColor(Color color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void setAlignment(TextAlignment alignment);
    // 1 (the default) keeps one line; 0 breaks the text into as many lines as it needs.
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreakMode mode);
    // One line shrinks down to the minimum size when adjusting is on.
    float minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(float size);
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // The frame's size becomes the text's: one line at its full width, or the lines of the
    // current width.
    void sizeToFit();

    // The height the text takes when broken into lines of the width.
    float heightForWidth(float width) const;

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    std::string m_text;
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    std::optional<Color> m_highlightedTextColor;
    bool m_highlighted = false;
    LineBreakMode m_lineBreak = LineBreakMode::TailTruncation;
    float m_minimumFontSize = 0;
    bool m_adjustsFontSize = false;
    TextAlignment m_alignment = TextAlignment::Left;
    int m_lines = 1;
};

}  // namespace platform::ui
