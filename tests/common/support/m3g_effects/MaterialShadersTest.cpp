// The reflection-map material: its program on the recording GL (texts, attribute slots,
// uniforms, what bind sets, link failures) and on Mesa under OpenGL ES 2.0, where it adds the
// reflection through the texture's transparent texels and leaves opaque ones alone.
#include "support/m3g_effects/MaterialShaders.h"

#include "microedition/iphone/GLES20.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "support/Geometry.h"
#include "support/GlesScreen.h"
#include "support/MesaGl.h"
#include "support/RenderInputs.h"
#include "support/RenderScenes.h"

#include <gtest/gtest.h>

using m3g::Appearance;
using m3g::Image2D;
using m3g::Texture2D;
using m3g::VertexArray;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::GlCall;

namespace {

using Ints = std::vector<long long>;

// A 2x2 image of one colour.
Image2D* plainImage(uint8_t r, uint8_t g, uint8_t b) {
    auto* image = new Image2D();
    // NO_MIPMAPS is left out here, unlike in the quad's texture below. The reflection map is
    // sampled with a mipmap minification filter, and OpenGL ES treats a texture that lacks levels
    // under such a filter as incomplete.
    image->set(Image2D::RGB, 2, 2);
    // Four texels of three bytes, all the same, so a test's result does not depend on where the
    // map is sampled.
    uint8_t const pixels[12] = {r, g, b, r, g, b, r, g, b, r, g, b};
    image->commit(pixels, sizeof pixels);
    return image;
}

// A 200x200 quad at the origin facing +z, with normals and unit 0 coordinates; its texture
// is 2x1 red, transparent on the left texel and opaque on the right, replacing the colour.
struct MaskedQuad {
    ReferenceCountedPointer<VertexBuffer> vertices{new VertexBuffer()};
    ReferenceCountedPointer<m3g::IndexBuffer> strip;
    ReferenceCountedPointer<Appearance> appearance{new Appearance()};

