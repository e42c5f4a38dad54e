// The OpenGL ES 1.1 renderer on the recording GL: the fixed-function state an appearance
// becomes and when it is sent, clears, client arrays, matrices, processor skinning and the
// matrix-palette path the recording context offers (Mesa's does not).
#include "microedition/iphone/GLES11.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES11Renderer.h"
#include "support/Geometry.h"
#include "support/RenderInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using m3g::Appearance;
using m3g::CompositingMode;
using m3g::IndexBuffer;
using m3g::OpenGLES11Renderer;
using m3g::Texture2D;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::GlCall;
using testsupport::makeTexture;
using testsupport::makeVertices;
using testsupport::TestFog;

namespace {

using Ints = std::vector<long long>;

// Draws one triangle through a renderer on the recording GL and lets the tests inspect the calls
// made. The renderer remembers what it has sent and leaves out repeats until the next bind, so a
// test that expects a call has to use state that differs from the last draw, or bind again.
// SetUp's own calls are dropped from the record, so that counts and first entries belong to the
// test body.
class OpenGLES11RendererTest : public testing::Test {
protected:
    void SetUp() override {
        renderer = new OpenGLES11Renderer(2, gles11());
        renderer->bind(768, 1024);
        renderer->setProjectionAndViewTransform(&identity, &identity);
        gl.clear();
    }

    // The downcast holds only because the context member is made with false, which selects ES 1.1.
    static midp::GLES11* gles11() {
        return static_cast<midp::GLES11*>(midp::OpenGLESManager::getGLES());
    }

    // The model transform is pushed and popped around the render, so nothing stays on the stack
    // for the next draw. A null model means the identity.
    void draw(VertexBuffer const* vertices, m3g::AppearanceBase const* appearance, float alpha = 1,
              m3g::Transform const* model = nullptr) {
        renderer->pushModelTransform(model ? model : &identity);
        renderer->render(vertices, triangle, appearance, alpha);
        renderer->popModelTransform();
    }

    // Uses the fixture's index and weight arrays. Whether bones is empty decides the path: with
    // bones the skinning is done on the processor, with none the draw takes the matrix palette
    // where GL has one.
    void skinnedDraw(VertexBuffer const* vertices, midp::array<m3g::Transform*> const& bones,
                     m3g::AppearanceBase const* appearance) {
        renderer->pushModelTransform(&identity);
        renderer->render(vertices, skinIndices, skinWeights, bones, triangle, appearance, 1);
        renderer->popModelTransform();
    }

    // How many calls to the name had the capability (or array) as first argument.
    int countWith(char const* name, long long first) {
        int n = 0;
        // Calls without integer arguments are passed over before ints[0] is read.
        for (GlCall const& call : gl.callsTo(name))
            n += !call.ints.empty() && call.ints[0] == first ? 1 : 0;
        return n;
    }

    // The (name, first integer) of each call to any of the names, in order.
    std::vector<std::pair<std::string, long long>> sequence(std::set<std::string> const& names) {
        std::vector<std::pair<std::string, long long>> out;
        for (GlCall const& call : gl.calls()) {
            // A matching call without integers is listed with 0, so it still keeps its place in
            // the order.
            if (names.count(call.name))
                out.emplace_back(call.name, call.ints.empty() ? 0 : call.ints[0]);
        }
        return out;
    }

    // Declared before the renderer and the buffers, so it is built before them and destroyed after
    // them; SetUp takes the current GL from it. The reference below is bound to its member and has
    // to follow it.
    testsupport::RecordingGlContext context{false};
    testsupport::RecordingGl& gl = context.gl;
    m3g::Transform identity;
    ReferenceCountedPointer<OpenGLES11Renderer> renderer;
    // One triangle from vertex 0, so a draw needs vertices 0 to 2. It goes out through
    // glDrawArrays.
    ReferenceCountedPointer<IndexBuffer> triangle{new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0)};
    ReferenceCountedPointer<m3g::VertexArray> skinIndices{
        new m3g::VertexArray(3, 4, m3g::VertexArray::BYTE)};
    ReferenceCountedPointer<m3g::VertexArray> skinWeights{
        new m3g::VertexArray(3, 4, m3g::VertexArray::FLOAT)};
};

}  // namespace

