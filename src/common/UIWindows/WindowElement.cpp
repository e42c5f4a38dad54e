/*
 * Gives interface elements their default behaviour: a stored rectangle, an update that does
 * nothing and touch handlers that consume nothing, so a subclass overrides what it needs. Both
 * constructors fetch the quad manager once, when the element is built.
 */
#include "UIWindows/WindowElement.h"

#include "UIWindows/Toolkit.h"

namespace UI {

WindowElement::WindowElement() : m_quadManager(engineQuadManager()) {}

WindowElement::WindowElement(int x, int y, int width, int height)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_quadManager(engineQuadManager()) {}

WindowElement::~WindowElement() = default;

void WindowElement::update(int) {}

bool WindowElement::pointerPressed(int, int, int) {
    return false;
}

bool WindowElement::pointerReleased(int, int, int) {
    return false;
}

bool WindowElement::pointerDragged(int, int, int) {
    return false;
}

void WindowElement::setX(int x) {
    m_x = x;
}

void WindowElement::setY(int y) {
    m_y = y;
}

void WindowElement::setWidth(int width) {
    m_width = width;
}

void WindowElement::setHeight(int height) {
    m_height = height;
}

void WindowElement::setPosition(int x, int y) {
    m_x = x;
    m_y = y;
}

void WindowElement::setDimensions(int width, int height) {
    m_width = width;
    m_height = height;
}

bool WindowElement::contains(int px, int py) const {
    // With m_x = 10 and m_width = 5, px 11 to 14 pass and 10 and 15 do not.
    int const rx = px - m_x;
    int const ry = py - m_y;
    return rx >= 1 && rx < m_width && ry >= 1 && ry < m_height;
}

}  // namespace UI
