// Stands in for the device's on-screen GL layer: an SDL2 window of 1024x768 showing the
// portrait frame turned a quarter turn. Presenting reads the frame back as the headless
// drawable does; showLatestFrame copies it into the window's surface on the main thread, so
// ES 1.1 and ES 2.0 contexts work alike and the window owns no GL context of its own.
// Limits: one CPU copy per frame; a window resized by the desktop gets the frame scaled.
#pragma once

#include "platform/gl/HeadlessDrawable.h"

#include <functional>
#include <memory>
#include <mutex>

struct SDL_Window;

namespace platform {

class SdlWindowDrawable : public ViewDrawable {
public:
    // Main thread: opens the window. Null when SDL has no video or refuses the window (the
    // reason is logged).
    static std::unique_ptr<SdlWindowDrawable> create(GlesApi api, ColorFormat format,
                                                     char const* title);
    // Main thread: closes the window.
    ~SdlWindowDrawable() override;
    SdlWindowDrawable(SdlWindowDrawable const&) = delete;
    SdlWindowDrawable& operator=(SdlWindowDrawable const&) = delete;

    bool allocateColorStorage() override;
    // GL thread: reads the frame back, then calls the present listener.
    bool present() override;
    std::vector<uint8_t> landscapeFrame() const override;

    // Called on the presenting thread after each present, for example to post
    // showLatestFrame to the main run loop. Set before frames are presented.
    void setPresentListener(std::function<void()> listener);

    // Main thread: copies the newest presented frame into the window. False when nothing was
    // presented since the last call, or SDL refused the copy.
    bool showLatestFrame();

    SDL_Window* window() const { return m_window; }

private:
    SdlWindowDrawable(GlesApi api, ColorFormat format, SDL_Window* window)
        : m_frames(api, format), m_window(window) {}

    HeadlessDrawable m_frames;
    SDL_Window* m_window;
    // Guards the listener and the new-frame mark, shared by the GL and main threads.
    std::mutex m_lock;
    std::function<void()> m_listener;
    bool m_newFrame = false;
};

}  // namespace platform