TEST_F(OpenGLES11RendererTest, ATextureOnlyOnUnitOneEnablesUnitOneAndDisablesUnitZero) {
    // The list names the texture units that get coordinates, here only unit 1.
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false, {1}));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    appearance->setTexture(1, makeTexture());
    draw(vertices, appearance);
    auto const units = sequence({"glActiveTexture"});
    // glEnable names no unit; it acts on the one last made active. Since unit 1 is activated
    // first, the enable belongs to it and the disable that follows to unit 0.
    std::vector<Ints> toggles;
    for (GlCall const& call : gl.calls()) {
        if ((call.name == "glEnable" || call.name == "glDisable") && call.ints[0] == GL_TEXTURE_2D)
            toggles.push_back({call.name == "glEnable", call.ints[0]});
    }
    ASSERT_GE(units.size(), 2u);
    EXPECT_EQ(units[0].second, GL_TEXTURE1);
    EXPECT_EQ(toggles, (std::vector<Ints>{{1, GL_TEXTURE_2D}, {0, GL_TEXTURE_2D}}));
}

TEST_F(OpenGLES11RendererTest, AFogReusedIsNotSentAgainButTurnedBackOn) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    ReferenceCountedPointer<TestFog> fog(new TestFog(m3g::Fog::LINEAR, 2, 50, 0.5f, 0xFF336699));
    ReferenceCountedPointer<Appearance> first(new Appearance());
    ReferenceCountedPointer<Appearance> clear(new Appearance());
    ReferenceCountedPointer<Appearance> again(new Appearance());
    first->setFog(fog);
    again->setFog(fog);
    // Fog on, fog off, then the same fog again. GL keeps the parameters while fog is disabled, so
    // the third draw needs only the glEnable: two enables, one disable and one set of parameters
    // in all.
    draw(vertices, first);
    draw(vertices, clear);
    draw(vertices, again);
    ASSERT_EQ(gl.count("glFogx"), 1);
    EXPECT_EQ(gl.callsTo("glFogx")[0].ints, (Ints{GL_FOG_MODE, GL_LINEAR}));
    std::vector<float> colour = gl.callsTo("glFogfv").at(0).floats;
    // The colour is alpha, red, green, blue from the top byte down, so blue is 0x99 = 153 and 153
    // / 255 = 0.6.
    EXPECT_NEAR(colour.at(2), 0x99 / 255.0f, 1e-6);
    std::vector<GlCall> const values = gl.callsTo("glFogf");
    // Three values for the whole test: 2 and 50 for the linear range, and the density 0.5, which
    // is sent although a linear fog does not use it.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].floats, (std::vector<float>{2}));
    EXPECT_EQ(values[1].floats, (std::vector<float>{50}));
    EXPECT_EQ(values[2].floats, (std::vector<float>{0.5f}));
    EXPECT_EQ(countWith("glEnable", GL_FOG), 2);
    EXPECT_EQ(countWith("glDisable", GL_FOG), 1);
}

TEST_F(OpenGLES11RendererTest, AlphaThresholdsFromOneIn255TestGreaterOrEqual) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    struct Case {
        float threshold;
        bool tested;
    };
    // The limit is 1/255, about 0.00392. 0.0039 x 255 = 0.99 falls short and leaves the alpha test
    // off; 0.004 x 255 = 1.02 reaches it.
    for (Case c : {Case{0.0039f, false}, Case{0.004f, true}, Case{0.5f, true}}) {
        ReferenceCountedPointer<Appearance> appearance(new Appearance());
        appearance->setCompositingMode(new CompositingMode());
        appearance->getCompositingMode()->setAlphaThreshold(c.threshold);
        // Binding makes the renderer forget the state of the case before, and switching the alpha
        // test off by hand gives GL the same start. The clear then drops both from the record, so
        // the counts are the draw's alone.
        renderer->bind(768, 1024);
        gles11()->glDisable(GL_ALPHA_TEST);
        gl.clear();
        draw(vertices, appearance);
        if (c.tested) {
            ASSERT_EQ(gl.count("glAlphaFunc"), 1) << c.threshold;
            // The comparison is an integer argument and the threshold a float one, so they are
            // recorded in separate lists.
            EXPECT_EQ(gl.callsTo("glAlphaFunc")[0].ints, (Ints{GL_GEQUAL}));
            EXPECT_NEAR(gl.callsTo("glAlphaFunc")[0].floats.at(0), c.threshold, 1.0 / 65536);
            EXPECT_EQ(countWith("glEnable", GL_ALPHA_TEST), 1);
        } else {
            EXPECT_EQ(gl.count("glAlphaFunc"), 0) << c.threshold;
            EXPECT_EQ(countWith("glEnable", GL_ALPHA_TEST), 0) << c.threshold;
        }
    }
}

