/*
 * Turns one SDL event into at most one AppDriver lifecycle call, keeping no state between calls,
 * and returns whether a call was made.
 */
#include "platform/app/WindowEvents.h"

namespace platform {

bool applyWindowEvent(AppDriver& driver, SDL_Event const& event) {
    if (event.type == SDL_QUIT) {
        driver.terminate();
        return true;
    }
    if (event.type != SDL_WINDOWEVENT)
        return false;
    // The type check has to come first: SDL_Event is a union, and event.window holds meaningful
    // data only for SDL_WINDOWEVENT.
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            driver.becomeActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            driver.resignActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            driver.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            driver.enterForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            driver.terminate();
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace platform
