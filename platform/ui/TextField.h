// Stands in for the device's text field: one line of editable text with a placeholder, a
// border, a clear button and a Return key that ends the editing. While it is the window's
// first responder it takes the text typed (SDL text input in a window, the driver or a script
// headless) and Return.
// A secure field draws bullets, and its text never reaches the tree dump, the driver's finding
// by text or a log. The delegate is asked before every change with the range it replaces in
// UTF-16 units, as the device counts.
// Limits: the caret stays at the end; no selection, no keyboard layouts.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Drawing.h"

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
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    // Asked before the typed or pasted text (UTF-8) replaces the range of the field's text
    // (location and length in UTF-16 units); false leaves the text as it is.
    virtual bool shouldChangeCharacters(TextField& /*field*/, size_t /*location*/,
                                        size_t /*length*/, std::string const& /*replacement*/) {
        return true;
    }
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
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    void setTextAlignment(TextAlignment alignment);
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
    // The field keeps the rest of its touches: a row or panel under it must not take the tap
    // that started the editing as a tap of its own.
    void touchesMoved(Touch const&) override {}
    void touchesEnded(Touch const&) override {}
    void touchesCancelled(Touch const&) override {}

protected:
    void drawContent(cairo_t* cr, Size size) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    Rect clearButtonRect() const;
    // The text as drawn: bullets for a secure field.
    std::string shownText() const;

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
    bool m_secure = false;
    TextAlignment m_alignment = TextAlignment::Left;
    TextFieldDelegate* m_delegate = nullptr;
};

}  // namespace platform::ui
