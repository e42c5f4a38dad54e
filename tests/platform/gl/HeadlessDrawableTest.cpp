// The headless drawable against the recording GL table: the storage it gives the view's
// renderbuffer, how it reads a frame back, and the quarter turn into landscape.
#include "platform/gl/HeadlessDrawable.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ColorFormat;
using platform::GlesApi;
using platform::HeadlessDrawable;
using platform::ViewDrawable;
using testsupport::RecordingGl;

// One combination of API and colour format with the call it must lead to. ES 1.1 goes through the
// entry with the OES suffix, while the internal format depends on the colour format alone.
struct StorageCase {
    GlesApi api;
    ColorFormat format;
    char const* entry;
    long long internalFormat;
};

class HeadlessStorageTest : public testing::TestWithParam<StorageCase> {};

TEST_P(HeadlessStorageTest, GivesTheBoundRenderbufferPortraitStorage) {
    auto const& c = GetParam();
    // The recorder has to exist before the first GL call, since it is what platform::gl() then
    // returns. This holds for each test here that talks to the table.
    RecordingGl gl;
    platform::gl().glBindRenderbuffer(GL_RENDERBUFFER, 3);
    HeadlessDrawable drawable(c.api, c.format);
    EXPECT_TRUE(drawable.allocateColorStorage());
    auto const calls = gl.callsTo(c.entry);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ints,
              (std::vector<long long>{GL_RENDERBUFFER, c.internalFormat, platform::SURFACE_WIDTH,
                                      platform::SURFACE_HEIGHT}));
}

INSTANTIATE_TEST_SUITE_P(Formats, HeadlessStorageTest,
                         testing::Values(StorageCase{GlesApi::ES2_0, ColorFormat::RGBA8,
                                                     "glRenderbufferStorage", GL_RGBA8_OES},
                                         StorageCase{GlesApi::ES2_0, ColorFormat::RGB565,
                                                     "glRenderbufferStorage", GL_RGB565},
                                         StorageCase{GlesApi::ES1_1, ColorFormat::RGBA8,
                                                     "glRenderbufferStorageOES", GL_RGBA8_OES},
                                         StorageCase{GlesApi::ES1_1, ColorFormat::RGB565,
                                                     "glRenderbufferStorageOES", GL_RGB565_OES}));

TEST(HeadlessDrawable, NoBoundRenderbufferGetsNoStorageAndNothingToPresent) {
    RecordingGl gl;
    HeadlessDrawable drawable(GlesApi::ES2_0, ColorFormat::RGBA8);
    // Without a bound renderbuffer the drawable gives up before it asks for storage, and the
    // failure lasts: present has nothing to read and the frame stays empty.
    EXPECT_FALSE(drawable.allocateColorStorage());
    EXPECT_EQ(gl.count("glRenderbufferStorage"), 0);
    EXPECT_FALSE(drawable.present());
    EXPECT_TRUE(drawable.landscapeFrame().empty());
}

TEST(HeadlessDrawable, StorageOfAnotherSizeIsRefused) {
    RecordingGl gl;
    // A driver that clamps the width of the storage.
    gl.onCall([](testsupport::GlCall const& call) {
        // The hook answers the drawable's request with a second one for 512 x 1024. That nested
        // call has another width, so the condition fails and it goes no deeper. The refusal below
        // shows that the drawable checks the size it got instead of relying on the size it asked
        // for.
        if (call.name == "glRenderbufferStorage" && call.ints[2] == platform::SURFACE_WIDTH) {
            platform::gl().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 512, 1024);
        }
    });
    platform::gl().glBindRenderbuffer(GL_RENDERBUFFER, 3);
    HeadlessDrawable drawable(GlesApi::ES2_0, ColorFormat::RGBA8);
    EXPECT_FALSE(drawable.allocateColorStorage());
    EXPECT_FALSE(drawable.present());
}

