// Both OpenGL ES 2D back ends on Mesa: what they draw in landscape coordinates lands where
// the landscape picture of the portrait surface shows it.
#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/GraphicsIPhoneGLES11.h"
#include "microedition/iphone/GraphicsIPhoneGLES20.h"
#include "microedition/iphone/ImageIPhone.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/World.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"
#include "support/ImageProbe.h"
#include "support/MesaGl.h"
#include "support/RenderScenes.h"
#include "support/SceneLoading.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using midp::Graphics;
using midp::ImageIPhone;
using midp::ReferenceCountedPointer;
using platform::GlesApi;
using testsupport::GlesScreen;
using testsupport::landscapePixel;
using testsupport::pixelNear;

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb RED = {255, 0, 0};
constexpr Rgb GREEN = {0, 255, 0};
constexpr Rgb BLUE = {0, 0, 255};
constexpr Rgb WHITE = {255, 255, 255};

class GraphicsIPhoneGLESMesa : public ::testing::TestWithParam<GlesApi> {
protected:
    GlesScreen screen{GetParam(), GlesScreen::Backing::Mesa};
    midp::GraphicsIPhoneGLES* g = screen.graphics();
    std::vector<uint8_t> frame;

    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        screen.clearToBlack();
    }
    void shoot() { frame = screen.frame(); }
    // The landscape pixel (x, y) is the colour.
    ::testing::AssertionResult at(int x, int y, Rgb rgb, int tolerance = 8) {
        std::array<uint8_t, 4> const pixel = landscapePixel(frame, x, y);
        if (pixelNear(pixel, rgb, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(pixel[0])
                                             << " " << int(pixel[1]) << " " << int(pixel[2]);
    }
    // The box of landscape pixels within [x0, x1) x [y0, y1) whose red is above 128.
    testsupport::InkBox redBox(int x0, int y0, int x1, int y1) {
        return testsupport::landscapeInk(frame, 0, x0, y0, x1, y1);
    }
    // Text drawn at (x, y) reads as it was drawn: the ink of the text image lands at the
    // same place from the image's top-left corner, its line starting at the top edge.
    ::testing::AssertionResult textAt(int x, int y, testsupport::InkBox const& ink) {
        testsupport::InkBox const shown = redBox(x, y, x + 200, y + 40);
        bool const placed = std::abs(shown.left - (x + ink.left)) <= 1 &&
                            std::abs(shown.right - (x + ink.right)) <= 1 &&
                            std::abs(shown.bottom - (y + ink.bottom)) <= 1 &&
                            std::abs(shown.top - (y + ink.top)) <= 1 && shown.bottom < y + 10;
        if (placed)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "ink at x " << shown.left << ".." << shown.right << ", y " << shown.bottom << ".."
               << shown.top << " for the image at (" << x << ", " << y << ")";
    }
};

// A 32x32 picture in quarters: red top left, green top right, blue bottom left, white.
ImageIPhone* quarters() {
    platform::Bitmap picture{32, 32, std::vector<uint32_t>(32 * 32)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint32_t const colour =
                y < 16 ? (x < 16 ? 0xFFFF0000 : 0xFF00FF00) : (x < 16 ? 0xFF0000FF : 0xFFFFFFFF);
            picture.pixels[size_t(y) * 32 + x] = colour;
        }
    }
    return new ImageIPhone(picture);
}

// A 200x40 image of red text from its top-left corner, as the text system makes them, and
// the box of its ink.
ReferenceCountedPointer<midp::Image> redText(testsupport::InkBox* ink) {
    ReferenceCountedPointer<midp::Image> text(midp::Image::createImage(200, 40));
    {
        ReferenceCountedPointer<Graphics> pen(text->getGraphics());
        pen->setColor(255, 0, 0);
        pen->drawString(testsupport::str("Skyvault"), 4, 4, 0, 0);
    }
    *ink = testsupport::inkBox(*text, 128);
    return text;
}

}  // namespace

