// The OpenGL ES 2.0 renderer on the recording GL: shader keys, clears and viewports, the GL
// state an appearance becomes and when it is sent, vertex arrays, draws, skinned draws, and
// draws that are left out.
#include "m3gview/ViewTarget.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "support/Geometry.h"
#include "support/RenderInputs.h"
#include "support/RenderScenes.h"
#include "support/SceneGraph.h"
#include "support/SceneLoading.h"
#include "support/SkinnedArm.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using m3g::Appearance;
using m3g::CompositingMode;
using m3g::IndexBuffer;
using m3g::OpenGLES20Renderer;
using m3g::PolygonMode;
using m3g::Texture2D;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::GlCall;
using testsupport::makeImage;
using testsupport::makeTexture;
using testsupport::makeVertices;
using testsupport::RecordingGlContext;
using testsupport::TestFog;

namespace {

// A hand-written program built through the shader support's hooks, recording what the
// renderer hands it.
class RecordingShader : public m3g::CustomShader {
public:
    // Builds its program in the order GL demands: both shaders, the program, the attribute slots,
    // the link, then the uniform locations. The same KEY goes to both shader generators and to the
    // binding, so the attributes and parameters looked up are those the generated source declares.
    explicit RecordingShader(midp::GLES20* gl) : CustomShader(gl), binding(KEY) {
        m3g::OpenGLES20ShaderSupport* support = m3g::OpenGLES20ShaderSupport::getInstance();
        int const vertexShader =
            support->generateVertexShader(KEY, "uniform highp mat4 g_View;\n", nullptr);
        int const pixelShader =
            support->generatePixelShader(KEY, nullptr, nullptr, nullptr, nullptr);
        binding.program = support->generateCustomProgram(vertexShader, pixelShader);
        // A slot chosen with glBindAttribLocation takes effect at the next link, so this has to
        // come before glLinkProgram. After it, the arrays the renderer sets would go to whatever
        // slots the linker picked.
        support->bindCustomShaderAttributes(&binding);
        platform::gl().glLinkProgram(static_cast<GLuint>(binding.program));
        // Uniform locations exist only once the program is linked, so they are read last.
        support->extractCustomShaderParameters(&binding);
    }

    // Switches program through m_gl, the same GLES20 object the renderer draws with, and not
    // through platform::gl(), so both go by one record of the current program. The result points
    // at a member and is valid only as long as this shader lives.
    m3g::ShaderBinding* bind(m3g::Transform const& model) override {
        m_gl->glUseProgram(binding.program);
        model.get(boundModel.data());
        ++binds;
        return &binding;
    }
    // The parameter hides the member of the same name, hence this-> for the destination.
    void setView(m3g::Transform const& view) override { view.get(this->view.data()); }
    void setScaledWorld(m3g::Transform const& world) override { world.get(scaledWorld.data()); }

    // Normals, unit 0 coordinates replaced by the texture, uniform colour.
    static constexpr unsigned int KEY = 0x51011;
    // Holds the linked program and its uniform locations; the custom shader test compares recorded
    // calls against both.
    m3g::ShaderBinding binding;
    // Counts bind() calls, so that a test can tell one draw binds the shader once.
    int binds = 0;
    // This and the two matrices below are laid out row by row, with the translation in elements 3,
    // 7 and 11. The floats recorded from glUniformMatrix4fv run column by column, with the
    // translation in 12, 13 and 14.
    testsupport::Matrix boundModel{};
    testsupport::Matrix view{};
    testsupport::Matrix scaledWorld{};
};

// Gives each test its own recording context and a renderer already bound to a 768x1024 surface.
// View and projection are the identity, so an uploaded world-view-projection matrix holds just the
// model transform and the positions' scale and bias.
class OpenGLES20RendererTest : public testing::Test {
protected:
    void SetUp() override {
        renderer =
            new OpenGLES20Renderer(4, static_cast<midp::GLES20*>(midp::OpenGLESManager::getGLES()));
        // Starts a pass and gives the renderer the surface height it needs to flip viewports.
        // Tests call bind again when they want state or vertex arrays sent anew.
        renderer->bind(768, 1024);
        renderer->setProjectionAndViewTransform(&identity, &identity);
        // Drops the calls made while setting up, so a test's counts and its at(0) lookups see only
        // what the test itself causes.
        context.gl.clear();
    }

    // Draws with an identity model transform, pushed and popped in pairs so the stack is level
    // after each draw. Tests that need another transform or a skinned draw push and pop for
    // themselves.
    void draw(VertexBuffer const* vertices, IndexBuffer const* indices,
              m3g::AppearanceBase const* appearance, float alpha = 1) {
        renderer->pushModelTransform(&identity);
        renderer->render(vertices, indices, appearance, alpha);
        renderer->popModelTransform();
    }

    // Builds the draw's program now, so the draw itself records no warm-up.
    void buildProgram(VertexBuffer const* vertices, m3g::AppearanceBase const* appearance) {
        // The key comes from the same vertex data and appearance as the draw to follow. With any
        // other key a different program would be built here, and the draw would still have to
        // build its own.
        m3g::OpenGLES20ShaderSupport::getInstance()->bindProgram(
            renderer->getShaderType(vertices, appearance));
        context.gl.clear();
    }

    // Declared before the renderer, so it is constructed first and destroyed last: the renderer's
    // reference is dropped while the context is still there.
    RecordingGlContext context{true};
    m3g::Transform identity;
    ReferenceCountedPointer<OpenGLES20Renderer> renderer;
};

// Names of the calls that change GL state an appearance stands for.
std::set<std::string> const APPEARANCE_STATE = {
    "glEnable",        "glDisable",   "glBlendFunc",     "glDepthMask",     "glColorMask",
    "glCullFace",      "glFrontFace", "glPolygonOffset", "glActiveTexture", "glBindTexture",
    "glTexParameteri", "glUniform1f", "glUniform2f",     "glUniform3f",
};

// Keeps the calls in the order they were made, repeats included, so tests can compare whole
// sequences. glUniform4f and glUniformMatrix4fv are not in the set, so the default colour and the
// transforms do not count as appearance state.
std::vector<std::string> appearanceStateCalls(testsupport::RecordingGl& gl) {
    std::vector<std::string> out;
    for (std::string const& name : gl.names()) {
        if (APPEARANCE_STATE.count(name))
            out.push_back(name);
    }
    return out;
}

}  // namespace