TEST_F(OpenGLES11RendererTest, ClearsInFixedPointAndStillClearDepthAfterWritesWereOff) {
    ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    // Alpha 0x80, red 0xFF, green 0x80, blue 0. In 16.16 fixed point 255 becomes 65536, and 128
    // becomes 128 x 65536 / 255 = 32896.5, cut to 32896. GL takes alpha last.
    background->setColor(static_cast<int>(0x80FF8000));
    renderer->clear(background);
    EXPECT_EQ(gl.callsTo("glClearColorx").at(0).ints, (Ints{65536, 32896, 0, 32896}));
    EXPECT_EQ(gl.callsTo("glClear").at(0).ints, (Ints{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}));

    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    ReferenceCountedPointer<Appearance> hidden(new Appearance());
    hidden->setCompositingMode(new CompositingMode());
    hidden->getCompositingMode()->setDepthWriteEnable(false);
    // This draw leaves depth writes off. glClear respects the depth mask, so without the
    // glDepthMask that the next clear sends first, the depth buffer would keep its old values.
    draw(vertices, hidden);
    gl.clear();
    background->setColorClearEnable(false);
    renderer->clear(background);
    EXPECT_EQ(gl.names(), (std::vector<std::string>{"glDepthMask", "glClear"}));
    EXPECT_EQ(gl.callsTo("glClear").at(0).ints, (Ints{GL_DEPTH_BUFFER_BIT}));

    gl.clear();
    // No background means opaque black: three zeros and an alpha of 0x10000, which is 1.0.
    renderer->clear(nullptr);
    EXPECT_EQ(gl.callsTo("glClearColorx").at(0).ints, (Ints{0, 0, 0, 0x10000}));
    // Colour clearing is still off from above, so now nothing is left to clear and GL is not
    // called.
    background->setDepthClearEnable(false);
    gl.clear();
    renderer->clear(background);
    EXPECT_TRUE(gl.names().empty());
}

TEST_F(OpenGLES11RendererTest, TexturesSetTheirEnvironmentBiasAndMatrix) {
    struct Case {
        int blending;
        long long mode;
    };
    Case const cases[] = {
        {Texture2D::FUNC_ADD, GL_ADD},         {Texture2D::FUNC_BLEND, GL_BLEND},
        {Texture2D::FUNC_DECAL, GL_DECAL},     {Texture2D::FUNC_MODULATE, GL_MODULATE},
        {Texture2D::FUNC_REPLACE, GL_REPLACE},
    };
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false, {0}));
    for (Case const& c : cases) {
        // A new appearance and texture for each mode, so that the renderer cannot skip the state
        // as already sent.
        ReferenceCountedPointer<Appearance> appearance(new Appearance());
        appearance->setTexture(0, makeTexture(c.blending));
        gl.clear();
        draw(vertices, appearance);
        ASSERT_EQ(gl.count("glTexEnvx"), 1);
        EXPECT_EQ(gl.callsTo("glTexEnvx")[0].ints,
                  (Ints{GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, c.mode}));
        GlCall const bias = gl.callsTo("glTexEnvf").at(0);
        EXPECT_EQ(bias.ints, (Ints{0x8500, 0x8501}));
        EXPECT_EQ(bias.floats, (std::vector<float>{-2}));
        // A texture without a transform gets a plain glLoadIdentity; the one moved below has its
        // matrix loaded instead.
        EXPECT_EQ(gl.count("glLoadIdentity"), 1);
    }
    ReferenceCountedPointer<Appearance> moved(new Appearance());
    moved->setTexture(0, makeTexture());
    moved->getTexture(0)->setTranslation(0.5f, 0.25f, 0);
    gl.clear();
    draw(vertices, moved);
    std::vector<GlCall> const loads = gl.callsTo("glLoadMatrixf");
    // Other matrices may be loaded in the same draw, so only the first load is looked at, which is
    // the texture's. Matrices are column-major, which puts the translation at 12 and 13.
    ASSERT_GE(loads.size(), 1u);
    EXPECT_EQ(loads[0].floats.at(12), 0.5f);
    EXPECT_EQ(loads[0].floats.at(13), 0.25f);
}

