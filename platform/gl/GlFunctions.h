// Stands in for the device's OpenGL ES 1.1 and 2.0 libraries: one table of entry points
// through which every GL call of the engine goes, so tests can swap in a recording table.
// The engine reaches the table only through its GL interface (the state caches) and
// midp::UncachedGL, never through gl() itself.
// Limits: the real entry points come from eglGetProcAddress once a context exists (loadGl);
// until then, and for any name the driver does not know, an entry does nothing and answers 0.
#pragma once

#include "platform/gl/GlTypes.h"

namespace platform {

// One pointer per entry point, named as the GL function it reaches.
struct GlFunctions {
#define GL_FUNCTION(R, name, params, args) R(*name) params;
#include "platform/gl/GlFunctionList.inl"
#undef GL_FUNCTION
};

// The framebuffer-object entry points of an API: the OES extension under ES 1.1, the core
// functions under ES 2.0. Call as (gl().*entries.bindFramebuffer)(target, name).
struct FramebufferEntryPoints {
    decltype(&GlFunctions::glBindFramebuffer) bindFramebuffer;
    decltype(&GlFunctions::glBindRenderbuffer) bindRenderbuffer;
    decltype(&GlFunctions::glCheckFramebufferStatus) checkFramebufferStatus;
    decltype(&GlFunctions::glDeleteFramebuffers) deleteFramebuffers;
    decltype(&GlFunctions::glDeleteRenderbuffers) deleteRenderbuffers;
    decltype(&GlFunctions::glFramebufferRenderbuffer) framebufferRenderbuffer;
    decltype(&GlFunctions::glFramebufferTexture2D) framebufferTexture2D;
    decltype(&GlFunctions::glGenFramebuffers) genFramebuffers;
    decltype(&GlFunctions::glGenRenderbuffers) genRenderbuffers;
    decltype(&GlFunctions::glGetRenderbufferParameteriv) getRenderbufferParameteriv;
    decltype(&GlFunctions::glRenderbufferStorage) renderbufferStorage;
};

inline constexpr FramebufferEntryPoints OES_FRAMEBUFFER_ENTRY_POINTS = {
    &GlFunctions::glBindFramebufferOES,        &GlFunctions::glBindRenderbufferOES,
    &GlFunctions::glCheckFramebufferStatusOES, &GlFunctions::glDeleteFramebuffersOES,
    &GlFunctions::glDeleteRenderbuffersOES,    &GlFunctions::glFramebufferRenderbufferOES,
    &GlFunctions::glFramebufferTexture2DOES,   &GlFunctions::glGenFramebuffersOES,
    &GlFunctions::glGenRenderbuffersOES,       &GlFunctions::glGetRenderbufferParameterivOES,
    &GlFunctions::glRenderbufferStorageOES,
};

inline constexpr FramebufferEntryPoints CORE_FRAMEBUFFER_ENTRY_POINTS = {
    &GlFunctions::glBindFramebuffer,        &GlFunctions::glBindRenderbuffer,
    &GlFunctions::glCheckFramebufferStatus, &GlFunctions::glDeleteFramebuffers,
    &GlFunctions::glDeleteRenderbuffers,    &GlFunctions::glFramebufferRenderbuffer,
    &GlFunctions::glFramebufferTexture2D,   &GlFunctions::glGenFramebuffers,
    &GlFunctions::glGenRenderbuffers,       &GlFunctions::glGetRenderbufferParameteriv,
    &GlFunctions::glRenderbufferStorage,
};

inline constexpr FramebufferEntryPoints const& framebufferEntryPoints(GlesApi api) {
    return api == GlesApi::ES1_1 ? OES_FRAMEBUFFER_ENTRY_POINTS : CORE_FRAMEBUFFER_ENTRY_POINTS;
}

// The table in use: the one installed with setGl, else the loaded one, else the empty one.
GlFunctions const& gl();

// Installs a table (tests install a recording one); null goes back to the loaded table. The
// table must outlive its installation.
void setGl(GlFunctions const* table);

// The table whose every entry does nothing and answers 0 (null, false, GL_NO_ERROR).
GlFunctions const& emptyGl();

// Resolves every entry point through loader (eglGetProcAddress) the first time it is called;
// later calls change nothing. Needs a current context. Returns the number of entry points the
// loader did not know (they stay empty).
using GlLoader = void (*(*)(char const* name))();
int loadGl(GlLoader loader);

}  // namespace platform