// Reads the key as a sum of independent parts, changing one input at a time. Vertex colours add 2,
// unit 0 coordinates fill the second hex digit, the texture function sits from bit 16 up, the
// alpha test adds 0x2000, and fog adds 0x4000 (linear) or 0x8000 (exponential).
TEST_F(OpenGLES20RendererTest, ShaderKeyFollowsTheVertexDataAndTheAppearance) {
    ReferenceCountedPointer<VertexBuffer> plain(makeVertices(3, false, {0}));
    ReferenceCountedPointer<VertexBuffer> coloured(makeVertices(3, true, {0}));
    ReferenceCountedPointer<VertexBuffer> bothUnits(makeVertices(3, false, {0, 1}));
    ReferenceCountedPointer<VertexBuffer> deep(makeVertices(3, false, {0}, 3));
    ReferenceCountedPointer<Appearance> textured(new Appearance());
    textured->setTexture(0, makeTexture());
    // 0x40000 for the modulate function, 0x1000, 0x10 for two-component coordinates on unit 0 and
    // 2 for vertex colours. Without colours the 2 goes; with three-component coordinates the 0x10
    // becomes 0x20.
    EXPECT_EQ(renderer->getShaderType(coloured, textured), 0x41012u);
    EXPECT_EQ(renderer->getShaderType(plain, textured), 0x41010u);
    EXPECT_EQ(renderer->getShaderType(deep, textured), 0x41020u);
    // Coordinates on unit 1 without a texture there are dropped from the key.
    EXPECT_EQ(renderer->getShaderType(bothUnits, textured), 0x41010u);
    ReferenceCountedPointer<Appearance> bare(new Appearance());
    // The vertices still have coordinates, but with no texture neither their digit nor a function
    // enters the key, leaving 0x1000 and the 2 for colours.
    EXPECT_EQ(renderer->getShaderType(coloured, bare), 0x1002u);

    struct Case {
        int blending;
        unsigned int function;
    };
    for (Case c : {Case{Texture2D::FUNC_ADD, 1}, Case{Texture2D::FUNC_BLEND, 2},
                   Case{Texture2D::FUNC_DECAL, 3}, Case{Texture2D::FUNC_MODULATE, 4},
                   Case{Texture2D::FUNC_REPLACE, 5}}) {
        textured->getTexture(0)->setBlending(c.blending);
        // The shift binds tighter than the |, so FUNC_REPLACE gives 5 << 16 | 0x1010 = 0x51010.
        // The texture is changed in place, so the key has to be worked out from its present
        // blending each time.
        EXPECT_EQ(renderer->getShaderType(plain, textured), 0x1010u | c.function << 16);
    }

    ReferenceCountedPointer<Appearance> tested(new Appearance());
    tested->setCompositingMode(new CompositingMode());
    // 1/255 is about 0.00392, so the two thresholds lie just either side of the smallest non-zero
    // 8-bit alpha. The lower one needs no alpha test in the program; the upper one adds 0x2000.
    tested->getCompositingMode()->setAlphaThreshold(0.0039f);
    EXPECT_EQ(renderer->getShaderType(plain, tested), 0x1000u);
    tested->getCompositingMode()->setAlphaThreshold(0.004f);
    EXPECT_EQ(renderer->getShaderType(plain, tested), 0x3000u);
    // Fog adds to the alpha test bit already set: 0x3000 + 0x8000 = 0xB000. Setting linear fog
    // next replaces that part and does not pile up on it: 0x3000 + 0x4000 = 0x7000.
    tested->setFog(new TestFog(m3g::Fog::EXPONENTIAL, 0, 1, 0.5f, 0));
    EXPECT_EQ(renderer->getShaderType(plain, tested), 0xB000u);
    tested->setFog(new TestFog(m3g::Fog::LINEAR, 0, 1, 0.5f, 0));
    EXPECT_EQ(renderer->getShaderType(plain, tested), 0x7000u);
}

// Each row gives the background's two switches and the bits glClear should receive. In the first
// row no background is passed at all, which means clear everything to opaque black; its two
// switches then have no effect.
TEST_F(OpenGLES20RendererTest, ClearSetsOnlyWhatTheBackgroundAsksFor) {
    struct Case {
        bool background;
        bool colour;
        bool depth;
        long long bits;
    };
    Case const cases[] = {
        {false, false, false, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {true, true, true, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {true, true, false, GL_COLOR_BUFFER_BIT},
        {true, false, true, GL_DEPTH_BUFFER_BIT},
        {true, false, false, 0},
    };
    for (Case const& c : cases) {
        context.gl.clear();
        ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
        // The colour is packed as alpha, red, green, blue: 0x80, 0xFF, 0x40, 0x00. glClearColor
        // takes red first and alpha last, so it should get 1, 64/255, 0, 128/255.
        background->setColor(static_cast<int>(0x80FF4000));
        background->setColorClearEnable(c.colour);
        background->setDepthClearEnable(c.depth);
        renderer->clear(c.background ? background.get() : nullptr);
        std::vector<GlCall> const clears = context.gl.callsTo("glClear");
        // A background that clears nothing must cause no GL call whatever, not even a glClear with
        // zero bits. The loop moves on here because there is no recorded clear to look into.
        if (c.bits == 0) {
            EXPECT_TRUE(context.gl.names().empty());
            continue;
        }
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].ints[0], c.bits);
        std::vector<GlCall> const colours = context.gl.callsTo("glClearColor");
        if (!c.background) {
            EXPECT_EQ(colours.at(0).floats, (std::vector<float>{0, 0, 0, 1}));
        } else if (c.colour) {
            EXPECT_EQ(colours.at(0).floats, (std::vector<float>{1, 64 / 255.0f, 0, 128 / 255.0f}));
        } else {
            // A depth-only clear does not touch the clear colour.
            EXPECT_TRUE(colours.empty());
        }
    }
}

