/*
 * Expands the shared GL function list into forwarding methods that fetch the current function
 * table at each call; entries marked as cached expand to nothing.
 */
#include "microedition/iphone/UncachedGL.h"

#include "platform/gl/GlFunctions.h"

namespace midp {

#define GL_FUNCTION(R, name, params, args) \
    R UncachedGL::name params const {      \
        return platform::gl().name args;   \
    }
#define GL_CACHE_FUNCTION(R, name, params, args)
#include "platform/gl/GlFunctionList.inl"
#undef GL_CACHE_FUNCTION
#undef GL_FUNCTION

UncachedGL const& uncachedGL() {
    static UncachedGL const instance;
    return instance;
}

}  // namespace midp
