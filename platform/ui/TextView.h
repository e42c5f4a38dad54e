// Stands in for the device's text view: text of many lines in a font, broken at spaces and at
// new lines, scrolled when it is taller than the view. An editable one takes typed text while
// it is the window's first responder (Return starts a new line); a read-only one only shows.
// Limits: the caret stays at the end; no selection, no delegate.
#pragma once

#include "platform/ui/Drawing.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"

#include <string>

namespace platform::ui {

class TextView : public ScrollView {
public:
    explicit TextView(Rect frame = {});

    char const* kind() const override { return "TextView"; }
    std::string describe() const override;
    std::string accessibleText() const override;

    std::string const& text() const { return m_text; }
    void setText(std::string text);
    Font const& font() const { return m_font; }
    void setFont(Font font);
    void setTextColor(Color color);
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    // The height the whole text takes at the view's width (its content height).
    float textHeight() const { return contentSize().height; }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return m_editable; }
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void returnKey() override;
    void touchesEnded(Touch const& touch) override;
    void layoutSubviews() override;

protected:
    void drawContent(cairo_t* cr, Size size) override;
    void didScroll() override;

private:
    // The text's lines at the view's width, each paragraph broken at spaces.
    std::vector<std::string> lines() const;
    void textChanged();

    std::string m_text;
    Font m_font = Font::named("Helvetica", 12);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
};

}  // namespace platform::ui