TEST_P(GraphicsIPhoneGLESMesa, RectanglesAndLinesLandInLandscape) {
    g->setColor(255, 0, 0);
    g->fillRect(100, 50, 200, 100);
    g->setColor(0, 255, 0);
    g->drawRect(400, 100, 100, 50);
    g->setColor(0, 0, 255);
    g->drawLine(600, 400, 800, 400);
    g->drawLine(900, 100, 900, 300);
    shoot();

    EXPECT_TRUE(at(100, 50, RED));
    EXPECT_TRUE(at(299, 149, RED));
    EXPECT_TRUE(at(99, 50, BLACK));
    EXPECT_TRUE(at(300, 50, BLACK));
    EXPECT_TRUE(at(100, 150, BLACK));
    EXPECT_TRUE(at(100, 49, BLACK));

    // The outline's four sides, and nothing inside.
    EXPECT_TRUE(at(450, 100, GREEN));
    EXPECT_TRUE(at(450, 150, GREEN));
    EXPECT_TRUE(at(400, 125, GREEN));
    EXPECT_TRUE(at(500, 125, GREEN));
    EXPECT_TRUE(at(450, 125, BLACK));

    // Lines light one pixel across (which of the two on either side of the end points'
    // pixel edge is the rasteriser's choice).
    EXPECT_TRUE(at(700, 400, BLUE) || at(700, 401, BLUE));
    EXPECT_TRUE(at(700, 398, BLACK));
    EXPECT_TRUE(at(700, 403, BLACK));
    EXPECT_TRUE(at(900, 200, BLUE) || at(901, 200, BLUE));
    EXPECT_TRUE(at(897, 200, BLACK));
}

TEST_P(GraphicsIPhoneGLESMesa, ImagesRegionsMirrorsAndClipsLandInLandscape) {
    ReferenceCountedPointer<ImageIPhone> image(quarters());
    g->drawImage(image, 200, 200, 0);
    g->drawRegion(image, 0, 0, 32, 32, Graphics::TRANS_MIRROR, 300, 200, 0);
    g->drawRegion(image, 16, 16, 16, 16, Graphics::TRANS_NONE, 400, 200, 0);
    g->setClip(500, 200, 16, 32);
    g->drawImage(image, 500, 200, 0);
    g->setClip(0, 0, 1024, 768);
    g->drawImage(image, 700, 300, Graphics::HCENTER | Graphics::VCENTER);
    shoot();

    EXPECT_TRUE(at(200, 200, RED));
    EXPECT_TRUE(at(231, 200, GREEN));
    EXPECT_TRUE(at(200, 231, BLUE));
    EXPECT_TRUE(at(231, 231, WHITE));
    EXPECT_TRUE(at(232, 200, BLACK));
    EXPECT_TRUE(at(200, 232, BLACK));

    EXPECT_TRUE(at(300, 200, GREEN));
    EXPECT_TRUE(at(331, 200, RED));
    EXPECT_TRUE(at(300, 231, WHITE));

    EXPECT_TRUE(at(400, 200, WHITE));
    EXPECT_TRUE(at(415, 215, WHITE));
    EXPECT_TRUE(at(416, 200, BLACK));

    EXPECT_TRUE(at(515, 231, BLUE));
    EXPECT_TRUE(at(516, 200, BLACK));

    EXPECT_TRUE(at(684, 284, RED));
    EXPECT_TRUE(at(715, 315, WHITE));
    EXPECT_TRUE(at(683, 284, BLACK));
}

TEST_P(GraphicsIPhoneGLESMesa, ImagesBlendPremultipliedAndShapesByTheirAlpha) {
    g->setColor(0, 0, 255);
    g->fillRect(0, 0, 400, 100);
    g->setColor(255, 0, 0, 128);
    g->fillRect(200, 10, 8, 8);
    // Half-covered white, premultiplied.
    platform::Bitmap half{8, 8, std::vector<uint32_t>(64, 0x80808080)};
    ReferenceCountedPointer<ImageIPhone> image(new ImageIPhone(half));
    g->drawImage(image, 10, 10, 0);
    // Shapes after an image keep its blend function until the next setup.
    g->fillRect(100, 10, 8, 8);
    g->bind2D();
    g->fillRect(300, 10, 8, 8);
    shoot();

    EXPECT_TRUE(at(202, 12, {128, 0, 127}, 3));
    EXPECT_TRUE(at(12, 12, {128, 128, 255}, 3));
    EXPECT_TRUE(at(102, 12, {255, 0, 127}, 3));
    EXPECT_TRUE(at(302, 12, {128, 0, 127}, 3));
}

