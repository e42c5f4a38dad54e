/*
 * Drives the GL view from its set-up in initWithFrame to a presented frame, with a fresh
 * Info.plist for each configuration. The API and colour format are read from that file while the
 * view is set up, so the file, and any replacement drawable factory, must be in place first. The
 * factory, the current GLES object and the static display are shared by the whole process, which
 * is why tests that install a factory also remove it. A serviced repaint then runs from the canvas
 * through GL to the drawable, whose landscape picture is read back.
 */
#include "microedition/Canvas.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/GLES.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Graphics3D.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/GameFolders.h"
#include "support/MesaGl.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <optional>

using midp::EAGLView;
using midp::ReferenceCountedPointer;

namespace {

// An empty optional leaves its key out of the file altogether, which is how the tests reach the
// view's defaults. The reload at the end is needed because the bundle information would otherwise
// still be that of the previous case.
void writeInfo(testsupport::GameFolders const& folders, std::optional<std::string> api,
               std::optional<std::string> format) {
    platform::Value info = platform::Value::dictionary();
    if (api)
        info.set("EAGLRenderingAPI", *api);
    if (format)
        info.set("EAGLColorFormat", *format);
    platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                platform::PropertyListFormat::Xml);
    platform::reloadBundleInfo();
}

// Fills the whole surface with one colour, straight through GL as the built-in canvas does.
class ClearingCanvas : public midp::Canvas {
public:
    void paint(midp::Graphics*) override {
        platform::gl().glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        platform::gl().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// Counts the frames the view presents.
class CountingDrawable : public platform::HeadlessDrawable {
public:
    // The count is held by reference because the view owns the drawable, while the test has to
    // read the number. The integer must therefore outlive the view, so it is declared before it.
    CountingDrawable(platform::GlesApi api, platform::ColorFormat format, int& presents)
        : HeadlessDrawable(api, format), m_presents(presents) {}
    bool present() override {
        ++m_presents;
        return HeadlessDrawable::present();
    }

private:
    int& m_presents;
};

}  // namespace

TEST(EAGLView, RenderingApiComesFromTheBundle) {
    struct Case {
        std::optional<std::string> api;
        int major;
        int minor;
    };
    // Only the exact text OpenGLES2 selects 2.0. A missing key and an unknown name such as Vulkan
    // both fall back to 1.1 instead of failing the set-up.
    Case const cases[] = {
        {"OpenGLES2", 2, 0}, {"OpenGLES1", 1, 1}, {std::nullopt, 1, 1}, {"Vulkan", 1, 1}};
    for (Case const& c : cases) {
        testsupport::GameFolders folders;
        writeInfo(folders, c.api, std::nullopt);
        EAGLView view;
        ASSERT_TRUE(view.initWithFrame({0, 0, 768, 1024})) << c.api.value_or("none");
        EXPECT_EQ(view.getGLESMajorVersion(), c.major);
        EXPECT_EQ(view.getGLESMinorVersion(), c.minor);
        EXPECT_EQ(view.getGL()->getGLESVersion(), c.major);
        // The 3D engine's flag and the GLES manager are globals, so each new view must overwrite
        // what the previous case left there.
        EXPECT_EQ(m3g::g_usingGLES20.load(), c.major == 2);
        EXPECT_EQ(midp::OpenGLESManager::getGLES(), view.getGL());
        EXPECT_EQ(view.getWidth(), 768);
        EXPECT_EQ(view.getHeight(), 1024);
        ASSERT_NE(view.getDisplay(), nullptr);
        EXPECT_EQ(midp::DisplayIPhone::getStaticDisplay(), view.getDisplay());
        EXPECT_EQ(view.getDisplay()->getWidth(), 768);
        // Set-up alone does not make the view valid; it takes the first layout pass to do so.
        EXPECT_FALSE(view.isValid());
        view.layoutSubviews();
        EXPECT_TRUE(view.isValid());
    }
}

TEST(EAGLView, ColourFormatComesFromTheBundle) {
    struct Case {
        std::optional<std::string> format;
        platform::ColorFormat expected;
    };
    // The two fallbacks differ: a missing key gives RGB565, while an unknown name gives RGBA8.
    Case const cases[] = {{std::nullopt, platform::ColorFormat::RGB565},
                          {"RGB565", platform::ColorFormat::RGB565},
                          {"RGBA8", platform::ColorFormat::RGBA8},
                          {"Other", platform::ColorFormat::RGBA8}};
    for (Case const& c : cases) {
        testsupport::GameFolders folders;
        writeInfo(folders, "OpenGLES2", c.format);
        // Starts empty so that a factory that was never called fails the comparison below instead
        // of matching by chance.
        std::optional<platform::ColorFormat> asked;
        // The factory is asked during initWithFrame, so it is installed before that call. It
        // captures locals of this loop by reference and must not stay installed after they are
        // gone.
        EAGLView::setDrawableFactory([&](platform::GlesApi api, platform::ColorFormat format) {
            asked = format;
            return std::make_unique<platform::HeadlessDrawable>(api, format);
        });
        EAGLView view;
        // A plain expectation, not an assertion, so that a failed set-up still reaches the line
        // that removes the factory.
        EXPECT_TRUE(view.initWithFrame({0, 0, 768, 1024}));
        EAGLView::setDrawableFactory(nullptr);
        EXPECT_EQ(asked, c.expected);
    }
}

TEST(EAGLView, ServicedRepaintDrawsPresentsAndShowsTheFrameInLandscape) {
    for (char const* api : {"OpenGLES2", "OpenGLES1"}) {
        testsupport::GameFolders folders;
        writeInfo(folders, api, "RGBA8");
        int presents = 0;
        EAGLView::setDrawableFactory([&](platform::GlesApi gles, platform::ColorFormat format) {
            return std::make_unique<CountingDrawable>(gles, format, presents);
        });
        EAGLView view;
        ASSERT_TRUE(view.initWithFrame({0, 0, 768, 1024}));
        EAGLView::setDrawableFactory(nullptr);
        midp::DisplayIPhone* display = view.getDisplay();
        ReferenceCountedPointer<ClearingCanvas> canvas(new ClearingCanvas());
        display->showNotify();
        display->setCurrent(canvas);
        EXPECT_EQ(canvas->getWidth(), 1024);  // shown means landscape
        // The canvas has been made current but has not asked for a repaint. Becoming current must
        // not count as a request, or the first count would already be 1.
        display->serviceRepaints();           // nothing pending: no frame
        EXPECT_EQ(presents, 0);
        canvas->repaint();
        canvas->serviceRepaints();
        EXPECT_EQ(presents, 1);
        EXPECT_FALSE(display->isRepaintPending());
        std::vector<uint8_t> const frame = view.getDrawable()->landscapeFrame();
        EXPECT_EQ(testsupport::landscapePixel(frame, 0, 0),
                  (std::array<uint8_t, 4>{255, 0, 0, 255}));
        // The opposite corner of the 1024 by 768 picture. With both corners red, the portrait
        // surface was turned and filled out to its edges.
        EXPECT_EQ(testsupport::landscapePixel(frame, 1023, 767),
                  (std::array<uint8_t, 4>{255, 0, 0, 255}));
        // The canvas pointer is declared after the view and so is destroyed before it. The display
        // lets go of the canvas first, and the context is released before the next pass sets up
        // the other API.
        display->setCurrent(nullptr);
        view.releaseContext();
    }
}

TEST(EAGLView, IncompleteFramebufferFailsTheViewAndSaysWhy) {
    testsupport::GameFolders folders;
    writeInfo(folders, "OpenGLES2", std::nullopt);
    // Created before the view, so that the completeness check during set-up meets the status
    // chosen here.
    testsupport::RecordingGl recording;
    recording.setFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
    EAGLView view;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view.initWithFrame({0, 0, 768, 1024}));
    // The status is printed in hexadecimal: 8cd6 is GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, the
    // value set above.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "failed to make complete framebuffer object 8cd6"),
              std::string::npos);
    // A view that failed its set-up has no display, so callers must look at the result of
    // initWithFrame before using one.
    EXPECT_EQ(view.getDisplay(), nullptr);
}
