// The full-screen window most menu screens extend: an upper-case title (and optional
// subtitle) standing above a bordered panel the subclass places, and a back button in the
// lower right corner that closes the window with result 1. Subclasses that override a
// pointer operation call these when they want the back button to work.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "UIWindows/Button.h"
#include "UIWindows/Window.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

namespace UI {

class TitledWindow : public Window {
public:
    // The result the back button closes the window with.
    static constexpr WindowResult BACK_RESULT = 1;

    // subtitleId -1: no subtitle.
    TitledWindow(int titleId, int subtitleId);

    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    void setTitles(int titleId, int subtitleId);
    void setShowBackground(bool show) { m_showBackground = show; }
    midp::String* getTitle() const { return m_title.get(); }
    midp::String* getSubtitle() const { return m_subtitle.get(); }
    MajorButton& getBackButton() { return m_backButton; }
    BorderedElement& getPanel() { return m_panel; }

protected:
    midp::ReferenceCountedPointer<midp::String> m_title;
    midp::ReferenceCountedPointer<midp::String> m_subtitle;
    BorderedElement m_panel;
    MajorButton m_backButton;
    bool m_showBackground = true;
};

}  // namespace UI
