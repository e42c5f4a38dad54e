// The in-game text box a level's popup trigger shows over play (pushed by the game scene): a
// full-width panel of wrapped text that a release dismisses (result 1) once it has been up
// for a second, with a hint to tap from then on.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "text/WrappedString.h"

namespace UI {

class PopupBox : public Window {
public:
    static constexpr WindowResult DISMISSED_RESULT = 1;
    // Releases before this are ignored.
    static constexpr int DISMISS_DELAY = 1000;

    explicit PopupBox(int textId);

    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerReleased(int x, int y, int pointerId) override;

    int getElapsed() const { return m_elapsed; }
    BorderedElement const& getPanel() const { return m_panel; }

private:
    BorderedElement m_panel;
    WrappedString m_text{textManager()};
    int m_elapsed = 0;
};

}  // namespace UI
