/*
 * Joins SDL's keyboard input to the window that edits: one function hands a window a switch for
 * SDL's text input, the other passes typed text, Return and Backspace to the key window and
 * returns its answer.
 */
#include "platform/ui/TextInput.h"

#include "platform/app/Sdl.h"
#include "platform/ui/Window.h"

namespace platform::ui {

void connectTextInput(Window& window) {
    Sdl const* sdl = platform::sdl();
    if (!sdl)
        return;
    window.setTextInputSwitch([sdl](bool editing) {
        if (editing) {
            sdl->SDL_StartTextInput();
        } else {
            sdl->SDL_StopTextInput();
        }
    });
    // SDL can begin with text input on, so it goes off here while nothing edits.
    if (!window.firstResponder())
        sdl->SDL_StopTextInput();
}

bool handleTextInputEvent(SDL_Event const& event) {
    Window* const window = Window::key();
    if (!window || !window->firstResponder())
        return false;
    if (event.type == SDL_TEXTINPUT)
        return window->typeText(event.text.text);
    if (event.type != SDL_KEYDOWN)
        return false;
    switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return window->pressReturn();
        case SDLK_BACKSPACE:
            return window->pressBackspace();
        default:
            return false;
    }
}

}  // namespace platform::ui
