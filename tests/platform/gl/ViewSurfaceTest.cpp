// The whole path on Mesa: a real context of each API, the view's framebuffer with the
// drawable's colour storage, a frame with markers, presentation and the landscape read-back.
#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using platform::ColorFormat;
using platform::GlesApi;
using platform::ViewDrawable;
using testsupport::landscapePixel;

namespace {

// One run of the whole path. The name becomes the end of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct SurfaceCase {
    GlesApi api;
    ColorFormat format;
    char const* name;
};

class ViewSurfaceTest : public testing::TestWithParam<SurfaceCase> {};

using Rgba = std::array<uint8_t, 4>;
// Channels are only 0 or 255, values that RGB565 keeps exactly, so the same colours can be
// compared for both formats without a tolerance. Alpha reads as 255 there too, since that format
// stores none.
Rgba const BLACK = {0, 0, 0, 255};
Rgba const RED = {255, 0, 0, 255};
Rgba const GREEN = {0, 255, 0, 255};

}  // namespace

TEST_P(ViewSurfaceTest, MarkersAppearWhereTheQuarterTurnPutsThem) {
    auto const [api, format, name] = GetParam();
    auto context = testsupport::makeCurrentContext(api);
    ASSERT_TRUE(context);
    // The cast gives both branches a common type; pointers to two sibling classes would not
    // convert to each other. The unique_ptr owns the object from here on.
    std::unique_ptr<midp::GLES> gles(
        api == GlesApi::ES1_1 ? static_cast<midp::GLES*>(midp::GLES::InstanceCachedGLES11())
                              : midp::GLES::InstanceCachedGLES20());
    EXPECT_EQ(gles->getGLESVersion(), context->majorVersion());
    platform::HeadlessDrawable drawable(api, format);
    EXPECT_TRUE(drawable.landscapeFrame().empty());
    GLuint const framebuffer = testsupport::makeViewFramebuffer(*gles, drawable);
    ASSERT_NE(framebuffer, 0u);

    auto const& gl = platform::gl();
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Red: 16 wide and 8 high at the GL origin. Green: a scissored clear of 8 x 4 at the
    // bottom right of the portrait surface.
    testsupport::drawRect(api, 0, 0, 16, 8, 1, 0, 0);
    gles->glEnable(GL_SCISSOR_TEST);
    // The box covers gx 760 to 767 and gy 0 to 3, ending exactly at the right edge of the 768
    // pixel wide surface. A clear ignores the viewport but obeys the scissor, so it paints just
    // this box without a shader or vertices.
    gl.glScissor(760, 0, 8, 4);
    gl.glClearColor(0, 1, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gles->glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(drawable.present());
    // Asked after present, so an error raised by the drawing or by the read-back would show up
    // here.
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint bound = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(framebuffer)) << "present keeps the view's binding";

    auto const frame = drawable.landscapeFrame();
    ASSERT_EQ(frame.size(), size_t{platform::LANDSCAPE_WIDTH} * platform::LANDSCAPE_HEIGHT * 4);
    // GL pixel (gx, gy) appears at landscape (1023 - gy, 767 - gx).
    EXPECT_EQ(landscapePixel(frame, 1023, 767), RED);
    // The far corner of the red block, GL pixel (15, 7), lands at (1023 - 7, 767 - 15) = (1016,
    // 752). The two black checks that follow lie one pixel beyond it to the left and above, so an
    // error of a single pixel is caught.
    EXPECT_EQ(landscapePixel(frame, 1016, 752), RED);
    EXPECT_EQ(landscapePixel(frame, 1015, 760), BLACK);
    EXPECT_EQ(landscapePixel(frame, 1020, 751), BLACK);
    EXPECT_EQ(landscapePixel(frame, 1023, 0), GREEN);
    // GL pixel (760, 3) lands at (1023 - 3, 767 - 760) = (1020, 7), the far corner of the green
    // block. Column 1019 and row 8 are the first ones outside it.
    EXPECT_EQ(landscapePixel(frame, 1020, 7), GREEN);
    EXPECT_EQ(landscapePixel(frame, 1019, 4), BLACK);
    EXPECT_EQ(landscapePixel(frame, 1021, 8), BLACK);
    EXPECT_EQ(landscapePixel(frame, 0, 0), BLACK);
    EXPECT_EQ(landscapePixel(frame, 512, 384), BLACK);
}

// Runs both APIs with both colour formats; the function at the end takes each test's suffix from
// its case.
INSTANTIATE_TEST_SUITE_P(
    Apis, ViewSurfaceTest,
    testing::Values(SurfaceCase{GlesApi::ES2_0, ColorFormat::RGBA8, "Es20Rgba8"},
                    SurfaceCase{GlesApi::ES2_0, ColorFormat::RGB565, "Es20Rgb565"},
                    SurfaceCase{GlesApi::ES1_1, ColorFormat::RGBA8, "Es11Rgba8"},
                    SurfaceCase{GlesApi::ES1_1, ColorFormat::RGB565, "Es11Rgb565"}),
    [](testing::TestParamInfo<SurfaceCase> const& info) { return std::string(info.param.name); });
