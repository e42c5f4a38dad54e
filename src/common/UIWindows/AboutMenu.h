// The information windows: the about menu (window type 11), a carousel of the about text and
// three web links with the data-sharing check box, and the scrolling about text (type 12) and
// help text (type 13). The about menu hands its choices to the menu scene, which hides the
// menu while a screen opened from it shows.
#pragma once

#include "UIWindows/Button.h"
#include "UIWindows/CheckBox.h"
#include "UIWindows/NotchedSlider.h"
#include "UIWindows/TitledWindow.h"
#include "UIWindows/Toolkit.h"
#include "text/WrappedString.h"

#include <memory>

namespace UI {

class AboutMenuItem : public WindowElement {
public:
    static constexpr int WIDTH = 560;

    explicit AboutMenuItem(int stringId);

    void render(midp::Graphics* g, int top, int left) override;
    int getStringId() const { return m_stringId; }

private:
    int m_stringId;
};

class AboutMenu;

// A tap (no drag) on an entry opens it through the menu scene and hides the owning menu.
class AboutMenuPanel : public NotchedSlider {
public:
    bool pointerReleased(int x, int y, int pointerId) override;
};

class AboutMenu : public TitledWindow {
public:
    AboutMenu();

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    CheckBox& getShareDataBox() { return m_shareDataBox; }
    AboutMenuPanel& getAboutPanel() { return m_aboutPanel; }
    LeftArrowButton& getLeftArrow() { return m_leftArrow; }
    RightArrowButton& getRightArrow() { return m_rightArrow; }

private:
    bool m_hidden = false;
    CheckBox m_shareDataBox;
    AboutMenuPanel m_aboutPanel;
    LeftArrowButton m_leftArrow;
    RightArrowButton m_rightArrow;
};

// A text wrapped to the width of the text window it is built for.
class WrappedTextElement : public WindowElement {
public:
    void render(midp::Graphics* g, int top, int left) override;
    WrappedString const& getText() const { return m_text; }

protected:
    // At (0, 0), as wide as the window's client area leaves beside a scroll bar, as high as
    // the wrapped text.
    WrappedTextElement(Window const& textWindow, midp::String* text);

    WrappedString m_text{textManager()};
};

// The about text: the runtime text the engine fills with the application's version.
class AboutText : public WrappedTextElement {
public:
    explicit AboutText(Window const& textWindow);
};

class HelpText : public WrappedTextElement {
public:
    explicit HelpText(Window const& textWindow);
};

// A titled window showing one scrolling text in a window of its own.
class TextPageWindow : public TitledWindow {
public:
    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    Window& getTextWindow() { return *m_textWindow; }

protected:
    // dragsBack: whether a drag reaches the back button (unpressing it when the finger leaves).
    TextPageWindow(int titleId, bool dragsBack);
    // Takes ownership of the text element.
    void setText(WindowElement* text);

    std::unique_ptr<Window> m_textWindow;
    bool m_dragsBack;
};

class AboutWindow : public TextPageWindow {
public:
    AboutWindow();
};

class HelpWindow : public TextPageWindow {
public:
    HelpWindow();
};

}  // namespace UI
