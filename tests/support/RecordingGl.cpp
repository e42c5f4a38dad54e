#include "support/RecordingGl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>

namespace testsupport {

// What the recorder answers and remembers between calls; guarded by the recorder's lock.
struct RecordingGl::State {
    std::map<GLenum, std::vector<GLint>> integers;
    std::map<GLenum, std::vector<GLfloat>> floats;
    std::set<GLenum> enabled;
    std::vector<GLenum> errors;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    bool compileOk = true;
    bool linkOk = true;
    std::string infoLog;
    std::string extensions =
        "GL_OES_framebuffer_object GL_OES_matrix_palette GL_OES_rgb8_rgba8 "
        "GL_EXT_texture_lod_bias";
    GLuint nextTexture = 1;
    GLuint nextBuffer = 1;
    GLuint nextFramebuffer = 1;
    GLuint nextRenderbuffer = 1;
    GLuint nextShaderOrProgram = 1;
    std::map<GLuint, GLenum> shaderTypes;
    std::map<GLuint, std::string> shaderSources;
    std::map<GLuint, std::map<std::string, GLint>> uniformLocations;
    std::map<GLuint, std::map<std::string, GLint>> attribLocations;
    std::map<GLuint, std::pair<GLint, GLint>> renderbufferSizes;

    GLint integer(GLenum pname) const {
        auto it = integers.find(pname);
        return it == integers.end() || it->second.empty() ? 0 : it->second[0];
    }
};

namespace {

RecordingGl* s_current = nullptr;

template <typename T>
void addArgument(GlCall& call, T value) {
    if constexpr (std::is_same_v<T, GLchar const*>) {
        call.text = value ? value : "";
    } else if constexpr (std::is_pointer_v<T>) {
        call.pointers.push_back(reinterpret_cast<void const*>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        call.floats.push_back(static_cast<float>(value));
    } else {
        call.ints.push_back(static_cast<long long>(value));
    }
}

template <typename... A>
GlCall makeCall(char const* name, A... args) {
    GlCall call;
    call.name = name;
    (addArgument(call, args), ...);
    return call;
}

// Every entry point: record the call, answer the zero of the return type.
template <typename R, typename Tuple>
R recordOnly(char const* name, Tuple const& args) {
    RecordingGl::current().record(std::apply(
        [name](auto const&... a) { return makeCall(name, std::decay_t<decltype(a)>(a)...); },
        args));
    if constexpr (!std::is_void_v<R>) {
        return R{};
    }
}

#define GL_FUNCTION(R, name, params, args)                       \
    R record_##name params {                                     \
        return recordOnly<R>(#name, std::forward_as_tuple args); \
    }
#include "platform/gl/GlFunctionList.inl"
#undef GL_FUNCTION

// Input arrays read into the record: the count argument (an index into ints, or -1 for a
// fixed count) times the values per count.
struct ArrayInput {
    char const* name;
    bool isFloat;
    int countArgument;
    int perCount;
};

ArrayInput const ARRAY_INPUTS[] = {
    {"glDeleteTextures", false, 0, 1},      {"glDeleteBuffers", false, 0, 1},
    {"glDeleteFramebuffers", false, 0, 1},  {"glDeleteFramebuffersOES", false, 0, 1},
    {"glDeleteRenderbuffers", false, 0, 1}, {"glDeleteRenderbuffersOES", false, 0, 1},
    {"glUniform1fv", true, 1, 1},           {"glUniform2fv", true, 1, 2},
    {"glUniform3fv", true, 1, 3},           {"glUniform4fv", true, 1, 4},
    {"glUniform1iv", false, 1, 1},          {"glUniform2iv", false, 1, 2},
    {"glUniform3iv", false, 1, 3},          {"glUniform4iv", false, 1, 4},
    {"glUniformMatrix2fv", true, 1, 4},     {"glUniformMatrix3fv", true, 1, 9},
    {"glUniformMatrix4fv", true, 1, 16},    {"glLoadMatrixf", true, -1, 16},
    {"glMultMatrixf", true, -1, 16},
};

void readArrayInput(GlCall& call) {
    if (call.pointers.empty() || !call.pointers.back()) {
        return;
    }
    void const* data = call.pointers.back();
    long long count = 0;
    bool isFloat = false;
    if (call.name == "glFogfv" && !call.ints.empty()) {
        count = call.ints[0] == GL_FOG_COLOR ? 4 : 1;
        isFloat = true;
    } else {
        auto const* input =
            std::find_if(std::begin(ARRAY_INPUTS), std::end(ARRAY_INPUTS),
                         [&](ArrayInput const& candidate) { return call.name == candidate.name; });
        if (input == std::end(ARRAY_INPUTS)) {
            return;
        }
        long long const perCount = input->perCount;
        if (input->countArgument < 0) {
            count = perCount;
        } else if (static_cast<size_t>(input->countArgument) < call.ints.size()) {
            count = call.ints[input->countArgument] * perCount;
        }
        isFloat = input->isFloat;
    }
    if (count <= 0 || count > (1 << 20)) {
        return;
    }
    for (long long i = 0; i < count; ++i) {
        if (isFloat) {
            call.floats.push_back(static_cast<float const*>(data)[i]);
        } else {
            call.ints.push_back(static_cast<GLint const*>(data)[i]);
        }
    }
}

// Follows the calls that set state a later query reads back.
void track(RecordingGl::State& state, GlCall const& call) {
    auto const& name = call.name;
    auto const arg = [&](size_t i) { return i < call.ints.size() ? call.ints[i] : 0; };
    auto const setInteger = [&](GLenum pname, std::vector<GLint> values) {
        state.integers[pname] = std::move(values);
    };
    if (name == "glBindFramebuffer" || name == "glBindFramebufferOES") {
        setInteger(GL_FRAMEBUFFER_BINDING, {static_cast<GLint>(arg(1))});
    } else if (name == "glBindRenderbuffer" || name == "glBindRenderbufferOES") {
        setInteger(GL_RENDERBUFFER_BINDING, {static_cast<GLint>(arg(1))});
    } else if (name == "glUseProgram") {
        setInteger(GL_CURRENT_PROGRAM, {static_cast<GLint>(arg(0))});
    } else if (name == "glViewport") {
        setInteger(GL_VIEWPORT, {static_cast<GLint>(arg(0)), static_cast<GLint>(arg(1)),
                                 static_cast<GLint>(arg(2)), static_cast<GLint>(arg(3))});
    } else if (name == "glActiveTexture") {
        setInteger(GL_ACTIVE_TEXTURE, {static_cast<GLint>(arg(0))});
    } else if (name == "glClientActiveTexture") {
        setInteger(GL_CLIENT_ACTIVE_TEXTURE, {static_cast<GLint>(arg(0))});
    } else if (name == "glMatrixMode") {
        setInteger(GL_MATRIX_MODE, {static_cast<GLint>(arg(0))});
    } else if (name == "glEnable" || name == "glEnableClientState") {
        state.enabled.insert(static_cast<GLenum>(arg(0)));
    } else if (name == "glDisable" || name == "glDisableClientState") {
        state.enabled.erase(static_cast<GLenum>(arg(0)));
    } else if (name == "glRenderbufferStorage" || name == "glRenderbufferStorageOES") {
        GLuint const bound = static_cast<GLuint>(state.integer(GL_RENDERBUFFER_BINDING));
        state.renderbufferSizes[bound] = {static_cast<GLint>(arg(2)), static_cast<GLint>(arg(3))};
    } else if (name == "glBindAttribLocation") {
        state.attribLocations[static_cast<GLuint>(arg(0))][call.text] = static_cast<GLint>(arg(1));
    }
}

// The recorder's lock and state for an answering entry.
struct Answer {
    Answer() : gl(RecordingGl::current()), guard(gl.lock()), state(gl.state()) {}
    RecordingGl& gl;
    std::unique_lock<std::mutex> guard;
    RecordingGl::State& state;
};

void generate(char const* name, GLsizei n, GLuint* out, GLuint RecordingGl::State::*next) {
    {
        Answer answer;
        for (GLsizei i = 0; out && i < n; ++i) {
            out[i] = (answer.state.*next)++;
        }
    }
    RecordingGl::current().record(makeCall(name, n, out));
}

void writeValues(char const* name, GLenum pname, GLint* out) {
    {
        Answer answer;
        auto it = answer.state.integers.find(pname);
        if (it == answer.state.integers.end()) {
            *out = 0;
        } else {
            std::copy(it->second.begin(), it->second.end(), out);
        }
    }
    RecordingGl::current().record(makeCall(name, pname, out));
}

GLenum framebufferStatus(char const* name, GLenum target) {
    GLenum status = 0;
    {
        Answer answer;
        status = answer.state.framebufferStatus;
    }
    RecordingGl::current().record(makeCall(name, target));
    return status;
}

// Width and height of the bound renderbuffer as its last storage call gave them.
void renderbufferParameter(char const* name, GLenum target, GLenum pname, GLint* out) {
    {
        Answer answer;
        auto const bound = static_cast<GLuint>(answer.state.integer(GL_RENDERBUFFER_BINDING));
        auto const size = answer.state.renderbufferSizes[bound];
        *out = pname == GL_RENDERBUFFER_WIDTH    ? size.first
               : pname == GL_RENDERBUFFER_HEIGHT ? size.second
                                                 : 0;
    }
    RecordingGl::current().record(makeCall(name, target, pname, out));
}

void copyText(std::string const& text, GLsizei bufSize, GLsizei* length, GLchar* out) {
    GLsizei const copied =
        bufSize > 0 ? std::min<GLsizei>(bufSize - 1, static_cast<GLsizei>(text.size())) : 0;
    if (out && bufSize > 0) {
        std::memcpy(out, text.data(), static_cast<size_t>(copied));
        out[copied] = '\0';
    }
    if (length) {
        *length = copied;
    }
}

GLint textLength(std::string const& text) {
    return text.empty() ? 0 : static_cast<GLint>(text.size()) + 1;
}

GLint location(std::map<GLuint, std::map<std::string, GLint>>& table, GLuint program,
               std::string const& name) {
    auto& names = table[program];
    auto it = names.find(name);
    if (it != names.end()) {
        return it->second;
    }
    GLint const next = static_cast<GLint>(names.size());
    names[name] = next;
    return next;
}

void installAnswers(platform::GlFunctions& t) {
    using State = RecordingGl::State;
    t.glGenTextures = [](GLsizei n, GLuint* out) {
        generate("glGenTextures", n, out, &State::nextTexture);
    };
    t.glGenBuffers = [](GLsizei n, GLuint* out) {
        generate("glGenBuffers", n, out, &State::nextBuffer);
    };
    t.glGenFramebuffers = [](GLsizei n, GLuint* out) {
        generate("glGenFramebuffers", n, out, &State::nextFramebuffer);
    };
    t.glGenFramebuffersOES = [](GLsizei n, GLuint* out) {
        generate("glGenFramebuffersOES", n, out, &State::nextFramebuffer);
    };
    t.glGenRenderbuffers = [](GLsizei n, GLuint* out) {
        generate("glGenRenderbuffers", n, out, &State::nextRenderbuffer);
    };
    t.glGenRenderbuffersOES = [](GLsizei n, GLuint* out) {
        generate("glGenRenderbuffersOES", n, out, &State::nextRenderbuffer);
    };
    t.glCreateShader = [](GLenum type) -> GLuint {
        GLuint name = 0;
        {
            Answer answer;
            name = answer.state.nextShaderOrProgram++;
            answer.state.shaderTypes[name] = type;
        }
        RecordingGl::current().record(makeCall("glCreateShader", type));
        return name;
    };
    t.glCreateProgram = []() -> GLuint {
        GLuint name = 0;
        {
            Answer answer;
            name = answer.state.nextShaderOrProgram++;
        }
        RecordingGl::current().record(makeCall("glCreateProgram"));
        return name;
    };
    t.glShaderSource = [](GLuint shader, GLsizei count, GLchar const* const* strings,
                          GLint const* lengths) {
        GlCall call = makeCall("glShaderSource", shader, count, strings, lengths);
        for (GLsizei i = 0; strings && i < count; ++i) {
            if (!strings[i]) {
                continue;
            }
            if (lengths && lengths[i] >= 0) {
                call.text.append(strings[i], static_cast<size_t>(lengths[i]));
            } else {
                call.text.append(strings[i]);
            }
        }
        {
            Answer answer;
            answer.state.shaderSources[shader] = call.text;
        }
        RecordingGl::current().record(std::move(call));
    };
    t.glGetIntegerv = [](GLenum pname, GLint* out) { writeValues("glGetIntegerv", pname, out); };
    t.glGetFloatv = [](GLenum pname, GLfloat* out) {
        {
            Answer answer;
            auto it = answer.state.floats.find(pname);
            if (it == answer.state.floats.end()) {
                *out = 0.0f;
            } else {
                std::copy(it->second.begin(), it->second.end(), out);
            }
        }
        RecordingGl::current().record(makeCall("glGetFloatv", pname, out));
    };
    t.glGetBooleanv = [](GLenum pname, GLboolean* out) {
        {
            Answer answer;
            *out = answer.state.enabled.count(pname) || answer.state.integer(pname) != 0;
        }
        RecordingGl::current().record(makeCall("glGetBooleanv", pname, out));
    };
    t.glIsEnabled = [](GLenum cap) -> GLboolean {
        GLboolean on = GL_FALSE;
        {
            Answer answer;
            on = answer.state.enabled.count(cap) ? GL_TRUE : GL_FALSE;
        }
        RecordingGl::current().record(makeCall("glIsEnabled", cap));
        return on;
    };
    t.glGetError = []() -> GLenum {
        GLenum error = GL_NO_ERROR;
        {
            Answer answer;
            if (!answer.state.errors.empty()) {
                error = answer.state.errors.front();
                answer.state.errors.erase(answer.state.errors.begin());
            }
        }
        RecordingGl::current().record(makeCall("glGetError"));
        return error;
    };
    t.glCheckFramebufferStatus = [](GLenum target) {
        return framebufferStatus("glCheckFramebufferStatus", target);
    };
    t.glCheckFramebufferStatusOES = [](GLenum target) {
        return framebufferStatus("glCheckFramebufferStatusOES", target);
    };
    t.glGetRenderbufferParameteriv = [](GLenum target, GLenum pname, GLint* out) {
        renderbufferParameter("glGetRenderbufferParameteriv", target, pname, out);
    };
    t.glGetRenderbufferParameterivOES = [](GLenum target, GLenum pname, GLint* out) {
        renderbufferParameter("glGetRenderbufferParameterivOES", target, pname, out);
    };
    t.glGetShaderiv = [](GLuint shader, GLenum pname, GLint* out) {
        {
            Answer answer;
            State& s = answer.state;
            switch (pname) {
                case GL_COMPILE_STATUS:
                    *out = s.compileOk ? GL_TRUE : GL_FALSE;
                    break;
                case GL_INFO_LOG_LENGTH:
                    *out = textLength(s.infoLog);
                    break;
                case GL_SHADER_SOURCE_LENGTH:
                    *out = textLength(s.shaderSources[shader]);
                    break;
                case GL_SHADER_TYPE:
                    *out = static_cast<GLint>(s.shaderTypes[shader]);
                    break;
                default:
                    *out = 0;
            }
        }
        RecordingGl::current().record(makeCall("glGetShaderiv", shader, pname, out));
    };
    t.glGetProgramiv = [](GLuint program, GLenum pname, GLint* out) {
        {
            Answer answer;
            State& s = answer.state;
            switch (pname) {
                case GL_LINK_STATUS:
                case GL_VALIDATE_STATUS:
                    *out = s.linkOk ? GL_TRUE : GL_FALSE;
                    break;
                case GL_INFO_LOG_LENGTH:
                    *out = textLength(s.infoLog);
                    break;
                default:
                    *out = 0;
            }
        }
        RecordingGl::current().record(makeCall("glGetProgramiv", program, pname, out));
    };
    t.glGetShaderInfoLog = [](GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* out) {
        {
            Answer answer;
            copyText(answer.state.infoLog, bufSize, length, out);
        }
        RecordingGl::current().record(makeCall("glGetShaderInfoLog", shader, bufSize, length, out));
    };
    t.glGetProgramInfoLog = [](GLuint program, GLsizei bufSize, GLsizei* length, GLchar* out) {
        {
            Answer answer;
            copyText(answer.state.infoLog, bufSize, length, out);
        }
        RecordingGl::current().record(
            makeCall("glGetProgramInfoLog", program, bufSize, length, out));
    };
    t.glGetShaderSource = [](GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* out) {
        {
            Answer answer;
            copyText(answer.state.shaderSources[shader], bufSize, length, out);
        }
        RecordingGl::current().record(makeCall("glGetShaderSource", shader, bufSize, length, out));
    };
    t.glGetUniformLocation = [](GLuint program, GLchar const* name) -> GLint {
        GLint result = -1;
        {
            Answer answer;
            result = location(answer.state.uniformLocations, program, name ? name : "");
        }
        RecordingGl::current().record(makeCall("glGetUniformLocation", program, name));
        return result;
    };
    t.glGetAttribLocation = [](GLuint program, GLchar const* name) -> GLint {
        GLint result = -1;
        {
            Answer answer;
            result = location(answer.state.attribLocations, program, name ? name : "");
        }
        RecordingGl::current().record(makeCall("glGetAttribLocation", program, name));
        return result;
    };
    t.glGetString = [](GLenum name) -> GLubyte const* {
        RecordingGl::current().record(makeCall("glGetString", name));
        char const* text = "";
        switch (name) {
            case GL_VENDOR:
                text = "Skyvault tests";
                break;
            case GL_RENDERER:
                text = "RecordingGl";
                break;
            case GL_VERSION:
                text = "OpenGL ES 2.0 RecordingGl";
                break;
            case GL_SHADING_LANGUAGE_VERSION:
                text = "OpenGL ES GLSL ES 1.00";
                break;
            case GL_EXTENSIONS: {
                Answer answer;
                text = answer.state.extensions.c_str();
                break;
            }
            default:
                break;
        }
        return reinterpret_cast<GLubyte const*>(text);
    };
}

}  // namespace

RecordingGl::RecordingGl() : m_state(std::make_unique<State>()) {
#define GL_FUNCTION(R, name, params, args) m_table.name = &record_##name;
#include "platform/gl/GlFunctionList.inl"
#undef GL_FUNCTION
    installAnswers(m_table);
    m_state->integers[GL_VIEWPORT] = {0, 0, 768, 1024};
    m_state->integers[GL_MATRIX_MODE] = {GL_MODELVIEW};
    m_state->integers[GL_ACTIVE_TEXTURE] = {GL_TEXTURE0};
    m_state->integers[GL_CLIENT_ACTIVE_TEXTURE] = {GL_TEXTURE0};
    m_state->integers[GL_ALPHA_TEST_FUNC] = {GL_ALWAYS};
    m_state->integers[GL_MAX_TEXTURE_SIZE] = {4096};
    m_state->integers[GL_MAX_VERTEX_ATTRIBS] = {16};
    m_state->integers[GL_MAX_TEXTURE_UNITS] = {2};
    m_state->integers[GL_MAX_TEXTURE_IMAGE_UNITS] = {8};
    m_state->floats[GL_ALPHA_TEST_REF] = {0.0f};
    std::vector<GLfloat> const identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (GLenum matrix : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX}) {
        m_state->floats[matrix] = identity;
    }
    s_current = this;
    platform::setGl(&m_table);
}

RecordingGl::~RecordingGl() {
    platform::setGl(nullptr);
    s_current = nullptr;
}

RecordingGl& RecordingGl::current() {
    return *s_current;
}

void RecordingGl::record(GlCall call) {
    readArrayInput(call);
    std::function<void(GlCall const&)> hook;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        track(*m_state, call);
        m_calls.push_back(call);
        hook = m_hook;
    }
    if (hook) {
        hook(call);
    }
}