// glClear obeys the colour and depth masks, so a clear that follows an appearance with writes
// switched off would leave the old picture and depth in place unless the masks are opened first.
TEST_F(OpenGLES20RendererTest, ClearAfterAModeThatStopsWritesStillClears) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> hidden(new Appearance());
    hidden->setCompositingMode(new CompositingMode());
    hidden->getCompositingMode()->setColorWriteEnable(false);
    hidden->getCompositingMode()->setDepthWriteEnable(false);
    draw(vertices, triangle, hidden);
    context.gl.clear();
    renderer->clear(nullptr);
    // The whole sequence is compared because order matters: both masks have to be open before
    // glClear runs.
    EXPECT_EQ(context.gl.names(),
              (std::vector<std::string>{"glClearColor", "glColorMask", "glDepthMask", "glClear"}));
    // The same appearance drawn next gets its modes back.
    context.gl.clear();
    // The clear changed masks behind the appearance's back. If the renderer still took this
    // appearance for the one in force, it would skip its state and the draw would write colour and
    // depth after all.
    draw(vertices, triangle, hidden);
    EXPECT_EQ(context.gl.count("glColorMask"), 1);
    EXPECT_EQ(context.gl.count("glDepthMask"), 1);
}

// Scene viewports count y from the top, GL from the bottom. For y 100 and height 200 on a surface
// 1024 high, the GL y is 1024 - 100 - 200 = 724; a full-height viewport stays at 0.
TEST_F(OpenGLES20RendererTest, ViewportYIsFlippedWithTheSurfaceHeight) {
    renderer->setViewport(0, 100, 768, 200);
    renderer->setViewport(0, 0, 768, 1024);
    std::vector<GlCall> const viewports = context.gl.callsTo("glViewport");
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0].ints, (std::vector<long long>{0, 724, 768, 200}));
    EXPECT_EQ(viewports[1].ints, (std::vector<long long>{0, 0, 768, 1024}));
}

// Covers the three ways indices reach GL: a plain vertex range, a short list read from client
// memory, and a long list held in an element buffer.
TEST_F(OpenGLES20RendererTest, IndexBuffersDrawAsArraysOrElements) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(100, false));
    ReferenceCountedPointer<Appearance> bare(new Appearance());
    ReferenceCountedPointer<IndexBuffer> implicit(new IndexBuffer(IndexBuffer::TRIANGLES, 4, 10));
    draw(vertices, implicit, bare);
    // Four triangles starting at vertex 10 are 4 * 3 = 12 vertices, given to GL as first 10, count
    // 12.
    EXPECT_EQ(context.gl.callsTo("glDrawArrays").back().ints,
              (std::vector<long long>{GL_TRIANGLES, 10, 12}));

    midp::array<int> few(6);
    for (int i = 0; i < 6; ++i)
        few[i] = i;
    ReferenceCountedPointer<IndexBuffer> lines(new IndexBuffer(IndexBuffer::LINES, 3, few));
    draw(vertices, lines, bare);
    GlCall const elements = context.gl.callsTo("glDrawElements").back();
    // Three lines take six indices. They are passed as ints to the index buffer but drawn as
    // unsigned shorts, straight from the buffer's own array, as the pointer check shows.
    EXPECT_EQ(elements.ints, (std::vector<long long>{GL_LINES, 6, GL_UNSIGNED_SHORT}));
    EXPECT_EQ(elements.pointers[0], lines->getExplicitIndices().data());

    // More than 64 indices live in an element buffer, bound only around the draw.
    midp::array<int> many(66);
    for (int i = 0; i < 66; ++i)
        many[i] = i;
    ReferenceCountedPointer<IndexBuffer> big(new IndexBuffer(IndexBuffer::TRIANGLES, 22, many));
    context.gl.clear();
    draw(vertices, big, bare);
    std::vector<std::string> names = context.gl.names();
    // Finds the draw's place in the call list so that its direct neighbours can be checked. It
    // must be past 1 for the entry before it to exist.
    auto const drawAt = std::find(names.begin(), names.end(), "glDrawElements") - names.begin();
    ASSERT_GT(drawAt, 1);
    EXPECT_EQ(names[drawAt - 1], "glBindBuffer");
    EXPECT_EQ(names[drawAt + 1], "glBindBuffer");
    // While an element buffer is bound, GL takes this argument as a byte offset into it, so null
    // means the first index.
    EXPECT_EQ(context.gl.callsTo("glDrawElements").back().pointers[0], nullptr);
    // The buffer has to be unbound afterwards, or the next draw with indices in client memory
    // would have its address taken for an offset.
    EXPECT_EQ(context.gl.callsTo("glBindBuffer").back().ints,
              (std::vector<long long>{GL_ELEMENT_ARRAY_BUFFER, 0}));
}

