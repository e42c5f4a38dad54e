/*
 * Draws the current overlay buffer into a framebuffer as one textured quad and leaves the
 * surrounding GL state as it was. composite drives it: scoped objects save the state, prepare
 * builds the GL objects once, drain feeds upload, and drawTexture draws first the kept game pixels
 * where needed and then the overlay. What happens in a frame depends on the one before, through
 * m_shownLast, m_drawn, m_backdrop and m_seen, so these must match what the framebuffer really
 * holds. The helpers bind textures, programs and pointers freely and rely on the scoped objects in
 * composite to undo it.
 */
#include "platform/ui/OverlayRenderer.h"

#include "platform/gl/Screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace platform::ui {

namespace {

// Both textures are square powers of two (ES 1.1 wants them): the screen uses part of each.
constexpr int TEXTURE_SIDE = 1024;

// Corners of a quad as a triangle strip: x, y (clip space), u, v each.
using Corners = std::array<float, 16>;

// The overlay holds the landscape screen, top row first; landscape point (lx, ly) lies at
// portrait GL point (SURFACE_WIDTH - ly, SURFACE_HEIGHT - lx), so the screen's top-left corner is
// the framebuffer's top-right.
Corners overlayCorners(PixelRect const& r) {
    // On a 768x1024 surface, landscape (0, 0) gives clip position (1, 1), the top right, and
    // (1024, 0) gives (1, -1), the bottom right. The texture coordinates are not turned, since the
    // texture is stored in landscape; dividing by TEXTURE_SIDE rather than the screen size skips
    // the unused part of the texture.
    Corners corners{};
    float const xs[2] = {static_cast<float>(r.x), static_cast<float>(r.x + r.width)};
    float const ys[2] = {static_cast<float>(r.y), static_cast<float>(r.y + r.height)};
    int i = 0;
    for (float ly : ys) {
        for (float lx : xs) {
            corners[i++] = (SURFACE_WIDTH - ly) / (SURFACE_WIDTH / 2.0f) - 1;
            corners[i++] = (SURFACE_HEIGHT - lx) / (SURFACE_HEIGHT / 2.0f) - 1;
            corners[i++] = lx / TEXTURE_SIDE;
            corners[i++] = ly / TEXTURE_SIDE;
        }
    }
    return corners;
}

// The kept frame holds framebuffer pixels as they were: no turn.
Corners backdropCorners(OverlayRenderer::GlBox const& b) {
    // copyBackdrop stores a pixel at the same coordinates it had in the framebuffer, so one pair
    // (gx, gy) yields both position and texel. On a 768x1024 surface, (384, 512) gives clip (0, 0)
    // and texel (0.375, 0.5).
    Corners corners{};
    int i = 0;
    for (int gy : {b.y0, b.y1}) {
        for (int gx : {b.x0, b.x1}) {
            corners[i++] = static_cast<float>(gx) / (SURFACE_WIDTH / 2.0f) - 1;
            corners[i++] = static_cast<float>(gy) / (SURFACE_HEIGHT / 2.0f) - 1;
            corners[i++] = static_cast<float>(gx) / TEXTURE_SIDE;
            corners[i++] = static_cast<float>(gy) / TEXTURE_SIDE;
        }
    }
    return corners;
}

// The corners arrive in clip space already, so no matrix is applied.
constexpr char VERTEX_SHADER[] = R"(
attribute vec2 a_position;
attribute vec2 a_texel;
varying vec2 v_texel;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texel = a_texel;
}
)";
// The texel goes out unchanged, with its colour still premultiplied, as the blend function in
// drawTexture expects.
constexpr char FRAGMENT_SHADER[] = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texel;
void main() {
    gl_FragColor = texture2D(u_texture, v_texel);
}
)";

GLboolean isOn(GLenum cap) {
    return gl().glIsEnabled(cap);
}

void turn(GLenum cap, bool on) {
    if (on) {
        gl().glEnable(cap);
    } else {
        gl().glDisable(cap);
    }
}

