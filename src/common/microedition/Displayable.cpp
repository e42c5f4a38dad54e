/*
 * Keeps the portrait size and orientation as separate atomics and works out the turned size or
 * rectangle on each request.
 */
#include "microedition/Displayable.h"

#include "microedition/Display.h"
#include "platform/gl/Screen.h"

namespace midp {

Displayable::~Displayable() {
    DECREF(m_display.exchange(nullptr));
}

Class* Displayable::getClass() const {
    return new DisplayableClass();
}

void Displayable::setDisplay(Display* display) {
    // Counted before the old one is released, so setting the same display again cannot free it.
    // Display and displayable hold each other until Display::setCurrent passes null here.
    INCREF(display);
    DECREF(m_display.exchange(display, std::memory_order_acq_rel));
}

void Displayable::sizeChanged(int width, int height) {
    m_width.store(width, std::memory_order_release);
    m_height.store(height, std::memory_order_release);
}

void Displayable::orientationChanged(int orientation) {
    m_orientation.store(orientation, std::memory_order_release);
}

bool Displayable::isLandscape() const {
    return platform::isLandscapeOrientation(getOrientation());
}

int Displayable::getWidth() const {
    // A stored 320 x 480 answers 480 wide in orientation 2.
    return isLandscape() ? m_height.load() : m_width.load();
}

int Displayable::getHeight() const {
    return isLandscape() ? m_width.load() : m_height.load();
}

void Displayable::transformRect(int* r) const {
    int const W = m_width.load();
    int const H = m_height.load();
    int const x = r[0], y = r[1], w = r[2], h = r[3];
    switch (getOrientation()) {
        case 2:
        case 3:
            // With W = 320, {10, 20, 30, 40} becomes {260, 10, 40, 30}.
            r[0] = W - y - h;
            r[1] = x;
            r[2] = h;
            r[3] = w;
            break;
        case 1:
            // A half turn keeps w and h: with 320 x 480 the same rectangle moves to {280, 420}.
            r[0] = W - x - w;
            r[1] = H - y - h;
            break;
        default:
            break;
    }
}

}  // namespace midp
