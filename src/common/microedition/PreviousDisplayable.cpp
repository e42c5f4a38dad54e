/*
 * Stores a display and its current displayable under a lock, then hands both back once.
 */
#include "microedition/PreviousDisplayable.h"

namespace midp {

void PreviousDisplayable::remember(Display* display) {
    SafeReferenceCountedPointer<Displayable> current(display ? display->getCurrent() : nullptr);
    std::lock_guard<std::mutex> guard(m_lock);
    m_display = display;
    // The older displayable moves into current, which is destroyed after guard, so its release
    // runs outside the lock.
    m_previous.swap(current);
}

void PreviousDisplayable::giveBack(bool onlyWhenSet) {
    Display* display = nullptr;
    SafeReferenceCountedPointer<Displayable> previous;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        display = m_display;
        previous.swap(m_previous);
    }
    if (!display || (onlyWhenSet && !previous.unsafeGetWrappedPointer()))
        return;
    // Called with the lock already released; previous keeps the displayable alive until the call
    // returns.
    display->setCurrent(previous.unsafeGetWrappedPointer());
}

Display* PreviousDisplayable::display() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_display;
}

}  // namespace midp
