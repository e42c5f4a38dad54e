// SDL, opened when a window or its events are first wanted instead of when the program starts.
// With what it loads in turn it is some fifty shared libraries: linked in, they weigh on the
// start of every headless run and of each test program, which never open a window.
#pragma once

#include <SDL.h>

namespace platform {

// The functions the window, its events, the text input and the tools call, each with SDL's own
// signature (SDL_BlitScaled is SDL's macro for SDL_UpperBlitScaled).
#define SKYVAULT_SDL_FUNCTIONS(F)         \
    F(SDL_CreateRGBSurfaceWithFormatFrom) \
    F(SDL_CreateWindow)                   \
    F(SDL_Delay)                          \
    F(SDL_DestroyWindow)                  \
    F(SDL_FreeSurface)                    \
    F(SDL_GameControllerClose)            \
    F(SDL_GameControllerGetJoystick)      \
    F(SDL_GameControllerOpen)             \
    F(SDL_GetError)                       \
    F(SDL_GetRGB)                         \
    F(SDL_GetTicks)                       \
    F(SDL_GetWindowFromID)                \
    F(SDL_GetWindowSize)                  \
    F(SDL_GetWindowSurface)               \
    F(SDL_InitSubSystem)                  \
    F(SDL_JoystickInstanceID)             \
    F(SDL_LockSurface)                    \
    F(SDL_PollEvent)                      \
    F(SDL_Quit)                           \
    F(SDL_QuitSubSystem)                  \
    F(SDL_SetHint)                        \
    F(SDL_SetSurfaceBlendMode)            \
    F(SDL_StartTextInput)                 \
    F(SDL_StopTextInput)                  \
    F(SDL_UnlockSurface)                  \
    F(SDL_UpdateWindowSurface)            \
    F(SDL_UpperBlitScaled)

struct Sdl {
#define SKYVAULT_SDL_POINTER(name) decltype(&::name) name = nullptr;
    SKYVAULT_SDL_FUNCTIONS(SKYVAULT_SDL_POINTER)
#undef SKYVAULT_SDL_POINTER
};

// The library, opened on the first call and kept for the life of the process (thread-safe);
// null when it cannot be opened, said once on stderr.
Sdl const* sdl();
// The library if sdl() has opened it, else null: what shutting down asks, so as not to open
// SDL only to close it.
Sdl const* sdlIfOpened();

}  // namespace platform
