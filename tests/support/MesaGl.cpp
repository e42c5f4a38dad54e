/*
 * Sets up a GL context and a framebuffer for a view's drawable, draws plain rectangles into it and
 * reads pixels back out of a captured frame. A context has to be current before the framebuffer is
 * made or drawRect is called. Drawing takes the fixed pipeline for ES 1.1 and a small shader
 * otherwise, with the same pixel coordinates for both. The reading functions need no GL, as they
 * work on the frame's bytes alone.
 */
#include "support/MesaGl.h"

#include <algorithm>

namespace testsupport {

using platform::gl;

// The caller owns the context; null stands for a failed creation as well as a failed makeCurrent.
std::unique_ptr<platform::EglContext> makeCurrentContext(platform::GlesApi api) {
    auto context = platform::EglContext::create(api);
    if (!context || !context->makeCurrent()) {
        return nullptr;
    }
    return context;
}

// Returns the framebuffer's name, left bound with the viewport covering it, or 0 when the colour
// storage or the completeness check fails.
GLuint makeViewFramebuffer(midp::GLES& gles, platform::ViewDrawable& drawable) {
    unsigned int framebuffer = 0;
    unsigned int renderbuffers[2] = {};
    gles.glGenFramebuffers(1, &framebuffer);
    gles.glGenRenderbuffers(2, renderbuffers);
    gles.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<int>(framebuffer));
    gles.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<int>(renderbuffers[0]));
    // The colour renderbuffer must be bound by now, and its size can be asked only once it has
    // storage. The depth buffer is then made to that same size, so that the two attachments match.
    if (!drawable.allocateColorStorage()) {
        return 0;
    }
    gles.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   static_cast<int>(renderbuffers[0]));
    int width = 0;
    int height = 0;
    gles.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    gles.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    gles.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<int>(renderbuffers[1]));
    gles.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    gles.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   static_cast<int>(renderbuffers[1]));
    if (gles.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return 0;
    }
    gles.glViewport(0, 0, width, height);
    // Leaves the colour renderbuffer bound on return instead of the depth one.
    gles.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<int>(renderbuffers[0]));
    return framebuffer;
}

namespace {

GLuint compile(GLenum type, char const* source) {
    GLuint const shader = gl().glCreateShader(type);
    gl().glShaderSource(shader, 1, &source, nullptr);
    gl().glCompileShader(shader);
    return shader;
}

void drawRectShaded(GLfloat const* corners, float r, float g, float b) {
    // Maps 0 to 768 across and 0 to 1024 up onto -1 to 1: x 192 becomes 192 / 384 - 1 = -0.5, and
    // y 512 becomes 0.
    static char const* const VERTEX =
        "attribute vec2 a_position;\n"
        "void main() { gl_Position = vec4(a_position / vec2(384.0, 512.0) - 1.0, 0.0, 1.0); }\n";
    static char const* const FRAGMENT =
        "precision mediump float;\n"
        "uniform vec4 u_colour;\n"
        "void main() { gl_FragColor = u_colour; }\n";
    GLuint const program = gl().glCreateProgram();
    GLuint const vertex = compile(GL_VERTEX_SHADER, VERTEX);
    GLuint const fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT);
    gl().glAttachShader(program, vertex);
    gl().glAttachShader(program, fragment);
    // A bound location takes effect at the next link, so this comes before glLinkProgram; the
    // array calls below rely on it being 0.
    gl().glBindAttribLocation(program, 0, "a_position");
    gl().glLinkProgram(program);
    gl().glUseProgram(program);
    gl().glUniform4f(gl().glGetUniformLocation(program, "u_colour"), r, g, b, 1.0f);
    gl().glEnableVertexAttribArray(0);
    // The corners are read from the caller's memory during the draw call, so no array buffer may
    // be bound here.
    gl().glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    gl().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl().glDisableVertexAttribArray(0);
    gl().glUseProgram(0);
    gl().glDeleteProgram(program);
    gl().glDeleteShader(vertex);
    gl().glDeleteShader(fragment);
}

void drawRectFixed(GLfloat const* corners, float r, float g, float b) {
    gl().glMatrixMode(GL_PROJECTION);
    gl().glLoadIdentity();
    // One unit is one surface pixel with y growing upwards, as in the shader; the corners' z of 0
    // lies inside the -1 to 1 depth range.
    gl().glOrthof(0, platform::SURFACE_WIDTH, 0, platform::SURFACE_HEIGHT, -1, 1);
    gl().glMatrixMode(GL_MODELVIEW);
    gl().glLoadIdentity();
    gl().glColor4f(r, g, b, 1.0f);
    gl().glEnableClientState(GL_VERTEX_ARRAY);
    gl().glVertexPointer(2, GL_FLOAT, 0, corners);
    gl().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl().glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void drawRect(platform::GlesApi api, int x0, int y0, int x1, int y1, float r, float g, float b) {
    // Strip order: the two corners at y0, then the two at y1, so that the two triangles share a
    // diagonal and fill the rectangle.
    GLfloat const corners[] = {
        GLfloat(x0), GLfloat(y0), GLfloat(x1), GLfloat(y0),
        GLfloat(x0), GLfloat(y1), GLfloat(x1), GLfloat(y1),
    };
    if (api == platform::GlesApi::ES1_1) {
        drawRectFixed(corners, r, g, b);
    } else {
        drawRectShaded(corners, r, g, b);
    }
}

// Four bytes a pixel, row after row: pixel (3, 0) starts at byte 12. A pixel past the frame's end
// reads as zeros, but an x beyond the row's width lands in the next row.
std::array<uint8_t, 4> landscapePixel(std::vector<uint8_t> const& frame, int x, int y) {
    size_t const at = (size_t(y) * platform::LANDSCAPE_WIDTH + size_t(x)) * 4;
    if (at + 4 > frame.size()) {
        return {0, 0, 0, 0};
    }
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

InkBox landscapeInk(std::vector<uint8_t> const& frame, int channel, int x0, int y0, int x1,
                    int y1) {
    // Starts inside out so that the first ink pixel sets every side; without ink it stays so, with
    // left at x1 and right at x0. Right and top are exclusive: a lone pixel at (5, 7) gives 5, 7,
    // 6, 8.
    InkBox box{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (landscapePixel(frame, x, y)[size_t(channel)] <= 128)
                continue;
            box.left = std::min(box.left, x);
            box.bottom = std::min(box.bottom, y);
            box.right = std::max(box.right, x + 1);
            box.top = std::max(box.top, y + 1);
        }
    }
    return box;
}

}  // namespace testsupport
