// The overlay on Mesa, under both APIs and colour formats: the kit's views appear over a GL
// frame the right way up in the landscape picture, only what changed is uploaded, a frame the
// game did not repaint is recomposed from the kept game frame, and GL state is left alone.
#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "platform/gl/HeadlessDrawable.h"
#include "platform/ui/OverlayRenderer.h"
#include "platform/ui/View.h"
#include "support/MesaGl.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using platform::ColorFormat;
using platform::GlesApi;
using platform::ui::Color;
using platform::ui::OverlayRenderer;
using platform::ui::Rect;
using platform::ui::View;
using testsupport::landscapePixel;

namespace {

using Rgba = std::array<uint8_t, 4>;

// One run of the suite: which GL API and colour format to use, and the name that ends up in the
// test's own name.
struct OverlayCase {
    GlesApi api;
    ColorFormat format;
    char const* name;
};

// Compares red, green and blue and ignores alpha. The tolerance is there for the 565 format, where
// red and blue have only 32 levels: 128 can come back as 123 or 132, both within 10. The bytes are
// promoted to int before the subtraction, so a negative difference is handled by abs.
bool near(Rgba pixel, std::array<int, 3> rgb, int tolerance = 10) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[static_cast<size_t>(i)] - rgb[static_cast<size_t>(i)]) > tolerance)
            return false;
    }
    return true;
}

// Sets up a current context, a drawable with its framebuffer and the renderer for one API and
// format. A test adds views, paints the game and calls frame, which takes the picture through the
// same steps as a real frame.
class OverlayRendererTest : public testing::TestWithParam<OverlayCase> {
protected:
    // The order matters: GL calls need a current context, the framebuffer is built on the
    // drawable, and the renderer comes last. A failed ASSERT leaves SetUp early, and the test body
    // is then not run.
    void SetUp() override {
        m_context = testsupport::makeCurrentContext(api());
        ASSERT_TRUE(m_context);
        // The cast gives both branches of the conditional the same pointer type, the base class
        // that m_gles owns.
        m_gles.reset(api() == GlesApi::ES1_1
                         ? static_cast<midp::GLES*>(midp::GLES::InstanceCachedGLES11())
                         : midp::GLES::InstanceCachedGLES20());
        m_drawable = std::make_unique<platform::HeadlessDrawable>(api(), GetParam().format);
        m_framebuffer = testsupport::makeViewFramebuffer(*m_gles, *m_drawable);
        ASSERT_NE(m_framebuffer, 0u);
        m_renderer = std::make_unique<OverlayRenderer>(api());
    }

    GlesApi api() const { return GetParam().api; }

    // The game's frame: the whole surface in one colour.
    void paintGame(float r, float g, float b) {
        // The surface is portrait, 768 wide and 1024 high, while views and the pixels read back
        // use landscape points, 1024 by 768.
        testsupport::drawRect(api(), 0, 0, 768, 1024, r, g, b);
    }

    // Composites and presents; the landscape picture.
    std::vector<uint8_t> frame(bool gamePainted) {
        // The views must be laid out and drawn before composite reads the overlay. The flag tells
        // the renderer whether the game has painted since the last frame; with false it has to
        // work from the game picture it kept.
        screen.driver->settle();
        m_renderer->composite(m_framebuffer, gamePainted);
        EXPECT_TRUE(m_drawable->present());
        return m_drawable->landscapeFrame();
    }

    // The window keeps the box on screen; the returned pointer is for tests that move, recolour or
    // remove it later.
    std::shared_ptr<View> addBox(Rect rect, Color color) {
        auto box = std::make_shared<View>(rect);
        box->setBackgroundColor(color);
        screen.window->addSubview(box);
        return box;
    }

    // Members are destroyed in reverse order, so the renderer goes first and the context only
    // after the GL objects that were made in it. Keep that in mind when moving or adding one.
    testsupport::UiScreen screen;
    std::unique_ptr<platform::EglContext> m_context;
    std::unique_ptr<midp::GLES> m_gles;
    std::unique_ptr<platform::HeadlessDrawable> m_drawable;
    GLuint m_framebuffer = 0;
    std::unique_ptr<OverlayRenderer> m_renderer;
};

