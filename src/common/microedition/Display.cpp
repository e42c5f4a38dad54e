#include "microedition/Display.h"

#include "microedition/Canvas.h"
#include "microedition/MIDlet.h"
#include "microedition/iphone/OpenGLESManager.h"

namespace midp {

Display::Display(int width, int height) : m_width(width), m_height(height) {}

Display::~Display() {
    // A current displayable holds this display, so none is left by the time it goes.
    DECREF(m_current.exchange(nullptr));
    DECREF(m_graphics);
}

Class* Display::getClass() const {
    return new DisplayClass();
}

Display* Display::getDisplay(MIDlet* midlet) {
    return midlet ? midlet->getDisplay() : nullptr;
}

void Display::setGraphics(Graphics* graphics) {
    INCREF(graphics);
    Graphics* const old = m_graphics;
    m_graphics = graphics;
    DECREF(old);
}

void Display::setOrientation(int orientation) {
    Displayable* const current = getCurrent();
    if (current && orientation != getOrientation())
        current->orientationChanged(orientation);
    m_orientation.store(orientation, std::memory_order_release);
}

void Display::showNotify() {
    if (!isShown()) {
        if (Displayable* current = getCurrent())
            current->showNotify();
    }
    m_shown.store(true, std::memory_order_release);
}

void Display::hideNotify() {
    if (isShown()) {
        if (Displayable* current = getCurrent())
            current->hideNotify();
    }
    m_shown.store(false, std::memory_order_release);
}

void Display::memoryWarning() {
    if (Displayable* current = getCurrent())
        current->memoryWarning();
}

void Display::refresh() {
    m_refreshPainted.store(false, std::memory_order_release);
    if (!isShown())
        return;
    std::lock_guard<std::recursive_mutex> const lock(m_paintLock);
    m_painting.store(true, std::memory_order_release);
    // Held for the paint: a setCurrent made from inside paint cannot free it under us.
    ReferenceCountedPointer<Displayable> const current(getCurrent());
    if (current && current->isCanvas()) {
        OpenGLESManager::flushDeletedTextures();
        // A display without a 2D back end still lets the canvas paint with GL directly.
        if (m_graphics)
            m_graphics->bind2D();
        static_cast<Canvas*>(current.get())->paint(m_graphics);
        m_refreshPainted.store(true, std::memory_order_release);
    }
    m_painting.store(false, std::memory_order_release);
}

void Display::setCurrent(Displayable* d) {
    if (d == getCurrent())
        return;
    // Waits (without spinning) for a frame painted on another thread; re-entered at once
    // when called from inside the paint.
    std::unique_lock<std::recursive_mutex> lock(m_paintLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        m_waitingForPaint.fetch_add(1, std::memory_order_acq_rel);
        lock.lock();
        m_waitingForPaint.fetch_sub(1, std::memory_order_acq_rel);
    }
    Displayable* const old = getCurrent();
    if (d == old)
        return;
    INCREF(d);
    if (old) {
        old->hideNotify();
        old->setDisplay(nullptr);
    }
    m_current.store(d, std::memory_order_release);
    DECREF(old);
    if (!d)
        return;
    d->setDisplay(this);
    d->sizeChanged(m_width, m_height);
    d->orientationChanged(getOrientation());
    if (isShown())
        d->showNotify();
}

bool Display::vibrate(int /*duration*/) {
    return false;
}

}  // namespace midp
