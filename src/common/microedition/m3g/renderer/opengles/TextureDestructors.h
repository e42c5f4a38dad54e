// The destructor callbacks the renderers install in an image's GL record: when the image
// dies, on whatever thread, its texture name goes to the deferred deletion of the GL layer.
#pragma once

namespace m3g {

struct Image2DPlatformData;

// OpenGL ES 2.0 renderer's textures.
void gles20TextureDestructor(Image2DPlatformData* data);
// OpenGL ES 1.1 renderer's textures.
void glesTextureDestructor(Image2DPlatformData* data);

}  // namespace m3g
