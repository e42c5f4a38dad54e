/*
 * Carries frames from the GL thread to a window on the main thread. Presenting reads the frame
 * back, raises m_newFrame under the lock and calls the listener; showLatestFrame lowers the mark
 * and copies the newest frame into the window. Several presents between two shows therefore end in
 * one copy.
 */
#include "platform/gl/SdlWindowDrawable.h"

#include "platform/app/Sdl.h"

#include <cstdio>

namespace platform {

namespace {

// Reached only once create has opened the library.
Sdl const& library() {
    return *sdl();
}

}  // namespace

std::unique_ptr<SdlWindowDrawable> SdlWindowDrawable::create(GlesApi api, ColorFormat format,
                                                             char const* title) {
    if (!sdl())
        return nullptr;
    // The window surface must stay in plain memory: a GL-backed one would put a second GL
    // context (GLX) next to ours.
    library().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (library().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: no video: %s\n", library().SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = library().SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED,
                                                    SDL_WINDOWPOS_CENTERED, LANDSCAPE_WIDTH,
                                                    LANDSCAPE_HEIGHT, SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "SDL: cannot open the window: %s\n", library().SDL_GetError());
        // SDL counts the starts of a subsystem, so the successful one above is paired with a quit
        // here; otherwise the destructor does it.
        library().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<SdlWindowDrawable>(new SdlWindowDrawable(api, format, window));
}

SdlWindowDrawable::~SdlWindowDrawable() {
    library().SDL_DestroyWindow(m_window);
    library().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowDrawable::allocateColorStorage() {
    return m_frames.allocateColorStorage();
}

bool SdlWindowDrawable::present() {
    if (!m_frames.present()) {
        return false;
    }
    // The listener is copied out and called without the lock: m_lock is not recursive, so a
    // listener that calls showLatestFrame or setPresentListener directly would otherwise deadlock.
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_newFrame = true;
        listener = m_listener;
    }
    if (listener) {
        listener();
    }
    return true;
}

std::vector<uint8_t> SdlWindowDrawable::landscapeFrame() const {
    return m_frames.landscapeFrame();
}

void SdlWindowDrawable::setPresentListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_listener = std::move(listener);
}

bool SdlWindowDrawable::showLatestFrame() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_newFrame) {
            return false;
        }
        // Lowered before the frame is read: a present that comes in between raises it again, which
        // costs at most a repeated copy, while lowering it afterwards could lose a frame.
        m_newFrame = false;
    }
    // The source surface points into this vector without copying it, so the vector must outlive
    // the surface.
    std::vector<uint8_t> frame = m_frames.landscapeFrame();
    // Asked for on every call, because resizing the window invalidates the earlier surface.
    SDL_Surface* target = library().SDL_GetWindowSurface(m_window);
    SDL_Surface* source = library().SDL_CreateRGBSurfaceWithFormatFrom(
        frame.data(), LANDSCAPE_WIDTH, LANDSCAPE_HEIGHT, 32, LANDSCAPE_WIDTH * 4,
        SDL_PIXELFORMAT_RGBA32);
    bool shown = false;
    if (target && source) {
        // The frame replaces what the window shows; its alpha must not blend.
        library().SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        shown = library().SDL_UpperBlitScaled(source, nullptr, target, nullptr) == 0 &&
                library().SDL_UpdateWindowSurface(m_window) == 0;
    }
    if (!shown) {
        std::fprintf(stderr, "SDL: cannot show the frame: %s\n", library().SDL_GetError());
    }
    // Frees only the wrapper around the frame; the target belongs to the window.
    library().SDL_FreeSurface(source);
    return shown;
}

}  // namespace platform
