// The texture-deletion hooks of the two renderers: a dying image hands its GL texture name
// here, from whatever thread drops it, and the name is deleted later on the GL thread.
#pragma once

namespace m3g {

// OpenGL ES 1.1 renderer: queues a non-zero name for deferred deletion.
void glesRemoveTexture(int name);
// OpenGL ES 2.0 renderer: queues a non-zero name for deferred deletion.
void gles20RemoveTexture(int name);

}  // namespace m3g
