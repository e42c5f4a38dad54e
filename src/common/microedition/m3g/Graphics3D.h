// The 3D rendering context of the engine. So far only the process-wide choice of renderer:
// whether the GL view runs OpenGL ES 2.0 (set once at start, read by any thread).
#pragma once

#include <atomic>

namespace m3g {

// True when the OpenGL ES 2.0 renderer is in use: vertex and index buffers then keep their
// data in GL buffer objects.
extern std::atomic<bool> g_usingGLES20;

}  // namespace m3g