TEST_P(GraphicsIPhoneGLESMesa, TextImagesShowTheRightWayUp) {
    testsupport::InkBox ink;
    ReferenceCountedPointer<midp::Image> text(redText(&ink));
    ASSERT_FALSE(ink.empty());
    g->drawImage(text, 300, 500, 0);
    shoot();

    EXPECT_TRUE(textAt(300, 500, ink));
}

TEST_P(GraphicsIPhoneGLESMesa, TranslationMovesDrawingAndEachPaintStartsAtZero) {
    g->setColor(255, 0, 0);
    g->fillRect(1000, 700, 1, 1);
    g->translate(30, 40);
    g->fillRect(0, 0, 10, 10);
    g->translate(500, 0);
    g->bind2D();
    g->setColor(0, 255, 0);
    g->fillRect(0, 0, 10, 10);
    shoot();

    EXPECT_TRUE(at(30, 40, RED));
    EXPECT_TRUE(at(0, 0, GREEN));
    EXPECT_TRUE(at(530, 40, BLACK));
}

TEST_P(GraphicsIPhoneGLESMesa, TwoDDrawingAroundThreeDPassesKeepsItsPlaceAndState) {
    testsupport::LoadedScene scene(testsupport::loadBytes(testsupport::writeProbeScene()));
    m3g::World* world = scene.as<m3g::World>(0, m3g::ClassID::WORLD);
    ASSERT_NE(world, nullptr);
    auto pass3D = [&](int time) {
        world->animate(time);
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g3d->bindTarget(g);
        g3d->setViewport(0, 0, 768, 1024);
        g3d->render(world);
        g3d->releaseTarget();
    };
    ReferenceCountedPointer<ImageIPhone> image(quarters());
    testsupport::InkBox ink;
    ReferenceCountedPointer<midp::Image> text(redText(&ink));

    // Between the passes, left of the second pass's clip and clear of the scene.
    pass3D(0);
    g->setColor(255, 0, 0);
    g->fillRect(20, 20, 60, 60);
    g->drawImage(image, 300, 100, 0);
    g->drawLine(420, 180, 520, 180);
    g->drawRegion(image, 0, 0, 32, 32, Graphics::TRANS_MIRROR, 420, 220, 0);
    g->drawImage(text, 380, 300, 0);
    g->setColor(0, 0, 255);
    g->fillRect(550, 350, 474, 418);
    // A clip set in 2D holds the next 3D pass in, its clear included.
    g->setClip(600, 400, 424, 368);
    pass3D(1000);
    g->setClip(0, 0, 1024, 768);
    g->setColor(0, 255, 0);
    g->fillRect(20, 700, 60, 60);
    g->drawImage(image, 400, 100, 0);
    g->drawLine(470, 400, 470, 480);
    g->drawRegion(image, 0, 0, 32, 32, Graphics::TRANS_MIRROR, 420, 520, 0);
    shoot();

    EXPECT_TRUE(at(50, 50, RED));
    EXPECT_TRUE(at(50, 730, GREEN));
    EXPECT_TRUE(at(300, 100, RED));
    EXPECT_TRUE(at(331, 131, WHITE));
    EXPECT_TRUE(at(400, 100, RED));
    EXPECT_TRUE(at(431, 131, WHITE));
    EXPECT_TRUE(at(470, 180, RED) || at(470, 181, RED));
    EXPECT_TRUE(at(470, 177, BLACK));
    EXPECT_TRUE(at(470, 440, GREEN) || at(471, 440, GREEN));
    EXPECT_TRUE(at(467, 440, BLACK));
    for (int y : {220, 520}) {
        EXPECT_TRUE(at(420, y, GREEN)) << y;
        EXPECT_TRUE(at(451, y, RED)) << y;
        EXPECT_TRUE(at(420, y + 31, WHITE)) << y;
        EXPECT_TRUE(at(452, y, BLACK)) << y;
    }
    EXPECT_TRUE(textAt(380, 300, ink));
    // The first pass: the probe scene's textured quad (its red texel at scene (-200, 300)).
    EXPECT_TRUE(at(211, 583, RED));
    // The second pass cleared and drew inside the clip only: its left square, black around.
    EXPECT_TRUE(at(575, 375, BLUE));
    EXPECT_TRUE(at(1000, 740, BLACK));
    EXPECT_TRUE(at(761, 583, {255, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Apis, GraphicsIPhoneGLESMesa,
                         ::testing::Values(GlesApi::ES1_1, GlesApi::ES2_0),
                         [](::testing::TestParamInfo<GlesApi> const& info) {
                             return info.param == GlesApi::ES1_1 ? "ES11" : "ES20";
                         });

namespace {

// Paints a red square at the landscape origin through the graphics the display hands it.
class SquareCanvas : public midp::Canvas {
public:
    void paint(Graphics* g) override {
        graphics = g;
        if (!g)
            return;
        g->setColor(255, 0, 0);
        g->fillRect(0, 0, 10, 10);
    }
    Graphics* graphics = nullptr;
};

}  // namespace

TEST(DisplayIPhoneBackEnd, TheCanvasPaintsThroughTheBackEndOfTheViewsVersion) {
    for (char const* api : {"OpenGLES1", "OpenGLES2"}) {
        testsupport::GameFolders folders;
        platform::Value info = platform::Value::dictionary();
        info.set("EAGLRenderingAPI", std::string(api));
        info.set("EAGLColorFormat", std::string("RGBA8"));
        platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                    platform::PropertyListFormat::Xml);
        platform::reloadBundleInfo();
        midp::EAGLView view;
        ASSERT_TRUE(view.initWithFrame({0, 0, 768, 1024}));
        midp::DisplayIPhone* display = view.getDisplay();
        ReferenceCountedPointer<SquareCanvas> canvas(new SquareCanvas());
        display->showNotify();
        display->setCurrent(canvas);
        canvas->repaint();
        canvas->serviceRepaints();
        ASSERT_NE(canvas->graphics, nullptr) << api;
        bool const es20 = std::string(api) == "OpenGLES2";
        EXPECT_EQ(dynamic_cast<midp::GraphicsIPhoneGLES20*>(canvas->graphics) != nullptr, es20);
        EXPECT_EQ(dynamic_cast<midp::GraphicsIPhoneGLES11*>(canvas->graphics) != nullptr, !es20);
        std::vector<uint8_t> const frame = view.getDrawable()->landscapeFrame();
        EXPECT_TRUE(pixelNear(landscapePixel(frame, 5, 5), RED)) << api;
        EXPECT_TRUE(pixelNear(landscapePixel(frame, 15, 15), BLACK)) << api;
        display->setCurrent(nullptr);
        view.releaseContext();
    }
}

TEST(GraphicsIPhoneGLES20Mesa, ASecondViewAfterTheFirstDiedDrawsTheSame) {
    // The stock programs of the first context die with it; the second must get its own.
    for (int view = 0; view < 2; ++view) {
        GlesScreen screen(GlesApi::ES2_0, GlesScreen::Backing::Mesa);
        ASSERT_TRUE(screen.ok());
        screen.clearToBlack();
        ReferenceCountedPointer<ImageIPhone> image(quarters());
        screen.graphics()->setColor(255, 0, 0);
        screen.graphics()->fillRect(20, 20, 40, 40);
        screen.graphics()->drawImage(image, 100, 20, 0);
        std::vector<uint8_t> const frame = screen.frame();
        EXPECT_TRUE(pixelNear(landscapePixel(frame, 40, 40), RED)) << "view " << view;
        EXPECT_TRUE(pixelNear(landscapePixel(frame, 131, 51), WHITE)) << "view " << view;
        EXPECT_TRUE(pixelNear(landscapePixel(frame, 80, 40), BLACK)) << "view " << view;
    }
}
