// Stands in for the device's application events in a windowed run: SDL window focus,
// minimising, restoring and closing become the application's lifecycle.
// Limits: focus changes of other windows are not seen; a memory warning never comes.
#pragma once

#include "platform/app/AppDriver.h"

#include <SDL.h>

namespace platform {

// Plays a window or quit event into the driver; false for any other event.
bool applyWindowEvent(AppDriver& driver, SDL_Event const& event);

}  // namespace platform