// Capabilities that would change how the quad lands: off while it is drawn, then as before.
class Capabilities {
public:
    // The states are recorded before the first one is switched off. Those that were already off
    // are not touched here or in the destructor.
    Capabilities(std::initializer_list<GLenum> caps) {
        for (GLenum cap : caps)
            m_saved.push_back({cap, isOn(cap) == GL_TRUE});
        for (auto const& [cap, on] : m_saved) {
            if (on)
                gl().glDisable(cap);
        }
    }
    ~Capabilities() {
        for (auto const& [cap, on] : m_saved) {
            if (on)
                gl().glEnable(cap);
        }
    }
    Capabilities(Capabilities const&) = delete;
    Capabilities& operator=(Capabilities const&) = delete;

private:
    std::vector<std::pair<GLenum, bool>> m_saved;
};

// The state both APIs share: framebuffer, viewport, write mask, blending, texture unit 0.
class CommonState {
public:
    CommonState(GlesApi api, GLuint framebuffer) : m_api(api) {
        GlFunctions const& g = gl();
        g.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
        g.glGetIntegerv(GL_VIEWPORT, m_viewport);
        g.glGetBooleanv(GL_COLOR_WRITEMASK, m_colorMask);
        // The active unit has to be read before unit 0 is selected, and the texture binding after
        // it, because the binding belongs to the active unit. Other units keep their bindings, as
        // drawing uses unit 0 alone.
        g.glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
        g.glActiveTexture(GL_TEXTURE0);
        g.glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
        g.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
        m_blend = isOn(GL_BLEND) == GL_TRUE;
        // ES 2.0 has separate factors and equations for colour and alpha, so both halves are
        // saved. Core ES 1.1 has one pair of factors and no blend equation to set.
        if (api == GlesApi::ES2_0) {
            g.glGetIntegerv(GL_BLEND_SRC_RGB, &m_blendSrc);
            g.glGetIntegerv(GL_BLEND_DST_RGB, &m_blendDst);
            g.glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_blendSrcAlpha);
            g.glGetIntegerv(GL_BLEND_DST_ALPHA, &m_blendDstAlpha);
            g.glGetIntegerv(GL_BLEND_EQUATION_RGB, &m_equation);
            g.glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &m_equationAlpha);
        } else {
            g.glGetIntegerv(GL_BLEND_SRC, &m_blendSrc);
            g.glGetIntegerv(GL_BLEND_DST, &m_blendDst);
        }
        (g.*framebufferEntryPoints(api).bindFramebuffer)(GL_FRAMEBUFFER, framebuffer);
        g.glViewport(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT);
        g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // With no array buffer bound, the pointers drawTexture passes are read as addresses in
        // client memory. With one bound they would be taken as offsets into it.
        g.glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (api == GlesApi::ES2_0)
            g.glBlendEquation(GL_FUNC_ADD);
    }
    // Runs after the ProgramState or FixedFunctionState destructor, which binds array buffers of
    // its own, so the binding put back here is the one that lasts.
    ~CommonState() {
        GlFunctions const& g = gl();
        if (m_api == GlesApi::ES2_0) {
            g.glBlendFuncSeparate(static_cast<GLenum>(m_blendSrc), static_cast<GLenum>(m_blendDst),
                                  static_cast<GLenum>(m_blendSrcAlpha),
                                  static_cast<GLenum>(m_blendDstAlpha));
            g.glBlendEquationSeparate(static_cast<GLenum>(m_equation),
                                      static_cast<GLenum>(m_equationAlpha));
        } else {
            g.glBlendFunc(static_cast<GLenum>(m_blendSrc), static_cast<GLenum>(m_blendDst));
        }
        turn(GL_BLEND, m_blend);
        g.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
        // The saved texture belongs to unit 0, so it is bound there before the engine's active
        // unit is selected again.
        g.glActiveTexture(GL_TEXTURE0);
        g.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
        g.glActiveTexture(static_cast<GLenum>(m_activeTexture));
        g.glColorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
        g.glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
        (g.*framebufferEntryPoints(m_api).bindFramebuffer)(GL_FRAMEBUFFER,
                                                           static_cast<GLuint>(m_framebuffer));
    }
    CommonState(CommonState const&) = delete;
    CommonState& operator=(CommonState const&) = delete;

