// The state both GL caches keep in the same way (active texture unit, viewport, framebuffer
// binding, blending factors, write masks, culling, winding, polygon offset) and the calls both
// pass through unchanged. CacheGLES11 and CacheGLES20 build on it; nothing else uses it.
#pragma once

#include "platform/gl/GlFunctions.h"

namespace midp {

// The skip rule of one cached value: stores the new value and says whether it differed.
template <typename T>
inline bool cacheChanged(T& copy, T value) {
    // Compared before the store, as the old value is lost afterwards. A NaN is unequal even to
    // itself, so it counts as changed each time and is passed on.
    bool const changed = !(copy == value);
    copy = value;
    return changed;
}

// FRAMEBUFFER: the OES entry points under ES 1.1, the core ones under ES 2.0.
template <typename Interface, platform::FramebufferEntryPoints const& FRAMEBUFFER>
class CacheGLESCommon : public Interface {
public:
    void glPixelStorei(int pname, int param) override {
        platform::gl().glPixelStorei(pname, param);
    }
    void glActiveTexture(int texture) override {
        // The copy holds the enum as given, GL_TEXTURE0 + n, not the bare unit number n.
        if (cacheChanged(m_activeTexture, texture)) {
            platform::gl().glActiveTexture(texture);
        }
    }
    // Not cached: GL keeps a binding for each target of each texture unit, so a single copy would
    // be wrong as soon as the active unit changed.
    void glBindTexture(int target, int texture) override {
        platform::gl().glBindTexture(target, texture);
    }
    void glGenTextures(int n, unsigned int* textures) override {
        platform::gl().glGenTextures(n, textures);
    }
    void glDeleteTextures(int n, unsigned int const* textures) override {
        platform::gl().glDeleteTextures(n, textures);
    }
    // Reading the error also clears it in GL, so a caller that drops the result loses it.
    int glGetError() override { return static_cast<int>(platform::gl().glGetError()); }
    void glTexSubImage2D(int target, int level, int xoffset, int yoffset, int width, int height,
                         int format, int type, void const* pixels) override {
        platform::gl().glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type,
                                       pixels);
    }
    void glTexImage2D(int target, int level, int internalformat, int width, int height, int border,
                      int format, int type, void const* pixels) override {
        platform::gl().glTexImage2D(target, level, internalformat, width, height, border, format,
                                    type, pixels);
    }
    void glCompressedTexSubImage2D(int target, int level, int xoffset, int yoffset, int width,
                                   int height, int format, int imageSize,
                                   void const* data) override {
        platform::gl().glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height,
                                                 format, imageSize, data);
    }
    void glCompressedTexImage2D(int target, int level, int internalformat, int width, int height,
                                int border, int imageSize, void const* data) override {
        platform::gl().glCompressedTexImage2D(target, level, internalformat, width, height, border,
                                              imageSize, data);
    }
    // The parts are joined with | because || would stop at the first change and leave the later
    // copies stale. Take (0, 0, 768, 1024) stored and a call with (10, 0, 512, 1024): || would
    // store just the 10. A later (10, 0, 768, 1024) would then match the copies and be dropped
    // while GL still held width 512.
    void glViewport(int x, int y, int width, int height) override {
        // Every part is compared and stored, so a change of one part refreshes all four.
        if (cacheChanged(m_viewport[0], x) | cacheChanged(m_viewport[1], y) |
            cacheChanged(m_viewport[2], width) | cacheChanged(m_viewport[3], height)) {
            platform::gl().glViewport(x, y, width, height);
        }
    }
    // The interface passes names as int while GL writes GLuint. The two have the same size, and
    // C++ allows an int to be accessed through its unsigned counterpart, so the cast needs no
    // temporary array.
    void glGenBuffers(int n, int* buffers) override {
        platform::gl().glGenBuffers(n, reinterpret_cast<GLuint*>(buffers));
    }
    void glDeleteBuffers(int n, int const* buffers) override {
        platform::gl().glDeleteBuffers(n, reinterpret_cast<GLuint const*>(buffers));
    }
    // Passed every time, since each target has its own binding and one copy could not stand for
    // them all.
    void glBindBuffer(int target, int buffer) override {
        platform::gl().glBindBuffer(target, buffer);
    }
    void glBufferData(int target, int size, void const* data, int usage) override {
        platform::gl().glBufferData(target, size, data, usage);
    }
    void glBufferSubData(int target, int offset, int size, void const* data) override {
        platform::gl().glBufferSubData(target, offset, size, data);
    }
    void glBindFramebuffer(int target, int framebuffer) override {
        // Cached on the name alone: a bind of the bound name under another target is dropped.
        if (cacheChanged(m_framebuffer, framebuffer)) {
            (platform::gl().*FRAMEBUFFER.bindFramebuffer)(target, framebuffer);
        }
    }
    // FRAMEBUFFER holds pointers to members of the function set, and .* selects the one to call,
    // so this body serves both the OES and the core entry points. Unlike the framebuffer, the
    // renderbuffer binding has no copy and each bind reaches GL.
    void glBindRenderbuffer(int target, int renderbuffer) override {
        (platform::gl().*FRAMEBUFFER.bindRenderbuffer)(target, renderbuffer);
    }
    int glCheckFramebufferStatus(int target) override {
        // The status is an unsigned GL enum. Its values fit in an int, so callers can compare the
        // result directly with GL_FRAMEBUFFER_COMPLETE.
        return static_cast<int>((platform::gl().*FRAMEBUFFER.checkFramebufferStatus)(target));
    }
    void glDeleteFramebuffers(int n, unsigned int const* framebuffers) override {
        (platform::gl().*FRAMEBUFFER.deleteFramebuffers)(n, framebuffers);
    }
    void glDeleteRenderbuffers(int n, unsigned int const* renderbuffers) override {
        (platform::gl().*FRAMEBUFFER.deleteRenderbuffers)(n, renderbuffers);
    }
    void glFramebufferRenderbuffer(int target, int attachment, int renderbuffertarget,
                                   int renderbuffer) override {
        (platform::gl().*FRAMEBUFFER.framebufferRenderbuffer)(target, attachment,
                                                              renderbuffertarget, renderbuffer);
    }
    void glFramebufferTexture2D(int target, int attachment, int textarget, int texture,
                                int level) override {
        (platform::gl().*FRAMEBUFFER.framebufferTexture2D)(target, attachment, textarget, texture,
                                                           level);
    }
    void glGenFramebuffers(int n, unsigned int* framebuffers) override {
        (platform::gl().*FRAMEBUFFER.genFramebuffers)(n, framebuffers);
    }
    void glGenRenderbuffers(int n, unsigned int* renderbuffers) override {
        (platform::gl().*FRAMEBUFFER.genRenderbuffers)(n, renderbuffers);
    }
    void glGetRenderbufferParameteriv(int target, int pname, int* params) override {
        (platform::gl().*FRAMEBUFFER.getRenderbufferParameteriv)(target, pname, params);
    }
    void glRenderbufferStorage(int target, int internalformat, int width, int height) override {
        (platform::gl().*FRAMEBUFFER.renderbufferStorage)(target, internalformat, width, height);
    }
    // GL takes the two factors together, so a change of either one sends both. As in glViewport, |
    // makes sure that both copies are stored.
    void glBlendFunc(int sfactor, int dfactor) override {
        if (cacheChanged(m_blendSource, sfactor) | cacheChanged(m_blendDestination, dfactor)) {
            platform::gl().glBlendFunc(sfactor, dfactor);
        }
    }
    // The copy keeps the int as given, not its truth value: going from 1 to 2 counts as a change
    // and costs one redundant GL call.
    void glDepthMask(int flag) override {
        if (cacheChanged(m_depthMask, flag)) {
            platform::gl().glDepthMask(static_cast<GLboolean>(flag));
        }
    }
    // A change of one channel sends all four, and | keeps each copy up to date even when an
    // earlier channel has already differed.
    void glColorMask(int red, int green, int blue, int alpha) override {
        if (cacheChanged(m_colorMask[0], red) | cacheChanged(m_colorMask[1], green) |
            cacheChanged(m_colorMask[2], blue) | cacheChanged(m_colorMask[3], alpha)) {
            platform::gl().glColorMask(static_cast<GLboolean>(red), static_cast<GLboolean>(green),
                                       static_cast<GLboolean>(blue), static_cast<GLboolean>(alpha));
        }
    }
    void glCullFace(int mode) override {
        if (cacheChanged(m_cullFace, mode)) {
            platform::gl().glCullFace(mode);
        }
    }
    void glFrontFace(int mode) override {
        if (cacheChanged(m_frontFace, mode)) {
            platform::gl().glFrontFace(mode);
        }
    }
    // The floats are compared exactly, with no tolerance, so even the smallest difference goes to
    // GL.
    void glPolygonOffset(float factor, float units) override {
        if (cacheChanged(m_polygonOffsetFactor, factor) |
            cacheChanged(m_polygonOffsetUnits, units)) {
            platform::gl().glPolygonOffset(factor, units);
        }
    }

    void glEnable(int cap) override { switchCapability(cap, true); }
    void glDisable(int cap) override { switchCapability(cap, false); }