    MaskedQuad() {
        auto* positions = new VertexArray(4, 3, VertexArray::FLOAT);
        // Bottom left, bottom right, top left, top right: the order a triangle strip needs to
        // cover the square with two triangles.
        float const corners[12] = {-100, -100, 0, 100, -100, 0, -100, 100, 0, 100, 100, 0};
        positions->set(0, 4, corners);
        vertices->setPositions(positions, 1, nullptr);
        auto* normals = new VertexArray(4, 3, VertexArray::FLOAT);
        float const up[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        normals->set(0, 4, up);
        vertices->setNormals(normals);
        auto* coords = new VertexArray(4, 2, VertexArray::FLOAT);
        // s runs from 0 at x = -100 to 1 at x = 100. Scene x = -50 therefore has s = 0.25 and x =
        // 50 has s = 0.75, the centres of the two texels, which is why the Mesa test reads its
        // pixels there: filtering does not mix the texels at those points.
        float const st[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        coords->set(0, 4, st);
        vertices->setTexCoords(0, coords, 1, nullptr);
        midp::array<int> lengths(1);
        lengths[0] = 4;
        strip = new m3g::IndexBuffer(0, lengths, 0);

        auto* image = new Image2D();
        image->set(Image2D::RGBA | Image2D::NO_MIPMAPS, 2, 1);
        uint8_t const texels[8] = {255, 0, 0, 0, 255, 0, 0, 255};
        image->commit(texels, sizeof texels);
        auto* texture = new Texture2D(image);
        // Replacing takes alpha as well as colour from the texture, so the material sees the
        // texel's own alpha.
        texture->setBlending(Texture2D::FUNC_REPLACE);
        texture->setWrapping(Texture2D::WRAP_CLAMP, Texture2D::WRAP_CLAMP);
        appearance->setTexture(0, texture);
        appearance->setPolygonMode(new m3g::PolygonMode());
        // With culling off, the strip's winding cannot make the quad vanish.
        appearance->getPolygonMode()->setCulling(m3g::PolygonMode::CULL_NONE);
    }
};

class ReflectionMapShaderTest : public testing::Test {
protected:
    testsupport::RecordingGlContext context{true};
    // Must stay declared after the context it refers into, since members are initialised in
    // declaration order.
    testsupport::RecordingGl& gl = context.gl;

    int countWith(char const* name, long long first) {
        int n = 0;
        // Counts the recorded calls whose first integer argument matches; a call recorded without
        // integers is skipped before its first element is read.
        for (GlCall const& call : gl.callsTo(name))
            n += !call.ints.empty() && call.ints[0] == first ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ReflectionMapShaderTest, BuildsItsProgramFromTheKeyWithItsOwnCode) {
    // Construction alone compiles and links the program. No map is needed for that, only for
    // binding.
    ReferenceCountedPointer<ReflectionMapShader> shader(new ReflectionMapShader());
    std::vector<GlCall> const sources = gl.callsTo("glShaderSource");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_NE(sources[0].text.find("uniform highp mat4 g_WorldScaled;"), std::string::npos);
    EXPECT_NE(sources[0].text.find("attribute mediump vec3 vs_Normals;"), std::string::npos);
    EXPECT_NE(sources[0].text.find("\tv_PixelToCamera = (g_View * vec4("), std::string::npos);
    std::string const& pixel = sources[1].text;
    // The material's lines follow the texture step and come before the output.
    size_t const texture = pixel.find("\tcolour = tcol0;\n");
    // A missing reflection line would give npos, the largest size_t, and so fail the comparison
    // with the output's position.
    size_t const reflection = pixel.find("refcolour * (1.0 - colour.a)");
    size_t const output = pixel.find("gl_FragColor = colour;");
    ASSERT_NE(texture, std::string::npos);
    EXPECT_LT(texture, reflection);
    EXPECT_LT(reflection, output);

    std::vector<GlCall> const bound = gl.callsTo("glBindAttribLocation");
    std::vector<std::pair<long long, std::string>> slots;
    // glBindAttribLocation takes program, index and name, so integer 1 is the slot.
    for (GlCall const& call : bound)
        slots.emplace_back(call.ints.at(1), call.text);
    // Compares the whole list, so an additional attribute or a changed order fails too. The slots
    // have gaps: the first texture coordinates sit at 5, not 2.
    EXPECT_EQ(slots, (std::vector<std::pair<long long, std::string>>{
                         {0, "vs_Position"}, {1, "vs_Normals"}, {5, "vs_TexCoord0"}}));
    EXPECT_EQ(gl.count("glLinkProgram"), 1);
    EXPECT_EQ(gl.count("glValidateProgram"), 1);
    EXPECT_EQ(gl.count("glDeleteShader"), 2);
    std::vector<std::string> names;
    for (GlCall const& call : gl.callsTo("glGetUniformLocation"))
        names.push_back(call.text);
    // Only presence is checked; the program may look up further uniforms, in any order.
    for (char const* name : {"g_ReflectionSampler", "g_WorldScaled", "g_View", "g_CameraPos",
                             "g_ReflectionShaderParameters", "g_WorldViewProjection", "g_World",
                             "g_Texture0", "g_TextureTransform0", "g_UniformColour"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_NE(shader->getBinding().program, 0);
    EXPECT_EQ(shader->getBinding().key, 0x51011u);
    EXPECT_EQ(shader->getReflectionParameters()[0], 0.4f);
    // The second parameter scales the reflection. The Mesa test relies on this default of 1.0 for
    // its full-strength pixel before it sets 0.5.
    EXPECT_EQ(shader->getReflectionParameters()[1], 1.0f);
}

TEST_F(ReflectionMapShaderTest, BindSetsCameraMapOnUnitTwoAndParameters) {
    ReferenceCountedPointer<Image2D> map(plainImage(0, 255, 0));
    ReferenceCountedPointer<ReflectionMapShader> shader(new ReflectionMapShader(map));
    shader->setCameraPos(1, 2, 3);
    shader->setReflectionParameters(0.25f, 0.5f);
    // Drops the calls made by construction and the setters, so the at(0) lookups below can only
    // find what bind itself sent.
    gl.clear();
    m3g::Transform model;
    m3g::ShaderBinding* binding = shader->bind(model);
    // A usable material returns its own binding, not a copy, so the addresses are compared.
    ASSERT_EQ(binding, &shader->getBinding());
    EXPECT_EQ(gl.callsTo("glUseProgram").at(0).ints, (Ints{binding->program}));
    EXPECT_EQ(gl.callsTo("glUniform3fv").at(0).floats, (std::vector<float>{1, 2, 3}));
    // The last unit made active is checked because the glTexParameteri calls apply to the texture
    // bound on the active unit.
    EXPECT_EQ(gl.callsTo("glActiveTexture").back().ints, (Ints{GL_TEXTURE2}));
    EXPECT_EQ(countWith("glTexParameteri", GL_TEXTURE_2D), 4);
    std::vector<Ints> parameters;
    for (GlCall const& call : gl.callsTo("glTexParameteri"))
        parameters.push_back({call.ints.at(1), call.ints.at(2)});
    EXPECT_EQ(parameters, (std::vector<Ints>{{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                             {GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST},
                                             {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                             {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}));
    // The value sent is the unit's index, 2, and not the GL_TEXTURE2 constant; it has to agree
    // with the unit activated above.
    EXPECT_EQ(gl.callsTo("glUniform1i").at(0).ints.at(1), 2);
    EXPECT_EQ(gl.callsTo("glUniform2fv").at(0).floats, (std::vector<float>{0.25f, 0.5f}));

    m3g::Transform view;
    view.postTranslate(4, 5, 6);
    gl.clear();
    // Sends the matrix at once, with no second bind. glUniformMatrix4fv writes to the program in
    // use, which is the one the earlier bind selected.
    shader->setView(view);
    std::vector<float> const matrix = gl.callsTo("glUniformMatrix4fv").at(0).floats;
    // GL matrices are sent column by column, so elements 12 to 15 are the translation column: 4,
    // 5, 6 and 1.
    EXPECT_EQ(std::vector<float>(matrix.begin() + 12, matrix.end()),
              (std::vector<float>{4, 5, 6, 1}));
}

TEST_F(ReflectionMapShaderTest, WithoutAMapOrAProgramTheRendererDrawsWithoutTheMaterial) {
    ReferenceCountedPointer<ReflectionMapShader> shader(new ReflectionMapShader());
    EXPECT_FALSE(shader->isUsable());
    // Null is the sign to draw with the generated program instead. This shader's program did link,
    // so the absent map is the only cause.
    EXPECT_EQ(shader->bind(m3g::Transform()), nullptr);
    MaskedQuad quad;
    quad.appearance->setCustomShader(shader);
    ReferenceCountedPointer<m3g::OpenGLES20Renderer> renderer(new m3g::OpenGLES20Renderer(
        4, static_cast<midp::GLES20*>(midp::OpenGLESManager::getGLES())));
    renderer->bind(768, 1024);
    m3g::Transform identity;
    renderer->setProjectionAndViewTransform(&identity, &identity);
    // The generated program is built ahead, so the draw records only its own calls.
    m3g::OpenGLES20ShaderSupport::getInstance()->bindProgram(
        renderer->getShaderType(quad.vertices, quad.appearance));
    // Clearing after the generated program is bound keeps the material's construction and that
    // build out of the counts below.
    gl.clear();
    renderer->pushModelTransform(&identity);
    renderer->render(quad.vertices, quad.strip, quad.appearance, 1);
    renderer->popModelTransform();
    EXPECT_EQ(gl.count("glDrawElements") + gl.count("glDrawArrays"), 1);
    // Holds for zero calls as well, so the renderer may leave an already bound program in place.
    for (GlCall const& call : gl.callsTo("glUseProgram"))
        EXPECT_NE(call.ints.at(0), shader->getBinding().program);

    // A program that does not link leaves the material out the same way.
    gl.setLinkStatus(false);
    // The link status is set before this shader is built, because the constructor links. It gets a
    // map, so that the failed link is the only reason for it to be unusable.
    ReferenceCountedPointer<Image2D> map(plainImage(0, 255, 0));
    ReferenceCountedPointer<ReflectionMapShader> broken(new ReflectionMapShader(map));
    EXPECT_EQ(broken->getBinding().program, 0);
    EXPECT_FALSE(broken->isUsable());
    // The program that failed to link is deleted, and the binding keeps 0 in its place.
    EXPECT_EQ(gl.count("glDeleteProgram"), 1);
}

namespace {

// The quad drawn on Mesa under OpenGL ES 2.0 through the display's 2D back end; the landscape
// frame.
std::vector<uint8_t> drawQuad(testsupport::GlesScreen& screen, MaskedQuad& quad) {
    ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    // A parallel view 1024 high with aspect 0.75 is 768 wide, the same as the viewport set below,
    // so one scene unit covers one pixel and the quad covers 200 by 200.
    camera->setParallel(1024, 0.75f, 1, 1000);
    m3g::Transform cameraTransform;
    // The quad lies at z = 0, so it is 100 units in front of the camera and within the depth range
    // of 1 to 1000.
    cameraTransform.postTranslate(0, 0, 100);
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(screen.graphics());
    g3d->setViewport(0, 0, 768, 1024);
    g3d->setCamera(camera, &cameraTransform);
    g3d->clear(nullptr);
    m3g::Transform identity;
    g3d->render(quad.vertices, quad.strip, quad.appearance, &identity, -1, 1);
    // The target is released before the frame is read, since M3G only promises finished drawing
    // once it is released.
    g3d->releaseTarget();
    return screen.frame();
}

// The landscape pixel showing scene point (x, y).
std::array<uint8_t, 4> scenePixel(std::vector<uint8_t> const& frame, int x, int y) {
    // The landscape frame is the portrait viewport turned on its side: scene y selects the column
    // and scene x the row, each counted back from the last one, 1023 and 767.
    return testsupport::landscapePixel(frame, 1023 - testsupport::surfaceY(y),
                                       767 - testsupport::surfaceX(x));
}

}  // namespace

TEST(ReflectionMapShaderMesa, TheReflectionShowsThroughTransparentTexelsOnly) {
    testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa);
    ASSERT_TRUE(screen.ok());
    MaskedQuad quad;
    // Drawn before the material is attached, as the baseline for the comparisons below.
    std::vector<uint8_t> const plain = drawQuad(screen, quad);

    ReferenceCountedPointer<Image2D> map(plainImage(0, 255, 0));
    ReferenceCountedPointer<ReflectionMapShader> shader(new ReflectionMapShader(map));
    ASSERT_TRUE(shader->isUsable());
    quad.appearance->setCustomShader(shader);
    std::vector<uint8_t> const reflected = drawQuad(screen, quad);

    // Transparent texel: red plus the full green reflection, made opaque.
    EXPECT_EQ(scenePixel(plain, -50, 0), (std::array<uint8_t, 4>{255, 0, 0, 0}));
    // Red (255, 0, 0) plus green (0, 255, 0) times 1 - 0 at strength 1.0 gives (255, 255, 0).
    EXPECT_EQ(scenePixel(reflected, -50, 0), (std::array<uint8_t, 4>{255, 255, 0, 255}));
    // Opaque texel: no reflection.
    EXPECT_EQ(scenePixel(plain, 50, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // The factor 1 - alpha is 0 here, so the pixel must equal the plain one.
    EXPECT_EQ(scenePixel(reflected, 50, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // Half strength adds half the reflection.
    shader->setReflectionParameters(0.4f, 0.5f);
    // The appearance still holds the same shader object, so the changed parameter takes effect on
    // this draw without attaching it again.
    std::vector<uint8_t> const half = drawQuad(screen, quad);
    // 255 times 0.5 is 127.5; the tolerance of 2 allows for rounding on the way to the frame.
    EXPECT_NEAR(scenePixel(half, -50, 0)[1], 128, 2);

    // Without its map the material is left out: the quad draws as it did without it.
    shader->setReflectionMap(nullptr);
    std::vector<uint8_t> const unmapped = drawQuad(screen, quad);
    EXPECT_EQ(scenePixel(unmapped, -50, 0), scenePixel(plain, -50, 0));
    // GL keeps an error flag until it is read, so one check at the end covers the draws above.
    EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
