// Stands in for the device's text field: one line of editable text with a placeholder, a
// border, a clear button and a Return key that ends the editing. While it is the window's
// first responder it takes the text typed (SDL text input in a window, the driver or a script
// headless) and Return.
// Limits: the caret stays at the end; no selection, no secure entry, no keyboard layouts.
#pragma once

#include "platform/ui/Control.h"

#include <string>

namespace platform::ui {

class TextField;

// The device's border styles, clear-button modes and Return-key types that the kit draws.
enum class BorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class ClearButtonMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
inline constexpr int RETURN_KEY_DEFAULT = 0;
inline constexpr int RETURN_KEY_DONE = 9;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Asked when Return is pressed; false keeps the field editing.
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

class TextField : public Control {
public:
    explicit TextField(Rect frame = {});

    char const* kind() const override { return "TextField"; }
    std::string describe() const override;
    std::string accessibleText() const override;

    std::string const& text() const { return m_text; }
    void setText(std::string text);
    std::string const& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    void setTextColor(Color color);
    void setFontSize(float size);
    float fontSize() const { return m_fontSize; }
    // Shrinks the font (down to the minimum) while the text is wider than the field.
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    void setBorderStyle(BorderStyle style);
    void setClearButtonMode(ClearButtonMode mode);
    // Recorded: every keyboard here is the desktop's.
    void setKeyboardType(int type) { m_keyboardType = type; }
    int keyboardType() const { return m_keyboardType; }
    void setReturnKeyType(int type) { m_returnKeyType = type; }
    int returnKeyType() const { return m_returnKeyType; }
    // With it on, Return does nothing while the field is empty.
    void setEnablesReturnKeyAutomatically(bool enables) { m_returnNeedsText = enables; }
    bool isReturnKeyEnabled() const { return !(m_returnNeedsText && m_text.empty()); }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* delegate() const { return m_delegate; }

    bool isEditing() const { return isFirstResponder(); }
    bool isClearButtonShown() const;
    // The font size the text is drawn at now.
    float shownFontSize() const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void returnKey() override;
    void touchesBegan(Touch const& touch) override;

protected:
    void drawContent(cairo_t* cr, Size size) override;
    void didResignFirstResponder() override;

private:
    Rect clearButtonRect() const;

    std::string m_text;
    std::string m_placeholder;
    Color m_textColor = Color::black();
    float m_fontSize = 17;
    bool m_adjustsFontSize = false;
    BorderStyle m_borderStyle = BorderStyle::None;
    ClearButtonMode m_clearButtonMode = ClearButtonMode::Never;
    int m_keyboardType = 0;
    int m_returnKeyType = RETURN_KEY_DEFAULT;
    bool m_returnNeedsText = false;
    TextFieldDelegate* m_delegate = nullptr;
};

}  // namespace platform::ui
