// Stands in for the device's drawable layer without a screen: the view's colour renderbuffer
// gets plain GL storage, and presenting reads the frame back and keeps it for screenshots and
// tests, which get it turned to landscape.
// Limits: one frame kept (the last); presenting costs one read-back of 3 MB.
#pragma once

#include "platform/gl/GlFunctions.h"
#include "platform/gl/ViewDrawable.h"

#include <mutex>

namespace platform {

class HeadlessDrawable : public ViewDrawable {
public:
    HeadlessDrawable(GlesApi api, ColorFormat format) : m_api(api), m_format(format) {}

    bool allocateColorStorage() override;
    bool present() override;
    std::vector<uint8_t> landscapeFrame() const override;

    // Turns a portrait frame as glReadPixels gives it (WIDTH x HEIGHT RGBA, rows bottom to
    // top) into the landscape picture (rows top to bottom).
    static void turnToLandscape(uint8_t const* portrait, uint8_t* landscape);

private:
    GlesApi m_api;
    ColorFormat m_format;
    // The renderbuffer given storage and the framebuffer that reads it back (it lives as long
    // as the context); GL thread only.
    GLuint m_renderbuffer = 0;
    GLuint m_readFramebuffer = 0;
    // Kept from frame to frame, GL thread only: a fresh 3 MB buffer every frame cost more
    // than drawing it.
    std::vector<uint8_t> m_reading;

    mutable std::mutex m_frameLock;
    // The last presented frame as read back (portrait, rows bottom to top).
    std::vector<uint8_t> m_portrait;
};

}  // namespace platform
