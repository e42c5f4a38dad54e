// The panel shown while the game waits for the leaderboard service, with the store's network
// spinner under its text. The waiting scene turns it into a message: success with an ok
// button (result 3), or failure with retry (1) and back (2). Buttons not in use are parked
// outside the screen. A waiting window that goes away stops the spinner it started.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "UIWindows/Button.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "text/WrappedString.h"

namespace UI {

class PleaseWaitWindow : public Window {
public:
    static constexpr WindowResult RETRY_RESULT = 1;
    static constexpr WindowResult BACK_RESULT = 2;
    static constexpr WindowResult OK_RESULT = 3;
    // Where unused buttons wait, outside the screen.
    static constexpr int PARKED = -3000;

    PleaseWaitWindow();
    ~PleaseWaitWindow() override;

    // The message forms; the caller stops the spinner (NetworkWaitEffect::stop).
    void Succeeded(int textId);
    void Failed(int textId);

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    BorderedElement const& getPanel() const { return m_panel; }
    MajorButton const& getOkButton() const { return m_okButton; }
    MajorButton const& getRetryButton() const { return m_retryButton; }
    MajorButton const& getBackButton() const { return m_backButton; }

private:
    // The message's text and panel, in either form.
    void showMessage(int textId);

    BorderedElement m_panel;
    WrappedString m_text{textManager()};
    MajorButton m_okButton;
    MajorButton m_retryButton;
    MajorButton m_backButton;
    // Whether the spinner still runs for this window.
    bool m_waiting = false;
};

}  // namespace UI
