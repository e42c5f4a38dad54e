// Stands in for the device's GL context: an OpenGL ES 1.1 or 2.0 context on Mesa's surfaceless
// EGL platform, current on one thread at a time and handed between threads with release.
// Limits: no window surface, so it renders only into framebuffer objects (the view's drawable);
// Mesa answers a 2.0 request with a later ES version, which runs 2.0 code unchanged.
#pragma once

#include "platform/gl/GlFunctions.h"

#include <memory>

namespace platform {

class EglContext {
public:
    // A new context of the API, not current anywhere; null when EGL, the surfaceless platform
    // or the driver refuses (the reason is logged).
    static std::unique_ptr<EglContext> create(GlesApi api);
    // Releases the context from the calling thread if it is current there, then destroys it.
    ~EglContext();
    EglContext(EglContext const&) = delete;
    EglContext& operator=(EglContext const&) = delete;

    GlesApi api() const { return m_api; }
    // The API's version: (1, 1) or (2, 0).
    int majorVersion() const { return m_api == GlesApi::ES1_1 ? 1 : 2; }
    int minorVersion() const { return m_api == GlesApi::ES1_1 ? 1 : 0; }

    // Makes the context current on the calling thread; the first success loads the GL
    // function table. False when it is current on another thread or EGL refuses.
    bool makeCurrent();
    // Leaves the calling thread without a context when this one is current there, so that
    // another thread can make it current. True when it is not current here afterwards.
    bool release();
    // Whether the context is current on the calling thread.
    bool isCurrent() const;

private:
    EglContext(GlesApi api, void* display, void* context)
        : m_api(api), m_display(display), m_context(context) {}

    GlesApi m_api;
    // EGLDisplay and EGLContext, kept opaque so that users need no EGL header.
    void* m_display;
    void* m_context;
};

}  // namespace platform
