// The OpenGL ES 2.0 state cache: the GLES20 interface of one 2.0 context. It keeps a copy of
// the state the engine changes most (capabilities, attribute arrays, program, masks) and drops
// calls that would set a value GL already holds. Made by GLES::InstanceCachedGLES20.
#pragma once

#include "microedition/iphone/CacheGLESCommon.h"
#include "microedition/iphone/GLES20.h"

namespace midp {

class CacheGLES20 : public CacheGLESCommon<GLES20, platform::CORE_FRAMEBUFFER_ENTRY_POINTS> {
public:
    // Reads the viewport and the framebuffer binding from the current context.
    CacheGLES20();
    // The programs made on this interface die with it (see OpenGLES20ShaderSupport::forgetGL).
    ~CacheGLES20() override;

    // Client arrays do not exist under ES 2.0: these three do nothing.
    void glClientActiveTexture(int) override {}
    void glDisableClientState(int) override {}
    void glEnableClientState(int) override {}

    void glGetIntegerv(int pname, int* params) override;
    int getGLESVersion() override { return 2; }

    void glEnableVertexAttribArray(unsigned int index) override;
    void glDisableVertexAttribArray(unsigned int index) override;
    void glUniform1i(int location, int v0) override;
    void glUniform1f(int location, float v0) override;
    void glUniform2f(int location, float v0, float v1) override;
    void glUniform3f(int location, float v0, float v1, float v2) override;
    void glUniform4f(int location, float v0, float v1, float v2, float v3) override;
    void glUniform1fv(int location, int count, float const* value) override;
    void glUniform2fv(int location, int count, float const* value) override;
    void glUniform3fv(int location, int count, float const* value) override;
    void glUniform4fv(int location, int count, float const* value) override;
    void glUniformMatrix4fv(int location, int count, int transpose, float const* value) override;
    void glUseProgram(int program) override;

    // Size of the attribute-array flag table.
    static constexpr unsigned int ATTRIBUTE_FLAGS = 16;

private:
    void setAttribArray(unsigned int index, bool on);

    bool m_attribArray[ATTRIBUTE_FLAGS] = {};
    // -1 so that the first glUseProgram, even of 0, reaches GL.
    int m_program = -1;
};

}  // namespace midp
