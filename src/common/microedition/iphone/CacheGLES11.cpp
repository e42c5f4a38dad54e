/*
 * Shadows OpenGL ES 1.1 state so that calls which would change nothing do not reach the driver.
 * The constructor reads starting values from the context, and each setter compares with its copy
 * before calling through. This holds only while changes to the tracked state go through the cache:
 * a direct GL call leaves the copy stale, and a later needed call may be skipped.
 */
#include "microedition/iphone/CacheGLES11.h"

namespace midp {

using platform::gl;

// These are live GL queries, so the context to be shadowed must be current on this thread.
CacheGLES11::CacheGLES11() {
    readViewport();
    gl().glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
    gl().glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &m_clientActiveTexture);
    m_normalArray = gl().glIsEnabled(GL_NORMAL_ARRAY) == 1;
    m_colorArray = gl().glIsEnabled(GL_COLOR_ARRAY) == 1;
    m_vertexArray = gl().glIsEnabled(GL_VERTEX_ARRAY) == 1;
    gl().glGetIntegerv(GL_MATRIX_MODE, &m_matrixMode);
    gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_framebuffer);
    m_blend = gl().glIsEnabled(GL_BLEND) != 0;
    m_fog = gl().glIsEnabled(GL_FOG) != 0;
    gl().glGetIntegerv(GL_ALPHA_TEST_FUNC, &m_alphaFunction);
    gl().glGetFloatv(GL_ALPHA_TEST_REF, &m_alphaReference);
}

bool* CacheGLES11::capabilityFlag(int cap) {
    switch (cap) {
        case GL_FOG:
            return &m_fog;
        case GL_ALPHA_TEST:
            return &m_alphaTest;
        default:
            // Capabilities not listed here are left to the common cache.
            return CacheGLESCommon::capabilityFlag(cap);
    }
}

bool* CacheGLES11::clientStateFlag(int array) {
    switch (array) {
        case GL_VERTEX_ARRAY:
            return &m_vertexArray;
        case GL_NORMAL_ARRAY:
            return &m_normalArray;
        case GL_COLOR_ARRAY:
            return &m_colorArray;
        default:
            return nullptr;
    }
}

void CacheGLES11::setClientState(int array, bool on) {
    bool* flag = clientStateFlag(array);
    // An array with no flag, such as GL_TEXTURE_COORD_ARRAY, is always passed to the driver. That
    // one belongs to the active client texture unit, so a single flag could not describe it.
    if (flag && !cacheChanged(*flag, on)) {
        return;
    }
    if (on) {
        gl().glEnableClientState(array);
    } else {
        gl().glDisableClientState(array);
    }
}

void CacheGLES11::glClientActiveTexture(int texture) {
    if (cacheChanged(m_clientActiveTexture, texture)) {
        gl().glClientActiveTexture(texture);
    }
}

void CacheGLES11::glDisableClientState(int array) {
    setClientState(array, false);
}

void CacheGLES11::glEnableClientState(int array) {
    setClientState(array, true);
}

void CacheGLES11::glGetIntegerv(int pname, int* params) {
    // Answered from the copy, which spares a driver query; every other name goes to the driver.
    if (pname == GL_FRAMEBUFFER_BINDING_OES) {
        *params = m_framebuffer;
        return;
    }
    gl().glGetIntegerv(pname, params);
}

void CacheGLES11::glMatrixMode(int mode) {
    if (cacheChanged(m_matrixMode, mode)) {
        gl().glMatrixMode(mode);
    }
}

void CacheGLES11::glAlphaFunc(int func, float ref) {
    // The single | is deliberate: both comparisons must run so that both copies are updated. With
    // ||, a changed function would skip the reference, leaving its old value cached although the
    // driver got the new one.
    if (cacheChanged(m_alphaFunction, func) | cacheChanged(m_alphaReference, ref)) {
        gl().glAlphaFunc(func, ref);
    }
}

void CacheGLES11::glShadeModel(int mode) {
    if (cacheChanged(m_shadeModel, mode)) {
        gl().glShadeModel(mode);
    }
}

}  // namespace midp
