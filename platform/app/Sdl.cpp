#include "platform/app/Sdl.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace platform {

namespace {

// The version the headers describe.
char const* const LIBRARY = "libSDL2-2.0.so.0";

std::atomic<Sdl const*> g_opened{nullptr};

Sdl const* load(Sdl& s) {
    // Kept open for the life of the process: its windows and threads may last until it ends.
    void* handle = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "skyvault: no windows or their events: %s\n", dlerror());
        return nullptr;
    }
    std::string missing;
#define SKYVAULT_SDL_FIND(name)                                        \
    s.name = reinterpret_cast<decltype(s.name)>(dlsym(handle, #name)); \
    if (!s.name)                                                       \
        missing += missing.empty() ? #name : ", " #name;
    SKYVAULT_SDL_FUNCTIONS(SKYVAULT_SDL_FIND)
#undef SKYVAULT_SDL_FIND
    if (!missing.empty()) {
        std::fprintf(stderr, "skyvault: no windows or their events: SDL lacks %s\n",
                     missing.c_str());
        return nullptr;
    }
    g_opened.store(&s);
    return &s;
}

}  // namespace

Sdl const* sdl() {
    static Sdl functions;
    static Sdl const* const loaded = load(functions);
    return loaded;
}

Sdl const* sdlIfOpened() {
    return g_opened.load();
}

}  // namespace platform
