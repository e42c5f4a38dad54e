// The OpenGL ES 2.0 interface: the shared operations plus attribute arrays, uniforms and
// the current program, used by the 2.0 renderer, its shaders and the 2.0 2D back end.
#pragma once

#include "microedition/iphone/GLES.h"

namespace midp {

class GLES20 : public GLES {
public:
    virtual void glEnableVertexAttribArray(unsigned int index) = 0;
    virtual void glDisableVertexAttribArray(unsigned int index) = 0;
    virtual void glUniform1i(int location, int v0) = 0;
    virtual void glUniform1f(int location, float v0) = 0;
    virtual void glUniform2f(int location, float v0, float v1) = 0;
    virtual void glUniform3f(int location, float v0, float v1, float v2) = 0;
    virtual void glUniform4f(int location, float v0, float v1, float v2, float v3) = 0;
    virtual void glUniform1fv(int location, int count, float const* value) = 0;
    virtual void glUniform2fv(int location, int count, float const* value) = 0;
    virtual void glUniform3fv(int location, int count, float const* value) = 0;
    virtual void glUniform4fv(int location, int count, float const* value) = 0;
    virtual void glUniformMatrix4fv(int location, int count, int transpose, float const* value) = 0;
    virtual void glUseProgram(int program) = 0;
};

}  // namespace midp
