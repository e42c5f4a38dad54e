/*
 * Both callbacks hand an image's texture name to their renderer's removal hook and do nothing
 * without a record or name.
 */
#include "microedition/m3g/renderer/opengles/TextureDestructors.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/renderer/opengles/TextureRemoval.h"

namespace m3g {

namespace {

void releaseTexture(Image2DPlatformData* data, void (*remove)(int)) {
    if (!data || data->textureName == 0)
        return;
    int const name = data->textureName;
    // Cleared before the removal, so a repeated call finds 0 and cannot queue the name twice.
    data->textureName = 0;
    remove(name);
}

}  // namespace

void gles20TextureDestructor(Image2DPlatformData* data) {
    releaseTexture(data, gles20RemoveTexture);
}

void glesTextureDestructor(Image2DPlatformData* data) {
    releaseTexture(data, glesRemoveTexture);
}

}  // namespace m3g