// Six vertices allow indices 0 to 5. Three implicit triangles would read 0 to 8, and the explicit
// list names 6, the first index past the end. Both draws must be dropped before GL sees them,
// since GL would read outside the arrays.
TEST_F(OpenGLES20RendererTest, DrawReadingPastTheVertexDataIsLeftOut) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(6, false));
    ReferenceCountedPointer<Appearance> bare(new Appearance());
    ReferenceCountedPointer<IndexBuffer> tooFar(new IndexBuffer(IndexBuffer::TRIANGLES, 3, 0));
    draw(vertices, tooFar, bare);
    midp::array<int> indices(3);
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = 6;
    ReferenceCountedPointer<IndexBuffer> pastEnd(
        new IndexBuffer(IndexBuffer::TRIANGLES, 1, indices));
    draw(vertices, pastEnd, bare);
    EXPECT_EQ(context.gl.count("glDrawArrays"), 0);
    EXPECT_EQ(context.gl.count("glDrawElements"), 0);
}

// Runs each blending mode through a draw and compares the blend factors. A source of 0 marks rows
// where no glBlendFunc is expected: REPLACE, and 70, which is treated the same way. No blended row
// has GL_ZERO as its source, so the marker is unambiguous.
TEST_F(OpenGLES20RendererTest, CompositingModesBecomeBlendingDepthAndMasks) {
    struct Case {
        int blending;
        long long source;
        long long destination;
    };
    Case const cases[] = {
        {CompositingMode::ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {CompositingMode::ALPHA_ADD, GL_SRC_ALPHA, GL_ONE},
        {CompositingMode::MODULATE, GL_DST_COLOR, GL_ZERO},
        {CompositingMode::MODULATE_X2, GL_DST_COLOR, GL_SRC_COLOR},
        {CompositingMode::ADD, GL_ONE, GL_ONE},
        {CompositingMode::PREMULTIPLIED_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {CompositingMode::REPLACE, 0, 0},
        {70, 0, 0},
    };
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    for (Case const& c : cases) {
        ReferenceCountedPointer<Appearance> appearance(new Appearance());
        appearance->setCompositingMode(new CompositingMode());
        appearance->getCompositingMode()->setBlending(c.blending);
        appearance->getCompositingMode()->setDepthOffset(1, 2);
        // Blending on, then this mode.
        renderer->bind(768, 1024);
        // Empties the record but not the GL state, which carries over from case to case. Each
        // blended row differs from the one before it, so exactly one glBlendFunc is due even when
        // unchanged values are filtered out.
        context.gl.clear();
        draw(vertices, triangle, appearance);
        std::vector<GlCall> const blends = context.gl.callsTo("glBlendFunc");
        if (c.source == 0) {
            EXPECT_TRUE(blends.empty()) << c.blending;
            continue;
        }
        ASSERT_EQ(blends.size(), 1u) << c.blending;
        EXPECT_EQ(blends[0].ints, (std::vector<long long>{c.source, c.destination}));
    }
    // The record was last emptied before the final case's draw, so this looks at that draw alone.
    // Its offset (1, 2) is the one the earlier cases had already set.
    EXPECT_EQ(context.gl.callsTo("glPolygonOffset").size(), 0u);  // cached since the first
    ReferenceCountedPointer<Appearance> writesOff(new Appearance());
    writesOff->setCompositingMode(new CompositingMode());
    writesOff->getCompositingMode()->setAlphaWriteEnable(false);
    writesOff->getCompositingMode()->setDepthTestEnable(false);
    context.gl.clear();
    draw(vertices, triangle, writesOff);
    // Only the alpha channel is masked off; red, green and blue stay writable.
    EXPECT_EQ(context.gl.callsTo("glColorMask").at(0).ints, (std::vector<long long>{1, 1, 1, 0}));
    // This mode has no depth offset, so the offset left on by the cases above is switched off,
    // ahead of the depth test. The two at() lookups rely on that order.
    EXPECT_EQ(context.gl.callsTo("glDisable").at(0).ints[0], GL_POLYGON_OFFSET_FILL);
    EXPECT_EQ(context.gl.callsTo("glDisable").at(1).ints[0], GL_DEPTH_TEST);
}

// Three draws follow one another on the same GL state, each changing what the one before left
// behind, so the expected calls cannot be swallowed as repeats.
TEST_F(OpenGLES20RendererTest, PolygonModesBecomeCullingAndWinding) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    appearance->setPolygonMode(new PolygonMode());
    PolygonMode* mode = appearance->getPolygonMode();
    mode->setCulling(PolygonMode::CULL_FRONT);
    mode->setWinding(PolygonMode::WINDING_CW);
    draw(vertices, triangle, appearance);
    EXPECT_EQ(context.gl.callsTo("glCullFace").at(0).ints[0], GL_FRONT);
    EXPECT_EQ(context.gl.callsTo("glFrontFace").at(0).ints[0], GL_CW);
    mode->setCulling(PolygonMode::CULL_NONE);
    // The appearance object is the same, only its polygon mode was altered in place. Binding again
    // starts a new pass, so the state is sent afresh.
    renderer->bind(768, 1024);
    context.gl.clear();
    draw(vertices, triangle, appearance);
    EXPECT_EQ(context.gl.callsTo("glDisable").at(0).ints[0], GL_CULL_FACE);
    // No polygon mode: back faces culled, counter-clockwise in front.
    ReferenceCountedPointer<Appearance> bare(new Appearance());
    context.gl.clear();
    draw(vertices, triangle, bare);
    // Culling was just switched off, and the last face and winding sent were GL_FRONT and GL_CW.
    // Going back to the defaults therefore shows up as all three calls.
    EXPECT_EQ(context.gl.callsTo("glEnable").at(0).ints[0], GL_CULL_FACE);
    EXPECT_EQ(context.gl.callsTo("glCullFace").at(0).ints[0], GL_BACK);
    EXPECT_EQ(context.gl.callsTo("glFrontFace").at(0).ints[0], GL_CCW);
}

// The image filter alone decides magnification, while minification combines it with the level
// filter: linear within an image and nearest between levels gives GL_LINEAR_MIPMAP_NEAREST, and
// the base level alone needs no mipmap filter.
TEST_F(OpenGLES20RendererTest, TexturesAreSampledWithTheirFiltersAndWrapping) {
    struct Case {
        int imageFilter;
        int levelFilter;
        long long mag;
        long long min;
    };
    Case const cases[] = {
        {Texture2D::FILTER_NEAREST, Texture2D::FILTER_BASE_LEVEL, GL_NEAREST, GL_NEAREST},
        {Texture2D::FILTER_LINEAR, Texture2D::FILTER_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
    };
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false, {0}));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    for (Case const& c : cases) {
        ReferenceCountedPointer<Appearance> appearance(new Appearance());
        appearance->setTexture(0, makeTexture());
        // setFiltering takes the level filter first, the reverse of the order in the case table.
        appearance->getTexture(0)->setFiltering(c.levelFilter, c.imageFilter);
        appearance->getTexture(0)->setWrapping(Texture2D::WRAP_CLAMP, Texture2D::WRAP_REPEAT);
        context.gl.clear();
        draw(vertices, triangle, appearance);
        // Maps parameter name to value, so when one is set more than once the last value stands,
        // as it does in GL. A parameter that was never sent reads as 0, which equals none of the
        // expected constants.
        std::map<long long, long long> parameters;
        for (GlCall const& call : context.gl.callsTo("glTexParameteri"))
            parameters[call.ints[1]] = call.ints[2];
        EXPECT_EQ(parameters[GL_TEXTURE_MAG_FILTER], c.mag);
        EXPECT_EQ(parameters[GL_TEXTURE_MIN_FILTER], c.min);
        EXPECT_EQ(parameters[GL_TEXTURE_WRAP_S], GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameters[GL_TEXTURE_WRAP_T], GL_REPEAT);
    }
}

