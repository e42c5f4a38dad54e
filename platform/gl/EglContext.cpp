/*
 * Creates OpenGL ES contexts on one process-wide surfaceless EGL display and moves them between
 * threads. create picks a config and makes the context without binding it; makeCurrent binds it to
 * the calling thread and then fills the GL function table, which needs a current context. To hand
 * a context over, the thread that holds it calls release before the other calls makeCurrent.
 */
#include "platform/gl/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Matches whole names in the space-separated list. A bare strstr would find EGL_KHR_image inside
// EGL_KHR_image_base; here the underscore after the match rejects it and the search goes on one
// character later.
bool hasExtension(char const* extensions, char const* name) {
    if (!extensions) {
        return false;
    }
    size_t const length = std::strlen(name);
    for (char const* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        bool const starts = at == extensions || at[-1] == ' ';
        bool const ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

// The surfaceless display, initialised on first use and kept for the process: contexts come
// and go (tests make several), the display stays.
EGLDisplay sharedDisplay() {
    static std::mutex lock;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    std::lock_guard<std::mutex> guard(lock);
    if (tried) {
        return display;
    }
    // Set before the attempt, so a failure is remembered too: later calls get EGL_NO_DISPLAY
    // without trying or logging again.
    tried = true;
    // Asking without a display gives the client extensions, or null where EGL cannot list them,
    // which hasExtension treats as an empty list.
    char const* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") || !getPlatformDisplay) {
        std::fprintf(stderr, "EGL: the surfaceless platform is not available\n");
        return display;
    }
    EGLDisplay candidate =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor)) {
        std::fprintf(stderr, "EGL: cannot initialise the surfaceless display (0x%x)\n",
                     eglGetError());
        return display;
    }
    // Stored only after eglInitialize has succeeded, so callers never receive a display that is
    // not initialised.
    display = candidate;
    return display;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(GlesApi api) {
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        std::fprintf(stderr, "EGL: OpenGL ES is not available (0x%x)\n", eglGetError());
        return nullptr;
    }
    EGLint const renderable = api == GlesApi::ES1_1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT;
    // The surface type defaults to window support when left out, which would rule out configs
    // without it; a mask of 0 asks for no kind of surface.
    EGLint const configAttributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, 0,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        // Rendering goes only to framebuffer objects, so a context without a config will do.
        if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
            std::fprintf(stderr, "EGL: no config for OpenGL ES %d\n",
                         api == GlesApi::ES1_1 ? 1 : 2);
            return nullptr;
        }
        config = EGL_NO_CONFIG_KHR;
    }
    // EGL_NO_CONTEXT in the call below means no sharing: textures and buffers made in one context
    // are unknown to the others.
    EGLint const contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, api == GlesApi::ES1_1 ? 1 : 2,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "EGL: cannot create an OpenGL ES %d context (0x%x)\n",
                     api == GlesApi::ES1_1 ? 1 : 2, eglGetError());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<EglContext>(new EglContext(api, display, context));
}

EglContext::~EglContext() {
    release();
    // A context still current on another thread is destroyed when that thread lets it go.
    eglDestroyContext(static_cast<EGLDisplay>(m_display), static_cast<EGLContext>(m_context));
}

bool EglContext::makeCurrent() {
    // Returning early spares a repeated bind when the engine asks again on the same thread.
    if (isCurrent()) {
        return true;
    }
    // The bound API is per thread; a new thread starts with OpenGL ES, but say so anyway.
    eglBindAPI(EGL_OPENGL_ES_API);
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(m_context))) {
        std::fprintf(stderr, "EGL: cannot make the context current (0x%x)\n", eglGetError());
        return false;
    }
    loadGl(&eglGetProcAddress);
    return true;
}

bool EglContext::release() {
    // A different context that is current on this thread is left alone.
    if (!isCurrent()) {
        return true;
    }
    return eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          EGL_NO_CONTEXT) == EGL_TRUE;
}

bool EglContext::isCurrent() const {
    // EGL answers for the calling thread only, so false may also mean that the context is current
    // elsewhere.
    return eglGetCurrentContext() == m_context;
}

}  // namespace platform
