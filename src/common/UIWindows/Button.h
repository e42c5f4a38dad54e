// The toolkit's buttons: a press marks them pressed, a release on them plays the shared
// button flash at their centre and marks them activated; the owning window tests whether a
// touch lies on a button (contains) before handing it over, and polls and resets the
// activation. MajorButton is the labelled button; the arrow buttons have no label.
#pragma once

#include "UIWindows/WindowElement.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

namespace UI {

class Button : public WindowElement {
public:
    // A labelled button: fonts 8, and 7 while pressed.
    explicit Button(int stringId);
    // A button without a label.
    Button();

    // Both consume the event whether or not the button is enabled.
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;

    bool isPressed() const { return m_pressed; }
    bool isActivated() const { return m_activated; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void unpress() { m_pressed = false; }
    // Clears the activation once the owner has acted on it.
    void reset() { m_activated = false; }
    int getStringId() const { return m_stringId; }

protected:
    int m_stringId;
    int m_normalFont;
    int m_pressedFont;
    bool m_pressed = false;
    bool m_activated = false;
    bool m_enabled = true;
};

// A button with an upper-case label on the stretched button quad, at least as wide as the
// quad; text id -1 makes a button of the quad's size with no label.
class MajorButton : public Button {
public:
    explicit MajorButton(int stringId);

    void render(midp::Graphics* g, int top, int left) override;

private:
    // Fetches the label again in the current language.
    void fetchLabel();

    int m_language = -1;
    midp::ReferenceCountedPointer<midp::String> m_label;
};

class LeftArrowButton : public Button {
public:
    LeftArrowButton();
    void render(midp::Graphics* g, int top, int left) override;
};

class RightArrowButton : public Button {
public:
    RightArrowButton();
    void render(midp::Graphics* g, int top, int left) override;
};

}  // namespace UI
