/*
 * Sets up a display and its 2D back end over a Mesa context or a recording GL table, and gives
 * tests the means to check what was drawn. With Mesa, frame() presents the surface and returns its
 * pixels; with the recorder, DrawCapture follows the pointer calls and copies out the vertices at
 * each glDrawArrays. The GL interface and the g_usingGLES20 flag are process-wide: the constructor
 * sets them and the destructor clears them, so the lives of two screens must not overlap.
 */
#include "support/GlesScreen.h"

#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/GraphicsIPhoneGLES11.h"
#include "microedition/iphone/GraphicsIPhoneGLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Graphics3D.h"
#include "platform/gl/PngWriter.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>

namespace testsupport {

// The casts are unchecked: gl must be the implementation that belongs to api.
midp::GraphicsIPhoneGLES* makeGraphicsGLES(platform::GlesApi api, midp::DisplayIPhone* display,
                                           midp::GLES* gl) {
    if (api == platform::GlesApi::ES1_1)
        return new midp::GraphicsIPhoneGLES11(display, static_cast<midp::GLES11*>(gl));
    return new midp::GraphicsIPhoneGLES20(display, static_cast<midp::GLES20*>(gl));
}

// m_ok turns true only on the last line, so each early return leaves a screen that reports failure
// and may have no display or graphics.
GlesScreen::GlesScreen(platform::GlesApi api, Backing backing) : m_api(api) {
    bool const es20 = api == platform::GlesApi::ES2_0;
    if (backing == Backing::Recording) {
        m_recorder = std::make_unique<RecordingGl>();
    } else {
        m_context = makeCurrentContext(api);
        if (!m_context)
            return;
    }
    m_gles.reset(es20 ? static_cast<midp::GLES*>(midp::GLES::InstanceCachedGLES20())
                      : static_cast<midp::GLES*>(midp::GLES::InstanceCachedGLES11()));
    midp::OpenGLESManager::setGLES(m_gles.get());
    m3g::g_usingGLES20 = es20;
    if (backing == Backing::Mesa) {
        m_drawable =
            std::make_unique<platform::HeadlessDrawable>(api, platform::ColorFormat::RGBA8);
        if (makeViewFramebuffer(*m_gles, *m_drawable) == 0)
            return;
    }
    m_display = new midp::DisplayIPhone(platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT, nullptr);
    m_canvas = new PlainCanvas();
    m_display->setCurrent(m_canvas);
    m_display->showNotify();
    m_graphics = makeGraphicsGLES(api, m_display, m_gles.get());
    if (!m_graphics)
        return;
    m_display->setGraphics(m_graphics);
    m_graphics->bind2D();
    // Drops the calls made by the setup, bind2D included, so that a test finds only its own.
    if (m_recorder)
        m_recorder->clear();
    m_ok = true;
}

// The order matters: the back end goes while its GL interface still exists, the manager forgets
// that interface before it is deleted, and the context goes last because GL objects can only be
// released while it lives. The display is null when construction stopped early.
GlesScreen::~GlesScreen() {
    if (m_display) {
        m_display->setCurrent(nullptr);
        m_display->setGraphics(nullptr);
    }
    m_graphics = nullptr;
    m_canvas = nullptr;
    m_display = nullptr;
    midp::OpenGLESManager::setGLES(nullptr);
    m3g::g_usingGLES20 = false;
    m_gles.reset();
    m_drawable.reset();
    m_context.reset();
}

std::vector<uint8_t> GlesScreen::frame() {
    if (!m_drawable || !m_drawable->present())
        return {};
    std::vector<uint8_t> landscape = m_drawable->landscapeFrame();
    // To look at what a test drew: SKYVAULT_TEST_FRAMES=<folder> keeps each frame as a PNG.
    char const* folder = std::getenv("SKYVAULT_TEST_FRAMES");
    ::testing::TestInfo const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (folder && *folder && test) {
        // Counts over the whole process, so several frames of one test get different file names.
        static int s_frames = 0;
        std::string name = std::string(test->test_suite_name()) + "." + test->name() + "-" +
                           std::to_string(++s_frames);
        // Parameterized tests have slashes in their names, which would otherwise be taken as
        // folders in the path.
        std::replace(name.begin(), name.end(), '/', '_');
        platform::writePng(std::string(folder) + "/" + name + ".png", platform::LANDSCAPE_WIDTH,
                           platform::LANDSCAPE_HEIGHT, landscape);
    }
    return landscape;
}

void GlesScreen::clearToBlack() {
    platform::GlFunctions const& gl = platform::gl();
    // glClear is confined to the scissor box while the test is enabled, so it is switched off here
    // and switched on again only if it was on.
    GLboolean scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scissor)
        gl.glEnable(GL_SCISSOR_TEST);
}

