/*
 * Both hooks feed the same deletion queue; 0 is skipped because GL never gives that name to a
 * generated texture.
 */
#include "microedition/m3g/renderer/opengles/TextureRemoval.h"

#include "microedition/iphone/OpenGLESManager.h"

namespace m3g {

namespace {

void queueTexture(int name) {
    if (name != 0) {
        midp::OpenGLESManager::removeTexture(name);
    }
}

}  // namespace

void glesRemoveTexture(int name) {
    queueTexture(name);
}

void gles20RemoveTexture(int name) {
    queueTexture(name);
}

}  // namespace m3g
