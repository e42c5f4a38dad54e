// The GL entry points whose state no cache keeps (draws, client pointers, matrices, fog,
// texture environment and parameters, shaders, queries ...), for the engine's GL code. The
// entry points of the GL interface (GLES.h) are left out on purpose: those are called through
// the state cache only, and a call around it here would not compile.
#pragma once

#include "platform/gl/GlTypes.h"

namespace midp {

class UncachedGL {
public:
    // Arguments and results as the OpenGL ES function of the same name; each call goes to the
    // GL layer's current function table.
#define GL_FUNCTION(R, name, params, args) R name params const;
#define GL_CACHE_FUNCTION(R, name, params, args)
#include "platform/gl/GlFunctionList.inl"
#undef GL_CACHE_FUNCTION
#undef GL_FUNCTION
};

// The one instance.
UncachedGL const& uncachedGL();

}  // namespace midp
