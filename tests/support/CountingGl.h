// Counts the GL objects the program holds: while it lives, the process's GL table is the one
// in use with its texture, buffer, framebuffer, renderbuffer and program calls counted on the
// way through. Frame-thread calls only (tests run frames on their own thread).
#pragma once

#include "platform/gl/GlFunctions.h"

namespace testsupport {

class CountingGl {
public:
    CountingGl();
    ~CountingGl();
    CountingGl(CountingGl const&) = delete;
    CountingGl& operator=(CountingGl const&) = delete;

    // Objects made and not deleted since this was installed.
    static long textures();
    static long buffers();
    static long framebuffers();
    static long programs();
    // Textures, buffers and framebuffers: what a level makes and must give back (programs are
    // the process-wide shader cache's).
    static long held() { return textures() + buffers() + framebuffers(); }

private:
    platform::GlFunctions m_table;
};

}  // namespace testsupport