// Boxes in two opposite corners would swap or leave the picture if it were flipped or turned. The
// probes sit on both sides of an edge: (99,49) is the last pixel of the red box and (100,50) is
// already the game's.
TEST_P(OverlayRendererTest, ViewsAppearOverTheGameTheRightWayUp) {
    addBox({0, 0, 100, 50}, Color::rgb(255, 0, 0));      // top left
    addBox({924, 718, 100, 50}, Color::rgb(0, 255, 0));  // bottom right
    addBox({400, 300, 200, 100}, Color::rgb(255, 255, 255, 0.5f));
    paintGame(0, 0, 1);
    std::vector<uint8_t> const picture = frame(true);
    EXPECT_TRUE(near(landscapePixel(picture, 2, 2), {255, 0, 0}));
    EXPECT_TRUE(near(landscapePixel(picture, 99, 49), {255, 0, 0}));
    EXPECT_TRUE(near(landscapePixel(picture, 100, 50), {0, 0, 255}));
    EXPECT_TRUE(near(landscapePixel(picture, 1021, 765), {0, 255, 0}));
    EXPECT_TRUE(near(landscapePixel(picture, 923, 717), {0, 0, 255}));
    // Half-transparent white over blue: red and green are 255 * 0.5 + 0 = 128, and blue is 255 *
    // 0.5 + 255 * 0.5 = 255.
    EXPECT_TRUE(near(landscapePixel(picture, 500, 350), {128, 128, 255}));  // blended
    EXPECT_TRUE(near(landscapePixel(picture, 700, 500), {0, 0, 255}));      // the game shows
    EXPECT_TRUE(m_renderer->lastStats().shown);
    EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(OverlayRendererTest, OnlyChangedRectanglesAreUploaded) {
    std::shared_ptr<View> const box = addBox({0, 0, 100, 100}, Color::rgb(255, 0, 0));
    paintGame(0, 0, 0);
    frame(true);
    EXPECT_EQ(m_renderer->lastStats().bytesUploaded, int64_t{1024} * 768 * 4);  // first: all
    paintGame(0, 0, 0);
    frame(true);
    // The game repainted but no view changed, so the overlay already held by GL is drawn again
    // without an upload.
    EXPECT_EQ(m_renderer->lastStats().bytesUploaded, 0);
    box->setBackgroundColor(Color::rgb(0, 255, 0));
    paintGame(0, 0, 0);
    std::vector<uint8_t> const picture = frame(true);
    // Only the box's own rectangle goes up, four bytes a pixel: 40,000 bytes against 3,145,728 for
    // the first frame.
    EXPECT_EQ(m_renderer->lastStats().bytesUploaded, 100 * 100 * 4);
    EXPECT_TRUE(near(landscapePixel(picture, 50, 50), {0, 255, 0}));
}

// Takes the overlay through its whole life over a still game: moved, unchanged, removed and
// finally absent. Each step relies on the frame left by the one before, so the order cannot be
// changed.
TEST_P(OverlayRendererTest, AFrameTheGameDidNotRepaintIsRecomposedFromTheKeptFrame) {
    std::shared_ptr<View> const box = addBox({0, 0, 100, 100}, Color::rgb(255, 0, 0));
    paintGame(0, 0, 1);
    frame(true);
    // Another displayable is current: the game paints nothing, the box moves.
    box->setFrame({500, 0, 100, 100});
    std::vector<uint8_t> picture = frame(false);
    // The box has left (0,0), and only the kept game frame can tell what belongs there; the blue
    // pixel below shows that it was put back.
    EXPECT_TRUE(m_renderer->lastStats().backdropRestored);
    EXPECT_TRUE(near(landscapePixel(picture, 50, 50), {0, 0, 255}));
    EXPECT_TRUE(near(landscapePixel(picture, 550, 50), {255, 0, 0}));
    // Nothing changed and nothing painted: the frame is left as it is.
    picture = frame(false);
    EXPECT_FALSE(m_renderer->lastStats().shown);
    EXPECT_TRUE(near(landscapePixel(picture, 550, 50), {255, 0, 0}));
    // The overlay goes away: the game's frame comes back whole.
    box->removeFromSuperview();
    picture = frame(false);
    // One more restore is needed after the last view goes, since the frame still shows the box at
    // its old place.
    EXPECT_TRUE(m_renderer->lastStats().backdropRestored);
    EXPECT_TRUE(near(landscapePixel(picture, 550, 50), {0, 0, 255}));
    // From then on nothing is drawn at all.
    paintGame(1, 1, 0);
    picture = frame(true);
    EXPECT_FALSE(m_renderer->lastStats().shown);
    EXPECT_TRUE(near(landscapePixel(picture, 550, 50), {255, 255, 0}));
}

// Checks that the kept part of the game frame grows when the views spread out. The first frame
// needs only the corner; the second has to cover from (0,0) to (900,700) although the game paints
// nothing in between.
TEST_P(OverlayRendererTest, OnlyTheBoxAroundTheViewsIsKeptAndRecomposed) {
    std::shared_ptr<View> const corner = addBox({0, 0, 100, 100}, Color::rgb(255, 0, 0));
    paintGame(0, 0, 1);
    frame(true);
    // With the game still, a view appears far away and the first one goes.
    std::shared_ptr<View> const other = addBox({800, 600, 100, 100}, Color::rgb(0, 255, 0));
    std::vector<uint8_t> picture = frame(false);
    EXPECT_TRUE(near(landscapePixel(picture, 50, 50), {255, 0, 0}));
    EXPECT_TRUE(near(landscapePixel(picture, 850, 650), {0, 255, 0}));
    // Inside the box around both views but under neither, so the game's blue has to show here.
    EXPECT_TRUE(near(landscapePixel(picture, 450, 350), {0, 0, 255}));
    corner->removeFromSuperview();
    picture = frame(false);
    EXPECT_TRUE(near(landscapePixel(picture, 50, 50), {0, 0, 255}));
    EXPECT_TRUE(near(landscapePixel(picture, 850, 650), {0, 255, 0}));
    other->setBackgroundColor(Color::rgb(255, 255, 255, 0.5f));
    picture = frame(false);
    // Over the earlier green the same white would give (128,255,128). The blue channel at 255
    // shows that the blend started from the game's frame and not from the last composed picture.
    EXPECT_TRUE(near(landscapePixel(picture, 850, 650), {128, 128, 255}));  // over the game again
}

// Sets GL state to values that differ from the defaults, composites once and compares. A renderer
// that merely reset state to defaults would fail here, which matters because code that caches GL
// state does not ask GL again.
TEST_P(OverlayRendererTest, TheStateTheEngineCachesIsLeftAsItWas) {
    addBox({0, 0, 100, 100}, Color::rgb(255, 0, 0));
    auto const& gl = platform::gl();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glEnable(GL_CULL_FACE);
    gl.glViewport(10, 20, 300, 400);
    gl.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    // Column by column, as GL expects: a scale of 2 and a translation by (1,2,3), so a modelview
    // reset to identity is noticed.
    float const matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    if (api() == GlesApi::ES1_1) {
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadMatrixf(matrix);
        // Leaves projection as the current mode, which is not the default, so the mode itself is
        // checked along with the matrix.
        gl.glMatrixMode(GL_PROJECTION);
        gl.glEnableClientState(GL_COLOR_ARRAY);
    }

    // The arrays start at zero, so an entry that one API does not fill compares equal on both
    // sides.
    struct Snapshot {
        GLint ints[12] = {};
        GLboolean flags[7] = {};
        GLfloat modelview[16] = {};
        bool operator==(Snapshot const& o) const {
            return std::equal(std::begin(ints), std::end(ints), std::begin(o.ints)) &&
                   std::equal(std::begin(flags), std::end(flags), std::begin(o.flags)) &&
                   std::equal(std::begin(modelview), std::end(modelview), std::begin(o.modelview));
        }
    };
    auto const snapshot = [&] {
        Snapshot s;
        gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &s.ints[0]);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.ints[1]);
        // Writes four values, ints[2] to ints[5], which is why the next entry is 6.
        gl.glGetIntegerv(GL_VIEWPORT, &s.ints[2]);
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.ints[6]);
        // ES 1.1 has one blend function, while ES 2.0 keeps separate ones for colour and alpha and
        // so has its own names for the query.
        gl.glGetIntegerv(api() == GlesApi::ES1_1 ? GL_BLEND_SRC : GL_BLEND_SRC_RGB, &s.ints[7]);
        gl.glGetIntegerv(api() == GlesApi::ES1_1 ? GL_BLEND_DST : GL_BLEND_DST_RGB, &s.ints[8]);
        gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.ints[9]);
        if (api() == GlesApi::ES1_1) {
            gl.glGetIntegerv(GL_MATRIX_MODE, &s.ints[10]);
            gl.glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
            s.flags[6] = gl.glIsEnabled(GL_COLOR_ARRAY);
        } else {
            gl.glGetIntegerv(GL_CURRENT_PROGRAM, &s.ints[10]);
        }
        s.flags[0] = gl.glIsEnabled(GL_BLEND);
        s.flags[1] = gl.glIsEnabled(GL_DEPTH_TEST);
        s.flags[2] = gl.glIsEnabled(GL_CULL_FACE);
        gl.glGetBooleanv(GL_COLOR_WRITEMASK, &s.flags[3]);
        return s;
    };
    // Taken before settle, so any GL state changed while the views are drawn would show up as well
    // as changes made by composite.
    Snapshot const before = snapshot();
    screen.driver->settle();
    m_renderer->composite(m_framebuffer, true);
    // Without this the comparison below would also pass if composite had drawn nothing.
    EXPECT_TRUE(m_renderer->lastStats().shown);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(OverlayRendererTest, NoOverlayTouchesNothing) {
    paintGame(0, 1, 0);
    std::vector<uint8_t> const picture = frame(true);
    EXPECT_FALSE(m_renderer->lastStats().shown);
    EXPECT_TRUE(near(landscapePixel(picture, 10, 10), {0, 255, 0}));
    // With no current overlay buffer at all, composite still has to run and leave the green frame
    // standing.
    platform::ui::OverlayBuffer::setCurrent(nullptr);
    EXPECT_TRUE(near(landscapePixel(frame(true), 10, 10), {0, 255, 0}));
}

// Each case runs all the tests above. The lambda turns the case's name into the test's suffix, so
// names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Apis, OverlayRendererTest,
    testing::Values(OverlayCase{GlesApi::ES2_0, ColorFormat::RGBA8, "ES20"},
                    OverlayCase{GlesApi::ES1_1, ColorFormat::RGBA8, "ES11"},
                    OverlayCase{GlesApi::ES1_1, ColorFormat::RGB565, "ES11Rgb565"},
                    OverlayCase{GlesApi::ES2_0, ColorFormat::RGB565, "ES20Rgb565"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
