// A GL function table for tests: installs itself as the process's GL table, records every
// call with its arguments and answers queries as a fresh context would (increasing names,
// complete framebuffers, successful compiles and links, no errors).
#pragma once

#include "platform/gl/GlFunctions.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// One recorded call. Arguments land by kind, in call order: integers (enums, names, sizes,
// booleans, fixed-point values), floats and pointers. Input arrays of a few calls are also
// read: the names of glDelete*, the values of glUniform*v, glUniformMatrix*fv, glLoadMatrixf,
// glMultMatrixf and glFogfv go after the plain arguments of their kind.
struct GlCall {
    std::string name;
    std::vector<long long> ints;
    std::vector<float> floats;
    std::vector<void const*> pointers;
    // Text arguments: the joined sources of glShaderSource, the names of glGetUniformLocation,
    // glGetAttribLocation and glBindAttribLocation.
    std::string text;
};

class RecordingGl {
public:
    RecordingGl();
    ~RecordingGl();
    RecordingGl(RecordingGl const&) = delete;
    RecordingGl& operator=(RecordingGl const&) = delete;

    // The recorded calls, oldest first.
    std::vector<GlCall> calls() const;
    std::vector<GlCall> callsTo(std::string_view name) const;
    int count(std::string_view name) const;
    // The names of the recorded calls, oldest first.
    std::vector<std::string> names() const;
    void clear();

    // Runs after each recorded call, on the calling thread, with no lock held.
    void onCall(std::function<void(GlCall const&)> hook);

    // Answers. glGen* give 1, 2, 3 ... per kind of object; glCreateShader/glCreateProgram
    // share one count; uniform and attribute locations count from 0 per program (a bound
    // attribute keeps its index). glGetIntegerv/glGetFloatv write the values set for a name
    // (one 0 when none); the viewport starts at 768x1024, the matrices at identity, and the
    // viewport, framebuffer, renderbuffer, program, active textures and matrix mode follow the
    // calls that set them. glIsEnabled follows glEnable/glDisable and the client states;
    // glGetRenderbufferParameteriv gives the size of the bound renderbuffer's last storage.
    // glReadPixels and the other queries leave their outputs untouched.
    void setInteger(GLenum pname, std::vector<GLint> values);
    void setFloat(GLenum pname, std::vector<GLfloat> values);
    void setEnabled(GLenum cap, bool on);
    // Answered once by the next glGetError, in the order set.
    void pushError(GLenum error);
    void setFramebufferStatus(GLenum status);
    void setCompileStatus(bool ok);
    void setLinkStatus(bool ok);
    void setInfoLog(std::string log);
    // What glGetString(GL_EXTENSIONS) answers; the matrix palette, framebuffer objects, RGB8
    // and RGBA8 renderbuffers and the LOD bias until set. Its text lives until the next set.
    void setExtensions(std::string extensions);

    platform::GlFunctions const& table() const { return m_table; }

    // The recorder that is installed (used by the table's entries).
    static RecordingGl& current();

    // Recording and answering, used by the table's entries.
    void record(GlCall call);
    struct State;
    State& state() { return *m_state; }
    std::mutex& lock() const { return m_lock; }

private:
    platform::GlFunctions m_table{};
    mutable std::mutex m_lock;
    std::vector<GlCall> m_calls;
    std::function<void(GlCall const&)> m_hook;
    std::unique_ptr<State> m_state;
};

}  // namespace testsupport
