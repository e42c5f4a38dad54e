// The GL view shows the key window's views over each frame it presents, under both APIs, and
// recomposes frames in which another displayable is current (the game paints nothing).
#include "microedition/Canvas.h"
#include "microedition/Displayable.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/EAGLView.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "support/GameFolders.h"
#include "support/MesaGl.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

using midp::EAGLView;
using midp::ReferenceCountedPointer;
using Rgba = std::array<uint8_t, 4>;

namespace {

// Clears through GL directly and ignores the Graphics argument, so a green pixel in a frame can
// only be the canvas's own picture with no view over it.
class GreenCanvas : public midp::Canvas {
public:
    void paint(midp::Graphics*) override {
        platform::gl().glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        platform::gl().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// Adds nothing to Displayable and is not a Canvas, so making it current leaves the display with
// nothing to call for painting.
class PlainScreen : public midp::Displayable {};

}  // namespace

TEST(EAGLViewOverlay, TheKeyWindowsViewsShowOverEveryPresentedFrame) {
    for (char const* api : {"OpenGLES2", "OpenGLES1"}) {
        testsupport::GameFolders folders;
        platform::Value info = platform::Value::dictionary();
        info.set("EAGLRenderingAPI", api);
        platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                    platform::PropertyListFormat::Xml);
        // The view chooses its API from the bundle information during initWithFrame, so the new
        // Info.plist has to be written and reloaded before the view is set up.
        platform::reloadBundleInfo();
        testsupport::UiScreen screen;
        auto box = std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 100, 100});
        box->setBackgroundColor(platform::ui::Color::rgb(0, 0, 255));
        screen.window->addSubview(box);
        screen.driver->settle();

        EAGLView view;
        ASSERT_TRUE(view.initWithFrame({0, 0, 768, 1024})) << api;
        midp::DisplayIPhone* display = view.getDisplay();
        ReferenceCountedPointer<GreenCanvas> canvas(new GreenCanvas());
        display->showNotify();
        display->setCurrent(canvas);
        canvas->repaint();
        canvas->serviceRepaints();
        std::vector<uint8_t> frame = view.getDrawable()->landscapeFrame();
        // The box covers 0 to 100 on both axes, so (50, 50) shows its blue and (500, 500) the
        // canvas's green.
        EXPECT_EQ(testsupport::landscapePixel(frame, 50, 50), (Rgba{0, 0, 255, 255})) << api;
        EXPECT_EQ(testsupport::landscapePixel(frame, 500, 500), (Rgba{0, 255, 0, 255})) << api;

        // A screen that is not a canvas: frames go on, the game paints none.
        ReferenceCountedPointer<PlainScreen> plain(new PlainScreen());
        display->setCurrent(plain);
        box->setFrame({500, 400, 100, 100});
        screen.driver->settle();
        // serviceRepaints makes no frame unless a repaint is pending, so one is requested first,
        // even with an empty area.
        display->repaint(0, 0, 0, 0);
        display->serviceRepaints();
        frame = view.getDrawable()->landscapeFrame();
        // The box now covers x 500 to 600 and y 400 to 500. Its old place must be green again
        // although no canvas painted: the overlay goes over the game's last picture and leaves no
        // trace in it.
        EXPECT_EQ(testsupport::landscapePixel(frame, 50, 50), (Rgba{0, 255, 0, 255})) << api;
        EXPECT_EQ(testsupport::landscapePixel(frame, 550, 450), (Rgba{0, 0, 255, 255})) << api;
        display->setCurrent(nullptr);
        view.releaseContext();
    }
}
