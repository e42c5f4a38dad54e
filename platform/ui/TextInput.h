// Stands in for the device's keyboard in a window: SDL's text input (so composed and
// non-ASCII text arrive whole), Return and Backspace go to the key window's first responder,
// and SDL's text input is on only while a text field edits.
// Limits: no on-screen keyboard; arrow keys and shortcuts are not editing keys here.
#pragma once

union SDL_Event;

namespace platform::ui {

class Window;

// Switches SDL's text input on and off with the window's editing.
void connectTextInput(Window& window);
// Plays a text or key event into the key window; false when no field takes it.
bool handleTextInputEvent(SDL_Event const& event);

}  // namespace platform::ui