TEST(HeadlessDrawable, PresentReadsThroughItsOwnFramebufferAndRestoresTheBinding) {
    RecordingGl gl;
    auto const& table = platform::gl();
    // Framebuffer 5 stands for the one the view is drawing into; present has to bind its own and
    // then put this one back.
    table.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 5);
    table.glBindRenderbufferOES(GL_RENDERBUFFER_OES, 3);
    HeadlessDrawable drawable(GlesApi::ES1_1, ColorFormat::RGB565);
    ASSERT_TRUE(drawable.allocateColorStorage());
    // Drops the calls made during set-up, so the indices used below count from the first call of
    // present.
    gl.clear();

    ASSERT_TRUE(drawable.present());
    // The order matters: the current binding is queried before it is replaced, the renderbuffer is
    // attached before the pixels are read, and the old binding returns last.
    EXPECT_EQ(gl.names(),
              (std::vector<std::string>{"glGetIntegerv", "glGenFramebuffersOES",
                                        "glBindFramebufferOES", "glFramebufferRenderbufferOES",
                                        "glReadPixels", "glBindFramebufferOES"}));
    auto const calls = gl.calls();
    EXPECT_EQ(calls[3].ints,
              (std::vector<long long>{GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 3}));
    // The pixels are read as four bytes each even though the storage is RGB565, so a frame has the
    // same layout for both formats. The destination pointer is not among the recorded integers.
    EXPECT_EQ(calls[4].ints,
              (std::vector<long long>{0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT,
                                      GL_RGBA, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(calls[5].ints, (std::vector<long long>{GL_FRAMEBUFFER, 5}));
    EXPECT_EQ(drawable.landscapeFrame().size(),
              size_t{platform::LANDSCAPE_WIDTH} * platform::LANDSCAPE_HEIGHT * 4);

    gl.clear();
    ASSERT_TRUE(drawable.present());
    EXPECT_EQ(gl.count("glGenFramebuffersOES"), 0) << "the read framebuffer is made once";
}

TEST(HeadlessDrawable, TurnsEveryPortraitPixelAQuarterTurnIntoLandscape) {
    int const w = platform::SURFACE_WIDTH;
    int const h = platform::SURFACE_HEIGHT;
    // Each portrait pixel holds its own GL position.
    std::vector<uint8_t> portrait(size_t{w} * h * 4);
    for (int gy = 0; gy < h; ++gy) {
        for (int gx = 0; gx < w; ++gx) {
            // Positions go beyond 255, so each takes two bytes with the low one first: gx 700 is
            // stored as 188 and 2, since 2 * 256 + 188 = 700. The colour channels serve only as
            // storage here.
            uint8_t* p = &portrait[(size_t(gy) * w + gx) * 4];
            p[0] = uint8_t(gx & 0xFF);
            p[1] = uint8_t(gx >> 8);
            p[2] = uint8_t(gy & 0xFF);
            p[3] = uint8_t(gy >> 8);
        }
    }
    std::vector<uint8_t> landscape(portrait.size());
    HeadlessDrawable::turnToLandscape(portrait.data(), landscape.data());
    int wrong = 0;
    for (int y = 0; y < platform::LANDSCAPE_HEIGHT; ++y) {
        for (int x = 0; x < platform::LANDSCAPE_WIDTH; ++x) {
            uint8_t const* p = &landscape[(size_t(y) * platform::LANDSCAPE_WIDTH + x) * 4];
            int const gx = p[0] | p[1] << 8;
            int const gy = p[2] | p[3] << 8;
            // Landscape (x, y) must hold portrait (w - 1 - y, h - 1 - x). With a portrait surface
            // of 768 x 1024, landscape (0, 0) comes from (767, 1023) and landscape (1023, 767)
            // from the GL origin. Mismatches are added up so that a wrong turn gives one failure
            // instead of one for every pixel.
            wrong += gx != w - 1 - y || gy != h - 1 - x;
        }
    }
    EXPECT_EQ(wrong, 0);
}
