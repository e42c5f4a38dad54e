/*
 * Hands out an OpenGL ES 2.0 renderer over the GL layer's current interface, checking the version
 * first so that the downcast to GLES20 holds.
 */
#include "m3gview/ViewTarget.h"

#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"

namespace m3gview {

m3g::Renderer* ViewTarget::createRenderer() {
    midp::GLES* gl = midp::OpenGLESManager::getGLES();
    if (!gl || gl->getGLESVersion() != 2)
        return nullptr;
    return new m3g::OpenGLES20Renderer(4, static_cast<midp::GLES20*>(gl));
}

}  // namespace m3gview
