// The GL view's framebuffer with a stand-in game frame in it, for the benchmarks that put the
// view kit's overlay over a playing game: six full-screen blended layers, as a 2D game's
// backdrop and sprites stack up.
#pragma once

#include "OverlaySurface.h"
#include "platform/gl/GlFunctions.h"

// Draws a fixed stack of blended full-screen quads into the framebuffer its base creates. open()
// must have returned true before paintGame() runs, since it makes the context current, sets the
// viewport and links the program that each paint reuses. paintGame() leaves that framebuffer
// bound, so later drawing lands over the layers.
struct GameFrameSurface : OverlaySurface {
    static constexpr int GAME_LAYERS = 6;

    bool open() {
        if (!OverlaySurface::open())
            return false;
        platform::GlFunctions const& gl = platform::gl();
        program = gl.glCreateProgram();
        gl.glAttachShader(program, compile(GL_VERTEX_SHADER, VERTEX_SHADER));
        gl.glAttachShader(program, compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER));
        // Takes effect only at the next link, so it has to come before glLinkProgram; paintGame()
        // feeds slot 0.
        gl.glBindAttribLocation(program, 0, "a_position");
        gl.glLinkProgram(program);
        GLint linked = 0;
        // A shader that failed to compile also makes the link fail, so this one status covers
        // both.
        gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        colourAt = gl.glGetUniformLocation(program, "u_colour");
        return linked != 0;
    }

    void paintGame() const {
        static GLfloat const quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        platform::GlFunctions const& gl = platform::gl();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glClearColor(0.2f, 0.3f, 0.6f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glUseProgram(program);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // With no buffer bound, the pointer below is read as a client memory address rather than a
        // buffer offset.
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        for (int layer = 0; layer < GAME_LAYERS; ++layer) {
            // Each layer covers half of what lies beneath, so after six the clear colour keeps
            // 1/64 of its weight.
            gl.glUniform4f(colourAt, 0.1f * layer, 0.5f, 1.0f - 0.1f * layer, 0.5f);
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        gl.glDisableVertexAttribArray(0);
        gl.glDisable(GL_BLEND);
        gl.glUseProgram(0);
    }

    GLuint program = 0;
    GLint colourAt = -1;

private:
    static constexpr char const* VERTEX_SHADER = R"(
attribute vec2 a_position;
varying vec2 v_place;
void main() {
    v_place = a_position;
    gl_Position = vec4(a_position, 0.0, 1.0);
})";

    // Brightness varies per pixel: 0.6 at the centre, 1.0 at corner (1, 1), 0.2 at (-1, 1).
    static constexpr char const* FRAGMENT_SHADER = R"(
precision mediump float;
uniform vec4 u_colour;
varying vec2 v_place;
void main() {
    gl_FragColor = vec4(u_colour.rgb * (0.6 + 0.4 * v_place.x * v_place.y), u_colour.a);
})";

    static GLuint compile(GLenum kind, char const* source) {
        platform::GlFunctions const& gl = platform::gl();
        GLuint const shader = gl.glCreateShader(kind);
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        return shader;
    }
};