private:
    GlesApi m_api;
    GLint m_framebuffer = 0;
    GLint m_viewport[4] = {0, 0, 0, 0};
    GLboolean m_colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint m_activeTexture = GL_TEXTURE0;
    GLint m_texture = 0;
    GLint m_arrayBuffer = 0;
    bool m_blend = false;
    GLint m_blendSrc = GL_ONE;
    GLint m_blendDst = GL_ZERO;
    GLint m_blendSrcAlpha = GL_ONE;
    GLint m_blendDstAlpha = GL_ZERO;
    GLint m_equation = GL_FUNC_ADD;
    GLint m_equationAlpha = GL_FUNC_ADD;
};

// ES 2.0: the program and the vertex attribute arrays.
class ProgramState {
public:
    ProgramState() {
        GlFunctions const& g = gl();
        g.glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
        GLint count = 0;
        g.glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
        // At least two entries are needed, since drawTexture uses attributes 0 and 1; the upper
        // bound of 32 limits the queries if the driver reports a larger count.
        m_attributes.resize(static_cast<size_t>(std::clamp(count, 2, 32)));
        for (size_t i = 0; i < m_attributes.size(); ++i) {
            Attribute& a = m_attributes[i];
            auto const index = static_cast<GLuint>(i);
            g.glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
            if (i < 2) {
                g.glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
                g.glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
                g.glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
                g.glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
                g.glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
                g.glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
            }
            // Arrays the engine left on may point at memory long gone: off while we draw.
            if (a.enabled && i >= 2)
                g.glDisableVertexAttribArray(index);
        }
    }
    ~ProgramState() {
        GlFunctions const& g = gl();
        for (size_t i = 0; i < m_attributes.size(); ++i) {
            Attribute const& a = m_attributes[i];
            auto const index = static_cast<GLuint>(i);
            if (i < 2) {
                // glVertexAttribPointer records the buffer bound at the time of the call, so the
                // attribute's own buffer must be bound before its pointer is set again.
                g.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(a.buffer));
                g.glVertexAttribPointer(index, a.size, static_cast<GLenum>(a.type),
                                        static_cast<GLboolean>(a.normalized), a.stride, a.pointer);
                // drawTexture enables attributes 0 and 1 and leaves them on, so one that was off
                // before is switched off here.
                if (!a.enabled)
                    g.glDisableVertexAttribArray(index);
            }
            if (a.enabled)
                g.glEnableVertexAttribArray(index);
        }
        g.glUseProgram(static_cast<GLuint>(m_program));
    }
    ProgramState(ProgramState const&) = delete;
    ProgramState& operator=(ProgramState const&) = delete;

private:
    // One attribute's saved setup. For indexes from 2 up, only enabled is filled in and used.
    struct Attribute {
        GLint enabled = 0;
        GLint size = 4;
        GLint type = GL_FLOAT;
        GLint normalized = 0;
        GLint stride = 0;
        GLint buffer = 0;
        void* pointer = nullptr;
    };
    GLint m_program = 0;
    std::vector<Attribute> m_attributes;
};

