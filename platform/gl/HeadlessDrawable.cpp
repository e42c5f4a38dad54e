/*
 * Gives the engine's bound renderbuffer its storage, reads each presented frame back from it, and
 * turns the kept frame to landscape on request. allocateColorStorage must succeed before present
 * can, since it records which renderbuffer to read. present runs with the GL context current,
 * while landscapeFrame touches only the locked copy and needs no context.
 */
#include "platform/gl/HeadlessDrawable.h"

#include <cstring>

namespace platform {

namespace {

constexpr size_t FRAME_BYTES = size_t{SURFACE_WIDTH} * SURFACE_HEIGHT * 4;

}  // namespace

bool HeadlessDrawable::allocateColorStorage() {
    GlFunctions const& gl = platform::gl();
    FramebufferEntryPoints const& fbo = framebufferEntryPoints(m_api);
    // The caller binds the renderbuffer first; with none bound there is nothing to give storage
    // to.
    GLint bound = 0;
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    if (bound == 0) {
        return false;
    }
    GLenum const internalFormat = m_format == ColorFormat::RGB565 ? GL_RGB565 : GL_RGBA8_OES;
    (gl.*fbo.renderbufferStorage)(GL_RENDERBUFFER, internalFormat, SURFACE_WIDTH, SURFACE_HEIGHT);
    // The size is read back because the storage call itself returns nothing; a driver that refused
    // it shows up as a wrong size.
    GLint width = 0;
    GLint height = 0;
    (gl.*fbo.getRenderbufferParameteriv)(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    (gl.*fbo.getRenderbufferParameteriv)(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    if (width != SURFACE_WIDTH || height != SURFACE_HEIGHT) {
        return false;
    }
    m_renderbuffer = static_cast<GLuint>(bound);
    return true;
}

bool HeadlessDrawable::present() {
    if (m_renderbuffer == 0) {
        return false;
    }
    GlFunctions const& gl = platform::gl();
    FramebufferEntryPoints const& fbo = framebufferEntryPoints(m_api);
    // Read through a framebuffer of our own, whatever the engine has bound, and put the
    // engine's binding back so that its state cache stays true.
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (m_readFramebuffer == 0) {
        (gl.*fbo.genFramebuffers)(1, &m_readFramebuffer);
        (gl.*fbo.bindFramebuffer)(GL_FRAMEBUFFER, m_readFramebuffer);
        (gl.*fbo.framebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                          m_renderbuffer);
    } else {
        (gl.*fbo.bindFramebuffer)(GL_FRAMEBUFFER, m_readFramebuffer);
    }
    // The swap below hands back an empty vector after the first frame, so the first two frames
    // allocate and later ones reuse the two buffers.
    m_reading.resize(FRAME_BYTES);
    gl.glReadPixels(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                    m_reading.data());
    (gl.*fbo.bindFramebuffer)(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

    // Held for the swap alone, so the slow read-back never keeps landscapeFrame waiting.
    std::lock_guard<std::mutex> guard(m_frameLock);
    // The frame before this one becomes the buffer the next frame is read into.
    m_portrait.swap(m_reading);
    return true;
}

std::vector<uint8_t> HeadlessDrawable::landscapeFrame() const {
    std::lock_guard<std::mutex> guard(m_frameLock);
    if (m_portrait.empty())
        return {};
    // Turned only when asked: most presented frames are never looked at.
    std::vector<uint8_t> landscape(FRAME_BYTES);
    turnToLandscape(m_portrait.data(), landscape.data());
    return landscape;
}

// Pixel (gx, gy) goes to column LANDSCAPE_WIDTH - 1 - gy and row LANDSCAPE_HEIGHT - 1 - gx. The
// first pixel read, the portrait's bottom left, thus lands at the bottom right, and the portrait's
// top edge becomes the left edge. The landscape sizes must be the portrait ones exchanged, and the
// buffers must not overlap.
void HeadlessDrawable::turnToLandscape(uint8_t const* portrait, uint8_t* landscape) {
    for (int gy = 0; gy < SURFACE_HEIGHT; ++gy) {
        int const x = LANDSCAPE_WIDTH - 1 - gy;
        for (int gx = 0; gx < SURFACE_WIDTH; ++gx) {
            int const y = LANDSCAPE_HEIGHT - 1 - gx;
            std::memcpy(landscape + (size_t{static_cast<size_t>(y)} * LANDSCAPE_WIDTH + x) * 4,
                        portrait + (size_t{static_cast<size_t>(gy)} * SURFACE_WIDTH + gx) * 4, 4);
        }
    }
}

}  // namespace platform
