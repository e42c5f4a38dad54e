// What the GL benchmarks share: the game's GL view opened from the build's bundle (OpenGL
// ES 2.0, 32-bit colour), small programs for their hand-written comparison loops, the GL
// state those loops change behind the engine's state cache, and wall-clock timing.
#pragma once

#include "microedition/MIDlet.h"
#include "microedition/Runtime.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/GraphicsIPhoneGLES20.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/Screen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace glbench {

// Opens the view on the bundle and binds it on the calling thread; false when it is not an
// OpenGL ES 2.0 view.
inline bool openView(midp::EAGLView& view, char const* bundle) {
    platform::Folders folders = platform::defaultFolders();
    folders.bundle = bundle;
    platform::setFolders(folders);
    platform::reloadBundleInfo();
    if (!view.initWithFrame({0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT}) ||
        view.getGLESMajorVersion() != 2)
        return false;
    view.bind();
    return true;
}

// The view opened on the bundle and bound, its display shown: its OpenGL ES 2.0 2D back end;
// null when there is no such view or display.
inline midp::GraphicsIPhoneGLES20* openDisplay(midp::EAGLView& view, char const* bundle) {
    if (!openView(view, bundle))
        return nullptr;
    midp::DisplayIPhone* display = view.getDisplay();
    if (!display || !display->getGraphics())
        return nullptr;
    display->showNotify();
    return static_cast<midp::GraphicsIPhoneGLES20*>(display->getGraphics());
}

// The runtime the game runs under, as far as drawing asks it: the current screen turns the
// 3D viewports from landscape.
class BenchRuntime : public midp::Runtime {
public:
    long freeMemory() override { return 0; }
    long totalMemory() override { return 0; }
    void scheduleTimer(util::Timer*, long) override {}
    void scheduleTimer(util::Timer*, long, long) override {}
    void scheduleTimerAtFixedRate(util::Timer*, long, long) override {}
};

class BenchMIDlet : public midp::MIDlet {
public:
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
    void receivedNotification(std::map<std::string, std::string>) override {}
};

// Makes such a runtime the process's, its MIDlet shown on the view's display; kept for the run.
inline void installRuntime(midp::EAGLView& view) {
    static midp::ReferenceCountedPointer<BenchRuntime> runtime(new BenchRuntime());
    static midp::ReferenceCountedPointer<BenchMIDlet> midlet(new BenchMIDlet());
    midp::Runtime::setRuntime(runtime);
    runtime->setMIDlet(midlet, view.getDisplay());
}

// A program of the two sources with attributes bound to slots 0 and 1.
inline GLuint linkProgram(char const* vertexSource, char const* fragmentSource,
                          char const* attribute0, char const* attribute1) {
    platform::GlFunctions const& gl = platform::gl();
    auto compile = [&gl](GLenum type, char const* source) {
        GLuint const shader = gl.glCreateShader(type);
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        return shader;
    };
    GLuint const program = gl.glCreateProgram();
    gl.glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    gl.glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    gl.glBindAttribLocation(program, 0, attribute0);
    gl.glBindAttribLocation(program, 1, attribute1);
    gl.glLinkProgram(program);
    return program;
}

// The GL state the engine's cache keeps and a hand-written loop changes behind it, saved
// before such a frame and put back after it, outside the timing: the cache must keep telling
// the truth for the engine's next frame.
struct CachedGlState {
    GLint program = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLboolean depthTest = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean scissor = GL_FALSE;
    GLboolean depthMask = GL_TRUE;
    GLint blendSource = GL_ONE;
    GLint blendDestination = GL_ZERO;
    GLint viewport[4] = {};
    GLint arrays[2] = {};

    void save() {
        platform::GlFunctions const& gl = platform::gl();
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        depthTest = gl.glIsEnabled(GL_DEPTH_TEST);
        cullFace = gl.glIsEnabled(GL_CULL_FACE);
        blend = gl.glIsEnabled(GL_BLEND);
        scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
        gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        gl.glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
        gl.glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        for (GLuint i = 0; i < 2; ++i)
            gl.glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &arrays[i]);
    }
    void restore() const {
        platform::GlFunctions const& gl = platform::gl();
        gl.glUseProgram(static_cast<GLuint>(program));
        gl.glActiveTexture(static_cast<GLenum>(activeTexture));
        (depthTest ? gl.glEnable : gl.glDisable)(GL_DEPTH_TEST);
        (cullFace ? gl.glEnable : gl.glDisable)(GL_CULL_FACE);
        (blend ? gl.glEnable : gl.glDisable)(GL_BLEND);
        (scissor ? gl.glEnable : gl.glDisable)(GL_SCISSOR_TEST);
        gl.glDepthMask(depthMask);
        gl.glBlendFunc(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination));
        gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        for (GLuint i = 0; i < 2; ++i) {
            if (arrays[i])
                gl.glEnableVertexAttribArray(i);
            else
                gl.glDisableVertexAttribArray(i);
        }
    }
};

// The benchmark's stand-in (a view, a scene and what it draws), made on first use and kept for
// the whole run; null, with the benchmark skipped for the reason given, when its make() failed.
template <typename StandIn>
StandIn* standIn(benchmark::State& state, char const* missing) {
    static StandIn* const made = [] {
        auto* s = new StandIn();
        return s->make() ? s : nullptr;
    }();
    if (!made)
        state.SkipWithError(missing);
    return made;
}

// Times one of the frame's drawings alone: the update before it and the GPU's work left from
// earlier stay out of the timing.
template <typename StandIn>
void timeDrawing(benchmark::State& state, StandIn& s, void (StandIn::*draw)()) {
    for (auto _ : state) {
        state.PauseTiming();
        s.update();
        platform::gl().glFinish();
        state.ResumeTiming();
        (s.*draw)();
        platform::gl().glFinish();
    }
}

// Milliseconds the call takes.
template <typename Draw>
double millisecondsOf(Draw const& draw) {
    auto const start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace glbench