// Records the slots in the order the arrays are set: positions 0, colours 2, unit 1 coordinates 6,
// then unit 0 coordinates 5. The appearance has no texture, yet both coordinate arrays are still
// handed over.
TEST_F(OpenGLES20RendererTest, CoordinatesOfUnitOneAreSetBeforeUnitZeroAndNoOtherUnit) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, true, {0, 1}));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    buildProgram(vertices, appearance);
    draw(vertices, triangle, appearance);
    std::vector<long long> slots;
    for (GlCall const& call : context.gl.callsTo("glVertexAttribPointer"))
        slots.push_back(call.ints[0]);
    EXPECT_EQ(slots, (std::vector<long long>{0, 2, 6, 5}));
    GlCall const colours = context.gl.callsTo("glVertexAttribPointer")[1];
    // Slot 2 with four unsigned bytes per vertex, 4 bytes apart. GL_TRUE asks GL to normalise
    // them, so the shader sees 0 to 255 as 0 to 1.
    EXPECT_EQ(colours.ints, (std::vector<long long>{2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4}));
    EXPECT_EQ(colours.pointers[0], vertices->getColors()->getData());
}

// Tells apart two kinds of state. Texture, blending and culling belong to the GL context and
// outlive a program change; uniforms belong to a program and must be given to each one that needs
// them.
TEST_F(OpenGLES20RendererTest, SameAppearanceTwiceSendsItsStateOnce) {
    ReferenceCountedPointer<VertexBuffer> plain(makeVertices(3, false, {0}));
    ReferenceCountedPointer<VertexBuffer> coloured(makeVertices(3, true, {0}));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    appearance->setTexture(0, makeTexture());
    appearance->setCompositingMode(new CompositingMode());
    appearance->getCompositingMode()->setBlending(CompositingMode::ALPHA);
    appearance->setPolygonMode(new PolygonMode());
    appearance->setFog(new TestFog(m3g::Fog::LINEAR, 1, 50, 0, 0x00FF8000));
    draw(plain, triangle, appearance);
    EXPECT_FALSE(appearanceStateCalls(context.gl).empty());
    context.gl.clear();
    draw(plain, triangle, appearance);
    EXPECT_EQ(appearanceStateCalls(context.gl), std::vector<std::string>{});
    // The vertex buffer is the same as well, so its arrays are not set a second time.
    EXPECT_EQ(context.gl.count("glVertexAttribPointer"), 0);
    // Another program (vertex colours): the GL state stays, but the new program is given the
    // appearance's fog, which lives in its own uniforms.
    draw(coloured, triangle, appearance);
    // The record was not emptied after the second draw, but that draw added no appearance calls,
    // so this list is the third draw's alone.
    std::vector<std::string> const calls = appearanceStateCalls(context.gl);
    EXPECT_EQ(calls, (std::vector<std::string>{"glUniform2f", "glUniform3f"}));
    // 1 and 50 are the distances given to the linear fog above.
    EXPECT_EQ(context.gl.callsTo("glUniform2f").at(0).floats, (std::vector<float>{1, 50}));
}

// Alternates two vertex buffers under one appearance. The renderer may skip an appearance it has
// already applied, but it has to remember which units it really bound, or the second draw would
// sample whatever texture the unit held before.
TEST_F(OpenGLES20RendererTest, KeptAppearanceStillBindsTheTextureOfAUnitNewToTheProgram) {
    ReferenceCountedPointer<VertexBuffer> bare(makeVertices(3, false));
    ReferenceCountedPointer<VertexBuffer> mapped(makeVertices(3, false, {0}));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    appearance->setTexture(0, makeTexture());
    buildProgram(mapped, appearance);
    // Without coordinates the program reads no unit, so the texture is not bound yet.
    draw(bare, triangle, appearance);
    EXPECT_EQ(context.gl.count("glBindTexture"), 0);
    draw(mapped, triangle, appearance);
    // The last bind is the one checked, since the draw samples what is bound at that moment.
    std::vector<GlCall> const binds = context.gl.callsTo("glBindTexture");
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.back().ints[1],
              appearance->getTexture(0)->getImage()->getPlatformData()->textureName);
    // Once bound for the appearance, the unit is not bound again.
    context.gl.clear();
    draw(bare, triangle, appearance);
    draw(mapped, triangle, appearance);
    // Going to the program without coordinates and back must not lose the binding, so neither the
    // texture nor the active unit is sent again.
    EXPECT_EQ(context.gl.count("glBindTexture"), 0);
    EXPECT_EQ(context.gl.count("glActiveTexture"), 0);
}

