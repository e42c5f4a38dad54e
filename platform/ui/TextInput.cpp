#include "platform/ui/TextInput.h"

#include "platform/ui/Window.h"

#include <SDL.h>

namespace platform::ui {

void connectTextInput(Window& window) {
    window.setTextInputSwitch([](bool editing) {
        if (editing) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
    if (!window.firstResponder())
        SDL_StopTextInput();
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