// ES 1.1: matrices, client arrays, texture units and the texture environment.
class FixedFunctionState {
public:
    // Needs unit 0 active, as CommonState leaves it, because the texture matrix, the environment
    // mode and the GL_TEXTURE_2D switch are kept per unit. After saving, it sets up plain textured
    // drawing: identity matrices and only the vertex and unit 0 coordinate arrays on.
    FixedFunctionState() {
        GlFunctions const& g = gl();
        g.glGetIntegerv(GL_MATRIX_MODE, &m_matrixMode);
        g.glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &m_clientTexture);
        // Texture unit 0 is active here (CommonState).
        g.glGetFloatv(GL_PROJECTION_MATRIX, m_projection);
        g.glGetFloatv(GL_MODELVIEW_MATRIX, m_modelview);
        g.glGetFloatv(GL_TEXTURE_MATRIX, m_textureMatrix);
        g.glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_envMode);
        m_texture0 = isOn(GL_TEXTURE_2D) == GL_TRUE;
        // A texture left on in unit 1 would be combined with the result of unit 0, so it is
        // switched off for the draw.
        g.glActiveTexture(GL_TEXTURE1);
        m_texture1 = isOn(GL_TEXTURE_2D) == GL_TRUE;
        if (m_texture1)
            g.glDisable(GL_TEXTURE_2D);
        g.glActiveTexture(GL_TEXTURE0);

        // Texture coordinate arrays follow the client active unit, which is separate from the
        // active unit. Unit 0 must be selected again before its array is read below.
        g.glClientActiveTexture(GL_TEXTURE1);
        m_texcoords1 = isOn(GL_TEXTURE_COORD_ARRAY) == GL_TRUE;
        g.glClientActiveTexture(GL_TEXTURE0);
        m_vertices = readArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                               GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER,
                               GL_VERTEX_ARRAY_BUFFER_BINDING);
        m_texcoords =
            readArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE,
                      GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
                      GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING);
        // Arrays the engine left on may point at memory long gone: off while we draw.
        for (GLenum array : {GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_POINT_SIZE_ARRAY_OES}) {
            bool const on = isOn(array) == GL_TRUE;
            m_otherArrays.push_back({array, on});
            if (on)
                g.glDisableClientState(array);
        }
        if (m_texcoords1) {
            g.glClientActiveTexture(GL_TEXTURE1);
            g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            g.glClientActiveTexture(GL_TEXTURE0);
        }
        // The quad's corners are already clip coordinates and final texels, so each matrix must be
        // the identity. This overwrites the top of each stack without pushing, and the destructor
        // loads the saved values back.
        for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
            g.glMatrixMode(mode);
            g.glLoadIdentity();
        }
        // Replace mode takes the texel as it is; with modulate, the engine's current colour would
        // tint the picture.
        g.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        g.glEnable(GL_TEXTURE_2D);
        g.glEnableClientState(GL_VERTEX_ARRAY);
        g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Works in unit 0 throughout, apart from short switches to unit 1, and must finish before
    // CommonState puts the engine's active unit back.
    ~FixedFunctionState() {
        GlFunctions const& g = gl();
        // The coordinate pointer belongs to the client active unit, so unit 0 is selected before
        // the arrays are restored, and the engine's choice comes back after that.
        g.glClientActiveTexture(GL_TEXTURE0);
        restoreArray(GL_VERTEX_ARRAY, m_vertices, &GlFunctions::glVertexPointer);
        restoreArray(GL_TEXTURE_COORD_ARRAY, m_texcoords, &GlFunctions::glTexCoordPointer);
        for (auto const& [array, on] : m_otherArrays) {
            if (on)
                g.glEnableClientState(array);
        }
        if (m_texcoords1) {
            g.glClientActiveTexture(GL_TEXTURE1);
            g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        g.glClientActiveTexture(static_cast<GLenum>(m_clientTexture));
        g.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_envMode);
        turn(GL_TEXTURE_2D, m_texture0);
        if (m_texture1) {
            g.glActiveTexture(GL_TEXTURE1);
            g.glEnable(GL_TEXTURE_2D);
            g.glActiveTexture(GL_TEXTURE0);
        }
        // Loading a matrix needs its mode selected, so the engine's matrix mode is put back last.
        g.glMatrixMode(GL_PROJECTION);
        g.glLoadMatrixf(m_projection);
        g.glMatrixMode(GL_MODELVIEW);
        g.glLoadMatrixf(m_modelview);
        g.glMatrixMode(GL_TEXTURE);
        g.glLoadMatrixf(m_textureMatrix);
        g.glMatrixMode(static_cast<GLenum>(m_matrixMode));
    }
    FixedFunctionState(FixedFunctionState const&) = delete;
    FixedFunctionState& operator=(FixedFunctionState const&) = delete;

