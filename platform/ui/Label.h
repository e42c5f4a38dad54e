// Stands in for the device's label: text in the user-interface face, one line cut short with an
// ellipsis, or broken into lines at spaces. Labels let touches through to what is behind.
#pragma once

#include "platform/ui/Drawing.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Label : public View {
public:
    explicit Label(Rect frame = {}, std::string text = {});

    char const* kind() const override { return "Label"; }
    std::string accessibleText() const override;

    std::string const& text() const { return m_text; }
    void setText(std::string text);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    void setTextColor(Color color);
    void setAlignment(TextAlignment alignment);
    // 1 (the default) keeps one line; 0 breaks the text into as many lines as it needs.
    void setNumberOfLines(int lines);

    // The height the text takes when broken into lines of the width.
    float heightForWidth(float width) const;

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    std::string m_text;
    float m_fontSize = 17;
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    int m_lines = 1;
};

}  // namespace platform::ui
