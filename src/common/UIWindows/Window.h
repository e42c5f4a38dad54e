// A window of the widget toolkit: an element holding child elements in a client area inside
// a margin, which clips their drawing, hands them touches, and scrolls by dragging, with
// scroll bars while the children do not fit. The window store owns open windows; a window
// ends by closing with a result the store keeps for the scenes to poll.
#pragma once

#include "UIWindows/WindowElement.h"

#include <cstdint>
#include <vector>

namespace UI {

// The integer a window closes with; NO_WINDOW_RESULT means none yet. Each window gives its
// other results their meaning (a confirmation: 1 left button, 2 right button).
using WindowResult = int32_t;
inline constexpr WindowResult NO_WINDOW_RESULT = 0;

class HorizontalScrollBar;
class VerticalScrollBar;

class Window : public WindowElement {
public:
    static constexpr int MARGIN = 10;
    // Content reaches this far past the last element.
    static constexpr int CONTENT_PADDING = 5;

    // The full screen.
    Window();
    Window(int x, int y, int width, int height);
    ~Window() override;

    void update(int ms) override;
    // Windows draw at their own screen position; top and left are not used.
    void render(midp::Graphics* g, int top, int left) override;
    // The screen-level draw the window store calls.
    virtual void render(midp::Graphics* g);
    // Touches relative to the window's top-left point.
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    void setX(int x) override;
    void setY(int y) override;
    void setWidth(int width) override;
    void setHeight(int height) override;
    void setPosition(int x, int y) override;
    void setDimensions(int width, int height) override;

    // Takes ownership; the content grows to hold the element.
    WindowElement* addElement(WindowElement* element);
    // Drops the child without deleting it (the content keeps its size); null when it is not a
    // child.
    WindowElement* removeElement(WindowElement* element);
    // Null for an index outside the children.
    WindowElement* getElement(int index) const;
    int getElementCount() const { return static_cast<int>(m_elements.size()); }

    void close(WindowResult result);
    void clearClosed();
    void setDeleteOnClosed(bool deleteOnClosed) { m_deleteOnClosed = deleteOnClosed; }
    bool isClosed() const { return m_closed; }
    WindowResult getWindowResult() const { return m_windowResult; }
    bool deleteOnClosed() const { return m_deleteOnClosed; }

    // Offsets stay in [-client max, 0].
    void setClientOffsetX(int offset);
    void setClientOffsetY(int offset);
    int getClientOffsetX() const { return m_clientOffsetX; }
    int getClientOffsetY() const { return m_clientOffsetY; }
    int getClientMaxX() const { return m_clientMaxX; }
    int getClientMaxY() const { return m_clientMaxY; }
    int getClientX() const { return m_clientX; }
    int getClientY() const { return m_clientY; }
    int getClientWidth() const { return m_clientWidth; }
    int getClientHeight() const { return m_clientHeight; }
    VerticalScrollBar* getVerticalScrollBar() const { return m_verticalScrollBar; }
    HorizontalScrollBar* getHorizontalScrollBar() const { return m_horizontalScrollBar; }

    // Lays the client area out again from the window's rectangle, then the scroll bars.
    void adjustClientArea();
    // Shows the bars the content needs (each narrows the client area and may reveal the need
    // for the other) and drops those it does not.
    void adjustScrollBars();
    void showVerticalScrollbar();
    void showHorizontalScrollbar();

protected:
    // Lays the client area and the bars out from the window's rectangle, with at least the
    // bars asked for and every bar the content needs.
    void layoutScrollBars(bool horizontal, bool vertical);
    // The child under a point of the window (relative to the window's top-left point) and the
    // point relative to that child; null when the point lies on no child.
    WindowElement* elementAt(int x, int y, int& rx, int& ry) const;

    int m_marginX = MARGIN;
    int m_marginY = MARGIN;
    int m_clientX = 0;
    int m_clientY = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_clientMaxX = 0;
    int m_clientMaxY = 0;
    int m_clientOffsetX = 0;
    int m_clientOffsetY = 0;
    int m_lastPointerX = 0;
    int m_lastPointerY = 0;
    std::vector<WindowElement*> m_elements;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    VerticalScrollBar* m_verticalScrollBar = nullptr;
    HorizontalScrollBar* m_horizontalScrollBar = nullptr;
    bool m_closed = false;
    WindowResult m_windowResult = NO_WINDOW_RESULT;
    bool m_deleteOnClosed = true;
};

// A window with the bordered frame behind it.
class WindowWithBackground : public Window {
public:
    WindowWithBackground(int x, int y, int width, int height);

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
};

}  // namespace UI
