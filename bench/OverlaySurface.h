// What the overlay benchmarks share: the GL view's 768x1024 framebuffer on a current OpenGL ES
// 2.0 context, for the game's frame and the view kit's overlay over it.
#pragma once

#include "platform/gl/EglContext.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/Screen.h"

#include <memory>

struct OverlaySurface {
    // False when Mesa gives no OpenGL ES 2.0 context.
    bool open() {
        context = platform::EglContext::create(platform::GlesApi::ES2_0);
        if (!context || !context->makeCurrent())
            return false;
        platform::GlFunctions const& gl = platform::gl();
        GLuint colour = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glGenRenderbuffers(1, &colour);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, platform::SURFACE_WIDTH,
                                 platform::SURFACE_HEIGHT);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        gl.glViewport(0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
        return true;
    }

    std::unique_ptr<platform::EglContext> context;
    GLuint framebuffer = 0;
};