// The default colour is packed as alpha, red, green, blue, and only its alpha is scaled:
// 0x80FF0033 with a factor of 0.5 gives red 1, green 0, blue 51/255 and alpha 0.5 * 128/255, about
// 0.25.
TEST_F(OpenGLES20RendererTest, DefaultColourTakesTheAlphaFactor) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    vertices->setDefaultColor(static_cast<int>(0x80FF0033));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    draw(vertices, triangle, appearance, 0.5f);
    std::vector<GlCall> const colours = context.gl.callsTo("glUniform4f");
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].floats, (std::vector<float>{1, 0, 0x33 / 255.0f, 0.5f * (0x80 / 255.0f)}));
}

TEST_F(OpenGLES20RendererTest, WorldViewProjectionIsUploadedColumnByColumn) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    float const bias[3] = {1, 2, 3};
    // Positions are stored unscaled; the scale of 2 and the bias are folded into the matrix. The
    // array's contents do not matter here, as only the matrix is checked.
    vertices->setPositions(new m3g::VertexArray(3, 3, m3g::VertexArray::FLOAT), 2, bias);
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    m3g::Transform moved;
    moved.postTranslate(10, 0, 0);
    renderer->pushModelTransform(&moved);
    renderer->render(vertices, triangle, appearance, 1);
    renderer->popModelTransform();
    std::vector<GlCall> const matrices = context.gl.callsTo("glUniformMatrix4fv");
    ASSERT_EQ(matrices.size(), 1u);
    // OpenGL ES 2.0 accepts only GL_FALSE for the transpose argument, so the renderer has to
    // reorder the matrix itself.
    EXPECT_EQ(matrices[0].ints[2], GL_FALSE);
    // Model x translation of 10 plus the bias, then a scale of 2, in column-major order.
    EXPECT_EQ(matrices[0].floats,
              (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 11, 2, 3, 1}));
}

// A skinned draw points slot 0 at blended positions in client memory. Those pointers hold for
// later draws of the same mesh until bind starts another pass, after which they have to be set
// again.
TEST_F(OpenGLES20RendererTest, FirstSkinnedDrawOfAPassSetsItsArraysAndLaterOnesReuseThem) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    ReferenceCountedPointer<m3g::VertexArray> indices(
        new m3g::VertexArray(3, 4, m3g::VertexArray::BYTE));
    ReferenceCountedPointer<m3g::VertexArray> weights(
        new m3g::VertexArray(3, 4, m3g::VertexArray::FLOAT));
    // All the weight is on each vertex's first bone. The bone indices are left as the new array
    // holds them, and the test counts on these being 0, the only entry in a palette of one.
    float const full[4] = {1, 0, 0, 0};
    for (int v = 0; v < 3; ++v)
        weights->set(v, 1, full);
    m3g::Transform bone;
    bone.postTranslate(0, 5, 0);
    midp::array<m3g::Transform*> palette(1);
    palette[0] = &bone;
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    buildProgram(vertices, appearance);
    // Does what draw() does, but through the render overload that takes bone indices, weights and
    // a palette.
    auto skinnedDraw = [&] {
        renderer->pushModelTransform(&identity);
        renderer->render(vertices, indices, weights, palette, triangle, appearance, 1);
        renderer->popModelTransform();
    };
    skinnedDraw();
    std::vector<GlCall> const pointers = context.gl.callsTo("glVertexAttribPointer");
    ASSERT_FALSE(pointers.empty());
    // Slot 0, three floats per vertex, with stride 0, which tells GL the values are tightly
    // packed.
    EXPECT_EQ(pointers[0].ints, (std::vector<long long>{0, 3, GL_FLOAT, GL_FALSE, 0}));
    // Element 1 is the y of vertex 0. The array is read straight after the first draw, before
    // another skinned draw can touch it.
    auto const* skinned = static_cast<float const*>(pointers[0].pointers[0]);
    EXPECT_EQ(skinned[1], 5.0f);  // the bone lifts every vertex by 5
    context.gl.clear();
    skinnedDraw();
    EXPECT_EQ(context.gl.count("glVertexAttribPointer"), 0);
    renderer->bind(768, 1024);
    context.gl.clear();
    skinnedDraw();
    // Only the positions are due again, as these vertices have no other arrays.
    EXPECT_EQ(context.gl.count("glVertexAttribPointer"), 1);
}