std::vector<GlCall> RecordingGl::calls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

std::vector<GlCall> RecordingGl::callsTo(std::string_view name) const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<GlCall> found;
    for (auto const& call : m_calls) {
        if (call.name == name) {
            found.push_back(call);
        }
    }
    return found;
}

int RecordingGl::count(std::string_view name) const {
    return static_cast<int>(callsTo(name).size());
}

std::vector<std::string> RecordingGl::names() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> names;
    for (auto const& call : m_calls) {
        names.push_back(call.name);
    }
    return names;
}

void RecordingGl::clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

void RecordingGl::onCall(std::function<void(GlCall const&)> hook) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hook = std::move(hook);
}

void RecordingGl::setInteger(GLenum pname, std::vector<GLint> values) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->integers[pname] = std::move(values);
}

void RecordingGl::setFloat(GLenum pname, std::vector<GLfloat> values) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->floats[pname] = std::move(values);
}

void RecordingGl::setEnabled(GLenum cap, bool on) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (on) {
        m_state->enabled.insert(cap);
    } else {
        m_state->enabled.erase(cap);
    }
}

void RecordingGl::pushError(GLenum error) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->errors.push_back(error);
}

void RecordingGl::setFramebufferStatus(GLenum status) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->framebufferStatus = status;
}

void RecordingGl::setCompileStatus(bool ok) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->compileOk = ok;
}

void RecordingGl::setLinkStatus(bool ok) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->linkOk = ok;
}

void RecordingGl::setInfoLog(std::string log) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->infoLog = std::move(log);
}

void RecordingGl::setExtensions(std::string extensions) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->extensions = std::move(extensions);
}

}  // namespace testsupport
