// Stands in for the device's drawable layer without a screen: the view's colour renderbuffer
// gets plain GL storage, and presenting reads the frame back and keeps it, turned to landscape,
// for screenshots and tests.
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
    // Kept from frame to frame, GL thread only: a fresh pair of 3 MB buffers every frame cost
    // more than drawing it.
    std::vector<uint8_t> m_portrait;
    std::vector<uint8_t> m_turned;

    mutable std::mutex m_frameLock;
    std::vector<uint8_t> m_landscape;
};

}  // namespace platform