TEST_F(OpenGLES11RendererTest, ClientArraysSetUnitOneBeforeUnitZero) {
    auto* vertices = makeVertices(3, true, {1});
    vertices->setNormals(new m3g::VertexArray(3, 3, m3g::VertexArray::BYTE));
    ReferenceCountedPointer<VertexBuffer> held(vertices);
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    draw(vertices, appearance);
    // Both arrays are tightly packed: 4 colour bytes make a stride of 4 and 3 normal bytes a
    // stride of 3.
    EXPECT_EQ(gl.callsTo("glColorPointer").at(0).ints, (Ints{4, GL_UNSIGNED_BYTE, 4}));
    EXPECT_EQ(gl.callsTo("glNormalPointer").at(0).ints, (Ints{GL_BYTE, 3}));
    auto const order = sequence({"glClientActiveTexture", "glEnableClientState",
                                 "glDisableClientState", "glTexCoordPointer"});
    std::vector<std::pair<std::string, long long>> const expected = {
        {"glClientActiveTexture", GL_TEXTURE1},
        {"glEnableClientState", GL_TEXTURE_COORD_ARRAY},
        {"glTexCoordPointer", 2},
        {"glClientActiveTexture", GL_TEXTURE0},
        {"glDisableClientState", GL_TEXTURE_COORD_ARRAY},
    };
    ASSERT_GE(order.size(), expected.size());
    // Only the last five calls are compared, so other client state may be set before them. Ending
    // on unit 0 leaves it as the active client unit.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), order.end() - expected.size()));
    // The model-view matrix can scale normals, so GL is told to bring them back to unit length.
    EXPECT_EQ(countWith("glEnable", GL_NORMALIZE), 1);
}

TEST_F(OpenGLES11RendererTest, HalfPositionsAndThreeComponentColoursReachGLAsFloats) {
    // ES 1.1 takes no half floats for positions and only four components for colours, so both
    // arrays have to be converted before GL sees them.
    auto* vertices = new VertexBuffer();
    ReferenceCountedPointer<VertexBuffer> held(vertices);
    auto* positions = new m3g::VertexArray(3, 3, m3g::VertexArray::HALF);
    short const halves[9] = {0x3C00, 0x4000, 0, 0, 0, 0, 0, 0, 0};  // 1.0, 2.0, 0 ...
    positions->set(0, 3, halves);
    vertices->setPositions(positions, 1, nullptr);
    auto* colours = new m3g::VertexArray(3, 3, m3g::VertexArray::BYTE);
    // -1 is the byte 0xFF, read as unsigned 255 and so 1.0.
    signed char const bytes[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
    colours->set(0, 3, bytes);
    vertices->setColors(colours);
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    draw(vertices, appearance);
    GlCall const position = gl.callsTo("glVertexPointer").at(0);
    // Stride 0 means tightly packed floats: the pointer leads to a converted copy and not to the
    // array's own halves.
    EXPECT_EQ(position.ints, (Ints{3, GL_FLOAT, 0}));
    // The recorded pointer is read after the draw, so the renderer has to keep the converted
    // floats alive beyond it.
    auto const* xyz = static_cast<float const*>(position.pointers[0]);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[1], 2.0f);
    GlCall const colour = gl.callsTo("glColorPointer").at(0);
    EXPECT_EQ(colour.ints, (Ints{4, GL_FLOAT, 0}));
    auto const* rgba = static_cast<float const*>(colour.pointers[0]);
    // Two vertices of four floats each: the alpha that the array lacks is filled with 1.
    EXPECT_EQ(std::vector<float>(rgba, rgba + 8), (std::vector<float>{1, 0, 0, 1, 0, 1, 0, 1}));
}

