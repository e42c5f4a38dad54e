// The toolkit's questions and notices: a centred panel of wrapped text with one or two
// buttons in the screen's lower right corner. The left button closes the window with 1, the
// right one with 2; the one-button form (a notice) has only the right button. The menu scene
// opens them by window type and answers their result.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "UIWindows/Button.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "text/WrappedString.h"

namespace UI {

class ConfirmationWindow : public Window {
public:
    static constexpr WindowResult LEFT_RESULT = 1;
    static constexpr WindowResult RIGHT_RESULT = 2;

    // A notice: the right button only.
    ConfirmationWindow(int textId, int rightTextId);
    // A question: both buttons.
    ConfirmationWindow(int textId, int leftTextId, int rightTextId);

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    BorderedElement const& getPanel() const { return m_panel; }
    MajorButton const& getLeftButton() const { return m_leftButton; }
    MajorButton const& getRightButton() const { return m_rightButton; }
    WrappedString const& getText() const { return m_text; }

private:
    void sharedConstruction(int textId);
    // Whether the button takes part: text id -1 hides it and makes it untouchable.
    static bool shown(MajorButton const& button) { return button.getStringId() != -1; }

    BorderedElement m_panel;
    int m_font = 2;
    WrappedString m_text{textManager()};
    MajorButton m_leftButton;
    MajorButton m_rightButton;
};

// Leaving the game for a web page.
class ExitToBrowserConfirm : public ConfirmationWindow {
public:
    ExitToBrowserConfirm();
};

class NewGameConfirm : public ConfirmationWindow {
public:
    NewGameConfirm();
};

class TutorialConfirm : public ConfirmationWindow {
public:
    TutorialConfirm();
};

class ChallengeConfirm : public ConfirmationWindow {
public:
    ChallengeConfirm();
};

class EnableShareDataConfirm : public ConfirmationWindow {
public:
    EnableShareDataConfirm();
};

class DisableShareDataConfirm : public ConfirmationWindow {
public:
    DisableShareDataConfirm();
};

// Notices.
class ShareDataEnabledConfirm : public ConfirmationWindow {
public:
    ShareDataEnabledConfirm();
};

class ShareDataDisabledConfirm : public ConfirmationWindow {
public:
    ShareDataDisabledConfirm();
};

// The device's storage is full.
class NoStorage : public ConfirmationWindow {
public:
    NoStorage();
};

}  // namespace UI
