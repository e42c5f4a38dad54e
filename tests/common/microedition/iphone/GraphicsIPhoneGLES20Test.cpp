// The OpenGL ES 2.0 2D back end on the recording GL: its landscape projection, the stock
// programs it switches between, uniforms it holds back while a 3D pass owns the program, and
// where it parts ways with the ES 1.1 back end (region anchors, the 2D viewport).
#include "microedition/iphone/GraphicsIPhoneGLES20.h"
#include "microedition/iphone/GraphicsIPhoneShaderState.h"
#include "microedition/iphone/ImageIPhone.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/ShaderBinding.h"
#include "support/GlesScreen.h"

#include <gtest/gtest.h>

using platform::GlesApi;
using testsupport::DrawCapture;
using testsupport::GlCall;
using testsupport::GlesScreen;

namespace {

// Members build in declaration order and lean on each other: the screen brings up ES 2.0 on the
// recorder, and gl, g and capture all take hold of something it made, so screen must stay first.
class GraphicsIPhoneGLES20Test : public ::testing::Test {
protected:
    GlesScreen screen{GlesApi::ES2_0, GlesScreen::Backing::Recording};
    testsupport::RecordingGl& gl = screen.recorder();
    // The cast is unchecked and holds only because the screen was asked for ES2_0.
    midp::GraphicsIPhoneGLES20* g = static_cast<midp::GraphicsIPhoneGLES20*>(screen.graphics());
    DrawCapture capture{gl};

    // The stock programs are built ahead, so their warm-up draws stay out of the record.
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        stock(m3g::STOCK_2D_COLOUR);
        stock(m3g::STOCK_2D_TEXTURE);
        gl.clear();
        capture.clear();
    }

    m3g::ShaderBinding* stock(m3g::StockES2Shaders which) {
        return m3g::OpenGLES20ShaderSupport::getInstance()->getStockShader(which);
    }
    // The program of each glUseProgram that reached GL.
    std::vector<long long> programsUsed() {
        std::vector<long long> out;
        for (GlCall const& call : gl.callsTo("glUseProgram"))
            out.push_back(call.ints.at(0));
        return out;
    }
};

// Where the 2D matrix puts a landscape point, in surface pixels (y up).
std::pair<float, float> surfacePoint(float const* m, float x, float y) {
    // The matrix is column-major, so the translation sits in m[12] and m[13]; z is taken as 0 and
    // w as 1.
    float const cx = m[0] * x + m[4] * y + m[12];
    float const cy = m[1] * x + m[5] * y + m[13];
    // Clip space -1..1 spreads over 768 by 1024 pixels, so clip (1, 1) becomes (768, 1024).
    return {(cx + 1) * 384, (cy + 1) * 512};
}

midp::ImageIPhone* makeImage(int width, int height) {
    platform::Bitmap picture{width, height, std::vector<uint32_t>(size_t(width) * height, ~0u)};
    return new midp::ImageIPhone(picture);
}

}  // namespace

