// Whether a 3D pass changed the GL program behind the OpenGL ES 2.0 2D back end: the 3D
// renderer raises the flag when it binds, and the 2D back end sets its program and uniforms
// again (and clears the flag) before its next draw.
#pragma once

#include <atomic>

namespace midp {

// Frame thread only; atomic so that a stray reader elsewhere never sees a torn value.
extern std::atomic<bool> g_invalidProgramState;

void invalidateGraphicsIPhoneShaderState();

}  // namespace midp
