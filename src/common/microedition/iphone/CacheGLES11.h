// The OpenGL ES 1.1 state cache: the GLES11 interface of one 1.1 context. It keeps a copy of
// the state the engine changes most and drops calls that would set a value GL already holds;
// all that state must change through it. Made by GLES::InstanceCachedGLES11.
#pragma once

#include "microedition/iphone/CacheGLESCommon.h"
#include "microedition/iphone/GLES11.h"

namespace midp {

class CacheGLES11 : public CacheGLESCommon<GLES11, platform::OES_FRAMEBUFFER_ENTRY_POINTS> {
public:
    // Reads the first values from the current context.
    CacheGLES11();

    void glClientActiveTexture(int texture) override;
    void glDisableClientState(int array) override;
    void glEnableClientState(int array) override;
    void glGetIntegerv(int pname, int* params) override;
    int getGLESVersion() override { return 1; }

    void glMatrixMode(int mode) override;
    void glAlphaFunc(int func, float ref) override;
    void glShadeModel(int mode) override;

private:
    // Adds fog and the alpha test to the capabilities both caches keep.
    bool* capabilityFlag(int cap) override;
    // The cached flag of a client array, or null when it is passed every time.
    bool* clientStateFlag(int array);
    void setClientState(int array, bool on);

    int m_clientActiveTexture = 0;
    bool m_normalArray = false;
    bool m_colorArray = false;
    bool m_vertexArray = false;
    int m_matrixMode = 0;
    bool m_fog = false;
    bool m_alphaTest = false;
    int m_alphaFunction = GL_ALWAYS;
    float m_alphaReference = 0.0f;
    int m_shadeModel = GL_SMOOTH;
};

}  // namespace midp