TEST_F(OpenGLES20RendererTest, TwoBoneMeshDrawsBlendedPositionsWithItsRestNormals) {
    auto* vertices = new VertexBuffer();
    // Vertices 1 and 2 rest at the same point, so any difference between them after skinning comes
    // from their bone weights alone.
    vertices->setPositions(testsupport::floatArray(3, {1, 0, 0, 3, 0, 0, 3, 0, 0}), 1, nullptr);
    std::vector<float> const normals = {0, 1, 0, 1, 0, 0, 0, 0, 1};
    vertices->setNormals(testsupport::floatArray(3, normals));
    testsupport::SkinnedArm arm(vertices);
    // Pose: the upper bone moves up 1, the lower bone turns 90 degrees about z at its joint.
    arm.upper->setTranslation(0, 1, 0);
    // The joint lies at x = 2: vertex 2 is 1 to the right of it at rest, and a quarter turn puts
    // it 1 above, at (2, 1, 0). The lower bone also follows the upper one's move, which adds the
    // further 1 in y.
    arm.lower->setOrientation(90, 0, 0, 1);

    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    buildProgram(vertices, appearance);
    renderer->pushModelTransform(&identity);
    // The bone transforms are fetched after the pose is set, so the palette reflects it.
    renderer->render(vertices, arm.mesh->getSkinIndices(), arm.mesh->getSkinWeights(),
                     arm.mesh->getBoneTransforms(), triangle, appearance, 1);
    renderer->popModelTransform();

    // Filed by slot, so the checks below do not depend on the order in which the arrays are set.
    std::map<long long, GlCall> bySlot;
    for (GlCall const& call : context.gl.callsTo("glVertexAttribPointer"))
        bySlot[call.ints[0]] = call;
    ASSERT_TRUE(bySlot.count(0) && bySlot.count(1));
    // Vertex 0: (1, 0, 0) moved up 1. Vertex 2: (3, 0, 0) turned about the joint is (2, 1, 0),
    // then moved up 1. Vertex 1: halfway between (3, 1, 0) and (2, 2, 0).
    std::vector<float> const expected = {1, 1, 0, 2.5f, 1.5f, 0, 2, 2, 0};
    auto const* positions = static_cast<float const*>(bySlot[0].pointers[0]);
    // Compared with a tolerance because the quarter turn goes through floating-point rotation and
    // need not land exactly on whole numbers.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(positions[i], expected[i], 1e-5f) << "value " << i;
    // Only positions are blended: the normals reach GL as the mesh holds them at rest.
    EXPECT_EQ(bySlot[1].ints, (std::vector<long long>{1, 3, GL_FLOAT, GL_FALSE, 12}));
    // A stride of 12 is three 4-byte floats, so the nine values of the three normals lie one after
    // another and can be compared as a block.
    auto const* drawnNormals = static_cast<float const*>(bySlot[1].pointers[0]);
    EXPECT_EQ(std::vector<float>(drawnNormals, drawnNormals + 9), normals);
}

TEST_F(OpenGLES20RendererTest, BufferObjectArraysAreOffsetsExceptInSkinnedDraws) {
    // 40 vertices of 20 bytes: more than the 256 bytes kept in client memory.
    ReferenceCountedPointer<m3g::Mesh> mesh(
        new m3g::Mesh(makeVertices(40, false, {0}), new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0),
                      new Appearance()));
    mesh->commit();
    VertexBuffer const* vertices = mesh->getVertexBuffer();
    // Guards the rest of the test: with buffer object 0 the vertices would still be in client
    // memory and the offsets below would mean nothing.
    ASSERT_NE(vertices->getBufferObject(), 0);
    buildProgram(vertices, mesh->getAppearance(0));
    draw(vertices, mesh->getIndexBuffer(0), mesh->getAppearance(0));
    std::vector<GlCall> pointers = context.gl.callsTo("glVertexAttribPointer");
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[1].ints[0], 5);
    // With a buffer bound, the pointer argument is a byte offset. Each 20-byte vertex starts with
    // three position floats, 12 bytes, and the unit 0 coordinates follow them.
    EXPECT_EQ(pointers[1].pointers[0], reinterpret_cast<void const*>(12));
    std::vector<GlCall> const binds = context.gl.callsTo("glBindBuffer");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].ints,
              (std::vector<long long>{GL_ARRAY_BUFFER, vertices->getBufferObject()}));
    // Unbound once the arrays are set, so a later client address is not taken for an offset. The
    // attributes keep the buffer that was bound when they were set.
    EXPECT_EQ(binds[1].ints, (std::vector<long long>{GL_ARRAY_BUFFER, 0}));

    // The skinned positions are in client memory, so the other arrays are given by address.
    ReferenceCountedPointer<m3g::VertexArray> indices(
        new m3g::VertexArray(40, 4, m3g::VertexArray::BYTE));
    ReferenceCountedPointer<m3g::VertexArray> weights(
        new m3g::VertexArray(40, 4, m3g::VertexArray::FLOAT));
    midp::array<m3g::Transform*> palette(1);
    palette[0] = &identity;
    context.gl.clear();
    renderer->pushModelTransform(&identity);
    renderer->render(vertices, indices, weights, palette, mesh->getIndexBuffer(0),
                     mesh->getAppearance(0), 1);
    renderer->popModelTransform();
    pointers = context.gl.callsTo("glVertexAttribPointer");
    ASSERT_EQ(pointers.size(), 2u);
    // GL reads either the bound buffer or client memory for each pointer call. The coordinates
    // therefore come from the vertex array's own data, still there after the commit, and no buffer
    // is bound at all.
    EXPECT_EQ(pointers[1].pointers[0], vertices->getTexCoords(0, nullptr)->getData());
    EXPECT_EQ(context.gl.count("glBindBuffer"), 0);
}

