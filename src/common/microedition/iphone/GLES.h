// The engine's GL interface, and the rule every GL call of the engine keeps:
// - The entry points declared here and in GLES11.h / GLES20.h are called through this
//   interface only. Its implementations are the state caches, one per GL context, made by the
//   factories below; they drop calls that would set what GL already holds, so one call made
//   around them (a stray glEnable) would leave their copy out of step with GL.
// - Every other entry point (draws, client pointers, matrices, fog, texture environment and
//   parameters, shaders, queries) is called through midp::uncachedGL() (UncachedGL.h), which
//   offers only those: a call around the cache does not compile.
// - Engine code does not include platform/gl/GlFunctions.h; only the caches and UncachedGL.cpp
//   reach the GL function table (GlAccessRuleTest checks it).
// The interface pointer is named m_gl as a field and gl as a parameter or local.
#pragma once

namespace midp {

class GLES11;
class GLES20;

class GLES {
public:
    virtual ~GLES();

    // Arguments and results as the OpenGL ES function of the same name; enums, names, sizes
    // and booleans are ints.
    virtual void glPixelStorei(int pname, int param) = 0;
    virtual void glActiveTexture(int texture) = 0;
    virtual void glBindTexture(int target, int texture) = 0;
    virtual void glClientActiveTexture(int texture) = 0;
    virtual void glGenTextures(int n, unsigned int* textures) = 0;
    virtual void glDeleteTextures(int n, unsigned int const* textures) = 0;
    virtual void glDisable(int cap) = 0;
    virtual void glDisableClientState(int array) = 0;
    virtual void glEnable(int cap) = 0;
    virtual void glEnableClientState(int array) = 0;
    virtual void glGetIntegerv(int pname, int* params) = 0;
    virtual int glGetError() = 0;
    virtual void glTexSubImage2D(int target, int level, int xoffset, int yoffset, int width,
                                 int height, int format, int type, void const* pixels) = 0;
    virtual void glTexImage2D(int target, int level, int internalformat, int width, int height,
                              int border, int format, int type, void const* pixels) = 0;
    virtual void glCompressedTexSubImage2D(int target, int level, int xoffset, int yoffset,
                                           int width, int height, int format, int imageSize,
                                           void const* data) = 0;
    virtual void glCompressedTexImage2D(int target, int level, int internalformat, int width,
                                        int height, int border, int imageSize,
                                        void const* data) = 0;
    virtual void glViewport(int x, int y, int width, int height) = 0;
    virtual void glGenBuffers(int n, int* buffers) = 0;
    virtual void glDeleteBuffers(int n, int const* buffers) = 0;
    virtual void glBindBuffer(int target, int buffer) = 0;
    virtual void glBufferData(int target, int size, void const* data, int usage) = 0;
    virtual void glBufferSubData(int target, int offset, int size, void const* data) = 0;
    virtual void glBindFramebuffer(int target, int framebuffer) = 0;
    virtual void glBindRenderbuffer(int target, int renderbuffer) = 0;
    virtual int glCheckFramebufferStatus(int target) = 0;
    virtual void glDeleteFramebuffers(int n, unsigned int const* framebuffers) = 0;
    virtual void glDeleteRenderbuffers(int n, unsigned int const* renderbuffers) = 0;
    virtual void glFramebufferRenderbuffer(int target, int attachment, int renderbuffertarget,
                                           int renderbuffer) = 0;
    virtual void glFramebufferTexture2D(int target, int attachment, int textarget, int texture,
                                        int level) = 0;
    virtual void glGenFramebuffers(int n, unsigned int* framebuffers) = 0;
    virtual void glGenRenderbuffers(int n, unsigned int* renderbuffers) = 0;
    virtual void glGetRenderbufferParameteriv(int target, int pname, int* params) = 0;
    virtual void glRenderbufferStorage(int target, int internalformat, int width, int height) = 0;
    virtual void glBlendFunc(int sfactor, int dfactor) = 0;
    virtual void glDepthMask(int flag) = 0;
    virtual void glColorMask(int red, int green, int blue, int alpha) = 0;
    virtual void glCullFace(int mode) = 0;
    virtual void glFrontFace(int mode) = 0;
    virtual void glPolygonOffset(float factor, float units) = 0;
    // 1 for an OpenGL ES 1.1 interface, 2 for OpenGL ES 2.0.
    virtual int getGLESVersion() = 0;

    // A new state cache for the current context; call with the new context current, since
    // the caches read their first values from GL.
    static GLES11* InstanceCachedGLES11();
    static GLES20* InstanceCachedGLES20();
};

}  // namespace midp