TEST_F(OpenGLES11RendererTest, ModelViewIsViewTimesModelWithThePositionScaleAndBias) {
    m3g::Transform projection;
    projection.postScale(2, 3, 4);
    m3g::Transform view;
    view.postTranslate(0, 0, -10);
    // The projection is sent at once and does not wait for a draw.
    renderer->setProjectionAndViewTransform(&projection, &view);
    EXPECT_EQ(gl.callsTo("glLoadMatrixf").at(0).floats,
              (std::vector<float>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    auto* vertices = makeVertices(3, false);
    ReferenceCountedPointer<VertexBuffer> held(vertices);
    float const bias[3] = {1, 2, 3};
    // Scale and bias go into the matrix, so the position data can be sent as it is.
    vertices->setPositions(new m3g::VertexArray(3, 3, m3g::VertexArray::FLOAT), 2, bias);
    m3g::Transform model;
    model.postTranslate(5, 0, 0);
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    gl.clear();
    draw(vertices, appearance, 0.5f, &model);
    // The last load of the draw, column-major with the translation in its fourth column. A
    // position p becomes 2p + (1, 2, 3), then the model adds 5 to x and the view takes 10 from z,
    // which gives the translation (1 + 5, 2, 3 - 10) = (6, 2, -7) and leaves the scale 2 on the
    // diagonal.
    EXPECT_EQ(gl.callsTo("glLoadMatrixf").back().floats,
              (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 6, 2, -7, 1}));
    // The default colour (opaque white) takes the alpha factor.
    EXPECT_EQ(gl.callsTo("glColor4f").at(0).floats, (std::vector<float>{1, 1, 1, 0.5f}));
}

TEST_F(OpenGLES11RendererTest, TextureCoordinateScaleAndBiasWrapTheDrawOnTheTextureMatrix) {
    auto* vertices = makeVertices(3, false);
    ReferenceCountedPointer<VertexBuffer> held(vertices);
    float const bias[2] = {0.5f, 0.25f};
    vertices->setTexCoords(0, new m3g::VertexArray(3, 2, m3g::VertexArray::SHORT), 0.125f, bias);
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    draw(vertices, appearance);
    std::vector<std::string> names = gl.names();
    // The scale and bias are multiplied onto a pushed matrix, and the pop after the draw brings
    // back the texture's own matrix. Without it they would add up from draw to draw.
    auto const push = std::find(names.begin(), names.end(), "glPushMatrix");
    auto const drawAt = std::find(names.begin(), names.end(), "glDrawArrays");
    auto const pop = std::find(names.begin(), names.end(), "glPopMatrix");
    EXPECT_TRUE(push < drawAt && drawAt < pop);
    // GL applies the matrix multiplied last first, so the translation has to come before the scale
    // to give c x 0.125 + bias: a first coordinate of 4 becomes 4 x 0.125 + 0.5 = 1.
    EXPECT_EQ(gl.callsTo("glTranslatef").at(0).floats, (std::vector<float>{0.5f, 0.25f, 0}));
    EXPECT_EQ(gl.callsTo("glScalef").at(0).floats, (std::vector<float>{0.125f, 0.125f, 0.125f}));
}

TEST_F(OpenGLES11RendererTest, SkinnedDrawsWithBonesAreSkinnedOnTheProcessor) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    // The whole weight is on the first bone, and a zero second weight ends the blend there, so the
    // vertices move by 5 in y.
    float const full[4] = {1, 0, 0, 0};
    for (int v = 0; v < 3; ++v)
        skinWeights->set(v, 1, full);
    m3g::Transform bone;
    bone.postTranslate(0, 5, 0);
    midp::array<m3g::Transform*> palette(1);
    palette[0] = &bone;
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    skinnedDraw(vertices, palette, appearance);
    // GL gets the skinned copy as packed floats, whose second value is the moved y. The palette is
    // left alone although this context offers it.
    GlCall const pointer = gl.callsTo("glVertexPointer").at(0);
    EXPECT_EQ(pointer.ints, (Ints{3, GL_FLOAT, 0}));
    EXPECT_EQ(static_cast<float const*>(pointer.pointers[0])[1], 5.0f);
    EXPECT_EQ(gl.count("glCurrentPaletteMatrixOES"), 0);
    // The second draw has the same vertices, bones and appearance, so the pointer sent before
    // still serves.
    gl.clear();
    skinnedDraw(vertices, palette, appearance);
    EXPECT_EQ(gl.count("glVertexPointer"), 0);
}

