// The program run headless with its built-in canvas: the screenshot shows the 2D picture over
// the 3D scene the right way up, through the back end of either GL version the bundle asks for.
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

using Rgb = std::array<int, 3>;

// The landscape screenshot of a short headless run on a bundle asking for the GL version.
platform::Bitmap screenshot(testsupport::TempDir const& dir, char const* api) {
    platform::Value info = platform::Value::dictionary();
    info.set("CFBundleVersion", std::string("1.0"));
    info.set("EAGLRenderingAPI", std::string(api));
    info.set("EAGLColorFormat", std::string("RGBA8"));
    platform::writePropertyList(dir.file("bundle/Info.plist"), info,
                                platform::PropertyListFormat::Xml);
    int const status = testsupport::runProgram(
        SKYVAULT_PROGRAM,
        {"--headless", "--frames", "5", "--screenshot", dir.file("shot.png"), "--bundle",
         dir.file("bundle"), "--documents", dir.file("Documents"), "--caches", dir.file("Caches"),
         "--defaults", dir.file("UserDefaults.plist")},
        dir.file("out.txt"), dir.file("errors.txt"));
    EXPECT_EQ(status, 0) << testsupport::readFile(dir.file("errors.txt"));
    std::string const png = testsupport::readFile(dir.file("shot.png"));
    return platform::decodePng(reinterpret_cast<uint8_t const*>(png.data()), png.size());
}

struct Probe {
    int x;
    int y;
    Rgb colour;
    char const* what;
};

// Landscape pixels, y down, of the built-in canvas's picture.
Probe const PROBES[] = {
    {512, 4, {127, 178, 229}, "sky along the top"},
    {512, 720, {112, 120, 128}, "floor along the bottom"},
    {964, 84, {255, 210, 40}, "the arrow's broad end, low"},
    {940, 36, {127, 178, 229}, "sky beside the arrow's tip, high"},
    {24, 56, {255, 255, 255}, "the panel's left edge"},
};

}  // namespace

TEST(SkyvaultScreenshot, The2DPictureOverThe3DSceneShowsTheRightWayUp) {
    for (char const* api : {"OpenGLES2", "OpenGLES1"}) {
        testsupport::TempDir dir;
        platform::Bitmap const shot = screenshot(dir, api);
        ASSERT_EQ(shot.width, 1024) << api;
        ASSERT_EQ(shot.height, 768) << api;
        for (Probe const& probe : PROBES) {
            uint32_t const pixel = shot.pixels[static_cast<size_t>(probe.y * 1024 + probe.x)];
            Rgb const rgb = {static_cast<int>((pixel >> 16) & 0xFF),
                             static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF)};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(rgb[c], probe.colour[c], 3)
                    << api << ": " << probe.what << ", channel " << c;
        }
    }
}