// Follows one draw with a hand-written shader: its program is used in place of a generated one,
// and it receives the model, view and scaled world transforms while g_World is uploaded for it.
TEST_F(OpenGLES20RendererTest, CustomShaderDrawsWithItsOwnProgramAndGetsTheTransforms) {
    auto* gl = static_cast<midp::GLES20*>(midp::OpenGLESManager::getGLES());
    ReferenceCountedPointer<RecordingShader> shader(new RecordingShader(gl));
    std::vector<GlCall> const slots = context.gl.callsTo("glBindAttribLocation");
    // Recorded while the shader was being constructed, so this must be read before the record is
    // emptied. The three attributes are those KEY asks for, and normals take slot 1.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[1].text, "vs_Normals");
    EXPECT_EQ(slots[1].ints[1], 1);
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false, {0}));
    vertices->setNormals(new m3g::VertexArray(3, 3, m3g::VertexArray::BYTE));
    float const bias[3] = {0, 0, 1};
    vertices->setPositions(new m3g::VertexArray(3, 3, m3g::VertexArray::FLOAT), 2, bias);
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    appearance->setTexture(0, makeTexture(Texture2D::FUNC_REPLACE));
    appearance->setCustomShader(shader);
    // Makes a generated program current first, so that the NO_KEY seen after the draw is a real
    // change.
    m3g::OpenGLES20ShaderSupport::getInstance()->bindProgram(0x1000);
    m3g::Transform moved;
    moved.postTranslate(10, 0, 0);
    context.gl.clear();
    renderer->pushModelTransform(&moved);
    renderer->render(vertices, triangle, appearance, 1);
    renderer->popModelTransform();
    EXPECT_EQ(shader->binds, 1);
    // Once a custom program is in use, no generated key may count as current. Otherwise the next
    // ordinary draw with that key would skip its program switch and run with the custom shader.
    EXPECT_EQ(m3g::OpenGLES20ShaderSupport::getInstance()->getCurrentKey(),
              m3g::OpenGLES20ShaderSupport::NO_KEY);
    EXPECT_EQ(context.gl.callsTo("glUseProgram").at(0).ints[0], shader->binding.program);
    testsupport::Matrix const model = testsupport::matrixOf(moved);
    EXPECT_EQ(shader->boundModel, model);
    // g_World gets the model transform; the shader's scaled world also has the positions'
    // scale and bias.
    std::vector<GlCall> const matrices = context.gl.callsTo("glUniformMatrix4fv");
    ASSERT_GE(matrices.size(), 2u);
    EXPECT_EQ(matrices[0].ints[0], shader->binding.worldLocation);
    // Element 12 is the x translation in column-major order. The positions' scale and bias are not
    // part of this matrix.
    EXPECT_EQ(matrices[0].floats[12], 10.0f);
    // Row by row: x becomes 2x + 10 from the scale and the model's move, y becomes 2y, and z
    // becomes 2z + 1 from the scale and the bias.
    EXPECT_EQ(shader->scaledWorld,
              (testsupport::Matrix{2, 0, 0, 10, 0, 2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1}));
    EXPECT_EQ(shader->view, testsupport::matrixOf(identity));
    EXPECT_EQ(context.gl.count("glDrawArrays"), 1);
}

// A failed program has to be remembered as failed. Two draws ask for it, but the error is printed
// once, so the second neither links again nor draws.
TEST_F(OpenGLES20RendererTest, ProgramThatFailsToLinkLeavesItsDrawsOut) {
    context.gl.setLinkStatus(false);
    context.gl.setInfoLog("no");
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, true));
    ReferenceCountedPointer<IndexBuffer> triangle(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    // Started before the first draw because that is when the program is built and the message
    // written.
    testing::internal::CaptureStderr();
    draw(vertices, triangle, appearance);
    draw(vertices, triangle, appearance);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Shader linkage error!\nno\n");
    EXPECT_EQ(context.gl.count("glDrawArrays"), 0);
    // The draws are given up before any vertex array is set, not just before the final draw call.
    EXPECT_EQ(context.gl.count("glVertexAttribPointer"), 0);
}

// Renders three frames of the probe scene and follows the values GL has been given, noting any
// call that sets what is already in force.
TEST(OpenGLES20RendererState, AFrameSendsNoStateTheCacheAlreadyHolds) {
    RecordingGlContext context(true);
    testsupport::LoadedScene scene(testsupport::loadBytes(testsupport::writeProbeScene()));
    m3g::World* world = scene.as<m3g::World>(0, m3g::ClassID::WORLD);
    ASSERT_NE(world, nullptr);
    ReferenceCountedPointer<m3gview::ViewTarget> target(new m3gview::ViewTarget());
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    // What GL holds after each call that reached it.
    std::map<std::string, std::vector<long long>> held;
    std::vector<std::string> repeated;
    // Turns each call into a key for the piece of state and a list for its value, then compares it
    // with the last value held under that key. The first call for a key is only stored, since
    // there is nothing to compare it with.
    context.gl.onCall([&](GlCall const& call) {
        std::string key = call.name;
        std::vector<long long> value = call.ints;
        // Floats are kept as whole thousandths so they fit in the same integer list as the other
        // arguments.
        for (float f : call.floats)
            value.push_back(static_cast<long long>(f * 1000));
        // Enable and disable share a key per capability, with true or false as the value. Keyed by
        // call name, an enable after a disable would wrongly look like a repeat.
        if (call.name == "glEnable" || call.name == "glDisable") {
            key = "capability " + std::to_string(call.ints[0]);
            value = {call.name == "glEnable"};
        } else if (call.name == "glEnableVertexAttribArray" ||
                   call.name == "glDisableVertexAttribArray") {
            key = "array " + std::to_string(call.ints[0]);
            value = {call.name == "glEnableVertexAttribArray"};
        } else if (call.name != "glBlendFunc" && call.name != "glDepthMask" &&
                   call.name != "glColorMask" && call.name != "glCullFace" &&
                   call.name != "glFrontFace" && call.name != "glPolygonOffset" &&
                   call.name != "glUseProgram" && call.name != "glActiveTexture" &&
                   call.name != "glViewport") {
            // Other calls are passed over. Uniforms, for one, belong to a program, so sending
            // equal values to two programs is no repeat.
            return;
        }
        auto it = held.find(key);
        if (it != held.end() && it->second == value)
            repeated.push_back(key);
        held[key] = value;
    });
    // Several frames are needed to catch state sent again at a frame's start or when the target is
    // bound, as the held values carry over from one frame to the next.
    for (int frame = 0; frame < 3; ++frame) {
        world->animate(frame * 100);
        g3d->bindTarget(target);
        g3d->setViewport(0, 0, 768, 1024);
        g3d->render(world);
        g3d->releaseTarget();
    }
    EXPECT_EQ(repeated, std::vector<std::string>{});
    // Shows that the frames really drew something, more than four draws a frame on average; an
    // empty scene would have no repeats either.
    EXPECT_GT(context.gl.count("glDrawElements") + context.gl.count("glDrawArrays"), 12);
}