private:
    struct Array {
        bool enabled = false;
        GLint size = 4;
        GLint type = GL_FLOAT;
        GLint stride = 0;
        GLint buffer = 0;
        void* pointer = nullptr;
    };

    // The caller passes the query names that belong to the array, so one routine serves both. For
    // texture coordinates the answer is that of the client active unit.
    static Array readArray(GLenum array, GLenum size, GLenum type, GLenum stride, GLenum pointer,
                           GLenum buffer) {
        GlFunctions const& g = gl();
        Array a;
        a.enabled = isOn(array) == GL_TRUE;
        g.glGetIntegerv(size, &a.size);
        g.glGetIntegerv(type, &a.type);
        g.glGetIntegerv(stride, &a.stride);
        g.glGetIntegerv(buffer, &a.buffer);
        g.glGetPointerv(pointer, &a.pointer);
        return a;
    }

    // setPointer selects glVertexPointer or glTexCoordPointer, which take the same arguments. The
    // buffer is bound first because the pointer call records the current binding.
    static void restoreArray(GLenum array, Array const& a,
                             void (*GlFunctions::*setPointer)(GLint, GLenum, GLsizei,
                                                              void const*)) {
        GlFunctions const& g = gl();
        g.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(a.buffer));
        (g.*setPointer)(a.size, static_cast<GLenum>(a.type), a.stride, a.pointer);
        if (a.enabled) {
            g.glEnableClientState(array);
        } else {
            g.glDisableClientState(array);
        }
    }

    GLint m_matrixMode = GL_MODELVIEW;
    GLint m_clientTexture = GL_TEXTURE0;
    GLfloat m_projection[16] = {};
    GLfloat m_modelview[16] = {};
    GLfloat m_textureMatrix[16] = {};
    GLint m_envMode = GL_MODULATE;
    bool m_texture0 = false;
    bool m_texture1 = false;
    bool m_texcoords1 = false;
    Array m_vertices;
    Array m_texcoords;
    std::vector<std::pair<GLenum, bool>> m_otherArrays;
};

// Returns 0 when compilation fails, with the shader already deleted, so the caller has to delete
// only names other than 0.
GLuint compile(GLenum type, char const* source) {
    GlFunctions const& g = gl();
    GLuint const shader = g.glCreateShader(type);
    g.glShaderSource(shader, 1, &source, nullptr);
    g.glCompileShader(shader);
    GLint ok = 0;
    g.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        g.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Allocates the full square without contents, so that later calls can replace parts of it. The
// texture has no mipmaps, and the default minifying filter would need them; nearest suits a quad
// that maps one texel to one pixel. It stays bound to the active unit.
GLuint makeTexture(GLenum format) {
    GlFunctions const& g = gl();
    GLuint texture = 0;
    g.glGenTextures(1, &texture);
    g.glBindTexture(GL_TEXTURE_2D, texture);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), TEXTURE_SIDE, TEXTURE_SIDE, 0,
                   format, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

}  // namespace

// Builds the GL objects on the first call and afterwards just returns the earlier result, so a
// failed build is not retried each frame. It binds textures and a program, so it must run while
// the state savers in composite are alive.
bool OverlayRenderer::prepare() {
    if (m_prepared || m_failed)
        return m_prepared;
    GlFunctions const& g = gl();
    if (m_api == GlesApi::ES2_0) {
        GLuint const vertex = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
        GLuint const fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
        if (vertex && fragment) {
            m_program = g.glCreateProgram();
            g.glAttachShader(m_program, vertex);
            g.glAttachShader(m_program, fragment);
            // Locations take effect at linking, so they are bound before it. They must match the
            // indexes 0 and 1 used by drawTexture and saved by ProgramState.
            g.glBindAttribLocation(m_program, 0, "a_position");
            g.glBindAttribLocation(m_program, 1, "a_texel");
            g.glLinkProgram(m_program);
            GLint linked = 0;
            g.glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
            if (!linked) {
                g.glDeleteProgram(m_program);
                m_program = 0;
            }
        }
        // Both shaders can go whether or not linking worked: GL keeps an attached shader until its
        // program is deleted.
        if (vertex)
            g.glDeleteShader(vertex);
        if (fragment)
            g.glDeleteShader(fragment);
        if (!m_program) {
            std::fprintf(stderr, "OverlayRenderer: the overlay program does not build\n");
            m_failed = true;
            return false;
        }
        g.glUseProgram(m_program);
        // The sampler reads unit 0, the unit CommonState selects. The value is stored in the
        // program, so setting it once is enough.
        g.glUniform1i(g.glGetUniformLocation(m_program, "u_texture"), 0);
    }
    m_overlayTexture = makeTexture(GL_RGBA);
    // RGB: a 16-bit framebuffer has no alpha to copy.
    m_backdropTexture = makeTexture(GL_RGB);
    m_prepared = true;
    return true;
}