TEST_F(OpenGLES11RendererTest, ASkinnedDrawWithoutBonesTakesThePaletteAndNothingAfterItKeepsIt) {
    // What follows depends on the extension, so the test stops here if the context does not offer
    // it.
    ASSERT_TRUE(renderer->hasMatrixPalette());
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    midp::array<m3g::Transform*> none(0);
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    skinnedDraw(vertices, none, appearance);
    EXPECT_EQ(gl.callsTo("glEnable").back().ints, (Ints{GL_MATRIX_PALETTE_OES}));
    gl.clear();
    draw(vertices, appearance);
    // An ordinary draw has to turn the palette off first. While it is on, GL transforms vertices
    // with the palette's matrices and not with the single model-view matrix that this draw loads.
    EXPECT_EQ(gl.callsTo("glDisable").at(0).ints, (Ints{GL_MATRIX_PALETTE_OES}));
    // Nor does a pass that ends on such a draw leave it on for the 2D drawing after it.
    skinnedDraw(vertices, none, appearance);
    gl.clear();
    renderer->release();
    EXPECT_EQ(gl.callsTo("glDisable").at(0).ints, (Ints{GL_MATRIX_PALETTE_OES}));
}

TEST_F(OpenGLES11RendererTest, WithoutThePaletteExtensionNoSkinnedDrawTouchesThePalette) {
    // As on Mesa: the palette entry points are missing there, so a call would crash.
    gl.setExtensions("GL_OES_framebuffer_object GL_OES_rgb8_rgba8 GL_EXT_texture_lod_bias");
    // SetUp's renderer was made while the palette was offered, so a new one replaces it now that
    // the extension list has changed. It needs the same bind and transforms before it can draw.
    renderer = new OpenGLES11Renderer(2, gles11());
    ASSERT_FALSE(renderer->hasMatrixPalette());
    renderer->bind(768, 1024);
    renderer->setProjectionAndViewTransform(&identity, &identity);
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false));
    midp::array<m3g::Transform*> none(0);
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    gl.clear();
    // With no bones this draw would take the palette if there were one. Here it has to go out as a
    // plain draw, which the single glDrawArrays below shows.
    skinnedDraw(vertices, none, appearance);
    renderer->release();
    // The release above is included in these counts, since it is another place where the palette
    // is turned off after a skinned draw.
    EXPECT_EQ(countWith("glEnable", GL_MATRIX_PALETTE_OES), 0);
    EXPECT_EQ(countWith("glDisable", GL_MATRIX_PALETTE_OES), 0);
    EXPECT_EQ(countWith("glMatrixMode", GL_MATRIX_PALETTE_OES), 0);
    EXPECT_EQ(gl.count("glCurrentPaletteMatrixOES"), 0);
    EXPECT_EQ(gl.count("glDrawArrays"), 1);
}

