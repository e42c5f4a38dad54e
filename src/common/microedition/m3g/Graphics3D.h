// The 3D rendering context. Only the GL version switch lives here for now: the GL view sets
// it before its context exists, and the renderers read it.
#pragma once

#include <atomic>

namespace m3g {

// True when the GL view's context speaks OpenGL ES 2.0.
extern std::atomic<bool> g_usingGLES20;

}  // namespace m3g