// The callback keeps this pointer, so the capture must stay at its address for as long as the
// recorder makes calls.
DrawCapture::DrawCapture(RecordingGl& gl) {
    gl.onCall([this](GlCall const& call) { onCall(call); });
}

namespace {

// Appends size floats per vertex, unscaled: a short of 32767 becomes 32767.0. Null data, as when
// no pointer was set since the last draw, adds nothing.
void readVertices(int size, int type, int stride, void const* data, int first, int count,
                  std::vector<float>& out) {
    if (!data)
        return;
    int const componentBytes = type == GL_FLOAT ? 4 : type == GL_SHORT ? 2 : 1;
    // In GL a stride of 0 means tightly packed: two shorts per vertex give a step of 4 bytes, so
    // vertex 3 starts at byte 12.
    int const step = stride ? stride : size * componentBytes;
    auto const* bytes = static_cast<uint8_t const*>(data);
    for (int v = first; v < first + count; ++v) {
        for (int c = 0; c < size; ++c) {
            uint8_t const* at = bytes + v * step + c * componentBytes;
            float value = 0;
            if (type == GL_FLOAT) {
                // Copied rather than dereferenced, since a vertex inside a byte buffer need not be
                // aligned for its type.
                std::memcpy(&value, at, 4);
            } else if (type == GL_SHORT) {
                int16_t s = 0;
                std::memcpy(&s, at, 2);
                value = s;
            } else {
                value = static_cast<int8_t>(*at);
            }
            out.push_back(value);
        }
    }
}

}  // namespace

void DrawCapture::onCall(GlCall const& call) {
    // Size and type sit at first and first + 1, and the stride is the last integer. That serves
    // both call shapes: glVertexAttribPointer has the attribute index in front, hence source(1),
    // and may carry its normalized flag before the stride.
    auto source = [&call](int first) {
        return Source{static_cast<int>(call.ints.at(first)),
                      static_cast<int>(call.ints.at(first + 1)), static_cast<int>(call.ints.back()),
                      call.pointers.at(0)};
    };
    if (call.name == "glVertexPointer") {
        m_positions = source(0);
    } else if (call.name == "glTexCoordPointer") {
        m_texels = source(0);
    } else if (call.name == "glVertexAttribPointer") {
        if (call.ints.at(0) == 0)
            m_positions = source(1);
        else if (call.ints.at(0) == 5)
            m_texels = source(1);
    } else if (call.name == "glDrawArrays") {
        CapturedDraw draw;
        draw.mode = static_cast<int>(call.ints.at(0));
        int const first = static_cast<int>(call.ints.at(1));
        int const count = static_cast<int>(call.ints.at(2));
        readVertices(m_positions.size, m_positions.type, m_positions.stride, m_positions.data,
                     first, count, draw.positions);
        readVertices(m_texels.size, m_texels.type, m_texels.stride, m_texels.data, first, count,
                     draw.texels);
        // Forgotten after each draw, so a later draw without texels does not read the earlier
        // array, whose memory may be gone.
        m_positions = {};
        m_texels = {};
        m_draws.push_back(std::move(draw));
    }
}

// Alpha is not compared. With a tolerance of 8, a channel of 247 matches 255 and 246 does not.
bool pixelNear(std::array<uint8_t, 4> const& pixel, std::array<int, 3> const& rgb, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - rgb[i]) > tolerance)
            return false;
    }
    return true;
}

}  // namespace testsupport