TEST_F(GraphicsIPhoneGLES20Test, TheProjectionTurnsLandscapeOntoThePortraitSurface) {
    g->fillRect(0, 0, 1, 1);
    struct Case {
        float x, y, sx, sy;
    };
    // Landscape x runs down the surface's y and landscape y down its x: sx = 768 - y and sy = 1024
    // - x, so (100, 50) lands on (718, 924).
    for (Case c : {Case{0, 0, 768, 1024}, Case{1024, 768, 0, 0}, Case{100, 50, 718, 924}}) {
        auto const [sx, sy] = surfacePoint(g->getWVP(), c.x, c.y);
        EXPECT_NEAR(sx, c.sx, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(sy, c.sy, 1e-3) << c.x << "," << c.y;
    }
    // The matrix went to the colour program, with the colour.
    m3g::ShaderBinding* colour = stock(m3g::STOCK_2D_COLOUR);
    // SetUp cleared the record after building the programs, so exactly one glUseProgram may appear
    // here.
    EXPECT_EQ(programsUsed(), (std::vector<long long>{colour->program}));
    std::vector<GlCall> const matrices = gl.callsTo("glUniformMatrix4fv");
    ASSERT_FALSE(matrices.empty());
    EXPECT_EQ(matrices.back().ints.at(0), colour->worldViewProjectionLocation);
    EXPECT_EQ(std::vector<float>(matrices.back().floats.end() - 16, matrices.back().floats.end()),
              std::vector<float>(g->getWVP(), g->getWVP() + 16));
    // The clip covers the target; the scissor test stays on.
    EXPECT_EQ(gl.callsTo("glScissor").back().ints, (std::vector<long long>{0, 0, 768, 1024}));
    for (GlCall const& call : gl.callsTo("glDisable"))
        EXPECT_NE(call.ints.at(0), GL_SCISSOR_TEST);
}

TEST_F(GraphicsIPhoneGLES20Test, ImagesSwitchToTheTextureProgramAndSetParametersOncePerImage) {
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(100, 30));
    g->drawImage(image, 0, 0, 0);
    g->drawImage(image, 10, 0, 0);
    g->fillRect(0, 0, 5, 5);
    m3g::ShaderBinding* colour = stock(m3g::STOCK_2D_COLOUR);
    m3g::ShaderBinding* texture = stock(m3g::STOCK_2D_TEXTURE);
    // The colour program comes first even though an image is drawn first, and the second image
    // adds no switch.
    EXPECT_EQ(programsUsed(),
              (std::vector<long long>{colour->program, texture->program, colour->program}));
    // Four parameters for two draws: the second draw of the same image must not set them again.
    EXPECT_EQ(gl.count("glTexParameteri"), 4);
    std::vector<GlCall> transforms;
    for (GlCall const& call : gl.callsTo("glUniformMatrix4fv")) {
        if (call.ints.at(0) == texture->textureTransformLocation(0))
            transforms.push_back(call);
    }
    ASSERT_EQ(transforms.size(), 1u);
    // Turns texel coordinates into the padded 128x32 texture: u = x / 128 and v = 30/32 - y / 32.
    // The image top, y = 0, gives 30/32 and y = 30 gives 0, because the first buffer row is the
    // picture's bottom.
    std::vector<float> const expected = {1.0f / 128, 0, 0, 0, 0, -1.0f / 32, 0, 0,
                                         0,          0, 1, 0, 0, 30.0f / 32, 0, 1};
    EXPECT_EQ(transforms[0].floats, expected);
    // Texel quads: positions and coordinates as 16-bit integers on attributes 0 and 5.
    ASSERT_EQ(capture.draws().size(), 3u);
    EXPECT_EQ(capture.draws()[1].texels, (std::vector<float>{0, 0, 0, 30, 100, 0, 100, 30}));
    // Shapes after an image keep the premultiplied blend.
    EXPECT_EQ(gl.callsTo("glBlendFunc").back().ints,
              (std::vector<long long>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(GraphicsIPhoneGLES20Test, RegionsAnchorOnTheWholeImageAndOnlyRegionsFollowTheViewport) {
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(64, 32));
    g->drawRegion(image, 8, 4, 20, 10, midp::Graphics::TRANS_NONE, 100, 100,
                  midp::Graphics::HCENTER | midp::Graphics::BOTTOM);
    ASSERT_EQ(capture.draws().size(), 1u);
    // Centring uses the image's 64 and the bottom anchor its 32, not the region's 20 and 10: x =
    // 100 - 32 = 68 and y = 100 - 32 = 68. The quad itself is still 20 by 10, ending at 88 and 78.
    EXPECT_EQ(capture.draws()[0].positions, (std::vector<float>{68, 68, 68, 78, 88, 68, 88, 78}));

    capture.clear();
    g->setViewport(100, 200, 1);
    g->fillRect(0, 0, 10, 20);
    g->drawRegion(image, 0, 0, 8, 8, midp::Graphics::TRANS_NONE, 0, 0, 0);
    ASSERT_EQ(capture.draws().size(), 2u);
    // The rectangle ignores the viewport and carries only a 0.375 pixel shift on both axes.
    EXPECT_EQ(
        capture.draws()[0].positions,
        (std::vector<float>{0.375f, 0.375f, 0.375f, 20.375f, 10.375f, 0.375f, 10.375f, 20.375f}));
    // The region starts at the viewport's (100, 200) and its 8 texels of width run towards lower
    // x, to 92, while y grows to 208.
    EXPECT_EQ(capture.draws()[1].positions,
              (std::vector<float>{100, 200, 92, 200, 100, 208, 92, 208}));
}

TEST_F(GraphicsIPhoneGLES20Test, ColourAndTranslationWaitWhileA3DPassOwnsTheProgram) {
    // The first fill sets up the 2D state, so the colour change after it goes straight to the
    // program.
    g->fillRect(0, 0, 1, 1);
    gl.clear();
    g->setColor(255, 0, 0);
    EXPECT_EQ(gl.count("glUniform4fv"), 1);

    midp::invalidateGraphicsIPhoneShaderState();
    gl.clear();
    g->setColor(0, 255, 0);
    g->translate(5, 5);
    EXPECT_EQ(gl.count("glUniform4fv"), 0);
    EXPECT_EQ(gl.count("glUniformMatrix4fv"), 0);

    g->bind2D();
    g->fillRect(0, 0, 1, 1);
    std::vector<GlCall> const colours = gl.callsTo("glUniform4fv");
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.back().floats, (std::vector<float>{0, 1, 0, 1}));
    EXPECT_FALSE(midp::g_invalidProgramState.load());
    // bind2D starts from zero translation, so the held (5, 5) is gone rather than sent late.
    EXPECT_EQ(g->getTranslateX(), 0);
}

TEST_F(GraphicsIPhoneGLES20Test, ChangedPixelsOfTheLastImageAreSentAgain) {
    midp::ReferenceCountedPointer<midp::ImageIPhone> image(makeImage(4, 4));
    g->drawImage(image, 0, 0, 0);
    // The image is already the last one drawn, so a back end that skipped all work for a repeated
    // image would show the old pixels; one upload per draw is expected.
    image->invalidate();
    g->drawImage(image, 0, 0, 0);
    EXPECT_EQ(gl.count("glTexSubImage2D"), 2);
}