// Copies the rectangles to the same positions in the overlay texture. The bytes belong to the
// buffer and are read during the call, inside drain's lock.
void OverlayRenderer::upload(uint8_t const* rgba, std::vector<PixelRect> const& rects) {
    GlFunctions const& g = gl();
    g.glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
    GLint alignment = 4;
    g.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Pixels take four bytes, so with alignment 4 GL expects no padding between rows. A larger
    // alignment left by the engine could skew narrow rectangles.
    g.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (PixelRect const& r : rects) {
        if (r.isEmpty())
            continue;
        size_t const rowBytes = static_cast<size_t>(r.width) * 4;
        uint8_t const* source = rgba + (static_cast<size_t>(r.y) * OverlayBuffer::WIDTH + r.x) * 4;
        // Rows of full width already lie one after another and are uploaded in place. For a
        // rectangle 3 wide and 2 high, two runs of 12 bytes, WIDTH * 4 bytes apart, are packed
        // into 24 bytes.
        if (r.width != OverlayBuffer::WIDTH) {
            // ES has no row length for uploads: pack the rectangle's rows together first.
            m_scratch.resize(rowBytes * static_cast<size_t>(r.height));
            for (int row = 0; row < r.height; ++row) {
                std::memcpy(m_scratch.data() + rowBytes * static_cast<size_t>(row),
                            source + static_cast<size_t>(row) * OverlayBuffer::WIDTH * 4, rowBytes);
            }
            source = m_scratch.data();
        }
        g.glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE,
                          source);
        m_stats.bytesUploaded += static_cast<int64_t>(rowBytes) * r.height;
    }
    g.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Applies the quarter turn to a rectangle, so width and height change places. On a 768x1024
// surface, {0, 0, 100, 50} becomes [718, 768) x [924, 1024). An empty rectangle gives an empty
// box.
OverlayRenderer::GlBox OverlayRenderer::toGl(PixelRect const& r) {
    return {SURFACE_WIDTH - (r.y + r.height), SURFACE_HEIGHT - (r.x + r.width), SURFACE_WIDTH - r.y,
            SURFACE_HEIGHT - r.x};
}

// An empty box is ignored, since its corners would otherwise stretch the result towards them.
OverlayRenderer::GlBox OverlayRenderer::unite(GlBox const& a, GlBox const& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Reads from the bound framebuffer, so it must run while that holds the game's pixels in the box,
// before the overlay is drawn. An empty box leaves the kept pixels and m_backdrop as they were.
void OverlayRenderer::copyBackdrop(GlBox const& box) {
    if (box.isEmpty())
        return;
    GlFunctions const& g = gl();
    g.glBindTexture(GL_TEXTURE_2D, m_backdropTexture);
    g.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, box.x0, box.y0, box.x0, box.y0, box.x1 - box.x0,
                          box.y1 - box.y0);
    m_backdrop = box;
}

// Draws without blending, so the kept pixels replace whatever the overlay left there.
void OverlayRenderer::restoreBackdrop() {
    if (m_backdrop.isEmpty())
        return;
    Corners const corners = backdropCorners(m_backdrop);
    drawTexture(m_backdropTexture, corners.data(), false);
    m_stats.backdropRestored = true;
}

