// The windowed drawable under SDL's offscreen video driver: the window, the hand-over of a
// presented frame to the main thread, and the turned picture in the window.
#include "microedition/iphone/GLES20.h"
#include "platform/gl/SdlWindowDrawable.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include "platform/app/Sdl.h"

#include <atomic>
#include <cstring>
#include <memory>

using platform::ColorFormat;
using platform::GlesApi;
using platform::SdlWindowDrawable;
using platform::ViewDrawable;

namespace {

// The colour of window pixel (x, y) as 0xRRGGBB.
uint32_t windowPixel(SDL_Window* window, int x, int y) {
    // Needs a window that is already open, as the SDL table is used without a check.
    platform::Sdl const* sdl = platform::sdlIfOpened();
    SDL_Surface* surface = sdl->SDL_GetWindowSurface(window);
    // The top byte is set, so this answer can never equal a 0xRRGGBB colour and a pixel outside
    // the window fails the comparison.
    if (!surface || x >= surface->w || y >= surface->h) {
        return 0xFFFFFFFFu;
    }
    sdl->SDL_LockSurface(surface);
    // Rows are stepped by the pitch, which is in bytes and may include padding after the last
    // pixel.
    auto const* row = static_cast<uint8_t const*>(surface->pixels) + y * surface->pitch;
    uint32_t value = 0;
    // Copies as many bytes as the surface format uses for a pixel, as the format belongs to the
    // window and is not chosen here. SDL_GetRGB then turns the raw value into 8-bit channels.
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    sdl->SDL_UnlockSurface(surface);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    sdl->SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

}  // namespace

TEST(SdlWindowDrawable, OpensALandscapeWindow) {
    auto drawable = SdlWindowDrawable::create(GlesApi::ES2_0, ColorFormat::RGBA8, "Skyvault");
    ASSERT_TRUE(drawable);
    int width = 0;
    int height = 0;
    platform::Sdl const* sdl = platform::sdlIfOpened();
    ASSERT_NE(sdl, nullptr);
    sdl->SDL_GetWindowSize(drawable->window(), &width, &height);
    EXPECT_EQ(width, platform::LANDSCAPE_WIDTH);
    EXPECT_EQ(height, platform::LANDSCAPE_HEIGHT);
    EXPECT_FALSE(drawable->showLatestFrame()) << "nothing presented yet";
}

TEST(SdlWindowDrawable, ShowsEachPresentedFrameTurnedOnce) {
    auto drawable = SdlWindowDrawable::create(GlesApi::ES2_0, ColorFormat::RGBA8, "Skyvault");
    ASSERT_TRUE(drawable);
    // Atomic because the listener runs inside present, which may be called on a thread other than
    // the one showing the window.
    std::atomic<int> presented{0};
    drawable->setPresentListener([&presented] { presented.fetch_add(1); });

    auto context = testsupport::makeCurrentContext(GlesApi::ES2_0);
    ASSERT_TRUE(context);
    std::unique_ptr<midp::GLES20> gles(midp::GLES::InstanceCachedGLES20());
    ASSERT_NE(testsupport::makeViewFramebuffer(*gles, *drawable), 0u);
    auto const& gl = platform::gl();
    gl.glClearColor(0, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // A red block 16 wide and 8 high at the GL origin. The quarter turn makes it 8 wide and 16
    // high in the bottom right corner of the window: x 1016 to 1023 and y 752 to 767. So (1020,
    // 760) is red, while (1000, 760) lies left of it and keeps the blue of the clear.
    testsupport::drawRect(GlesApi::ES2_0, 0, 0, 16, 8, 1, 0, 0);
    ASSERT_TRUE(drawable->present());
    EXPECT_EQ(presented.load(), 1);

    ASSERT_TRUE(drawable->showLatestFrame());
    // Showing a frame uses it up: the next call answers false until present hands over another.
    EXPECT_FALSE(drawable->showLatestFrame()) << "the same frame is shown once";
    EXPECT_EQ(windowPixel(drawable->window(), 1020, 760), 0xFF0000u);
    EXPECT_EQ(windowPixel(drawable->window(), 1000, 760), 0x0000FFu);
    EXPECT_EQ(windowPixel(drawable->window(), 0, 0), 0x0000FFu);
    // The frame can still be read after it was shown, as RGBA bytes whatever the window's own
    // pixel format is.
    EXPECT_EQ(testsupport::landscapePixel(drawable->landscapeFrame(), 1020, 760),
              (std::array<uint8_t, 4>{255, 0, 0, 255}));
}
