// The displayable a screen gives the display back to: remembered with its display when the
// screen (a picker, the social-network connection) becomes current, made current again when
// the screen is done. The game's thread remembers, the main thread gives back: one lock.
#pragma once

#include "microedition/Display.h"
#include "microedition/Displayable.h"

#include <mutex>

namespace midp {

class PreviousDisplayable {
public:
    // Remembers the display and its current displayable (counted).
    void remember(Display* display);
    // Makes the remembered displayable current again on the remembered display and forgets
    // it. With none remembered, the display is left alone when onlyWhenSet, else it is given
    // no current displayable.
    void giveBack(bool onlyWhenSet);
    Display* display() const;

private:
    mutable std::mutex m_lock;
    Display* m_display = nullptr;
    SafeReferenceCountedPointer<Displayable> m_previous;
};

}  // namespace midp