TEST(OpenGLES11RendererPalette, EachBoneGetsTheModelViewTimesItsTransformScaledAndMoved) {
    testsupport::RecordingGlContext context(false);
    // The upload starts from GL's current model-view matrix, so the recording GL is given one to
    // report: the identity with a translation by (7, 8, 9).
    std::vector<float> const modelView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    context.gl.setFloat(GL_MODELVIEW_MATRIX, modelView);
    m3g::Transform first;
    m3g::Transform second;
    second.postTranslate(1, 2, 3);
    midp::array<m3g::Transform*> bones(2);
    bones[0] = &first;
    bones[1] = &second;
    // The scale comes first, then the three bias values; both bones get the same four numbers.
    float const scaleBias[4] = {2, 0.5f, 0.25f, 0.125f};
    m3g::uploadTransformPalette(&bones, scaleBias, 2,
                                static_cast<midp::GLES11*>(midp::OpenGLESManager::getGLES()));
    EXPECT_EQ(context.gl.callsTo("glEnable").at(0).ints, (Ints{GL_MATRIX_PALETTE_OES}));
    // Each bone has its own palette slot, numbered from 0, so entry 1 of the lists below belongs
    // to the second bone.
    std::vector<GlCall> const current = context.gl.callsTo("glCurrentPaletteMatrixOES");
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[1].ints, (Ints{1}));
    std::vector<GlCall> const loads = context.gl.callsTo("glLoadMatrixf");
    ASSERT_EQ(loads.size(), 2u);
    // A slot starts from the model-view matrix and is multiplied by the bone, the bias and the
    // scale. With the bias outside the scale, a position at the origin under the second bone ends
    // at (7, 8, 9) + (1, 2, 3) + (0.5, 0.25, 0.125) = (8.5, 10.25, 12.125).
    EXPECT_EQ(loads[0].floats, modelView);
    std::vector<GlCall> const bonesSent = context.gl.callsTo("glMultMatrixf");
    ASSERT_EQ(bonesSent.size(), 2u);
    EXPECT_EQ(bonesSent[1].floats,
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    EXPECT_EQ(context.gl.callsTo("glTranslatef").at(1).floats,
              (std::vector<float>{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(context.gl.callsTo("glScalef").at(1).floats, (std::vector<float>{2, 2, 2}));
}

TEST_F(OpenGLES11RendererTest, SameAppearanceTwiceSendsItsStateOnceUntilTheNextPass) {
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(3, false, {0}));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    appearance->setTexture(0, makeTexture());
    appearance->setCompositingMode(new CompositingMode());
    appearance->getCompositingMode()->setBlending(CompositingMode::ALPHA);
    draw(vertices, appearance);
    EXPECT_EQ(gl.count("glTexEnvx"), 1);
    EXPECT_EQ(gl.count("glBlendFunc"), 1);
    // From here on only the second draw is counted. Appearance and vertices are as the renderer
    // last sent them, so none of the calls listed below may be repeated.
    gl.clear();
    draw(vertices, appearance);
    for (char const* name :
         {"glTexEnvx", "glBlendFunc", "glEnable", "glDisable", "glVertexPointer"})
        EXPECT_EQ(gl.count(name), 0) << name;
    // A bind starts a new pass. Other drawing may have changed GL's state in between, so the
    // renderer cannot rely on what it sent before and sends the texture environment and the
    // pointers again.
    renderer->bind(768, 1024);
    gl.clear();
    draw(vertices, appearance);
    EXPECT_EQ(gl.count("glTexEnvx"), 1);
    EXPECT_EQ(gl.count("glVertexPointer"), 1);
}

TEST_F(OpenGLES11RendererTest, ViewportYIsFlippedAndDrawsPastTheVerticesAreLeftOut) {
    // GL counts y from the bottom of the surface: 1024 - 100 - 200 = 724.
    renderer->setViewport(0, 100, 768, 200);
    EXPECT_EQ(gl.callsTo("glViewport").at(0).ints, (Ints{0, 724, 768, 200}));
    // The triangle needs vertices 0 to 2 and there are only two, so the draw is left out before GL
    // could read past the arrays.
    ReferenceCountedPointer<VertexBuffer> vertices(makeVertices(2, false));
    ReferenceCountedPointer<Appearance> appearance(new Appearance());
    draw(vertices, appearance);
    EXPECT_EQ(gl.count("glDrawArrays"), 0);
}
