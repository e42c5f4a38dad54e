/*
 * Forwards to the renderer's transpose, so materials need only this file's header.
 */
#include "support/m3g_effects/3GSEnhancements.h"

#include "microedition/m3g/renderer/opengles/TransformStack.h"

void transpose(float* matrix) {
    m3g::transpose(matrix);
}
