/*
 * Keeps a list of owned child elements and shows them through a client area, the window's
 * rectangle less its margins and scroll bars. Changes to that rectangle, and each added child,
 * lead through adjustClientArea to layoutScrollBars, which sets the client size, the bars and the
 * range of the scroll offsets. Drawing and touch lookup both add the client origin and those
 * offsets to a child's position, so the two must change together. Touches go to the child under
 * the point first, and the window itself scrolls only when that child declines a drag.
 */
#include "UIWindows/Window.h"

#include "UIWindows/BorderedElement.h"
#include "UIWindows/ScrollBar.h"
#include "UIWindows/Toolkit.h"
#include "generic/QuadIds.h"
#include "microedition/Graphics.h"
#include "support/QuadManager.h"

#include <algorithm>

namespace UI {

Window::Window() : Window(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT) {}

Window::Window(int x, int y, int width, int height) : WindowElement(x, y, width, height) {
    adjustClientArea();
}

// Children still in the list die with the window, so one that must outlive it has to be taken out
// with removeElement first.
Window::~Window() {
    for (WindowElement* element : m_elements)
        delete element;
    delete m_verticalScrollBar;
    delete m_horizontalScrollBar;
}

// A child must not add or remove elements of this window from its own update, since that would
// invalidate the iterators of the running loop.
void Window::update(int ms) {
    for (WindowElement* element : m_elements)
        element->update(ms);
    if (m_verticalScrollBar)
        m_verticalScrollBar->update(ms);
    if (m_horizontalScrollBar)
        m_horizontalScrollBar->update(ms);
}

void Window::render(midp::Graphics* g) {
    // Dispatches virtually, so a subclass changes what is drawn by overriding only the
    // three-argument form.
    render(g, 0, 0);
}

void Window::render(midp::Graphics* g, int, int) {
    int const clipX = g->getClipX();
    int const clipY = g->getClipY();
    int const clipWidth = g->getClipWidth();
    int const clipHeight = g->getClipHeight();
    // The client area is intersected with the caller's clip, so a window never draws its children
    // outside a clip already in force. Without an overlap the size becomes 0 rather than negative.
    int const left = std::max(m_clientX, clipX);
    int const top = std::max(m_clientY, clipY);
    int const right = std::min(m_clientX + m_clientWidth, clipX + clipWidth);
    int const bottom = std::min(m_clientY + m_clientHeight, clipY + clipHeight);
    g->setClip(left, top, std::max(0, right - left), std::max(0, bottom - top));
    for (WindowElement* element : m_elements)
        element->render(g, m_clientY + m_clientOffsetY, m_clientX + m_clientOffsetX);
    g->setClip(clipX, clipY, clipWidth, clipHeight);
    if (m_quadManager)
        m_quadManager->setGroupVisible(quadgroups::FRAME, false);
    // The bars stand in the client area's corner, neither clipped nor scrolled.
    if (m_verticalScrollBar)
        m_verticalScrollBar->render(g, m_clientY, m_clientX);
    if (m_horizontalScrollBar)
        m_horizontalScrollBar->render(g, m_clientY, m_clientX);
}

WindowElement* Window::elementAt(int x, int y, int& rx, int& ry) const {
    // Children lie in the client area, moved by the scroll offset, as they are drawn. A point
    // above or left of a child is not on it.
    int const originX = m_clientX - m_x + m_clientOffsetX;
    // The point is relative to the window while m_clientY is on screen, hence the subtraction of
    // m_y. With margin 10 and offset -30 the origin is -20, so a touch at y 35 lies 5 below the
    // top of a child placed at y 50.
    int const originY = m_clientY - m_y + m_clientOffsetY;
    // Where children overlap, the one added first gets the touch.
    for (WindowElement* element : m_elements) {
        int const ex = x - originX - element->getX();
        int const ey = y - originY - element->getY();
        if (ex >= 0 && ex < element->getWidth() && ey >= 0 && ey < element->getHeight()) {
            rx = ex;
            ry = ey;
            return element;
        }
    }
    return nullptr;
}

bool Window::pointerPressed(int x, int y, int pointerId) {
    int rx = 0;
    int ry = 0;
    if (WindowElement* element = elementAt(x, y, rx, ry)) {
        if (element->pointerPressed(rx, ry, pointerId))
            return true;
    }
    if (m_verticalScrollBar)
        m_verticalScrollBar->setScrolling(true);
    if (m_horizontalScrollBar)
        m_horizontalScrollBar->setScrolling(true);
    // The starting point for the first drag step, recorded only when no child took the press.
    m_lastPointerX = x;
    m_lastPointerY = y;
    return false;
}

bool Window::pointerReleased(int x, int y, int pointerId) {
    int rx = 0;
    int ry = 0;
    if (WindowElement* element = elementAt(x, y, rx, ry)) {
        if (element->pointerReleased(rx, ry, pointerId))
            return true;
    }
    if (m_verticalScrollBar)
        m_verticalScrollBar->setScrolling(false);
    if (m_horizontalScrollBar)
        m_horizontalScrollBar->setScrolling(false);
    return false;
}

bool Window::pointerDragged(int x, int y, int pointerId) {
    int rx = 0;
    int ry = 0;
    if (WindowElement* element = elementAt(x, y, rx, ry)) {
        if (element->pointerDragged(rx, ry, pointerId))
            return true;
    }
    // The content follows the finger and stops at its ends.
    setClientOffsetX(m_clientOffsetX + x - m_lastPointerX);
    setClientOffsetY(m_clientOffsetY + y - m_lastPointerY);
    // Each step moves by the distance since the last event. The point is stored even when the
    // offset was stopped at an end, so turning back scrolls at once.
    m_lastPointerX = x;
    m_lastPointerY = y;
    return false;
}

void Window::setX(int x) {
    // The base class has to store the new position first, because adjustClientArea reads it; the
    // other setters below keep the same order.
    WindowElement::setX(x);
    adjustClientArea();
}

void Window::setY(int y) {
    WindowElement::setY(y);
    adjustClientArea();
}

void Window::setWidth(int width) {
    WindowElement::setWidth(width);
    adjustClientArea();
}

void Window::setHeight(int height) {
    WindowElement::setHeight(height);
    adjustClientArea();
}

void Window::setPosition(int x, int y) {
    WindowElement::setPosition(x, y);
    adjustClientArea();
}

void Window::setDimensions(int width, int height) {
    WindowElement::setDimensions(width, height);
    adjustClientArea();
}

WindowElement* Window::addElement(WindowElement* element) {
    if (!element)
        return nullptr;
    // A child at x 200 and 100 wide gives a content width of 305. The size is measured here only,
    // so moving or enlarging the child later does not widen the scroll range.
    m_contentWidth =
        std::max(m_contentWidth, element->getX() + element->getWidth() + CONTENT_PADDING);
    m_contentHeight =
        std::max(m_contentHeight, element->getY() + element->getHeight() + CONTENT_PADDING);
    m_elements.push_back(element);
    adjustClientArea();
    return element;
}

WindowElement* Window::removeElement(WindowElement* element) {
    auto const found = std::find(m_elements.begin(), m_elements.end(), element);
    if (found == m_elements.end())
        return nullptr;
    m_elements.erase(found);
    // Ownership passes to the caller, as the destructor no longer reaches the element.
    return element;
}

WindowElement* Window::getElement(int index) const {
    if (index < 0 || index >= getElementCount())
        return nullptr;
    return m_elements[static_cast<size_t>(index)];
}

// Only records the state; the window is neither hidden nor deleted here.
void Window::close(WindowResult result) {
    m_closed = true;
    m_windowResult = result;
}

void Window::clearClosed() {
    m_closed = false;
    m_windowResult = NO_WINDOW_RESULT;
}

void Window::setClientOffsetX(int offset) {
    // With a maximum of 120, -150 becomes -120 and 20 becomes 0; when the content fits, the
    // maximum is 0 and so is the offset.
    m_clientOffsetX = std::max(std::min(offset, 0), -m_clientMaxX);
}

void Window::setClientOffsetY(int offset) {
    m_clientOffsetY = std::max(std::min(offset, 0), -m_clientMaxY);
}

void Window::adjustClientArea() {
    m_clientX = m_x + m_marginX;
    m_clientY = m_y + m_marginY;
    adjustScrollBars();
}

void Window::adjustScrollBars() {
    // Starts with no bar requested, so a bar forced by the show methods lasts past this call only
    // if the content needs it.
    layoutScrollBars(false, false);
}

void Window::showVerticalScrollbar() {
    if (!m_verticalScrollBar)
        layoutScrollBars(m_horizontalScrollBar != nullptr, true);
}

void Window::showHorizontalScrollbar() {
    if (!m_horizontalScrollBar)
        layoutScrollBars(true, m_verticalScrollBar != nullptr);
}

void Window::layoutScrollBars(bool horizontal, bool vertical) {
    // The client area is laid out from the window's rectangle every time, so that a bar kept
    // from an earlier layout still narrows it.
    int const width = std::max(0, m_width - 2 * m_marginX);
    int const height = std::max(0, m_height - 2 * m_marginY);
    // Each bar narrows the client area, which may reveal the need for the other.
    for (;;) {
        // Each flag can only turn from false to true, so the loop ends after three passes at most.
        // With bars 10 thick, content of 295 by 250 in an area of 300 by 200 first needs the
        // vertical bar; that leaves 290, so the second pass adds the horizontal one and the third
        // changes nothing.
        bool const needHorizontal =
            horizontal || m_contentWidth > width - (vertical ? VerticalScrollBar::WIDTH : 0);
        bool const needVertical =
            vertical || m_contentHeight > height - (horizontal ? HorizontalScrollBar::HEIGHT : 0);
        if (needHorizontal == horizontal && needVertical == vertical)
            break;
        horizontal = needHorizontal;
        vertical = needVertical;
    }
    m_clientWidth = std::max(0, width - (vertical ? VerticalScrollBar::WIDTH : 0));
    m_clientHeight = std::max(0, height - (horizontal ? HorizontalScrollBar::HEIGHT : 0));
    m_clientMaxX = std::max(0, m_contentWidth - m_clientWidth);
    m_clientMaxY = std::max(0, m_contentHeight - m_clientHeight);
    if (vertical) {
        if (!m_verticalScrollBar)
            m_verticalScrollBar = new VerticalScrollBar(this);
        // Relative to the client area's corner, which render passes in, so the bar starts right
        // where the children's area ends.
        m_verticalScrollBar->setPosition(m_clientWidth, 0);
        m_verticalScrollBar->setHeight(m_clientHeight);
    } else {
        delete m_verticalScrollBar;
        m_verticalScrollBar = nullptr;
    }
    if (horizontal) {
        if (!m_horizontalScrollBar)
            m_horizontalScrollBar = new HorizontalScrollBar(this);
        m_horizontalScrollBar->setPosition(0, m_clientHeight);
        m_horizontalScrollBar->setWidth(m_clientWidth);
    } else {
        delete m_horizontalScrollBar;
        m_horizontalScrollBar = nullptr;
    }
    // The offsets stay within the new range.
    setClientOffsetX(m_clientOffsetX);
    setClientOffsetY(m_clientOffsetY);
}

WindowWithBackground::WindowWithBackground(int x, int y, int width, int height)
    : Window(x, y, width, height) {}

void WindowWithBackground::render(midp::Graphics* g, int top, int left) {
    // The frame goes first so that the children cover it, and before Window::render narrows the
    // clip to the client area, which would cut the border off.
    BorderedElement::renderFrame(m_quadManager, g, m_x, m_y, m_width, m_height);
    Window::render(g, top, left);
}

}  // namespace UI
