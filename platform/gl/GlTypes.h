// The OpenGL ES types and enums, without the function table: what code that calls GL through
// the engine's interfaces needs to name its arguments.
#pragma once

// The ES 2.0 and ES 1.1 headers agree on every type and shared enum; both are needed for
// the fixed-function and OES enums next to the ES 2.0 ones.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace platform {

// The OpenGL ES API a context speaks.
enum class GlesApi { ES1_1, ES2_0 };

}  // namespace platform