// GL reads the corners at the draw call, so the array must live until then. Each corner is four
// floats, which makes the stride 16 bytes, with the texel two floats in.
void OverlayRenderer::drawTexture(GLuint texture, float const* corners, bool blend) {
    GlFunctions const& g = gl();
    g.glBindTexture(GL_TEXTURE_2D, texture);
    turn(GL_BLEND, blend);
    // The kit's picture is premultiplied.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLsizei const stride = 4 * sizeof(float);
    if (m_api == GlesApi::ES2_0) {
        g.glUseProgram(m_program);
        g.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, corners);
        g.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, corners + 2);
        g.glEnableVertexAttribArray(0);
        g.glEnableVertexAttribArray(1);
    } else {
        g.glVertexPointer(2, GL_FLOAT, stride, corners);
        g.glTexCoordPointer(2, GL_FLOAT, stride, corners + 2);
    }
    g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void OverlayRenderer::composite(GLuint framebuffer, bool gamePainted) {
    // Cleared before the early returns, so the figures describe this call alone.
    m_stats = {};
    // The local pointer keeps the buffer alive for this frame even if another one becomes current
    // meanwhile.
    std::shared_ptr<OverlayBuffer> const buffer = OverlayBuffer::current();
    bool const visible = buffer && buffer->isVisible();
    // Nothing shown now or at the last frame: the game's frame stays as it is, untouched.
    if ((!visible && !m_shownLast) || m_failed)
        return;

    // The savers are destroyed in reverse order on each return below: program or fixed-function
    // state first, then the capabilities, then the common state. FixedFunctionState depends on the
    // unit chosen here, so the order of declaration matters.
    CommonState const common(m_api, framebuffer);
    Capabilities const off =
        m_api == GlesApi::ES2_0
            ? Capabilities{GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_DITHER}
            : Capabilities{GL_DEPTH_TEST,   GL_CULL_FACE,      GL_SCISSOR_TEST,
                           GL_STENCIL_TEST, GL_LIGHTING,       GL_FOG,
                           GL_ALPHA_TEST,   GL_COLOR_LOGIC_OP, GL_CLIP_PLANE0};
    std::unique_ptr<ProgramState> program;
    std::unique_ptr<FixedFunctionState> fixed;
    if (m_api == GlesApi::ES2_0) {
        program = std::make_unique<ProgramState>();
    } else {
        fixed = std::make_unique<FixedFunctionState>();
    }
    if (!prepare())
        return;

    // Returns without draining, so changes committed while hidden stay listed in the buffer until
    // it is shown.
    if (!visible) {
        // The overlay went away while the game shows no new frame: put the frame back.
        if (!gamePainted)
            restoreBackdrop();
        m_shownLast = false;
        return;
    }
    // A buffer not seen before shares nothing with the texture, so its whole picture is uploaded.
    // The weak pointer does not keep an old buffer alive, and once that is gone lock gives null,
    // which also differs from the new one.
    bool const everything = m_seen.lock() != buffer;
    m_seen = buffer;
    bool changed = everything;
    PixelRect shown;
    buffer->drain(everything,
                  [&](uint8_t const* rgba, std::vector<PixelRect> const& rects, PixelRect bounds) {
                      changed = changed || !rects.empty();
                      shown = bounds;
                      upload(rgba, rects);
                  });
    GlBox const box = toGl(shown);
    // The frame already shows this overlay over this game frame.
    if (!gamePainted && m_shownLast && !changed && box == m_drawn)
        return;
    // The bounds from drain are read under a later lock than isVisible used, so they can be empty
    // although the overlay counted as visible above.
    if (box.isEmpty()) {
        if (!gamePainted)
            restoreBackdrop();
        m_shownLast = false;
        return;
    }
    // Only the part the overlay covers is kept: that is all a frame the game does not repaint
    // needs back.
    if (gamePainted || !m_shownLast) {
        copyBackdrop(box);
    } else {
        // The frame holds the last composite: the game comes back where the overlay was, and
        // with it the whole frame is the game's again, so what the overlay covers now is kept.
        restoreBackdrop();
        // If the kept box is [0, 10) x [0, 10) and the overlay now covers [0, 20) x [0, 10), the
        // union is larger and is copied afresh. If the overlay shrank, the kept box already covers
        // it and no copy is needed.
        GlBox const all = unite(m_backdrop, box);
        if (!(all == m_backdrop))
            copyBackdrop(all);
    }
    // Comes after the copying above; otherwise the overlay would end up in the kept game pixels.
    Corners const corners = overlayCorners(shown);
    drawTexture(m_overlayTexture, corners.data(), true);
    // Recorded once the draw is issued, for the comparison that lets the next frame be skipped.
    m_drawn = box;
    m_shownLast = true;
    m_stats.shown = true;
}

}  // namespace platform::ui