protected:
    // The cached flag of a capability, or null when the capability is passed every time.
    virtual bool* capabilityFlag(int cap) {
        // Returns the address of the member itself, so switchCapability can compare and update the
        // flag in place. A capability such as GL_SCISSOR_TEST falls to the default and gets null.
        // To cache another one, add a flag whose starting value matches GL's and a case for it
        // here or in an override.
        switch (cap) {
            case GL_BLEND:
                return &m_blend;
            case GL_DEPTH_TEST:
                return &m_depthTest;
            case GL_CULL_FACE:
                return &m_cullFaceEnabled;
            case GL_POLYGON_OFFSET_FILL:
                return &m_polygonOffsetFill;
            default:
                return nullptr;
        }
    }

    // Enables or disables a capability; a cached one only when its flag changes.
    void switchCapability(int cap, bool on) {
        // The call is virtual, so a derived cache can add flags without changing this method. The
        // null test comes first: an uncached capability skips the comparison and goes to GL each
        // time.
        bool* cachedFlag = capabilityFlag(cap);
        if (cachedFlag && !cacheChanged(*cachedFlag, on)) {
            return;
        }
        if (on) {
            platform::gl().glEnable(cap);
        } else {
            platform::gl().glDisable(cap);
        }
    }

    // Reads the viewport from GL; both caches start from the context's own viewport.
    void readViewport() { platform::gl().glGetIntegerv(GL_VIEWPORT, m_viewport); }

    int m_activeTexture = 0;
    // GL sets the first viewport from the surface the context is first made current with, so no
    // constant could match it. These zeros hold only until readViewport runs.
    int m_viewport[4] = {0, 0, 0, 0};
    int m_framebuffer = 0;
    // These four capabilities are off in a new context, so the flags start in step with GL. A
    // first glDisable(GL_BLEND) is therefore dropped. If GL state were changed without going
    // through this object, the flags would no longer match and needed calls could be skipped.
    bool m_blend = false;
    bool m_depthTest = false;
    bool m_cullFaceEnabled = false;
    bool m_polygonOffsetFill = false;
    // GL_ONE and GL_ZERO are GL's own starting factors, so a first glBlendFunc with this pair is
    // dropped.
    int m_blendSource = GL_ONE;
    int m_blendDestination = GL_ZERO;
    // Depth and colour writes are enabled in a new context, which the ones here and in the colour
    // mask mirror.
    int m_depthMask = 1;
    int m_colorMask[4] = {1, 1, 1, 1};
    // Not GL's own defaults, so the first call of either always reaches GL.
    int m_cullFace = 0;
    int m_frontFace = 0;
    // Zero for both is GL's starting offset, so a first call with (0, 0) does not reach GL.
    float m_polygonOffsetFactor = 0.0f;
    float m_polygonOffsetUnits = 0.0f;
};

}  // namespace midp
