/*
 * Keeps a counted hold on the current display and passes destroy requests to the runtime, if one
 * exists.
 */
#include "microedition/MIDlet.h"

#include "microedition/Display.h"
#include "microedition/Runtime.h"

namespace midp {

MIDlet::~MIDlet() {
    DECREF(m_display);
}

Class* MIDlet::getClass() const {
    return new MIDletClass();
}

void MIDlet::setDisplay(Display* display) {
    // Counting first keeps a display alive when it is set again.
    INCREF(display);
    Display* const old = m_display;
    m_display = display;
    DECREF(old);
}

void MIDlet::notifyDestroyed() {
    if (Runtime* runtime = Runtime::getRuntime())
        runtime->destroyMIDlet(this);
}

}  // namespace midp
