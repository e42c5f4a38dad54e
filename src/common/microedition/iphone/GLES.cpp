/*
 * Makes a new state cache on each call, so the caller must keep the one it gets.
 */
#include "microedition/iphone/GLES.h"

#include "microedition/iphone/CacheGLES11.h"
#include "microedition/iphone/CacheGLES20.h"

namespace midp {

GLES::~GLES() = default;

GLES11* GLES::InstanceCachedGLES11() {
    return new CacheGLES11();
}

GLES20* GLES::InstanceCachedGLES20() {
    return new CacheGLES20();
}

}  // namespace midp
