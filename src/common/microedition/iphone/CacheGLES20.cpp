/*
 * Forwards the ES 2.0 calls to GL and filters those whose effect can be compared with one stored
 * value. Attribute array switches and the program in use go through cacheChanged, which stores the
 * new value before GL is called. Uniforms and queries go straight through. The constructor already
 * queries GL, so the context has to be current on the calling thread before the object is made.
 */
#include "microedition/iphone/CacheGLES20.h"

#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"

namespace midp {

using platform::gl;

CacheGLES20::CacheGLES20() {
    // Not a texture-unit enum, so the first glActiveTexture always reaches GL.
    m_activeTexture = 0;
    readViewport();
    gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
}

CacheGLES20::~CacheGLES20() {
    m3g::OpenGLES20ShaderSupport::forgetGL(this);
}

void CacheGLES20::glGetIntegerv(int pname, int* params) {
    // Answered by GL itself, not from the copies, so each query costs a driver call.
    gl().glGetIntegerv(pname, params);
}

// Enabling index 3 twice reaches GL once: the second call finds the flag already true and returns.
// Index 16 fails the range test first, so the table is not touched and the call goes on to GL.
void CacheGLES20::setAttribArray(unsigned int index, bool on) {
    // An index beyond the flag table is passed uncached rather than written out of bounds.
    if (index < ATTRIBUTE_FLAGS && !cacheChanged(m_attribArray[index], on)) {
        return;
    }
    if (on) {
        gl().glEnableVertexAttribArray(index);
    } else {
        gl().glDisableVertexAttribArray(index);
    }
}

void CacheGLES20::glEnableVertexAttribArray(unsigned int index) {
    setAttribArray(index, true);
}

void CacheGLES20::glDisableVertexAttribArray(unsigned int index) {
    setAttribArray(index, false);
}

// Uniform values belong to the program in use, so a copy kept by location alone would be wrong
// after a change of program.
void CacheGLES20::glUniform1i(int location, int v0) {
    gl().glUniform1i(location, v0);
}

void CacheGLES20::glUniform1f(int location, float v0) {
    gl().glUniform1f(location, v0);
}

void CacheGLES20::glUniform2f(int location, float v0, float v1) {
    gl().glUniform2f(location, v0, v1);
}

void CacheGLES20::glUniform3f(int location, float v0, float v1, float v2) {
    gl().glUniform3f(location, v0, v1, v2);
}

void CacheGLES20::glUniform4f(int location, float v0, float v1, float v2, float v3) {
    gl().glUniform4f(location, v0, v1, v2, v3);
}

void CacheGLES20::glUniform1fv(int location, int count, float const* value) {
    gl().glUniform1fv(location, count, value);
}

void CacheGLES20::glUniform2fv(int location, int count, float const* value) {
    gl().glUniform2fv(location, count, value);
}

void CacheGLES20::glUniform3fv(int location, int count, float const* value) {
    gl().glUniform3fv(location, count, value);
}

void CacheGLES20::glUniform4fv(int location, int count, float const* value) {
    gl().glUniform4fv(location, count, value);
}

void CacheGLES20::glUniformMatrix4fv(int location, int count, int transpose, float const* value) {
    // ES 2.0 accepts only GL_FALSE for transpose, so matrices have to arrive in column order.
    gl().glUniformMatrix4fv(location, count, static_cast<GLboolean>(transpose), value);
}

void CacheGLES20::glUseProgram(int program) {
    if (cacheChanged(m_program, program)) {
        gl().glUseProgram(program);
    }
}

}  // namespace midp
